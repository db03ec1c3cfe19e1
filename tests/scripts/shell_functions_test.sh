#!/usr/bin/env bash
# The shell scripts' functions, one definition each along every chain of
# sourced files. A script sees the functions of every file it sources, and of
# every file those source; a second definition of one name along that chain
# silently replaces the first for every caller that comes after it. Fails on:
# - a name defined in two files of one chain (a script and a library it
#   sources, or two libraries one script sources);
# - a name defined twice in one file;
# - a library (a file some script sources) that does not say which names it
#   defines, in a line "# Functions: GLOB..." (e.g. "# Functions: check_*"),
#   or that defines a name outside those;
# - a script that defines a name one of its libraries claims (its prefix):
#   a later function of the library's with that name would replace it.
# Its scripts are those shellcheck.sh checks. A file is followed from
# ". PATH" lines, with PATH taken from the checkout's root, or from the
# script's own folder when it starts with $(dirname "$0"),
# $(dirname "${BASH_SOURCE[0]}") or $here; any other form of the line fails,
# as this test cannot follow it.
#
# Usage: shell_functions_test.sh [ROOT]   (default: this checkout)
set -uo pipefail
cd "${1:-$(dirname "$0")/../..}" || exit 1

mapfile -t listed < <(git ls-files -co --exclude-standard scripts tests bench fuzz 2>/dev/null ||
    find scripts tests bench fuzz -type f)
files=()
for f in "${listed[@]}"; do
    [[ -f $f ]] || continue
    if [[ $f == *.sh ]] || head -n1 "$f" | grep -q '^#!.*bash'; then files+=("$f"); fi
done

faults=0
fault() { echo "FAIL: $*"; faults=$((faults + 1)); }

declare -A defines sources globs is_library
for f in "${files[@]}"; do
    # NAME() or function NAME, at the start of a line (indented or not).
    defines[$f]=$(sed -nE 's/^[[:space:]]*(function[[:space:]]+)?([A-Za-z_][A-Za-z0-9_]*)[[:space:]]*\(\)[[:space:]]*(\{.*)?$/\2/p' "$f")
    globs[$f]=$(sed -n 's/^# Functions: //p' "$f" | head -n1)
    while IFS= read -r line; do
        path=${line#*[.] }
        path=${path//\"/}
        path=${path%%[[:space:]]#*}
        path=${path%"${path##*[![:space:]]}"}
        # shellcheck disable=SC2016  # the words of the source line, never expanded
        case $path in
        '$(dirname $0)/'* | '$(dirname ${BASH_SOURCE[0]})/'*) path=$(dirname "$f")/${path#*)/} ;;
        '$here/'*) path=$(dirname "$f")/${path#\$here/} ;;
        *'$'*) fault "$f: cannot follow '$line'"; continue ;;
        esac
        path=$(realpath -m --relative-to=. "$path")
        [[ -f $path ]] || { fault "$f: sources $path, which does not exist"; continue; }
        sources[$f]+="$path "
        is_library[$path]=1
    done < <(grep -E '^[[:space:]]*(\.|source)[[:space:]]+[^[:space:]]' "$f")
done

# Every file of the chain that starts at FILE, FILE first.
chain() {
    local -a todo=("$1") seen=()
    local f s
    while ((${#todo[@]})); do
        f=${todo[0]}
        todo=("${todo[@]:1}")
        [[ " ${seen[*]} " == *" $f "* ]] && continue
        seen+=("$f")
        for s in ${sources[$f]:-}; do todo+=("$s"); done
    done
    printf '%s\n' "${seen[@]}"
}

# Whether NAME matches one of the globs GLOBS.
claimed() {  # NAME GLOBS
    local glob
    for glob in $2; do
        # shellcheck disable=SC2053  # the glob matches as a pattern
        [[ $1 == $glob ]] && return 0
    done
    return 1
}

for f in "${files[@]}"; do
    dups=$(sort <<<"${defines[$f]}" | uniq -d | tr '\n' ' ')
    [[ -n ${dups// /} ]] && fault "$f defines twice: $dups"
    if [[ -n ${is_library[$f]:-} ]]; then
        if [[ -z ${globs[$f]} ]]; then
            fault "$f is sourced, but has no line '# Functions: GLOB...' saying which names it defines"
            continue
        fi
        for name in ${defines[$f]}; do
            claimed "$name" "${globs[$f]}" || fault "$f: $name() is none of its names (${globs[$f]})"
        done
    fi
done

for script in "${files[@]}"; do
    [[ -n ${sources[$script]:-} ]] || continue
    declare -A where=()
    mapfile -t members < <(chain "$script")
    for f in "${members[@]}"; do
        for name in ${defines[$f]}; do
            if [[ -n ${where[$name]:-} && ${where[$name]} != "$f" ]]; then
                fault "$script: $name() is defined both in ${where[$name]} and in $f"
            fi
            where[$name]=$f
        done
    done
    [[ -n ${is_library[$script]:-} ]] && continue
    for f in "${members[@]:1}"; do
        [[ -n ${globs[$f]:-} ]] || continue
        for name in ${defines[$script]}; do
            claimed "$name" "${globs[$f]}" && fault "$script: $name() takes a name of $f (${globs[$f]})"
        done
    done
    unset where
done

if ((faults > 0)); then
    echo "$faults fault(s) in ${#files[@]} scripts"
    exit 1
fi
echo "${#files[@]} scripts: every function defined once along each chain of sourced files"
