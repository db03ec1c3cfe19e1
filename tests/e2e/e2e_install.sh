#!/usr/bin/env bash
# The install for one user, round trip: scripts/install into a scratch prefix
# (with a space in its path, as a home folder may have), the validators on
# the desktop entry and the metainfo, the installed program on a virtual X
# display reading the settings file beside it, a second install that leaves
# that file alone (and takes away what only the first one brought), and an
# uninstall that removes exactly what was installed and keeps the settings
# file. A list of installed files that points outside the prefix makes the
# uninstall refuse, removing nothing.
#
# Usage: e2e_install.sh BUILD_DIR   (a build folder that has built the clock)
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

build=$(cd "${1:?usage: e2e_install.sh BUILD_DIR}" && pwd)
exe=$build/bin/countdown
installer=$(cd "$(dirname "$0")/../.." && pwd)/scripts/install
. "$(dirname "$0")/x11_lib.sh"
e2e_require Xvfb openbox xdotool xev xprop import compare wmctrl desktop-file-validate appstreamcli sha256sum stat
e2e_start

app_reference defaults "$exe" ''                            # 00 : 06 : 00
app_reference short "$exe" '[Settings]\nDuration=90000\n'  # 00 : 01 : 30

prefix="$work/home of a user/.local"
ini=$prefix/bin/countdown.ini
# Something of the user's that was there before: it must outlive the uninstall.
mkdir -p "$prefix/share/applications"
echo '[Desktop Entry]' >"$prefix/share/applications/other.desktop"

install_clock() { "$installer" --prefix "$prefix" --from "$build" >"$work/install.log" 2>&1; }
# Every path under the prefix but what app_start keeps beside bin: the
# program's log, its window's events (and, with no window, the windows and
# threads it found).
everything() { (cd "$prefix" && find . -mindepth 1 ! -path './bin.*' | sort); }
# Multi-line values: a diff when they differ.
expect_same() {
    if [[ "$2" == "$3" ]]; then check_pass "$1"; else check_fail "$1 (- expected, + got):"; diff <(echo "$2") <(echo "$3"); fi
}
fingerprint() { stat -c 'inode=%i mode=%a size=%s mtime=%y' "$ini" && sha256sum <"$ini"; }

# ---- install ----------------------------------------------------------------
install_clock || { cat "$work/install.log"; check_fail "the install failed"; check_finish; }
installed=$(everything)
desktop=$(find "$prefix/share/applications" -maxdepth 1 -name '*.desktop' ! -name other.desktop)
metainfo=$(ls "$prefix"/share/metainfo/*.metainfo.xml)
for file in bin/countdown share/icons/hicolor/32x32/apps/countdown.png \
    share/icons/hicolor/scalable/apps/countdown.svg bin/countdown.ini; do
    if [[ -s "$prefix/$file" ]]; then check_pass "installed $file"; else check_fail "no $file"; fi
done
[[ -x "$prefix/bin/countdown" ]] || check_fail "bin/countdown is not executable"

if out=$(desktop-file-validate "$desktop" 2>&1) && [[ -z "$out" ]]; then
    check_pass "desktop-file-validate: clean"
else
    check_fail "desktop-file-validate: $out"
fi
if out=$(appstreamcli validate --no-net --strict "$metainfo" 2>&1); then
    check_pass "appstreamcli validate: clean"
else
    check_fail "appstreamcli validate: $out"
fi
# The tree as a whole: the metainfo's launchable names the installed entry.
mkdir "$work/tree" && ln -s "$prefix" "$work/tree/usr"
if out=$(appstreamcli validate-tree --no-net --strict "$work/tree" 2>&1); then
    check_pass "appstreamcli validate-tree: clean"
else
    check_fail "appstreamcli validate-tree: $out"
fi
check_eq "Exec (quoted, by its absolute path)" "Exec=\"$prefix/bin/countdown\"" "$(grep '^Exec=' "$desktop")"

# ---- the installed program reads the settings file beside it ---------------
# Started without ~/.local/bin on PATH, as a desktop would start the entry.
run_installed() {
    local ref=$1
    if ! app_start "$prefix/bin" env PATH=/usr/bin:/bin; then
        check_fail "the installed program shows no window"
        return
    fi
    if app_shows "$ref" "installed-$ref"; then
        check_pass "the installed program shows the display of $ref"
    else
        check_fail "the installed program's display differs from $ref (see $shots/installed-$ref.png)"
    fi
    if app_close 50; then check_eq "exit code" 0 "$app_rc"; else check_fail "still running after the close"; app_kill; fi
}
run_installed defaults
# The user edits the duration in the installed file, in place.
sed -i 's/^Duration=360000$/Duration=90000/' "$ini"
grep -qx 'Duration=90000' "$ini" || check_fail "the installed settings file has no line Duration=360000 to edit"
run_installed short

# ---- a second install leaves the settings file alone ------------------------
# ... and takes away what an earlier install brought and this one does not.
echo old >"$prefix/share/countdown/old-file"
echo "f share/countdown/old-file" >>"$prefix/share/countdown/installed"
before=$(fingerprint)
install_clock || { cat "$work/install.log"; check_fail "the second install failed"; }
expect_same "the settings file after a second install" "$before" "$(fingerprint)"
expect_same "the files after a second install" "$installed" "$(everything)"

# ---- uninstall --------------------------------------------------------------
"$installer" --prefix "$prefix" --uninstall >"$work/uninstall.log" 2>&1 || check_fail "the uninstall failed"
expect_same "what the uninstall leaves" "$(printf '%s\n' ./bin ./bin/countdown.ini ./share ./share/applications \
    ./share/applications/other.desktop)" "$(everything)"
expect_same "the settings file after the uninstall" "$before" "$(fingerprint)"
if "$installer" --prefix "$prefix" --uninstall >"$work/uninstall.log" 2>&1; then
    check_pass "a second uninstall finds nothing to do"
else
    check_fail "a second uninstall failed"
fi

# ---- a list that points outside the prefix ---------------------------------
install_clock || check_fail "the install after the uninstall failed"
echo outside >"$work/outside"
echo "f ../../outside" >>"$prefix/share/countdown/installed"
installed=$(everything)
if "$installer" --prefix "$prefix" --uninstall >"$work/uninstall.log" 2>&1; then
    check_fail "the uninstall took a list with a path outside the prefix"
else
    check_pass "the uninstall refuses a list with a path outside the prefix"
fi
expect_same "what is left after the refusal" "$installed" "$(everything)"
if [[ -f "$work/outside" ]]; then
    check_pass "the file outside the prefix stays"
else
    check_fail "the file outside the prefix is gone"
fi

check_finish
