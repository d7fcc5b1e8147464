# What differs per operating system, behind small interfaces.
list(APPEND KIOSK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/display_awake.h ${CMAKE_CURRENT_LIST_DIR}/display_awake.cpp)
