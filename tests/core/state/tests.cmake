kiosk_add_test(test_controller_service LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_controller_service.cpp)
kiosk_add_test(test_controller_sale LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_controller_sale.cpp)
kiosk_add_test(test_controller_demo LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_controller_demo.cpp)
kiosk_add_test(test_controller_profile LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_controller_profile.cpp)
kiosk_add_test(test_controller_order_faults LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_controller_order_faults.cpp)
