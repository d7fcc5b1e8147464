list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/summary_screen.h ${CMAKE_CURRENT_LIST_DIR}/summary_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/summary_rows.h ${CMAKE_CURRENT_LIST_DIR}/summary_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/day_month_year.h ${CMAKE_CURRENT_LIST_DIR}/day_month_year.cpp
  ${CMAKE_CURRENT_LIST_DIR}/order_card.h ${CMAKE_CURRENT_LIST_DIR}/order_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/order_row.h ${CMAKE_CURRENT_LIST_DIR}/order_row.cpp
  ${CMAKE_CURRENT_LIST_DIR}/code_block.h ${CMAKE_CURRENT_LIST_DIR}/code_block.cpp)
