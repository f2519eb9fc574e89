# The Windows build (cmake/toolchains/mingw-w64-x86_64.cmake): freeglut 3.4 built static from
# Debian's own source package, the project linked static so that orvanta.exe needs no DLL beyond
# the system's, and GL and GLU from MinGW's opengl32 and glu32 import libraries.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The freeglut the Linux build links, by its Debian version: the machine's own architecture's,
# since a multiarch machine may have freeglut3-dev of another one too.
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE orvanta_native
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
execute_process(COMMAND dpkg-query -W -f=\${Version} freeglut3-dev:${orvanta_native}
                OUTPUT_VARIABLE orvanta_installed ERROR_QUIET
                RESULT_VARIABLE orvanta_not_installed)
if(orvanta_not_installed OR NOT orvanta_installed)
  set(orvanta_installed 3.4.0-1)
endif()
set(ORVANTA_FREEGLUT_VERSION ${orvanta_installed} CACHE STRING
    "Debian version of the freeglut source package the Windows build is made from")

set(orvanta_freeglut_prefix ${ORVANTA_THIRD_PARTY_DIR}/mingw-w64-x86_64)
set(orvanta_freeglut_stamp ${orvanta_freeglut_prefix}/freeglut-${ORVANTA_FREEGLUT_VERSION}.built)
if(NOT EXISTS ${orvanta_freeglut_stamp})
  message(STATUS "Fetching Debian's freeglut ${ORVANTA_FREEGLUT_VERSION} source package")
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/fetch_debian_source.py freeglut
            ${ORVANTA_FREEGLUT_VERSION} ${ORVANTA_THIRD_PARTY_DIR}
    OUTPUT_VARIABLE orvanta_freeglut_source OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_VARIABLE orvanta_fetch_error RESULT_VARIABLE orvanta_failed)
  if(orvanta_failed)
    message(FATAL_ERROR "The Windows build needs freeglut, and fetching its Debian source "
                        "package failed:\n${orvanta_fetch_error}")
  endif()
  message(STATUS "Building freeglut for Windows from ${orvanta_freeglut_source}")
  set(orvanta_freeglut_build ${ORVANTA_THIRD_PARTY_DIR}/freeglut-build-mingw-w64-x86_64)
  foreach(step
          "-S;${orvanta_freeglut_source};-B;${orvanta_freeglut_build};-G;${CMAKE_GENERATOR};-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE};-DCMAKE_BUILD_TYPE=Release;-DCMAKE_INSTALL_PREFIX=${orvanta_freeglut_prefix};-DFREEGLUT_BUILD_SHARED_LIBS=OFF;-DFREEGLUT_BUILD_STATIC_LIBS=ON;-DFREEGLUT_BUILD_DEMOS=OFF;-DFREEGLUT_REPLACE_GLUT=ON"
          "--build;${orvanta_freeglut_build};--parallel"
          "--install;${orvanta_freeglut_build}")
    execute_process(COMMAND ${CMAKE_COMMAND} ${step} OUTPUT_VARIABLE orvanta_log
                    ERROR_VARIABLE orvanta_log RESULT_VARIABLE orvanta_failed)
    if(orvanta_failed)
      message(FATAL_ERROR "Building freeglut for Windows failed (cmake ${step}):\n${orvanta_log}")
    endif()
  endforeach()
  file(TOUCH ${orvanta_freeglut_stamp})
endif()

find_package(FreeGLUT CONFIG REQUIRED PATHS ${orvanta_freeglut_prefix} NO_DEFAULT_PATH)
add_library(GLUT::GLUT ALIAS FreeGLUT::freeglut_static)

# The drawing libraries include GLUT's header without linking GLUT (the tests link the recording
# stand-in in its place), so its include folder and static-library define come with the flags.
target_include_directories(orvanta_flags INTERFACE
  $<TARGET_PROPERTY:FreeGLUT::freeglut_static,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(orvanta_flags INTERFACE FREEGLUT_STATIC)
# libstdc++, libgcc and winpthread linked in: no DLL beyond those every Windows has. No time
# stamp in the PE header, so that two builds of one commit give the same bytes.
target_link_options(orvanta_flags INTERFACE -static LINKER:--no-insert-timestamp)
