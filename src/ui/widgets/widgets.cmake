# Plain controls that know nothing of the controller.
list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/responsive.h ${CMAKE_CURRENT_LIST_DIR}/responsive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/glyph_icon.h ${CMAKE_CURRENT_LIST_DIR}/glyph_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/big_button.h ${CMAKE_CURRENT_LIST_DIR}/big_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/content_column.h ${CMAKE_CURRENT_LIST_DIR}/content_column.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_ring.h ${CMAKE_CURRENT_LIST_DIR}/progress_ring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wrapping_row.h ${CMAKE_CURRENT_LIST_DIR}/wrapping_row.cpp)
