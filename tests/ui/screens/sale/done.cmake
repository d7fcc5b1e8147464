kiosk_add_test(test_done_screen LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_done_screen.cpp)
