# The kiosk theme on widgets: installing it, finding it, fonts and text.
list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/theme_host.h ${CMAKE_CURRENT_LIST_DIR}/theme_host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_style_sheet.h ${CMAKE_CURRENT_LIST_DIR}/kiosk_style_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_colors.h ${CMAKE_CURRENT_LIST_DIR}/kiosk_colors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_fonts.h ${CMAKE_CURRENT_LIST_DIR}/kiosk_fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/styled_label.h ${CMAKE_CURRENT_LIST_DIR}/styled_label.cpp)
