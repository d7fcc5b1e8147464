kiosk_add_test(test_attract_screen LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_attract_screen.cpp LIBS kiosk_ui)
