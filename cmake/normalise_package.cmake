# Run by cpack after it has made a package, so that two builds of one commit give the same bytes
# on any file system. cpack stores the files in the order the disk lists them, and counts the
# Debian package's Installed-Size from the room its directories take on the disk.
# - A ZIP archive is made again by normalise_zip.py, its files in sorted order, every time
#   SOURCE_DATE_EPOCH's.
# - A Debian package is packed again with dpkg-deb, which sorts the files, clamps every time to
#   SOURCE_DATE_EPOCH and compresses the same way every time, with Installed-Size counted as
#   dpkg counts it (each file's size in KiB rounded up, one KiB for each directory).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.zip$")
    execute_process(
      COMMAND "${CPACK_ORVANTA_PYTHON}" "${CPACK_ORVANTA_SOURCE_DIR}/cmake/normalise_zip.py"
              "${package}"
      RESULT_VARIABLE failed ERROR_VARIABLE problem)
    if(failed)
      message(FATAL_ERROR "could not pack ${package} again: ${problem}")
    endif()
    continue()
  endif()
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/normalised")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" RESULT_VARIABLE failed
                  ERROR_VARIABLE problem)
  if(failed)
    message(FATAL_ERROR "dpkg-deb could not unpack ${package}: ${problem}")
  endif()
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
  set(kib 0)
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^DEBIAN(/|$)")
      continue()
    endif()
    if(IS_DIRECTORY "${tree}/${entry}" OR IS_SYMLINK "${tree}/${entry}")
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE "${tree}/${entry}" bytes)
      math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
    endif()
  endforeach()
  file(READ "${tree}/DEBIAN/control" control)
  string(REGEX REPLACE "Installed-Size: [0-9]+" "Installed-Size: ${kib}" control "${control}")
  file(WRITE "${tree}/DEBIAN/control" "${control}")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${tree}" "${package}"
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE problem)
  if(failed)
    message(FATAL_ERROR "dpkg-deb could not pack ${package} again: ${problem}")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
