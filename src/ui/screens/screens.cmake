list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/attract_screen.h ${CMAKE_CURRENT_LIST_DIR}/attract_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/out_of_service_card.h ${CMAKE_CURRENT_LIST_DIR}/out_of_service_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/photo_screen.h ${CMAKE_CURRENT_LIST_DIR}/photo_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/placeholder_page.h ${CMAKE_CURRENT_LIST_DIR}/placeholder_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup_placeholder.h ${CMAKE_CURRENT_LIST_DIR}/setup_placeholder.cpp)
