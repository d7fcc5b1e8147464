kiosk_add_test(test_qr_decoder LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_qr_decoder.cpp)
