# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""Fixtures of the end-to-end pytest modules, and what a failed test keeps.

Each module runs in a pytest process of its own (tests/e2e/CMakeLists.txt;
run_module.py). Its fixtures:
- x_session: Xvfb with openbox, one for the module (x11.XSession; none
  with WINDOW_MANAGER = False in the module, x_session.start_wm() later);
- a11y: private session and accessibility buses (atspi.Buses);
- orca: Debian's Orca on them (orca.Orca);
- weston: a headless weston with the test's seat, one for the module
  (wayland.Weston; E2E_WESTON_SEAT names weston_test_seat.so);
- run_folder: a fresh folder for one test, which holds everything the test
  gathers (the program's output, the wait log, the window's events,
  screenshots); removed after the test, kept as evidence when it failed;
- exe: the program under test (--exe), with runner: the emulator words of a
  cross build (COUNTDOWN_TEST_EMULATOR, split at spaces);
- clock: starts a copy of the program in a folder of its own under
  run_folder and stops it after the test: clock(name, settings=None);
- reference_shots: the settled displays of copies started with the
  settings texts given, by name, each copy closed again;
- crash_reader: the crash backtrace reader of the program (crash.Reader).

A missing tool skips (exit code 77) outside CI, and fails under CI=true:
scripts/deps.sh installs every tool a test requires (require()).

Evidence: a failed test copies its run_folder, with the session's logs
(the X server's and openbox's, or weston's with every command to its seat
and the answer; a wineserver's), the screen as it was when the test failed
and the windows then on it, to
$E2E_EVIDENCE/MODULE-TEST-TIME-PID/ (nothing is kept without E2E_EVIDENCE;
with E2E_EVIDENCE_ALWAYS set, a passing test keeps it too) and prints
"EVIDENCE: FOLDER", which scripts/ctest_results.py lists. Backtraces of the
program's crash handler get their functions and source lines there
(FILE.symbolized; crash.symbolized).
"""
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).parent))
import atspi  # noqa: E402
import crash  # noqa: E402
import orca as orca_lib  # noqa: E402
import wayland  # noqa: E402
import x11  # noqa: E402

# The Windows builds' fixtures (wine, wine_clock): see wine.py.
pytest_plugins = ("wine",)

# The X session's tools; a module names its own in TOOLS.
SESSION_TOOLS = ("Xvfb", "openbox")
ROOT_KEY = pytest.StashKey()
SESSION_KEY = pytest.StashKey()
FOLDER_KEY = pytest.StashKey()
FAILED_KEY = pytest.StashKey()
KEPT_KEY = pytest.StashKey()


def pytest_addoption(parser):
    parser.addoption("--exe", help="the program under test")
    parser.addoption("--reference", help="reference_display, which draws the display for a text")
    parser.addoption("--msi", help="the Windows Installer package under test (test_msi.py)")


def require(*tools):
    """Skips the test (fails it under CI=true) when a command is missing."""
    for tool in tools:
        if not shutil.which(tool):
            missing(tool)


def missing(what):
    """Skips the test (fails it under CI=true) for want of what is not a
    command: a Python module, a build's plug-in. Commands go through
    require(), whose words tests/scripts/e2e_tools_test.py checks."""
    if os.environ.get("CI") == "true":
        pytest.fail(f"{what} is not installed (scripts/deps.sh should have installed it)", pytrace=False)
    pytest.skip(f"{what} is not installed")


def path_option(request, option, what, example):
    """The file the option names, resolved; fails the test, "no WHAT given
    (OPTION EXAMPLE)", when it is not given."""
    path = request.config.getoption(option)
    if not path:
        pytest.fail(f"no {what} given ({option} {example})", pytrace=False)
    return Path(path).resolve()


def pytest_configure(config):
    config.stash[ROOT_KEY] = Path(tempfile.mkdtemp(prefix="countdown-pytest-run."))


def pytest_unconfigure(config):
    shutil.rmtree(config.stash[ROOT_KEY], ignore_errors=True)


@pytest.fixture(scope="session")
def session_folder(request):
    """The run's folder: the X server's and openbox's logs, and a folder
    for each test. It outlives every fixture: the last test's evidence is
    kept after the session's fixtures have ended. Every program a test
    starts, from the first fixture on, writes a crash's backtrace on stderr,
    and in a sanitizer build leaves out leaks of libraries outside this
    project that show only on a real X display."""
    os.environ["COUNTDOWN_CRASH_BACKTRACE"] = "1"
    os.environ.setdefault("LSAN_OPTIONS", f"suppressions={Path(__file__).parent / 'lsan.supp'}")
    return request.config.stash[ROOT_KEY]


@pytest.fixture(scope="module")
def x_session(session_folder, request):
    require(*SESSION_TOOLS, *getattr(request.module, "TOOLS", ()))
    session = x11.XSession(session_folder, wm=getattr(request.module, "WINDOW_MANAGER", True))
    request.config.stash[SESSION_KEY] = session
    yield session
    session.stop()


@pytest.fixture(scope="module")
def weston(session_folder, request):
    """weston with its test seat, one for the module (wayland.Weston)."""
    require("weston", "weston-screenshooter")
    module = os.environ.get("E2E_WESTON_SEAT")  # tests/e2e/wayland.cmake
    if not module or not Path(module).is_file():
        missing("weston_test_seat.so")  # not built: libweston-10-dev is missing
    session = wayland.Weston(session_folder, module)
    request.config.stash[SESSION_KEY] = session
    yield session
    session.stop()


@pytest.fixture(scope="module")
def a11y(session_folder):
    """a11y(name, a11y=True): a private session bus and its accessibility
    bus (atspi.Buses; a11y=False: the latter later, buses.start_a11y());
    whatever still runs is stopped at the end of the module."""
    require("dbus-daemon", atspi.LAUNCHER)
    if importlib.util.find_spec("pyatspi") is None:
        missing("python3-pyatspi")
    started = []

    def start(name, a11y=True):
        started.append(atspi.Buses(session_folder, name, a11y))
        return started[-1]
    yield start
    for buses in reversed(started):
        buses.stop()


@pytest.fixture
def run_folder(session_folder, request):
    folder = session_folder / re.sub(r"[^A-Za-z0-9_.-]+", "_", request.node.name)
    folder.mkdir()
    (folder / "shots").mkdir()
    request.node.stash[FOLDER_KEY] = folder
    x11.Waits.log = folder / "waits.log"
    yield folder
    x11.Waits.log = None


@pytest.fixture
def orca(run_folder, x_session):
    """orca(name="orca"): Debian's Orca on the buses of os.environ (a11y)
    and the X session (orca.Orca), its files and debug log in
    run_folder/name; stopped after the test. Each Orca has a PID namespace
    of its own where one can be had; where not, Orca runs once a user, and
    while another Orca of the user runs the test skips (fails under
    CI=true)."""
    require("orca", "speech-dispatcher", "espeak-ng", "script")
    if orca_lib.others_running():
        if os.environ.get("CI") == "true":
            pytest.fail("another Orca of this user is running", pytrace=False)
        pytest.skip("another Orca of this user is running, and Orca runs once a user")
    started = []

    def start(name="orca"):
        (run_folder / name).mkdir()
        started.append(orca_lib.Orca(run_folder / name, x_session.name))
        return started[-1]
    yield start
    for one in reversed(started):
        one.stop()


@pytest.fixture(scope="session")
def exe(request):
    return path_option(request, "--exe", "program", "PATH/TO/countdown")


@pytest.fixture(scope="session")
def runner():
    words = os.environ.get("COUNTDOWN_TEST_EMULATOR", "").split()
    if words and not shutil.which(words[0]):
        pytest.fail(f"the emulator {words[0]} cannot be run", pytrace=False)
    return words


@pytest.fixture
def draw(request, runner, shots, run_folder):
    """draw(name, text) -> the picture reference_display (--reference, run
    through runner on the offscreen platform) draws for the display showing
    text, saved as shots/ref-name.png."""
    path = path_option(request, "--reference", "reference_display", "PATH")

    def picture(name, text):
        out = shots / f"ref-{name}.png"
        done = subprocess.run([*runner, str(path), text, str(out)], capture_output=True, text=True,
                              env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), timeout=120)
        (run_folder / f"ref-{name}.log").write_text(done.stdout + done.stderr)
        assert done.returncode == 0, f"reference_display cannot draw {text!r}: {done.stdout}{done.stderr}"
        return x11.load(out)
    return picture


@pytest.fixture
def shots(run_folder):
    """Where the test's pictures go: $E2E_SHOTS/TEST when set, else the
    run folder's shots/."""
    root = os.environ.get("E2E_SHOTS")
    if not root:
        return run_folder / "shots"
    folder = Path(root) / run_folder.name
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


@pytest.fixture
def clock(x_session, run_folder, exe, runner):
    """clock(name, settings=None, program="countdown", **start) starts a
    copy of the program named program in run_folder/name (settings: the
    text of its countdown.ini) and returns its x11.Clock; every copy still
    running at the end is stopped."""
    started = []

    def start(name="clock", settings=None, program="countdown", **options):
        folder = x11.Clock.new_folder(run_folder / name, exe, settings, program)
        options.update(program=program)
        options.setdefault("runner", runner)
        started.append(x11.Clock.start(x_session, folder, **options))
        return started[-1]
    yield start
    for one in started:
        one.kill()


@pytest.fixture
def reference_shots(clock, shots):
    """reference_shots(references) -> {name: picture}: for each name and
    settings text, the settled display of a copy started with it (as
    shots/ref-NAME.png), which is then closed, so that only the copy under
    test holds the screen."""
    def take(references):
        pictures = {}
        for name, settings in references.items():
            ref = clock(f"ref-{name}", settings)
            pictures[name] = ref.settled_shot(shots / f"ref-{name}.png")
            assert pictures[name] is not None, f"reference {name} does not settle"
            ref.close_request()
            ref.wait_exit(10) or ref.kill()
        return pictures
    return take


@pytest.fixture(scope="session")
def crash_reader(exe):
    """crash.Reader of the program under test: reader.problems(log, signal,
    returncode) lists what is wrong with the trace a crash left."""
    require("readelf", "addr2line")
    return crash.Reader(exe)


def keep_evidence(item, folder):
    """Copies what the test gathered to $E2E_EVIDENCE; returns the folder."""
    root = os.environ.get("E2E_EVIDENCE")
    if not root or not folder.is_dir():
        return None
    module = Path(item.fspath).stem
    dest = Path(root) / f"{module}-{item.name}-{time.strftime('%Y%m%dT%H%M%S', time.gmtime())}-{os.getpid()}"
    dest = Path(re.sub(r"[^A-Za-z0-9_./-]+", "_", str(dest)))
    shutil.copytree(folder, dest, ignore=shutil.ignore_patterns("countdown", "countdown.exe"), dirs_exist_ok=True)
    for log in folder.parent.glob("*.log"):  # the session's: Xvfb's, openbox's, weston's, a wineserver's...
        shutil.copy2(log, dest / log.name)
    shots = os.environ.get("E2E_SHOTS")
    if shots and (Path(shots) / folder.name).is_dir():
        shutil.copytree(Path(shots) / folder.name, dest / "shots", dirs_exist_ok=True)
    for log in dest.rglob("*.log"):
        if crash.CRASH_LINE.search(log.read_text(errors="replace")):
            log.with_name(log.name + ".symbolized").write_text(crash.symbolized(log))
    return dest


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_makereport(item, call):
    """The one place a test's outcome is looked at: a failure saves the
    screen as it is then; at the end of the test its folder is kept as
    evidence (when it failed) and removed."""
    outcome = yield
    report = outcome.get_result()
    folder = item.stash.get(FOLDER_KEY, None)
    if report.failed:
        item.stash[FAILED_KEY] = True
        session = item.config.stash.get(SESSION_KEY, None)
        if folder and session and call.when != "teardown":
            try:
                session.screen_shot().save(folder / f"fail-{call.when}.png")
                (folder / f"fail-{call.when}.windows").write_text(session.window_list())
            except Exception as error:  # the display may be what failed
                (folder / f"fail-{call.when}.txt").write_text(f"no screenshot: {error}\n")
    if call.when == "teardown" and folder:
        if item.stash.get(FAILED_KEY, False) or os.environ.get("E2E_EVIDENCE_ALWAYS"):
            kept = keep_evidence(item, folder)
            if kept:
                item.config.stash.setdefault(KEPT_KEY, []).append(str(kept))
                report.sections.append(("evidence", f"EVIDENCE: {kept}"))
        shutil.rmtree(folder, ignore_errors=True)


def pytest_terminal_summary(terminalreporter, exitstatus, config):
    """Lines scripts/ctest_results.py reads: "EVIDENCE: FOLDER" for each
    folder kept, "SKIP: WHY" when every test skipped (the run's exit code is
    then 77), "SKIP (one case): TEST: WHY" for a test skipped in a run that
    otherwise ran."""
    write = terminalreporter.write_line
    for folder in config.stash.get(KEPT_KEY, []):
        write(f"EVIDENCE: {folder}")
    skipped = terminalreporter.stats.get("skipped", [])
    ran = [r for key in ("passed", "failed", "error") for r in terminalreporter.stats.get(key, [])]
    for report in skipped:
        why = report.longrepr[2] if isinstance(report.longrepr, tuple) else str(report.longrepr)
        why = why.removeprefix("Skipped: ")
        write(f"SKIP (one case): {report.nodeid.split('::', 1)[-1]}: {why}" if ran else f"SKIP: {why}")


def pytest_sessionfinish(session, exitstatus):
    """Every test skipped: exit code 77, which CTest counts as a skip."""
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    stats = reporter.stats if reporter else {}
    if exitstatus == pytest.ExitCode.OK and stats.get("skipped") and not stats.get("passed"):
        session.exitstatus = 77
