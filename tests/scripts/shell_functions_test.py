# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The shell scripts that stay (scripts/, bench/, tests/support/): each
function defined once along every chain of sourced files. A script sees the
functions of every file it sources, and of every file those source; a
second definition of one name along that chain silently replaces the first
for every caller after it. Each library (a file some script sources) says
which names it defines in a line "# Functions: GLOB..." (e.g.
"# Functions: args_*") and keeps to them, and no script takes a name one of
its libraries claims.

A file is followed from its ". PATH" lines, PATH taken from the checkout's
root, or from the script's own folder when it starts with $(dirname "$0"),
$(dirname "${BASH_SOURCE[0]}") or $here; any other form fails, as the test
cannot follow it. The scripts are those shellcheck.sh checks.

Usage: python3 -m pytest tests/scripts/shell_functions_test.py
"""
import fnmatch
import os
import re
import subprocess
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
DEFINES = re.compile(r"^\s*(?:function\s+)?([A-Za-z_][A-Za-z0-9_]*)\s*\(\)\s*(?:\{.*)?$", re.M)
SOURCES = re.compile(r"^\s*(?:\.|source)\s+(\S.*)$", re.M)
OWN_FOLDER = re.compile(r'^(?:\$\(dirname \$0\)|\$\(dirname \$\{BASH_SOURCE\[0\]\}\)|\$here)/')


def scripts():
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "scripts", "tests", "bench", "fuzz"],
                            cwd=ROOT, capture_output=True, text=True)
    names = listed.stdout.split() if listed.returncode == 0 else [
        str(p.relative_to(ROOT)) for d in ("scripts", "tests", "bench", "fuzz") for p in (ROOT / d).rglob("*")]
    found = []
    for name in names:
        path = ROOT / name
        if path.is_file() and (name.endswith(".sh") or path.read_bytes()[:80].split(b"\n")[0].startswith(b"#!")
                               and b"bash" in path.read_bytes()[:80].split(b"\n")[0]):
            found.append(name)
    return found


class Tree:
    """What each script defines, claims and sources."""

    def __init__(self):
        self.defines, self.globs, self.sources, self.unfollowed = {}, {}, {}, []
        for name in scripts():
            text = (ROOT / name).read_text(errors="replace")
            self.defines[name] = DEFINES.findall(text)
            claim = re.search(r"^# Functions: (.*)$", text, re.M)
            self.globs[name] = claim[1].split() if claim else None
            self.sources[name] = []
            for line in SOURCES.findall(text):
                path = re.sub(r"\s+#.*$", "", line.replace('"', "")).strip()
                if OWN_FOLDER.match(path):
                    path = os.path.join(os.path.dirname(name), OWN_FOLDER.sub("", path))
                elif "$" in path:
                    self.unfollowed.append(f"{name}: cannot follow '. {line}'")
                    continue
                path = os.path.relpath(os.path.normpath(ROOT / path), ROOT)
                if not (ROOT / path).is_file():
                    self.unfollowed.append(f"{name}: sources {path}, which does not exist")
                    continue
                self.sources[name].append(path)
        self.libraries = {s for sources in self.sources.values() for s in sources}

    def chain(self, name):
        """Every file of the chain that starts at name, name first."""
        seen, todo = [], [name]
        while todo:
            one = todo.pop(0)
            if one not in seen:
                seen.append(one)
                todo += self.sources.get(one, [])
        return seen


def claimed(name, globs):
    return any(fnmatch.fnmatchcase(name, glob) for glob in globs or ())


@pytest.fixture(scope="module")
def tree():
    found = Tree()
    # The parse itself: scripts/run's chain reaches tests/support/wait.sh.
    assert "tests/support/wait.sh" in found.chain("scripts/run"), found.chain("scripts/run")
    return found


def test_every_source_line_can_be_followed(tree):
    assert not tree.unfollowed, "\n".join(tree.unfollowed)


def test_no_file_defines_a_name_twice(tree):
    twice = {name: sorted({f for f in defines if defines.count(f) > 1}) for name, defines in tree.defines.items()}
    assert {name: names for name, names in twice.items() if names} == {}


def test_every_library_says_which_names_it_defines_and_keeps_to_them(tree):
    faults = []
    for library in sorted(tree.libraries):
        if tree.globs.get(library) is None:
            faults.append(f"{library} is sourced, but has no line '# Functions: GLOB...'")
            continue
        faults += [f"{library}: {name}() is none of its names ({' '.join(tree.globs[library])})"
                   for name in tree.defines.get(library, []) if not claimed(name, tree.globs[library])]
    assert not faults, "\n".join(faults)


def test_each_name_is_defined_once_along_each_chain_of_sourced_files(tree):
    faults = []
    for script, sources in tree.sources.items():
        if not sources:
            continue
        where = {}
        for member in tree.chain(script):
            for name in tree.defines.get(member, []):
                if where.get(name, member) != member:
                    faults.append(f"{script}: {name}() is defined both in {where[name]} and in {member}")
                where[name] = member
        if script in tree.libraries:
            continue
        for library in tree.chain(script)[1:]:
            faults += [f"{script}: {name}() takes a name of {library} ({' '.join(tree.globs[library])})"
                       for name in tree.defines[script] if claimed(name, tree.globs.get(library))]
    assert not faults, "\n".join(faults)
