kiosk_add_test(test_setup_rules LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_setup_rules.cpp)
kiosk_add_test(test_setup_screen LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_setup_screen.cpp)
