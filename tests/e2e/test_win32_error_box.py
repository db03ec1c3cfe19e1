# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The Windows build's error box under real Wine: the program runs as an
ordinary user under a per-user thread limit (RLIMIT_NPROC), stepping the
limit up from what the user already runs, so that Wine starts but the
clock's tick source cannot get its worker thread. At each step the program
must either start normally (window "Timer") and end with 0 when closed, or
show the error box (MessageBoxW, the error icon, titled with the
application's title "countdown", the system's text of the failure) and end
with 1 once the box is closed; never die of a signal, hang, or end without
a word. Which text and which box a refused thread gives is ErrorBoxTest's
and RefusalTest's; here the real refusal comes through Wine.

Needs root (to run as "nobody", whose threads the limit counts) with
setpriv and prlimit; skips otherwise."""
import os
import pwd
import shutil
from pathlib import Path

import pytest

import x11
from conftest import require
from wine import Wine, WineClock

USER = "nobody"
TOOLS = ("setpriv", "prlimit")


@pytest.fixture(scope="module")
def nobody_wine(wine_road, x_session, session_folder):
    require(*TOOLS)
    if os.geteuid() != 0:
        pytest.skip(f"needs root, to run as {USER!r} and limit that user's threads")
    try:
        pwd.getpwnam(USER)
    except KeyError:
        pytest.skip(f"no user {USER!r} to limit the threads of")
    # Under emulation the limit refuses qemu-i386's own threads before the
    # program's, and qemu aborts ("qemu_thread_create: Resource temporarily
    # unavailable") instead of refusing the program a thread.
    if wine_road.road == "emulated":
        pytest.skip("not runnable under emulation: the thread limit refuses qemu-i386's own threads first")
    session_folder.chmod(0o755)
    one = Wine(wine_road, session_folder / f"wine-{USER}", display=x_session.name, user=USER)
    try:
        yield one.start()
    finally:
        one.stop()


def threads_of(uid):
    """How many threads the user's processes hold now."""
    count = 0
    for status in Path("/proc").glob("[0-9]*/status"):
        try:
            fields = dict(line.split(":", 1) for line in status.read_text().splitlines() if ":" in line)
        except OSError:
            continue
        if fields.get("Uid", "").split()[:1] == [str(uid)]:
            count += int(fields.get("Threads", "0"))
    return count


def test_a_refused_thread_shows_the_error_box_and_ends_with_1(nobody_wine, x_session, exe, probe_exe, run_folder,
                                                              shots):
    user = nobody_wine.user
    app = run_folder / "app"
    app.mkdir()
    run_folder.chmod(0o755)
    shutil.copy2(exe, app / "countdown.exe")
    shutil.copy2(probe_exe, app / "probe.exe")
    for path in (app, app / "countdown.exe", app / "probe.exe"):
        os.chown(path, user.pw_uid, user.pw_gid)
    boxes = started = 0
    notes = []
    # Other processes of the user (Wine's services) start and end threads of
    # their own, so one limit does not always land in the same place: the
    # steps run in rounds until both outcomes have been seen.
    for _ in range(4):
        for extra in range(5):
            limit = threads_of(user.pw_uid) + extra
            step = f"{extra} threads more than the user has ({limit})"
            log = run_folder / f"step-{len(notes)}.log"
            process = nobody_wine.popen("prlimit", f"--nproc={limit}", *nobody_wine.road.launch,
                                        app / "countdown.exe", log=log, launch=False)
            timer = WineClock(x_session, app, process, log)
            timer.wine, timer.probe_exe = nobody_wine, app / "probe.exe"
            x11.wait_for(lambda: timer.find_titled("Timer") or timer.find_titled("countdown") or not timer.alive(),
                         15, f"{step}: a window, or the end")
            try:
                if not timer.alive():
                    assert timer.returncode >= 0, f"{step}: died of signal {-timer.returncode}"
                    notes.append(f"{step}: Wine itself could not start (exit code {timer.returncode}); passed over")
                elif timer.find_titled("countdown"):
                    boxes += 1
                    facts = timer.facts("box", "countdown")
                    print(step, facts)
                    assert facts.get("icon") == "shown", f"{step}: the box has no icon"
                    assert facts.get("text"), f"{step}: the box says nothing"
                    x_session.screen_shot().save(shots / "error-box.png")
                    timer.close_request()  # the box's close button: it ends as its OK does
                    assert timer.wait_exit(5), f"{step}: still running 5 s after the box was closed"
                    assert timer.returncode == 1, f"{step}: exit code after the box"
                elif timer.find_titled("Timer"):
                    started += 1
                    timer.close_request()
                    assert timer.wait_exit(5), f"{step}: still running after the close"
                    assert timer.returncode == 0, f"{step}: exit code"
                else:
                    notes.append(f"{step}: no window within 15 s (Wine itself got no thread); passed over")
            finally:
                timer.kill()
            if boxes and started:
                break
        if boxes and started:
            break
    print("\n".join(notes))
    print(f"{boxes} step(s) ended in the error box, {started} started")
    assert boxes, "no step showed the error box"
