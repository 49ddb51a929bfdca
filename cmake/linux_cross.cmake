# A tool chain file for the Linux program on another architecture, with
# Debian's cross compilers (g++-TRIPLET installs the compiler and the
# target's C library below /usr/TRIPLET):
#
#   cmake -S . -B build-arm64 --toolchain cmake/linux_cross.cmake \
#         -DQUENDRAL_CROSS=aarch64-linux-gnu
#
# QUENDRAL_CROSS is the GNU triplet (cmake/architectures.txt lists those
# of Debian's architectures). Where qemu-user is installed, the
# target's programs run here through it: the tests, and GoogleTest's
# listing of the unit tests.
if(NOT QUENDRAL_CROSS)
  message(FATAL_ERROR "linux_cross.cmake: set QUENDRAL_CROSS to the target's triplet, "
                      "such as -DQUENDRAL_CROSS=aarch64-linux-gnu")
endif()
# The checks of the configure build small projects of their own with this
# file: they see the triplet too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUENDRAL_CROSS)

string(REGEX MATCH "^[^-]+" QUENDRAL_CROSS_CPU ${QUENDRAL_CROSS})
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${QUENDRAL_CROSS_CPU})
set(CMAKE_C_COMPILER ${QUENDRAL_CROSS}-gcc)
set(CMAKE_CXX_COMPILER ${QUENDRAL_CROSS}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${QUENDRAL_CROSS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The emulator of the triplet's architecture, as cmake/architectures.txt
# names it; for a triplet it does not list, the processor's name.
set(qemu ${QUENDRAL_CROSS_CPU})
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/architectures.txt arch_lines REGEX "^[a-z]")
foreach(line IN LISTS arch_lines)
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(GET fields 1 triplet)
  if(triplet STREQUAL QUENDRAL_CROSS)
    list(GET fields 2 qemu)
  endif()
endforeach()
find_program(QUENDRAL_CROSS_QEMU qemu-${qemu})
if(QUENDRAL_CROSS_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENDRAL_CROSS_QEMU} -L /usr/${QUENDRAL_CROSS})
elseif(NOT QUENDRAL_CROSS_QEMU_SAID)
  # Said once: the configure's own checks read this file too.
  set(QUENDRAL_CROSS_QEMU_SAID ON CACHE INTERNAL "")
  message(STATUS "No qemu-${qemu} here (Debian package qemu-user): the tests of the "
                 "${QUENDRAL_CROSS} program cannot run on this machine")
endif()
