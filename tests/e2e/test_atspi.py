# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""Screen readers, against the real program on a virtual X display with a
window manager, over a private session bus and accessibility bus (the a11y
fixture): a reader of the project's own (atspi.read) reads the clock as a
reader does (the window, the time, the menu's radio pair before and after
"Count Up") and counts what a reader speaks over a start, some seconds of
running, a pause, "Count Up" and a reset: once for each change, never for a
tick. In three orders: a reader there before the clock, a reader that
starts after the clock, and an accessibility bus that comes up after the
clock. What is told, word for word, is AccessibilityTest's and
AnnouncementsTest's; how Orca speaks it, test_orca.py's."""
import pytest

import atspi
import x11

ORDERS = ["a reader before the clock", "a reader after the clock", "an accessibility bus after the clock"]
# A failed test keeps its evidence: the session's logs, the readers' among them.
pytestmark = pytest.mark.usefixtures("run_folder")
HINT_PHRASES = ("Left click", "Right click", "Space", "Return", "Shift+F10", "Menu key")


@pytest.fixture(scope="module", params=ORDERS, ids=["reader first", "reader late", "bus late"])
def reading(request, x_session, a11y, session_folder, exe):
    """What the reader met in one order, and the exit code of the clock
    closed afterwards (None: it did not end within 10 s). The reader's log
    and the clock's output stay in the session folder (kept as evidence)."""
    order = request.param
    slug = order.replace(" ", "-")
    buses = a11y(slug, a11y=order != ORDERS[2])
    if order == ORDERS[0]:
        buses.reader_on()
    timer = x11.Clock.start(x_session, x11.Clock.new_folder(session_folder / slug, exe))
    try:
        if order == ORDERS[2]:
            buses.start_a11y()
        result = atspi.read(session_folder / f"{slug}-reader.log", x_session.name, timer.wid, late=order != ORDERS[0])
        timer.close_request()
        result["exit"] = timer.returncode if timer.wait_exit(10) else None
        return result
    finally:
        timer.kill()
        buses.stop()


def spoken(reading, step):
    return reading["steps"].get(step, {}).get("spoken")


def test_the_window_is_a_frame_that_names_its_keys_and_the_time_has_the_focus(reading):
    assert reading["found"], "the clock is not on the accessibility bus"
    assert reading["frame"], "the application has no window named Timer"
    assert reading["frame_role"] == "frame"
    assert [p for p in HINT_PHRASES if p not in reading["hint"]] == [], \
        f"the window's description lacks these: {reading['hint']!r}"
    assert reading["display"], "the window holds no time"
    assert (reading["display_name"], reading["focusable"]) == ("00 : 06 : 00", True), \
        "the display is not named by the time shown, or cannot take the focus"
    assert reading["focused"], "the display does not have the focus when the window is active"
    assert reading["text"] == reading["display_name"], "the display's text is not its name"
    # A reader that comes to the window takes the first focused object
    # from the window down.
    assert reading["first_focused_is_display"], \
        f"the first focused object from the window down is {reading['first_focused']}, not the time"


def test_a_start_and_a_pause_are_told_once_and_a_tick_never(reading):
    start, running, pause = (spoken(reading, step) for step in ("start", "running", "pause"))
    assert start in (["notification: running"], ["announcement: running"]), \
        f"the start is not told once as running: a reader speaks {start}"
    assert reading["before"] != reading["after"], "the display does not move while it runs"
    assert running == [], f"a reader speaks while the clock ticks: {running}"
    paused = reading["paused"]
    assert pause in (
        [f"notification: paused at {paused}"], [f"name: {paused}", f"notification: paused at {paused}"],
        [f"announcement: paused at {paused}"], [f"name: {paused}", f"announcement: paused at {paused}"]), \
        f"the pause is not told once with the time shown (paused at {paused}; the display's new name at most " \
        f"before it): a reader speaks {pause}"
    assert reading["paused_name"] == paused, "the display's name, read on demand, is not the time shown"
    assert reading["still"] == paused, "the clock does not stay paused"


def test_the_menu_is_told_as_it_opens_and_holds_a_radio_pair(reading):
    assert reading.get("menu_opened"), "Shift+F10 Down does not open the menu"
    entries = reading["entries"]
    roles = {n: e["role"] for n, e in entries.items() if n.startswith("Count")}
    assert list(entries) == ["Show Window", "Reset Timer", "Count Up", "Count Down"]
    assert roles == {"Count Up": "radio button", "Count Down": "radio button"}, f"not a radio pair: {roles}"
    assert (entries["Count Up"]["checked"], entries["Count Down"]["checked"]) == (False, True), \
        "Count Down is not the checked one"
    assert any(s.startswith("focus: ") and "popup menu" in s for s in spoken(reading, "menu")), \
        "the menu is not told as it opens"


def test_count_up_and_a_reset_are_told_once_and_move_the_check(reading):
    assert reading.get("menu_closed"), "the menu does not close after Count Up"
    after = reading["after_count_up"]
    assert (after["Count Up"]["checked"], after["Count Down"]["checked"]) == (True, False), \
        "as the reader keeps them, the check did not move to Count Up"
    assert sum("state-changed:checked" in e for e in reading["steps"]["count up"]["events"]) >= 2, \
        "the check's move is not told for both entries"
    assert len([s for s in spoken(reading, "count up") if "counting up from 00 : 00 : 00" in s]) == 1, \
        "the change of direction is not told once: counting up from 00 : 00 : 00"
    assert reading["count_up_name"] == "00 : 00 : 00"
    assert len([s for s in spoken(reading, "reset") if "reset to 00 : 00 : 00" in s]) == 1, \
        "the reset is not told once: reset to 00 : 00 : 00"
    assert reading["reset_name"] == "00 : 00 : 00"


def test_the_window_closed_with_a_reader_ends_the_program_with_0(reading):
    assert reading["exit"] == 0, f"exit code {reading['exit']} (None: still running 10 s after the close)"
