kiosk_add_test(test_kiosk_app LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_kiosk_app.cpp LIBS kiosk_ui)
