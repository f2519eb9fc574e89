# Cross-builds for Windows x86-64 with Debian's MinGW-w64 compilers (the posix thread model) and
# runs what the build and its tests start through Wine (scripts/wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(orvanta_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${orvanta_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${orvanta_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${orvanta_mingw}-windres)

# The MinGW sysroot, and the freeglut that the project builds for it under build/.
get_filename_component(orvanta_source_dir ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(ORVANTA_THIRD_PARTY_DIR ${orvanta_source_dir}/build/third-party CACHE PATH
    "Where the Windows builds fetch and build their third-party sources")
set(CMAKE_FIND_ROOT_PATH /usr/${orvanta_mingw} ${ORVANTA_THIRD_PARTY_DIR}/mingw-w64-x86_64)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR ${orvanta_source_dir}/scripts/wine-run.sh)
