# Cross-builds the Windows executable on Debian with the MinGW-w64 toolchain (posix threads,
# for std::thread and the C++ runtime's locks), running what the build runs under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries come only from the toolchain's own tree; the host's header-only libraries are
# reached through links made in the build tree (see cmake/windows.cmake), never by putting
# /usr/include on the compiler's path, where the host's C library headers would shadow
# MinGW's.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and the test discovery run the Windows programs under Debian's wine64.
find_program(WRENCHBAY_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(WRENCHBAY_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WRENCHBAY_WINE64})
endif()
