# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""Every tool the end-to-end pytest modules require comes from a package
that scripts/deps.sh installs, or from one every Debian system has
(priority "required"); so does each Python module the harness imports
(run_module.py's PYTHON_MODULES). Otherwise a fresh machine skips those
tests, or fails them on CI, though the machine that wrote them had the tool
by some other way.

The tools are read from the modules' source, without importing them: the
tuples TOOLS and SESSION_TOOLS of tests/e2e/*.py and the words of each
require(...) call there.

Usage: python3 -m pytest tests/scripts/e2e_tools_test.py  (skips without dpkg)
"""
import ast
import os
import re
import shutil
import subprocess
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
E2E = ROOT / "tests" / "e2e"

pytestmark = pytest.mark.skipif(not shutil.which("dpkg-query"), reason="no dpkg: not a Debian system")


def literal_words(node):
    return [n.value for n in ast.walk(node) if isinstance(n, ast.Constant) and isinstance(n.value, str)]


def required_tools():
    tools = set()
    for module in sorted(E2E.glob("*.py")):
        for node in ast.walk(ast.parse(module.read_text(), str(module))):
            if isinstance(node, ast.Assign) and any(getattr(t, "id", None) in ("TOOLS", "SESSION_TOOLS")
                                                    for t in node.targets):
                tools.update(literal_words(node.value))
            elif isinstance(node, ast.Call) and getattr(node.func, "id", None) == "require":
                tools.update(a.value for a in node.args if isinstance(a, ast.Constant))
    return sorted(tools)


def python_modules():
    tree = ast.parse((E2E / "run_module.py").read_text())
    for node in ast.walk(tree):
        if isinstance(node, ast.Assign) and getattr(node.targets[0], "id", None) == "PYTHON_MODULES":
            return ast.literal_eval(node.value)
    return {}


def dpkg(*words):
    return subprocess.run(["dpkg-query", *words], capture_output=True, text=True).stdout


@pytest.fixture(scope="module")
def installed():
    """The packages deps.sh installs for a test run, and those they pull in
    directly through Depends or Pre-Depends (imagemagick is a front for
    imagemagick-6.q16; python3's interpreter is python3-minimal's)."""
    listed = subprocess.run(["bash", str(ROOT / "scripts" / "deps.sh"), "--list", "test"],
                            capture_output=True, text=True, check=True).stdout.split()
    names = set(listed)
    for package in listed:
        for entry in re.split(r"[,|]", dpkg("-W", "-f=${Pre-Depends},${Depends}", package)):
            name = re.sub(r"[ (:].*", "", entry.strip())
            if name:
                names.add(name)
    return names


def package_of(tool):
    """The package that holds a command, trying every copy on PATH and the
    names a merged /usr gives it."""
    for folder in os.environ.get("PATH", "").split(os.pathsep):
        path = Path(folder) / tool
        if not (path.is_file() and os.access(path, os.X_OK)):
            continue
        real = str(path.resolve())
        for candidate in (str(path), real, str(path).removeprefix("/usr"), real.removeprefix("/usr")):
            owner = dpkg("-S", candidate).split(":", 1)[0].strip()
            if owner:
                return owner
    return None


def test_the_modules_name_their_tools():
    assert {"Xvfb", "openbox"} <= set(required_tools()), required_tools()
    assert python_modules(), "no PYTHON_MODULES in tests/e2e/run_module.py"


@pytest.mark.parametrize("tool", required_tools())
def test_each_tool_comes_from_the_install_step(tool, installed):
    if not shutil.which(tool):
        if os.environ.get("CI") == "true":
            pytest.fail(f"{tool} is missing on CI")
        pytest.skip(f"{tool} is missing here; run scripts/deps.sh test")
    package = package_of(tool)
    assert package, f"{tool} belongs to no package"
    assert package in installed or dpkg("-W", "-f=${Priority}", package) == "required", \
        f"{tool} comes from {package}, which scripts/deps.sh does not install"


@pytest.mark.parametrize("module, package", sorted(python_modules().items()))
def test_each_python_module_comes_from_the_install_step(module, package, installed):
    assert package in installed, f"the Python module {module} comes from {package}, which scripts/deps.sh does not install"
