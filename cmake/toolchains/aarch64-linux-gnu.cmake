# Cross-builds for Linux arm64 (Debian 12 arm64, Raspberry Pi OS) with Debian's cross compiler,
# against the arm64 libraries Debian's multiarch installs under /usr/lib/aarch64-linux-gnu, and
# runs what the build and its tests start through qemu-user (scripts/qemu-run.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(orvanta_triplet aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${orvanta_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${orvanta_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${orvanta_triplet})

# The cross toolchain's own folder, and / for the multiarch libraries: with only the first, no
# OpenGL is found.
set(CMAKE_FIND_ROOT_PATH /usr/${orvanta_triplet} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# arm64's pkg-config (pkgconf:arm64): the machine's own would hand FindGLUT the amd64 libglut.
set(PKG_CONFIG_EXECUTABLE ${orvanta_triplet}-pkg-config CACHE FILEPATH "arm64's pkg-config")

get_filename_component(orvanta_source_dir ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${orvanta_source_dir}/scripts/qemu-run.sh)
