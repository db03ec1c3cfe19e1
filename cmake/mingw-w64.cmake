# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# What both Windows toolchains share; each sets _triplet and
# CMAKE_SYSTEM_PROCESSOR, then includes this file.
#
# The posix thread model: GCC 12's default (win32) model for mingw has no
# std::mutex or std::condition_variable. Everything is linked statically, so
# the executables import system DLLs only (without it they need
# libstdc++-6.dll, libgcc_s_*-1.dll and libwinpthread-1.dll beside them and
# exit with status 53 when these are missing).
#
# Tests run through scripts/wine, which picks the Wine loader for the
# build's architecture, in a private prefix inside the build folder
# (COUNTDOWN_WINEPREFIX), never in ~/.wine. Each test program runs whole
# under ctest (tests/CMakeLists.txt), so building needs no Wine.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# COUNTDOWN_WINE_ARCH: the Wine prefix kind that runs these programs.
set(COUNTDOWN_WINE_ARCH ${_wine_arch} CACHE INTERNAL "Wine prefix kind: win32 or win64")
set(COUNTDOWN_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Private Wine prefix for running tests")
# What every test program under Wine gets: a failed run keeps what Wine said
# in the build's evidence folder, and each start is logged (scripts/wine).
set(COUNTDOWN_WINE_ENV
    COUNTDOWN_WINE_EVIDENCE=${CMAKE_BINARY_DIR}/e2e-evidence
    COUNTDOWN_WINE_STARTS=${CMAKE_BINARY_DIR}/wine-starts.log
    CACHE INTERNAL "Environment of the test programs run under Wine")
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${COUNTDOWN_WINEPREFIX} ${COUNTDOWN_WINE_ENV}
    ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine ${_wine_arch})
