kiosk_add_test(test_preview_control LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_preview_control.cpp ${CMAKE_SOURCE_DIR}/tests/support/demo_harness.h)
