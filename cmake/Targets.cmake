# The project's targets: kestrix_add_library and kestrix_add_executable take
# the arguments of add_library and add_executable, and give the target the
# shared compile settings (kestrix_settings: warnings, sanitizers).
# Libraries also get hidden symbol visibility, so that a module exports only
# what its code marks for export; programs keep the default, since a test
# program that replaces operator new must export it to the libraries it loads.
#
#   kestrix_add_library(kestrix_rsd STATIC TextureTable.cpp ...)
#   kestrix_add_executable(rsd_tests TextureTableTest.cpp ...)
#
# A target made with the plain commands that links kestrix_settings itself
# builds as before; linking it twice is harmless.

function(kestrix_apply_settings target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_link_libraries(${target} PRIVATE kestrix_settings)
  if(NOT type STREQUAL "EXECUTABLE")
    set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
endfunction()

function(kestrix_add_library name)
  add_library(${name} ${ARGN})
  kestrix_apply_settings(${name})
endfunction()

function(kestrix_add_executable name)
  add_executable(${name} ${ARGN})
  kestrix_apply_settings(${name})
endfunction()

# A test program's GoogleTest cases as ctest tests, named as GoogleTest names
# them: a parameterised case by its suite's name generator, without the bytes
# of its parameter that ctest would otherwise append.
#
#   kestrix_discover_tests(rsd_tests)
include(GoogleTest)
function(kestrix_discover_tests target)
  gtest_discover_tests(${target} NO_PRETTY_VALUES ${ARGN})
endfunction()
