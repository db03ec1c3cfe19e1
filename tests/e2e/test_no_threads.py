# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The real program when the system gives it no more threads. Whatever
thread is refused, the program
- starts normally (window "Timer"), takes a click and ends with 0 when
  closed, even when the clock cannot get the thread its tick source needs
  and so never ticks; or
- reports that it could not make its window: the error on stderr first
  ("countdown: Thread creation error: ..."), then the error box, titled
  with the application's title, ending with 1 once the box is closed; or
- ends within 5 s with a status other than 0 and its error on stderr, where
  the window system itself cannot go on (a thread of Qt's refused);
and never dies of a signal, never hangs.

1. Each thread the program starts, refused in turn: the preload library
   refuse_thread.c (COUNTDOWN_REFUSE_THREAD) has pthread_create refuse the Nth one
   with EAGAIN, as the system does at the end of a user's allowance.
2. As "nobody" under a per-user thread limit (RLIMIT_NPROC), stepped up
   from what that user already runs: every thread from some point on is
   refused. Needs root; skipped otherwise.
"""
import os
import pwd
import re
import shutil
import subprocess
from pathlib import Path

import pytest

import x11

TOOLS = ("setpriv", "prlimit", "ps")
OUR_WORDS = "countdown: Thread creation error: Resource temporarily unavailable"
# Qt's word about a missing XDG_RUNTIME_DIR says nothing of the refusal.
NOT_THE_ERROR = re.compile(r"^countdown: QStandardPaths: ")


@pytest.fixture(scope="module")
def shim():
    path = os.environ.get("COUNTDOWN_REFUSE_THREAD")
    if not path:
        pytest.fail("no preload library given (COUNTDOWN_REFUSE_THREAD=PATH/TO/refuse_thread.so)", pytrace=False)
    return Path(path).resolve()


@pytest.fixture
def reports(run_folder, monkeypatch):
    """Where an instrumented build writes its reports (as "nobody" too); the
    preload library comes before the sanitizer's runtime. Fails the test
    when one holds an error."""
    folder = run_folder / "reports"
    folder.mkdir(mode=0o1777)
    folder.chmod(0o1777)
    words = os.environ.get("ASAN_OPTIONS", "")
    monkeypatch.setenv("ASAN_OPTIONS", f"{words}{':' if words else ''}log_path={folder}/asan:verify_asan_link_order=0")
    yield folder
    found = [p for p in folder.iterdir() if re.search(r"ERROR: |runtime error", p.read_text(errors="replace"))]
    assert not found, "sanitizer reports:\n" + "".join(p.read_text(errors="replace") for p in found)


class Run:
    """One start of folder/countdown with its command and environment; where
    it ended up within 5 s: "window" (Timer), "box" (the error box, titled
    with the application's title "countdown") or "ended"; None: a hang."""

    def __init__(self, session, folder, command, env):
        self.log = folder.with_suffix(".log")
        with open(self.log, "w") as out:
            process = subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT,
                                       env=dict(os.environ, DISPLAY=session.name, QT_QPA_PLATFORM="xcb", **env))
        self.clock = x11.Clock(session, folder, process, self.log)
        self.outcome = None

        def came():
            if self.clock.find_titled("Timer"):
                self.outcome = "window"
            elif self.clock.find_titled("countdown"):
                self.outcome = "box"
            elif not self.clock.alive():
                self.outcome = "ended"
            return self.outcome is not None
        x11.wait_for(came, 5, f"pid {process.pid}: a window, the error box or its end", every=0.1)

    def text(self):
        return self.log.read_text(errors="replace")

    def first_words(self):
        return next((line for line in self.text().splitlines()
                     if line.startswith("countdown: ") and not NOT_THE_ERROR.match(line)), None)

    def kill(self):
        self.clock.kill()


def judge(run, step, problems):
    """The outcome of a run that is no window: an end with its error on
    stderr, or the error box after it and exit code 1 once it is closed.
    Appends what is wrong to problems."""
    clock = run.clock
    if run.outcome == "ended":
        code = clock.returncode
        if code < 0:
            problems.append(f"{step}: died of signal {-code}: {run.text()[-400:]}")
        elif code == 0:
            problems.append(f"{step}: ended with 0 and no window")
        elif not run.first_words():
            problems.append(f"{step}: ended with {code} and no word: {run.text()[-400:]}")
        else:
            print(f"{step}: ended with {code}, saying {run.first_words()!r}")
    elif run.outcome == "box":
        if not run.first_words():
            problems.append(f"{step}: the error box, and nothing on stderr")
        if clock.activate():
            clock.session.key("Return")
        else:
            clock.close_request()
        if not clock.wait_exit(20):
            problems.append(f"{step}: still running 20 s after the error box was closed")
        elif clock.returncode != 1:
            problems.append(f"{step}: exit code {clock.returncode} after the box, not 1")
        else:
            print(f"{step}: the error box after {run.first_words()!r}")
    elif run.outcome is None:
        threads = len(os.listdir(f"/proc/{clock.process.pid}/task")) if clock.alive() else 0
        problems.append(f"{step}: no window, no box and no end within 5 s ({threads} threads): {run.text()[-400:]}")


def started(run, step, problems, shots=None):
    """A run that shows its window: framed, it takes a click and ends with 0
    when closed. Returns whether the display ticked after the click."""
    clock = run.clock
    clock.events = x11.Events(clock.session.name, clock.wid, clock.folder.with_suffix(".xevents"))
    x11.wait_for(clock.framed, 10, "the window manager frames the window")
    x11.wait_for(clock.active, 5, "the window manager makes the window active")
    clock.session.move(*x11.POINTER_REST)
    paused = clock.settled_shot()
    clock.click()
    ticks = paused is not None and clock.wait_until(
        lambda: not x11.same_picture(clock.shot(), paused), 3, "the display ticks")
    if shots:
        clock.shot(shots / f"{clock.folder.name}-running.png")
    if ticks:
        running = clock.shot()
        # "Count Up": pauses and shows 00 : 00 : 00.
        clock.menu("Count Up")
        if not clock.wait_until(lambda: not x11.same_picture(clock.shot(), running), 5, "\"Count Up\" shows"):
            problems.append(f"{step}: \"Count Up\" changed nothing")
    clock.close_request()
    if not clock.wait_exit(5):
        problems.append(f"{step}: still running 5 s after the window was closed")
    elif clock.returncode != 0:
        problems.append(f"{step}: exit code {clock.returncode} after the close, not 0")
    print(f"{step}: started, {'ticks' if ticks else 'no ticks'} after a click")
    return ticks


def test_each_thread_refused_in_turn_gives_a_window_an_error_box_or_an_error(
        x_session, run_folder, exe, shim, reports):
    folder = x11.Clock.new_folder(run_folder / "turns", exe)
    shutil.copy2(shim, folder / "refuse_thread.so")
    problems = []

    def refusing(n):
        return Run(x_session, folder.parent / f"refuse-{n}", [str(folder / "countdown")],
                   {"REFUSE_THREAD": str(n), "REFUSE_THREAD_LOG": "1", "LD_PRELOAD": str(folder / "refuse_thread.so")})

    normal = refusing(0)
    try:
        assert normal.outcome == "window", f"no thread refused: no window ({normal.outcome}): {normal.text()}"
        assert started(normal, "no thread refused", problems), "no thread refused: the display does not tick"
    finally:
        normal.kill()
    starts = re.findall(r"^refuse_thread: (\d+) (\S+)$", normal.text(), re.M)
    print(f"a run that ticks starts {len(starts)} thread(s):", *(f"  {n} {m}" for n, m in starts), sep="\n")
    assert starts, "the preload library saw no thread start"

    ours = 0
    for n, module in starts:
        step = f"thread {n} ({module}) refused"
        run = refusing(n)
        try:
            if run.outcome == "window":
                started(run, step, problems)
            else:
                if run.outcome == "box" and module == str(folder / "countdown"):
                    ours += 1
                    if OUR_WORDS not in run.text().splitlines():
                        problems.append(f"{step}: stderr says {run.first_words()!r}, not {OUR_WORDS!r}")
                judge(run, step, problems)
        finally:
            run.kill()
        if not re.search(rf"^refuse_thread: {n} .* refused$", run.text(), re.M):
            print(f"note: {step}: this run started no thread {n}")
    assert ours > 0, "no run refused a thread of the program's own code with the error box"
    assert not problems, "\n".join(problems)


def test_a_per_user_thread_limit_gives_a_window_an_error_box_or_an_error(
        x_session, session_folder, run_folder, exe, reports, shots):
    if os.geteuid() != 0:
        pytest.skip("the per-user thread limit needs root (to run the program as \"nobody\")")
    try:
        nobody = pwd.getpwnam("nobody")
    except KeyError:
        pytest.skip("no user \"nobody\"")
    as_user = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}", "--clear-groups"]
    # Open to "nobody" what the run needs, and nothing above the run's folder.
    for folder in (session_folder, run_folder):
        folder.chmod(0o711)
    supp = os.environ.get("LSAN_OPTIONS", "").removeprefix("suppressions=")
    problems = []
    outcomes = {"window": 0, "box": 0, "ended": 0, None: 0}
    for extra in range(2, 7):
        existing = len(subprocess.run(["ps", "-L", "-u", str(nobody.pw_uid), "--no-headers"],
                                      capture_output=True, text=True).stdout.splitlines())
        folder = x11.Clock.new_folder(run_folder / f"limit-{extra}", exe)
        folder.chmod(0o755)
        assert subprocess.run([*as_user, "test", "-x", str(folder / "countdown")]).returncode == 0, \
            f"{folder}/countdown cannot be run as nobody (is {session_folder.parent} open to other users?)"
        if supp and Path(supp).is_file():
            assert subprocess.run([*as_user, "test", "-r", supp]).returncode == 0, f"{supp} cannot be read as nobody"
        step = f"{extra} threads more than the user has"
        # LeakSanitizer's check at exit runs in a thread of its own, which
        # the same limit refuses (a "fatal error" and an abort): no leak
        # check here, where the limit is the point; the runs above keep it.
        run = Run(x_session, folder, [*as_user, "prlimit", f"--nproc={existing + extra}", str(folder / "countdown")],
                  {"ASAN_OPTIONS": os.environ["ASAN_OPTIONS"] + ":detect_leaks=0"})
        outcomes[run.outcome] += 1
        try:
            if run.outcome == "window":
                if started(run, step, problems, shots):
                    break  # more threads change nothing
            else:
                judge(run, step, problems)
        finally:
            run.kill()
    print(f"{outcomes['ended']} step(s) ended at once, {outcomes['box']} in the error box, "
          f"{outcomes['window']} started")
    assert not problems, "\n".join(problems)
    assert outcomes["box"] + outcomes["window"] > 0, "no step got as far as the window"
