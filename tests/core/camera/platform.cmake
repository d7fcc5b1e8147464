kiosk_add_test(test_kiosk_camera LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_kiosk_camera.cpp)
