list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_app.h ${CMAKE_CURRENT_LIST_DIR}/kiosk_app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_probe.h ${CMAKE_CURRENT_LIST_DIR}/kiosk_probe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_announcer.h ${CMAKE_CURRENT_LIST_DIR}/page_announcer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_host.h ${CMAKE_CURRENT_LIST_DIR}/page_host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/full_screen.h ${CMAKE_CURRENT_LIST_DIR}/full_screen.cpp)
