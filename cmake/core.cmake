# The core, as every program compiles it: every layer of src/layers.txt but
# platform/, with the folder of the scan's ways that the compiler's
# processor has. The Linux program, the Windows programs (a build of their
# own, with cmake/mingw_w64.cmake), the DOS program, the check that the core
# is freestanding and the fuzz targets all take their sources from here.
include(CheckCXXSourceCompiles)

get_filename_component(QUENDRAL_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
file(STRINGS ${QUENDRAL_ROOT}/src/layers.txt QUENDRAL_LAYERS REGEX "^[a-z]")
set(QUENDRAL_CORE_LAYERS ${QUENDRAL_LAYERS})
list(REMOVE_ITEM QUENDRAL_CORE_LAYERS platform)
# The compiler's own headers, the only ones a freestanding build of the
# core has on its include path (the DOS program, the freestanding check).
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE GCC_OWN_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QUENDRAL_CORE_DEFINITIONS QUENDRAL_VERSION_TEXT="${QUENDRAL_VERSION}")

# The folder of the scan's ways for this compiler's processor, told by what
# the compiler itself defines: x86 (SSE2, AVX2), arm64 (NEON), or generic
# (the scalar way alone). The DOS program names generic itself.
check_cxx_source_compiles("#if !defined(__x86_64__) && !defined(__i386__)
#error not x86
#endif
int main() { return 0; }" QUENDRAL_CXX_IS_X86)
check_cxx_source_compiles("#if !defined(__aarch64__)
#error not 64-bit ARM
#endif
int main() { return 0; }" QUENDRAL_CXX_IS_ARM64)
if(QUENDRAL_CXX_IS_X86)
  set(QUENDRAL_SCAN_WAYS x86)
elseif(QUENDRAL_CXX_IS_ARM64)
  set(QUENDRAL_SCAN_WAYS arm64)
else()
  set(QUENDRAL_SCAN_WAYS generic)
endif()

# The scan's sources with the ways of `ways` (generic, x86 or arm64): the
# scalar way of generic/ is every program's.
function(quendral_scan_sources out ways)
  set(scan ${QUENDRAL_ROOT}/src/scan)
  file(GLOB sources CONFIGURE_DEPENDS ${scan}/*.cpp ${scan}/generic/scalar.cpp
       ${scan}/${ways}/*.cpp)
  list(REMOVE_DUPLICATES sources)
  if(NOT ways STREQUAL "generic")
    file(GLOB vector CONFIGURE_DEPENDS ${scan}/vector/*.cpp)
    list(APPEND sources ${vector})
  endif()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The core's sources, with the scan's ways of `ways`.
function(quendral_core_sources out ways)
  set(sources)
  foreach(layer IN LISTS QUENDRAL_CORE_LAYERS)
    if(layer STREQUAL "scan")
      quendral_scan_sources(layer_sources ${ways})
    else()
      file(GLOB layer_sources CONFIGURE_DEPENDS ${QUENDRAL_ROOT}/src/${layer}/*.cpp)
    endif()
    list(APPEND sources ${layer_sources})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The core as the static library `target` for the port `port` (posix or
# win), with this compiler's scan ways: freestanding C++, the project's
# warnings, the version.
function(quendral_add_core target port)
  quendral_core_sources(sources ${QUENDRAL_SCAN_WAYS})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${QUENDRAL_ROOT}/src
                                              ${QUENDRAL_ROOT}/src/platform/${port})
  target_compile_options(${target} PRIVATE ${QUENDRAL_CORE_OPTIONS} ${QUENDRAL_WARNINGS})
  target_compile_definitions(${target} PUBLIC ${QUENDRAL_CORE_DEFINITIONS})
endfunction()
