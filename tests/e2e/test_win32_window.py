# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The Windows build's window under real Wine on a virtual X display, used
as a person would (pointer and keyboard through the X server) and read from
inside Wine by win32_probe.exe: the start window and what screen readers
hear of it, the hint made on the first hover, clicks, the menu, "Show
Window" (also on a maximised window), the keyboard, and closing while
running. What the commands do to the count is ClockTest's; what the keys
mean is KeyCommandsTest's; here only their way through Wine counts."""
import time

from Xlib import X
from Xlib.ext import xtest

import x11

START = "00 : 06 : 00"
HINT = "Left click to Start - Right click for Menu"
WS_POPUP, WS_CAPTION, WS_THICKFRAME, WS_EX_APPWINDOW = 0x80000000, 0x00C00000, 0x00040000, 0x00040000
ROLE_SYSTEM_STATICTEXT = 41
# Between two keys, as a hand types: Wine takes a burst of key events that
# come with the window's activation as one.
KEY_PAUSE = 0.12


def keys(timer, *chords):
    """Types each chord in turn, once the window is the one Windows sends
    keys to: the window manager's focus reaches Wine's foreground window
    some time after the X focus moved."""
    timer.activate()
    assert timer.wait_until(lambda: timer.fact("foreground") == "1", 5, "the window is the foreground window"), \
        "the window does not become the foreground window"
    for chord in chords:
        timer.session.key(chord)
        time.sleep(KEY_PAUSE)


def key_menu(timer, entry):
    """The menu from the keyboard (Shift+F10), then entry's Downs, Return."""
    keys(timer, "shift+F10")
    assert timer.wait_until(lambda: timer.fact("menu") == "shown", 5, "the menu is shown"), "Shift+F10 shows no menu"
    keys(timer, *["Down"] * x11.MENU_ENTRIES[entry], "Return")


def hover(timer, *spots):
    """The pointer over the window at each spot in turn (client coordinates)."""
    x, y, _, _ = timer.geometry()
    for dx, dy in spots:
        timer.session.move(x + dx, y + dy)
        time.sleep(0.2)


def away(timer):
    timer.session.move(*x11.POINTER_REST)


def choose(timer, entry):
    assert timer.menu(entry), f"no menu for {entry!r}"
    away(timer)


def test_the_start_window_and_what_screen_readers_hear(wine_clock, shots):
    timer = wine_clock()
    facts = timer.facts()
    print(facts)
    assert facts["title"] == "Timer"
    assert facts["client"] == "814x220"
    assert facts["label"] == "814x220", "the display does not fill the client area"
    assert facts["display"] == START
    assert facts["caption"] == "yes", "no title bar"
    assert int(facts["style"], 16) & WS_THICKFRAME, f"no sizing frame: {facts['style']}"
    assert int(facts["exstyle"], 16) & WS_EX_APPWINDOW, "no taskbar button of its own (WS_EX_APPWINDOW)"
    timer.settled_shot(shots / "start.png")
    # Asked from another process: the program loads the accessibility
    # libraries on this first request.
    heard = timer.facts("accessible")
    assert heard.get("name") == START, f"screen readers hear {heard}"
    assert heard.get("role") == str(ROLE_SYSTEM_STATICTEXT), f"screen readers hear {heard}"


def test_the_hint_is_made_on_the_first_hover_and_shows_again(wine_clock, shots, x_session):
    timer = wine_clock()
    assert timer.fact("hint") == "none", "a tooltip exists before the pointer came over the display"
    # The tooltip and the common controls are made and loaded on demand:
    # one move over the display, the pointer then resting, shows the hint.
    hover(timer, (300, 60))
    assert timer.wait_until(lambda: timer.fact("hint") == "shown", 5, "the hint shows"), \
        f"no hint 5 s after the first hover (hint: {timer.fact('hint')})"
    assert timer.fact("hint_text") == HINT
    x_session.screen_shot().save(shots / "hint-first.png")
    away(timer)
    assert timer.wait_until(lambda: timer.fact("hint") == "hidden", 3, "the hint hides"), \
        "the hint stays after the pointer left"
    hover(timer, (300, 60), (302, 61))
    assert timer.wait_until(lambda: timer.fact("hint") == "shown", 5, "the hint shows again"), \
        "no hint after 5 s of the pointer resting on the display"
    away(timer)


def double_click(timer):
    x, y, _, _ = timer.geometry()
    display = timer.session.display
    timer.session.move(x + x11.DISPLAY_SPOT[0], y + x11.DISPLAY_SPOT[1])
    for _ in range(2):
        xtest.fake_input(display, X.ButtonPress, 1)
        timer.session.sync()
        xtest.fake_input(display, X.ButtonRelease, 1)
        timer.session.sync()
        time.sleep(0.08)
    away(timer)


def test_clicks_start_and_pause_and_a_right_click_does_not(wine_clock, shots, x_session):
    timer = wine_clock()
    timer.click()
    assert timer.runs(), "no change 3 s after a click"
    timer.click()
    assert timer.holds(), "the display still changes after the second click"
    double_click(timer)
    assert timer.runs(), "a double click did not start the count"
    timer.click()
    assert timer.holds(), "the clock runs after a double click and a click: the double click toggled twice"
    assert timer.open_menu(), "a right click shows no menu"
    x_session.screen_shot().save(shots / "menu-open.png")
    x_session.key("Escape")
    away(timer)
    assert timer.holds(), "the clock runs after a right click"


def test_the_menu(wine_clock, shots, x_session):
    timer = wine_clock()
    choose(timer, "Reset Timer")
    assert timer.displays(START), f"Reset Timer: shows {timer.display()}"
    choose(timer, "Count Up")
    assert timer.displays("00 : 00 : 00"), f"Count Up: shows {timer.display()}"
    assert timer.holds(), "Count Up started the clock"
    timer.click()
    assert timer.displays("00 : 00 : 01"), f"counting up: shows {timer.display()}"
    assert timer.open_menu(), "a right click shows no menu"
    x_session.screen_shot().save(shots / "menu-count-up.png")
    # The menu runs a loop of its own; the tick's hand-off reaches the
    # window there too.
    assert timer.runs(), "no tick while the menu is open"
    x_session.key("Escape")
    away(timer)
    choose(timer, "Count Down")
    assert timer.displays(START), f"Count Down: shows {timer.display()}, not the duration"
    assert timer.holds(), "Count Down started the clock"


def test_show_window_takes_the_frame_away_and_back(wine_clock, shots):
    timer = wine_clock()
    before = timer.facts()
    x0, y0, w0, h0 = map(int, before["outer"].split())
    caption = int(before["cycaption"])
    choose(timer, "Show Window")
    assert timer.wait_until(lambda: timer.fact("caption") == "no", 3, "the title bar goes"), "the title bar stays"
    hidden = timer.facts()
    style = int(hidden["style"], 16)
    assert style & WS_POPUP and not style & (WS_CAPTION | WS_THICKFRAME), f"hidden: style {hidden['style']}"
    assert hidden["outer"] == f"{x0} {y0} {w0} {h0 - caption}", "hidden: not one caption shorter, corner kept"
    assert hidden["client"] == f"{w0}x{h0 - caption}", "hidden: the client area is not the outer rectangle"
    assert hidden["title"] == "Timer"
    timer.settled_shot(shots / "frameless.png")
    timer.click()
    assert timer.runs(), "frameless: a click does nothing"
    timer.click()
    choose(timer, "Show Window")
    assert timer.wait_until(lambda: timer.fact("caption") == "yes", 3, "the title bar comes back"), \
        "the title bar does not come back"
    restored = timer.facts()
    assert restored["style"] == before["style"], "restored: another style word"
    assert restored["outer"] == before["outer"], "restored: another outer rectangle"
    assert restored["client"] == "814x220"
    timer.settled_shot(shots / "restored.png")


def test_the_keyboard(wine_clock, shots, x_session):
    timer = wine_clock()
    for key in ("space", "Return"):
        keys(timer, key)
        assert timer.runs(), f"{key} did not start the count"
        keys(timer, key)
        assert timer.holds(), f"the clock runs after a second {key}"
    # Held down: the auto-repeat does nothing, so the clock runs after one hold.
    keys(timer)
    code = x_session.keycode("space")
    xtest.fake_input(x_session.display, X.KeyPress, code)
    x_session.sync()
    time.sleep(1.2)  # the hold itself, long enough for the auto-repeat
    xtest.fake_input(x_session.display, X.KeyRelease, code)
    x_session.sync()
    assert timer.runs(), "the clock does not run after a held Space"
    keys(timer, "space")
    assert timer.holds(), "the clock runs after Space"

    key_menu(timer, "Count Up")
    assert timer.displays("00 : 00 : 00"), f"Shift+F10, Down x3, Return: shows {timer.display()}, not Count Up"
    keys(timer, "Menu")
    assert timer.wait_until(lambda: timer.fact("menu") == "shown", 5, "the menu is shown"), "the Menu key shows no menu"
    x_session.screen_shot().save(shots / "menu-key.png")
    keys(timer, "Escape")
    assert timer.holds(), "the clock runs after Menu, Escape"
    assert timer.display() == "00 : 00 : 00", "Menu, Escape chose something"
    keys(timer, "Menu", "Down", "Down", "Down", "Down", "Return")
    assert timer.displays(START), f"Menu, Down x4, Return: shows {timer.display()}, not Count Down"
    keys(timer, "ctrl+space", "alt+Return")
    assert timer.holds(), "a key with Ctrl or Alt started the clock"


def settled_outer(timer):
    """The outer rectangle once two reads in a row agree: Wine reports the
    window zoomed before the window manager's last resize has come."""
    seen = [timer.fact("outer")]

    def settled():
        seen.append(timer.fact("outer"))
        return seen[-1] == seen[-2]
    assert timer.wait_until(settled, 3, "the outer rectangle settles"), f"the window keeps changing: {seen}"
    return seen[-1]


def test_show_window_on_a_maximised_window_changes_only_the_frame(wine_clock):
    """Driven from the keyboard: once the frameless window fills the
    screen, a Wine with XInput2 (the 64-bit one here) confines the pointer
    to it with a grab of its own, as for full-screen games, and on this
    virtual display no pointer event reaches the window again while it
    runs. Windows itself confines nothing."""
    timer = wine_clock()
    w0, h0 = timer.fact("outer").split()[2:]
    timer.maximize(True, source=1)
    assert timer.wait_until(lambda: timer.fact("zoomed") == "1", 3, "maximised"), \
        "the window manager did not maximise the window"
    outer = settled_outer(timer)
    key_menu(timer, "Show Window")
    assert timer.wait_until(lambda: timer.fact("caption") == "no", 3, "the title bar goes"), "the title bar stays"
    facts = timer.facts()
    assert facts["zoomed"] == "1", "hidden: no longer maximised"
    assert facts["outer"] == outer, "hidden: the desktop's area not kept"
    key_menu(timer, "Show Window")
    assert timer.wait_until(lambda: timer.fact("caption") == "yes", 3, "the title bar comes back"), \
        "the title bar does not come back"
    facts = timer.facts()
    assert facts["zoomed"] == "1", "restored: no longer maximised"
    assert facts["outer"] == outer, "restored: the desktop's area not kept"
    timer.maximize(False, source=1)
    assert timer.wait_until(lambda: timer.fact("zoomed") == "0", 3, "no longer maximised"), "still maximised"
    assert timer.fact("outer").split()[2:] == [w0, h0], "un-maximised: not the size from before"


def test_closing_while_running_ends_with_0(wine_clock):
    timer = wine_clock()
    keys(timer, "space")
    assert timer.runs(), "the clock does not run before the close"
    started = time.monotonic()
    timer.close_request()
    assert timer.wait_exit(5), "still running 5 s after the window was closed"
    print(f"ended {int((time.monotonic() - started) * 1000)} ms after the close")
    assert timer.returncode == 0
