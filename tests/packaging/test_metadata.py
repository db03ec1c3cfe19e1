# SPDX-FileCopyrightText: 2026 The countdown developers
# SPDX-License-Identifier: MIT
"""The release's version and history, written once each: the project's
version in CMakeLists.txt, the releases in packaging/debian/changelog. The
changelog's newest entry names the project's version, and the metainfo the
build made (packaging/CMakeLists.txt) lists every entry as a release of the
same date, newest first, and passes appstreamcli's pedantic validation
without a note. The install step (scripts/deps.sh package) brings what the
package's Build-Depends names.

Run by CTest (tests/packaging/CMakeLists.txt), which names the folders and
the version in COUNTDOWN_SOURCE_DIR, COUNTDOWN_BUILD_DIR and
COUNTDOWN_VERSION.
"""
import email.utils
import os
import re
import shutil
import subprocess
from pathlib import Path

import pytest

SRC = Path(os.environ["COUNTDOWN_SOURCE_DIR"])
BUILD = Path(os.environ["COUNTDOWN_BUILD_DIR"])
METAINFO = BUILD / "packaging/countdown.metainfo.xml"


def changelog_entries():
    """(version, YYYY-MM-DD) of each entry, newest first."""
    text = (SRC / "packaging/debian/changelog").read_text()
    versions = re.findall(r"^countdown \(([^)]+)\) ", text, re.M)
    dates = [email.utils.parsedate_to_datetime(d).strftime("%Y-%m-%d")
             for d in re.findall(r"^ -- .+?>  (.+)$", text, re.M)]
    assert versions and len(versions) == len(dates), "an entry without its sign-off line"
    return list(zip(versions, dates))


def test_the_changelogs_newest_entry_names_the_projects_version():
    assert changelog_entries()[0][0] == os.environ["COUNTDOWN_VERSION"]


def test_the_metainfo_lists_every_changelog_entry_as_a_release():
    releases = re.findall(r'<release version="([^"]+)" date="([^"]+)"/>', METAINFO.read_text())
    assert releases == changelog_entries()


def test_appstreamcli_pedantic_finds_nothing_in_the_metainfo():
    if not shutil.which("appstreamcli"):
        pytest.fail("appstreamcli is not installed (scripts/deps.sh test)") if os.environ.get("CI") == "true" \
            else pytest.skip("appstreamcli is not installed")
    done = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net", METAINFO],
                          capture_output=True, text=True)
    lines = [line for line in (done.stdout + done.stderr).splitlines() if line.strip()]
    assert (done.returncode, lines) == (0, ["✔ Validation was successful."])


def test_the_install_step_brings_every_build_dependency_for_both_architectures():
    """scripts/deps.sh package installs what Build-Depends names: for this
    machine, and for the arm64 cross build the host's own copies of the
    libraries' headers and of pkgconf (NAME:arm64)."""
    control = (SRC / "packaging/debian/control").read_text()
    field = re.search(r"^Build-Depends:(.*(?:\n[ \t].*)*)", control, re.M)[1]
    names = [re.sub(r"[ (\[<].*", "", d.strip()) for d in field.split(",") if d.strip()]
    names = ["debhelper" if n == "debhelper-compat" else n for n in names]
    listed = subprocess.run(["bash", SRC / "scripts/deps.sh", "--list", "package"],
                            capture_output=True, text=True, check=True).stdout.split()
    host = [f"{n}:arm64" for n in names if n.endswith("-dev") or n == "pkgconf"]
    assert [n for n in names + host if n not in listed] == []
