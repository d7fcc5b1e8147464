list(APPEND KIOSK_TEST_SUPPORT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/fake_http_server.h ${CMAKE_CURRENT_LIST_DIR}/fake_http_server.cpp
  ${CMAKE_CURRENT_LIST_DIR}/raw_http_recorder.h ${CMAKE_CURRENT_LIST_DIR}/raw_http_recorder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scripted_orders.h ${CMAKE_CURRENT_LIST_DIR}/scripted_orders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ledger_control.h ${CMAKE_CURRENT_LIST_DIR}/ledger_control.cpp)
