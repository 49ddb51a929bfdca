# The Windows console programs, from the build for this machine: for each
# width a build of the same project with the mingw-w64 tool chain
# (cmake/mingw_w64.cmake, src/platform/win/win.cmake) in build/winNN-build,
# which puts build/win64/QUENDRAL.EXE and build/win32/QUENDRAL.EXE (and,
# with the tests, LAUNCH.EXE and SCANCHK.EXE beside them). It is made again
# with every build of this one, and remakes what changed.
#
# A sanitizer build has no Windows programs (its run-time libraries are
# the host's).
if(QUENDRAL_SANITIZE)
  message(STATUS "Windows builds skipped: sanitizers have no Windows run time here")
  return()
endif()
if(NOT QUENDRAL_WINDOWS)
  message(STATUS "build/win64/QUENDRAL.EXE and build/win32/QUENDRAL.EXE skipped: "
                 "QUENDRAL_WINDOWS is off")
  return()
endif()

include(ExternalProject)
foreach(bits 64 32)
  if(bits EQUAL 64)
    set(cpu x86_64)
    set(package g++-mingw-w64-x86-64)
  else()
    set(cpu i686)
    set(package g++-mingw-w64-i686)
  endif()
  # A machine without a cross compiler builds the other programs: one line
  # names each program skipped, and why.
  find_program(QUENDRAL_MINGW${bits}_CXX NAMES ${cpu}-w64-mingw32-g++-win32 ${cpu}-w64-mingw32-g++)
  find_program(QUENDRAL_MINGW${bits}_RC NAMES ${cpu}-w64-mingw32-windres)
  if(NOT QUENDRAL_MINGW${bits}_CXX OR NOT QUENDRAL_MINGW${bits}_RC)
    message(STATUS "build/win${bits}/QUENDRAL.EXE skipped: its cross compiler or resource "
                   "compiler is missing "
                   "(Debian package ${package}; scripts/setup.sh installs it)")
    quendral_require_all("build/win${bits}/QUENDRAL.EXE")
    continue()
  endif()
  set(out ${CMAKE_BINARY_DIR}/win${bits})
  ExternalProject_Add(quendral_win${bits}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/win${bits}-build
    PREFIX ${CMAKE_BINARY_DIR}/win${bits}-build/external
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw_w64.cmake
               -DQUENDRAL_MINGW=${cpu} -DCMAKE_BUILD_TYPE=Release
               -DQUENDRAL_WIN_OUTPUT=${out} -DQUENDRAL_TESTS=${QUENDRAL_TESTS}
               -DQUENDRAL_WERROR=${QUENDRAL_WERROR}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${out}/QUENDRAL.EXE)
endforeach()
