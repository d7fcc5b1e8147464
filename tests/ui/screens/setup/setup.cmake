kiosk_add_test(test_setup_rules LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_setup_rules.cpp)
kiosk_add_test(test_setup_screen LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_setup_screen.cpp)

# Saves into a real Secret Service, so it only runs inside a throwaway D-Bus
# session and keyring; run by hand without one, the binary skips.
kiosk_add_test(test_setup_keychain LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_setup_keychain.cpp
  WRAP sh ${CMAKE_SOURCE_DIR}/tests/core/config/with_throwaway_keyring.sh)
