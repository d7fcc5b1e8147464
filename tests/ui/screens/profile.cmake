kiosk_add_test(test_profile_rules LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_profile_rules.cpp)
kiosk_add_test(test_profile_screens LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_profile_screens.cpp)
