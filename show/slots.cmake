# The programs of the show directory, from slots.txt beside this file, for the native build and
# for web/ alike.
#
#   korvelta_read_slots()        sets KORVELTA_SLOT_FILES, KORVELTA_SLOT_TARGETS,
#                                KORVELTA_SLOT_DIRS and KORVELTA_SLOT_NAMES: parallel lists in
#                                the table's order; a malformed row stops the configuration
#   korvelta_slots_header(FILE)  writes FILE, the table as C++ (namespace show_slots)

set(KORVELTA_SLOTS_TABLE ${CMAKE_CURRENT_LIST_DIR}/slots.txt)

function(korvelta_read_slots)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KORVELTA_SLOTS_TABLE})
  file(STRINGS ${KORVELTA_SLOTS_TABLE} lines)
  set(files "")
  set(targets "")
  set(dirs "")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#.*)?$")
      continue()
    endif()
    if(NOT line MATCHES "^([a-z0-9]+\\.[a-z]+)[ \t]+([A-Za-z0-9_]+)[ \t]+([a-z0-9_/]+)[ \t]+(.*[^ \t])[ \t]*$")
      message(FATAL_ERROR "${KORVELTA_SLOTS_TABLE}: \"${line}\" is not "
        "FILE TARGET DIRECTORY NAME (a DOS file name, a target, a folder of the tree, words)")
    endif()
    if(CMAKE_MATCH_1 IN_LIST files OR CMAKE_MATCH_2 IN_LIST targets)
      message(FATAL_ERROR "${KORVELTA_SLOTS_TABLE}: \"${line}\" repeats a file or a target")
    endif()
    list(APPEND files ${CMAKE_MATCH_1})
    list(APPEND targets ${CMAKE_MATCH_2})
    list(APPEND dirs ${CMAKE_MATCH_3})
    list(APPEND names "${CMAKE_MATCH_4}")
  endforeach()
  foreach(role loader setup)
    if(NOT role IN_LIST dirs)
      message(FATAL_ERROR "${KORVELTA_SLOTS_TABLE}: no row for the program in ${role}/")
    endif()
  endforeach()
  set(KORVELTA_SLOT_FILES ${files} PARENT_SCOPE)
  set(KORVELTA_SLOT_TARGETS ${targets} PARENT_SCOPE)
  set(KORVELTA_SLOT_DIRS ${dirs} PARENT_SCOPE)
  set(KORVELTA_SLOT_NAMES "${names}" PARENT_SCOPE)
endfunction()

function(korvelta_slots_header out)
  korvelta_read_slots()
  set(rows "")
  set(parts "")
  list(LENGTH KORVELTA_SLOT_FILES count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET KORVELTA_SLOT_FILES ${i} file)
    list(GET KORVELTA_SLOT_TARGETS ${i} target)
    list(GET KORVELTA_SLOT_DIRS ${i} dir)
    list(GET KORVELTA_SLOT_NAMES ${i} name)
    set(row "{\"${file}\", \"${target}\", \"${dir}\", \"${name}\"}")
    string(APPEND rows "    ${row},\n")
    if(dir STREQUAL "loader")
      set(loader ${row})
    elseif(dir STREQUAL "setup")
      set(setup ${row})
    else()
      string(APPEND parts "    ${row},\n")
    endif()
  endforeach()
  file(WRITE ${out}.in "// Generated from show/slots.txt by show/slots.cmake: the programs of the show directory.
#pragma once

namespace show_slots {

struct Slot {
    const char* file;       // its DOS file name in the show directory
    const char* target;     // the build's target
    const char* directory;  // its folder in the tree
    const char* name;       // what it shows, in words
};

// Every program, in the table's order.
inline constexpr Slot kPrograms[] = {
${rows}};
inline constexpr Slot kLoader = ${loader};
inline constexpr Slot kSetup = ${setup};
// The effects, in the order of the numbers in their file names.
inline constexpr Slot kParts[] = {
${parts}};

}  // namespace show_slots
")
  configure_file(${out}.in ${out} COPYONLY)
endfunction()
