# Sourced by scripts that need an X server: starts Xvfb on a free display with
# openbox, exports DISPLAY, and stops both on exit.
# Usage: . scripts/x11-session.sh  (then call x11_session_start)

x11_session_start() {
  local n
  for n in $(seq 90 140); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
    X11_SESSION_XVFB=$!
    local i
    for i in $(seq 50); do
      [[ -e /tmp/.X11-unix/X$n ]] && break
      kill -0 "$X11_SESSION_XVFB" 2>/dev/null || break
      sleep 0.1
    done
    if [[ -e /tmp/.X11-unix/X$n ]]; then
      export DISPLAY=":$n"
      openbox >/dev/null 2>&1 &
      X11_SESSION_WM=$!
      sleep 0.5
      trap x11_session_stop EXIT
      return 0
    fi
  done
  echo "could not start Xvfb" >&2
  return 1
}

x11_session_stop() {
  [[ -n "${X11_SESSION_WM:-}" ]] && kill "$X11_SESSION_WM" 2>/dev/null || true
  [[ -n "${X11_SESSION_XVFB:-}" ]] && kill "$X11_SESSION_XVFB" 2>/dev/null || true
  wait 2>/dev/null || true
}
