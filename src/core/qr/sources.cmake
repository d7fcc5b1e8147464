# Drawing QR codes (libqrencode).
list(APPEND KIOSK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/qr_code.h ${CMAKE_CURRENT_LIST_DIR}/qr_code.cpp)
