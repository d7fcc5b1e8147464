kiosk_add_test(test_kiosk_theme LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_kiosk_theme.cpp)
