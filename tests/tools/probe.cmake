kiosk_add_test(test_control_probe LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_control_probe.cpp
  DEFINES PROBE_PATH="$<TARGET_FILE:korvane-control-probe>"
  DEPENDS korvane-control-probe)
