#!/usr/bin/env bash
# What scripts/package makes: the folder of artefacts, and each Debian
# package in it as a user and as Debian's tools meet it:
# - the folder holds exactly the packages of the architectures named, the
#   zips and MSIs of the Windows architectures named, all of the project's version,
#   and SHA256SUMS, whose sums hold for all the rest;
# then for each package:
# - lintian finds no error and no warning;
# - its Architecture is the one in its file's name, and Depends names the
#   Qt libraries and the C library;
# - it holds exactly the expected paths, all root's, none world-writable,
#   the program an ELF of the package's machine (readelf -h), stripped, the
#   settings file a conffile in /etc with the defaults and a comment on each
#   key, the desktop entry and metainfo valid, the manual page without a
#   warning from man;
# - dpkg, in a root of its own, keeps the administrator's edit of the
#   conffile through upgrades (an upgrade that changes the file too puts the
#   new one beside it when told to keep the old), keeps it on a remove, and
#   takes it away on a purge (a foreign architecture's package installed
#   with --force-architecture);
# - apt finds every dependency: on this machine (for a foreign architecture,
#   where this machine has it as a foreign one, multiarch), and on a machine
#   of the package's architecture with nothing installed, from the package
#   lists alone (where this machine has that architecture's lists);
# - unpacked into a scratch root (dpkg-deb -x) and started there through the
#   /usr/bin link on a virtual X display (a foreign architecture's program
#   under qemu-user, with this machine's root as its root: the multiarch
#   libraries), the clock shows the defaults, as a copy of the same program
#   does and, given --reference-display, as reference_display draws
#   "00 : 06 : 00"; after an edit of the conffile in that root and a
#   "Reset Timer" it shows the new duration.
#
# Usage: e2e_package.sh [--reference-display EXE] DIST ARCH...
#   DIST: the folder of artefacts; each ARCH is a Debian architecture
#   (amd64, arm64) whose package it must hold, or win32 or win64, whose zip
#   it must hold. EXE: reference_display of a native build (BUILD/bin/).
#   e.g. e2e_package.sh --reference-display build/bin/reference_display dist amd64 arm64 win32 win64
# Exit codes: 0 passed, 1 failed, 2 bad arguments, 77 skipped (a tool is
# missing).
set -u

usage() { echo "usage: e2e_package.sh [--reference-display EXE] DIST ARCH...  (ARCH: amd64, arm64, win32, win64)" >&2; exit 2; }
reference_display=
if [[ "${1:-}" == --reference-display ]]; then
    [[ -x "${2:-}" ]] || { echo "e2e_package.sh: no program '${2:-}' to run as reference_display" >&2; usage; }
    reference_display=$(realpath "$2")
    shift 2
fi
(($# >= 2)) || usage
[[ -d "$1" ]] || { echo "e2e_package.sh: no folder $1" >&2; usage; }
dist=$(realpath "$1")
shift
# For each Debian architecture this script knows: the machine readelf -h
# names for its programs, and the qemu-user that runs them elsewhere.
declare -A machine_of=([amd64]="Advanced Micro Devices X86-64" [arm64]=AArch64)
declare -A qemu_of=([amd64]=qemu-x86_64 [arm64]=qemu-aarch64)
debs=() wins=()
for word in "$@"; do
    case "$word" in
    win32 | win64) wins+=("$word") ;;
    *) [[ -n "${machine_of[$word]:-}" ]] || { echo "e2e_package.sh: no such architecture '$word'" >&2; usage; }
       debs+=("$word") ;;
    esac
done
src=$(cd "$(dirname "$0")/../.." && pwd)
native=$(dpkg --print-architecture)
runners=()
for arch in "${debs[@]}"; do [[ "$arch" == "$native" ]] || runners+=("${qemu_of[$arch]}"); done
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xprop import compare wmctrl dpkg-deb dpkg lintian apt-get man readelf desktop-file-validate appstreamcli sha256sum
# The emulators of the foreign architectures named (qemu-user, which
# scripts/deps.sh installs for the arm64 and Windows runs).
for runner in "${runners[@]}"; do e2e_require "$runner"; done
e2e_start

expect_same() {  # WHAT EXPECTED ACTUAL (multi-line: a diff when they differ)
    if [[ "$2" == "$3" ]]; then check_pass "$1"; else check_fail "$1 (- expected, + got):"; diff <(echo "$2") <(echo "$3"); fi
}

# ---- the folder -------------------------------------------------------------
echo "--- the folder $dist"
version=$(sed -n 's/^project(countdown VERSION \([^ )]*\).*/\1/p' "$src/CMakeLists.txt")
[[ -n "$version" ]] || { check_fail "no project version in CMakeLists.txt"; check_finish; }
# The application's id, as the metainfo the packages were built from gives it.
app_id=$(sed -n 's|.*<id>\([^<]*\)</id>.*|\1|p' "$src/window/res/countdown.metainfo.xml")
[[ -n "$app_id" ]] || { check_fail "no application id in the metainfo"; check_finish; }
artefacts=$(for arch in "${debs[@]}"; do echo "countdown_${version}_$arch.deb"; done
    for win in "${wins[@]}"; do echo "countdown-$version-$win.zip"; echo "countdown-$version-$win.msi"; done)
expect_same "the artefacts, of version $version" "$(sort <<<"$artefacts"$'\n'SHA256SUMS)" "$(ls -A "$dist" | sort)"
expect_same "SHA256SUMS names every artefact" "$(sort <<<"$artefacts")" "$(awk '{ print $2 }' "$dist/SHA256SUMS" | sort)"
if out=$(cd "$dist" && sha256sum --check --strict SHA256SUMS 2>&1); then
    check_pass "the sums hold"
else
    check_fail "sha256sum --check: $out"
fi

# What reference_display draws for the defaults, 6 minutes.
if [[ -n "$reference_display" ]]; then
    QT_QPA_PLATFORM=offscreen "$reference_display" "00 : 06 : 00" "$shots/drawn-defaults.png" ||
        { check_fail "reference_display drew nothing"; reference_display=; }
fi

# MODE PATH [-> TARGET], one a line, as every package must hold them.
expected="drwxr-xr-x ./
drwxr-xr-x ./etc/
drwxr-xr-x ./etc/countdown/
-rw-r--r-- ./etc/countdown/countdown.ini
drwxr-xr-x ./usr/
drwxr-xr-x ./usr/bin/
lrwxrwxrwx ./usr/bin/countdown -> ../lib/countdown/countdown
drwxr-xr-x ./usr/lib/
drwxr-xr-x ./usr/lib/countdown/
-rwxr-xr-x ./usr/lib/countdown/countdown
lrwxrwxrwx ./usr/lib/countdown/countdown.ini -> /etc/countdown/countdown.ini
drwxr-xr-x ./usr/share/
drwxr-xr-x ./usr/share/applications/
-rw-r--r-- ./usr/share/applications/$app_id.desktop
drwxr-xr-x ./usr/share/doc/
drwxr-xr-x ./usr/share/doc/countdown/
-rw-r--r-- ./usr/share/doc/countdown/changelog.gz
-rw-r--r-- ./usr/share/doc/countdown/copyright
drwxr-xr-x ./usr/share/icons/
drwxr-xr-x ./usr/share/icons/hicolor/
drwxr-xr-x ./usr/share/icons/hicolor/32x32/
drwxr-xr-x ./usr/share/icons/hicolor/32x32/apps/
-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/countdown.png
drwxr-xr-x ./usr/share/icons/hicolor/scalable/
drwxr-xr-x ./usr/share/icons/hicolor/scalable/apps/
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/countdown.svg
drwxr-xr-x ./usr/share/man/
drwxr-xr-x ./usr/share/man/man1/
-rw-r--r-- ./usr/share/man/man1/countdown.1.gz
drwxr-xr-x ./usr/share/metainfo/
-rw-r--r-- ./usr/share/metainfo/$app_id.metainfo.xml"

# ---- one package ------------------------------------------------------------

# Checks dist/countdown_VERSION_ARCH.deb; its files go under $work/ARCH.
deb_checks() {  # ARCH
    local arch=$1 deb="$dist/countdown_${version}_$1.deb" here=$work/$1 runner=() out rc
    echo "=== the $arch package"
    [[ -f "$deb" ]] || { check_fail "no package $deb"; return; }
    [[ "$arch" == "$native" ]] || runner=("${qemu_of[$arch]}" -L /)
    mkdir -p "$here"
    field() { dpkg-deb -f "$deb" "$1"; }

    echo "--- $arch: lintian"
    out=$(lintian --fail-on error,warning --show-overrides "$deb" 2>&1)
    rc=$?
    [[ -n "$out" ]] && echo "$out"
    if ((rc == 0)) && ! grep -qE '^[EW]: ' <<<"$out"; then check_pass "lintian: no error, no warning"; else check_fail "lintian (exit code $rc)"; fi

    echo "--- $arch: the fields"
    check_eq "Package" countdown "$(field Package)"
    check_eq "Version" "$version" "$(field Version)"
    check_eq "Architecture, as the file's name has it" "$arch" "$(field Architecture)"
    # Computed from the program's libraries: the Qt ones and the C library.
    local lib
    for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
        if grep -qE "(^|, )$lib( |,|$)" <<<"$(field Depends)"; then
            check_pass "Depends names $lib"
        else
            check_fail "Depends lacks $lib: $(field Depends)"
        fi
    done
    check_eq "conffiles" /etc/countdown/countdown.ini "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)"

    echo "--- $arch: the contents (dpkg-deb -c)"
    local listing
    listing=$(dpkg-deb -c "$deb")
    by_path() { LC_ALL=C sort -k2; }
    expect_same "the paths, their kinds and modes" "$(by_path <<<"$expected")" \
        "$(awk '{ $2 = $3 = $4 = $5 = ""; print }' <<<"$listing" | tr -s ' ' | by_path)"
    check_eq "owners other than root/root" "" "$(awk '$2 != "root/root"' <<<"$listing")"
    # Links are always rwx for all; their targets' modes are what counts.
    check_eq "world-writable entries" "" "$(awk '$1 !~ /^l/ && substr($1, 9, 1) == "w"' <<<"$listing")"

    echo "--- $arch: unpacked into a scratch root (dpkg-deb -x)"
    local root=$here/root
    dpkg-deb -x "$deb" "$root" || { check_fail "dpkg-deb -x"; return; }
    local program=$root/usr/lib/countdown/countdown conffile=$root/etc/countdown/countdown.ini
    check_eq "the program's machine (readelf -h)" "${machine_of[$arch]}" \
        "$(readelf -h "$program" 2>&1 | sed -n 's/^ *Machine: *//p')"
    if ! out=$(readelf -S -W "$program" 2>&1); then
        check_fail "readelf -S: $out"
    elif grep -qE ' \.(symtab|debug_[a-z]+) ' <<<"$out"; then
        check_fail "the program keeps symbols or debugging information"
    else
        check_pass "the program is stripped, without debugging information"
    fi
    expect_same "the conffile is the settings file with the defaults and a comment on each key" \
        "$(cat "$src/window/res/countdown.ini")" "$(cat "$conffile")"
    if out=$(desktop-file-validate "$root/usr/share/applications/$app_id.desktop" 2>&1) && [[ -z "$out" ]]; then
        check_pass "desktop-file-validate: clean"
    else
        check_fail "desktop-file-validate: $out"
    fi
    check_eq "the desktop entry's Exec" "Exec=/usr/bin/countdown" "$(grep '^Exec=' "$root/usr/share/applications/$app_id.desktop")"
    if out=$(appstreamcli validate-tree --no-net --strict "$root" 2>&1); then
        check_pass "appstreamcli validate-tree: clean"
    else
        check_fail "appstreamcli validate-tree: $out"
    fi
    if out=$(man --warnings -l "$root/usr/share/man/man1/countdown.1.gz" 2>&1 >"$here/man.txt") && [[ -z "$out" ]]; then
        check_pass "man countdown: no warning"
    else
        check_fail "man countdown: $out"
    fi
    local topic
    for topic in Duration Fontsize /etc/countdown/countdown.ini "Reset Timer" "Left click" "Right click"; do
        if grep -qF "$topic" "$here/man.txt"; then
            check_pass "the manual page tells of $topic"
        else
            check_fail "the manual page does not tell of $topic"
        fi
    done

    deb_conffile_life "$arch" "$deb"
    deb_apt "$arch" "$deb"
    deb_clock "$arch" "$root" "${runner[@]}"
}

# The conffile through install, upgrade, remove and purge, with dpkg in a
# scratch root of its own: as another user, without the dependencies, which
# that root's empty database does not know, and for a foreign architecture
# with --force-architecture (that root's dpkg knows only this machine's).
deb_conffile_life() {  # ARCH DEB
    local arch=$1 deb=$2 here=$work/$1
    echo "--- $arch: dpkg in a scratch root of its own: the conffile's life"
    local droot=$here/dpkg-root log=$here/dpkg.log force=()
    [[ "$arch" == "$native" ]] || force=(--force-architecture)
    mkdir -p "$droot/var/lib/dpkg/info" "$droot/var/lib/dpkg/updates"
    : >"$droot/var/lib/dpkg/status"
    dpkg_in_root() {
        dpkg --root="$droot" --force-not-root --force-depends --force-bad-path "${force[@]}" "$@" </dev/null >>"$log" 2>&1 ||
            { cat "$log"; check_fail "dpkg $*"; }
    }
    local installed_ini=$droot/etc/countdown/countdown.ini
    # A later version of the package; with "changed", its settings file
    # changed too.
    repack() {  # VERSION [changed]
        local tree=$here/repack-$1
        dpkg-deb -R "$deb" "$tree"
        sed -i "s/^Version: .*/Version: $1/" "$tree/DEBIAN/control"
        [[ "${2:-}" == changed ]] && echo '; a later comment' >>"$tree/etc/countdown/countdown.ini"
        dpkg-deb --root-owner-group -b "$tree" "$here/countdown_$1.deb" >/dev/null
    }
    repack "$version+1"
    repack "$version+2" changed
    edited() { grep -qx 'Duration=90000' "$installed_ini"; }

    dpkg_in_root -i "$deb"
    expect_same "installed: the conffile" "$(cat "$src/window/res/countdown.ini")" "$(cat "$installed_ini" 2>&1)"
    check_eq "dpkg's record of the package's architecture" "$arch" \
        "$(dpkg-query --admindir="$droot/var/lib/dpkg" -W -f='${Architecture}' countdown 2>&1)"
    sed -i 's/^Duration=360000$/Duration=90000/' "$installed_ini"
    dpkg_in_root -i "$here/countdown_$version+1.deb"
    if edited; then
        check_pass "an upgrade with the same settings file keeps the administrator's edit"
    else
        check_fail "an upgrade with the same settings file lost the edit"
    fi
    # Both sides changed: dpkg asks. Told to keep the old one, it lays the
    # package's new file beside it.
    dpkg_in_root --force-confold -i "$here/countdown_$version+2.deb"
    if edited && [[ -f "$installed_ini.dpkg-dist" ]]; then
        check_pass "an upgrade with a changed settings file keeps the edit, the new file beside it"
    else
        check_fail "an upgrade with a changed settings file: edit kept: $(edited && echo yes || echo no), new file beside it: $(ls "$droot/etc/countdown")"
    fi
    dpkg_in_root -r countdown
    if [[ ! -e "$droot/usr/lib/countdown/countdown" ]] && edited; then
        check_pass "removed: the program goes, the edited settings file stays"
    else
        check_fail "removed: $(cd "$droot" && find usr etc -type f)"
    fi
    dpkg_in_root -P countdown
    if [[ ! -e "$installed_ini" ]]; then
        check_pass "purged: the settings file goes"
    else
        check_fail "purged: the settings file stays"
    fi
}

# Whether apt installs the package: on this machine, and on a machine of
# the package's architecture with nothing installed, where every dependency
# must come from the package lists.
deb_apt() {  # ARCH DEB
    local arch=$1 deb=$2 out
    echo "--- $arch: apt-get install --simulate"
    if [[ "$arch" != "$native" ]] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        echo "SKIP (one case): apt on this machine for the $arch package: $arch is not one of its architectures (dpkg --add-architecture)"
    elif out=$(apt-get install --simulate "$deb" 2>&1) && grep -qE "^Inst countdown(:$arch)? " <<<"$out"; then
        check_pass "apt resolves the package on this machine"
    else
        echo "$out"
        check_fail "apt does not install the package on this machine"
    fi
    if compgen -G "/var/lib/apt/lists/*_binary-${arch}_Packages*" >/dev/null; then
        : >"$work/no-packages"
        # The machine's architecture is the package's, and it is its only one.
        if out=$(apt-get install --simulate -o APT::Architecture="$arch" -o APT::Architectures::="$arch" \
            -o Dir::State::status="$work/no-packages" "$deb" 2>&1) && grep -q '^Inst countdown ' <<<"$out"; then
            check_pass "apt resolves the package from the $arch package lists alone ($(grep -c '^Inst ' <<<"$out") packages)"
        else
            echo "$out"
            check_fail "apt does not resolve the package from the $arch package lists alone"
        fi
    else
        echo "SKIP (one case): no $arch package lists here (apt-get update); the $arch run from nothing installed"
    fi
}

# The clock started through /usr/bin/countdown in the scratch root ROOT
# (through RUNNER..., for a foreign architecture), compared with copies of
# the same program.
deb_clock() {  # ARCH ROOT [RUNNER...]
    local arch=$1 root=$2
    shift 2
    echo "--- $arch: the clock started through /usr/bin/countdown in the scratch root${1:+ (under $*)}"
    local program=$root/usr/lib/countdown/countdown conffile=$root/etc/countdown/countdown.ini
    # An installed system finds /etc/countdown/countdown.ini at the root; in
    # the scratch root that file is under $root, so the link is pointed there.
    local link=$root/usr/lib/countdown/countdown.ini
    check_eq "the settings link" /etc/countdown/countdown.ini "$(readlink "$link")"
    ln -sfn "$conffile" "$link"

    app_reference "defaults-$arch" "$program" '' "$@"                            # 00 : 06 : 00
    app_reference "short-$arch" "$program" '[Settings]\nDuration=90000\n' "$@"  # 00 : 01 : 30
    disp_same_picture "$shots/ref-defaults-$arch" "$shots/ref-short-$arch" && check_fail "the references look the same"
    if [[ -n "$reference_display" ]]; then
        if disp_same_picture "$shots/ref-defaults-$arch" "$shots/drawn-defaults"; then
            check_pass "the defaults look as reference_display draws 00 : 06 : 00"
        else
            check_fail "the defaults differ from what reference_display draws (see $shots/ref-defaults-$arch.png, $shots/drawn-defaults.png)"
        fi
    fi

    if app_start "$root/usr/bin" "$@"; then
        if (($#)); then
            check_eq "the process's program: the emulator" "$(command -v "$1")" "$(readlink "/proc/$app/exe")"
        else
            check_eq "the process's program" "$program" "$(readlink "/proc/$app/exe")"
        fi
        if app_shows "defaults-$arch" "unpacked-$arch"; then
            check_pass "shows the defaults"
        else
            check_fail "the display differs from the defaults (see $shots/unpacked-$arch.png)"
        fi
        sed -i 's/^Duration=360000$/Duration=90000/' "$conffile"
        grep -qx 'Duration=90000' "$conffile" || check_fail "the conffile has no line Duration=360000 to edit"
        app_menu 2  # "Reset Timer"
        if wait_for 50 app_shows "short-$arch" "edited-$arch"; then check_pass "after an edit of the conffile and a reset: shows the new duration"; else
            check_fail "after an edit of the conffile and a reset: not the new duration (see $shots/edited-$arch.png)"; fi
        app_close_ends "the unpacked clock"
    else
        check_fail "the unpacked clock shows no window"
    fi
}

for arch in "${debs[@]}"; do
    deb_checks "$arch"
done
check_finish
