#!/usr/bin/env bash
# The Windows program and its zip as built, read without running them, so
# that they are checked on every machine, also where Wine cannot run them:
# the image is of the build's architecture (PE32 for win32, PE32+ x86-64 for
# win64) and names it in its manifest, imports only DLLs that come with
# Windows and none of those it loads when first needed (the common controls
# for the hint, the accessibility libraries for screen readers), carries
# one icon with the images Windows asks for (16, 20, 24, 32, 40, 48 and 64
# pixels at 32 bits, and a 256-pixel PNG) and a manifest that asks for
# common controls 6 and to run as its invoker (tests/e2e/win32/pe_resources.py
# reads them), and the zip holds exactly countdown.exe, countdown.ini,
# README.txt, LICENSE.txt (the project's LICENSE) and
# THIRD-PARTY-NOTICES.txt (the licences of the mingw-w64 runtime,
# winpthreads, libstdc++ and libgcc, each from its Debian package), its
# program of the same architecture.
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
    local size images=""
    for size in 16 20 24 32 40 48 64; do
        images+="icon image ${size}x$size 32 bits, data dib ${size}x$size 32 bits"$'\n'
    done
    images+="icon image 256x256 32 bits, data png 256x256 32 bits"
    check_eq "$what: icons" "icon 1: 8 image(s)" "$(grep '^icon [0-9]' <<<"$facts")"
    check_eq "$what: the icon's images" "$images" "$(grep '^icon image' <<<"$facts")"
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
    check_eq "zip contents" "LICENSE.txt README.txt THIRD-PARTY-NOTICES.txt countdown.exe countdown.ini" \
        "$(ls -A "$work/zip" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')"
    if cmp -s "$work/zip/LICENSE.txt" "$(dirname "$0")/../../LICENSE"; then
        check_pass "LICENSE.txt is the project's LICENSE"
    else
        check_fail "LICENSE.txt differs from the project's LICENSE"
    fi
    notices=$work/zip/THIRD-PARTY-NOTICES.txt
    for part in "libstdc++" "libgcc" "winpthreads" "mingw-w64 runtime" "GCC Runtime Library Exception" \
        "/usr/share/doc/mingw-w64-$(win_triplet_of "$arch" | sed 's/_/-/; s/-w64-mingw32//')-dev/copyright"; do
        if grep -qF -- "$part" "$notices"; then
            check_pass "the notices name $part"
        else
            check_fail "the notices lack $part"
        fi
    done
    [[ -f "$work/zip/countdown.exe" ]] && inspect_image "in the zip" "$work/zip/countdown.exe"
else
    check_fail "the zip does not unpack"
fi
check_finish
