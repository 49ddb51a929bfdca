# The DOS build: QUENDRAL.EXE, a tiny-model 16-bit MZ executable (code, data
# and stack in one segment, no relocations), made with the host's g++ -m16
# from the same core sources as the native build and this port. It runs on a
# 386 or later in real mode. build/dos/QUENDRAL.EXE.
#
# The host build's own choices must not reach it: the options below come
# last on every command line, so -Os wins over the build type's -O3 and -g0
# over -g, and a sanitizer build has no DOS executable at all (its run-time
# libraries do not exist for 16-bit code).
if(QUENDRAL_SANITIZE)
  message(STATUS "DOS build skipped: sanitizers have no 16-bit run time")
  return()  # from this file only
endif()
if(NOT QUENDRAL_DOS)
  message(STATUS "build/dos/QUENDRAL.EXE skipped: QUENDRAL_DOS is off")
  return()
endif()
# Only an x86 g++ makes 16-bit code: on any other machine (arm64, ppc64el,
# s390x, ...) the DOS program is one line of the configure's output.
include(CheckCXXSourceCompiles)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_REQUIRED_FLAGS "-m16 -march=i386 -ffreestanding")
check_cxx_source_compiles("int Next(int x) { return x + 1; }" QUENDRAL_CXX_MAKES_16BIT)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
if(NOT QUENDRAL_CXX_MAKES_16BIT)
  message(STATUS "build/dos/QUENDRAL.EXE skipped: ${CMAKE_CXX_COMPILER} does not take "
                 "-m16 -march=i386 (an x86 g++ does)")
  quendral_require_all("build/dos/QUENDRAL.EXE")
  return()
endif()

# The start-up code and the interrupt handlers are preprocessed assembler,
# handed to g++ like the C++ sources. Included from the top directory, so
# that the language is known to the test programs' directory too.
enable_language(ASM)

# Makes `target`, a DOS executable named `file` (such as QUENDRAL.EXE) in
# build/dos/, from the given sources plus the port's start-up code, run-time
# support and DOS services. Only the compiler's own freestanding headers are
# on the include path.
function(quendral_dos_executable target file)
  set(port ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  add_executable(${target} ${ARGN} ${port}/crt0.S ${port}/dosint.S ${port}/dosio.cpp
                           ${port}/runtime.cpp)
  get_filename_component(stem ${file} NAME_WE)
  set(dir ${CMAKE_BINARY_DIR}/dos)
  # The link gives an ELF file; objcopy makes the executable of its loaded
  # sections, the MZ header first.
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${stem} SUFFIX .elf
                        RUNTIME_OUTPUT_DIRECTORY ${dir} LINK_DEPENDS ${port}/dos.ld)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${dir}/${file}
    BYPRODUCTS ${dir}/${file} VERBATIM)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${port})
  # The start-up code names the program in its line for a CPU older than a 386.
  target_compile_definitions(${target} PRIVATE DOS_PROGRAM_NAME="${stem}")
  # g++ -m16 emits 32-bit code with operand and address size prefixes.
  set(code -m16 -march=i386 -Os -g0 -fno-pic -ffunction-sections -fdata-sections)
  target_compile_options(${target} PRIVATE ${code}
    $<$<COMPILE_LANGUAGE:CXX>:-ffreestanding -fno-exceptions -fno-rtti
      -fno-asynchronous-unwind-tables -fno-stack-protector -fcf-protection=none
      -fno-threadsafe-statics -nostdinc -nostdinc++ -isystem ${GCC_OWN_INCLUDE}
      ${QUENDRAL_WARNINGS}>)
  target_compile_definitions(${target} PRIVATE ${QUENDRAL_CORE_DEFINITIONS})
  # The linker script writes the MZ header; unused functions are dropped, and
  # a section the script does not place stops the link.
  target_link_options(${target} PRIVATE -m16 -nostdlib -no-pie -Wl,--build-id=none
    -Wl,-T,${port}/dos.ld -Wl,--orphan-handling=error -Wl,--gc-sections
    -Wl,--no-warn-rwx-segments -Wl,-Map,${dir}/${stem}.map)
endfunction()

# 386 code in real mode: the scan keeps away from the vector registers, with
# the scalar way and the block buffer's own string instructions.
quendral_core_sources(QUENDRAL_DOS_CORE generic)
quendral_dos_executable(quendral_dos QUENDRAL.EXE ${QUENDRAL_DOS_CORE}
                        ${CMAKE_CURRENT_LIST_DIR}/platform.cpp ${CMAKE_CURRENT_LIST_DIR}/screen.cpp
                        ${QUENDRAL_ROOT}/src/platform/one_by_one.cpp)
