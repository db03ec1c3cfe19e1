# SPDX-FileCopyrightText: 2026 The countdown developers
# SPDX-License-Identifier: MIT
"""What scripts/package makes, as a user and Debian's tools meet it.

- The folder holds exactly the source package, and for each Debian
  architecture named its package, -dbgsym package, .buildinfo and .changes,
  what is made of each Windows architecture named (WINDOWS_KINDS), all of
  the project's version, and SHA256SUMS, whose sums hold for all the rest.
- lintian --pedantic, with infos and experimental tags, finds in the source
  package and in each binary package no tag but those LINTIAN_TAGS_LEFT
  lists with their reasons, and no override hides one.
- Each package: its fields (Architecture as in its file's name, Depends
  naming the Qt libraries and the C library, the conffile); exactly the
  expected paths, all root's, none world-writable; the program an ELF of
  the package's machine, stripped, its debugging information in the -dbgsym
  package under its build id; the conffile with the defaults; the desktop
  entry, the metainfo (its description naming /etc/countdown/countdown.ini)
  and the manual page clean in their validators.
- dpkg, in a root of its own, keeps the administrator's edit of the conffile
  through upgrades (an upgrade that changes the file too puts the new one
  beside it when told to keep the old), keeps it on a remove, and takes it
  away on a purge (a foreign architecture's package with
  --force-architecture).
- apt resolves every dependency: on this machine (a foreign architecture's
  package where this machine has it as a foreign one), and on a machine of
  the package's architecture with nothing installed, from the package lists
  alone (where this machine has that architecture's lists).
- Unpacked into a scratch root and started there through the /usr/bin link
  on X (a foreign architecture's program under qemu-user, with this
  machine's root for its libraries), the clock shows the defaults, as a copy
  of the same program does and as reference_display draws "00 : 06 : 00";
  after an edit of the conffile and a "Reset Timer" it shows the new
  duration.
- The source package, unpacked in another folder and built there, makes the
  same bytes: the .deb and -dbgsym files equal those in the folder.

The run's words come from the environment (tests/e2e/run_module.py passes
no options of its own for them):
  COUNTDOWN_DIST               the folder of artefacts
  COUNTDOWN_ARCHS              the Debian architectures (amd64, arm64) and
                               Windows ones (win32, win64) it must hold
  COUNTDOWN_REFERENCE_DISPLAY  reference_display of a native build
e.g. COUNTDOWN_DIST=dist COUNTDOWN_ARCHS="amd64 arm64 win32 win64"
     COUNTDOWN_REFERENCE_DISPLAY=build/bin/reference_display
     python3 tests/e2e/run_module.py tests/e2e/test_package.py
"""
import hashlib
import os
import re
import shutil
import subprocess
from pathlib import Path

import pytest

import x11
from conftest import require

SRC = Path(__file__).resolve().parents[2]
# What readelf -h names as each Debian architecture's machine, and the
# qemu-user that runs its programs elsewhere.
MACHINE = {"amd64": "Advanced Micro Devices X86-64", "arm64": "AArch64"}
QEMU = {"amd64": "qemu-x86_64", "arm64": "qemu-aarch64"}
NATIVE = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
WORDS = os.environ.get("COUNTDOWN_ARCHS", "").split()
DEBS = [w for w in WORDS if w in MACHINE]
WINS = [w for w in WORDS if w in ("win32", "win64")]
# One line: tests/scripts/e2e_tools_test.py reads it.
TOOLS = ("dpkg-deb", "dpkg", "dpkg-source", "dpkg-buildpackage", "lintian", "apt-get", "man", "readelf", "desktop-file-validate", "appstreamcli")
# What scripts/package makes of each Windows program.
WINDOWS_KINDS = ("zip", "msi")
DEFAULTS = (SRC / "window/res/countdown.ini").read_text()
SHORT = "[Settings]\nDuration=90000\n"  # 00 : 01 : 30
CONFFILE = "/etc/countdown/countdown.ini"
VERSION = re.search(r"^project\(countdown VERSION ([^ )]+)", (SRC / "CMakeLists.txt").read_text(), re.M)[1]
APP_ID = re.search(r"<id>([^<]+)</id>", (SRC / "window/res/countdown.metainfo.xml.in").read_text())[1]

# MODE PATH [-> TARGET], as every package holds them.
CONTENTS = f"""\
drwxr-xr-x ./
drwxr-xr-x ./etc/
drwxr-xr-x ./etc/countdown/
-rw-r--r-- ./etc/countdown/countdown.ini
drwxr-xr-x ./usr/
drwxr-xr-x ./usr/bin/
lrwxrwxrwx ./usr/bin/countdown -> ../libexec/countdown/countdown
drwxr-xr-x ./usr/libexec/
drwxr-xr-x ./usr/libexec/countdown/
-rwxr-xr-x ./usr/libexec/countdown/countdown
lrwxrwxrwx ./usr/libexec/countdown/countdown.ini -> /etc/countdown/countdown.ini
drwxr-xr-x ./usr/share/
drwxr-xr-x ./usr/share/applications/
-rw-r--r-- ./usr/share/applications/{APP_ID}.desktop
drwxr-xr-x ./usr/share/doc/
drwxr-xr-x ./usr/share/doc/countdown/
-rw-r--r-- ./usr/share/doc/countdown/changelog.gz
-rw-r--r-- ./usr/share/doc/countdown/copyright
drwxr-xr-x ./usr/share/icons/
drwxr-xr-x ./usr/share/icons/hicolor/
drwxr-xr-x ./usr/share/icons/hicolor/32x32/
drwxr-xr-x ./usr/share/icons/hicolor/32x32/apps/
-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/countdown.png
drwxr-xr-x ./usr/share/icons/hicolor/scalable/
drwxr-xr-x ./usr/share/icons/hicolor/scalable/apps/
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/countdown.svg
drwxr-xr-x ./usr/share/man/
drwxr-xr-x ./usr/share/man/man1/
-rw-r--r-- ./usr/share/man/man1/countdown.1.gz
drwxr-xr-x ./usr/share/metainfo/
-rw-r--r-- ./usr/share/metainfo/{APP_ID}.metainfo.xml
"""

by_arch = pytest.mark.parametrize("arch", DEBS)


def run(*command, **options):
    """The command's status and its output (stdout and stderr together)."""
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          stdin=subprocess.DEVNULL, **options)
    return done.returncode, done.stdout


def output(*command, **options):
    status, out = run(*command, **options)
    assert status == 0, f"{' '.join(map(str, command))} failed ({status}): {out}"
    return out


@pytest.fixture(scope="session")
def dist():
    if not WORDS or not DEBS:
        pytest.fail("COUNTDOWN_ARCHS names no Debian architecture (amd64, arm64)", pytrace=False)
    unknown = [w for w in WORDS if w not in DEBS + WINS]
    if unknown:
        pytest.fail(f"COUNTDOWN_ARCHS: no such architecture {unknown}", pytrace=False)
    folder = Path(os.environ.get("COUNTDOWN_DIST", ""))
    if not folder.is_dir():
        pytest.fail(f"COUNTDOWN_DIST: no folder '{folder}'", pytrace=False)
    require(*TOOLS, *[QEMU[arch] for arch in DEBS if arch != NATIVE])
    return folder.resolve()


def deb(dist, arch, package="countdown"):
    return dist / f"{package}_{VERSION}_{arch}.deb"


@pytest.fixture(scope="module")
def unpacked(dist, tmp_path_factory):
    """unpacked(arch): the package's files in a scratch root of their own
    (dpkg-deb -x), made once an architecture."""
    roots = {}

    def unpack(arch):
        if arch not in roots:
            root = tmp_path_factory.mktemp(f"root-{arch}")
            output("dpkg-deb", "-x", deb(dist, arch), root)
            roots[arch] = root
        return roots[arch]
    return unpack


# ---- the folder ---------------------------------------------------------------

def test_the_folder_holds_exactly_the_artefacts_of_this_version_and_their_sums(dist):
    artefacts = {f"countdown_{VERSION}.dsc", f"countdown_{VERSION}.tar.xz"}
    for arch in DEBS:
        artefacts |= {f"countdown_{VERSION}_{arch}.deb", f"countdown-dbgsym_{VERSION}_{arch}.deb",
                      f"countdown_{VERSION}_{arch}.buildinfo", f"countdown_{VERSION}_{arch}.changes"}
    artefacts |= {f"countdown-{VERSION}-{win}.{kind}" for win in WINS for kind in WINDOWS_KINDS}
    assert sorted(p.name for p in dist.iterdir()) == sorted(artefacts | {"SHA256SUMS"})
    summed = [line.split(maxsplit=1)[1] for line in (dist / "SHA256SUMS").read_text().splitlines()]
    assert sorted(summed) == sorted(artefacts), "SHA256SUMS does not name every artefact"
    output("sha256sum", "--check", "--strict", "SHA256SUMS", cwd=dist)


# lintian's tags of every severity that the packages may show, each with its
# reason; any other fails the test.
LINTIAN_TAGS_LEFT = {
    # Experimental (X:), on the source package: the Markdown tables of
    # docs/ are one line a row, some near 1000 characters; the check looks
    # for minified code, which the tree has none of.
    "very-long-line-length-in-source-file": "the table rows of docs/*.md",
}


@pytest.mark.parametrize("what", ["source", *DEBS])
def test_lintian_pedantic_finds_no_tag_but_those_listed_and_no_override(dist, what):
    package = dist / (f"countdown_{VERSION}.dsc" if what == "source" else deb(dist, what).name)
    status, out = run("lintian", "--pedantic", "--display-info", "--display-experimental", "--show-overrides",
                      "--fail-on", "error,warning", package)
    print(out)
    tags = re.findall(r"^([EWIPXO]): \S+(?: source)?: (\S+)", out, re.M)
    assert status == 0 and [tag for tag in tags if tag[0] == "O" or tag[1] not in LINTIAN_TAGS_LEFT] == [], \
        f"lintian {package.name}: {out}"


# ---- each package -----------------------------------------------------------

@by_arch
def test_the_fields_name_the_architecture_the_libraries_and_the_conffile(dist, arch):
    field = lambda name: output("dpkg-deb", "-f", deb(dist, arch), name).strip()  # noqa: E731
    assert (field("Package"), field("Version"), field("Architecture")) == ("countdown", VERSION, arch)
    depends = {d.split()[0] for d in field("Depends").split(", ")}
    assert {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6"} <= depends, field("Depends")
    control = subprocess.run(["dpkg-deb", "--ctrl-tarfile", deb(dist, arch)], capture_output=True, check=True).stdout
    conffiles = subprocess.run(["tar", "-xO", "./conffiles"], input=control, capture_output=True).stdout
    assert conffiles.decode().split() == [CONFFILE]


@by_arch
def test_the_package_holds_exactly_the_layout_all_roots_none_world_writable(dist, arch):
    listing = output("dpkg-deb", "-c", deb(dist, arch)).splitlines()
    entries = [line.split(None, 5) for line in listing]
    got = sorted(f"{e[0]} {e[5]}" for e in entries)
    assert got == sorted(CONTENTS.splitlines())
    assert [line for line, e in zip(listing, entries) if e[1] != "root/root"] == []
    # Links are always rwx for all; their targets' modes are what counts.
    assert [line for line in listing if line[0] != "l" and line[8] == "w"] == []


@by_arch
def test_the_program_is_the_architectures_stripped_its_debug_information_in_the_dbgsym_package(
        dist, arch, unpacked, tmp_path):
    program = unpacked(arch) / "usr/libexec/countdown/countdown"
    header = output("readelf", "-h", "-n", program)
    assert re.search(r"^ *Machine: *(.*)$", header, re.M)[1] == MACHINE[arch]
    sections = output("readelf", "-S", "-W", program)
    assert not re.search(r" \.(symtab|debug_[a-z]+) ", sections), "the program keeps symbols or debugging information"
    build_id = re.search(r"Build ID: ([0-9a-f]+)", header)[1]
    output("dpkg-deb", "-x", deb(dist, arch, "countdown-dbgsym"), tmp_path)
    debug = tmp_path / f"usr/lib/debug/.build-id/{build_id[:2]}/{build_id[2:]}.debug"
    assert debug.is_file(), f"the -dbgsym package holds no {debug.name} for the program's build id"
    assert re.search(r" \.debug_info ", output("readelf", "-S", "-W", debug))


@by_arch
def test_the_settings_file_desktop_entry_metainfo_and_manual_page_are_clean(arch, unpacked, tmp_path):
    root = unpacked(arch)
    assert (root / CONFFILE.lstrip("/")).read_text() == DEFAULTS
    desktop = root / f"usr/share/applications/{APP_ID}.desktop"
    assert run("desktop-file-validate", desktop) == (0, "")
    assert re.findall(r"^Exec=.*$", desktop.read_text(), re.M) == ["Exec=/usr/bin/countdown"]
    metainfo = root / f"usr/share/metainfo/{APP_ID}.metainfo.xml"
    status, out = run("appstreamcli", "validate", "--pedantic", "--no-net", metainfo)
    assert status == 0 and [line for line in out.splitlines() if line.strip()] == ["✔ Validation was successful."], out
    assert CONFFILE in metainfo.read_text(), "the metainfo's description does not name the settings file"
    assert run("appstreamcli", "validate-tree", "--no-net", "--strict", root)[0] == 0
    page = tmp_path / "man.txt"
    with open(page, "w") as text:
        warnings = subprocess.run(["man", "--warnings", "-l", root / "usr/share/man/man1/countdown.1.gz"],
                                  stdout=text, stderr=subprocess.PIPE, text=True)
    assert (warnings.returncode, warnings.stderr) == (0, "")
    missing = [t for t in ("Duration", "Fontsize", CONFFILE, "/usr/libexec/countdown/countdown.ini",
                           "Reset Timer", "Left click", "Right click") if t not in page.read_text()]
    assert missing == [], "the manual page does not tell of these"


@by_arch
def test_dpkg_keeps_the_edited_conffile_through_upgrades_and_remove_and_purges_it(dist, arch, tmp_path):
    """dpkg in a scratch root of its own: as another user, without the
    dependencies, which that root's empty database does not know, and for a
    foreign architecture with --force-architecture."""
    droot = tmp_path / "root"
    (droot / "var/lib/dpkg/info").mkdir(parents=True)
    (droot / "var/lib/dpkg/updates").mkdir()
    (droot / "var/lib/dpkg/status").touch()
    force = [] if arch == NATIVE else ["--force-architecture"]

    def dpkg(*words):
        output("dpkg", f"--root={droot}", "--force-not-root", "--force-depends", "--force-bad-path", *force, *words)

    def later(version, changed=False):
        """The package as a later VERSION; with changed, its settings file changed too."""
        tree = tmp_path / f"repack-{version}"
        output("dpkg-deb", "-R", deb(dist, arch), tree)
        control = tree / "DEBIAN/control"
        control.write_text(re.sub(r"^Version: .*$", f"Version: {version}", control.read_text(), flags=re.M))
        if changed:
            with open(tree / CONFFILE.lstrip("/"), "a") as ini:
                ini.write("; a later comment\n")
        output("dpkg-deb", "--root-owner-group", "-b", tree, tmp_path / f"countdown_{version}.deb")
        return tmp_path / f"countdown_{version}.deb"

    ini = droot / CONFFILE.lstrip("/")
    edited = lambda: "Duration=90000" in ini.read_text().splitlines()  # noqa: E731
    dpkg("-i", deb(dist, arch))
    assert ini.read_text() == DEFAULTS
    assert output("dpkg-query", f"--admindir={droot}/var/lib/dpkg", "-W", "-f=${Architecture}", "countdown") == arch
    ini.write_text(ini.read_text().replace("Duration=360000\n", "Duration=90000\n"))
    dpkg("-i", later(f"{VERSION}+1"))
    assert edited(), "an upgrade with the same settings file lost the edit"
    # Both sides changed: told to keep the old one, dpkg lays the new one beside it.
    dpkg("--force-confold", "-i", later(f"{VERSION}+2", changed=True))
    assert edited() and Path(f"{ini}.dpkg-dist").is_file(), \
        f"an upgrade with a changed settings file: {sorted(p.name for p in ini.parent.iterdir())}"
    dpkg("-r", "countdown")
    assert not (droot / "usr/libexec/countdown/countdown").exists() and edited(), \
        "removed: the program should go, the edited settings file stay"
    dpkg("-P", "countdown")
    assert not ini.exists(), "purged: the settings file stays"


@by_arch
@pytest.mark.parametrize("machine", ["this machine", "a bare machine of the architecture"])
def test_apt_resolves_every_dependency(dist, arch, machine, tmp_path):
    package = deb(dist, arch)
    if machine == "this machine":
        foreign = output("dpkg", "--print-foreign-architectures").split()
        if arch != NATIVE and arch not in foreign:
            pytest.skip(f"{arch} is not one of this machine's architectures (dpkg --add-architecture)")
        status, out = run("apt-get", "install", "--simulate", package)
        assert status == 0 and re.search(rf"^Inst countdown(:{arch})? ", out, re.M), out
        return
    if not list(Path("/var/lib/apt/lists").glob(f"*_binary-{arch}_Packages*")):
        pytest.skip(f"no {arch} package lists here (apt-get update)")
    (tmp_path / "status").touch()
    # The machine's architecture is the package's, and it is its only one.
    status, out = run("apt-get", "install", "--simulate", "-o", f"APT::Architecture={arch}",
                      "-o", f"APT::Architectures::={arch}", "-o", f"Dir::State::status={tmp_path / 'status'}", package)
    assert status == 0 and re.search(r"^Inst countdown ", out, re.M), out


@pytest.fixture(scope="module")
def drawn_defaults(tmp_path_factory):
    """What reference_display draws for the defaults, 00 : 06 : 00."""
    exe = os.environ.get("COUNTDOWN_REFERENCE_DISPLAY")
    if not exe or not os.access(exe, os.X_OK):
        pytest.fail(f"COUNTDOWN_REFERENCE_DISPLAY: no program '{exe}'", pytrace=False)
    picture = tmp_path_factory.mktemp("drawn") / "defaults.png"
    output(exe, "00 : 06 : 00", picture, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    return x11.load(picture)


@by_arch
def test_the_clock_through_usr_bin_shows_the_defaults_and_after_an_edit_and_a_reset_the_new_duration(
        x_session, arch, unpacked, run_folder, shots, drawn_defaults):
    root = unpacked(arch)
    runner = [] if arch == NATIVE else [shutil.which(QEMU[arch]), "-L", "/"]
    program = root / "usr/libexec/countdown/countdown"
    conffile = root / CONFFILE.lstrip("/")
    link = root / "usr/libexec/countdown/countdown.ini"
    assert os.readlink(link) == CONFFILE
    # An installed system finds the conffile at the root; in the scratch
    # root it lies under root/, so the link is pointed there.
    link.unlink()
    link.symlink_to(conffile)

    def reference(name, settings):
        folder = x11.Clock.new_folder(run_folder / f"ref-{name}", program, settings)
        clock = x11.Clock.start(x_session, folder, runner=runner)
        try:
            picture = clock.settled_shot(shots / f"ref-{name}.png")
            assert picture is not None, f"the reference {name} does not settle"
            return picture
        finally:
            clock.kill()
    defaults, short = reference("defaults", None), reference("short", SHORT)
    assert not x11.same_picture(defaults, short), "the references look the same"
    assert x11.same_picture(defaults, drawn_defaults), "the defaults differ from what reference_display draws"

    clock = x11.Clock.start(x_session, root / "usr/bin", runner=runner)
    try:
        exe = Path(f"/proc/{clock.process.pid}/exe").resolve()
        assert exe == (Path(runner[0]).resolve() if runner else program)
        assert clock.shows(defaults, shots / "unpacked.png"), "the unpacked clock does not show the defaults"
        text = conffile.read_text()
        assert "\nDuration=360000\n" in text, "the conffile has no line Duration=360000 to edit"
        conffile.write_text(text.replace("\nDuration=360000\n", "\nDuration=90000\n"))
        assert clock.menu("Reset Timer"), "the menu did not take the keyboard"
        assert clock.wait_until(lambda: clock.shows(short, shots / "edited.png"), 10, "the new duration"), \
            "after an edit of the conffile and a reset: not the new duration"
        clock.close_request()
        assert clock.wait_exit(10) and clock.returncode == 0, f"the unpacked clock did not end: {clock.returncode}"
    finally:
        clock.kill()


@by_arch
def test_the_source_package_built_in_another_folder_makes_the_same_bytes(dist, arch, tmp_path):
    """dpkg-source -x into a folder of another name, dpkg-buildpackage
    there (with -a for a foreign architecture): the same .deb files."""
    tree = tmp_path / "elsewhere" / "countdown"
    tree.parent.mkdir()
    output("dpkg-source", "-x", dist / f"countdown_{VERSION}.dsc", tree)
    cross = [] if arch == NATIVE else [f"-a{arch}"]
    env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
    env["DEB_BUILD_OPTIONS"] = f"parallel={min(os.cpu_count() or 1, 8)}"
    output("dpkg-buildpackage", "-us", "-uc", "-B", *cross, cwd=tree, env=env)
    sums = lambda folder, name: hashlib.sha256((folder / name).read_bytes()).hexdigest()  # noqa: E731
    for package in ("countdown", "countdown-dbgsym"):
        name = deb(dist, arch, package).name
        assert sums(tree.parent, name) == sums(dist, name), f"{name} differs when built in {tree}"
