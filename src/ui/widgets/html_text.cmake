# Agreement texts: the HTML block model and the widget that shows it.
list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/html_blocks.h ${CMAKE_CURRENT_LIST_DIR}/html_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/html_text.h ${CMAKE_CURRENT_LIST_DIR}/html_text.cpp)
