# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The Windows program and its zip as built, read as files without running
them, so that they are checked on every machine, also where Wine cannot
run them: the image is of the build's architecture (--arch, else WINEARCH)
and names it in its manifest, imports only DLLs that come with Windows and
none of those it loads when first needed (the common controls for the
hint, the accessibility libraries for screen readers), carries one icon
with every size Windows asks for (16, 20, 24, 32, 40, 48 and 64 pixels at
32 bits, and a 256-pixel PNG) and a manifest that asks for common controls
6 and to run as its invoker (win32/pe_resources.py reads them); the zip
(--zip) holds exactly countdown.exe, countdown.ini, README.txt and the
licences, its program of the same architecture, its countdown.ini giving
the defaults, its README.txt telling how to use and set the clock, its
LICENSE.txt the project's LICENSE and its THIRD-PARTY-NOTICES.txt the
licences of what the static program holds (the mingw-w64 runtime,
winpthreads, libstdc++ and libgcc), each from its Debian package.

    run_module.py test_win32_image.py --exe countdown.exe --zip countdown-V-win32.zip --arch win32
"""
import re
import subprocess
import sys
import zipfile
from pathlib import Path

import pytest

from conftest import require
from wine import HANDED_OUT

HERE = Path(__file__).parent
# Required by the tests, not by a session (scripts/deps.sh installs them).
TOOLS = ("i686-w64-mingw32-objdump", "x86_64-w64-mingw32-objdump")
# format (objdump -f), the manifest's processorArchitecture, the mingw-w64 target
ARCHES = {"win32": ("pei-i386", "x86", "i686-w64-mingw32"), "win64": ("pei-x86-64", "amd64", "x86_64-w64-mingw32")}
WINDOWS_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "winmm.dll", "msvcrt.dll", "advapi32.dll", "shell32.dll",
                "ole32.dll"}
LOADED_ON_FIRST_USE = {"comctl32.dll", "oleacc.dll", "oleaut32.dll"}
ICON_SIZES = [16, 20, 24, 32, 40, 48, 64]
RESOURCES = ["icon 1: 8 image(s)",
             *(f"icon image {n}x{n} 32 bits, data dib {n}x{n} 32 bits" for n in ICON_SIZES),
             "icon image 256x256 32 bits, data png 256x256 32 bits",
             "manifest common-controls 6.0.0.0 6595b64144ccf1df", "manifest execution-level asInvoker uiAccess=false"]
# What the notices must name: each library, the exception, and the Debian
# copyright file of the mingw-w64 runtime of the architecture.
NOTICES = ["libstdc++", "libgcc", "winpthreads", "mingw-w64 runtime", "GCC Runtime Library Exception"]


def objdump(triplet, option, image):
    """What the target's objdump says of the image (its -f or -p)."""
    require(f"{triplet}-objdump")
    out = subprocess.run([f"{triplet}-objdump", option, str(image)], capture_output=True, text=True)
    assert out.returncode == 0, f"{triplet}-objdump does not read {image.name}: {out.stderr.strip()}"
    return out.stdout


@pytest.fixture(scope="module")
def arch(windows_arch):
    if windows_arch not in ARCHES:
        pytest.fail(f"no such architecture {windows_arch!r}", pytrace=False)
    return windows_arch


@pytest.fixture(scope="module")
def unpacked(zip_path, tmp_path_factory):
    folder = tmp_path_factory.mktemp("zip")
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(folder)
    return folder


@pytest.fixture(params=["as built", "in the zip"])
def image(request, exe, unpacked):
    return exe if request.param == "as built" else unpacked / "countdown.exe"


def test_the_image_is_of_the_builds_architecture(image, arch):
    fmt, manifest, triplet = ARCHES[arch]
    header = objdump(triplet, "-f", image)
    assert f"file format {fmt}" in header
    assert f'processorArchitecture="{manifest}"'.encode() in image.read_bytes(), \
        f"the manifest does not name {manifest}"


def test_the_image_imports_only_windows_dlls_and_none_it_loads_on_first_use(image, arch):
    triplet = ARCHES[arch][2]
    imports = sorted({m.lower() for m in re.findall(r"^\s*DLL Name: (\S+)", objdump(triplet, "-p", image), re.M)})
    print("imports:", imports)
    assert imports, "no import read"
    assert not LOADED_ON_FIRST_USE & set(imports), \
        "imports a DLL that only the hint or a screen reader needs: it loads on first use"
    others = [dll for dll in imports if dll not in WINDOWS_DLLS | LOADED_ON_FIRST_USE
              and not dll.startswith("api-ms-win-")]
    assert others == [], "imports DLLs that do not come with Windows"


def test_the_icon_and_the_manifest(image):
    facts = subprocess.run([sys.executable, str(HERE / "win32" / "pe_resources.py"), str(image)],
                           capture_output=True, text=True)
    assert facts.returncode == 0, f"its resources do not read: {facts.stderr}"
    assert facts.stdout.splitlines() == RESOURCES


def test_the_zip_is_named_for_its_architecture_and_holds_the_program_its_settings_help_and_licences(
        zip_path, arch, unpacked):
    assert re.fullmatch(rf"countdown-.+-{arch}\.zip", zip_path.name), f"not countdown-VERSION-{arch}.zip"
    assert sorted(p.name for p in unpacked.iterdir()) == HANDED_OUT
    settings = (unpacked / "countdown.ini").read_text().splitlines()
    assert "Duration=360000" in settings and "Fontsize=80" in settings, "countdown.ini lacks a default"
    readme = (unpacked / "README.txt").read_text().lower()
    assert "space" in readme and "countdown.ini" in readme, "README.txt does not tell how to use and set the clock"


def test_the_zip_carries_the_licence_and_the_notices_of_what_the_program_links(arch, unpacked):
    assert (unpacked / "LICENSE.txt").read_bytes() == (HERE.parents[1] / "LICENSE").read_bytes()
    notices = (unpacked / "THIRD-PARTY-NOTICES.txt").read_text()
    runtime = "mingw-w64-" + ARCHES[arch][2].split("-")[0].replace("_", "-") + "-dev"
    missing = [part for part in [*NOTICES, f"/usr/share/doc/{runtime}/copyright"] if part not in notices]
    assert missing == [], "the notices lack these"
