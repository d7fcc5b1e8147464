kiosk_add_test(test_setup_rules LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_setup_rules.cpp)
kiosk_add_test(test_setup_screen LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_setup_screen.cpp)

# Saves into a real Secret Service, so it only runs inside a throwaway D-Bus
# session and keyring; run by hand without one, the binary skips.
add_executable(test_setup_keychain ${CMAKE_CURRENT_LIST_DIR}/test_setup_keychain.cpp)
target_link_libraries(test_setup_keychain PRIVATE kiosk_ui kiosk_core kiosk_test_support Qt6::Test)
target_precompile_headers(test_setup_keychain REUSE_FROM kiosk_test_pch)
add_test(NAME test_setup_keychain
  COMMAND sh ${CMAKE_SOURCE_DIR}/tests/core/config/with_throwaway_keyring.sh $<TARGET_FILE:test_setup_keychain>)
set_tests_properties(test_setup_keychain PROPERTIES
  LABELS integration
  TIMEOUT 300
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
