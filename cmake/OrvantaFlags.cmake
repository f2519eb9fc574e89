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
  # Debian's hardening for the optimised builds (fortification needs optimisation).
  set(orvanta_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  target_compile_options(orvanta_flags INTERFACE
    -fstack-protector-strong -fstack-clash-protection -fcf-protection
    "$<${orvanta_optimised}:-D_FORTIFY_SOURCE=2>")
  target_link_options(orvanta_flags INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()
