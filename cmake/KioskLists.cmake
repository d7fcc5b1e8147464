# Each folder lists its files in *.cmake files beside them, and the target's
# CMakeLists names those lists one by one, so that what is built reads in one
# place. A list file that nothing names would be left out without a word:
# configuring stops instead.

# kiosk_include_lists(<folder> LISTS <list files...> [ELSEWHERE <list files...>])
# Includes each list file (relative to <folder>) in the caller's scope, then
# checks that every *.cmake file under <folder> is among LISTS or ELSEWHERE
# (those another CMakeLists includes).
macro(kiosk_include_lists kiosk_lists_folder)
  cmake_parse_arguments(KIOSK_LISTS "" "" "LISTS;ELSEWHERE" ${ARGN})
  foreach(kiosk_lists_file ${KIOSK_LISTS_LISTS})
    include(${kiosk_lists_folder}/${kiosk_lists_file})
  endforeach()
  file(GLOB_RECURSE kiosk_lists_found RELATIVE ${kiosk_lists_folder} CONFIGURE_DEPENDS
    ${kiosk_lists_folder}/*.cmake)
  foreach(kiosk_lists_file ${kiosk_lists_found})
    if(NOT kiosk_lists_file IN_LIST KIOSK_LISTS_LISTS AND NOT kiosk_lists_file IN_LIST KIOSK_LISTS_ELSEWHERE)
      message(FATAL_ERROR "${kiosk_lists_folder}/${kiosk_lists_file} is named by no CMakeLists: "
        "add it to the lists of ${CMAKE_CURRENT_LIST_FILE}")
    endif()
  endforeach()
endmacro()
