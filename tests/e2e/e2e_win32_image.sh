#!/usr/bin/env bash
# The Windows program and its zip as built, read without running them, so
# that they are checked on every machine, also where Wine cannot run them:
# the image is of the build's architecture (PE32 for win32, PE32+ x86-64 for
# win64) and names it in its manifest, imports only DLLs that come with
# Windows and none of those it loads when first needed (the common controls
# for the hint, the accessibility libraries for screen readers), carries
# one icon of one 32 x 32 image at 32 bits and a manifest that asks for
# common controls 6 and to run as its invoker (tests/e2e/win32/pe_resources.py
# reads them), and the zip holds exactly countdown.exe, countdown.ini and
# README.txt, its program of the same architecture.
#
# Usage: e2e_win32_image.sh win32|win64 PATH/TO/countdown.exe PATH/TO/countdown-VERSION-ARCH.zip
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

arch=${1:?usage: e2e_win32_image.sh win32|win64 countdown.exe countdown.zip}
exe=${2:?usage: e2e_win32_image.sh win32|win64 countdown.exe countdown.zip}
zip=${3:?usage: e2e_win32_image.sh win32|win64 countdown.exe countdown.zip}
zip=$(realpath -m "$zip")
. "$(dirname "$0")/x11_lib.sh"
e2e_require cmake i686-w64-mingw32-objdump x86_64-w64-mingw32-objdump python3
. "$(dirname "$0")/../../scripts/wine-env.sh"
e2e_init

case "$arch" in
win32) format=pei-i386 manifest=x86 ;;
win64) format=pei-x86-64 manifest=amd64 ;;
*) echo "FAIL: no such architecture '$arch'"; exit 1 ;;
esac
objdump=$(win_triplet_of "$arch")-objdump

# One image: its format, its manifest's architecture, its imports.
inspect_image() {  # WHAT EXE
    local what=$1 image=$2 imports dll
    check_eq "$what: format" "$format" "$($objdump -f "$image" | sed -n 's/.*file format //p')"
    if grep -aq "processorArchitecture=\"$manifest\"" "$image"; then
        check_pass "$what: the manifest names $manifest"
    else
        check_fail "$what: the manifest does not name $manifest"
    fi
    imports=$($objdump -p "$image" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
    echo "$what imports: $imports"
    [[ -n "$imports" ]] || check_fail "$what: no import read"
    for dll in $imports; do
        case "$dll" in
        kernel32.dll | user32.dll | gdi32.dll | winmm.dll | msvcrt.dll | advapi32.dll | shell32.dll | ole32.dll | \
            api-ms-win-*) ;;
        comctl32.dll | oleacc.dll | oleaut32.dll)
            check_fail "$what imports $dll, which only the hint or a screen reader needs: it loads on first use" ;;
        *) check_fail "$what imports $dll, which does not come with Windows" ;;
        esac
    done
    local facts
    facts=$(python3 "$(dirname "$0")/win32/pe_resources.py" "$image") || check_fail "$what: its resources do not read"
    check_eq "$what: icons" "icon 1: 1 image(s)" "$(grep '^icon [0-9]' <<<"$facts")"
    check_eq "$what: the icon's image" "icon image 32x32 32 bits, data dib 32x32 32 bits" \
        "$(grep '^icon image' <<<"$facts")"
    check_eq "$what: the manifest's common controls" "manifest common-controls 6.0.0.0 6595b64144ccf1df" \
        "$(grep '^manifest common-controls' <<<"$facts")"
    check_eq "$what: the manifest's execution level" "manifest execution-level asInvoker uiAccess=false" \
        "$(grep '^manifest execution-level' <<<"$facts")"
}

if [[ -f "$exe" ]]; then inspect_image "as built" "$exe"; else check_fail "no program at $exe"; fi

case "$(basename "$zip")" in
countdown-*-"$arch".zip) check_pass "zip name $(basename "$zip")" ;;
*) check_fail "zip name $(basename "$zip"), not countdown-VERSION-$arch.zip" ;;
esac
mkdir "$work/zip"
if (cd "$work/zip" && cmake -E tar xf "$zip"); then
    check_eq "zip contents" "README.txt countdown.exe countdown.ini" "$(ls -A "$work/zip" | sort | tr '\n' ' ' | sed 's/ $//')"
    [[ -f "$work/zip/countdown.exe" ]] && inspect_image "in the zip" "$work/zip/countdown.exe"
else
    check_fail "the zip does not unpack"
fi
check_finish
