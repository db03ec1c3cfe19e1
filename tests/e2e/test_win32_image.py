"""The Windows program and its zip as built, read as files without running
them, so that they are checked on every machine, also where Wine cannot
run them: the image is of the build's architecture (--arch, else WINEARCH)
and names it in its manifest, imports only DLLs that come with Windows and
none of those it loads when first needed (the common controls for the
hint, the accessibility libraries for screen readers), carries one icon of
one 32 x 32 image at 32 bits and a manifest that asks for common controls 6
and to run as its invoker (win32/pe_resources.py reads them); the zip
(--zip) holds exactly countdown.exe, countdown.ini and README.txt, its
program of the same architecture, its countdown.ini giving the defaults and
its README.txt telling how to use and set the clock.

    run_module.py test_win32_image.py --exe countdown.exe --zip countdown-V-win32.zip --arch win32
"""
import re
import subprocess
import sys
import zipfile
from pathlib import Path

import pytest

from conftest import require

HERE = Path(__file__).parent
# Required by the tests, not by a session (scripts/deps.sh installs them).
TOOLS = ("i686-w64-mingw32-objdump", "x86_64-w64-mingw32-objdump")
# format (objdump -f), the manifest's processorArchitecture, the mingw-w64 target
ARCHES = {"win32": ("pei-i386", "x86", "i686-w64-mingw32"), "win64": ("pei-x86-64", "amd64", "x86_64-w64-mingw32")}
WINDOWS_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "winmm.dll", "msvcrt.dll", "advapi32.dll", "shell32.dll",
                "ole32.dll"}
LOADED_ON_FIRST_USE = {"comctl32.dll", "oleacc.dll", "oleaut32.dll"}
ZIP_CONTENTS = ["README.txt", "countdown.exe", "countdown.ini"]
RESOURCES = ["icon 1: 1 image(s)", "icon image 32x32 32 bits, data dib 32x32 32 bits",
             "manifest common-controls 6.0.0.0 6595b64144ccf1df", "manifest execution-level asInvoker uiAccess=false"]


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


def test_the_zip_is_named_for_its_architecture_and_holds_three_files(zip_path, arch, unpacked):
    assert re.fullmatch(rf"countdown-.+-{arch}\.zip", zip_path.name), f"not countdown-VERSION-{arch}.zip"
    assert sorted(p.name for p in unpacked.iterdir()) == ZIP_CONTENTS
    settings = (unpacked / "countdown.ini").read_text().splitlines()
    assert "Duration=360000" in settings and "Fontsize=80" in settings, "countdown.ini lacks a default"
    readme = (unpacked / "README.txt").read_text().lower()
    assert "space" in readme and "countdown.ini" in readme, "README.txt does not tell how to use and set the clock"
