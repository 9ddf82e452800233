# Only host/ links SDL: the programs and everything they link see the machine, never the
# host's window or audio device. The harnesses that drive the host (bench/, fuzz/) may link it
# as host/'s own tests do.
#
#   korvelta_check_sdl_links()   called once every target exists: walks each target's link
#                                libraries, transitively, warns of every target outside those
#                                folders that reaches SDL2 and registers the test
#                                layers_sdl_links, which fails while there is one

set(KORVELTA_SDL_FOLDERS host bench fuzz)

# Every target of a directory and of the directories below it.
function(_korvelta_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _korvelta_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Sets out to the chain of link items from item down to SDL2, empty when it never gets there.
# A depth-first walk: a target already walked from the same start is not walked again, which
# also ends a cycle of static libraries; a chain once found is kept for every later start.
function(_korvelta_sdl_chain item out)
  # What a generator expression links, whatever its condition: a walk of every configuration.
  while(item MATCHES "^\\$<(LINK_ONLY|BUILD_INTERFACE):(.*)>$"
        OR item MATCHES "^\\$<\\$<[^>]*>:(.*)>$")
    string(REGEX REPLACE "^\\$<(LINK_ONLY:|BUILD_INTERFACE:|\\$<[^>]*>:)(.*)>$" "\\2" item
      "${item}")
  endwhile()
  set(${out} "" PARENT_SCOPE)
  if(item MATCHES "SDL2")  # the imported target, a library path or a bare name
    set(${out} "${item}" PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET "${item}")
    return()
  endif()
  get_target_property(aliased "${item}" ALIASED_TARGET)
  if(aliased)
    set(item ${aliased})
  endif()
  get_property(chain GLOBAL PROPERTY _KORVELTA_SDL_CHAIN_${item})
  if(chain)
    set(${out} "${chain}" PARENT_SCOPE)
    return()
  endif()
  get_property(walked GLOBAL PROPERTY _KORVELTA_SDL_WALKED)
  if(item IN_LIST walked)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _KORVELTA_SDL_WALKED ${item})
  get_target_property(imported "${item}" IMPORTED)
  set(links "")
  if(NOT imported)
    get_target_property(direct "${item}" LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface "${item}" INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  foreach(link IN LISTS links)
    _korvelta_sdl_chain("${link}" below)
    if(below)
      set(chain "${item} -> ${below}")
      set_property(GLOBAL PROPERTY _KORVELTA_SDL_CHAIN_${item} "${chain}")
      set(${out} "${chain}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(korvelta_check_sdl_links)
  _korvelta_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(offences "")
  foreach(target IN LISTS targets)
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "/.*" "" top "${rel}")
    if(top IN_LIST KORVELTA_SDL_FOLDERS)
      continue()
    endif()
    set_property(GLOBAL PROPERTY _KORVELTA_SDL_WALKED "")
    _korvelta_sdl_chain(${target} chain)
    if(chain)
      string(APPEND offences "\n  ${rel}: ${chain}")
    endif()
  endforeach()
  set(report ${CMAKE_BINARY_DIR}/sdl_links.txt)
  if(offences)
    set(offences "Only host/ links SDL, but these targets outside it reach SDL2:${offences}")
    message(WARNING "${offences}")
    file(WRITE ${report} "${offences}\n")
  else()
    file(WRITE ${report} "")
  endif()
  if(KORVELTA_TESTS)
    # The verdict was reached at configure time; the test shows it with every other test.
    add_test(NAME layers_sdl_links COMMAND ${CMAKE_COMMAND} -E cat ${report})
    set_tests_properties(layers_sdl_links PROPERTIES FAIL_REGULAR_EXPRESSION "."
      REQUIRED_FILES ${report})
    korvelta_labels(layers_sdl_links unit)
  endif()
endfunction()
