include(${CMAKE_CURRENT_LIST_DIR}/settings.cmake)
