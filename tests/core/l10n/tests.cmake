kiosk_add_test(test_strings LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_strings.cpp)
