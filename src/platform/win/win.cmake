# The Windows console program, in a build of its own with the mingw-w64
# tool chain (cmake/mingw_w64.cmake), which the build for this machine
# starts for each width (cmake/windows.cmake): the core as every program
# has it, this port, and the manifest, statically linked so that the EXE is
# all a user copies. It goes to QUENDRAL_WIN_OUTPUT, the starting build's
# win64/ or win32/, as QUENDRAL.EXE; with the tests, LAUNCH.EXE and
# SCANCHK.EXE beside it (tests/win/programs.cmake).
enable_language(RC)
if(NOT QUENDRAL_WIN_OUTPUT)
  set(QUENDRAL_WIN_OUTPUT ${CMAKE_BINARY_DIR})
endif()

# Makes `target`, the program `file` (such as QUENDRAL.EXE) in
# QUENDRAL_WIN_OUTPUT, from the given sources: the project's language
# options and warnings, the Windows headers' lean form for Windows 7 and
# later, no timestamp in the file (two builds give the same bytes), and
# no symbols.
function(quendral_win_program target file)
  add_executable(${target} ${ARGN})
  get_filename_component(stem ${file} NAME_WE)
  get_filename_component(suffix ${file} EXT)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${stem} SUFFIX ${suffix}
                        RUNTIME_OUTPUT_DIRECTORY ${QUENDRAL_WIN_OUTPUT})
  target_compile_options(${target} PRIVATE ${QUENDRAL_CORE_OPTIONS} ${QUENDRAL_WARNINGS})
  target_compile_definitions(${target} PRIVATE WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
  target_link_options(${target} PRIVATE -static -s -Wl,--no-insert-timestamp)
endfunction()

quendral_add_core(quendral_core win)
file(GLOB QUENDRAL_WIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
quendral_win_program(quendral QUENDRAL.EXE ${QUENDRAL_WIN_SOURCES}
                     ${QUENDRAL_ROOT}/src/platform/plain_block.cpp
                     ${QUENDRAL_ROOT}/src/platform/one_by_one.cpp
                     ${CMAKE_CURRENT_LIST_DIR}/quendral.rc)
target_link_libraries(quendral PRIVATE quendral_core)
# The resource compiler finds the manifest beside quendral.rc.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/quendral.rc PROPERTIES
                            OBJECT_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/quendral.manifest)
target_include_directories(quendral PRIVATE ${CMAKE_CURRENT_LIST_DIR})

if(QUENDRAL_TESTS)
  include(${QUENDRAL_ROOT}/tests/win/programs.cmake)
endif()
