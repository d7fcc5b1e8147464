# The attract screen's backdrop: photos, the libmpv video and their loaders.
list(APPEND KIOSK_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/mpv_library.h ${CMAKE_CURRENT_LIST_DIR}/mpv_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/library_preload.h ${CMAKE_CURRENT_LIST_DIR}/library_preload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mpv_startup.h ${CMAKE_CURRENT_LIST_DIR}/mpv_startup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mpv_runtime.h ${CMAKE_CURRENT_LIST_DIR}/mpv_runtime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mpv_video_widget.h ${CMAKE_CURRENT_LIST_DIR}/mpv_video_widget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/network_image_loader.h ${CMAKE_CURRENT_LIST_DIR}/network_image_loader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backdrop_scrim.h ${CMAKE_CURRENT_LIST_DIR}/backdrop_scrim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backdrop.h ${CMAKE_CURRENT_LIST_DIR}/backdrop.cpp)
