# orvanta_flags: the compile and link options every target of the project carries.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

add_library(orvanta_flags INTERFACE)
# The samples and the report depend on every rounding step: no fused multiply-adds, no fast math.
target_compile_options(orvanta_flags INTERFACE -Wall -Wextra -Wpedantic -ffp-contract=off
                                               $<$<BOOL:${ORVANTA_WERROR}>:-Werror>)

if(ORVANTA_SANITIZE)
  set(orvanta_sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
  target_compile_options(orvanta_flags INTERFACE ${orvanta_sanitizers} -fno-omit-frame-pointer)
  target_link_options(orvanta_flags INTERFACE ${orvanta_sanitizers})
elseif(NOT WIN32)
  # Debian's hardening for the optimised builds (fortification needs optimisation), each option
  # where this compiler and linker take it: a wasm or arm64 compiler refuses some of them. x86's
  # control-flow protection is -fcf-protection, arm64's -mbranch-protection (BTI and PAC).
  include(CheckCXXSourceCompiles)
  include(CheckLinkerFlag)
  foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection
               -mbranch-protection=standard)
    string(MAKE_C_IDENTIFIER "ORVANTA_CXX_TAKES${flag}" takes)
    # Compiled and linked, with a local array for the stack protector to guard, and warnings as
    # errors: clang only warns of an option its target ignores.
    set(CMAKE_REQUIRED_FLAGS "-Werror ${flag}")
    check_cxx_source_compiles([[
      #include <cstdio>
      int main(int argc, char** argv) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s", argv[argc - 1]);
        return buffer[0];
      }]] ${takes})
    if(${takes})
      target_compile_options(orvanta_flags INTERFACE ${flag})
    endif()
  endforeach()
  set(CMAKE_REQUIRED_FLAGS -Werror)
  foreach(flag relro now)
    check_linker_flag(CXX "LINKER:-z,${flag}" ORVANTA_LINKER_TAKES_Z_${flag})
    if(ORVANTA_LINKER_TAKES_Z_${flag})
      target_link_options(orvanta_flags INTERFACE LINKER:-z,${flag})
    endif()
  endforeach()
  unset(CMAKE_REQUIRED_FLAGS)
  set(orvanta_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  target_compile_options(orvanta_flags INTERFACE "$<${orvanta_optimised}:-D_FORTIFY_SOURCE=2>")
endif()
