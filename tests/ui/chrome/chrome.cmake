kiosk_add_test(test_kiosk_scaffold LABEL ui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_kiosk_scaffold.cpp LIBS kiosk_ui)
kiosk_add_test(test_chrome_controls LABEL ui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_chrome_controls.cpp LIBS kiosk_ui)
