# Copies the program and every module of the build in BUILD but the picture
# module into WORK, and runs it there: the commands that read no picture
# work as before; those that need the picture libraries fail, saying what
# cannot be loaded, and write nothing. SAMPLES holds the sample.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/bin ${WORK}/out)
file(GLOB modules ${BUILD}/bin/*.so)
list(FILTER modules EXCLUDE REGEX "/${MODULE}$")
file(COPY ${BUILD}/bin/kestrix ${modules} DESTINATION ${WORK}/bin)

function(run)
  execute_process(COMMAND ${WORK}/bin/kestrix ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  set(result ${result} PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

run(export ${SAMPLES}/ship.ms3d -o ${WORK}/out/ship.rsd)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "kestrix export without the picture module failed (${result}): ${errors}")
endif()
run(info ${SAMPLES}/ship.ms3d)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "kestrix info without the picture module failed (${result}): ${errors}")
endif()

# Each command that needs the module, with its output and the message it
# must give: one for a missing module, one for a file that is no module.
foreach(kind missing broken)
  if(kind STREQUAL "missing")
    set(why "${WORK}/bin/${MODULE}: cannot open shared object file: No such file or directory")
  else()
    file(WRITE ${WORK}/bin/${MODULE} "not a library\n")
    set(why "${WORK}/bin/${MODULE}: file too short")
  endif()
  set(unloadable "cannot load the picture libraries: ${why}")
  foreach(command tim preview)
    if(command STREQUAL "tim")
      run(tim ${SAMPLES}/pictures/sail.png -o ${WORK}/out/sail.tim)
      set(output ${WORK}/out/sail.tim)
      set(expected "kestrix: ${SAMPLES}/pictures/sail.png: ${unloadable}\n")
    else()
      run(preview ${WORK}/out/ship.rsd -o ${WORK}/out/ship.png)
      set(output ${WORK}/out/ship.png)
      set(expected "kestrix: preview: ${WORK}/out/ship.png: cannot write: ${unloadable}\n")
    endif()
    if(NOT result EQUAL 2 OR NOT errors STREQUAL expected)
      message(FATAL_ERROR "kestrix ${command} with the picture module ${kind}: exit ${result}, said\n${errors}"
                          "instead of\n${expected}")
    endif()
    if(EXISTS ${output})
      message(FATAL_ERROR "kestrix ${command} with the picture module ${kind} wrote ${output}")
    endif()
  endforeach()
endforeach()
file(GLOB left ${WORK}/out/*.tmp*)
if(left)
  message(FATAL_ERROR "temporary files left behind: ${left}")
endif()
