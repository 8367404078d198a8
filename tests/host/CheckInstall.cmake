# Installs the build into a fresh prefix in WORK and exports the sample in
# SAMPLES with the installed program, through bin/kestrix: the program must
# find its plug-in and libraries where the install put them, and write the
# four files. Then it converts a picture and draws a preview, which load the
# picture module from where the install put it.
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
execute_process(COMMAND ${WORK}/prefix/bin/kestrix tim ${SAMPLES}/pictures/sail.png -o ${WORK}/out/sail.tim
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
set(expected "${WORK}/out/sail.tim: 32 x 32 pixels, 4-bit, pixels at 320,0, TPage 0x0005, palette at 320,32, CBA 0x0814, 5 colours\n")
if(NOT result EQUAL 0 OR NOT output STREQUAL expected OR NOT EXISTS ${WORK}/out/sail.tim)
  message(FATAL_ERROR "the installed kestrix tim failed (${result}): ${output}${errors}")
endif()
execute_process(COMMAND ${WORK}/prefix/bin/kestrix preview ${WORK}/out/ship.rsd -o ${WORK}/out/ship.png
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT EXISTS ${WORK}/out/ship.png)
  message(FATAL_ERROR "the installed kestrix preview failed (${result}): ${errors}")
endif()
foreach(document share/doc/kestrix/README.md share/doc/kestrix/LICENSE share/doc/kestrix/docs/USAGE.md)
  if(NOT EXISTS ${WORK}/prefix/${document})
    message(FATAL_ERROR "cmake --install put no ${document}")
  endif()
endforeach()
