set(KIOSK_WALK_SOURCES ${CMAKE_CURRENT_LIST_DIR}/walking_kiosk.cpp ${CMAKE_CURRENT_LIST_DIR}/walking_kiosk.h
    ${CMAKE_CURRENT_LIST_DIR}/walk_steps.cpp ${CMAKE_CURRENT_LIST_DIR}/walk_steps.h)
kiosk_add_test(test_sale_walks LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_sale_walks.cpp ${KIOSK_WALK_SOURCES} LIBS kiosk_app)
kiosk_add_test(test_paying_walks LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_paying_walks.cpp ${KIOSK_WALK_SOURCES} LIBS kiosk_app)
