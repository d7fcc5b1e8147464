kiosk_add_test(test_kiosk_app LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_kiosk_app.cpp LIBS kiosk_app)
kiosk_add_test(test_full_screen LABEL ui XVFB SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_full_screen.cpp LIBS kiosk_app)
