# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The keyboard, through the real X server and window manager (openbox on
Xvfb): Space starts and pauses, once per press however long the key is
held (the server repeats it meanwhile); Shift+F10 and the Menu key open
the menu at the centre of the display, and the menu then works from the
keyboard (arrows and Return choose, Escape closes it and changes nothing);
the keys keep working once "Show Window" has taken the frame away. Which
key means which command, in-process, is KeyCommandsTest's."""

import pytest

import x11

REFERENCES = {"start": None, "zero": "[Settings]\nDuration=999\n", "one": "[Settings]\nDuration=1000\n"}


@pytest.fixture
def refs(reference_shots):
    """The display of a copy started with each REFERENCES settings text
    (00 : 06 : 00, 00 : 00 : 00, 00 : 00 : 01), by name."""
    return reference_shots(REFERENCES)


@pytest.fixture
def timer(clock):
    """A copy with the defaults, active, so that it has the keyboard."""
    timer = clock()
    assert timer.activate(), "the window is not active, so it cannot have the keyboard"
    return timer


def moves_from(timer, picture, shots):
    """Whether the display leaves picture within 5 s."""
    return timer.wait_until(lambda: not x11.same_picture(timer.shot(shots / "moving.png"), picture), 5,
                            "the display moves")


def open_menu(timer, key, shots, name):
    """Presses key and waits for the menu; returns its window and its
    settled picture (saved as shots/name.png)."""
    timer.session.key(key)
    assert timer.wait_until(lambda: timer.popup() is not None, 5, f"{key} opens the menu"), f"{key}: no menu"
    menu = timer.popup()
    size = menu.get_geometry()
    picture, came = x11.settled(lambda: x11.grab(menu, 0, 0, size.width, size.height), 5, "the menu settles")
    assert came, "the menu's picture does not settle"
    picture.save(shots / f"{name}.png")
    return menu, picture


def choose(timer, *keys):
    """Keys for the open menu; waits until it has closed."""
    timer.session.key(*keys)
    assert timer.wait_until(lambda: timer.popup() is None, 5, "the menu closes"), \
        f"the menu stays open after {' '.join(keys)}"


def test_space_starts_and_pauses_once_per_press_however_long_it_is_held(timer, shots):
    first = timer.settled_shot(shots / "first.png")
    timer.session.key("space")
    assert moves_from(timer, first, shots), "the display does not move after Space"
    timer.session.key("space")
    assert timer.holds_still(shots), "the display still moves after the second Space"

    for turn in (1, 2):
        before = timer.settled_shot(shots / "before-hold.png")
        timer.session.hold("space", 1.5)
        assert moves_from(timer, before, shots), f"holding Space did not start the count (round {turn})"
        timer.session.hold("space", 1.5)
        assert timer.holds_still(shots), f"holding Space again did not pause it (round {turn})"


def test_shift_f10_opens_the_menu_at_the_centre_and_escape_changes_nothing(timer, shots):
    paused = timer.settled_shot(shots / "paused.png")
    x, y, width, height = timer.geometry()
    menu, _ = open_menu(timer, "shift+F10", shots, "menu")
    corner = menu.translate_coords(timer.session.root, 0, 0)
    where, centre = (-corner.x, -corner.y), (x + width // 2, y + height // 2)
    assert abs(where[0] - centre[0]) <= 2 and abs(where[1] - centre[1]) <= 2, \
        f"the menu opens at {where}; the display's centre is {centre}"
    choose(timer, "Escape")
    assert timer.shows(paused, shots / "after-escape.png") and timer.holds_still(shots), \
        "the display changed after Escape"


def test_the_menu_chooses_from_the_keyboard(refs, timer, shots):
    assert timer.shows(refs["start"], shots / "first.png"), "the display does not start at 00 : 06 : 00"
    _, counting_down = open_menu(timer, "shift+F10", shots, "menu-down")
    choose(timer, "Down", "Down", "Down", "Return")
    assert timer.shows(refs["zero"], shots / "count-up.png"), "\"Count Up\" does not show 00 : 00 : 00"

    _, counting_up = open_menu(timer, "shift+F10", shots, "menu-up")
    assert not x11.same_picture(counting_down, counting_up), \
        "the menu looks as before \"Count Up\": no check mark moved"
    choose(timer, "Escape")
    timer.session.key("space")
    assert timer.wait_until(lambda: timer.shows(refs["one"], shots / "counted-up.png"), 5, "00 : 00 : 01"), \
        "no 00 : 00 : 01 within 5 s of Space after \"Count Up\""
    timer.session.key("space")

    _, by_menu_key = open_menu(timer, "Menu", shots, "menu-key")
    assert x11.same_picture(by_menu_key, counting_up), "the Menu key's menu differs from Shift+F10's"
    choose(timer, "Down", "Down", "Down", "Down", "Return")
    assert timer.shows(refs["start"], shots / "count-down.png"), "\"Count Down\" does not show 00 : 06 : 00"
    _, again = open_menu(timer, "shift+F10", shots, "menu-down-again")
    assert x11.same_picture(again, counting_down), "after \"Count Down\" the menu does not look as at the start"
    choose(timer, "Escape")
    assert timer.holds_still(shots), "the clock runs after the menu's commands"


def test_without_the_frame_the_keys_still_work(timer, shots):
    open_menu(timer, "shift+F10", shots, "menu")
    choose(timer, "Down", "Return")
    assert timer.wait_until(timer.frameless, 5, "frameless"), "the window keeps its frame after \"Show Window\""
    frameless = timer.settled_shot(shots / "frameless.png")
    timer.session.key("space")
    assert moves_from(timer, frameless, shots), "Space does nothing once frameless"
    timer.session.key("space")
    assert timer.holds_still(shots), "a second Space does not pause the frameless clock"
    open_menu(timer, "shift+F10", shots, "menu-frameless")
    choose(timer, "Down", "Return")
    assert timer.wait_until(timer.framed, 5, "framed"), "the frame does not come back"
