kiosk_add_test(test_catalog_screen LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_catalog_screen.cpp)
# Compiled alone until its helpers' names are its own: Scene and hugeAmount
# are also defined by other page tests.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/test_catalog_screen.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
