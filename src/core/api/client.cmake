list(APPEND KIOSK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/control_client.h
  ${CMAKE_CURRENT_LIST_DIR}/control_health.h ${CMAKE_CURRENT_LIST_DIR}/control_health.cpp
  ${CMAKE_CURRENT_LIST_DIR}/code_check.h ${CMAKE_CURRENT_LIST_DIR}/code_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/secret_redaction.h ${CMAKE_CURRENT_LIST_DIR}/secret_redaction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reply_decoding.h ${CMAKE_CURRENT_LIST_DIR}/reply_decoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/client_network.h ${CMAKE_CURRENT_LIST_DIR}/client_network.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request_deadline.h ${CMAKE_CURRENT_LIST_DIR}/request_deadline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/send_once_body.h ${CMAKE_CURRENT_LIST_DIR}/send_once_body.cpp
  ${CMAKE_CURRENT_LIST_DIR}/live_control_client.h ${CMAKE_CURRENT_LIST_DIR}/live_control_client.cpp)
