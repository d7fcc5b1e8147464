kiosk_add_test(test_qr_decode_tool LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_qr_decode_tool.cpp)
target_compile_definitions(test_qr_decode_tool PRIVATE
  QR_DECODE_PATH="$<TARGET_FILE:korvane-qr-decode>")
add_dependencies(test_qr_decode_tool korvane-qr-decode)
