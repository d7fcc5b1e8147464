# What the pages that read member cards share.
list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/reader_scan.h ${CMAKE_CURRENT_LIST_DIR}/reader_scan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scan_card.h ${CMAKE_CURRENT_LIST_DIR}/scan_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scanner_surroundings.h ${CMAKE_CURRENT_LIST_DIR}/scanner_surroundings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scan_or_type.h ${CMAKE_CURRENT_LIST_DIR}/scan_or_type.cpp)
list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cards_keyboard.h ${CMAKE_CURRENT_LIST_DIR}/cards_keyboard.cpp)
