# What `cmake --install` (and the Debian package) puts on a system: programs
# in bin, the receiver and the job filter in CUPS's filter folder, the plug-in
# bundle and the job-properties module under lib/<multiarch>/vexta, data,
# MIME rules, translations, desktop entry, icon and manual pages under share, settings
# under /etc/vexta. Called once every target exists.
set(pkg ${PROJECT_SOURCE_DIR}/packaging)

function(vexta_install_rules)
  foreach(program IN ITEMS vexta-print vexta vexta-controller)
    if(TARGET ${program})
      install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
  endforeach()
  # The Qt windows' translations, made by the targets that own them.
  get_property(qm GLOBAL PROPERTY VEXTA_QM_FILES)
  if(qm)
    install(FILES ${qm} DESTINATION ${VEXTA_DATA_INSTALL_DIR}/translations)
  endif()
  foreach(filter IN ITEMS vexta-command vexta-jobdata)
    if(TARGET ${filter})
      install(TARGETS ${filter} RUNTIME DESTINATION ${VEXTA_CUPS_FILTER_DIR})
    endif()
  endforeach()
endfunction()

install(FILES ${PROJECT_SOURCE_DIR}/samples/VextaSample.ppd DESTINATION ${VEXTA_DATA_INSTALL_DIR})
install(FILES ${pkg}/mime/vexta.types ${pkg}/mime/vexta.convs DESTINATION ${VEXTA_CUPS_MIME_DIR})
install(FILES ${pkg}/vexta-print.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg}/vexta-print.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${pkg}/vexta.conf ${pkg}/keys.conf DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/vexta)

# Manual pages, compressed as Debian installs them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(man_outputs)
foreach(page IN ITEMS vexta-print.1 vexta.1 vexta-controller.1 vexta-command.8 vexta-jobdata.8)
  string(REGEX MATCH "[0-9]$" section ${page})
  set(out ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${GZIP_PROGRAM} -9nc ${pkg}/man/${page} > ${out}
    DEPENDS ${pkg}/man/${page})
  list(APPEND man_outputs ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(vexta_man ALL DEPENDS ${man_outputs})

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vexta_install_rules)

# The install tests stage an install of this tree: they need every part built
# and know where each part goes.
function(vexta_install_test_layout)
  if(NOT TARGET test_install)
    return()
  endif()
  foreach(part IN ITEMS vexta-print vexta vexta-controller vexta-command vexta-jobdata
                        VextaFeaturesPDE kwojp2 vexta_man vexta_doc vexta_bundle vexta_bundle_libraries)
    if(TARGET ${part})
      add_dependencies(test_install ${part})
    endif()
  endforeach()
  target_sources(test_install PRIVATE ${PROJECT_SOURCE_DIR}/tests/receiver/ChildProcess.cpp)
  target_compile_definitions(test_install PRIVATE
    VEXTA_TEST_BINDIR="${CMAKE_INSTALL_FULL_BINDIR}"
    VEXTA_TEST_FILTERDIR="${VEXTA_CUPS_FILTER_DIR}"
    VEXTA_TEST_MIMEDIR="${VEXTA_CUPS_MIME_DIR}"
    VEXTA_TEST_PLUGINDIR="${CMAKE_INSTALL_PREFIX}/${VEXTA_PLUGIN_INSTALL_DIR}"
    VEXTA_TEST_DATADIR="${CMAKE_INSTALL_PREFIX}/${VEXTA_DATA_INSTALL_DIR}"
    VEXTA_TEST_SHAREDIR="${CMAKE_INSTALL_FULL_DATADIR}"
    VEXTA_TEST_SYSCONFDIR="${CMAKE_INSTALL_FULL_SYSCONFDIR}"
    VEXTA_TEST_MANDIR="${CMAKE_INSTALL_FULL_MANDIR}")
  # A package is made from a normal build, never from a sanitizer build.
  if(VEXTA_SANITIZE)
    target_compile_definitions(test_install PRIVATE VEXTA_TEST_SANITIZED=1)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vexta_install_test_layout)
