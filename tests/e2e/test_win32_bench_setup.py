# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The Windows benchmark's Wine set-up (bench/win32.sh --setup-only, a tool
of its own) on the road this build's programs take: from an empty prefix,
on a display and with a wineserver of its own, a Windows program of the
prefix runs and its status comes back through Wine."""
import subprocess

from wine import ROOT


def test_the_benchmark_sets_wine_up_from_an_empty_prefix(wine_road, run_folder):
    log = run_folder / "bench.log"
    with open(log, "w") as out:
        status = subprocess.run(["bash", str(ROOT / "bench" / "win32.sh"), "--setup-only", "--arch", wine_road.arch],
                                cwd=ROOT, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                timeout=280).returncode
    text = log.read_text()
    assert status == 0, f"bench/win32.sh --setup-only ended with {status}: {text[-3000:]}"
    assert "ok: the Wine prefix was set up from empty, and runs a Windows program there" in text
