kiosk_add_test(test_sale_walks LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_sale_walks.cpp ${CMAKE_CURRENT_LIST_DIR}/walking_kiosk.cpp
          ${CMAKE_CURRENT_LIST_DIR}/walking_kiosk.h)
