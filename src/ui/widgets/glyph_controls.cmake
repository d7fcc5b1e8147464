# Small touch controls built from glyphs and pictures.
list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/glyph_button.h ${CMAKE_CURRENT_LIST_DIR}/glyph_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_button.h ${CMAKE_CURRENT_LIST_DIR}/link_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/photo_thumbnail.h ${CMAKE_CURRENT_LIST_DIR}/photo_thumbnail.cpp)
