kiosk_add_test(test_addons_screen LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_addons_screen.cpp)
