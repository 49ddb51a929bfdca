# A tool chain file for the Linux program on another architecture, with
# Debian's cross compilers (g++-TRIPLET installs the compiler and the
# target's C library below /usr/TRIPLET):
#
#   cmake -S . -B build-arm64 --toolchain cmake/linux_cross.cmake \
#         -DQUENDRAL_CROSS=aarch64-linux-gnu
#
# QUENDRAL_CROSS is the GNU triplet: aarch64-linux-gnu (arm64),
# arm-linux-gnueabihf (armhf), i686-linux-gnu (i386), powerpc64le-linux-gnu
# (ppc64el), s390x-linux-gnu (s390x). Where qemu-user is installed, the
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

# qemu-user names its programs by the processor, mostly as the triplet
# does; the PowerPC ones it calls ppc.
set(qemu ${QUENDRAL_CROSS_CPU})
if(qemu MATCHES "^i[3-6]86$")
  set(qemu i386)
elseif(qemu MATCHES "^powerpc(64le|64)?$")
  string(REPLACE "powerpc" "ppc" qemu ${qemu})
endif()
find_program(QUENDRAL_CROSS_QEMU qemu-${qemu})
if(QUENDRAL_CROSS_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENDRAL_CROSS_QEMU} -L /usr/${QUENDRAL_CROSS})
elseif(NOT QUENDRAL_CROSS_QEMU_SAID)
  # Said once: the configure's own checks read this file too.
  set(QUENDRAL_CROSS_QEMU_SAID ON CACHE INTERNAL "")
  message(STATUS "No qemu-${qemu} here (Debian package qemu-user): the tests of the "
                 "${QUENDRAL_CROSS} program cannot run on this machine")
endif()
