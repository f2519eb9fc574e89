# Installation and the package of this build: orvanta from the primary build, orvanta-alternate
# from the alternate build. On Linux a Debian package (both install /usr/bin/orvanta, so each
# conflicts with and replaces the other); on Windows and for the web a ZIP archive.
include(GNUInstallDirs)
set(ORVANTA_APP_ID example.orvanta.Orvanta)  # reverse DNS of the homepage, orvanta.example

if(ORVANTA_COORDINATE_ORDER STREQUAL "alternate")
  set(orvanta_package orvanta-alternate)
  set(orvanta_other_package orvanta)
else()
  set(orvanta_package orvanta)
  set(orvanta_other_package orvanta-alternate)
endif()

set(ORVANTA_PACKAGE_DIRECTORY ${PROJECT_SOURCE_DIR}/build/packages CACHE PATH
    "Where cpack writes the packages of both builds")
set(CPACK_PACKAGE_NAME ${orvanta_package})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvanta")
set(CPACK_PACKAGE_DIRECTORY ${ORVANTA_PACKAGE_DIRECTORY})
configure_file(${PROJECT_SOURCE_DIR}/cmake/cpack_project.cmake.in
               ${PROJECT_BINARY_DIR}/packaging/cpack_project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/packaging/cpack_project.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/normalise_package.cmake)
set(CPACK_ORVANTA_SOURCE_DIR ${PROJECT_SOURCE_DIR})

# What the package holds, and only that: cpack builds orvanta_package_files before it installs
# (build_package_files.cmake), where make's preinstall step would build every target, the tests
# too. A plain install therefore builds nothing; package.sh builds this target first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(orvanta_package_files)
add_dependencies(orvanta_package_files orvanta orvanta_docs orvanta_icons)
if(EMSCRIPTEN)
  add_dependencies(orvanta_package_files orvanta_web_icons orvanta_web_service_worker)
endif()
set(CPACK_INSTALL_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/build_package_files.cmake)
set(CPACK_ORVANTA_CMAKE ${CMAKE_COMMAND})
set(CPACK_ORVANTA_BINARY_DIR ${PROJECT_BINARY_DIR})

# The archives carry a README.txt with the program's own --help, so its keys and mouse table is
# the code's: orvanta_archive_readme(<intro> <crlf>) makes it and sets orvanta_readme.
function(orvanta_archive_readme intro crlf)
  set(readme ${PROJECT_BINARY_DIR}/packaging/README.txt)
  add_custom_command(
    OUTPUT ${readme}
    COMMAND ${CMAKE_COMMAND} -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}
            -DPROGRAM=$<TARGET_FILE:orvanta> -DINTRO=${intro} -DCRLF=${crlf} -DOUTPUT=${readme}
            -P ${PROJECT_SOURCE_DIR}/cmake/package_readme.cmake
    DEPENDS orvanta ${intro} ${PROJECT_SOURCE_DIR}/cmake/package_readme.cmake
    COMMENT "Writing README.txt for the archive"
    VERBATIM)
  add_custom_target(orvanta_docs ALL DEPENDS ${readme})
  set(orvanta_readme ${readme} PARENT_SCOPE)
endfunction()

if(EMSCRIPTEN OR WIN32)
  # normalise_zip.py packs the ZIP archive again.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(CPACK_ORVANTA_PYTHON ${Python3_EXECUTABLE})
endif()

if(EMSCRIPTEN)
  # One folder with the page (index.html and orvanta.js, the WebAssembly inside), its icons, its
  # manifest and service worker, LICENSE and README.txt.
  orvanta_archive_readme(${PROJECT_SOURCE_DIR}/packaging/README-web.txt OFF)
  install(FILES ${ORVANTA_WEB_PAGE_DIR}/index.html $<TARGET_FILE:orvanta> ${ORVANTA_WEB_ICONS}
                ${ORVANTA_WEB_PAGE_DIR}/manifest.webmanifest ${ORVANTA_WEB_SERVICE_WORKER}
          DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${orvanta_readme} DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${orvanta_package}-${PROJECT_VERSION}-web)
  set(ORVANTA_PACKAGE_FILE ${ORVANTA_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)
  include(CPack)
  return()
endif()

if(WIN32)
  # orvanta.exe, LICENSE and README.txt in one folder.
  orvanta_archive_readme(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt ON)
  install(TARGETS orvanta RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${orvanta_readme} DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${orvanta_package}-${PROJECT_VERSION}-windows-x86_64)
  set(ORVANTA_PACKAGE_FILE ${ORVANTA_PACKAGE_DIRECTORY}/${CPACK_PACKAGE_FILE_NAME}.zip)
  include(CPack)
  return()
endif()

# Debian keeps changelogs compressed, without timestamps; the manual page is compressed the same
# way in the package only (compress_manual_page.cmake), so a plain install keeps orvanta.1.
set(orvanta_changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${orvanta_changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${orvanta_changelog_gz}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(orvanta_docs ALL DEPENDS ${orvanta_changelog_gz})

install(TARGETS orvanta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/orvanta.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/orvanta.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORVANTA_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS ORVANTA_ICON_SIZES)
  install(FILES ${PROJECT_BINARY_DIR}/icons/${size}x${size}/orvanta.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(ORVANTA_METAINFO ${PROJECT_BINARY_DIR}/packaging/${ORVANTA_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/packaging/${ORVANTA_APP_ID}.metainfo.xml.in ${ORVANTA_METAINFO}
               @ONLY)
install(FILES ${ORVANTA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${orvanta_package}
        RENAME copyright)
install(FILES ${orvanta_changelog_gz} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${orvanta_package})

# The Debian package, where dpkg names the target's architecture (a cross build's from its GNU
# triplet) and the PNG icons it holds are made (OrvantaIcons.cmake says when they are not).
# ORVANTA_PACKAGE_FILE is set only where there is one.
if(CMAKE_CROSSCOMPILING)
  set(orvanta_dpkg_tool dpkg-architecture)
  find_program(ORVANTA_DPKG_ARCHITECTURE dpkg-architecture)
  set(orvanta_dpkg ${ORVANTA_DPKG_ARCHITECTURE})
else()
  set(orvanta_dpkg_tool dpkg)
  find_program(ORVANTA_DPKG dpkg)
  set(orvanta_dpkg ${ORVANTA_DPKG})
endif()
if(NOT orvanta_dpkg)
  message(STATUS "No ${orvanta_dpkg_tool}: no Debian package, and none of its tests are added")
  return()
endif()
if(NOT ORVANTA_ICON_SIZES)
  return()
endif()
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND ${orvanta_dpkg} -qDEB_HOST_ARCH -t ${CMAKE_LIBRARY_ARCHITECTURE}
                  OUTPUT_VARIABLE orvanta_architecture OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
else()
  execute_process(COMMAND ${orvanta_dpkg} --print-architecture
                  OUTPUT_VARIABLE orvanta_architecture OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT orvanta_architecture)
  message(FATAL_ERROR "No Debian architecture for ${CMAKE_LIBRARY_ARCHITECTURE} (dpkg-architecture "
                      "is in the Debian package dpkg-dev)")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT "Orvanta developers <dev@orvanta.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${orvanta_architecture})
set(orvanta_deb_suffix ${PROJECT_VERSION}_${orvanta_architecture}.deb)
set(ORVANTA_PACKAGE_FILE ${ORVANTA_PACKAGE_DIRECTORY}/${orvanta_package}_${orvanta_deb_suffix})
set(ORVANTA_OTHER_PACKAGE_FILE
    ${ORVANTA_PACKAGE_DIRECTORY}/${orvanta_other_package}_${orvanta_deb_suffix})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONFLICTS ${orvanta_other_package})
set(CPACK_DEBIAN_PACKAGE_REPLACES ${orvanta_other_package})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orvanta.example")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive viewer of the four-dimensional unit hypersphere")
set(CPACK_PACKAGE_DESCRIPTION
    "Orvanta samples the unit hypersphere of four-dimensional space on a grid of\n\
three angles, projects it into space along a projection vector nudged with the\n\
keyboard and draws the wireframe in perspective with an orbit camera. Every\n\
redraw writes a plain-text report to standard output.\n\
This is the ${ORVANTA_BUILD_DESCRIPTION}.")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/compress_manual_page.cmake)
include(CPack)
