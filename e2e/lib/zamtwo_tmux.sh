# tmux helpers for the end-to-end tests of ZAMTWO: one private tmux server per
# test (its own -L socket), an 80 x 25 window, keys in with send-keys, the
# screen out with capture-pane, and every wait a poll against a deadline.
#
# Source it, then: zt_start DIR COMMAND; zt_wait_for TEXT; zt_keys KEYS...;
# zt_stop (also run on exit).

ZT_SOCKET="zamtwo-e2e-$$-$RANDOM"
ZT_TIMEOUT="${ZT_TIMEOUT:-20}"

zt_tmux() { tmux -L "$ZT_SOCKET" -f /dev/null "$@"; }

# zt_start DIR COMMAND: the command in DIR in a detached 80 x 25 window.
zt_start() {
  local dir="$1" command="$2"
  zt_tmux new-session -d -x 80 -y 25 -s zt -c "$dir" "$command" || return 1
  zt_tmux set-option -t zt remain-on-exit on >/dev/null 2>&1 || true
}

zt_stop() { zt_tmux kill-server >/dev/null 2>&1 || true; }

# The screen as the terminal shows it, with colours (capture-pane -e), joined
# lines kept at their full width (-N).
zt_screen_raw() { zt_tmux capture-pane -p -e -N -t zt 2>/dev/null; }
# The screen's text alone (the SGR sequences taken out).
zt_screen() { zt_screen_raw | sed -e 's/\x1b\[[0-9;:]*m//g'; }

# zt_wait_for TEXT [SECONDS]: polls until the screen shows TEXT; fails with the
# screen printed when the deadline passes.
zt_wait_for() {
  local text="$1" seconds="${2:-$ZT_TIMEOUT}"
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    if zt_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for: $text" >&2
  echo "----- screen -----" >&2
  zt_screen >&2
  echo "------------------" >&2
  return 1
}

# zt_wait_gone TEXT [SECONDS]: polls until the screen no longer shows TEXT.
zt_wait_gone() {
  local text="$1" seconds="${2:-$ZT_TIMEOUT}"
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    if ! zt_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for this to go: $text" >&2
  zt_screen >&2
  return 1
}

# zt_wait_file PATH [SECONDS]: polls until the file exists.
zt_wait_file() {
  local path="$1" seconds="${2:-$ZT_TIMEOUT}"
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    [ -e "$path" ] && return 0
    sleep 0.05
  done
  echo "timed out waiting for file: $path" >&2
  zt_screen >&2
  return 1
}

# zt_row N: row N (1..25) of the screen's text.
zt_row() { zt_screen | sed -n "${1}p"; }

# zt_type TEXT: literal characters; zt_keys KEY...: tmux key names (Enter, Escape, F10).
zt_type() { zt_tmux send-keys -t zt -l -- "$1"; }
zt_keys() { zt_tmux send-keys -t zt "$@"; }
