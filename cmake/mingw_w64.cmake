# A tool chain file for one of the Windows console programs, with Debian's
# mingw-w64 cross compilers (g++-mingw-w64-x86-64, g++-mingw-w64-i686):
#
#   cmake -S . -B build-win64 --toolchain cmake/mingw_w64.cmake -DQUENDRAL_MINGW=x86_64
#
# QUENDRAL_MINGW is x86_64 (64-bit Windows) or i686 (32-bit). The build for
# this machine starts both (cmake/windows.cmake); such a build makes the
# Windows program and, with the tests, the programs its tests run.
if(NOT QUENDRAL_MINGW MATCHES "^(x86_64|i686)$")
  message(FATAL_ERROR "mingw_w64.cmake: set QUENDRAL_MINGW to x86_64 or i686")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUENDRAL_MINGW)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${QUENDRAL_MINGW})
set(triplet ${QUENDRAL_MINGW}-w64-mingw32)
# The win32 thread model where Debian has both: no winpthread to link.
find_program(CMAKE_CXX_COMPILER NAMES ${triplet}-g++-win32 ${triplet}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${triplet}-windres REQUIRED)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# -O2, the cross compilers' usual level, for a release build (set before
# the platform's own -O3 can be).
set(CMAKE_CXX_FLAGS_RELEASE "-O2" CACHE STRING "The Windows programs' release options")
