# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Cross-builds the Linux program for 64-bit ARM (Debian arm64) on an amd64
# Debian machine, against the arm64 packages installed beside the native ones
# (multiarch: dpkg --add-architecture arm64; scripts/deps.sh arm64).
#   cmake --preset arm64
#
# Qt's arm64 CMake files run the native moc and rcc (qt6-base-dev-tools of
# this machine). Tests run under qemu-aarch64, a program whole, with the
# machine's own root as the ARM program's root (-L /): the arm64 C library
# and Qt live there beside the native ones. Debian's cross C library
# (/usr/aarch64-linux-gnu) is not the root: mixing it with the multiarch
# libraries hangs at the first thread.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# pkg-config must hand over the arm64 .pc files only: with the native ones
# in reach it finds, say, the amd64 libweston, and the link fails.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")

find_program(COUNTDOWN_QEMU_AARCH64 qemu-aarch64)
if(COUNTDOWN_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${COUNTDOWN_QEMU_AARCH64} -L /)
endif()
