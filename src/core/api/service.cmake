list(APPEND KIOSK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/failure_text.h ${CMAKE_CURRENT_LIST_DIR}/failure_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_control_client.h ${CMAKE_CURRENT_LIST_DIR}/demo_control_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preview_control_client.h)
