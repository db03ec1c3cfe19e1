# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The real window under a real window manager (openbox on Xvfb), seen from
outside the process: its title and size, a click that starts and a second
that stops the count, and "Show Window" taking the frame away and giving it
back where it was."""
import time

import x11

# The design's client area at 96 dots per inch.
CLIENT_SIZE = (814, 220)


def test_the_window_manager_frames_a_window_titled_timer_of_the_designed_size(clock):
    timer = clock()
    assert timer.framed(), f"the window manager did not frame the window (extents {timer.extents()})"
    assert timer.title() == "Timer"
    assert timer.size() == CLIENT_SIZE


def test_a_click_starts_the_count_and_a_second_click_stops_it(clock, shots):
    timer = clock()
    start = timer.settled_shot(shots / "start.png")
    assert start is not None, "the display does not settle before the click"
    timer.click()
    assert timer.wait_until(lambda: not x11.same_picture(timer.shot(shots / "running.png"), start), 5,
                            "the display moves"), "the display does not change within 5 s of a click"
    timer.click()
    stopped = timer.settled_shot(shots / "stopped.png")
    assert stopped is not None, "the display does not settle after the second click"
    time.sleep(2)  # longer than a tick: a running clock would move
    assert x11.same_picture(timer.shot(shots / "still.png"), stopped), \
        "the display still changes 2 s after the second click"


def test_show_window_takes_the_frame_away_and_gives_it_back_where_it_was(clock, shots, x_session):
    timer = clock()
    framed = timer.geometry()
    extents = timer.extents()
    left, right, top, bottom = extents
    x, y, width, height = framed
    # Frameless: where the frame was, its outer corner, less one caption's
    # height (the title bar, without the frame's lower edge).
    caption = top - left
    frameless = (x - left, y - top, width + left + right, height + top + bottom - caption)

    assert timer.menu("Show Window"), "the menu did not take the keyboard"
    timer.wait_until(lambda: timer.frameless() and timer.geometry() == frameless, 5, "frameless")
    x_session.screen_shot().save(shots / "frameless-screen.png")
    assert (timer.extents(), timer.geometry()) == ((0, 0, 0, 0), frameless), \
        "\"Show Window\": the frame did not go, or the window is not where its frame was"

    assert timer.menu("Show Window"), "the menu did not take the keyboard"
    timer.wait_until(lambda: timer.extents() == extents and timer.geometry() == framed, 5, "framed again")
    x_session.screen_shot().save(shots / "framed-screen.png")
    assert (timer.extents(), timer.geometry()) == (extents, framed), \
        "a second \"Show Window\" did not give back the frame at the earlier place and size"
    assert timer.alive(), "the program ended on its own"
