# Talks to a screen saver on a private session bus, never the desktop's own.
kiosk_add_test(test_display_awake LABEL ui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_display_awake.cpp
  WRAP dbus-run-session --)
