# The SDL rule over a small tree of targets that reach SDL2 in every way a link can, against
# the report it must give.
#   cmake -DFIXTURE=DIR -DEXPECTED=FILE -DCMAKE_DIR=DIR -DSCRATCH=DIR -DGENERATOR=G
#         -P sdl_links_test.cmake
file(REMOVE_RECURSE ${SCRATCH})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${SCRATCH} -G ${GENERATOR}
    -DKORVELTA_CMAKE_DIR=${CMAKE_DIR}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
set(got "")
if(EXISTS ${SCRATCH}/sdl_links.txt)
  file(READ ${SCRATCH}/sdl_links.txt got)
endif()
file(REMOVE_RECURSE ${SCRATCH})
file(READ ${EXPECTED} want)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the fixture tree does not configure:\n${errors}")
endif()
if(NOT got STREQUAL want)
  message(FATAL_ERROR "the SDL rule reports\n${got}\nwhere it must report\n${want}")
endif()
