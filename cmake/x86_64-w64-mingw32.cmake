# Builds TALVEK for 64-bit Windows on Debian with mingw-w64 (the packages
# g++-mingw-w64-x86-64 and binutils-mingw-w64-x86-64):
#
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
#
# The POSIX-threads flavour of the compilers, for std::thread and the
# standard library's mutexes; the run-time linked in (-static), so the
# programs need no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TALVEK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TALVEK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALVEK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TALVEK_MINGW_TRIPLET}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)

# Libraries and headers from the cross tree only; the build's own tools from
# the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TALVEK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
