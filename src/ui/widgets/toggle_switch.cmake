list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/toggle_switch.h ${CMAKE_CURRENT_LIST_DIR}/toggle_switch.cpp)
