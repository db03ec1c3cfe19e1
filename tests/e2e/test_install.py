# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The install for one user, round trip: scripts/install into a scratch
prefix (with a space in its path, as a home folder may have), the
validators on the desktop entry and the metainfo, the installed program on
a virtual X display reading the settings file beside it, a second install
that leaves that file alone (and takes away what only the first one
brought), and an uninstall that removes exactly what was installed and
keeps the settings file. A list of installed files that points outside the
prefix makes the uninstall refuse, removing nothing.

The build folder comes in COUNTDOWN_BUILD_DIR (tests/e2e/CMakeLists.txt)."""
import os
import subprocess
from pathlib import Path

import pytest

import x11

TOOLS = ("desktop-file-validate", "appstreamcli")
INSTALLER = Path(__file__).resolve().parents[2] / "scripts" / "install"
SHORT = "[Settings]\nDuration=90000\n"  # 00 : 01 : 30


class Prefix:
    """A scratch prefix under a user's home with a space in its name, and
    something of the user's in it from before."""

    def __init__(self, folder, build):
        self.root = folder / "home of a user" / ".local"
        self.build = build
        self.ini = self.root / "bin" / "countdown.ini"
        (self.root / "share" / "applications").mkdir(parents=True)
        (self.root / "share" / "applications" / "other.desktop").write_text("[Desktop Entry]\n")

    def run(self, *words):
        return subprocess.run([str(INSTALLER), "--prefix", str(self.root), *words],
                              capture_output=True, text=True, timeout=120)

    def install(self):
        done = self.run("--from", str(self.build))
        assert done.returncode == 0, f"the install failed: {done.stdout}{done.stderr}"

    def uninstall(self):
        return self.run("--uninstall")

    def everything(self):
        """Every path under the prefix but what Clock.start keeps beside
        bin: the program's log and its window's events."""
        return sorted(f"./{p.relative_to(self.root)}" for p in self.root.rglob("*")
                      if not p.relative_to(self.root).parts[0].startswith("bin."))


@pytest.fixture
def prefix(run_folder):
    build = os.environ.get("COUNTDOWN_BUILD_DIR")
    if not build:
        pytest.fail("no build folder given (COUNTDOWN_BUILD_DIR)", pytrace=False)
    one = Prefix(run_folder, Path(build))
    one.install()
    return one


def validate(*command):
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, (done.stdout + done.stderr).strip()


def test_the_install_brings_valid_files_and_an_entry_that_starts_the_installed_program(prefix, run_folder):
    for file in ("bin/countdown", "share/icons/hicolor/32x32/apps/countdown.png",
                 "share/icons/hicolor/scalable/apps/countdown.svg", "bin/countdown.ini"):
        assert (prefix.root / file).is_file() and (prefix.root / file).stat().st_size > 0, f"no {file}"
    assert os.access(prefix.root / "bin/countdown", os.X_OK), "bin/countdown is not executable"
    [desktop] = [p for p in (prefix.root / "share/applications").glob("*.desktop") if p.name != "other.desktop"]
    [metainfo] = (prefix.root / "share/metainfo").glob("*.metainfo.xml")
    code, out = validate("desktop-file-validate", str(desktop))
    assert (code, out) == (0, ""), f"desktop-file-validate: {out}"
    # The tree as a whole: the metainfo itself, and its launchable naming the
    # installed entry.
    (run_folder / "tree").mkdir()
    (run_folder / "tree" / "usr").symlink_to(prefix.root)
    code, out = validate("appstreamcli", "validate-tree", "--no-net", "--strict", str(run_folder / "tree"))
    assert code == 0, f"appstreamcli validate-tree: {out}"
    exec_lines = [l for l in desktop.read_text().splitlines() if l.startswith("Exec=")]
    assert exec_lines == [f'Exec="{prefix.root}/bin/countdown"'], "Exec: quoted, by its absolute path"


def test_the_installed_program_reads_the_settings_file_beside_it(prefix, clock, x_session, shots):
    defaults = clock("ref-defaults").settled_shot(shots / "ref-defaults.png")
    short = clock("ref-short", SHORT).settled_shot(shots / "ref-short.png")
    assert defaults is not None and short is not None, "a reference display does not settle"

    def run_installed(reference, name):
        # Started without ~/.local/bin on PATH, as a desktop starts the entry.
        timer = x11.Clock.start(x_session, prefix.root / "bin", runner=["env", "PATH=/usr/bin:/bin"])
        try:
            assert timer.shows(reference, shots / f"installed-{name}.png"), \
                f"the installed program's display differs from {name} (see installed-{name}.png)"
            timer.close_request()
            assert timer.wait_exit(5), "still running 5 s after the close"
            assert timer.returncode == 0
        finally:
            timer.kill()

    run_installed(defaults, "defaults")
    # The user edits the duration in the installed file, in place.
    text = prefix.ini.read_text()
    assert "\nDuration=360000\n" in f"\n{text}", "the installed settings file has no line Duration=360000 to edit"
    prefix.ini.write_text(text.replace("Duration=360000\n", "Duration=90000\n"))
    run_installed(short, "short")


def test_a_second_install_keeps_the_settings_file_and_takes_away_what_only_the_first_brought(prefix):
    installed = prefix.everything()
    (prefix.root / "share/countdown/old-file").write_text("old\n")
    with open(prefix.root / "share/countdown/installed", "a") as listing:
        listing.write("f share/countdown/old-file\n")
    before = x11.fingerprint(prefix.ini)
    prefix.install()
    assert x11.fingerprint(prefix.ini) == before, "the settings file changed in a second install"
    assert prefix.everything() == installed


def test_the_uninstall_removes_what_was_installed_and_keeps_the_settings_file(prefix):
    before = x11.fingerprint(prefix.ini)
    done = prefix.uninstall()
    assert done.returncode == 0, f"the uninstall failed: {done.stdout}{done.stderr}"
    assert prefix.everything() == ["./bin", "./bin/countdown.ini", "./share", "./share/applications",
                                   "./share/applications/other.desktop"]
    assert x11.fingerprint(prefix.ini) == before, "the settings file changed in the uninstall"
    again = prefix.uninstall()
    assert again.returncode == 0, f"a second uninstall failed: {again.stdout}{again.stderr}"


def test_the_uninstall_refuses_a_list_that_points_outside_the_prefix(prefix, run_folder):
    outside = run_folder / "outside"
    outside.write_text("outside\n")
    with open(prefix.root / "share/countdown/installed", "a") as listing:
        listing.write("f ../../outside\n")
    installed = prefix.everything()
    assert prefix.uninstall().returncode != 0, "the uninstall took a list with a path outside the prefix"
    assert prefix.everything() == installed, "the refused uninstall removed something"
    assert outside.is_file(), "the file outside the prefix is gone"
