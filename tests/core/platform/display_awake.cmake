# Talks to a screen saver on a private session bus, never the desktop's own.
add_executable(test_display_awake ${CMAKE_CURRENT_LIST_DIR}/test_display_awake.cpp)
target_link_libraries(test_display_awake PRIVATE kiosk_core kiosk_test_support Qt6::Test)
add_test(NAME test_display_awake COMMAND dbus-run-session -- $<TARGET_FILE:test_display_awake>)
set_tests_properties(test_display_awake PROPERTIES LABELS ui TIMEOUT 120)
