kiosk_add_test(test_backdrop_photos LABEL ui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_backdrop_photos.cpp ${CMAKE_CURRENT_LIST_DIR}/backdrop_harness.h
  LIBS kiosk_ui)
kiosk_add_xvfb_test(test_backdrop_video LABEL ui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_backdrop_video.cpp ${CMAKE_CURRENT_LIST_DIR}/backdrop_harness.h
  LIBS kiosk_ui)
