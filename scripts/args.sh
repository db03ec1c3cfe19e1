# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Sourced by the project's scripts: checks a script's words before it touches
# the machine (installs, builds), and answers --help from the script's own
# opening comment.
# Functions: args_*
#
#   . scripts/args.sh
#   args_check "$0" "[quick|windows]" "$@"   # then $1, when given, is one of them
#
# args_check SCRIPT USAGE WORD...: with -h or --help, prints SCRIPT's opening
# comment (the lines after "#!" and the licence header, its SPDX lines and
# the empty ones around them, up to the first line that is not a comment)
# and exits 0. A word that USAGE's alternatives do not name, or more than
# one word, prints "usage: SCRIPT USAGE" on stderr and exits 2. USAGE is
# "[a|b|c]" (an optional word); "" allows none.

# Prints the opening comment of the script at $1, without its "# ".
args_help() {
  awk 'NR == 1 { next }
    !text && (/^# SPDX-/ || /^#?$/) { next }
    /^#/ { text = 1; sub(/^# ?/, ""); print; next }
    { exit }' "$1"
}

args_check() {
  local script=$1 usage=$2
  shift 2
  local words=${usage#[} w
  words=${words%]}
  case "${1-}" in
    -h | --help) args_help "$script"; exit 0 ;;
  esac
  if (($# == 0)); then return 0; fi
  if (($# == 1)) && [[ -n "$words" ]]; then
    local IFS='|'
    for w in $words; do
      [[ "$1" == "$w" ]] && return 0
    done
  fi
  echo "usage: ${script#./} $usage" >&2
  echo "(${script#./} --help says more)" >&2
  exit 2
}
