# The probe the end-to-end runs read, tested offscreen like any widget.
kiosk_add_test(test_kiosk_probe LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_kiosk_probe.cpp LIBS kiosk_ui)
