# Cross-builds the native 32-bit Windows program with Debian's mingw-w64.
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake
#
# The posix thread model: GCC 12's default (win32) model for mingw has no
# std::mutex or std::condition_variable. Everything is linked statically, so
# the executables import system DLLs only (without it they need
# libstdc++-6.dll, libgcc_s_dw2-1.dll and libwinpthread-1.dll beside them and
# exit with status 53 when these are missing).
#
# Tests and test discovery run through Wine in a private prefix inside the
# build folder (COUNTDOWN_WINEPREFIX), never in ~/.wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(_triplet i686-w64-mingw32)
set(CMAKE_C_COMPILER ${_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The prefix lives in the build folder; the build needs it already, because
# test discovery runs the test programs right after linking them.
set(COUNTDOWN_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Private Wine prefix for running tests")
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${COUNTDOWN_WINEPREFIX} WINEDEBUG=-all wine)
