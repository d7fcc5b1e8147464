kiosk_add_test(test_control_values LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_control_values.cpp)

set(KIOSK_CLIENT_TEST_HELPERS
  ${CMAKE_CURRENT_LIST_DIR}/client_calls.h ${CMAKE_CURRENT_LIST_DIR}/client_failure.h)
kiosk_add_test(test_live_control_wire LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_live_control_wire.cpp ${KIOSK_CLIENT_TEST_HELPERS})
kiosk_add_test(test_live_control_replies LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_live_control_replies.cpp ${KIOSK_CLIENT_TEST_HELPERS})
kiosk_add_test(test_live_control_transport LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_live_control_transport.cpp ${KIOSK_CLIENT_TEST_HELPERS})
kiosk_add_test(test_deep_replies LABEL integration STACK_KB 1024
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_deep_replies.cpp ${KIOSK_CLIENT_TEST_HELPERS})
