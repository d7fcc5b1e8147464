kiosk_add_test(test_theme_host LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_theme_host.cpp LIBS kiosk_ui)
kiosk_add_test(test_styled_label LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_styled_label.cpp LIBS kiosk_ui)
