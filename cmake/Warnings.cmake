# Shared compile settings: warnings (as errors by default) and the sanitizers.
add_library(kestrix_settings INTERFACE)
target_compile_options(kestrix_settings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference -Wformat=2)
if(KESTRIX_WERROR)
  target_compile_options(kestrix_settings INTERFACE -Werror)
endif()

if(KESTRIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
