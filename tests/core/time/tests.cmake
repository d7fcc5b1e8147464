kiosk_add_test(test_manual_scheduler LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_manual_scheduler.cpp)
