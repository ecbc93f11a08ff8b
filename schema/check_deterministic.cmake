# cmake -DPYTHON=... -DGENERATOR=... -DSCHEMA=... -DWORK=... -P check_deterministic.cmake
# Runs the generator twice into empty folders and fails unless every file is
# byte-identical.
file(REMOVE_RECURSE ${WORK})
foreach(run first second)
  execute_process(
    COMMAND ${PYTHON} ${GENERATOR} --schema ${SCHEMA} --output ${WORK}/${run}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "generator failed (${result})")
  endif()
endforeach()
file(GLOB_RECURSE outputs RELATIVE ${WORK}/first ${WORK}/first/*)
file(GLOB_RECURSE second_outputs RELATIVE ${WORK}/second ${WORK}/second/*)
if(NOT outputs STREQUAL second_outputs OR NOT outputs)
  message(FATAL_ERROR "the runs wrote different files: '${outputs}' and '${second_outputs}'")
endif()
foreach(output IN LISTS outputs)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first/${output} ${WORK}/second/${output}
                  RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${output} differs between two runs")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
message(STATUS "identical: ${outputs}")
