# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""Wine for the end-to-end pytest modules of the Windows builds: the road
the build's programs take on this machine, a private copy of the build's
Wine prefix served by a wineserver of its own, and the clock started there.
conftest.py loads it as a plugin (pytest_plugins).

scripts/wine-env.sh decides the road, as it does for every other Wine run:
WINEARCH (set by tests/e2e/win32/CMakeLists.txt) names the build's
architecture; win64 runs natively, win32 natively where the kernel executes
32-bit code and under qemu-i386 where it cannot (COUNTDOWN_WIN32_RUN=
native|emulated|no forces one). A module can also parametrize the road:
    @pytest.mark.parametrize("wine_road", ["emulated"], indirect=True)

Fixtures:
- wine_road (module): Road, the loader's command words; skips where the
  machine cannot run the architecture (fails under CI=true when Wine is
  not installed);
- wine (module): Wine, the prefix in the run's folder (a copy of --prefix
  when that is an initialised prefix, else made anew) and its server,
  stopped at the end: only the server started here, by its process id;
- wine_clock: like conftest's clock, countdown.exe under Wine:
  wine_clock(name, settings=None) returns a WineClock;
- probe_exe, zip_path, windows_arch: --probe, --zip, --arch (or WINEARCH).

Usage:
    def test_it(wine, wine_clock):
        timer = wine_clock("clock", "[Settings]\\nDuration=1000\\n")
        assert timer.displays("00 : 00 : 01"), f"shows {timer.display()}"
        result = wine.run(exe, "arg")      # any program, output in a file

Evidence: the program's log holds Wine's own lines (its channels for
errors, warnings, processes and modules, wine-env.sh's
wine_evidence_channels); the server's output goes to wineserver.log in the
run's folder (wine-ARCH-ROAD.server.log), which conftest's reporting hook
keeps with a failed test.
"""
import os
import pwd
import signal
import subprocess
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

import pytest

import x11
from conftest import path_option

ROOT = Path(__file__).resolve().parents[2]
WINE_ENV = ROOT / "scripts" / "wine-env.sh"
# What a Windows build hands out, sorted: the files of its zip, which its
# MSI installs (the build's COUNTDOWN_DIST_DIR).
HANDED_OUT = ["LICENSE.txt", "README.txt", "THIRD-PARTY-NOTICES.txt", "countdown.exe", "countdown.ini"]
# The prefix's settings the clock needs, and the road's words, as
# wine-env.sh has them.
ROAD_SCRIPT = r"""
. "$1" || exit 1
wine_use "$2" || exit 1
rc=0
wine_arch_runs "$2" || rc=$?
printf '%s\0' "$rc" "$wine_road" "$wine_why" "$WINELOADER" "$WINESERVER" "$wine_prefix_arch" \
    "$wine_evidence_channels" "${#wine_launch[@]}" "${wine_launch[@]}" "${#wine_helper[@]}" "${wine_helper[@]}"
"""
SETUP_SCRIPT = r'. "$1" && wine_use "$2" "$3" && wine_prefix_setup'
COPY_SCRIPT = r'. "$1" && wine_prefix_copy "$2" "$3"'
PICK_SCRIPT = r"""
. "$1" || exit 1
wine_pick_arch
wine_road_of "$wine_arch"
printf '%s\0' "$wine_arch" "$wine_road" "$wine_pick_why"
"""


def picked_road():
    """The Windows program scripts/run picks on this machine, and the road
    it takes: (arch, road, why), as wine-env.sh's wine_pick_arch says."""
    out = subprocess.run(["bash", "-c", PICK_SCRIPT, "pick", str(WINE_ENV)], capture_output=True, text=True, check=True)
    return tuple(out.stdout.split("\0")[:3])


def pytest_addoption(parser):
    group = parser.getgroup("wine", "the Windows builds under Wine")
    group.addoption("--probe", help="win32_probe.exe, which reads the clock's window from inside Wine")
    group.addoption("--prefix", help="an initialised Wine prefix to copy (the build's); without it one is made")
    group.addoption("--zip", help="the zip to hand out")
    group.addoption("--arch", help="the build's architecture, win32 or win64 (default: $WINEARCH)")


@dataclass
class Road:
    """How this machine runs programs of one Windows architecture."""
    arch: str            # win32 or win64: the build's
    road: str            # native, emulated or none
    why: str             # why not native, in words
    status: int          # wine_arch_runs: 0 runs, 1 cannot, 2 not installed
    loader: str
    server: str
    prefix_arch: str     # the prefix's kind: win64 on the emulated road
    channels: str        # Wine's channels for a run whose output is kept
    launch: list = field(default_factory=list)   # the loader as command words
    helper: list = field(default_factory=list)   # for Wine's own tools
    forced: str = ""     # COUNTDOWN_WIN32_RUN as asked for, passed on to every run

    @classmethod
    def of(cls, arch, forced=None):
        """The road wine-env.sh gives arch; forced: COUNTDOWN_WIN32_RUN's
        value for this once (native, emulated or no)."""
        env = dict(os.environ)
        if forced:
            env["COUNTDOWN_WIN32_RUN"] = forced
        out = subprocess.run(["bash", "-c", ROAD_SCRIPT, "road", str(WINE_ENV), arch], env=env,
                             capture_output=True, text=True)
        if out.returncode != 0:
            raise RuntimeError(f"wine-env.sh does not know {arch!r}: {out.stderr.strip()}")
        words = out.stdout.split("\0")
        status, road, why, loader, server, prefix_arch, channels = words[:7]
        n = int(words[7])
        launch = words[8:8 + n]
        m = int(words[8 + n])
        helper = words[9 + n:9 + n + m]
        return cls(arch, road, why, int(status), loader, server, prefix_arch, channels, launch, helper, forced or "")

    def environment(self, prefix):
        """What every program of this road needs in its environment."""
        env = {"WINEPREFIX": str(prefix), "WINEARCH": self.arch, "WINELOADER": self.loader,
               "WINESERVER": self.server, "WINEDLLOVERRIDES": "mscoree,mshtml="}
        if self.forced:
            env["COUNTDOWN_WIN32_RUN"] = self.forced
        return env


def prefix_kind(prefix):
    """win32 or win64 for an initialised prefix, else None."""
    try:
        text = (Path(prefix) / "system.reg").read_text(errors="replace")
    except OSError:
        return None
    return next((line[6:].strip() for line in text.splitlines() if line.startswith("#arch=")), None)


def copy_prefix(template, prefix):
    """A private copy of the initialised prefix template, its files linked
    and its registry copied, as wine-env.sh's wine_prefix_copy makes it."""
    subprocess.run(["bash", "-c", COPY_SCRIPT, "copy", str(WINE_ENV), str(template), str(prefix)], check=True)


class Wine:
    """A private prefix with its own wineserver (start() / stop()).
    user: run every Wine process as this user (root only), in a prefix of
    that user's own under folder/home: Wine insists that its prefix belongs
    to the user who runs it."""

    def __init__(self, road, folder, template=None, display=None, user=None):
        self.road = road
        self.folder = Path(folder)
        self.prefix = self.folder / "prefix"
        # Beside the folder (in the session's folder, whose logs conftest's
        # reporting hook keeps with a failed test).
        self.server_log = self.folder.with_suffix(".server.log")
        self.server = None
        self.env = road.environment(self.prefix)
        # Wine's desktop process, started by the first program, draws on
        # the display it finds then.
        if display:
            self.env["DISPLAY"] = display
        self.template = Path(template) if template else None
        self.as_user, self.user = [], None
        if user:
            self.user = pwd.getpwnam(user)
            self.as_user = ["setpriv", f"--reuid={self.user.pw_uid}", f"--regid={self.user.pw_gid}", "--clear-groups"]
            self.prefix = self.folder / "home" / "prefix"
            self.env.update(HOME=str(self.folder / "home"), WINEPREFIX=str(self.prefix))
            self.template = None

    def start(self):
        """Copies the template when it is a prefix of the road's kind (the
        emulated road's is a 64-bit one), else makes the prefix anew."""
        self.folder.mkdir(parents=True, exist_ok=True)
        if self.template and prefix_kind(self.template) == self.road.prefix_arch:
            copy_prefix(self.template, self.prefix)
        else:
            self.prefix.mkdir(parents=True)
        if self.user:
            for folder in (self.folder, self.prefix.parent, self.prefix):
                os.chown(folder, self.user.pw_uid, self.user.pw_gid)
        self.start_server()
        setup = subprocess.run([*self.as_user, "bash", "-c", SETUP_SCRIPT, "setup", str(WINE_ENV), self.road.arch, str(self.prefix)],
                               env=self.environ(), stdin=subprocess.DEVNULL, capture_output=True, text=True)
        if setup.returncode != 0:
            raise RuntimeError(f"could not set up the Wine prefix {self.prefix}: {setup.stderr}")
        # The first program of a session starts Wine's own services, which
        # keep that program's output open; started here on no output, so
        # that no later run waits for them.
        subprocess.run([*self.as_user, *self.road.helper, "cmd", "/c", "exit"], env=self.environ(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self

    def environ(self, **more):
        return {**os.environ, **self.env, **more}

    # ---- the server -------------------------------------------------------

    def start_server(self):
        """A persistent server in the foreground (-f), so that its process
        id is the server's own; it serves the prefix once it holds the write
        lock on the prefix's lock file (in /proc/locks under its id)."""
        with open(self.server_log, "a") as log:
            self.server = subprocess.Popen([*self.as_user, self.road.server, "-f", "-p"], stdin=subprocess.DEVNULL, stdout=log,
                                           stderr=subprocess.STDOUT,
                                           env=self.environ(WINEARCH=self.road.prefix_arch))
        if not x11.wait_for(lambda: self.holds_lock() or self.server.poll() is not None, 10,
                            f"the wineserver {self.server.pid} takes the prefix"):
            raise RuntimeError(f"the wineserver {self.server.pid} has not taken the prefix after 10 s")
        if self.server.poll() is not None:
            raise RuntimeError(f"the wineserver ended at once (status {self.server.returncode}): "
                               f"{self.server_log.read_text()}")

    def holds_lock(self):
        words = [line.split() for line in Path("/proc/locks").read_text().splitlines()]
        return any(w[1:4] == ["POSIX", "ADVISORY", "WRITE"] and w[4] == str(self.server.pid) for w in words)

    def stop(self):
        """Stops the server started here, as "wineserver -k" does: SIGINT,
        on which it ends Wine's own services in the prefix too (on SIGTERM
        it leaves them running, with no server), then SIGKILL after 5 s."""
        x11.end(self.server, how=signal.SIGINT, seconds=5)

    # ---- programs -----------------------------------------------------------

    def popen(self, program, *args, log=None, channels=True, launch=True, env=None):
        """Starts a Windows program (with launch=False: a Linux command
        whose words bring the loader themselves, e.g. prlimit's); its stdout
        and stderr go to log (a path) when given, with Wine's channels on."""
        env = self.environ(WINEDEBUG=self.road.channels if channels else "-all", **(env or {}))
        words = [*self.as_user, *(self.road.launch if launch else ()), str(program), *map(str, args)]
        out = open(log, "a") if log else subprocess.DEVNULL
        try:
            return subprocess.Popen(words, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        finally:
            if log:
                out.close()

    def run(self, program, *args, timeout=60, env=None):
        """Runs a Windows program to its end: (status, output). The output
        goes through a file, not a pipe, which Wine's services could hold
        open long after the program ended. Wine's own lines are off."""
        with tempfile.TemporaryFile(mode="w+", dir=self.folder) as out:
            status = subprocess.run([*self.as_user, *self.road.launch, str(program), *map(str, args)],
                                    env=self.environ(WINEDEBUG="-all", **(env or {})), stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=subprocess.DEVNULL, timeout=timeout).returncode
            out.seek(0)
            return status, out.read().replace("\r", "")


class WineClock(x11.Clock):
    """countdown.exe under Wine, read from inside Wine by win32_probe.exe.
    Wine draws the window's frame itself (the prefix's Decorated=N), so no
    window manager's frame is waited for."""
    PROGRAM = "countdown.exe"

    @classmethod
    def new_folder(cls, path, exe, settings=None):
        return x11.Clock.new_folder(path, exe, settings, program=cls.PROGRAM)

    @classmethod
    def start(cls, session, folder, **options):
        return super().start(session, folder, program=cls.PROGRAM, **options)
    wine = None
    probe_exe = None

    def facts(self, *args):
        """The probe's "name=value" lines as a dict ({} when the window is
        not there)."""
        _, out = self.wine.run(self.probe_exe, *args)
        return dict(line.split("=", 1) for line in out.splitlines() if "=" in line)

    def fact(self, name):
        return self.facts().get(name)

    def display(self):
        return self.fact("display")

    def displays(self, text, seconds=5):
        """Whether the display shows text within seconds (the probe reads
        it; shows() compares pictures)."""
        return self.wait_until(lambda: self.display() == text, seconds, f"the display shows {text}")

    def runs(self, seconds=3):
        """Whether the display changes within seconds."""
        before = self.display()
        return self.wait_until(lambda: self.display() != before, seconds, f"the display changes from {before}")

    def holds(self, seconds=2.2):
        """Whether the display keeps its text for seconds (two periods)."""
        before = self.display()
        time.sleep(seconds)  # what is waited for is that nothing happens
        return self.display() == before

    def open_menu(self):
        """Right-clicks the display and waits until its menu is on the
        screen: a Win32 menu takes the keys through a loop of its own from
        then on."""
        self.click(button=3)
        return self.wait_until(lambda: self.fact("menu") == "shown", 5, "the menu is shown")

    def peak_kib(self):
        """The process's peak resident set (VmHWM) in KiB."""
        for line in Path(f"/proc/{self.process.pid}/status").read_text().splitlines():
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
        return None


@pytest.fixture(scope="session")
def windows_arch(request):
    """The build's architecture: --arch, else WINEARCH."""
    arch = request.config.getoption("--arch") or os.environ.get("WINEARCH")
    if arch not in ("win32", "win64"):
        pytest.fail(f"the architecture is {arch!r}: give --arch or WINEARCH, win32 or win64 "
                    "(tests/e2e/win32/CMakeLists.txt sets WINEARCH)", pytrace=False)
    return arch


@pytest.fixture(scope="module")
def wine_road(windows_arch, request):
    road = Road.of(windows_arch, getattr(request, "param", None))
    if road.status == 0:
        return road
    if road.status == 2 and os.environ.get("CI") == "true":
        pytest.fail(road.why, pytrace=False)
    pytest.skip(road.why)


@pytest.fixture(scope="module")
def wine(wine_road, x_session, session_folder, request):
    """The module's prefix and server, on the module's X display; Wine's
    environment is the process's while the module runs, so that every
    program it starts finds them."""
    folder = session_folder / f"wine-{wine_road.arch}-{wine_road.road}"
    one = Wine(wine_road, folder, request.config.getoption("--prefix"), x_session.name)
    with pytest.MonkeyPatch.context() as environ:
        try:
            one.start()
            for key, value in one.env.items():
                environ.setenv(key, value)
            yield one
        finally:
            one.stop()


@pytest.fixture(scope="session")
def probe_exe(request):
    return path_option(request, "--probe", "probe", "PATH/TO/win32_probe.exe")


@pytest.fixture(scope="session")
def zip_path(request):
    return path_option(request, "--zip", "zip", "PATH/TO/countdown-VERSION-ARCH.zip")


@pytest.fixture
def wine_clock(x_session, run_folder, exe, wine, probe_exe):
    """wine_clock(name, settings=None, folder=None) starts countdown.exe
    (a copy in run_folder/name, or the one in folder) under Wine and waits
    for its window; every copy still running at the end is stopped."""
    started = []

    def start(name="clock", settings=None, folder=None, **options):
        if folder is None:
            folder = WineClock.new_folder(run_folder / name, exe, settings)
        options.setdefault("frame", False)
        one = WineClock.start(x_session, folder, runner=wine.road.launch, env={"WINEDEBUG": wine.road.channels},
                              **options)
        one.wine, one.probe_exe = wine, probe_exe
        started.append(one)
        return one
    yield start
    for one in started:
        one.kill()
