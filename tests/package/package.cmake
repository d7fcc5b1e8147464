# The Debian packages, packed with cpack from this build and checked the way
# a gym's IT meets them (tests/package/test_package.sh). Registered only
# where the Debian tools it needs are at hand, and not for sanitizer builds,
# which are never shipped.
find_program(KIOSK_DPKG_DEB dpkg-deb)
find_program(KIOSK_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(KIOSK_FILE file)
find_program(KIOSK_LINTIAN lintian)
find_program(KIOSK_XVFB_RUN xvfb-run)
find_program(KIOSK_IMPORT import)
find_program(KIOSK_IDENTIFY identify)
find_program(KIOSK_READELF readelf)
mark_as_advanced(KIOSK_DPKG_DEB KIOSK_DPKG_SHLIBDEPS KIOSK_FILE KIOSK_LINTIAN KIOSK_XVFB_RUN
                 KIOSK_IMPORT KIOSK_IDENTIFY KIOSK_READELF)
if(CMAKE_CPACK_COMMAND AND KIOSK_DPKG_DEB AND KIOSK_DPKG_SHLIBDEPS AND KIOSK_FILE AND KIOSK_LINTIAN
   AND KIOSK_XVFB_RUN AND KIOSK_IMPORT AND KIOSK_IDENTIFY AND KIOSK_READELF
   AND TARGET korvane-control-stub AND KIOSK_SANITIZE STREQUAL "")
  get_filename_component(kiosk_cpack_dir ${CMAKE_CPACK_COMMAND} DIRECTORY)
  add_test(NAME package_deb
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/test_package.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION})
  # The cpack of the CMake that configured this build, whatever is on PATH.
  set_tests_properties(package_deb PROPERTIES
    LABELS package
    TIMEOUT 300
    ENVIRONMENT_MODIFICATION "PATH=path_list_prepend:${kiosk_cpack_dir}")
endif()
