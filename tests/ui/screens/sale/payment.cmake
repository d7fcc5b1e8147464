kiosk_add_test(test_payment_screen LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_payment_screen.cpp)
