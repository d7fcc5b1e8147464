# Run as a test: cmake -DSOURCE_DIR=<repository>/src -P CheckLayers.cmake
# Every library includes from src/, so the compiler alone would let the core
# reach into the widgets. What each layer may not include is checked here:
# the core knows no widget and no program, the widgets no program.
set(kiosk_layer_rules
  "core:ui/ app/"
  "ui:app/")
set(kiosk_layer_faults "")
foreach(rule ${kiosk_layer_rules})
  string(REPLACE ":" ";" rule "${rule}")
  list(GET rule 0 layer)
  list(GET rule 1 forbidden)
  string(REPLACE " " ";" forbidden "${forbidden}")
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(include ${includes})
      foreach(prefix ${forbidden})
        if(include MATCHES "\"${prefix}")
          file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
          string(APPEND kiosk_layer_faults "\n  ${shown}: ${include}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
if(kiosk_layer_faults)
  message(FATAL_ERROR "a layer includes from one above it:${kiosk_layer_faults}")
endif()
