# Installs the build into a fresh prefix in WORK and exports the sample in
# SAMPLES with the installed program, through bin/kestrix: the program must
# find its plug-in and libraries where the install put them, and write the
# four files.
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
file(MAKE_DIRECTORY ${WORK}/out)
execute_process(COMMAND ${WORK}/prefix/bin/kestrix export ${SAMPLES}/ship.ms3d -o ${WORK}/out/ship.rsd
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed kestrix failed (${result}): ${errors}")
endif()
foreach(name ship.rsd ship.ply ship.mat ship.grp)
  if(NOT EXISTS ${WORK}/out/${name})
    message(FATAL_ERROR "the installed kestrix wrote no ${name}")
  endif()
endforeach()
foreach(document share/doc/kestrix/README.md share/doc/kestrix/LICENSE share/doc/kestrix/docs/USAGE.md)
  if(NOT EXISTS ${WORK}/prefix/${document})
    message(FATAL_ERROR "cmake --install put no ${document}")
  endif()
endforeach()
