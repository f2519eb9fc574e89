# The application icon: packaging/orvanta.svg, rendered at build time to the PNG sizes the icon
# theme wants. ORVANTA_ICON_PNGS lists the renderings, ORVANTA_ICON_SIZES their sizes: none where
# rsvg-convert is missing, on Linux, where the SVG alone serves the desktop.
set(ORVANTA_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/orvanta.svg)
set(ORVANTA_ICON_SIZES 48 128 256)
find_program(ORVANTA_RSVG_CONVERT rsvg-convert)
if(NOT ORVANTA_RSVG_CONVERT)
  if(WIN32 OR EMSCRIPTEN)
    # The .exe's icon and the page's are made from the renderings.
    message(FATAL_ERROR "rsvg-convert is missing: it renders this platform's icons (Debian "
                        "package librsvg2-bin; scripts/ensure-packages.sh installs it)")
  endif()
  message(STATUS "No rsvg-convert: the PNG icons are not made nor installed, and neither the "
                 "Debian package (it holds them) nor the install's and package's tests are added")
  set(ORVANTA_ICON_SIZES)
endif()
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

if(EMSCRIPTEN)
  # The page's icons, beside it: the picture itself for a browser's tab, the 256 rendering for a
  # browser that takes no SVG and for Android's home screen, and iOS's home-screen icon at the
  # size iOS asks for, on white, since iOS fills what is transparent with black.
  set(orvanta_page_png ${ORVANTA_WEB_PAGE_DIR}/orvanta-256.png)
  set(orvanta_page_touch_icon ${ORVANTA_WEB_PAGE_DIR}/apple-touch-icon.png)
  set(ORVANTA_WEB_ICONS ${ORVANTA_WEB_PAGE_DIR}/orvanta.svg ${orvanta_page_png}
      ${orvanta_page_touch_icon})
  # The installed app's icons, at the two sizes its manifest must name.
  foreach(size 192 512)
    set(png ${ORVANTA_WEB_PAGE_DIR}/orvanta-${size}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANTA_WEB_PAGE_DIR}
      COMMAND ${ORVANTA_RSVG_CONVERT} --width ${size} --height ${size} --output ${png}
              ${ORVANTA_ICON_SVG}
      DEPENDS ${ORVANTA_ICON_SVG}
      COMMENT "Rendering the installed page's ${size}x${size} icon"
      VERBATIM)
    list(APPEND ORVANTA_WEB_ICONS ${png})
  endforeach()
  add_custom_command(
    OUTPUT ${ORVANTA_WEB_PAGE_DIR}/orvanta.svg
    COMMAND ${CMAKE_COMMAND} -E copy ${ORVANTA_ICON_SVG} ${ORVANTA_WEB_PAGE_DIR}/orvanta.svg
    DEPENDS ${ORVANTA_ICON_SVG}
    VERBATIM)
  add_custom_command(
    OUTPUT ${orvanta_page_png}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/icons/256x256/orvanta.png
            ${orvanta_page_png}
    DEPENDS ${PROJECT_BINARY_DIR}/icons/256x256/orvanta.png
    VERBATIM)
  add_custom_command(
    OUTPUT ${orvanta_page_touch_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVANTA_WEB_PAGE_DIR}
    COMMAND ${ORVANTA_RSVG_CONVERT} --width 180 --height 180 --background-color white
            --output ${orvanta_page_touch_icon} ${ORVANTA_ICON_SVG}
    DEPENDS ${ORVANTA_ICON_SVG}
    COMMENT "Rendering the page's home-screen icon"
    VERBATIM)
  add_custom_target(orvanta_web_icons ALL DEPENDS ${ORVANTA_WEB_ICONS})
  # The 256 rendering is orvanta_icons' to make.
  add_dependencies(orvanta_web_icons orvanta_icons)
endif()
