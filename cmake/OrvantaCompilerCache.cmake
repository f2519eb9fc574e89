# The compiler cache (ccache), when ORVANTA_COMPILER_CACHE is on and ccache is installed: every
# build folder of a checkout shares one cache, build/ccache, so that what one configuration
# compiled is not compiled again by another with the same flags (the other order's shared
# sources, GoogleTest for the second Windows or arm64 build, a fresh clone's web build). Paths
# under the source folder are hashed relative to it, so that hits cross build folders and clones.
# ccache replays a hit's warnings, so -Werror fails the same either way.
option(ORVANTA_COMPILER_CACHE "Compile through ccache, into ORVANTA_COMPILER_CACHE_DIR" OFF)
# A clone made by a test shares its checkout's cache through the environment.
if(DEFINED ENV{ORVANTA_COMPILER_CACHE_DIR})
  set(orvanta_cache_dir $ENV{ORVANTA_COMPILER_CACHE_DIR})
else()
  set(orvanta_cache_dir ${PROJECT_SOURCE_DIR}/build/ccache)
endif()
set(ORVANTA_COMPILER_CACHE_DIR ${orvanta_cache_dir} CACHE PATH "The compiler cache's folder")

if(ORVANTA_COMPILER_CACHE)
  find_program(ORVANTA_CCACHE ccache)
  if(NOT ORVANTA_CCACHE)
    message(STATUS "No ccache: compiling without a compiler cache")
    return()
  endif()
  # ccache runs the compiler with those paths made relative too, so that an object served from
  # another folder's compilation is the one this folder would make. (Its depend mode would keep
  # the absolute paths, and with them the other folder's names in the object.)
  set(orvanta_launcher ${CMAKE_COMMAND} -E env CCACHE_DIR=${ORVANTA_COMPILER_CACHE_DIR}
                       CCACHE_BASEDIR=${PROJECT_SOURCE_DIR})
  if(EMSCRIPTEN)
    # em++ runs ccache around the clang it calls, so that the hash covers that compiler and the
    # flags and sysroot em++ gives it.
    list(APPEND orvanta_launcher EM_COMPILER_WRAPPER=${ORVANTA_CCACHE})
  else()
    list(APPEND orvanta_launcher ${ORVANTA_CCACHE})
  endif()
  set(CMAKE_CXX_COMPILER_LAUNCHER ${orvanta_launcher})
endif()
