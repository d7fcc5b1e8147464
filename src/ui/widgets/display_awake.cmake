list(APPEND KIOSK_UI_SOURCES ${CMAKE_CURRENT_LIST_DIR}/display_awake.h ${CMAKE_CURRENT_LIST_DIR}/display_awake.cpp)
