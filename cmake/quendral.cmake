# What every build of QUENDRAL shares, included by the top CMakeLists.txt
# and by fuzz/CMakeLists.txt: the version, and the warnings and language
# options of the project's own code.
#
include(${CMAKE_CURRENT_LIST_DIR}/version.cmake)

# The same warnings for every build (native, sanitizer, DOS, Windows,
# fuzz). The test command and CI make each of them an error; a
# distribution's or a user's build does not, so that a newer compiler's new
# warnings never stop it.
option(QUENDRAL_WERROR "Make every warning an error (the test command and CI)" OFF)
set(QUENDRAL_WARNINGS -Wall -Wextra -Wshadow)
if(QUENDRAL_WERROR)
  list(APPEND QUENDRAL_WARNINGS -Werror)
endif()
# The core is freestanding C++: no exceptions, no RTTI, no guards around
# static locals (the system is single-threaded).
set(QUENDRAL_CORE_OPTIONS -fno-exceptions -fno-rtti -fno-threadsafe-statics)
# The optimisation level of each build, and why:
#   native      the build type's (Release: -O3) and link-time optimisation:
#               the program is measured against its floor
#   sanitizer   Debug (-O0 -g): the reports name the lines
#   DOS         -Os: code, data and stack share one 64 KiB segment, and a
#               smaller program loads faster from a floppy
#   Windows     -O2: the cross compilers' usual level; the scan's vector
#               ways carry the speed
#   fuzz        RelWithDebInfo (-O2 -g): fast, with lines in the reports
