# Journeys through the real korvane-kiosk on its demo service, done only
# through the accessibility tree (AT-SPI), as a screen reader or a switch
# access tool does: roles, names, states, actions and editable text.
# Each runs on a session bus and an X display of its own.
find_program(KIOSK_DBUS_RUN_SESSION dbus-run-session)
find_program(KIOSK_XVFB_RUN xvfb-run)
set(KIOSK_ATSPI_PYTHON /usr/bin/python3)
if(TARGET korvane-kiosk AND KIOSK_DBUS_RUN_SESSION AND KIOSK_XVFB_RUN)
  execute_process(COMMAND ${KIOSK_ATSPI_PYTHON} -c "import pyatspi"
    RESULT_VARIABLE no_pyatspi OUTPUT_QUIET ERROR_QUIET)
  if(no_pyatspi)
    message(STATUS "AT-SPI journeys left out: no pyatspi for ${KIOSK_ATSPI_PYTHON} (scripts/install-deps)")
  else()
    set(display 240)
    # The accessibility bus listens on a socket under XDG_RUNTIME_DIR, or
    # under ~/.cache where none is set: shared by every session, so that a
    # journey's bus replaced another's and its kiosk never showed in the
    # tree. Each journey has a runtime folder of its own.
    set(private_runtime sh -c "d=$(mktemp -d) && XDG_RUNTIME_DIR=$d \"$@\"\nrc=$?\nrm -rf \"$d\"\nexit $rc" sh)
    foreach(journey membership product giftCard profile language tabs)
      add_test(NAME e2e_atspi_${journey}
        COMMAND ${private_runtime} ${KIOSK_DBUS_RUN_SESSION} -- ${KIOSK_XVFB_RUN} -a -n ${display} -s "-screen 0 1280x800x24"
          ${KIOSK_ATSPI_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/journeys.py
          --kiosk $<TARGET_FILE:korvane-kiosk> --output ${CMAKE_CURRENT_BINARY_DIR}/atspi-output ${journey})
      set_tests_properties(e2e_atspi_${journey} PROPERTIES LABELS e2e TIMEOUT 300)
      math(EXPR display "${display} + 10")
    endforeach()
  endif()
endif()
