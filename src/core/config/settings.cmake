list(APPEND KIOSK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_settings.h ${CMAKE_CURRENT_LIST_DIR}/kiosk_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/staff_pin.h ${CMAKE_CURRENT_LIST_DIR}/staff_pin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/token_store.h ${CMAKE_CURRENT_LIST_DIR}/token_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memory_token_store.h
  ${CMAKE_CURRENT_LIST_DIR}/keychain_token_store.h ${CMAKE_CURRENT_LIST_DIR}/keychain_token_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/owner_only_file.h ${CMAKE_CURRENT_LIST_DIR}/owner_only_file.cpp)
