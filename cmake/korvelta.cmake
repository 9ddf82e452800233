# Registration of what the show directory ships, and its assembly. Its programs are the rows
# of show/slots.txt, each copied in under its DOS file name.
#
#   korvelta_resource(NAME FILE TARGET)        a resource of the archive, made by TARGET
#   korvelta_show_file(SHIP_NAME FILE TARGET)  a plain data file of the show directory
#   korvelta_test(NAME SOURCES... LIBS ... DEPENDS ... LABELS ...)
#                                              a GoogleTest executable registered with CTest

function(korvelta_resource name file target)
  set_property(GLOBAL APPEND PROPERTY KORVELTA_RESOURCES "${name}=${file}")
  set_property(GLOBAL APPEND PROPERTY KORVELTA_RESOURCE_TARGETS ${target})
endfunction()

function(korvelta_show_file ship_name file target)
  set_property(GLOBAL APPEND PROPERTY KORVELTA_SHOW_FILES "${ship_name}=${file}")
  set_property(GLOBAL APPEND PROPERTY KORVELTA_RESOURCE_TARGETS ${target})
endfunction()

function(korvelta_test name)
  if(NOT KORVELTA_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEPENDS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  target_compile_definitions(${name} PRIVATE
    KORVELTA_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    KORVELTA_SHOW_DIR="${KORVELTA_SHOW_DIR}"
    KORVELTA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set(properties TIMEOUT 300)
  if(T_LABELS)
    list(APPEND properties LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 PROPERTIES ${properties})
endfunction()

function(korvelta_assemble_show)
  get_property(resources GLOBAL PROPERTY KORVELTA_RESOURCES)
  get_property(show_files GLOBAL PROPERTY KORVELTA_SHOW_FILES)
  get_property(resource_targets GLOBAL PROPERTY KORVELTA_RESOURCE_TARGETS)

  set(manifest ${KORVELTA_GEN_DIR}/archive.manifest)
  set(manifest_text "")
  set(resource_files "")
  foreach(entry ${resources})
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 name)
    list(GET pair 1 file)
    string(APPEND manifest_text "${name} ${file}\n")
    list(APPEND resource_files ${file})
  endforeach()
  file(GENERATE OUTPUT ${manifest} CONTENT "${manifest_text}")

  set(outputs ${KORVELTA_SHOW_DIR}/KORVELT1.DAT ${KORVELTA_SHOW_DIR}/KORVELT1.TBL)
  add_custom_command(OUTPUT ${outputs}
    COMMAND mkarchive ${manifest} ${KORVELTA_SHOW_DIR}/KORVELT1.DAT ${KORVELTA_SHOW_DIR}/KORVELT1.TBL
    DEPENDS mkarchive ${manifest} ${resource_files}
    COMMENT "Building the resource archive")

  set(copies "")
  foreach(target ship dir IN ZIP_LISTS KORVELTA_SLOT_TARGETS KORVELTA_SLOT_FILES KORVELTA_SLOT_DIRS)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "show/slots.txt: ${ship} is the target ${target}, which ${dir}/ does not make")
    endif()
    get_target_property(target_dir ${target} SOURCE_DIR)
    if(NOT target_dir STREQUAL "${CMAKE_SOURCE_DIR}/${dir}")
      message(FATAL_ERROR "show/slots.txt: ${ship} is the target ${target}, which is made in "
        "${target_dir}, not in ${dir}/")
    endif()
    set(out ${KORVELTA_SHOW_DIR}/${ship})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${out}
      DEPENDS ${target})
    list(APPEND copies ${out})
  endforeach()
  foreach(entry ${show_files})
    string(REPLACE "=" ";" pair ${entry})
    list(GET pair 0 ship)
    list(GET pair 1 file)
    set(out ${KORVELTA_SHOW_DIR}/${ship})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${out}
      DEPENDS ${file})
    list(APPEND copies ${out})
  endforeach()
  add_custom_target(show ALL DEPENDS ${outputs} ${copies} pcrun)

  # The page's tables (its keys, the show directory's data files) and the list of the data
  # files that scripts/web.sh copies beside it.
  set(data_files KORVELT1.DAT KORVELT1.TBL)
  foreach(entry ${show_files})
    string(REGEX REPLACE "=.*" "" ship ${entry})
    list(APPEND data_files ${ship})
  endforeach()
  set(page_dir ${CMAKE_BINARY_DIR}/page)
  list(JOIN data_files "\n" data_lines)
  file(GENERATE OUTPUT ${page_dir}/show_files.txt CONTENT "${data_lines}\n")
  add_custom_command(OUTPUT ${page_dir}/tables.js
    COMMAND page_tables ${page_dir}/tables.js ${data_files}
    DEPENDS page_tables
    COMMENT "Writing the page's tables")
  add_custom_target(page_tables_js ALL DEPENDS ${page_dir}/tables.js)

  # Installed: pcrun and the korvelta command in bin, the show directory read-only in lib.
  include(GNUInstallDirs)
  set(show_install ${CMAKE_INSTALL_LIBDIR}/korvelta/show)
  install(TARGETS pcrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(DIRECTORY ${KORVELTA_SHOW_DIR}/ DESTINATION ${show_install}
    USE_SOURCE_PERMISSIONS
    PATTERN "korvelta.cfg" EXCLUDE)
  # The command finds pcrun and the show beside itself, so the prefix may move.
  file(RELATIVE_PATH KORVELTA_SHOW_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${show_install})
  configure_file(${CMAKE_SOURCE_DIR}/dist/korvelta.in ${CMAKE_BINARY_DIR}/korvelta @ONLY)
  install(PROGRAMS ${CMAKE_BINARY_DIR}/korvelta DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/dist/korvelta.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/pcrun.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/korvelta.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  if(resource_targets)
    add_dependencies(show ${resource_targets})
  endif()
endfunction()
