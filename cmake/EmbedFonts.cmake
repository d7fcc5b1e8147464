# Roboto and Material Icons go into the kiosk as Qt resources, copied at
# configure time from the Debian font packages. A missing file is a warning:
# the kiosk then falls back to the platform's font.
set(KIOSK_FONT_FILES
  "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"
  "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf"
  "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"
  "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf")
set(KIOSK_FONT_DIRS "" CACHE STRING "Extra folders to look for the font files in (e.g. on Windows)")

set(_qrc_entries "")
file(MAKE_DIRECTORY ${CMAKE_SOURCE_DIR}/resources)
foreach(font ${KIOSK_FONT_FILES})
  get_filename_component(name ${font} NAME)
  set(found "")
  if(EXISTS ${font})
    set(found ${font})
  else()
    foreach(dir ${KIOSK_FONT_DIRS})
      if(EXISTS ${dir}/${name})
        set(found ${dir}/${name})
      endif()
    endforeach()
  endif()
  if(found)
    configure_file(${found} ${CMAKE_BINARY_DIR}/fonts/${name} COPYONLY)
    # Stored as they are, so that the font database reads them in place.
    string(APPEND _qrc_entries
      "    <file alias=\"${name}\" compression-algorithm=\"none\">${CMAKE_BINARY_DIR}/fonts/${name}</file>\n")
  else()
    message(WARNING "Font ${name} not found; the kiosk will use the platform's font instead")
  endif()
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/fonts/fonts.qrc.in
  "<!DOCTYPE RCC><RCC version=\"1.0\">\n  <qresource prefix=\"/fonts\">\n${_qrc_entries}  </qresource>\n</RCC>\n")
configure_file(${CMAKE_BINARY_DIR}/fonts/fonts.qrc.in ${CMAKE_BINARY_DIR}/fonts/fonts.qrc COPYONLY)
set(KIOSK_FONTS_QRC ${CMAKE_BINARY_DIR}/fonts/fonts.qrc)
