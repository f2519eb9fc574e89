# Run by cpack after it has made the Debian package: packs it again with dpkg-deb, which sorts
# the files, clamps every time to SOURCE_DATE_EPOCH and compresses the same way every time, with
# Installed-Size counted as dpkg counts it (each file's size in KiB rounded up, one KiB for each
# directory). cpack counts the size a directory takes on the disk, which differs from one file
# system to another, so two builds of one commit gave two packages.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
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
