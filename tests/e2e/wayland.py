# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The real clock on a headless weston of the test's own, seen and driven
from outside its process, for the end-to-end pytest modules (conftest.py
makes a fixture of it: weston).

- Weston: weston on the headless back end (pixman, drawing into memory),
  with --debug for weston-screenshooter, and weston_test_seat.so, the
  test's seat (tests/e2e/weston_test_seat.c): through its two FIFOs the test
  moves the pointer, presses buttons and keys, and lists the desktop's
  windows with their places and sizes. Input reaches the program as from a
  mouse and a keyboard: through weston's focus, the menu's popup grab and
  the decorations Qt draws on the client side. Every command to the seat
  and its answer go, with the time, to seat.log in the session folder.
- WaylandClock: one running copy of the program on Qt's wayland platform.

Usage:
    weston = Weston(folder, seat_module)   # weston.env(): a client's environment
    clock = WaylandClock.start(weston, folder)
    timer = weston.window("Timer")          # a Window: x, y, w, h, title
    weston.click(timer.x + 10, timer.y + 10, "right")
    weston.screen_shot().crop(...)
    weston.stop()
"""
import os
import select
import subprocess
import time
from collections import namedtuple
from pathlib import Path

import x11

WIDTH, HEIGHT = 1024, 640
# Evdev codes (linux/input-event-codes.h) of the keys the tests type.
KEYS = {"space": 57, "Return": 28, "Escape": 1}
Window = namedtuple("Window", "x y w h title")
WESTON_INI = """[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff002040
[input-method]
path=
"""


class SeatError(AssertionError):
    """weston did not answer the seat, or answered "error ..."."""


class Weston:
    """weston with the test seat, its files in folder: runtime/ (the
    socket; mode 0700, as weston and Qt insist), weston.log, seat.log.
    stop() ends it."""

    def __init__(self, folder, seat_module):
        self.folder = Path(folder)
        self.runtime = self.folder / "runtime"
        self.runtime.mkdir(mode=0o700)
        self.socket = f"countdown-test-{os.getpid()}"
        self.seat_log = self.folder / "seat.log"
        self.silent = False
        seat_in, seat_out = self.folder / "seat-in", self.folder / "seat-out"
        os.mkfifo(seat_in)
        os.mkfifo(seat_out)
        # Read-write on both ends: opening never blocks, whoever comes first.
        self.to_seat = os.open(seat_in, os.O_RDWR)
        self.from_seat = os.open(seat_out, os.O_RDWR | os.O_NONBLOCK)
        self.pending = b""
        (self.folder / "weston.ini").write_text(WESTON_INI)
        env = dict(self.env(), WESTON_TEST_SEAT_IN=str(seat_in), WESTON_TEST_SEAT_OUT=str(seat_out))
        with open(self.folder / "weston-output.log", "w") as out:
            # weston takes a module path without a slash in front as one of its own.
            self.process = subprocess.Popen(
                ["weston", "--backend=headless-backend.so", "--use-pixman", f"--width={WIDTH}",
                 f"--height={HEIGHT}", f"--socket={self.socket}", "--debug",
                 f"--config={self.folder / 'weston.ini'}", f"--modules={Path(seat_module).resolve()}",
                 f"--log={self.folder / 'weston.log'}"], stdout=out, stderr=subprocess.STDOUT, env=env)
        try:
            # The first command waits in the FIFO until weston has loaded the module.
            self.command("windows", timeout=30)
        except SeatError:
            self.stop()
            raise RuntimeError("weston did not start: " + (self.folder / "weston-output.log").read_text()
                               + (self.folder / "weston.log").read_text(errors="replace"))

    def env(self):
        """A client's environment: this weston only, no X display to fall
        back to, none of the caller's scaling or decoration settings."""
        env = {k: v for k, v in os.environ.items() if k not in (
            "DISPLAY", "WAYLAND_SOCKET", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
            "QT_WAYLAND_DISABLE_WINDOWDECORATION", "QT_WAYLAND_DECORATION", "QT_WAYLAND_SHELL_INTEGRATION")}
        env.update(XDG_RUNTIME_DIR=str(self.runtime), WAYLAND_DISPLAY=self.socket)
        return env

    def stop(self):
        x11.end(self.process)
        for fd in (self.to_seat, self.from_seat):
            try:
                os.close(fd)
            except OSError:
                pass

    # ---- the seat ---------------------------------------------------------

    def command(self, line, timeout=5):
        """Sends one command to the seat and returns its answer. Once weston
        has failed to answer, every later command fails at once."""
        if self.silent:
            raise SeatError(f"weston no longer answers (command {line!r})")
        os.write(self.to_seat, line.encode() + b"\n")
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.from_seat], [], [], left)[0]:
                self.silent = True
                self.note(line, "no answer")
                raise SeatError(f"weston does not answer {line!r} within {timeout} s")
            self.pending += os.read(self.from_seat, 65536)
        answer, self.pending = self.pending.split(b"\n", 1)
        answer = answer.decode(errors="replace")
        self.note(line, answer)
        if answer.startswith("error"):
            raise SeatError(f"the seat answers {line!r} with {answer!r}")
        return answer

    def note(self, line, answer):
        with open(self.seat_log, "a") as log:
            log.write(f"{x11.stamp()} {line} -> {answer}\n")

    @staticmethod
    def parse(entry):
        x, y, w, h, title = entry.split(" ", 4)
        return Window(int(x), int(y), int(w), int(h), title)

    def windows(self):
        """The desktop's mapped windows, topmost first (a menu's title: "-")."""
        answer = self.command("windows")
        return [] if answer == "none" else [self.parse(e) for e in answer.split(" | ")]

    def window(self, title):
        """The topmost window titled title, or None."""
        return next((w for w in self.windows() if w.title == title), None)

    def window_list(self):
        """The windows weston lists, for the evidence of a failed test."""
        return "\n".join(" ".join(map(str, w)) for w in self.windows()) + "\n"

    def pointer(self):
        """The window that has the pointer's focus (the buttons go to it), or None."""
        answer = self.command("pointer")
        return None if answer == "none" else self.parse(answer)

    def move(self, x, y):
        self.command(f"move {x} {y}")

    def press(self, button="left"):
        self.command(f"press {button}")

    def release(self, button="left"):
        self.command(f"release {button}")

    def click(self, x, y, button="left"):
        self.move(x, y)
        self.press(button)
        self.release(button)

    def key(self, name):
        self.command(f"keydown {KEYS[name]}")
        self.command(f"keyup {KEYS[name]}")

    def park(self):
        """The pointer (and the display's hint) off every window."""
        self.move(WIDTH - 1, HEIGHT - 1)

    # ---- pictures ---------------------------------------------------------

    def screen_shot(self):
        """The whole screen, as a PIL picture (weston-screenshooter)."""
        capture = self.folder / "capture"
        capture.mkdir(exist_ok=True)
        for old in capture.iterdir():
            old.unlink()
        with open(self.folder / "screenshooter.log", "w") as log:
            subprocess.run(["weston-screenshooter"], cwd=capture, stdout=log, stderr=subprocess.STDOUT,
                           env=dict(self.env(), XDG_PICTURES_DIR=str(capture)), timeout=30)
        shots = sorted(capture.glob("*.png"))
        if not shots:
            raise AssertionError("weston-screenshooter took no picture: "
                                 + (self.folder / "screenshooter.log").read_text())
        return x11.load(shots[0])


def brightness(picture):
    """The mean brightness of a picture, 0 to 100."""
    gray = picture.convert("L")
    return int(100 * sum(gray.getdata()) / (255 * gray.width * gray.height))


class WaylandClock:
    """One copy of the program, FOLDER/countdown, on Qt's wayland platform,
    its output in FOLDER.log."""

    def __init__(self, weston, folder, process, log):
        self.weston, self.folder, self.process, self.log = weston, Path(folder), process, log

    @classmethod
    def start(cls, weston, folder):
        """Runs it and waits up to 15 s for its window "Timer"; raises
        AssertionError with the program's output when none comes."""
        folder = Path(folder)
        log = folder.with_suffix(".log")
        # Under LeakSanitizer the list of suppressions used would count as output.
        env = dict(weston.env(), QT_QPA_PLATFORM="wayland",
                   LSAN_OPTIONS=os.environ.get("LSAN_OPTIONS", "") + ":print_suppressions=0")
        with open(log, "w") as out:
            process = subprocess.Popen([str(folder / "countdown")], stdout=out, stderr=subprocess.STDOUT, env=env)
        clock = cls(weston, folder, process, log)
        if not x11.wait_for(lambda: weston.window("Timer"), 15, f"the window Timer of pid {process.pid}", every=0.1):
            raise AssertionError(f"no window titled Timer 15 s after the start: {log.read_text(errors='replace')}")
        return clock

    def window(self):
        return self.weston.window("Timer")

    def alive(self):
        return self.process.poll() is None

    def wait_exit(self, seconds):
        return x11.wait_for(lambda: not self.alive(), seconds, f"pid {self.process.pid} ends")

    def threads(self):
        """Where each thread of the program waits, for the evidence of a
        program that does not end."""
        lines = []
        for task in Path(f"/proc/{self.process.pid}/task").glob("*"):
            try:
                lines.append(f"{(task / 'comm').read_text().strip()}: {(task / 'wchan').read_text()}")
            except OSError:
                pass
        return "\n".join(lines)

    def kill(self):
        if self.alive():
            self.process.kill()
        self.process.wait()
