# The program's icon as PNG files, rendered from the drawings in desktop/
# at build time so that they can never drift from them.  A size with a
# drawing of its own (desktop/quadrivex-SIZE.svg, on that size's pixel
# grid) is rendered from it; any other from desktop/quadrivex.svg, drawn on
# a 32-unit grid, so that 32 and its multiples fall on whole pixels.

qx_require_program(QX_RSVG_CONVERT rsvg-convert librsvg2-bin)
set(QX_ICON_DRAWINGS ${PROJECT_SOURCE_DIR}/desktop)

# qx_render_icon(png size): a custom command that makes PNG, SIZE pixels square.
function(qx_render_icon png size)
  set(drawing ${QX_ICON_DRAWINGS}/quadrivex.svg)
  if(EXISTS ${QX_ICON_DRAWINGS}/quadrivex-${size}.svg)
    set(drawing ${QX_ICON_DRAWINGS}/quadrivex-${size}.svg)
  endif()
  get_filename_component(folder ${png} DIRECTORY)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${QX_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${drawing}
    DEPENDS ${drawing}
    COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
endfunction()
