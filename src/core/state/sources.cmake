list(APPEND KIOSK_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_step.h ${CMAKE_CURRENT_LIST_DIR}/service_state.h
  ${CMAKE_CURRENT_LIST_DIR}/enum_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/appearance_value.h
  ${CMAKE_CURRENT_LIST_DIR}/pin_lockout.h ${CMAKE_CURRENT_LIST_DIR}/pin_lockout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_connection.h ${CMAKE_CURRENT_LIST_DIR}/kiosk_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/await_helpers.h ${CMAKE_CURRENT_LIST_DIR}/visit_flow.h
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_profile_visit.h ${CMAKE_CURRENT_LIST_DIR}/kiosk_profile_visit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_sale.h ${CMAKE_CURRENT_LIST_DIR}/kiosk_sale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_sale_order.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_controller.h
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_controller_service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_controller_flow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kiosk_controller_profile.cpp)
