# Run by CPack once the installed tree is staged, before it is packed. For
# the Debian package it adds what Debian asks of a package beyond what
# cmake --install puts in place: the manual page compressed with gzip -9n,
# the copyright file, the Debian changelog and the lintian overrides.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
if(NOT EXISTS "${root}/share/man/man1/quendral.1" OR NOT IS_DIRECTORY "${doc}")
  message(FATAL_ERROR "debian_tree: the staged tree under ${root} lacks the manual page or ${doc}")
endif()

# The changelog's entry is the version being packed.
set(version "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
file(READ "${CPACK_QUENDRAL_DEBIAN_DIR}/changelog.in" changelog)
string(REPLACE "@MAINTAINER@" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}" changelog "${changelog}")
string(REPLACE "@DEBIAN_VERSION@" "${version}" changelog "${changelog}")
string(REPLACE "@VERSION@" "${CPACK_PACKAGE_VERSION}" changelog "${changelog}")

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
file(WRITE "${doc}/changelog.Debian" "${changelog}")
gzip_to("${doc}/changelog.Debian" "${doc}/changelog.Debian.gz")
file(REMOVE "${doc}/changelog.Debian")
file(COPY_FILE "${CPACK_QUENDRAL_DEBIAN_DIR}/copyright" "${doc}/copyright")
set(overrides "${root}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${CPACK_QUENDRAL_DEBIAN_DIR}/lintian-overrides" "${overrides}/${CPACK_PACKAGE_NAME}")
file(CHMOD "${root}/share/man/man1/quendral.1.gz" "${doc}/changelog.Debian.gz" "${doc}/copyright"
     "${overrides}/${CPACK_PACKAGE_NAME}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
