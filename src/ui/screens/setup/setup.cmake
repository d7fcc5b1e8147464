# Setup: the connection to Control, the kiosk's switches and the demo's outcomes.
list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/setup_screen.h ${CMAKE_CURRENT_LIST_DIR}/setup_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_rules.h ${CMAKE_CURRENT_LIST_DIR}/setup_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_status_panel.h ${CMAKE_CURRENT_LIST_DIR}/setup_status_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_outcome_chooser.h ${CMAKE_CURRENT_LIST_DIR}/setup_outcome_chooser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_switch_row.h ${CMAKE_CURRENT_LIST_DIR}/setup_switch_row.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_connection_test.h ${CMAKE_CURRENT_LIST_DIR}/setup_connection_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_keyboard_dock.h ${CMAKE_CURRENT_LIST_DIR}/setup_keyboard_dock.cpp)
