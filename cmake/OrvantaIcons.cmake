# The application icon: packaging/orvanta.svg, rendered at build time to the PNG sizes the icon
# theme wants. ORVANTA_ICON_PNGS lists the renderings, ORVANTA_ICON_SIZES their sizes.
find_program(ORVANTA_RSVG_CONVERT rsvg-convert)
if(NOT ORVANTA_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing: it renders the icon (Debian package librsvg2-bin; "
                      "scripts/ensure-packages.sh installs it)")
endif()

set(ORVANTA_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/orvanta.svg)
set(ORVANTA_ICON_SIZES 48 128 256)
set(orvanta_rendered_sizes ${ORVANTA_ICON_SIZES})
if(WIN32)
  # The .exe's icon holds the smaller sizes Windows shows as well.
  set(orvanta_ico_sizes 16 24 32 48 64 128 256)
  list(APPEND orvanta_rendered_sizes ${orvanta_ico_sizes})
  list(REMOVE_DUPLICATES orvanta_rendered_sizes)
endif()

# One rendering for each size, whichever icons use it.
foreach(size IN LISTS orvanta_rendered_sizes)
  set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/orvanta.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${ORVANTA_RSVG_CONVERT} --width ${size} --height ${size} --output ${png}
            ${ORVANTA_ICON_SVG}
    DEPENDS ${ORVANTA_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
endforeach()

set(ORVANTA_ICON_PNGS)
foreach(size IN LISTS ORVANTA_ICON_SIZES)
  list(APPEND ORVANTA_ICON_PNGS ${PROJECT_BINARY_DIR}/icons/${size}x${size}/orvanta.png)
endforeach()
add_custom_target(orvanta_icons ALL DEPENDS ${ORVANTA_ICON_PNGS})

if(WIN32)
  # The .exe's icon: the same picture at the sizes Windows shows, in one .ico.
  find_program(ORVANTA_IMAGEMAGICK_CONVERT convert)
  if(NOT ORVANTA_IMAGEMAGICK_CONVERT)
    message(FATAL_ERROR "ImageMagick's convert is missing: it makes the Windows icon (Debian "
                        "package imagemagick; scripts/ensure-packages.sh installs it)")
  endif()
  set(ORVANTA_ICON_ICO ${PROJECT_BINARY_DIR}/icons/orvanta.ico)
  set(orvanta_ico_pngs)
  foreach(size IN LISTS orvanta_ico_sizes)
    list(APPEND orvanta_ico_pngs ${PROJECT_BINARY_DIR}/icons/${size}x${size}/orvanta.png)
  endforeach()
  add_custom_command(
    OUTPUT ${ORVANTA_ICON_ICO}
    COMMAND ${ORVANTA_IMAGEMAGICK_CONVERT} ${orvanta_ico_pngs} ${ORVANTA_ICON_ICO}
    DEPENDS ${orvanta_ico_pngs}
    COMMENT "Making the Windows icon"
    VERBATIM)
  add_custom_target(orvanta_windows_icon DEPENDS ${ORVANTA_ICON_ICO})
  # The renderings it shares with orvanta_icons are made there first, so that no two targets run
  # the same rule at once.
  add_dependencies(orvanta_windows_icon orvanta_icons)
endif()
