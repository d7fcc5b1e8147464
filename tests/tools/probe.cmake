kiosk_add_test(test_control_probe LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_control_probe.cpp)
target_compile_definitions(test_control_probe PRIVATE
  PROBE_PATH="$<TARGET_FILE:korvane-control-probe>")
add_dependencies(test_control_probe korvane-control-probe)
