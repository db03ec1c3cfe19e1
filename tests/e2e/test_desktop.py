# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The real program as the desktop around it treats it, seen from outside
its process on Xvfb:
- with no window manager, "Show Window" leaves the window where it is
  (the module starts without one; the tests after it start openbox);
- Qt's own command-line options change nothing (the program reads none);
- a maximised window keeps its area through "Show Window" both ways, and
  un-maximising it gives back the size it had before;
- a window destroyed by another client ends the program with 0;
- with no display, or a dead one, one line on stderr and status 1; a start
  that fails for another reason says so in Qt's words, not the display's,
  with status 1, on a line that starts "countdown: ".
"""
import os
import resource
import socket
import subprocess
from pathlib import Path

import pytest

import x11

WINDOW_MANAGER = False
NO_DISPLAY = "countdown: no display could be opened"


@pytest.fixture
def wm(x_session):
    """The module's display with openbox on it from now on."""
    if x_session.wm is None:
        x_session.start_wm()
    return x_session


def show_window(timer, condition=None):
    """Chooses "Show Window" and waits until the window has asked for its
    new frame (its Motif hints change, with or without a window manager;
    the program makes every change of one command in one go), then, with
    a window manager, until condition() holds (what the frame and area must
    become), up to 5 s each: the asserts that follow say what did not come."""
    before = timer.property("_MOTIF_WM_HINTS")
    timer.menu("Show Window")
    timer.wait_until(lambda: timer.property("_MOTIF_WM_HINTS") != before, 5, "the Motif hints change")
    if condition:
        timer.wait_until(condition, 5, "the window manager makes it so")


def maximized(timer):
    state = timer.property("_NET_WM_STATE") or []
    return timer.session.atom("_NET_WM_STATE_MAXIMIZED_VERT") in state


def test_with_no_window_manager_show_window_leaves_the_window_where_it_is(clock, x_session):
    assert x_session.wm is None, "a window manager runs already: this test must come first"
    timer = clock()
    start = timer.geometry()
    show_window(timer)
    assert timer.geometry() == start, "frameless, the window moved or changed its size"
    show_window(timer)
    assert timer.geometry() == start, "with its frame back, the window moved or changed its size"


def test_qt_options_on_the_command_line_change_nothing(wm, clock):
    timer = clock(args=["-platform", "bogus", "-qwindowtitle", "Hacked", "-qwindowgeometry", "300x120+5+5",
                        "-reverse", "-style", "bogus"])
    assert timer.size() == x11.CLIENT_SIZE
    timer.close_request()
    assert timer.wait_exit(10), "still running 10 s after the close"
    assert timer.returncode == 0


def test_a_maximised_window_keeps_its_area_through_show_window(wm, clock):
    timer = clock()
    size = timer.size()
    timer.maximize(True)
    assert timer.wait_until(lambda: maximized(timer), 5, "maximised"), "the window manager did not maximise it"
    work_area = tuple(wm.root_property("_NET_WORKAREA")[:4])
    timer.wait_until(lambda: timer.outer() == work_area, 5, "the frame covers the work area")
    area = timer.outer()
    print(f"maximised area (x y w h): {area}, work area {work_area}")

    show_window(timer, lambda: timer.frameless() and timer.geometry() == area)
    assert maximized(timer), "frameless: no longer maximised"
    assert (timer.extents() or (0, 0, 0, 0)) == (0, 0, 0, 0), "frameless: the frame is still there"
    assert timer.geometry() == area, "frameless: the window does not cover the maximised area"

    show_window(timer, lambda: timer.framed() and timer.outer() == area)
    assert maximized(timer), "framed again: no longer maximised"
    assert timer.framed(), "framed again: no frame"
    assert timer.outer() == area, "framed again: the window does not cover the maximised area"

    timer.maximize(False)
    timer.wait_until(lambda: not maximized(timer) and timer.size() == size, 3, "un-maximised")
    assert timer.size() == size, "un-maximised: not the size from before"


def test_a_window_destroyed_by_another_client_ends_the_program_with_0(wm, clock, shots):
    timer = clock()
    paused = timer.settled_shot(shots / "paused.png")
    timer.click()  # running: the tick source must shut down too
    assert timer.wait_until(lambda: not x11.same_picture(timer.shot(shots / "running.png"), paused), 5,
                            "the clock ticks"), "the clock did not tick before the window went"
    threads = len(os.listdir(f"/proc/{timer.process.pid}/task"))
    timer.window.destroy()
    wm.sync()
    assert timer.wait_exit(10), f"still running 10 s after its window was destroyed ({threads} threads before)"
    assert timer.returncode == 0


def start_failing(exe, env, limit_files=None):
    """Runs the program to its end (20 s at most); its exit code and stderr."""
    def limit():
        resource.setrlimit(resource.RLIMIT_NOFILE, (limit_files, limit_files))
    done = subprocess.run([str(exe)], env=env, capture_output=True, text=True, timeout=20,
                          preexec_fn=limit if limit_files else None)
    return done.returncode, done.stderr


def without(*names, **more):
    env = {key: value for key, value in os.environ.items() if key not in names}
    return dict(env, **more)


@pytest.fixture
def dead_display():
    """The name of a display whose server has gone and left its socket, as a
    crashed one does: a socket nobody listens on. Its number is held by a
    lock file of this process's, which X servers respect, so that no other
    server (another test's, beside this one) starts there meanwhile; the
    numbers are above those -displayfd hands out."""
    for number in range(4000, 5000):
        lock = Path(f"/tmp/.X{number}-lock")
        path = Path(f"/tmp/.X11-unix/X{number}")
        try:
            fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except FileExistsError:
            continue
        os.write(fd, f"{os.getpid():10d}\n".encode())
        os.close(fd)
        if path.exists():
            lock.unlink()
            continue
        if not path.parent.is_dir():  # no X server has run here yet
            path.parent.mkdir()
            path.parent.chmod(0o1777)
        with socket.socket(socket.AF_UNIX) as left:
            left.bind(str(path))
        yield f":{number}"
        path.unlink(missing_ok=True)
        lock.unlink()
        return
    pytest.fail("no free display number in 4000-4999", pytrace=False)


@pytest.mark.parametrize("case", ["DISPLAY unset", "a dead display"])
def test_with_no_display_one_line_on_stderr_and_status_1(exe, request, case):
    if case == "DISPLAY unset":
        env = without("DISPLAY", "WAYLAND_DISPLAY", QT_QPA_PLATFORM="xcb")
    else:
        env = without("WAYLAND_DISPLAY", QT_QPA_PLATFORM="xcb", DISPLAY=request.getfixturevalue("dead_display"))
    status, err = start_failing(exe, env)
    assert (status, err.splitlines()) == (1, [NO_DISPLAY])


@pytest.mark.parametrize("env, limit_files, word", [
    ({"QT_QPA_PLATFORM": "nosuchplatform"}, None, "nosuchplatform"),
    ({"QT_QPA_PLATFORM": "xcb"}, 4, "Too many open files"),
], ids=["no such platform", "no file descriptor left"])
def test_a_start_that_fails_otherwise_says_so_in_qts_words(x_session, exe, env, limit_files, word):
    status, err = start_failing(exe, dict(os.environ, DISPLAY=x_session.name, **env), limit_files)
    assert status == 1, f"exit code {status}: {err}"
    assert NO_DISPLAY not in err, f"blames the display: {err!r}"
    said = [line for line in err.splitlines() if word in line]
    assert said, f"says {err!r}"
    assert said[0].startswith("countdown: "), f"the line that says so lacks the program's name: {said[0]!r}"
