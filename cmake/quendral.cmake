# What every build of QUENDRAL shares, included by the top CMakeLists.txt
# and by fuzz/CMakeLists.txt: the version, and the warnings and language
# options of the project's own code.
#
# The version is written once, in the top entry of debian/changelog
# ("quendral (1.2-1) unstable; ..."): the program's banner and --version
# line, the manuals and every package take the part before the dash, the
# Debian packages the revision after it too.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../debian/changelog QUENDRAL_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT QUENDRAL_CHANGELOG_TOP MATCHES "^quendral \\(([0-9][0-9.]*)-([0-9]+)\\) ")
  message(FATAL_ERROR "debian/changelog does not begin with \"quendral (VERSION-REVISION) \": "
                      "${QUENDRAL_CHANGELOG_TOP}")
endif()
set(QUENDRAL_VERSION ${CMAKE_MATCH_1})
set(QUENDRAL_DEBIAN_REVISION ${CMAKE_MATCH_2})

# The same strictness for every build (native, sanitizer, DOS, Windows,
# fuzz): every warning of these is an error.
set(QUENDRAL_WARNINGS -Wall -Wextra -Wshadow -Werror)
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
