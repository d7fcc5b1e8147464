kiosk_add_test(test_control_stub LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_control_stub.cpp
  LIBS control_stub_lib
  DEFINES STUB_PATH="$<TARGET_FILE:korvane-control-stub>"
  DEPENDS korvane-control-stub)
