# The soak program: thousands of demo sales in one process, built with the
# sanitizer and run by scripts/soak. It takes minutes and judges memory
# growth, so it is not registered with CTest and scripts/test never runs it.
set(KIOSK_SOAK_WALKS ${CMAKE_CURRENT_LIST_DIR}/../ui/walks)
add_executable(kiosk_soak
  ${CMAKE_CURRENT_LIST_DIR}/soak_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sale_soak.cpp ${CMAKE_CURRENT_LIST_DIR}/sale_soak.h
  ${CMAKE_CURRENT_LIST_DIR}/page_cycles.cpp ${CMAKE_CURRENT_LIST_DIR}/page_cycles.h
  ${KIOSK_SOAK_WALKS}/walking_kiosk.cpp ${KIOSK_SOAK_WALKS}/walking_kiosk.h
  ${KIOSK_SOAK_WALKS}/walk_steps.cpp ${KIOSK_SOAK_WALKS}/walk_steps.h)
target_include_directories(kiosk_soak PRIVATE ${KIOSK_SOAK_WALKS})
target_link_libraries(kiosk_soak PRIVATE kiosk_ui kiosk_core kiosk_test_support Qt6::Test)
# Only scripts/soak asks for it; the everyday build does not pay for it.
set_target_properties(kiosk_soak PROPERTIES EXCLUDE_FROM_ALL TRUE)
