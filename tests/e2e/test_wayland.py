# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The real program on Wayland: a headless weston of the test's own (the
weston fixture, wayland.py), the program on Qt's wayland platform, seen and
driven from outside its process through weston's test seat: its window in
Qt's decorations showing the duration of the settings file beside it;
"Show Window" from the right-click menu taking the decorations away and
giving them back; a key typed right after a menu choice reaching the
window; the close button; a crash's backtrace. Where each goes on the
screen is compared with what reference_display draws.

E2E_WAYLAND_ROUNDS=N (default 1) repeats "Show Window" both ways N times,
to catch what shows only now and then."""
import os
import signal

import pytest

import wayland
import x11

CLIENT = x11.CLIENT_SIZE
SETTINGS = "[Settings]\nDuration=90000\n"
DURATION_TEXT, DEFAULT_TEXT = "00 : 01 : 30", "00 : 06 : 00"
LIGHT, DARK = 50, 10  # a title bar's brightness, and none


@pytest.fixture
def references(draw):
    """What the display shows for 90000 ms, and for the default duration."""
    duration, default = draw("duration", DURATION_TEXT), draw("default", DEFAULT_TEXT)
    assert not x11.same_picture(duration, default), f"the references for {DURATION_TEXT} and {DEFAULT_TEXT} are alike"
    return duration, default


@pytest.fixture
def start(weston, run_folder, exe):
    """start() runs a copy of the program beside SETTINGS; every copy still
    running at the end is stopped."""
    started = []

    def start_one(name="clock"):
        folder = x11.Clock.new_folder(run_folder / name, exe, SETTINGS)
        weston.park()
        started.append(wayland.WaylandClock.start(weston, folder))
        return started[-1]
    yield start_one
    for clock in started:
        clock.kill()


class Frame:
    """The window as weston first lists it: decorations of equal width on
    the left, right and bottom, and a title bar above the client area."""

    def __init__(self, window):
        self.window = window
        self.side = (window.w - CLIENT[0]) // 2
        self.top = window.h - CLIENT[1] - self.side
        self.caption = self.top - self.side

    def display(self, screen):
        x, y = self.window.x + self.side, self.window.y + self.top
        return screen.crop((x, y, x + CLIENT[0], y + CLIENT[1]))

    def title_bar(self, screen):
        return screen.crop((self.window.x, self.window.y, self.window.x + self.window.w, self.window.y + self.top))

    def frameless(self):
        w = self.window
        return wayland.Window(w.x, w.y, w.w, w.h - self.caption, w.title)


def shown(weston, frame, shots, name):
    """The screen now, saved as shots/NAME.png, with the display and the
    title bar cut out of it."""
    screen = weston.screen_shot()
    screen.save(shots / f"{name}.png")
    return frame.display(screen), wayland.brightness(frame.title_bar(screen))


def started_framed(start, references, shots):
    """A copy of the program, once its display shows the settings' duration."""
    clock = start()
    frame = Frame(clock.window())
    match = lambda: x11.same_picture(shown(clock.weston, frame, shots, "start")[0], references[0])  # noqa: E731
    if not x11.wait_for(match, 10, f"the display shows {DURATION_TEXT}"):
        display = shown(clock.weston, frame, shots, "start")[0]
        display.save(shots / "display.png")
        default = " (it shows the default: the settings file was not read)" \
            if x11.same_picture(display, references[1]) else ""
        pytest.fail(f"the display is not the reference for {DURATION_TEXT}{default}", pytrace=False)
    return clock, frame


def choose_show_window(weston, then=()):
    """Chooses "Show Window", the menu's first entry, as a person does: a
    right click on the display opens the menu at the pointer; the pointer
    rests on the entry (the top quarter of the menu) until weston has given
    the menu the pointer's focus, so that the menu, not the window under
    it, gets the button; a left click chooses. The keys `then` go right
    after the click. The menu is listed as soon as weston maps it, at first
    with a size of 0x0; its entries are where it is once it has one."""
    timer = weston.window("Timer")
    weston.click(timer.x + timer.w // 2, timer.y + timer.h // 2, "right")
    menu = lambda: next((w for w in weston.windows() if w.title == "-" and w.w > 0 and w.h > 0), None)  # noqa: E731
    assert x11.wait_for(menu, 5, "the menu"), f"no menu after a right click (weston lists: {weston.windows()})"
    entry = menu()
    weston.move(entry.x + entry.w // 2, entry.y + entry.h // 8)
    assert x11.wait_for(lambda: (weston.pointer() or entry).title == "-", 5, "the menu has the pointer"), \
        f"the menu does not get the pointer (it is on: {weston.pointer()})"
    weston.press()
    weston.release()
    for key in then:
        weston.key(key)
    weston.park()
    assert x11.wait_for(lambda: not weston.window("-"), 5, "the menu closes"), "the menu stays open"


def test_the_window_has_decorations_and_shows_the_duration_of_the_settings_beside_it(start, references, shots):
    clock, frame = started_framed(start, references, shots)
    w = clock.window()
    assert frame.side >= 1 and w.w == CLIENT[0] + 2 * frame.side and frame.caption > 0, \
        f"a {w.w} x {w.h} window is no {CLIENT[0]} x {CLIENT[1]} client area in a frame with a title bar"
    light = shown(clock.weston, frame, shots, "title")[1]
    assert light > LIGHT, f"no title bar above the display (brightness {light})"


def test_show_window_takes_the_decorations_away_and_gives_them_back(start, references, shots, weston):
    clock, frame = started_framed(start, references, shots)
    first = frame.window
    display = frame.display(weston.screen_shot())
    rounds = int(os.environ.get("E2E_WAYLAND_ROUNDS", "1"))
    for n in range(1, rounds + 1):
        at = f" (round {n} of {rounds})" if rounds > 1 else ""
        choose_show_window(weston)
        assert x11.wait_for(lambda: clock.window() == frame.frameless(), 5, "frameless"), \
            f"frameless{at}: expected {frame.frameless()}, got {clock.window()}"
        # The window has its new size before its new picture is on the screen.
        assert x11.wait_for(lambda: shown(weston, frame, shots, "frameless")[1] < DARK, 3, "no title bar"), \
            f"a title bar is still there{at} (brightness {shown(weston, frame, shots, 'frameless')[1]})"

        choose_show_window(weston)
        assert x11.wait_for(lambda: clock.window() == first, 5, "framed again"), \
            f"framed again{at}: expected {first}, got {clock.window()}"
        assert x11.wait_for(lambda: x11.same_picture(shown(weston, frame, shots, "restored")[0], display), 3,
                            "the display as before"), f"the display changed{at}"
        light = shown(weston, frame, shots, "restored")[1]
        assert light > LIGHT, f"no title bar{at} (brightness {light})"


def test_a_key_typed_right_after_a_menu_choice_reaches_the_window(start, references, shots, weston):
    """Space, typed as the click on "Show Window" ends, starts the clock.
    On Qt 6.4 the menu holds the input that closes it, and what came behind
    it, until its last picture is answered, then passes the keys on."""
    clock, frame = started_framed(start, references, shots)
    choose_show_window(weston, then=["space"])
    assert x11.wait_for(lambda: clock.window() == frame.frameless(), 5, "frameless"), \
        f"\"Show Window\" did not take the decorations away ({clock.window()})"
    w = clock.window()
    area = (w.x, w.y, w.x + w.w, w.y + w.h)
    assert x11.wait_for(lambda: shown(weston, frame, shots, "frameless")[1] < DARK, 3, "no title bar")
    still = weston.screen_shot().crop(area)
    assert x11.wait_for(lambda: not x11.same_picture(weston.screen_shot().crop(area), still), 5, "the clock ticks"), \
        "the display stays still: the Space typed right after the menu choice did not reach the window"
    assert clock.alive(), "the program ended"


def test_the_close_button_ends_the_program_with_0_and_no_output(start, references, shots, weston):
    """After a menu and a restyled window, where Qt 6.4's wayland platform
    can hang at exit."""
    clock, frame = started_framed(start, references, shots)
    w = clock.window()
    for shape in (frame.frameless(), w):
        choose_show_window(weston)
        assert x11.wait_for(lambda: clock.window() == shape, 5, "restyled"), f"\"Show Window\": {clock.window()}"
    # Qt's decorations put it at the right end of the title bar.
    weston.move(w.x + w.w - frame.side - 14, w.y + frame.top // 2)
    x11.wait_for(lambda: (weston.pointer() or w).title == "Timer", 5, "the window has the pointer")
    weston.press()
    weston.release()
    if not clock.wait_exit(10):
        if clock.window():
            pytest.fail("the window is still there 10 s after a click on its close button", pytrace=False)
        pytest.fail(f"the window is gone, but the program still runs 10 s later; its threads wait in:\n"
                    f"{clock.threads()}", pytrace=False)
    assert clock.process.returncode == 0
    assert clock.log.read_text(errors="replace") == "", "the program wrote output"


def test_a_crash_on_wayland_leaves_its_backtrace_out_to_main(start, crash_reader):
    """The crash handler (or the sanitizer) reports with Qt's wayland
    platform in the process, as far as the build shows (crash.Reader)."""
    clock = start()
    clock.process.send_signal(signal.SIGSEGV)
    assert clock.wait_exit(10), "still running 10 s after SIGSEGV"
    assert crash_reader.problems(clock.log, signal.SIGSEGV, clock.process.returncode) == [], \
        clock.log.read_text(errors="replace")
