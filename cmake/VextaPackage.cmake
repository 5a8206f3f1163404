# The Debian package: `cpack -G DEB` in a build tree. Library dependencies
# are computed by dpkg-shlibdeps; the scheduler, PDF conversion and
# Ghostscript are named. The maintainer scripts make and purge the state
# folders (packaging/debian).
set(deb ${PROJECT_SOURCE_DIR}/packaging/debian)

# Debian's documentation files, compressed as policy asks.
set(doc_out ${PROJECT_BINARY_DIR}/doc)
add_custom_command(OUTPUT ${doc_out}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${doc_out}
  COMMAND ${GZIP_PROGRAM} -9nc ${deb}/changelog > ${doc_out}/changelog.gz
  DEPENDS ${deb}/changelog)
add_custom_target(vexta_doc ALL DEPENDS ${doc_out}/changelog.gz)
install(FILES ${doc_out}/changelog.gz ${deb}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexta)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Vexta print-panel developers <print-panel@vexta.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print dialog and CUPS filters for Vexta print controllers")
set(CPACK_PACKAGE_DESCRIPTION
  "The Vexta Features print panel: a print dialog (vexta-print) with the panel\n"
  "plug-in, the job-properties module, the CUPS filters that carry the panel's\n"
  "job data and two-way commands to the controller, queue set-up and a health\n"
  "check (vexta), and a controller simulator.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# Filters, MIME rules and settings lie outside the prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The plug-in's and module's libraries are private: they resolve nothing for others.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_FULL_LIBDIR}/vexta/plugins)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "cups-daemon, cups-filters, poppler-utils, ghostscript")
# Qt's own texts (standard buttons) in the user's language beside ours.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${deb}/postinst ${deb}/postrm ${deb}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# cpack installs what was built; building it is the build's job, not the package's.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
