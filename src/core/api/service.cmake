list(APPEND KIOSK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/failure_text.h ${CMAKE_CURRENT_LIST_DIR}/failure_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/member_table.h ${CMAKE_CURRENT_LIST_DIR}/member_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_data.h ${CMAKE_CURRENT_LIST_DIR}/demo_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_codes.h ${CMAKE_CURRENT_LIST_DIR}/demo_codes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_profiles.h ${CMAKE_CURRENT_LIST_DIR}/demo_profiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_random.h ${CMAKE_CURRENT_LIST_DIR}/demo_random.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_payment.h ${CMAKE_CURRENT_LIST_DIR}/demo_payment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_control_client.h ${CMAKE_CURRENT_LIST_DIR}/demo_control_client.cpp
  ${CMAKE_CURRENT_LIST_DIR}/demo_control_payment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preview_data.h ${CMAKE_CURRENT_LIST_DIR}/preview_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preview_cache.h ${CMAKE_CURRENT_LIST_DIR}/preview_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preview_control_client.h ${CMAKE_CURRENT_LIST_DIR}/preview_control_client.cpp)
