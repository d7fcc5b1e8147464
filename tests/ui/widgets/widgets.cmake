kiosk_add_test(test_responsive LABEL ui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_responsive.cpp LIBS kiosk_ui)
