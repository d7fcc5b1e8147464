kiosk_add_test(test_controller_service LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_controller_service.cpp)
kiosk_add_test(test_controller_sale LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_controller_sale.cpp)
