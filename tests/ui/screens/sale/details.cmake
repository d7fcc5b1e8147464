kiosk_add_test(test_details_screen LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_details_screen.cpp)
