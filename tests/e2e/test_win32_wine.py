# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The Wine runner that every Windows test program goes through
(scripts/wine, with the environment the build gives it), against
exit_status.exe (tests/e2e/win32/exit_status.cpp, the --exe here):
- a program that ends with status 1 before its first output keeps what
  Wine said, with the test's name and the status, in a folder of the
  evidence root, and the runner prints where;
- a program that takes an unhandled exception fails and keeps Wine's
  log, even where Wine ends it with status 0 (after a winmm timer);
- a program that passes keeps nothing, and its stderr has its own lines
  and none of Wine's;
- the program runs with address-space randomisation off, its heap below
  the range Wine needs: without it about one start in several thousand
  ends at once with status 1 (scripts/wine-env.sh)."""
import os
import subprocess
from pathlib import Path

import pytest

import x11
from wine import ROOT

RUNNER = ROOT / "scripts" / "wine"
ADDR_NO_RANDOMIZE = 0x0040000
# Where Wine reserves the shared user data (0x7ffe0000) and the range around it.
WINE_RANGE = 0x7ff00000


@pytest.fixture
def runner(wine, exe, tmp_path):
    """runner(*args, wait=True, display=True): exe through scripts/wine as
    the tests run it; its stdout and stderr in tmp_path/out and
    tmp_path/err. display=False: with no X display, as the unit-test
    programs run (with one, Wine's crash dialog waits for a click)."""
    env = dict(os.environ, COUNTDOWN_WINE_EVIDENCE=str(tmp_path / "evidence"),
               COUNTDOWN_WINE_STARTS=str(tmp_path / "starts.log"))

    def run(*args, wait=True, display=True):
        if not display:
            env.pop("DISPLAY", None)
        with open(tmp_path / "out", "w") as out, open(tmp_path / "err", "w") as err:
            process = subprocess.Popen([str(RUNNER), wine.road.arch, str(exe), *args], env=env,
                                       stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        if wait:
            process.wait(60)
        return process
    return run


def test_a_silent_failure_keeps_what_wine_said(runner, tmp_path):
    assert runner("--gtest_filter=Suite.Silent").returncode == 1, "the status of a silent failure is lost"
    out = (tmp_path / "out").read_text()
    kept = [line.removeprefix("EVIDENCE: ") for line in out.splitlines() if line.startswith("EVIDENCE: ")]
    assert kept, f"no evidence folder named: {out}"
    folder = Path(kept[0])
    assert folder.is_dir() and folder.parent == tmp_path / "evidence", f"the folder named is {folder}"
    info = (folder / "info.txt").read_text().splitlines()
    assert "test: Suite.Silent" in info and "exit status: 1" in info, f"info.txt: {info}"
    log = (folder / "wine.log").read_text(errors="replace")
    assert any("trace:loaddll:" in line and "exit_status.exe" in line for line in log.splitlines()), \
        f"no Wine line about the program in wine.log: {log[:2000]}"
    assert "scripts/wine: exit_status.exe ended with exit status 1" in (tmp_path / "err").read_text()
    assert "Suite.Silent" in (tmp_path / "starts.log").read_text(), "the start is not logged"


def test_an_unhandled_exception_fails_the_run_and_keeps_wines_log(runner, tmp_path):
    status = runner("crash", display=False).returncode
    err = (tmp_path / "err").read_text(errors="replace")
    out = (tmp_path / "out").read_text(errors="replace")
    assert status != 0, f"the run that crashed ended with status 0: {err[-2000:]}"
    kept = [line.removeprefix("EVIDENCE: ") for line in out.splitlines() if line.startswith("EVIDENCE: ")]
    assert kept and Path(kept[0]).is_dir(), f"no evidence folder named: {out[-2000:]}"
    info = (Path(kept[0]) / "info.txt").read_text().splitlines()
    assert f"exit status: {status}" in info, f"info.txt: {info}"
    log = (Path(kept[0]) / "wine.log").read_text(errors="replace")
    assert "wine: Unhandled " in log, "Wine's line about the exception is not in wine.log"


def test_a_passing_program_keeps_nothing_and_its_stderr_is_its_own(runner, tmp_path):
    assert runner("pass").returncode == 0
    assert not (tmp_path / "evidence").exists(), "a passing run kept evidence"
    assert (tmp_path / "err").read_text().replace("\r", "") == "exit_status: the program's own line\n"


def linux_process_of(loader, marker):
    """The pid of the process that runs loader with marker in its command line."""
    for entry in Path("/proc").iterdir():
        try:
            if (entry.name.isdigit() and os.path.realpath(entry / "exe") == loader
                    and marker in (entry / "cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")):
                return int(entry.name)
        except OSError:
            continue
    return None


def test_the_program_runs_without_address_space_randomisation(runner, wine, tmp_path):
    released = tmp_path / "released"
    held = runner("hold", "Z:" + str(released).replace("/", "\\"), wait=False)
    try:
        # Under emulation the Linux process is qemu-i386's, and the program's
        # heap is one qemu keeps inside it: the reservation is the preload
        # library's.
        emulated = wine.road.road == "emulated"
        loader = os.path.realpath(x11.shutil.which("qemu-i386") if emulated else wine.road.loader)
        pids = []
        assert x11.wait_for(lambda: pids.append(linux_process_of(loader, "exit_status.exe hold Z:")) or pids[-1],
                            10, "the held program runs"), "no process runs the held program"
        proc = Path(f"/proc/{pids[-1]}")
        personality = int((proc / "personality").read_text(), 16)
        assert personality & ADDR_NO_RANDOMIZE, f"the program runs with personality {personality:08x}"
        if not emulated:
            heap = [line.split()[0] for line in (proc / "maps").read_text().splitlines() if line.endswith("[heap]")]
            assert heap, "no heap in the process's map"
            start, end = (int(part, 16) for part in heap[0].split("-"))
            assert start < WINE_RANGE and end <= WINE_RANGE, f"its heap ({heap[0]}) reaches Wine's range"
    finally:
        released.touch()
        assert held.wait(60) == 0, "the held program did not end with 0"
