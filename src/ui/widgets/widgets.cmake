# Plain controls that know nothing of the controller.
list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/responsive.h ${CMAKE_CURRENT_LIST_DIR}/responsive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/glyph_icon.h ${CMAKE_CURRENT_LIST_DIR}/glyph_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/big_button.h ${CMAKE_CURRENT_LIST_DIR}/big_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/content_column.h ${CMAKE_CURRENT_LIST_DIR}/content_column.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_ring.h ${CMAKE_CURRENT_LIST_DIR}/progress_ring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wrapping_row.h ${CMAKE_CURRENT_LIST_DIR}/wrapping_row.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_editing.h ${CMAKE_CURRENT_LIST_DIR}/text_editing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keyboard_key.h ${CMAKE_CURRENT_LIST_DIR}/keyboard_key.cpp
  ${CMAKE_CURRENT_LIST_DIR}/on_screen_keyboard.h ${CMAKE_CURRENT_LIST_DIR}/on_screen_keyboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_text_field.h ${CMAKE_CURRENT_LIST_DIR}/kiosk_text_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/physical_keyboard.h ${CMAKE_CURRENT_LIST_DIR}/physical_keyboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/glyph_label.h ${CMAKE_CURRENT_LIST_DIR}/glyph_label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camera_square.h ${CMAKE_CURRENT_LIST_DIR}/camera_square.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modal_overlay.h ${CMAKE_CURRENT_LIST_DIR}/modal_overlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camera_qr_scanner.h ${CMAKE_CURRENT_LIST_DIR}/camera_qr_scanner.cpp)
