# Run by CPack once the installed tree is staged, before it is packed. For
# the Debian package it adds what Debian asks of a package beyond what
# cmake --install puts in place: the manual page compressed with gzip -9n,
# the copyright file, the Debian changelog and the lintian overrides (from
# debian/, as the source package has them), and a cross build's
# dependencies.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# The members' times are the build's date (packaging/CMakeLists.txt): the
# configure's SOURCE_DATE_EPOCH, or the changelog's date.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_QUENDRAL_SOURCE_DATE_EPOCH})
endif()

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
if(NOT EXISTS "${root}/share/man/man1/quendral.1" OR NOT IS_DIRECTORY "${doc}")
  message(FATAL_ERROR "debian_tree: the staged tree under ${root} lacks the manual page or ${doc}")
endif()

# A cross build's dependencies: the C library at the highest symbol version
# that the program asks of it, as its shlibs file would give them.
if(CPACK_QUENDRAL_OBJDUMP)
  set(exe "${root}/bin/quendral")
  execute_process(COMMAND ${CPACK_QUENDRAL_OBJDUMP} -p -T "${exe}" OUTPUT_VARIABLE dump
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "debian_tree: ${CPACK_QUENDRAL_OBJDUMP} cannot read ${exe}")
  endif()
  # The C library's package is named by its soname: libc6 for libc.so.6,
  # libc6.1 for alpha's libc.so.6.1. Its dynamic loader, which some
  # architectures name as needed too (for the stack guard), is in the same
  # package.
  string(REGEX MATCHALL "NEEDED +[^ \n]+" needed "${dump}")
  set(libc_package "")
  foreach(lib IN LISTS needed)
    if(lib MATCHES " libc\\.so\\.([0-9.]+)$")
      set(libc_package "libc${CMAKE_MATCH_1}")
    elseif(lib MATCHES " ld[A-Za-z0-9_.-]*\\.so[.0-9]*$")
      # the C library's loader
    else()
      message(FATAL_ERROR "debian_tree: the program needs ${lib}, not only the C library")
    endif()
  endforeach()
  if(NOT libc_package)
    message(FATAL_ERROR "debian_tree: the program names no C library it needs")
  endif()
  string(REGEX MATCHALL "GLIBC_[0-9.]+" versions "${dump}")
  set(highest 0)
  foreach(v IN LISTS versions)
    string(REPLACE "GLIBC_" "" v "${v}")
    if(v VERSION_GREATER highest)
      set(highest ${v})
    endif()
  endforeach()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${libc_package} (>= ${highest})")
endif()

# gzip -9n: best compression, and no name or time stamp in the header, so
# that the same input gives the same bytes.
function(gzip_to source target)
  execute_process(COMMAND gzip -9n -c "${source}" OUTPUT_FILE "${target}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "debian_tree: gzip of ${source} failed")
  endif()
endfunction()

gzip_to("${root}/share/man/man1/quendral.1" "${root}/share/man/man1/quendral.1.gz")
file(REMOVE "${root}/share/man/man1/quendral.1")
gzip_to("${CPACK_QUENDRAL_DEBIAN_DIR}/changelog" "${doc}/changelog.Debian.gz")
file(COPY_FILE "${CPACK_QUENDRAL_DEBIAN_DIR}/copyright" "${doc}/copyright")
set(overrides "${root}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${CPACK_QUENDRAL_DEBIAN_DIR}/quendral.lintian-overrides" "${overrides}/${CPACK_PACKAGE_NAME}")
file(CHMOD "${root}/share/man/man1/quendral.1.gz" "${doc}/changelog.Debian.gz" "${doc}/copyright"
     "${overrides}/${CPACK_PACKAGE_NAME}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
