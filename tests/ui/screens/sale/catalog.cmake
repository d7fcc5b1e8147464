kiosk_add_test(test_catalog_screen LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_catalog_screen.cpp)
