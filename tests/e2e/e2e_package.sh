#!/usr/bin/env bash
# What scripts/package makes: the folder of artefacts, and the Debian
# package in it as a user and as Debian's tools meet it:
# - the folder holds the package, the zips of the Windows architectures
#   named, all of one version, and SHA256SUMS, whose sums hold for all the
#   rest;
# - lintian finds no error and no warning;
# - it holds exactly the expected paths, all root's, none world-writable,
#   the program stripped, the settings file a conffile in /etc with the
#   defaults and a comment on each key, the desktop entry and metainfo valid,
#   the manual page without a warning from man;
# - dpkg, in a root of its own, keeps the administrator's edit of the
#   conffile through upgrades (an upgrade that changes the file too puts the
#   new one beside it when told to keep the old), keeps it on a remove, and
#   takes it away on a purge;
# - apt finds every dependency: on this machine, and on one with nothing
#   installed, from the package lists alone;
# - unpacked into a scratch root (dpkg-deb -x) and started there through the
#   /usr/bin link on a virtual X display, the clock shows the defaults; after
#   an edit of the conffile in that root and a "Reset Timer" it shows the new
#   duration.
#
# Usage: e2e_package.sh DIST [win32|win64...]   (DIST: the folder of
#        artefacts; then the Windows architectures whose zips it must hold)
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

dist=$(realpath "${1:?usage: e2e_package.sh DIST [win32|win64...]}")
shift
src=$(cd "$(dirname "$0")/../.." && pwd)
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xprop import compare wmctrl dpkg-deb dpkg lintian apt-get man readelf desktop-file-validate appstreamcli sha256sum
e2e_start

expect_same() {  # WHAT EXPECTED ACTUAL (multi-line: a diff when they differ)
    if [[ "$2" == "$3" ]]; then check_pass "$1"; else check_fail "$1 (- expected, + got):"; diff <(echo "$2") <(echo "$3"); fi
}

# ---- the folder -------------------------------------------------------------
echo "--- the folder $dist"
debs=("$dist"/countdown_*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f "${debs[0]}" ]]; then
    check_fail "not one package in $dist: ${debs[*]}"
    check_finish
fi
deb=${debs[0]}
# The application's id, as the metainfo the package was built from gives it.
app_id=$(sed -n 's|.*<id>\([^<]*\)</id>.*|\1|p' "$src/window/res/countdown.metainfo.xml")
[[ -n "$app_id" ]] || { check_fail "no application id in the metainfo"; check_finish; }
field() { dpkg-deb -f "$deb" "$1"; }
version=$(field Version)
artefacts=$(basename "$deb")
for win in "$@"; do artefacts+=$'\n'"countdown-$version-$win.zip"; done
expect_same "the artefacts, of version $version" "$(sort <<<"$artefacts"$'\n'SHA256SUMS)" "$(ls -A "$dist" | sort)"
expect_same "SHA256SUMS names every artefact" "$(sort <<<"$artefacts")" "$(awk '{ print $2 }' "$dist/SHA256SUMS" | sort)"
if out=$(cd "$dist" && sha256sum --check --strict SHA256SUMS 2>&1); then
    check_pass "the sums hold"
else
    check_fail "sha256sum --check: $out"
fi

# ---- lintian ----------------------------------------------------------------
echo "--- lintian"
out=$(lintian --fail-on error,warning --show-overrides "$deb" 2>&1)
rc=$?
[[ -n "$out" ]] && echo "$out"
if ((rc == 0)) && ! grep -qE '^[EW]: ' <<<"$out"; then check_pass "lintian: no error, no warning"; else check_fail "lintian (exit code $rc)"; fi

# ---- the fields ---------------------------------------------------------------
echo "--- the fields"
check_eq "Package" countdown "$(field Package)"
check_eq "Architecture" "$(dpkg --print-architecture)" "$(field Architecture)"
if [[ "$deb" == */countdown_"$(field Version)"_"$(field Architecture)".deb ]]; then
    check_pass "the file is named after the package's version and architecture"
else
    check_fail "the file's name $(basename "$deb") is not the package's"
fi
# Computed from the program's libraries: the Qt ones and the C library.
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6; do
    if grep -qE "(^|, )$lib( |,|$)" <<<"$(field Depends)"; then
        check_pass "Depends names $lib"
    else
        check_fail "Depends lacks $lib: $(field Depends)"
    fi
done
check_eq "conffiles" /etc/countdown/countdown.ini "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)"

# ---- the contents -----------------------------------------------------------
echo "--- the contents (dpkg-deb -c)"
# MODE PATH [-> TARGET], one a line, as the package must hold them.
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
listing=$(dpkg-deb -c "$deb")
by_path() { LC_ALL=C sort -k2; }
expect_same "the paths, their kinds and modes" "$(by_path <<<"$expected")" \
    "$(awk '{ $2 = $3 = $4 = $5 = ""; print }' <<<"$listing" | tr -s ' ' | by_path)"
check_eq "owners other than root/root" "" "$(awk '$2 != "root/root"' <<<"$listing")"
# Links are always rwx for all; their targets' modes are what counts.
check_eq "world-writable entries" "" "$(awk '$1 !~ /^l/ && substr($1, 9, 1) == "w"' <<<"$listing")"

# ---- unpacked -----------------------------------------------------------------
echo "--- unpacked into a scratch root (dpkg-deb -x)"
root=$work/root
dpkg-deb -x "$deb" "$root" || { check_fail "dpkg-deb -x"; check_finish; }
program=$root/usr/lib/countdown/countdown
conffile=$root/etc/countdown/countdown.ini
sections=$(readelf -S -W "$program")
if grep -qE ' \.(symtab|debug_[a-z]+) ' <<<"$sections"; then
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
if out=$(man --warnings -l "$root/usr/share/man/man1/countdown.1.gz" 2>&1 >"$work/man.txt") && [[ -z "$out" ]]; then
    check_pass "man countdown: no warning"
else
    check_fail "man countdown: $out"
fi
for topic in Duration Fontsize /etc/countdown/countdown.ini "Reset Timer" "Left click" "Right click"; do
    if grep -qF "$topic" "$work/man.txt"; then
        check_pass "the manual page tells of $topic"
    else
        check_fail "the manual page does not tell of $topic"
    fi
done

# ---- the conffile through install, upgrade, remove and purge ---------------
echo "--- dpkg in a scratch root of its own: the conffile's life"
# dpkg installs into another root, as another user, and without the
# dependencies, which that root's empty database does not know.
droot=$work/dpkg-root
mkdir -p "$droot/var/lib/dpkg/info" "$droot/var/lib/dpkg/updates"
: >"$droot/var/lib/dpkg/status"
dpkg_in_root() { dpkg --root="$droot" --force-not-root --force-depends --force-bad-path "$@" </dev/null >>"$work/dpkg.log" 2>&1; }
installed_ini=$droot/etc/countdown/countdown.ini
# A later version of the package; with "changed", its settings file
# changed too.
repack() {  # VERSION [changed]
    local tree=$work/repack-$1
    dpkg-deb -R "$deb" "$tree"
    sed -i "s/^Version: .*/Version: $1/" "$tree/DEBIAN/control"
    [[ "${2:-}" == changed ]] && echo '; a later comment' >>"$tree/etc/countdown/countdown.ini"
    dpkg-deb --root-owner-group -b "$tree" "$work/countdown_$1.deb" >/dev/null
}
repack "$version+1"
repack "$version+2" changed
edited() { grep -qx 'Duration=90000' "$installed_ini"; }

dpkg_in_root -i "$deb" || { cat "$work/dpkg.log"; check_fail "dpkg -i"; }
expect_same "installed: the conffile" "$(cat "$src/window/res/countdown.ini")" "$(cat "$installed_ini" 2>&1)"
sed -i 's/^Duration=360000$/Duration=90000/' "$installed_ini"
dpkg_in_root -i "$work/countdown_$version+1.deb" || { cat "$work/dpkg.log"; check_fail "dpkg -i (upgrade)"; }
if edited; then
    check_pass "an upgrade with the same settings file keeps the administrator's edit"
else
    check_fail "an upgrade with the same settings file lost the edit"
fi
# Both sides changed: dpkg asks. Told to keep the old one, it lays the
# package's new file beside it.
dpkg_in_root --force-confold -i "$work/countdown_$version+2.deb" || { cat "$work/dpkg.log"; check_fail "dpkg -i (upgrade, both changed)"; }
if edited && [[ -f "$installed_ini.dpkg-dist" ]]; then
    check_pass "an upgrade with a changed settings file keeps the edit, the new file beside it"
else
    check_fail "an upgrade with a changed settings file: edit kept: $(edited && echo yes || echo no), new file beside it: $(ls "$droot/etc/countdown")"
fi
dpkg_in_root -r countdown || { cat "$work/dpkg.log"; check_fail "dpkg -r"; }
if [[ ! -e "$droot/usr/lib/countdown/countdown" ]] && edited; then
    check_pass "removed: the program goes, the edited settings file stays"
else
    check_fail "removed: $(cd "$droot" && find usr etc -type f)"
fi
dpkg_in_root -P countdown || { cat "$work/dpkg.log"; check_fail "dpkg -P"; }
if [[ ! -e "$installed_ini" ]]; then
    check_pass "purged: the settings file goes"
else
    check_fail "purged: the settings file stays"
fi

# ---- apt ------------------------------------------------------------------------
echo "--- apt-get install --simulate"
if out=$(apt-get install --simulate "$deb" 2>&1) && grep -q '^Inst countdown ' <<<"$out"; then
    check_pass "apt resolves the package on this machine"
else
    echo "$out"
    check_fail "apt does not install the package on this machine"
fi
# A machine with nothing installed: every dependency must come from the
# package lists, as on a fresh install.
if compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
    : >"$work/no-packages"
    if out=$(apt-get install --simulate -o Dir::State::status="$work/no-packages" "$deb" 2>&1) &&
        grep -q '^Inst countdown ' <<<"$out"; then
        check_pass "apt resolves the package from the package lists alone ($(grep -c '^Inst ' <<<"$out") packages)"
    else
        echo "$out"
        check_fail "apt does not resolve the package from the package lists alone"
    fi
else
    echo "SKIP (one case): no package lists here (apt-get update); the run from nothing installed"
fi

# ---- the clock in the scratch root ------------------------------------------
echo "--- the clock started through /usr/bin/countdown in the scratch root"
# An installed system finds /etc/countdown/countdown.ini at the root; in the
# scratch root that file is under $root, so the link is pointed there.
link=$root/usr/lib/countdown/countdown.ini
check_eq "the settings link" /etc/countdown/countdown.ini "$(readlink "$link")"
ln -sfn "$conffile" "$link"

app_reference defaults "$program" ''                            # 00 : 06 : 00
app_reference short "$program" '[Settings]\nDuration=90000\n'  # 00 : 01 : 30
disp_same_picture "$shots/ref-defaults" "$shots/ref-short" && check_fail "the references look the same"

if app_start "$root/usr/bin"; then
    check_eq "the process's program" "$program" "$(readlink "/proc/$app/exe")"
    if app_shows defaults unpacked; then
        check_pass "shows the defaults"
    else
        check_fail "the display differs from the defaults (see $shots/unpacked.png)"
    fi
    sed -i 's/^Duration=360000$/Duration=90000/' "$conffile"
    grep -qx 'Duration=90000' "$conffile" || check_fail "the conffile has no line Duration=360000 to edit"
    app_menu 2  # "Reset Timer"
    if wait_for 50 app_shows short edited; then check_pass "after an edit of the conffile and a reset: shows the new duration"; else
        check_fail "after an edit of the conffile and a reset: not the new duration (see $shots/edited.png)"; fi
    app_close_ends "the unpacked clock"
else
    check_fail "the unpacked clock shows no window"
fi

check_finish
