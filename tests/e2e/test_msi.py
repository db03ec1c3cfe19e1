# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The per-user Windows Installer package (scripts/package,
packaging/windows/), read as a file and installed under Wine as a user
would install it.

As a file (msitools' msiinfo): it installs into
%LOCALAPPDATA%\\Programs\\countdown with a Start-menu shortcut; the settings
file's component carries NeverOverwrite and Permanent, which wixl drops and
msi.sh sets; it asks for no elevation; a higher version built from the
same files keeps the upgrade code and takes a new product code; rebuilt
from its own files in two folders, it gives its own bytes again (the same
commit, the same bytes).

Under Wine, in a private prefix (wine.py's fixtures) on the road this
machine has for the package's architecture: msiexec /i ... /qn installs it;
countdown.exe starts from its installed folder and shows the ini's
duration; the user edits the ini, an upgrade to a higher version (built by
the test) keeps the edit and the clock shows it; the older package then
refuses to install; msiexec /x removes the program, the shortcut and the
uninstall entry and leaves the edited ini.

The artefact stage runs it once for each MSI (scripts/test package):
    WINEARCH=win64 run_module.py test_msi.py --msi dist/countdown-0.1.0-win64.msi \\
        --exe build-package/win64/bin/countdown.exe --probe build-win64/bin/win32_probe.exe
"""
import datetime
import hashlib
import os
import re
import subprocess
from pathlib import Path

import pytest

from conftest import path_option, require
from wine import HANDED_OUT

# msitools (msiinfo, msiextract, msibuild), wixl and faketime: the test
# reads the package and builds the higher version with msi.sh.
TOOLS = ("msiinfo", "msiextract", "msibuild", "wixl", "faketime")
ROOT = Path(__file__).resolve().parents[2]
MSI_SH = ROOT / "packaging" / "windows" / "msi.sh"
SETTINGS_KEPT = 16 | 128  # msidbComponentAttributesPermanent | msidbComponentAttributesNeverOverwrite
# Wine would also write a Linux menu entry for the shortcut into the real
# home folder (winemenubuilder).
NO_MENU = {"WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d"}


def msiinfo(*args):
    return subprocess.run(["msiinfo", *map(str, args)], check=True, capture_output=True, text=True,
                          env={**os.environ, "TZ": "UTC"}).stdout


def table(msi, name):
    """The rows of table name as dicts (msiinfo export: names, types, keys, rows)."""
    lines = msiinfo("export", msi, name).splitlines()
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:]]


def properties(msi):
    return {row["Property"]: row["Value"] for row in table(msi, "Property")}


def summary(msi):
    return dict(line.split(": ", 1) for line in msiinfo("suminfo", msi).splitlines() if ": " in line)


def build(like, arch, files, version, out, epoch):
    """packaging/windows/msi.sh, at the build time epoch and from the
    commit that the package like was built from."""
    commit = properties(like)["CountdownCommit"]
    subprocess.run(["bash", str(MSI_SH), arch, str(files), version, str(out)], check=True,
                   env={**os.environ, "SOURCE_DATE_EPOCH": str(epoch), "COUNTDOWN_COMMIT": commit})
    return out


@pytest.fixture(scope="module")
def msi(request):
    require(*TOOLS)
    return path_option(request, "--msi", "package", "PATH/TO/countdown-VERSION-ARCH.msi")


@pytest.fixture(scope="module")
def arch(msi):
    return re.search(r"-(win32|win64)\.msi$", msi.name)[1]


@pytest.fixture(scope="module")
def built_at(msi):
    """The package's build time, from its summary's Created (UTC)."""
    created = datetime.datetime.strptime(summary(msi)["Created"], "%a %b %d %H:%M:%S %Y")
    return int(created.replace(tzinfo=datetime.timezone.utc).timestamp())


@pytest.fixture(scope="module")
def files(msi, tmp_path_factory):
    """The package's files, as msiextract takes them out of it."""
    folder = tmp_path_factory.mktemp("extracted")
    subprocess.run(["msiextract", "-C", str(folder), str(msi)], check=True, capture_output=True)
    return folder / "Programs" / "countdown"


@pytest.fixture(scope="module")
def newer(msi, arch, files, built_at, tmp_path_factory):
    """The same files as the next patch version's package."""
    major, minor, patch = properties(msi)["ProductVersion"].split(".")
    version = f"{major}.{minor}.{int(patch) + 1}"
    return build(msi, arch, files, version, tmp_path_factory.mktemp("newer") / f"countdown-{version}-{arch}.msi",
                 built_at)


def test_installs_per_user_with_a_shortcut(msi, arch):
    directories = {row["Directory"]: (row["Directory_Parent"], row["DefaultDir"]) for row in table(msi, "Directory")}
    assert directories["INSTALLDIR"] == ("ProgramsFolder", "countdown")
    assert directories["ProgramsFolder"] == ("LocalAppDataFolder", "Programs")
    assert sorted(row["FileName"] for row in table(msi, "File")) == HANDED_OUT
    shortcuts = [(row["Directory_"], row["Name"], row["Target"]) for row in table(msi, "Shortcut")]
    assert shortcuts == [("ProgramMenuFolder", "countdown", "[INSTALLDIR]countdown.exe")]
    # Word Count 2 (compressed) + 8 (no elevation): a user installs it
    # without administrator rights.
    assert int(summary(msi)["Source"].split()[0]) & 8
    assert "ALLUSERS" not in properties(msi)
    # The platform as Windows Installer names it: a 32-bit package that
    # says "x86" does not open (status 1633).
    assert summary(msi)["Template"] == {"win32": "Intel;1033", "win64": "x64;1033"}[arch]


def test_the_settings_file_is_never_overwritten_nor_removed(msi):
    components = {row["Component"]: row for row in table(msi, "Component")}
    settings = components["Settings"]
    assert settings["KeyPath"] == "countdown.ini"
    assert int(settings["Attributes"]) & SETTINGS_KEPT == SETTINGS_KEPT, \
        f"Settings has attributes {settings['Attributes']}: not NeverOverwrite (128) and Permanent (16)"
    # The program's files go with an uninstall and are replaced by an upgrade.
    assert int(components["Program"]["Attributes"]) & SETTINGS_KEPT == 0


def test_an_upgrade_has_the_same_upgrade_code_and_a_new_product_code(msi, newer):
    old, new = properties(msi), properties(newer)
    assert new["UpgradeCode"] == old["UpgradeCode"]
    assert new["ProductCode"] != old["ProductCode"]
    assert summary(newer)["Revision number (UUID)"] != summary(msi)["Revision number (UUID)"]
    # Installing it finds and removes the installed version (a major upgrade).
    upgrades = [(row["VersionMin"], row["VersionMax"], row["ActionProperty"]) for row in table(newer, "Upgrade")]
    assert ("", new["ProductVersion"], "WIX_UPGRADE_DETECTED") in upgrades


def test_the_same_commit_gives_the_same_bytes(msi, arch, files, built_at, tmp_path):
    version = properties(msi)["ProductVersion"]
    sums = {}
    for folder in ("one", "two"):
        out = build(msi, arch, files, version, tmp_path / folder / msi.name, built_at)
        sums[folder] = hashlib.sha256(out.read_bytes()).hexdigest()
        print(f"{sums[folder]}  {out}")
    assert sums["one"] == sums["two"] == hashlib.sha256(msi.read_bytes()).hexdigest()


# ---- under Wine ----------------------------------------------------------------

class Installer:
    """msiexec and the uninstall entries in the module's prefix, each run
    logged into the test's folder."""

    def __init__(self, wine, folder):
        self.wine, self.folder = wine, folder
        users = [p for p in (wine.prefix / "drive_c" / "users").iterdir() if p.name != "Public"]
        assert len(users) == 1, f"the prefix has users {users}"
        self.home = users[0]
        self.installed = self.home / "AppData" / "Local" / "Programs" / "countdown"
        self.shortcut = self.home / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" / "Programs" / \
            "countdown.lnk"
        self.runs = 0

    def tool(self, *args):
        """Wine's own tool with the prefix's loader: (status, output)."""
        out = subprocess.run([*self.wine.road.helper, *map(str, args)], env=self.wine.environ(**NO_MENU),
                             stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=180)
        return out.returncode, out.stdout.replace("\r", "")

    def msiexec(self, action, msi):
        self.runs += 1
        log = self.folder / f"msiexec-{self.runs}{action.replace('/', '-')}.log"
        status, _ = self.tool("msiexec", action, "Z:" + str(msi).replace("/", "\\"), "/qn",
                              "/l*v", "Z:" + str(log).replace("/", "\\"))
        print(f"msiexec {action} {msi.name} /qn: status {status} (log {log.name})")
        return status

    def entries(self):
        """The uninstall entries that name countdown: {product code}."""
        status, out = self.tool("uninstaller", "--list")
        assert status == 0, f"uninstaller --list: status {status}"
        return {line.split("|")[0] for line in out.splitlines() if line.endswith("|||countdown")}

    def contents(self):
        return sorted(p.name for p in self.installed.iterdir()) if self.installed.is_dir() else None


def duration_display(ms):
    s = ms // 1000
    return f"{s // 3600:02d} : {s // 60 % 60:02d} : {s % 60:02d}"


def test_install_upgrade_uninstall_under_wine(wine, wine_clock, msi, newer, run_folder):
    """The whole life of an installation, step by step, as it ran."""
    first, second = properties(msi)["ProductCode"], properties(newer)["ProductCode"]
    setup = Installer(wine, run_folder)
    assert setup.entries() == set(), "the fresh prefix already has countdown installed"

    assert setup.msiexec("/i", msi) == 0
    print(f"installed: {setup.installed} holds {setup.contents()}")
    assert setup.contents() == HANDED_OUT
    assert setup.shortcut.is_file(), f"no shortcut {setup.shortcut}"
    link = setup.shortcut.read_bytes()
    assert b"countdown.exe" in link or "countdown.exe".encode("utf-16-le") in link, \
        "the shortcut names no countdown.exe"
    assert setup.entries() == {first}
    print(f"the uninstall entry: {first}; the shortcut: {setup.shortcut.name}")

    ini = setup.installed / "countdown.ini"
    default = int(re.search(r"^Duration=(\d+)", ini.read_text(), re.M)[1])
    clock = wine_clock(folder=setup.installed)
    assert clock.displays(duration_display(default), 15), f"the installed clock shows {clock.display()!r}"
    print(f"the installed clock shows {clock.display()}")
    clock.kill()

    edited = 5400000
    ini.write_text(re.sub(r"^Duration=\d+", f"Duration={edited}", ini.read_text(), flags=re.M))
    print(f"edited: Duration={edited}")

    assert setup.msiexec("/i", newer) == 0
    assert setup.entries() == {second}, "the upgrade did not replace the uninstall entry"
    assert setup.contents() == HANDED_OUT
    assert f"Duration={edited}" in ini.read_text(), \
        f"the upgrade replaced the edited ini: {re.search(r'^Duration=.*$', ini.read_text(), re.M)[0]}"
    clock = wine_clock(folder=setup.installed)
    assert clock.displays(duration_display(edited), 15), f"the upgraded clock shows {clock.display()!r}"
    print(f"upgraded to {properties(newer)['ProductVersion']}: the entry {second}, the ini kept, "
          f"the clock shows {clock.display()}")
    clock.kill()

    # The older package refuses to go over the newer one.
    refused = setup.msiexec("/i", msi)
    assert refused != 0, "the older package installed over the newer one"
    assert setup.entries() == {second}
    assert f"Duration={edited}" in ini.read_text()
    print(f"downgrade refused (status {refused}): the entry {second} stays")

    assert setup.msiexec("/x", newer) == 0
    left = re.search(r"^Duration=.*$", ini.read_text(), re.M)[0] if ini.exists() else "no ini"
    print(f"uninstalled: {setup.installed} holds {setup.contents()} ({left}); "
          f"shortcut there: {setup.shortcut.exists()}; entries: {sorted(setup.entries())}")
    assert setup.contents() == ["countdown.ini"]
    assert f"Duration={edited}" in ini.read_text()
    assert not setup.shortcut.exists()
    assert setup.entries() == set()
