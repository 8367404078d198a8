# Makes the sample afresh in WORK with GENERATOR and compares each file with
# the one committed in SAMPLES.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${GENERATOR} ${WORK} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the sample generator failed: ${result}")
endif()
foreach(name ship.ms3d deck.tim sail.tim ship.obj ship.mtl ship.gltf ship.bin ship.glb
             pictures/ship.ms3d pictures/deck.png pictures/sail.png)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name} ${SAMPLES}/${name} RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "samples/${name} is not what the generator makes: run kestrix_make_sample samples")
  endif()
endforeach()
