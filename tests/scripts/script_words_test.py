# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The entry scripts check their words before they touch the machine: --help
answers from the script's own comment, and a word they do not know ends them
with status 2, before any package query, install or build. Every command
they could start for that is a stub here that records its call.

Usage: python3 -m pytest tests/scripts/script_words_test.py
"""
import os
import subprocess
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
TOUCHING = ["apt-get", "sudo", "dpkg-query", "dpkg", "cmake", "ctest", "wine", "wine64", "make"]

SCRIPTS = {
    "test": "usage: scripts/test [all|quick|windows|package|arm64]",
    "run": "usage: scripts/run [windows]",
    "package": "usage: scripts/package [deb]",
}
BAD_WORDS = {
    "an unknown word": ["bogus"],
    "a second word": ["quick", "extra"],
    "an option it lacks": ["--verbose"],
}


@pytest.fixture
def run_script(tmp_path):
    """run_script(script, words): the script run with every command that
    touches the machine a stub; returns (its result, the stubs called)."""
    calls = tmp_path / "calls"
    for name in TOUCHING:
        stub = tmp_path / name
        stub.write_text(f'#!/bin/sh\necho {name} >> "{calls}"\n')
        stub.chmod(0o755)

    def run(script, words):
        env = dict(os.environ, PATH=f"{tmp_path}{os.pathsep}{os.environ['PATH']}")
        done = subprocess.run(["bash", str(ROOT / "scripts" / script), *words],
                              capture_output=True, text=True, env=env, timeout=60)
        return done, calls.read_text().split() if calls.exists() else []
    return run


@pytest.mark.parametrize("words", BAD_WORDS.values(), ids=BAD_WORDS.keys())
@pytest.mark.parametrize("script", SCRIPTS)
def test_bad_words_end_with_the_usage_and_touch_nothing(run_script, script, words):
    done, touched = run_script(script, words)
    assert (done.returncode, done.stdout, touched) == (2, "", [])
    assert SCRIPTS[script] in done.stderr


@pytest.mark.parametrize("option", ["--help", "-h"])
@pytest.mark.parametrize("script", SCRIPTS)
def test_help_prints_the_scripts_comment_and_touches_nothing(run_script, script, option):
    done, touched = run_script(script, [option])
    assert (done.returncode, done.stderr, touched) == (0, "", [])
    assert f"scripts/{script}" in done.stdout
    assert "#" not in done.stdout.splitlines()[0]
    assert "set -euo pipefail" not in done.stdout
