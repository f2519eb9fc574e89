# Run by cpack before it installs the project: builds what the package holds, so that a package
# is never made of files older than their sources, without building the tests as well.
execute_process(COMMAND ${CPACK_ORVANTA_CMAKE} --build ${CPACK_ORVANTA_BINARY_DIR}
                        --target orvanta_package_files
                RESULT_VARIABLE orvanta_failed)
if(orvanta_failed)
  message(FATAL_ERROR "Building what the package holds failed (cmake --build "
                      "${CPACK_ORVANTA_BINARY_DIR} --target orvanta_package_files)")
endif()
