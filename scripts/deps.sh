#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Installs the Debian packages the project needs, when any is missing.
# Usage: scripts/deps.sh build|run|test|windows|package|package-deb|arm64
#        scripts/deps.sh --list GROUP   prints the packages, one a line
#   windows: the cross compilers for the 32-bit and 64-bit Windows builds,
#   GoogleTest's sources to build for them, and Wine of both kinds to run
#   them (the 32-bit one needs the i386 architecture, which is added first
#   when missing; it installs even where the kernel cannot execute it, and
#   then the 32-bit tests run under qemu-i386, from qemu-user, with a preload
#   library built by gcc -m32). "test" includes it.
#   arm64: the cross compilers, the arm64 libraries and qemu-user for the
#   Linux program for 64-bit ARM (the arm64 architecture is added first when
#   missing). "test" includes it.
#   package: what scripts/package needs for the Debian packages (the
#   native one and the arm64 one, whose libraries need the arm64
#   architecture, added first when missing), the Windows zips and MSIs;
#   package-deb: for the native Debian package alone.
# As root it runs apt-get itself; otherwise it uses sudo (without asking for a
# password when there is no terminal); failing both it prints the exact
# command to run and stops.
set -euo pipefail

# libxdamage-dev and libxtst-dev: the start-up benchmark's tick-to-pixels
# watcher (bench_tick_pixels).
build_pkgs=(cmake g++ make pkg-config qt6-base-dev libxcb1-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev
  libxdamage-dev libxtst-dev)
# The end-to-end tests drive the real window with these; tests/scripts/e2e_tools_test.py
# checks that every tool they require comes from a package listed here.
display_pkgs=(xvfb openbox xdotool wmctrl imagemagick x11-utils procps fonts-dejavu-core qt6-wayland)
# The install test checks the installed desktop entry and metainfo with these.
# The Wayland run builds a weston module of its own to drive the window.
# scripts/test reads ctest's JUnit report with python3. The end-to-end runs
# give a crash's backtrace its source lines with addr2line (binutils).
# The format check runs clang-format (tests/scripts/format_check.sh).
test_pkgs=(clang clang-format libclang-rt-14-dev desktop-file-utils appstream weston libweston-10-dev python3 binutils)
# The screen-reader run reads the window over a private session bus and
# accessibility bus (dbus-daemon, at-spi2-core) with pyatspi's bindings.
test_pkgs+=(dbus-daemon at-spi2-core python3-pyatspi)
# Orca itself reads the window too, speaking through speech-dispatcher and
# espeak-ng into libao's null driver (no sound hardware needed).
test_pkgs+=(orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng libao4)
# The end-to-end tests are pytest modules that drive the window through
# python-xlib (windows, properties, events, input) and compare its pictures
# with PIL.
test_pkgs+=(python3-pytest python3-xlib python3-pil)
# The test run holds every shell script to no shellcheck warning.
test_pkgs+=(shellcheck)
# The test run builds the same sources many times; ccache (used by the
# build wherever it is installed) makes the second and later runs cheaper.
test_pkgs+=(ccache)
# The package test checks the package with lintian, unpacks it and asks apt
# whether it installs, and reads its manual page with man.
test_pkgs+=(lintian apt man-db)
# Every file names its licence and copyright: reuse lint.
test_pkgs+=(reuse)

# scripts/package: dpkg-buildpackage (dpkg-dev) with debhelper, and what
# packaging/debian/control's Build-Depends names (cmake, Qt and the X and GL
# libraries come with build_pkgs; pkgconf, which the cmake build system of
# debhelper runs as ARCH-pkg-config).
deb_pkgs=(dpkg-dev binutils debhelper pkgconf)

# The Windows runs also read the programs' headers and imports (objdump of
# binutils-mingw-w64-*).
# qemu-user runs the 32-bit Wine where the kernel cannot (scripts/wine-env.sh).
windows_pkgs=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest wine wine32:i386 wine64 fonts-wine zip
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64 qemu-user)
# The Windows builds draw the program's icon from its SVG (rsvg-convert of
# librsvg2-bin) and pack it (icotool of icoutils).
win_dist_pkgs=(librsvg2-bin icoutils)
windows_pkgs+=("${win_dist_pkgs[@]}")
# scripts/package builds the MSIs with wixl, sets what wixl cannot with
# msibuild (msitools), and runs both at the commit's time (faketime);
# the package test reads them with msiinfo.
msi_pkgs=(wixl msitools faketime)

# arm64: the cross compilers and the arm64 twins of the build's libraries
# (multiarch, beside the native ones; the arm64 architecture is added first
# when missing), and qemu-user to run what they build. Not
# qt6-base-dev-tools:arm64: it would replace the native moc and rcc, which
# the arm64 Qt's CMake files run. Not g++:arm64 (it would remove the native
# compilers) nor libgtest-dev:arm64 (a cross build compiles GoogleTest from
# its sources).
# scripts/package builds the arm64 package's program with these
# (the cross compilers bring the cross binutils: strip, and the objdump
# dpkg-shlibdeps reads the program with).
arm64_build_pkgs=(g++-aarch64-linux-gnu qt6-base-dev:arm64 libxcb1-dev:arm64 libgl-dev:arm64 pkgconf:arm64)
arm64_pkgs=("${arm64_build_pkgs[@]}" libxdamage-dev:arm64 libxtst-dev:arm64 googletest qemu-user)

list=false
[[ "${1:-}" == --list ]] && { list=true; shift; }

case "${1:-test}" in
  build) wanted=("${build_pkgs[@]}") ;;
  run)   wanted=("${build_pkgs[@]}" "${display_pkgs[@]}") ;;
  test)  wanted=("${build_pkgs[@]}" "${display_pkgs[@]}" "${test_pkgs[@]}" "${windows_pkgs[@]}" "${deb_pkgs[@]}"
           "${arm64_pkgs[@]}" "${msi_pkgs[@]}") ;;
  windows) wanted=("${build_pkgs[@]}" "${display_pkgs[@]}" "${windows_pkgs[@]}") ;;
  package) wanted=("${build_pkgs[@]}" "${deb_pkgs[@]}" g++-mingw-w64-i686 g++-mingw-w64-x86-64
             "${win_dist_pkgs[@]}" "${msi_pkgs[@]}" "${arm64_build_pkgs[@]}") ;;
  package-deb) wanted=("${build_pkgs[@]}" "${deb_pkgs[@]}") ;;
  arm64) wanted=("${build_pkgs[@]}" "${arm64_pkgs[@]}") ;;
  *) echo "usage: $0 build|run|test|windows|package|package-deb|arm64" >&2; exit 2 ;;
esac

if $list; then
  printf '%s\n' "${wanted[@]}"
  exit 0
fi

# A package is present when it is installed for the architecture it names
# (NAME:ARCH), or for this machine's own or for all (a bare NAME). Once a
# twin of another architecture is installed, dpkg-query answers a bare name
# with a line for each, so every line is read with its architecture.
native=$(dpkg --print-architecture)
installed() {  # NAME[:ARCH]
  local name=${1%%:*} arch=$native
  [[ "$1" == *:* ]] && arch=${1#*:}
  dpkg-query -W -f='${Package}:${Architecture} ${Status}\n' "$name" 2>/dev/null |
    grep -qxF -e "$name:$arch install ok installed" -e "$name:all install ok installed"
}
missing=()
for p in "${wanted[@]}"; do
  installed "$p" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
# Packages of another architecture (wine32:i386, the arm64 libraries) need
# it enabled before the package lists are fetched.
for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*://p' | sort -u); do
  dpkg --print-foreign-architectures | grep -qx "$arch" || line="dpkg --add-architecture $arch && $line"
done
echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  bash -c "$line"
elif command -v sudo >/dev/null && { [[ -t 0 ]] || sudo -n true 2>/dev/null; }; then
  sudo bash -c "$line"
else
  echo "Missing packages, and no way to install them as this user. Run as root:" >&2
  echo "  $line" >&2
  exit 1
fi
