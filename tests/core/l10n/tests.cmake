kiosk_add_test(test_strings LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_strings.cpp)
kiosk_add_test(test_strings_used LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_strings_used.cpp ${CMAKE_CURRENT_LIST_DIR}/text_call_scan.cpp
  DEFINES KIOSK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
