kiosk_add_test(test_qr_decode_tool LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_qr_decode_tool.cpp
  DEFINES QR_DECODE_PATH="$<TARGET_FILE:korvane-qr-decode>"
  DEPENDS korvane-qr-decode)
