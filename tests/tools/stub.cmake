kiosk_add_test(test_control_stub LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_control_stub.cpp
  LIBS control_stub_lib)
target_compile_definitions(test_control_stub PRIVATE
  STUB_PATH="$<TARGET_FILE:korvane-control-stub>")
add_dependencies(test_control_stub korvane-control-stub)
