kiosk_add_test(test_photo_screen LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_photo_screen.cpp)
