# The Qt windows' translations. A catalogue's texts live in
# <folder>/translations/<catalogue>_<language>.ts beside its sources; the build
# makes them into <build tree>/translations/<catalogue>_<language>.qm, where
# the programs of the build tree find them (installed: share/vexta/translations).
# `cmake --build <tree> --target update_translations` brings the .ts files up
# to date with the sources (lupdate).
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)
set(VEXTA_TRANSLATION_BUILD_DIR ${PROJECT_BINARY_DIR}/translations)
set(VEXTA_LANGUAGES de fr ja)

#   vexta_translations(TARGET catalogue SOURCES file...)
function(vexta_translations target catalogue)
  cmake_parse_arguments(T "" "" "SOURCES" ${ARGN})
  set(ts)
  foreach(language IN LISTS VEXTA_LANGUAGES)
    list(APPEND ts ${CMAKE_CURRENT_SOURCE_DIR}/translations/${catalogue}_${language}.ts)
  endforeach()
  set_source_files_properties(${ts} PROPERTIES OUTPUT_LOCATION ${VEXTA_TRANSLATION_BUILD_DIR})
  qt6_add_lupdate(${target} TS_FILES ${ts} SOURCES ${T_SOURCES}
                  OPTIONS -no-obsolete -locations none)
  qt6_add_lrelease(${target} TS_FILES ${ts} QM_FILES_OUTPUT_VARIABLE qm OPTIONS -silent)
  set_property(GLOBAL APPEND PROPERTY VEXTA_QM_FILES ${qm})
endfunction()
