# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The real clock on a private X display, seen and driven from outside its
process, for the end-to-end pytest modules (conftest.py makes fixtures of
it).

- XSession: Xvfb on a display it picks itself (-displayfd), openbox on it.
- Clock: one running copy of the program, started from a folder of its own
  with its settings file beside it; its window found by pid and title,
  clicked and typed at through XTEST, its pictures taken with GetImage and
  compared with PIL, its menu used, its window closed the way a window
  manager's close button does.
- wait_for: every wait has a bound and leaves a line in the run's wait log.

Usage:
    session = XSession(folder)          # DISPLAY is session.name
    clock = Clock.start(session, run_folder / "clock", exe, log)
    clock.click(); clock.wait_until(lambda: ..., "what it waits for")
    clock.menu(1)                       # "Show Window"
    clock.close_request(); clock.wait_exit(5)
"""
import hashlib
import os
import shutil
import signal
import stat
import subprocess
import time
from pathlib import Path

from PIL import Image, ImageChops
from Xlib import X, Xatom, display as xdisplay, error as xerror
from Xlib.ext import xtest
from Xlib import XK

WIDTH, HEIGHT = 1280, 1024
# Where the pointer waits, away from the window (and its hint).
POINTER_REST = (WIDTH - 1, HEIGHT - 1)
# The spot of the display that clicks go to, from the client area's corner.
DISPLAY_SPOT = (400, 110)
MENU_ENTRIES = {"Show Window": 1, "Reset Timer": 2, "Count Up": 3, "Count Down": 4}
# The design's client area at 96 dots per inch: (width, height).
CLIENT_SIZE = (814, 220)


def stamp():
    """The local time of day to the millisecond, as the logs write it: 12:34:56.789."""
    now = time.time()
    return f"{time.strftime('%H:%M:%S', time.localtime(now))}.{int(now * 1000) % 1000:03d}"


class Waits:
    """Where each wait's line goes: when it ended, how long it took,
    whether the condition came, and what it waited for."""
    log = None

    @classmethod
    def note(cls, started, came, what):
        if cls.log is None:
            return
        with open(cls.log, "a") as f:
            f.write(f"{stamp()} {int((time.monotonic() - started) * 1000):6d} ms "
                    f"{'came' if came else 'TIMED-OUT':9s} {what}\n")


def wait_for(condition, seconds, what, every=0.05):
    """Whether condition() became true within seconds (tried every
    `every` seconds, and once more at the end)."""
    started = time.monotonic()
    deadline = started + seconds
    while True:
        if condition():
            Waits.note(started, True, what)
            return True
        if time.monotonic() >= deadline:
            Waits.note(started, False, what)
            return False
        time.sleep(every)


def end(*processes, how=signal.SIGTERM, seconds=10):
    """Ends each process still running, in the order given (None: none):
    the signal how, and SIGKILL when it has not ended seconds later."""
    for process in processes:
        if process and process.poll() is None:
            process.send_signal(how)
            try:
                process.wait(seconds)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def fingerprint(path):
    """What reading a file must not change, nor keeping it through an
    install: its kind and mode, size, owner, inode, modification and change
    times, and its bytes (of a link: where it points, not followed); None
    where there is no file."""
    try:
        info = os.lstat(path)
    except FileNotFoundError:
        return None
    facts = [stat.filemode(info.st_mode), info.st_size, info.st_uid, info.st_gid, info.st_ino, info.st_mtime_ns,
             info.st_ctime_ns]
    if stat.S_ISLNK(info.st_mode):
        facts.append(os.readlink(path))
    elif stat.S_ISREG(info.st_mode):
        facts.append(hashlib.sha256(Path(path).read_bytes()).hexdigest())
    return facts


def same_picture(a, b):
    """Whether two pictures are alike, pixel for pixel."""
    return a.size == b.size and ImageChops.difference(a.convert("RGB"), b.convert("RGB")).getbbox() is None


def settled(take, seconds, what):
    """Pictures from take() a moment apart until two in a row are alike:
    (the last picture, or None, and whether two agreed within seconds). A
    window that is moving or changing its size (as its frame comes or goes)
    can be partly off the screen or smaller than the size just read, and X
    refuses to grab it (BadMatch): such a moment gives no picture, which
    agrees with nothing."""
    def picture():
        try:
            return take()
        except xerror.BadMatch:
            return None
    pictures = [picture()]

    def agree():
        time.sleep(0.15)
        pictures.append(picture())
        return None not in pictures[-2:] and same_picture(pictures[-2], pictures[-1])
    came = wait_for(agree, seconds, what, every=0)
    return pictures[-1], came


def load(path):
    with Image.open(path) as picture:
        return picture.convert("RGB")


class XSession:
    """Xvfb with openbox (none with wm=False; start_wm() later), logs in
    folder. stop() ends both."""

    def __init__(self, folder, wm=True):
        self.folder = Path(folder)
        self.wm = None
        read_end, write_end = os.pipe()
        # -noreset: with no client left (between two programs, before a
        # window manager) the server would reset and refuse connections.
        with open(self.folder / "xvfb.log", "w") as log:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{WIDTH}x{HEIGHT}x24",
                 "-nolisten", "tcp", "-noreset"], stdout=log, stderr=subprocess.STDOUT, pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            self.stop()
            raise RuntimeError(f"Xvfb did not start: {(self.folder / 'xvfb.log').read_text()}")
        self.name = f":{number}"
        self.display = xdisplay.Display(self.name)
        self.root = self.display.screen().root
        if wm:
            self.start_wm()

    def start_wm(self):
        """openbox, ready once it runs its main loop: the command given to
        --startup runs right before it. A window mapped while openbox still
        reads its configuration can have its map request held in openbox's
        own queue until some other event comes, so the wait is for that
        point, not for openbox naming itself on the root window."""
        running = self.folder / "openbox.running"
        running.unlink(missing_ok=True)
        with open(self.folder / "openbox.log", "w") as log:
            self.wm = subprocess.Popen(
                ["openbox", "--debug", "--startup", f"touch {running}"],
                stdout=log, stderr=subprocess.STDOUT, env=dict(os.environ, DISPLAY=self.name))
        if not wait_for(lambda: running.exists() and self.root_property("_NET_SUPPORTING_WM_CHECK"), 30,
                        "openbox runs its main loop"):
            raise RuntimeError(f"openbox did not start: {(self.folder / 'openbox.log').read_text()}")

    def stop(self):
        end(self.wm, self.xvfb)

    def atom(self, name):
        return self.display.intern_atom(name)

    def root_property(self, name):
        prop = self.root.get_full_property(self.atom(name), X.AnyPropertyType)
        return None if prop is None else list(prop.value)

    def screen_shot(self):
        """The whole screen, as a PIL picture."""
        return grab(self.root, 0, 0, WIDTH, HEIGHT)

    def send_to_root(self, window, message, data):
        """A client message about window to the root window, as a pager
        sends it for the window manager (_NET_ACTIVE_WINDOW, _NET_WM_STATE...)."""
        from Xlib.protocol import event
        self.root.send_event(
            event.ClientMessage(window=window, client_type=self.atom(message), data=(32, data)),
            event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.sync()

    def sync(self):
        self.display.sync()

    # ---- input, through XTEST --------------------------------------------

    def move(self, x, y):
        xtest.fake_input(self.display, X.MotionNotify, x=x, y=y)
        self.sync()

    def click_at(self, x, y, button=1):
        """A click at (x, y), then the pointer back at rest. Qt 6.4's
        window took a press and release that came in one burst with the
        pointer's arrival and departure as no click at all (on Xvfb): short
        pauses between the steps keep them apart, as a hand does."""
        self.move(x, y)
        time.sleep(0.05)
        xtest.fake_input(self.display, X.ButtonPress, button)
        self.sync()
        time.sleep(0.05)
        xtest.fake_input(self.display, X.ButtonRelease, button)
        self.sync()
        time.sleep(0.05)
        self.move(*POINTER_REST)

    def keycode(self, name):
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            raise ValueError(f"no key {name} on this display")
        return code

    def key(self, *chords):
        """Presses each chord in turn: "space", "Down", "shift+F10"."""
        for chord in chords:
            codes = [self.keycode(part) for part in chord.replace("alt", "Alt_L").replace(
                "shift", "Shift_L").replace("ctrl", "Control_L").split("+")]
            for code in codes:
                xtest.fake_input(self.display, X.KeyPress, code)
            for code in reversed(codes):
                xtest.fake_input(self.display, X.KeyRelease, code)
            self.sync()

    def hold(self, name, seconds):
        """Holds a key down for seconds, as a hand does: the server repeats
        it meanwhile (autorepeat)."""
        code = self.keycode(name)
        xtest.fake_input(self.display, X.KeyPress, code)
        self.sync()
        time.sleep(seconds)
        xtest.fake_input(self.display, X.KeyRelease, code)
        self.sync()

    # ---- windows ----------------------------------------------------------

    def windows(self, window=None):
        """Every window of the display, depth first; a window that goes
        while the walk is under way is passed over."""
        window = window or self.root
        try:
            children = window.query_tree().children
        except xerror.XError:
            return
        for child in children:
            yield child
            yield from self.windows(child)

    def window_list(self):
        """Every window with its owner's pid, map state and name, for the
        evidence of a window that did not come."""
        lines = []
        for window in self.windows():
            try:
                pid = window.get_full_property(self.atom("_NET_WM_PID"), Xatom.CARDINAL)
                state = window.get_attributes().map_state
                lines.append(f"0x{window.id:x} pid={pid.value[0] if pid else '-'} "
                             f"{('unmapped', 'unviewable', 'viewable')[state]} name={title_of(window)!r}")
            except xerror.XError:
                pass
        return "\n".join(lines) + "\n"


def title_of(window):
    try:
        name = window.get_wm_name()
    except xerror.XError:
        return None
    return name.decode(errors="replace") if isinstance(name, bytes) else name


def grab(drawable, x, y, w, h):
    image = drawable.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
    return Image.frombytes("RGB", (w, h), image.data, "raw", "BGRX")


class Events:
    """The structure, property and focus events of one window, read on a
    connection of its own and written to a file as they come (the
    evidence), counted for the waits."""

    def __init__(self, display_name, wid, path):
        self.display = xdisplay.Display(display_name)
        self.window = self.display.create_resource_object("window", wid)
        self.window.change_attributes(
            event_mask=X.StructureNotifyMask | X.PropertyChangeMask | X.FocusChangeMask)
        self.display.sync()
        self.path = path
        Path(path).touch()
        self.grabs = 0
        self.last = time.monotonic()

    def read(self):
        """Takes in what has come."""
        with open(self.path, "a") as log:
            while self.display.pending_events():
                event = self.display.next_event()
                self.last = time.monotonic()
                kind = type(event).__name__
                detail = ""
                if event.type in (X.FocusIn, X.FocusOut):
                    mode = {X.NotifyNormal: "NotifyNormal", X.NotifyGrab: "NotifyGrab",
                            X.NotifyUngrab: "NotifyUngrab", X.NotifyWhileGrabbed: "NotifyWhileGrabbed"}
                    detail = f" mode {mode.get(event.mode, event.mode)} detail {event.detail}"
                    if event.type == X.FocusOut and event.mode == X.NotifyGrab:
                        self.grabs += 1
                elif event.type == X.PropertyNotify:
                    detail = f" atom {self.display.get_atom_name(event.atom)}"
                elif event.type == X.ConfigureNotify:
                    detail = f" {event.x},{event.y} {event.width}x{event.height}"
                log.write(f"{time.strftime('%H:%M:%S')} {kind}{detail}\n")

    def quiet_for(self, seconds):
        self.read()
        return time.monotonic() - self.last >= seconds

    def close(self):
        self.display.close()


class Clock:
    """One running copy of the clock. start() runs FOLDER/countdown (a copy
    made by the caller or by new_folder) and waits for its window "Timer",
    framed by the window manager when there is one."""

    def __init__(self, session, folder, process, log):
        self.session = session
        self.folder = Path(folder)
        self.process = process
        self.log = log
        self.wid = None
        self.window = None
        self.events = None
        self.returncode = None

    @staticmethod
    def new_folder(path, exe, settings=None, program="countdown"):
        """A folder of its own with a copy of exe named program, and the
        settings text beside it, named like it (countdown.ini), when given;
        settings may also be {file name: text} for several files; bytes
        are written as they are."""
        path = Path(path)
        path.mkdir(parents=True)
        shutil.copy2(exe, path / program)
        if settings is not None and not isinstance(settings, dict):
            settings = {(path / program).with_suffix(".ini").name: settings}
        for name, text in (settings or {}).items():
            (path / name).write_bytes(text if isinstance(text, bytes) else text.encode())
        return path

    @classmethod
    def start(cls, session, folder, runner=(), args=(), frame=True, program="countdown", env=None):
        """Runs folder/program (through runner, e.g. an emulator; env: more
        of its environment) and waits up to 15 s for its window. Raises
        AssertionError, with the display's windows in the evidence, when
        none comes."""
        folder = Path(folder)
        log = folder.with_suffix(".log")
        env = dict(os.environ, **(env or {}), DISPLAY=session.name, QT_QPA_PLATFORM="xcb")
        with open(log, "w") as out:
            process = subprocess.Popen([*runner, str(folder / program), *args],
                                       stdout=out, stderr=subprocess.STDOUT, env=env)
        clock = cls(session, folder, process, log)
        if not wait_for(clock.find_window, 15, f"the window Timer of pid {process.pid}", every=0.1):
            folder.with_suffix(".windows").write_text(
                f"program pid {process.pid}, {'running' if clock.alive() else 'ended'}\n" + session.window_list())
            raise AssertionError(f"no window titled Timer from pid {process.pid}: {log.read_text()}")
        clock.events = Events(session.name, clock.wid, folder.with_suffix(".xevents"))
        if frame and session.wm:
            wait_for(clock.framed, 10, "the window manager frames the window")
            # openbox gives a new window the focus; input sent before it
            # has done so can meet its focus change half-way.
            wait_for(clock.active, 5, "the window manager makes the window active")
        session.move(*POINTER_REST)
        return clock

    # ---- the process ------------------------------------------------------

    def alive(self):
        """Running, and not a zombie waiting to be reaped."""
        if self.process.poll() is not None:
            self.returncode = self.process.returncode
            return False
        return True

    def wait_exit(self, seconds):
        """Whether the process ended within seconds; sets returncode."""
        return wait_for(lambda: not self.alive(), seconds, f"pid {self.process.pid} ends")

    def kill(self):
        if self.alive():
            self.process.kill()
            self.process.wait()
        if self.events:
            self.events.close()
            self.events = None

    # ---- the window -------------------------------------------------------

    def find_window(self):
        """The program's viewable window titled exactly "Timer"."""
        return self.find_titled("Timer")

    def find_titled(self, title):
        atom = self.session.atom("_NET_WM_PID")
        for window in self.session.windows():
            try:
                pid = window.get_full_property(atom, Xatom.CARDINAL)
                if (pid and pid.value[0] == self.process.pid and title_of(window) == title
                        and window.get_attributes().map_state == X.IsViewable):
                    self.wid, self.window = window.id, window
                    return True
            except xerror.XError:
                continue
        return False

    def popup(self):
        """The program's open menu: a viewable override-redirect window of
        its pid straight under the root window, or None."""
        atom = self.session.atom("_NET_WM_PID")
        for window in self.session.root.query_tree().children:
            try:
                pid = window.get_full_property(atom, Xatom.CARDINAL)
                attributes = window.get_attributes()
                if (pid and pid.value[0] == self.process.pid and attributes.override_redirect
                        and attributes.map_state == X.IsViewable):
                    return window
            except xerror.XError:
                continue
        return None

    def property(self, name):
        prop = self.window.get_full_property(self.session.atom(name), X.AnyPropertyType)
        return None if prop is None else list(prop.value)

    def title(self):
        return title_of(self.window)

    def extents(self):
        """_NET_FRAME_EXTENTS: (left, right, top, bottom), or None."""
        value = self.property("_NET_FRAME_EXTENTS")
        return tuple(value) if value else None

    def framed(self):
        extents = self.extents()
        return bool(extents) and extents != (0, 0, 0, 0)

    def frameless(self):
        return self.extents() in (None, (0, 0, 0, 0))

    def geometry(self):
        """The client area on the screen: (x, y, width, height)."""
        size = self.window.get_geometry()
        corner = self.window.translate_coords(self.session.root, 0, 0)
        return (-corner.x, -corner.y, size.width, size.height)

    def size(self):
        return self.geometry()[2:]

    def outer(self):
        """The area the window covers with its frame: (x, y, width, height);
        the client area where there are no frame extents (no window
        manager's frame, or one Wine draws)."""
        x, y, width, height = self.geometry()
        left, right, top, bottom = self.extents() or (0, 0, 0, 0)
        return (x - left, y - top, width + left + right, height + top + bottom)

    def shot(self, path=None):
        """The client area as a PIL picture, saved as path when given."""
        width, height = self.size()
        picture = grab(self.window, 0, 0, width, height)
        if path:
            picture.save(path)
        return picture

    def settled_shot(self, path=None, seconds=5):
        """Shots until two in a row agree (the display has settled); the
        last one, or None when it never settled (settled())."""
        picture, came = settled(self.shot, seconds, "the display settles")
        if path and picture is not None:
            picture.save(path)
        return picture if came else None

    def shows(self, reference, path=None):
        """Whether the display, once settled, is the reference picture."""
        picture = self.settled_shot(path)
        return picture is not None and same_picture(picture, reference)

    def holds_still(self, folder, seconds=2.5):
        """Whether the display, once settled, stays the same for seconds
        (longer than two ticks: a running clock would move); the two
        pictures go to folder as held-from.png and held-to.png."""
        before = self.settled_shot(folder / "held-from.png")
        time.sleep(seconds)
        return before is not None and same_picture(self.shot(folder / "held-to.png"), before)

    def wait_until(self, condition, seconds, what):
        return wait_for(condition, seconds, what)

    # ---- driving it -------------------------------------------------------

    def click(self, button=1):
        x, y, _, _ = self.geometry()
        self.session.click_at(x + DISPLAY_SPOT[0], y + DISPLAY_SPOT[1], button)

    def open_menu(self):
        """Right-clicks the display and waits until the menu holds the
        keyboard: its grab takes the focus from the window, which gets
        FocusOut with mode NotifyGrab. Keys sent before that go to the
        window itself (Return starts or pauses the clock). The count of
        grabs is taken once the window's events have been quiet for 0.3 s:
        a storm of commands can still be bringing the grabs of earlier
        menus. Returns whether the menu took the keyboard within 5 s."""
        wait_for(lambda: self.events.quiet_for(0.3), 10, "the window's events are quiet")
        before = self.events.grabs
        self.click(button=3)

        def took_keys():
            self.events.read()
            return self.events.grabs > before
        return wait_for(took_keys, 5, "the menu takes the keyboard")

    def menu(self, entry):
        """Chooses an entry of the right-click menu by its name
        (MENU_ENTRIES), from the keyboard. Returns whether the menu took
        the keyboard."""
        took = self.open_menu()
        self.session.key(*["Down"] * MENU_ENTRIES[entry], "Return")
        return took

    def close_request(self):
        """What a window manager's close button does: _NET_CLOSE_WINDOW to
        the root window, which openbox turns into WM_DELETE_WINDOW."""
        self.send_to_root("_NET_CLOSE_WINDOW", [X.CurrentTime, 2, 0, 0, 0])

    def active(self):
        return self.session.root_property("_NET_ACTIVE_WINDOW") == [self.wid]

    def activate(self):
        self.send_to_root("_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0, 0, 0])
        return wait_for(self.active, 5, "the window is active")

    def send_to_root(self, message, data):
        self.session.send_to_root(self.window, message, data)

    def maximize(self, on, source=2):
        """What a maximise button does: _NET_WM_STATE to the root window,
        both directions on or off; source 2 as a pager sends it, 1 as the
        application does."""
        atom = self.session.atom
        self.send_to_root("_NET_WM_STATE", [1 if on else 0, atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                                            atom("_NET_WM_STATE_MAXIMIZED_HORZ"), source, 0])

    def signal(self, number=signal.SIGTERM):
        self.process.send_signal(number)
