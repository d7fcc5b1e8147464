kiosk_add_test(test_kiosk_scaffold LABEL ui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_kiosk_scaffold.cpp ${CMAKE_CURRENT_LIST_DIR}/chrome_fixture.h LIBS kiosk_ui)
kiosk_add_test(test_chrome_controls LABEL ui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_chrome_controls.cpp ${CMAKE_CURRENT_LIST_DIR}/chrome_fixture.h LIBS kiosk_ui)
