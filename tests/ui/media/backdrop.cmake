kiosk_add_test(test_backdrop_photos LABEL ui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_backdrop_photos.cpp ${CMAKE_CURRENT_LIST_DIR}/backdrop_harness.h
  LIBS kiosk_ui)
kiosk_add_test(test_backdrop_video LABEL ui XVFB
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_backdrop_video.cpp ${CMAKE_CURRENT_LIST_DIR}/backdrop_harness.h
  LIBS kiosk_ui)
# Runs the kiosk program itself too, with libmpv made unloadable.
kiosk_add_test(test_mpv_startup LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_mpv_startup.cpp
  DEFINES KIOSK_PROGRAM="$<TARGET_FILE:korvane-kiosk>"
  DEPENDS korvane-kiosk)
