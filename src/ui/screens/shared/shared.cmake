# What pages of more than one journey share: the start page, page parts, form layout and reading member cards.
list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/page_parts.h ${CMAKE_CURRENT_LIST_DIR}/page_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/attract_screen.h ${CMAKE_CURRENT_LIST_DIR}/attract_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/out_of_service_card.h ${CMAKE_CURRENT_LIST_DIR}/out_of_service_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/form_page_layout.h ${CMAKE_CURRENT_LIST_DIR}/form_page_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/placeholder_page.h ${CMAKE_CURRENT_LIST_DIR}/placeholder_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reader_scan.h ${CMAKE_CURRENT_LIST_DIR}/reader_scan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scan_card.h ${CMAKE_CURRENT_LIST_DIR}/scan_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scanner_surroundings.h ${CMAKE_CURRENT_LIST_DIR}/scanner_surroundings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scan_or_type.h ${CMAKE_CURRENT_LIST_DIR}/scan_or_type.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cards_keyboard.h ${CMAKE_CURRENT_LIST_DIR}/cards_keyboard.cpp)
