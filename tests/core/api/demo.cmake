set(KIOSK_DEMO_TEST_HELPERS ${CMAKE_SOURCE_DIR}/tests/support/demo_harness.h)
kiosk_add_test(test_demo_data LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_demo_data.cpp ${KIOSK_DEMO_TEST_HELPERS})
kiosk_add_test(test_demo_codes LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_demo_codes.cpp ${KIOSK_DEMO_TEST_HELPERS})
kiosk_add_test(test_demo_members LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_demo_members.cpp ${KIOSK_DEMO_TEST_HELPERS})
kiosk_add_test(test_demo_payment LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_demo_payment.cpp ${KIOSK_DEMO_TEST_HELPERS})
