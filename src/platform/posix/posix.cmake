# The Linux program (and the other POSIX hosts): the core as a library, this
# port, and the hardening of a Debian build.
quendral_add_core(quendral_core posix)

# The same sources once more, freestanding and with nothing on the include
# path but the compiler's own headers and the project's: a hosted header in
# the core stops the build here, long before the DOS build would notice.
quendral_core_sources(QUENDRAL_FREESTANDING_SOURCES ${QUENDRAL_SCAN_WAYS})
add_library(quendral_core_freestanding OBJECT ${QUENDRAL_FREESTANDING_SOURCES})
target_include_directories(quendral_core_freestanding PRIVATE ${QUENDRAL_ROOT}/src
                                                              ${CMAKE_CURRENT_LIST_DIR})
target_compile_options(quendral_core_freestanding PRIVATE ${QUENDRAL_CORE_OPTIONS}
  ${QUENDRAL_WARNINGS} -ffreestanding -nostdinc -nostdinc++ -isystem ${GCC_OWN_INCLUDE})
target_compile_definitions(quendral_core_freestanding PRIVATE ${QUENDRAL_CORE_DEFINITIONS})

# The port's block reads and writes are its own (pieces.cpp).
file(GLOB POSIX_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(quendral ${POSIX_SOURCES})
target_link_libraries(quendral PRIVATE quendral_core)
# The port is C++ without exceptions too; the compiler's helpers (such as
# armhf's division) are linked in, so the program needs the C library alone
# on every architecture.
target_compile_options(quendral PRIVATE ${QUENDRAL_CORE_OPTIONS} ${QUENDRAL_WARNINGS})
target_link_options(quendral PRIVATE -static-libgcc)
# The host port is the only code that calls the C library: checked calls,
# and relocations made read-only at start.
# Where the flags of the build name a level already (a distribution's), that
# level holds.
if(NOT QUENDRAL_SANITIZE AND NOT "${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
  target_compile_definitions(quendral PRIVATE _FORTIFY_SOURCE=2)
endif()
target_link_options(quendral PRIVATE -Wl,-z,relro -Wl,-z,now -Wl,--as-needed)
# The same hardening as a Debian build's by default, for every build of the
# Linux program: a position-independent executable, and in the core and the
# port alike the stack guarded (a canary, and a probe of every page that a
# large frame passes over) and the branches marked for the processor's
# control-flow checks, each where the compiler has it (hppa and alpha have no
# stack protector, and of the release architectures only x86 has the marks:
# their compilers say so). A choice the flags of the build make already (a
# distribution's, or -fno-...) holds.
set_target_properties(quendral_core quendral PROPERTIES POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
include(CheckCXXCompilerFlag)
set(QUENDRAL_HARDENING)
# Adds `flag` to QUENDRAL_HARDENING where the compiler takes it without a
# warning and the flags of the build name no form of `stem` (-fSTEM...,
# -fno-STEM).
function(quendral_harden stem flag)
  set(CMAKE_REQUIRED_FLAGS -Werror)
  string(MAKE_C_IDENTIFIER "QUENDRAL_HAS_${stem}" has)
  string(TOUPPER "${has}" has)
  check_cxx_compiler_flag(${flag} ${has})
  if(${has} AND NOT QUENDRAL_SANITIZE AND NOT "${CMAKE_CXX_FLAGS}" MATCHES "-f(no-)?${stem}")
    set(QUENDRAL_HARDENING ${QUENDRAL_HARDENING} ${flag} PARENT_SCOPE)
  endif()
endfunction()
quendral_harden(stack-protector -fstack-protector-strong)
quendral_harden(stack-clash-protection -fstack-clash-protection)
quendral_harden(cf-protection -fcf-protection)
target_compile_options(quendral_core PRIVATE ${QUENDRAL_HARDENING})
target_compile_options(quendral PRIVATE ${QUENDRAL_HARDENING})
# 64-bit file offsets and sizes on 32-bit hosts too (i386, armhf): a source
# of 2 GiB or more is seen as such, and refused, as on a 64-bit host.
target_compile_definitions(quendral PRIVATE _FILE_OFFSET_BITS=64)
# Optimised across the files at link time: the core's output statements and
# block writes reach the port's system calls through inlined code, without a
# call and a return per layer around every system call.
if(NOT QUENDRAL_SANITIZE AND NOT QUENDRAL_COVERAGE)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT QUENDRAL_IPO OUTPUT QUENDRAL_IPO_WHY LANGUAGES CXX)
  if(QUENDRAL_IPO)
    set_target_properties(quendral_core quendral PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
endif()
add_dependencies(quendral quendral_core_freestanding)


# For the tests that hold the program to it: the same program handing every
# block's read and write to the host as it comes, and writing to /dev/null
# as to any device (build/quendral-block-by-block).
if(QUENDRAL_TESTS)
  add_executable(quendral_block_by_block ${POSIX_SOURCES})
  target_link_libraries(quendral_block_by_block PRIVATE quendral_core)
  target_compile_options(quendral_block_by_block PRIVATE ${QUENDRAL_CORE_OPTIONS} ${QUENDRAL_WARNINGS})
  target_compile_definitions(quendral_block_by_block PRIVATE _FILE_OFFSET_BITS=64
                             QUENDRAL_ONE_REQUEST_A_BLOCK)
  set_target_properties(quendral_block_by_block PROPERTIES OUTPUT_NAME quendral-block-by-block
                        POSITION_INDEPENDENT_CODE ON)
  if(QUENDRAL_IPO)
    set_target_properties(quendral_block_by_block PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
  endif()
endif()
