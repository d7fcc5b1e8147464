kiosk_add_test(test_form_screens LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_form_screens.cpp)
