kiosk_add_test(test_text_entry LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_text_entry.cpp LIBS kiosk_ui)
