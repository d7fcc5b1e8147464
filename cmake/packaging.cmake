# The Debian packages a gym's IT installs, written by CPack (scripts/package):
#
#   korvane-kiosk        the program, its systemd user unit, and the licences
#                        of what the program carries inside it
#   korvane-kiosk-tools  the stand-in Control and the probe, for integrators
#
# Each package is a CPack component. Their install rules are kept apart from
# `cmake --install` (EXCLUDE_FROM_ALL): a package always lives under /usr and
# names its paths for that, whatever prefix the build was configured with.
#
# Nothing here writes a maintainer script. The settings and the kiosk token
# live in each user's home and keyring, which a package must never touch:
# without scripts an upgrade keeps them, and a removal or a purge leaves them.
# Nothing is started or enabled for anyone either; the kiosk account enables
# the user unit itself.

if(NOT (UNIX AND NOT APPLE))
  return()
endif()

set(KIOSK_PACKAGE_MAINTAINER "Korvane Kiosk developers <kiosk@korvane.com>" CACHE STRING
    "Maintainer field of the Debian packages")
set(KIOSK_PACKAGE_HOMEPAGE "https://korvane.com/" CACHE STRING
    "Homepage field of the Debian packages")

set(KIOSK_DEB_PREFIX /usr)
set(kiosk_deb_dir ${CMAKE_BINARY_DIR}/packaging)
set(kiosk_deb_src ${PROJECT_SOURCE_DIR}/packaging/linux)

# The unit as packaged starts the packaged program. ExecStart is rewritten
# whole, so the unit in the repository may name any path.
file(READ ${kiosk_deb_src}/korvane-kiosk.service kiosk_deb_unit)
string(REGEX REPLACE "\nExecStart=[^\n]*" "\nExecStart=${KIOSK_DEB_PREFIX}/bin/korvane-kiosk"
       kiosk_deb_unit "${kiosk_deb_unit}")
file(CONFIGURE OUTPUT ${kiosk_deb_dir}/korvane-kiosk.service CONTENT "${kiosk_deb_unit}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${kiosk_deb_src}/korvane-kiosk.service
  ${kiosk_deb_src}/deb/copyright.in
  ${kiosk_deb_src}/deb/changelog.in)

# What a program carries inside it from other projects: the fonts the kiosk
# embeds as resources, and the header-only code every program is compiled
# with. Each work is named by one of its files, and the Debian package that
# owns that file gives its copyright file. Entries are "what it is|file".
set(kiosk_deb_embedded_kiosk "")
set(kiosk_deb_embedded_tools "")
foreach(font ${KIOSK_FONT_FILES})
  if(EXISTS ${font})
    get_filename_component(name ${font} NAME_WE)
    if(name MATCHES "^Roboto")
      list(APPEND kiosk_deb_embedded_kiosk "the Roboto typeface, embedded|${font}")
    elseif(name MATCHES "^MaterialIcons")
      list(APPEND kiosk_deb_embedded_kiosk "the Material Icons font, embedded|${font}")
    else()
      list(APPEND kiosk_deb_embedded_kiosk "the ${name} font, embedded|${font}")
    endif()
  endif()
endforeach()
function(kiosk_deb_header_file out target header)
  set(${out} "" PARENT_SCOPE)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  foreach(dir ${dirs})
    if(EXISTS ${dir}/${header})
      set(${out} ${dir}/${header} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()
kiosk_deb_header_file(kiosk_deb_json nlohmann_json::nlohmann_json nlohmann/json.hpp)
kiosk_deb_header_file(kiosk_deb_qcoro QCoro6::Coro qcorotask.h)
foreach(component kiosk tools)
  if(kiosk_deb_json)
    list(APPEND kiosk_deb_embedded_${component} "nlohmann::json, compiled in|${kiosk_deb_json}")
  endif()
  if(kiosk_deb_qcoro)
    list(APPEND kiosk_deb_embedded_${component} "QCoro's coroutine templates, compiled in|${kiosk_deb_qcoro}")
  endif()
endforeach()

find_program(KIOSK_DPKG_QUERY dpkg-query)
find_program(KIOSK_GZIP gzip)
mark_as_advanced(KIOSK_DPKG_QUERY KIOSK_GZIP)

# Debian's changelog dates follow SOURCE_DATE_EPOCH when it is set, so that a
# rebuilt package is the same package.
string(TIMESTAMP KIOSK_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP KIOSK_DEB_YEAR "%Y" UTC)

# kiosk_deb_gzip(<file> <out>): Debian keeps changelogs and manual pages
# compressed; -n leaves out the name and time, so the same text packs the same.
function(kiosk_deb_gzip file out)
  get_filename_component(dir ${out} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${KIOSK_GZIP} -9 -n -c ${file} OUTPUT_FILE ${out} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(WARNING "gzip ${file} failed: ${rc}")
  endif()
endfunction()

# kiosk_deb_man(<component> <page>...): manual pages from packaging/linux/man.
function(kiosk_deb_man component)
  if(NOT KIOSK_GZIP)
    return()
  endif()
  foreach(page ${ARGN})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${kiosk_deb_src}/man/${page})
    kiosk_deb_gzip(${kiosk_deb_src}/man/${page} ${kiosk_deb_dir}/man/${page}.gz)
    install(FILES ${kiosk_deb_dir}/man/${page}.gz DESTINATION share/man/man1
            COMPONENT ${component} EXCLUDE_FROM_ALL)
  endforeach()
endfunction()

# kiosk_deb_docs(<component> <package> [<file>...]): /usr/share/doc/<package>: the
# copyright file, with the other projects' copyright files beside it under
# third-party/<their package>/, and the changelog Debian asks of every
# package. Further documents follow the package name.
function(kiosk_deb_docs component package)
  set(doc_dir share/doc/${package})
  set(out ${kiosk_deb_dir}/${package})
  set(KIOSK_DEB_PACKAGE ${package})
  set(KIOSK_DEB_THIRD_PARTY "")
  set(seen "")
  foreach(entry ${kiosk_deb_embedded_${component}})
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 what)
    list(GET entry 1 file)
    set(owner "")
    if(KIOSK_DPKG_QUERY)
      execute_process(COMMAND ${KIOSK_DPKG_QUERY} -S ${file}
                      OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE rc)
      if(rc EQUAL 0 AND owner MATCHES "^([^:, \n]+)")
        set(owner ${CMAKE_MATCH_1})
      else()
        set(owner "")
      endif()
    endif()
    if(NOT owner OR NOT EXISTS /usr/share/doc/${owner}/copyright)
      message(WARNING "${package}: no Debian copyright file found for ${file}; "
                      "the package will not carry its licence")
      continue()
    endif()
    if(owner IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${owner})
    string(APPEND KIOSK_DEB_THIRD_PARTY "  third-party/${owner}/copyright\n      ${what}\n")
    install(FILES /usr/share/doc/${owner}/copyright
            DESTINATION ${doc_dir}/third-party/${owner}
            COMPONENT ${component} EXCLUDE_FROM_ALL)
  endforeach()
  configure_file(${kiosk_deb_src}/deb/copyright.in ${out}/copyright @ONLY)
  configure_file(${kiosk_deb_src}/deb/changelog.in ${out}/changelog @ONLY)
  install(FILES ${out}/copyright ${ARGN}
          DESTINATION ${doc_dir} COMPONENT ${component} EXCLUDE_FROM_ALL)
  if(KIOSK_GZIP)
    kiosk_deb_gzip(${out}/changelog ${out}/changelog.gz)
    install(FILES ${out}/changelog.gz DESTINATION ${doc_dir} COMPONENT ${component} EXCLUDE_FROM_ALL)
  endif()
endfunction()

install(TARGETS korvane-kiosk RUNTIME DESTINATION bin COMPONENT kiosk EXCLUDE_FROM_ALL)
install(FILES ${kiosk_deb_dir}/korvane-kiosk.service
        DESTINATION lib/systemd/user COMPONENT kiosk EXCLUDE_FROM_ALL)
# README.Debian: how IT enables the unit, and where each user's settings live.
kiosk_deb_docs(kiosk korvane-kiosk ${kiosk_deb_src}/deb/README.Debian)
kiosk_deb_man(kiosk korvane-kiosk.1)
set(kiosk_deb_components kiosk)
if(TARGET korvane-control-stub AND TARGET korvane-control-probe)
  install(TARGETS korvane-control-stub korvane-control-probe
          RUNTIME DESTINATION bin COMPONENT tools EXCLUDE_FROM_ALL)
  kiosk_deb_docs(tools korvane-kiosk-tools)
  kiosk_deb_man(tools korvane-control-stub.1 korvane-control-probe.1)
  list(APPEND kiosk_deb_components tools)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane-kiosk)
set(CPACK_PACKAGE_VENDOR Korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KIOSK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${KIOSK_PACKAGE_HOMEPAGE}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX ${KIOSK_DEB_PREFIX})
set(CPACK_STRIP_FILES TRUE)
# Directories as Debian has them, whatever the umask of whoever packs.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_COMPONENTS_ALL ${kiosk_deb_components})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# xz on every core, to keep packing short.
set(CPACK_THREADS 0)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Each library the programs link is found in the binaries by dpkg-shlibdeps;
# only what they reach otherwise is named below.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_KIOSK_PACKAGE_NAME korvane-kiosk)
set(CPACK_DEBIAN_KIOSK_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_KIOSK_DESCRIPTION "self-service sales screen for gyms
Korvane Kiosk is the full-screen, touch-first kiosk that stands in a gym
next to a card terminal and a receipt printer. It shows and sells what
Korvane Control, the gym's back-office service, offers, and takes the
payment through Control.

The package holds the program and a systemd user unit that runs it with the
kiosk account's graphical session and restarts it whenever it ends.")

# The kiosk opens libmpv while it runs instead of linking it (so that the
# loader does not map it before the program starts), and dpkg-shlibdeps
# cannot see what is not linked: the package holding the libmpv of the client
# API the kiosk was built against is named here.
string(REGEX MATCH "^[0-9]+" kiosk_deb_mpv_major "${MPV_VERSION}")
set(kiosk_deb_mpv_package libmpv${kiosk_deb_mpv_major})
find_file(kiosk_deb_mpv_library libmpv.so.${kiosk_deb_mpv_major} PATHS ${MPV_LIBRARY_DIRS} NO_CACHE)
if(KIOSK_DPKG_QUERY AND kiosk_deb_mpv_library)
  execute_process(COMMAND ${KIOSK_DPKG_QUERY} -S ${kiosk_deb_mpv_library}
                  OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0 AND owner MATCHES "^([^:, \n]+)")
    set(kiosk_deb_mpv_package ${CMAKE_MATCH_1})
  endif()
endif()
set(CPACK_DEBIAN_KIOSK_PACKAGE_DEPENDS ${kiosk_deb_mpv_package})

# Neither reaches the binaries as a library, so dpkg-shlibdeps cannot see
# them; both are recommendations, since the kiosk still runs without them:
# - a Secret Service (GNOME Keyring or KWallet) keeps the kiosk token; where
#   none answers, the token goes into the settings file instead.
# - dbus-user-session gives the user unit the desktop's own session bus,
#   through which the kiosk reaches that keyring and keeps the screen from
#   blanking; with a bus per X session instead, a user service may see none.
set(CPACK_DEBIAN_KIOSK_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, dbus-user-session")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME korvane-kiosk-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "Korvane Kiosk tools for integrators
Programs for people connecting Korvane Kiosk to a gym's systems.

korvane-control-stub stands in for Korvane Control on 127.0.0.1, with the
demo gym's data, a simulated card terminal and receipt printer, and switches
for the ways a real Control fails. korvane-control-probe asks a Control what
the kiosk would ask and prints the answer.")

# package_source is not how the kiosk ships; keep it from packing build trees
# should someone run it.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/\\\\.demo-settings/")

include(CPack)

if(KIOSK_BUILD_TESTS)
  include(${PROJECT_SOURCE_DIR}/tests/package/package.cmake)
endif()
