kiosk_add_test(test_member_screen LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_member_screen.cpp)
