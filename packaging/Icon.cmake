# The application icon: drawn once as SVG, rendered to the PNG sizes that
# desktops without an SVG loader need, and built into the windows so that
# Dalmet shows it wherever it runs from (build tree, /usr, /usr/local).
include(${CMAKE_CURRENT_LIST_DIR}/Identity.cmake)

# The display's seven-segment face, for systems without the font package.
qt_add_resources(dalmet_ui dalmet_segment_font PREFIX /fonts BASE ${CMAKE_CURRENT_LIST_DIR}/fonts
  FILES ${CMAKE_CURRENT_LIST_DIR}/fonts/DSEG7Classic-Bold.ttf)

set(DALMET_ICON_SIZES 48 256)
# Windows has no rsvg-convert: it takes the renderings kept beside the SVG
# (render them again with it when the SVG changes).
if(WIN32)
  set(DALMET_ICON_PNGS)
  foreach(size IN LISTS DALMET_ICON_SIZES)
    list(APPEND DALMET_ICON_PNGS ${CMAKE_CURRENT_LIST_DIR}/icons/${size}x${size}/${DALMET_APP_ID}.png)
  endforeach()
  qt_add_resources(dalmet_ui dalmet_icon PREFIX /icons BASE ${CMAKE_CURRENT_LIST_DIR}/icons FILES ${DALMET_ICON_PNGS})
  return()
endif()

find_program(DALMET_RSVG_CONVERT rsvg-convert)
if(NOT DALMET_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert renders the application icon: install librsvg2-bin "
    "(scripts/install-deps.sh does)")
endif()

set(DALMET_ICON_SVG ${CMAKE_SOURCE_DIR}/packaging/${DALMET_APP_ID}.svg)
set(DALMET_ICON_PNGS)
foreach(size IN LISTS DALMET_ICON_SIZES)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${DALMET_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${DALMET_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${DALMET_ICON_SVG}
    DEPENDS ${DALMET_ICON_SVG}
    COMMENT "Rendering the application icon at ${size} px"
    VERBATIM)
  list(APPEND DALMET_ICON_PNGS ${png})
endforeach()

qt_add_resources(dalmet_ui dalmet_icon PREFIX /icons BASE ${CMAKE_BINARY_DIR}/icons FILES ${DALMET_ICON_PNGS})
