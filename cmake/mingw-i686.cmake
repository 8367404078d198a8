# Cross build for 32-bit Windows with the MinGW-w64 tool chain:
#   cmake -G Ninja -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(KESTRIX_MINGW_PREFIX i686-w64-mingw32)
# The posix threads model: its run-time library has std::mutex and
# std::thread, which the win32 model's lacks.
set(CMAKE_C_COMPILER ${KESTRIX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTRIX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTRIX_MINGW_PREFIX}-windres)

# Float and double arithmetic in SSE2 registers: IEEE single and double
# precision, as on x86-64, so the files hold the same numbers as the 64-bit
# builds'. The x87 unit's extended precision changes the last digit of some
# face normals. Every x86 processor of the last twenty years has SSE2.
# The top CMakeLists.txt adds them to every target, so that a build folder
# configured before they were set takes them too.
set(KESTRIX_MINGW_ARITHMETIC -msse2 -mfpmath=sse)

# The libraries built for this tool chain by scripts/windows-libraries.sh
# (libpng, libjpeg-turbo, libimagequant and more), searched before the cross
# compiler's own folder, which holds zlib (libz-mingw-w64-dev). Each links
# statically: zlib's import library for its DLL is passed over.
if(DEFINED ENV{KESTRIX_WINDOWS_LIBRARIES})
  set(kestrix_windows_libraries $ENV{KESTRIX_WINDOWS_LIBRARIES})
else()
  set(kestrix_windows_libraries /opt/kestrix/${KESTRIX_MINGW_PREFIX})
endif()
set(KESTRIX_WINDOWS_LIBRARIES ${kestrix_windows_libraries} CACHE PATH
    "The static libraries for Windows that scripts/windows-libraries.sh builds")
set(CMAKE_FIND_ROOT_PATH ${KESTRIX_WINDOWS_LIBRARIES} /usr/${KESTRIX_MINGW_PREFIX})
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's run-time libraries (libgcc, libstdc++ and the threads
# library under them) go into each DLL and program, so that they need nothing
# beyond the system's own DLLs and each other.
set(KESTRIX_MINGW_RUNTIME "-static-libgcc -static-libstdc++ -static")
set(CMAKE_EXE_LINKER_FLAGS_INIT ${KESTRIX_MINGW_RUNTIME})
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${KESTRIX_MINGW_RUNTIME})
set(CMAKE_MODULE_LINKER_FLAGS_INIT ${KESTRIX_MINGW_RUNTIME})
