# The Windows console builds: QUENDRAL.EXE for 64-bit and for 32-bit
# Windows, made with the mingw-w64 cross compilers from the same core
# sources as the native build and this port, statically linked so that the
# EXE is all a user copies: build/win64/QUENDRAL.EXE, build/win32/QUENDRAL.EXE.
#
# The cross compilers are whole tool chains of their own, so each program
# is one compiler call over its sources, remade when a source or a header
# changes. A sanitizer build has no Windows executables (its run-time
# libraries are the host's).
if(QUENDRAL_SANITIZE)
  message(STATUS "Windows builds skipped: sanitizers have no Windows run time here")
  return()
endif()
if(NOT QUENDRAL_WINDOWS)
  message(STATUS "build/win64/QUENDRAL.EXE and build/win32/QUENDRAL.EXE skipped: "
                 "QUENDRAL_WINDOWS is off")
  return()
endif()

find_program(QUENDRAL_MINGW64_CXX NAMES x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-g++)
find_program(QUENDRAL_MINGW32_CXX NAMES i686-w64-mingw32-g++-win32 i686-w64-mingw32-g++)
# The resource compilers of the same tool chains, for the manifest.
find_program(QUENDRAL_MINGW64_RC NAMES x86_64-w64-mingw32-windres)
find_program(QUENDRAL_MINGW32_RC NAMES i686-w64-mingw32-windres)
# A machine without a cross compiler builds the other programs: one line
# names each program skipped, and why.
set(QUENDRAL_WIN_WIDTHS)
foreach(bits 64 32)
  if(QUENDRAL_MINGW${bits}_CXX AND QUENDRAL_MINGW${bits}_RC)
    list(APPEND QUENDRAL_WIN_WIDTHS ${bits})
  else()
    set(package g++-mingw-w64-x86-64)
    if(bits EQUAL 32)
      set(package g++-mingw-w64-i686)
    endif()
    message(STATUS "build/win${bits}/QUENDRAL.EXE skipped: its cross compiler or resource "
                   "compiler is missing "
                   "(Debian package ${package}; scripts/setup.sh installs it)")
    quendral_require_all("build/win${bits}/QUENDRAL.EXE")
  endif()
endforeach()

set(QUENDRAL_WIN_PORT ${CMAKE_CURRENT_LIST_DIR})
file(GLOB_RECURSE QUENDRAL_WIN_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h
     ${CMAKE_SOURCE_DIR}/src/*.inc)
file(GLOB QUENDRAL_WIN_SOURCES CONFIGURE_DEPENDS ${QUENDRAL_WIN_PORT}/*.cpp)
list(APPEND QUENDRAL_WIN_SOURCES ${CMAKE_SOURCE_DIR}/src/platform/plain_block.cpp)

# Makes `target`, the Windows program `dir`/`file` in the build tree, with
# `compiler` from the sources after the keyword SOURCES and with the include
# directories after INCLUDES; with MANIFEST and a resource compiler, the
# program's manifest goes into it.
function(quendral_win_executable target compiler dir file)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "MANIFEST" "SOURCES;INCLUDES")
  set(out ${CMAKE_BINARY_DIR}/${dir}/${file})
  set(includes)
  foreach(inc IN LISTS arg_INCLUDES)
    list(APPEND includes -I${inc})
  endforeach()
  set(resources)
  if(arg_MANIFEST)
    set(resources ${CMAKE_BINARY_DIR}/${dir}/${target}_rc.o)
    add_custom_command(OUTPUT ${resources}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${dir}
      COMMAND ${arg_MANIFEST} -I ${QUENDRAL_WIN_PORT} -i ${QUENDRAL_WIN_PORT}/quendral.rc
              -o ${resources}
      DEPENDS ${QUENDRAL_WIN_PORT}/quendral.rc ${QUENDRAL_WIN_PORT}/quendral.manifest
      COMMENT "Building ${dir}/${target}_rc.o"
      VERBATIM)
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${dir}
    COMMAND ${compiler} -std=gnu++20 -O2 ${QUENDRAL_CORE_OPTIONS} ${QUENDRAL_WARNINGS}
            -DQUENDRAL_VERSION_TEXT="${QUENDRAL_VERSION}" -DWIN32_LEAN_AND_MEAN -D_WIN32_WINNT=0x0601
            ${includes} ${arg_SOURCES} ${resources} -static -s -Wl,--no-insert-timestamp -o ${out}
    DEPENDS ${arg_SOURCES} ${resources} ${QUENDRAL_WIN_HEADERS}
    COMMENT "Building ${dir}/${file}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${out})
endfunction()

foreach(bits IN LISTS QUENDRAL_WIN_WIDTHS)
  quendral_win_executable(quendral_win${bits} ${QUENDRAL_MINGW${bits}_CXX} win${bits} QUENDRAL.EXE
    MANIFEST ${QUENDRAL_MINGW${bits}_RC}
    SOURCES ${CORE_SOURCES} ${QUENDRAL_WIN_SOURCES}
    INCLUDES ${CMAKE_SOURCE_DIR}/src ${QUENDRAL_WIN_PORT})
endforeach()
