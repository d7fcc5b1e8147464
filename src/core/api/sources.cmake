list(APPEND KIOSK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/json_read.h ${CMAKE_CURRENT_LIST_DIR}/json_read.cpp
  ${CMAKE_CURRENT_LIST_DIR}/control_errors.h)
foreach(part records client service)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${part}.cmake)
    include(${CMAKE_CURRENT_LIST_DIR}/${part}.cmake)
  endif()
endforeach()
