# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# shellcheck shell=bash
# Waiting with a bound, for the scripts that start and drive programs
# (x11_session.sh sources it, and with it every script that sources that).
# Functions: wait_*
#
#   wait_for TENTHS COMMAND...   waits up to TENTHS tenths of a second for
#                                the command to succeed; 1 when it did not

# With E2E_WAIT_LOG set, each wait adds a line to that file: when it ended,
# how long it took, whether the condition came, and the condition.
wait_for() {
    local tries=$1 started=${EPOCHREALTIME/./} outcome=1
    shift
    while ((tries-- > 0)); do
        "$@" >/dev/null 2>&1 && { outcome=0; break; }
        sleep 0.1
    done
    if [[ -n "${E2E_WAIT_LOG:-}" ]]; then
        local now=$EPOCHREALTIME
        printf '%(%T)T.%s %6d ms %-9s %s\n' "${now%.*}" "${now:(-6):3}" $(((${now/./} - started) / 1000)) \
            "$( ((outcome == 0)) && echo came || echo TIMED-OUT)" "$*" >>"$E2E_WAIT_LOG"
    fi
    return $outcome
}
