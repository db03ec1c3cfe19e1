# SPDX-FileCopyrightText: 2026 The countdown developers
# SPDX-License-Identifier: MIT
"""The release's version and history, written once each: the project's
version in CMakeLists.txt, the releases in packaging/debian/changelog. The
changelog's newest entry names the project's version, and the metainfo the
build made (packaging/CMakeLists.txt) lists every entry as a release of the
same date, newest first, and passes appstreamcli's pedantic validation
without a note.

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
