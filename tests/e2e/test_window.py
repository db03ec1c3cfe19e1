# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The real window under a real window manager (openbox on Xvfb), seen from
outside the process: its title and size, and "Show Window" taking the
frame away and giving it back where it was. (A click's start and pause are
test_first_run's.)"""
import x11


def test_the_window_manager_frames_a_window_titled_timer_of_the_designed_size(clock):
    timer = clock()
    assert timer.framed(), f"the window manager did not frame the window (extents {timer.extents()})"
    assert timer.title() == "Timer"
    assert timer.size() == x11.CLIENT_SIZE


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
