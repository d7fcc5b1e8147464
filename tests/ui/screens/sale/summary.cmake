kiosk_add_test(test_summary_screen LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_summary_screen.cpp)
