# How the kiosk's controls read to screen readers and switch access.
list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_accessibility.h ${CMAKE_CURRENT_LIST_DIR}/kiosk_accessibility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/accessible_marks.h ${CMAKE_CURRENT_LIST_DIR}/accessible_marks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tap_accessible.h ${CMAKE_CURRENT_LIST_DIR}/tap_accessible.cpp
  ${CMAKE_CURRENT_LIST_DIR}/field_accessible.h ${CMAKE_CURRENT_LIST_DIR}/field_accessible.cpp)
