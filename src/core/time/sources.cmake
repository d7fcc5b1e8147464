list(APPEND KIOSK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/scheduler.h ${CMAKE_CURRENT_LIST_DIR}/timer_handle.h ${CMAKE_CURRENT_LIST_DIR}/one_shot.h
  ${CMAKE_CURRENT_LIST_DIR}/sleeps.h ${CMAKE_CURRENT_LIST_DIR}/sleeps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_scheduler.h ${CMAKE_CURRENT_LIST_DIR}/system_scheduler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manual_scheduler.h ${CMAKE_CURRENT_LIST_DIR}/manual_scheduler.cpp)
