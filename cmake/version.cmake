# The version, written once: the upstream version in VERSION at the top of
# the tree (the program's banner and --version line, the manuals, the
# release tarball), and the Debian version in the top entry of
# debian/changelog, whose upstream part must be the same. Included by
# cmake/quendral.cmake, and by tests/cmake/version_test.cmake with
# QUENDRAL_CHANGELOG naming another changelog.
#
# Sets QUENDRAL_VERSION (upstream), QUENDRAL_DEBIAN_EPOCH (empty without
# one), QUENDRAL_DEBIAN_REVISION (empty for a native version) and
# QUENDRAL_CHANGELOG_EPOCH, the time of the top entry in seconds since 1970
# (the date of the source, for builds that match on any day).

# A Debian version [EPOCH:]UPSTREAM[-REVISION]: the revision is what follows
# the last "-", so 1.2-1+b1, 1.2-1.1, 1.2-1ubuntu1, 1.2-1~bpo12+1,
# 1.2-1+deb12u1 and 1:1.2-1 all give the upstream version 1.2.
function(quendral_split_debian_version version epoch_var upstream_var revision_var)
  set(epoch "")
  set(rest "${version}")
  if(rest MATCHES "^([0-9]+):(.*)$")
    set(epoch "${CMAKE_MATCH_1}")
    set(rest "${CMAKE_MATCH_2}")
  endif()
  set(revision "")
  if(rest MATCHES "^(.*)-([^-]*)$")
    set(rest "${CMAKE_MATCH_1}")
    set(revision "${CMAKE_MATCH_2}")
    if(NOT revision MATCHES "^[A-Za-z0-9.+~]+$")
      message(FATAL_ERROR "\"${version}\" has no Debian revision after its last \"-\"")
    endif()
  endif()
  if(NOT rest MATCHES "^[0-9][A-Za-z0-9.+~-]*$")
    message(FATAL_ERROR "\"${version}\" is no Debian version: its upstream part is \"${rest}\"")
  endif()
  set(${epoch_var} "${epoch}" PARENT_SCOPE)
  set(${upstream_var} "${rest}" PARENT_SCOPE)
  set(${revision_var} "${revision}" PARENT_SCOPE)
endfunction()

set(QUENDRAL_TOP ${CMAKE_CURRENT_LIST_DIR}/..)
if(NOT QUENDRAL_CHANGELOG)
  set(QUENDRAL_CHANGELOG ${QUENDRAL_TOP}/debian/changelog)
endif()
file(STRINGS ${QUENDRAL_TOP}/VERSION QUENDRAL_VERSION LIMIT_COUNT 1)
if(NOT QUENDRAL_VERSION MATCHES "^[0-9][A-Za-z0-9.+~]*$")
  message(FATAL_ERROR "VERSION does not hold a version: \"${QUENDRAL_VERSION}\"")
endif()
file(STRINGS ${QUENDRAL_CHANGELOG} QUENDRAL_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT QUENDRAL_CHANGELOG_TOP MATCHES "^quendral \\(([^) ]+)\\) ")
  message(FATAL_ERROR "${QUENDRAL_CHANGELOG} does not begin with \"quendral (VERSION) \": "
                      "${QUENDRAL_CHANGELOG_TOP}")
endif()
quendral_split_debian_version("${CMAKE_MATCH_1}" QUENDRAL_DEBIAN_EPOCH changelog_upstream
                              QUENDRAL_DEBIAN_REVISION)
# The top entry's trailer: " -- NAME <EMAIL>  Day, DD Mon YYYY HH:MM:SS +HHMM".
file(STRINGS ${QUENDRAL_CHANGELOG} trailer REGEX "^ -- .*>  " LIMIT_COUNT 1)
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
  message(FATAL_ERROR "The date of ${QUENDRAL_CHANGELOG}'s top entry cannot be read: \"${trailer}\"")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(sign ${CMAKE_MATCH_7})
# Two digits each, counted without their leading zero.
foreach(n 4 5 6 8 9)
  math(EXPR part${n} "1${CMAKE_MATCH_${n}} - 100")
endforeach()
list(FIND month_names "${CMAKE_MATCH_2}" month)
if(month LESS 0)
  message(FATAL_ERROR "${QUENDRAL_CHANGELOG}: no month \"${CMAKE_MATCH_2}\"")
endif()
string(REGEX REPLACE "^0" "" day "${day}")
# Days since 1970-01-01 of the civil date, in years that begin in March (the
# leap day is the last day of its year).
set(y ${year})
if(month LESS 2)
  math(EXPR y "${year} - 1")
endif()
math(EXPR m "(${month} + 10) % 12")
math(EXPR days "365 * ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + (153 * ${m} + 2) / 5 + ${day} - 1 - 719468")
math(EXPR offset "${part8} * 3600 + ${part9} * 60")
if(sign STREQUAL "+")
  set(offset "-${offset}")
endif()
math(EXPR QUENDRAL_CHANGELOG_EPOCH
     "${days} * 86400 + ${part4} * 3600 + ${part5} * 60 + ${part6} + (${offset})")
if(NOT changelog_upstream STREQUAL QUENDRAL_VERSION)
  message(FATAL_ERROR "${QUENDRAL_CHANGELOG} is for version ${changelog_upstream}, VERSION says "
                      "${QUENDRAL_VERSION}")
endif()
