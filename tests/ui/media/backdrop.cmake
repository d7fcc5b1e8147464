kiosk_add_test(test_backdrop_photos LABEL ui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_backdrop_photos.cpp ${CMAKE_CURRENT_LIST_DIR}/backdrop_harness.h
  LIBS kiosk_ui)
kiosk_add_test(test_backdrop_video LABEL ui XVFB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_backdrop_video.cpp ${CMAKE_CURRENT_LIST_DIR}/backdrop_harness.h
  LIBS kiosk_ui)
# A chain of three small libraries, each finding the next beside itself, for
# the loader that opens what a library needs leaf first.
add_library(kiosk_preload_leaf SHARED EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/preload/leaf.cpp)
add_library(kiosk_preload_middle SHARED EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/preload/middle.cpp)
add_library(kiosk_preload_top SHARED EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/preload/top.cpp)
target_link_libraries(kiosk_preload_middle PRIVATE kiosk_preload_leaf)
target_link_libraries(kiosk_preload_top PRIVATE kiosk_preload_middle kiosk_preload_leaf)
set_target_properties(kiosk_preload_leaf kiosk_preload_middle kiosk_preload_top PROPERTIES
  BUILD_RPATH_USE_ORIGIN ON AUTOMOC OFF)
# Runs the kiosk program itself too, with libmpv made unloadable.
kiosk_add_test(test_mpv_startup LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_mpv_startup.cpp
  DEFINES KIOSK_PROGRAM="$<TARGET_FILE:korvane-kiosk>" KIOSK_PRELOAD_TOP="$<TARGET_FILE:kiosk_preload_top>"
  DEPENDS korvane-kiosk kiosk_preload_top)
