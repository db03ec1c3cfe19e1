# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""Debian's Orca, the real screen reader, for the end-to-end pytest modules
(conftest.py makes a fixture of it: orca): Orca on the buses of os.environ
(atspi.Buses) and the X display given, its speech going through a
speech-dispatcher of its own and espeak-ng into libao's null driver (no
sound hardware: Orca waits for each utterance to end, and with no output at
all it stalls after the second). Everything it writes stays in its folder:
HOME and the XDG folders point there.

What Orca speaks is read from its debug log: its "SPEECH OUTPUT" lines,
one utterance each, without its echo of the keys. Orca writes the log
through a buffer that it empties only when full; written to a terminal it
goes out line by line, so script(1) gives it one and copies what comes to
the log as it comes.

Orca refuses to start while another Orca of the same user runs: it asks
pgrep. So that runs side by side each have their own, Orca starts in a PID
namespace of its own (unshare, as root or with the user's own mapping),
where it sees no other; where no namespace can be had, others_running()
says whether one is in the way.

Usage:
    reader = Orca(folder, display)
    reader.mark(); ...keys...; reader.expect(r"^running", seconds=15)
    reader.stop()
"""
import functools
import os
import re
import signal
import subprocess
from pathlib import Path

import x11

SPEECH = re.compile(r"^.*SPEECH OUTPUT: '(.*)'(?:\{| voice=).*$")
ACTIVATION = re.compile(r"EVENT MANAGER: window:(activate|deactivate) for \[frame \| Timer\]")
SPEECHD_CONF = """AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "/etc/speech-dispatcher/modules/espeak-ng.conf"
DefaultModule espeak-ng
LogDir "{logs}"
"""


def orca_pids():
    """This user's processes named orca."""
    pids = []
    for entry in Path("/proc").iterdir():
        try:
            if entry.name.isdigit() and entry.stat().st_uid == os.getuid() \
                    and (entry / "comm").read_text().strip() == "orca":
                pids.append(int(entry.name))
        except OSError:
            continue
    return pids


@functools.cache
def own_namespace():
    """The words that start a command in a PID namespace of its own, with
    its own /proc, ended with this process; [] where unshare is refused."""
    words = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
    if os.getuid() != 0:
        words[1:1] = ["--map-current-user"]
    try:
        if subprocess.run([*words, "true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
            return words
    except OSError:
        pass
    return []


def others_running():
    """Whether another Orca of this user would stop ours from starting."""
    return not own_namespace() and bool(orca_pids())


def descendants(pid):
    """The processes below pid, children first."""
    children = {}
    for entry in Path("/proc").iterdir():
        try:
            if entry.name.isdigit():
                parent = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry.name))
        except OSError:
            continue
    found, todo = [], [pid]
    while todo:
        below = children.get(todo.pop(0), [])
        found += below
        todo += below
    return found


class Orca:
    """Orca with its speech-dispatcher, files in folder: home/, speechd/,
    orca.log (its debug log). stop() ends both, and waits until Orca has
    gone, so that the next can start."""

    def __init__(self, folder, display):
        self.folder = Path(folder)
        home = self.folder / "home"
        config = home / ".config"
        self.env = dict(os.environ, DISPLAY=display, HOME=str(home), XDG_CONFIG_HOME=str(config),
                        XDG_DATA_HOME=str(home / ".local/share"), XDG_CACHE_HOME=str(home / ".cache"),
                        XDG_STATE_HOME=str(home / ".local/state"))
        for key in ("XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
            Path(self.env[key]).mkdir(parents=True)
        (config / "speech-dispatcher").mkdir(parents=True)
        (home / ".libao").write_text("default_driver=null\n")
        logs = self.folder / "speechd"
        logs.mkdir()
        (config / "speech-dispatcher" / "speechd.conf").write_text(SPEECHD_CONF.format(logs=logs))
        self.processes = []
        # Started here, not spawned by Orca, so that it ends with the run.
        self.spawn(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir",
                    str(config / "speech-dispatcher"), "--log-dir", str(logs)], "speechd-output.log")
        socket = Path(os.environ["XDG_RUNTIME_DIR"]) / "speech-dispatcher" / "speechd.sock"
        if not x11.wait_for(socket.is_socket, 10, "speech-dispatcher's socket"):
            self.stop()
            raise RuntimeError("speech-dispatcher did not open its socket: "
                               + (self.folder / "speechd-output.log").read_text())
        self.log = self.folder / "orca.log"
        # script runs the command with $SHELL -c; a shell that forks for it
        # would be what a signal reaches: self.pid is Orca's own process,
        # found by its name among script's descendants.
        command = " ".join([*own_namespace(), "orca", "--debug-file", "/dev/stdout", "--user-prefs",
                            str(self.folder / "prefs")])
        self.spawn(["script", "-qfec", f"exec {command}", str(self.log)], "orca-output.log",
                   stdin=subprocess.DEVNULL)
        self.pid = None
        if not x11.wait_for(lambda: self.find(), 10, "a process named orca"):
            self.stop()
            raise RuntimeError("no process named orca came up")
        self.marked = 0

    def spawn(self, command, output, **options):
        with open(self.folder / output, "w") as out:
            self.processes.append(subprocess.Popen(command, stdout=out, stderr=subprocess.STDOUT, env=self.env,
                                                   **options))

    def find(self):
        ours = set(descendants(self.processes[-1].pid))
        pids = [pid for pid in orca_pids() if pid in ours]
        self.pid = pids[0] if pids else None
        return self.pid is not None

    def gone(self):
        try:
            os.kill(self.pid, 0)
            return False
        except OSError:
            return True

    def stop(self):
        if self.pid:
            os.kill(self.pid, signal.SIGTERM)
            if not x11.wait_for(self.gone, 10, "Orca ends"):
                os.kill(self.pid, signal.SIGKILL)
                x11.wait_for(self.gone, 5, "Orca ends after SIGKILL")
        x11.end(*reversed(self.processes))

    # ---- what it said -----------------------------------------------------

    def lines(self):
        return self.log.read_text(errors="replace").splitlines() if self.log.exists() else []

    def mark(self):
        """From here on, what Orca logs is new."""
        self.marked = len(self.lines())

    def new(self):
        return self.lines()[self.marked:]

    def spoken(self, everything=False):
        """The utterances since the mark (or all of them), one a line."""
        return [m[1] for m in map(SPEECH.match, self.lines() if everything else self.new()) if m]

    def spoke(self, *patterns):
        """Whether Orca spoke, since the mark, utterances that match the
        patterns in this order (others may come between)."""
        k = 0
        for line in self.spoken():
            if k < len(patterns) and re.search(patterns[k], line):
                k += 1
        return k == len(patterns)

    def expect(self, *patterns, seconds=15):
        return x11.wait_for(lambda: self.spoke(*patterns), seconds, f"Orca speaks {patterns}")

    def activations(self):
        """The clock window's window:activate and deactivate since the mark, in order."""
        return [m[1] for m in map(ACTIVATION.search, self.new()) if m]

    def events_of_the_clock(self):
        return [line for line in self.new() if re.search(r"EVENT MANAGER: .* in \[application \| countdown\]", line)]
