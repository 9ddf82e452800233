# cmake -DSOURCE_DIR=... -P effect_includes.cmake
# Fails when a file of one effect includes another effect's folder: what two effects share
# lives in effects/shared/ (code) or tests/support/ (test harnesses).
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/effects
  ${SOURCE_DIR}/effects/*.cpp ${SOURCE_DIR}/effects/*.h)
set(crossings "")
foreach(source ${sources})
  string(REGEX MATCH "^[^/]+" effect ${source})
  if(effect STREQUAL "shared")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/effects/${source} includes REGEX "^#include \"effects/")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"effects/([^/]+)/.*" "\\1" included "${line}")
    if(NOT included STREQUAL effect AND NOT included STREQUAL "shared")
      list(APPEND crossings "effects/${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(crossings)
  list(JOIN crossings "\n" text)
  message(FATAL_ERROR "an effect includes another effect's folder:\n${text}")
endif()
message(STATUS "no effect includes another effect's folder")
