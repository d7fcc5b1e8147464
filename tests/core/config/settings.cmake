kiosk_add_test(test_kiosk_settings LABEL unit SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/test_kiosk_settings.cpp)

# Needs a real Secret Service, so it only runs inside a throwaway D-Bus session
# and keyring; run by hand without one, the binary skips.
kiosk_add_test(test_keychain_token_store LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_keychain_token_store.cpp
  WRAP sh ${CMAKE_CURRENT_LIST_DIR}/with_throwaway_keyring.sh)
