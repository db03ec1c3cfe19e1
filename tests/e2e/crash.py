# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""The crash backtrace reader: what a crash of the program left in its
output, read as far as the executable's own sections allow.

- symbolized(log): the crash handler's frames ("MODULE(+OFFSET)[ADDRESS]",
  as glibc's backtrace_symbols_fd writes them) with the function and source
  line of each (addr2line), while MODULE still exists; the evidence hook
  writes it beside each log that holds a crash.
- trace_kind(exe): what a backtrace of exe can show of main, read from the
  file (readelf), never from the name of its build type.
- Reader(exe).problems(log, signal, returncode): what is wrong with the trace
  a crash by that signal left in log; [] when it is whole. The fixture
  crash_reader (conftest.py) gives one for the program under test.

Usage:
    clock.signal(signal.SIGSEGV); clock.wait_exit(10)
    assert crash_reader.problems(clock.log, signal.SIGSEGV, clock.returncode) == []
"""
import re
import shutil
import signal as signals
import subprocess
from pathlib import Path

CRASH_LINE = re.compile(r"^countdown: fatal signal", re.M)
FRAME = re.compile(r"^(/[^(]+)\(\+(0x[0-9a-f]+)\)")
# A frame as the crash handler or a sanitizer writes it.
ANY_FRAME = re.compile(r"\[0x[0-9a-f]+\]$|^ +#[0-9]+ 0x[0-9a-f]+ ")
SHOWS = {"source": "main.cpp's source line", "symbol": "main's symbol", "address": "the frame the start called"}


def symbolized(log):
    """The text of log with, under each frame of the crash handler, its
    function and source line as far as the module's symbols and debug
    information give them (a Release build: the function, "??:?")."""
    out = []
    for line in Path(log).read_text(errors="replace").splitlines():
        out.append(line)
        match = FRAME.match(line)
        if match and Path(match[1]).is_file() and shutil.which("addr2line"):
            where = subprocess.run(["addr2line", "-f", "-C", "-i", "-p", "-e", match[1],
                                    hex(int(match[2], 16) - 1)], capture_output=True, text=True)
            out += [f"        at {l}" for l in where.stdout.splitlines()]
    return "\n".join(out) + "\n"


def trace_kind(exe):
    """One word for what exe carries:
    source   debug information for main.cpp (.debug_info and .debug_line, and
             a compile unit of that name; Debug, RelWithDebInfo): the frames
             reach main with main.cpp's source line
    symbol   a symbol table without that (.symtab; Release, or an
             instrumented Release build, whose only debug information is the
             sanitizer's start-up code): a frame resolves to main by name
    address  neither (stripped): the frame the C library's start of the
             program called, which only main's can be
    Raises RuntimeError when readelf cannot read exe."""
    sections = subprocess.run(["readelf", "-S", "-W", str(exe)], capture_output=True, text=True)
    if sections.returncode != 0:
        raise RuntimeError(f"readelf cannot read the sections of {exe}: {sections.stderr}")
    if " .debug_info " in sections.stdout and " .debug_line " in sections.stdout:
        units = subprocess.run(["readelf", "--debug-dump=info", "--dwarf-depth=1", str(exe)],
                               capture_output=True, text=True).stdout
        if re.search(r"DW_AT_name +:.*[/ ]main\.cpp$", units, re.M):
            return "source"
    return "symbol" if " .symtab " in sections.stdout else "address"


def start_frame(text):
    """The frame the start of the program called: walking back from the
    frame of __libc_start_main over the C library's own, the first that is
    not the library's. None when no frame is __libc_start_main's."""
    frames = [line for line in text.splitlines() if ANY_FRAME.search(line)]
    starts = [i for i, frame in enumerate(frames) if "__libc_start_main" in frame]
    if not starts:
        return None
    for frame in reversed(frames[:starts[0]]):
        if not re.search(r"/libc\.so|__libc_", frame):
            return frame
    return None


class Reader:
    """Reads the crash traces of one executable (the program under test)."""

    def __init__(self, exe):
        self.exe = Path(exe)
        self.kind = trace_kind(exe)
        self.instrumented = b"__asan_init" in self.exe.read_bytes()

    def reaches_main(self, log, sanitizer):
        """Whether the trace in log (the sanitizer's report when sanitizer,
        else the crash handler's) reaches main as far as the kind allows."""
        text = Path(log).read_text(errors="replace")
        name = self.exe.name
        if sanitizer:
            return bool({"source": re.search(r"^ +#[0-9]+ .* in main .*main\.cpp", text, re.M),
                         "symbol": re.search(r"^ +#[0-9]+ 0x[0-9a-f]+ in main ", text, re.M),
                         "address": f"/{name}+0x" in (start_frame(text) or "")}[self.kind])
        if self.kind == "address":
            return re.search(rf"/{re.escape(name)}\([^)]*\)\[", start_frame(text) or "") is not None
        pattern = r"^ +at main at .*main\.cpp:[0-9]+" if self.kind == "source" else r"^ +at main at "
        return re.search(pattern, symbolized(log), re.M) is not None

    def problems(self, log, signal, returncode):
        """What is wrong with what a crash by signal left: in a build with
        AddressSanitizer a SIGSEGV gets the sanitizer's report, whose stack
        reaches main, and a status other than 0; otherwise the process
        ends by the signal, with the crash handler's line "countdown: fatal
        signal N (SIGNAME), backtrace:" and a backtrace that reaches main."""
        text = Path(log).read_text(errors="replace")
        by = f"by {SHOWS[self.kind]}"
        found = []
        if signal == signals.SIGSEGV and self.instrumented:
            if "ERROR: AddressSanitizer: SEGV" not in text:
                found.append("no report of the sanitizer")
            if not self.reaches_main(log, sanitizer=True):
                found.append(f"the sanitizer's stack does not reach main ({by})")
            if returncode == 0:
                found.append("exit code 0 after a crash")
            return found
        if returncode != -signal:
            found.append(f"ended with {returncode}, not by the signal {signal.name} (-{int(signal)})")
        line = f"countdown: fatal signal {int(signal)} ({signal.name}), backtrace:"
        if line not in text.splitlines():
            found.append(f"no line of the crash handler ({line!r})")
        if not self.reaches_main(log, sanitizer=False):
            found.append(f"the backtrace does not reach main ({by})")
        return found
