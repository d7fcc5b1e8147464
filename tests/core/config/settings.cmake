kiosk_add_test(test_kiosk_settings LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/test_kiosk_settings.cpp)

# Needs a real Secret Service, so it only runs inside a throwaway D-Bus session
# and keyring; run by hand without one, the binary skips.
add_executable(test_keychain_token_store
  ${CMAKE_CURRENT_LIST_DIR}/test_keychain_token_store.cpp)
target_link_libraries(test_keychain_token_store PRIVATE kiosk_core kiosk_test_support Qt6::Test)
add_test(NAME test_keychain_token_store
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/with_throwaway_keyring.sh $<TARGET_FILE:test_keychain_token_store>)
set_tests_properties(test_keychain_token_store PROPERTIES
  LABELS integration
  TIMEOUT 300
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
