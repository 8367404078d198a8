# Shared compile settings: warnings (errors with KESTRIX_WERROR) and the sanitizers.
add_library(kestrix_settings INTERFACE)
target_compile_options(kestrix_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference -Wformat=2)
# GCC 12 reports false overlaps in std::string's inlined copies at -O3
# (its -Wrestrict on "literal" + string); other versions keep the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(kestrix_settings INTERFACE -Wno-restrict)
endif()
if(KESTRIX_WERROR)
  target_compile_options(kestrix_settings INTERFACE -Werror)
endif()

if(KESTRIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
