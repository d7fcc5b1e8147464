# The member's own profile: finding it, the e-mailed code, and the profile.
list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/profile_rules.h ${CMAKE_CURRENT_LIST_DIR}/profile_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_find_screen.h ${CMAKE_CURRENT_LIST_DIR}/profile_find_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_code_screen.h ${CMAKE_CURRENT_LIST_DIR}/profile_code_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_avatar.h ${CMAKE_CURRENT_LIST_DIR}/profile_avatar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_chip.h ${CMAKE_CURRENT_LIST_DIR}/status_chip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/visits_bar.h ${CMAKE_CURRENT_LIST_DIR}/visits_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_panels.h ${CMAKE_CURRENT_LIST_DIR}/profile_panels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shop_tile.h ${CMAKE_CURRENT_LIST_DIR}/shop_tile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shop_grid.h ${CMAKE_CURRENT_LIST_DIR}/shop_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profile_screen.h ${CMAKE_CURRENT_LIST_DIR}/profile_screen.cpp)
