# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""A crash of the real program leaves a trace: the program, started as the
other modules start it, on a virtual X display, is sent a fatal signal, and
its output holds the backtrace of the crash (the crash handler's, or the
sanitizer's report in an instrumented build) out to main as far as the
executable shows it (crash.py), also in the evidence a failed test keeps.
Registered with the label build_type: what a backtrace shows depends on the
build's debug information."""
import signal

import pytest

import conftest


@pytest.mark.parametrize("number", [signal.SIGSEGV, signal.SIGABRT], ids=["a memory fault", "an abort"])
def test_a_crash_leaves_a_backtrace_out_to_main_in_the_evidence(clock, crash_reader, number, request,
                                                                run_folder, tmp_path, monkeypatch):
    timer = clock(f"crash-{number.name}")
    timer.signal(number)
    assert timer.wait_exit(10), f"still running 10 s after {number.name}"
    assert crash_reader.problems(timer.log, number, timer.returncode) == [], timer.log.read_text()

    # What the reporting hook keeps of a failed test holds the report, and
    # the handler's frames with their functions beside it.
    monkeypatch.setenv("E2E_EVIDENCE", str(tmp_path))
    kept = conftest.keep_evidence(request.node, run_folder)
    assert kept is not None
    copy = kept / timer.log.relative_to(run_folder)
    assert copy.read_bytes() == timer.log.read_bytes(), "the evidence lacks the program's output"
    if not crash_reader.instrumented or number != signal.SIGSEGV:
        assert (copy.parent / (copy.name + ".symbolized")).is_file(), "no symbolized backtrace in the evidence"
