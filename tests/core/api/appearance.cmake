kiosk_add_test(test_appearance LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_appearance.cpp)
