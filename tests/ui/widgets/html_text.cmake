# A 1 MiB stack, as a Windows main thread has: agreement texts may nest
# elements ten thousand deep.
kiosk_add_test(test_html_text LABEL ui STACK_KB 1024
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_html_text.cpp LIBS kiosk_ui)
