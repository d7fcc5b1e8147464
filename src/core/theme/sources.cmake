list(APPEND KIOSK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/colors.h ${CMAKE_CURRENT_LIST_DIR}/colors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/readable_tone.h ${CMAKE_CURRENT_LIST_DIR}/readable_tone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_palette.h ${CMAKE_CURRENT_LIST_DIR}/themes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_theme.h ${CMAKE_CURRENT_LIST_DIR}/kiosk_theme.cpp)
