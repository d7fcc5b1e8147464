# The page frame and the controls bound to the controller that pages share.
list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/switch_frame.h ${CMAKE_CURRENT_LIST_DIR}/switch_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gym_mark.h ${CMAKE_CURRENT_LIST_DIR}/gym_mark.cpp
  ${CMAKE_CURRENT_LIST_DIR}/theme_switch.h ${CMAKE_CURRENT_LIST_DIR}/theme_switch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/language_segment.h ${CMAKE_CURRENT_LIST_DIR}/language_segment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/language_switch.h ${CMAKE_CURRENT_LIST_DIR}/language_switch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scaffold_band.h ${CMAKE_CURRENT_LIST_DIR}/scaffold_band.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scaffold_header.h ${CMAKE_CURRENT_LIST_DIR}/scaffold_header.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scaffold_footer.h ${CMAKE_CURRENT_LIST_DIR}/scaffold_footer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scaffold_notice.h ${CMAKE_CURRENT_LIST_DIR}/scaffold_notice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_scaffold.h ${CMAKE_CURRENT_LIST_DIR}/kiosk_scaffold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scaffold_page.h ${CMAKE_CURRENT_LIST_DIR}/scaffold_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/idle_warning.h ${CMAKE_CURRENT_LIST_DIR}/idle_warning.cpp)
