# The camera (QtMultimedia) and reading QR codes from its pictures (zxing-cpp).
list(APPEND KIOSK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_camera.h ${CMAKE_CURRENT_LIST_DIR}/kiosk_camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platform_camera.h ${CMAKE_CURRENT_LIST_DIR}/platform_camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/still_files.h ${CMAKE_CURRENT_LIST_DIR}/still_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_camera.h ${CMAKE_CURRENT_LIST_DIR}/picture_camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qr_decoder.h ${CMAKE_CURRENT_LIST_DIR}/qr_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/single_thread_pool.h)
