kiosk_add_test(test_camera_qr_scanner LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_camera_qr_scanner.cpp)
