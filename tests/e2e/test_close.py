# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""Closing the real program's window while the clock runs, the ways only a
real window manager offers: its close request, its Alt+F4, while the window
is frameless, and with the menu open. Each time the process ends with exit
code 0, and nothing running from its executable is left. Closing at each
point between two ticks, in-process, is Unit2StressTest's
CloseWhileRunningTest."""
import os
import time
from pathlib import Path

import pytest

import x11

# Generous: the window tests hold the shut-down itself to 2 s.
EXIT_SECONDS = 10


def left_over(executable):
    """Pids of the processes whose executable is the given file."""
    pids = []
    for entry in Path("/proc").iterdir():
        try:
            if entry.name.isdigit() and os.readlink(entry / "exe") == str(executable):
                pids.append(int(entry.name))
        except OSError:
            continue
    return pids


def running_clock(clock, shots):
    timer = clock()
    before = timer.settled_shot(shots / "before.png")
    timer.click()
    assert timer.wait_until(lambda: not x11.same_picture(timer.shot(shots / "running.png"), before), 5,
                            "the clock ticks"), "the clock does not run after a click"
    return timer


def close_request(timer):
    timer.close_request()


def alt_f4(timer):
    assert timer.activate(), "the window did not become active, so Alt+F4 would not reach it"
    timer.session.key("alt+F4")


def frameless_close_request(timer):
    timer.menu("Show Window")
    assert timer.wait_until(timer.frameless, 5, "frameless"), "\"Show Window\": the frame did not go"
    timer.close_request()


def close_request_with_the_menu_open(timer):
    assert timer.open_menu(), "the menu did not take the keyboard"
    timer.close_request()


@pytest.mark.parametrize("close", [close_request, alt_f4, frameless_close_request, close_request_with_the_menu_open],
                         ids=["close request", "Alt+F4", "close request while frameless",
                              "close request with the menu open"])
def test_closing_the_running_clock_ends_the_process_with_0(clock, shots, close):
    timer = running_clock(clock, shots)
    threads = len(os.listdir(f"/proc/{timer.process.pid}/task"))
    started = time.monotonic()
    close(timer)
    assert timer.wait_exit(EXIT_SECONDS), \
        f"still running {EXIT_SECONDS} s after the close ({threads} threads before)"
    print(f"ended {int((time.monotonic() - started) * 1000)} ms after the close, {threads} threads before")
    assert timer.returncode == 0
    assert left_over(timer.folder / "countdown") == [], "processes of the program are left"
