#!/usr/bin/env bash
# Every tool the end-to-end tests require (the bash scripts' e2e_require
# lines; the pytest modules' lines "TOOLS = (...)" and "SESSION_TOOLS =
# (...)") must come from a package that scripts/deps.sh installs, or from one
# that every Debian system has (priority "required"); so must the Python
# modules the pytest harness imports (run_module.py's PYTHON_MODULES, each
# with its package). Otherwise a fresh machine skips those tests, or fails
# them on CI.
#
# Usage: e2e_tools.sh
# Exit codes: 0 passed, 1 failed, 77 skipped (no dpkg: not a Debian system;
# or a tool is missing here and CI is not set).
set -u
cd "$(dirname "$0")/../.." || exit 1

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "SKIP: no dpkg here, so no package to trace a tool to"
    exit 77
fi

# The packages deps.sh installs for a test run, and the packages they pull
# in directly (imagemagick is a front for imagemagick-6.q16, say), through
# Depends or Pre-Depends (python3's interpreter is python3-minimal's).
mapfile -t listed < <(scripts/deps.sh --list test)
installed=" ${listed[*]} "
for p in "${listed[@]}"; do
    deps=$(dpkg-query -W -f='${Pre-Depends},${Depends}' "$p" 2>/dev/null | tr ',|' '\n\n' | sed -E 's/^ +//; s/[ (].*//; s/:.*//; /^$/d')
    installed+="$(echo $deps) "
done

# The package that holds a command, trying the names a merged /usr gives it.
# Every copy on the PATH counts: a local wrapper in /usr/local/bin that hands
# its calls on to the packaged program stands before it on some machines.
package_of() {
    local path real candidate
    while read -r path; do
        real=$(readlink -f "$path")
        for candidate in "$path" "$real" "${path/#\/usr/}" "${real/#\/usr/}"; do
            dpkg-query -S "$candidate" 2>/dev/null | sed -n '1s/:.*//p' | grep . && return 0
        done
    done < <(type -ap "$1")
    return 1
}

failures=0
missing=0
mapfile -t tools < <({
    grep -h '^e2e_require ' tests/e2e/*.sh | tr ' ' '\n' | grep -v '^e2e_require$'
    grep -h -E '^(SESSION_)?TOOLS = \(' tests/e2e/*.py | grep -o '"[^"]*"' | tr -d '"'
} | sort -u)
((${#tools[@]} > 0)) || { echo "FAIL: found no e2e_require or TOOLS line"; exit 1; }
mapfile -t modules < <(sed -n '/^PYTHON_MODULES = /s/.*{\(.*\)}.*/\1/p' tests/e2e/run_module.py | tr ',' '\n' |
    sed -E 's/^ *"([^"]+)": *"([^"]+)".*/\1 \2/')
((${#modules[@]} > 0)) || { echo "FAIL: found no PYTHON_MODULES line in tests/e2e/run_module.py"; exit 1; }
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "missing here: $tool"
        missing=$((missing + 1))
        continue
    fi
    pkg=$(package_of "$tool") || { echo "FAIL: $tool belongs to no package"; failures=$((failures + 1)); continue; }
    if [[ "$installed" == *" $pkg "* ]]; then
        echo "ok: $tool ($pkg, installed by scripts/deps.sh)"
    elif [[ "$(dpkg-query -W -f='${Priority}' "$pkg")" == required ]]; then
        echo "ok: $tool ($pkg, on every Debian system)"
    else
        echo "FAIL: $tool comes from $pkg, which scripts/deps.sh does not install"
        failures=$((failures + 1))
    fi
done
# The harness runs under Debian's python3 (tests/e2e/CMakeLists.txt).
for entry in "${modules[@]}"; do
    read -r module pkg <<<"$entry"
    if [[ "$installed" != *" $pkg "* ]]; then
        echo "FAIL: the Python module $module comes from $pkg, which scripts/deps.sh does not install"
        failures=$((failures + 1))
    elif ! /usr/bin/python3 -c "import $module" 2>/dev/null; then
        echo "missing here: the Python module $module ($pkg)"
        missing=$((missing + 1))
    else
        echo "ok: the Python module $module ($pkg, installed by scripts/deps.sh)"
    fi
done
if ((missing > 0 && failures == 0)); then
    [[ "${CI:-}" == true ]] && { echo "FAIL: $missing tool(s) missing on CI"; exit 1; }
    echo "SKIP: $missing tool(s) missing here; run scripts/deps.sh test"
    exit 77
fi
((failures == 0)) || exit 1
echo "all ${#tools[@]} tools and ${#modules[@]} Python modules are installed by the install step"
