# The probe the end-to-end runs read, tested offscreen like any widget.
kiosk_add_test(test_kiosk_probe LABEL ui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_kiosk_probe.cpp LIBS kiosk_app)

# The end-to-end runs: the real korvane-kiosk against korvane-control-stub,
# driven with xdotool on a virtual display and read back with OCR. The
# program links no kiosk code: it only uses the two programs from outside.
if(TARGET korvane-control-stub)
  add_executable(test_e2e_sale
    ${CMAKE_CURRENT_LIST_DIR}/test_e2e_sale.cpp
    ${CMAKE_CURRENT_LIST_DIR}/e2e_harness.h ${CMAKE_CURRENT_LIST_DIR}/e2e_harness.cpp)
  target_link_libraries(test_e2e_sale PRIVATE Qt6::Test Qt6::Network Qt6::Gui)
  target_compile_definitions(test_e2e_sale PRIVATE
    KIOSK_E2E_KIOSK="$<TARGET_FILE:korvane-kiosk>"
    KIOSK_E2E_STUB="$<TARGET_FILE:korvane-control-stub>"
    KIOSK_E2E_OUTPUT="${CMAKE_CURRENT_BINARY_DIR}/e2e-output")
  add_dependencies(test_e2e_sale korvane-kiosk korvane-control-stub)

  # One CTest test per run, so that they run side by side. Each has its own
  # X server; the starting display numbers differ so that parallel runs do
  # not race for the same one.
  set(display 140)
  foreach(run fullSale declinedThenRetried controlRestartMidPayment kioskKilledMidPayment
      lostPayReplyPaysOnce kioskKilledBetweenCreateAndPay)
    add_test(NAME e2e_${run}
      COMMAND xvfb-run -a -n ${display} -s "-screen 0 1920x1080x24" $<TARGET_FILE:test_e2e_sale> ${run})
    # Qt Test gives up on a run before CTest does, so the program ends its
    # children and xvfb-run its X server.
    set_tests_properties(e2e_${run} PROPERTIES
      LABELS e2e
      TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=240000")
    math(EXPR display "${display} + 10")
  endforeach()
endif()
