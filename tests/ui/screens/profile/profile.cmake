kiosk_add_test(test_profile_rules LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_profile_rules.cpp)
# With the screens gallery's member, whose dates the gallery's pictures show.
kiosk_add_test(test_profile_screens LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_profile_screens.cpp
  ${PROJECT_SOURCE_DIR}/tools/screens/gallery_profile_data.cpp
  INCLUDES ${PROJECT_SOURCE_DIR}/tools/screens)
