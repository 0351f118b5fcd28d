# Helpers for the end-to-end tests: a package directory under mktemp, and the
# programs driven in a real 80 x 25 terminal through tmux. Every wait polls
# with a deadline; nothing sleeps a fixed time expecting the program to be done.
#
#   source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
#   e2e_init                      # checks tools, makes $E2E_PKG, sets traps
#   e2e_start ./CNFZAM10.EXE      # in $E2E_PKG, in a fresh tmux server
#   e2e_wait_text "Enter The 'NUMBER'"
#   e2e_keys F10
#   e2e_wait_file ZAM.CNF
#   e2e_pass
#
# Exit codes: 0 pass, 1 fail, 77 skipped (a tool or binary is missing).

E2E_TIMEOUT=${E2E_TIMEOUT:-20}     # seconds for each wait
E2E_POLL=0.02                      # seconds between two looks
E2E_SOCKET=""
E2E_PKG=""
E2E_NAME=$(basename "${BASH_SOURCE[1]:-$0}" .sh)

e2e_log() { echo "[$E2E_NAME] $*" >&2; }

e2e_skip() {
  e2e_log "SKIP: $*"
  exit 77
}

e2e_fail() {
  e2e_log "FAIL: $*"
  if [ -n "$E2E_SOCKET" ] && tmux -L "$E2E_SOCKET" has-session 2>/dev/null; then
    e2e_log "screen at the time:"
    tmux -L "$E2E_SOCKET" capture-pane -p -N -t e2e >&2 || true
    local pid
    pid=$(tmux -L "$E2E_SOCKET" display-message -p -t e2e '#{pane_pid}' 2>/dev/null)
    [ -n "$pid" ] && ps -o pid,stat,wchan:24,etime,cmd -p "$pid" >&2 2>/dev/null
  fi
  if [ -n "$E2E_PKG" ]; then
    e2e_log "package directory: $(ls -la "$E2E_PKG" | tr '\n' ' ')"
  fi
  exit 1
}

e2e_pass() {
  e2e_log "PASS"
  exit 0
}

e2e_cleanup() {
  if [ -n "$E2E_SOCKET" ]; then tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true; fi
  if [ -n "$E2E_PKG" ] && [ -z "${E2E_KEEP:-}" ]; then rm -rf "$E2E_PKG" "$E2E_PKG.status" "$E2E_PKG.tmux.conf"; fi
}

# Checks the tools and binaries, makes the package directory $E2E_PKG with
# CNFZAM10.EXE and ZAMTWO.EXE linked to $ZAM_BIN and a test HOST.CNF, and sets
# the clean-up trap. Needs ZAM_BIN and ZAM_SOURCE_DIR.
e2e_init() {
  command -v tmux >/dev/null 2>&1 || e2e_skip "tmux is not installed"
  [ -n "${ZAM_BIN:-}" ] || e2e_skip "ZAM_BIN is not set"
  [ -n "${ZAM_SOURCE_DIR:-}" ] || e2e_skip "ZAM_SOURCE_DIR is not set"
  local program
  for program in "$@"; do
    [ -x "$ZAM_BIN/$program" ] || e2e_skip "$ZAM_BIN/$program is not built"
  done
  E2E_PKG=$(mktemp -d "${TMPDIR:-/tmp}/zam-e2e-$E2E_NAME.XXXXXX")
  E2E_SOCKET="zam-e2e-$E2E_NAME-$$"
  trap e2e_cleanup EXIT
  "$ZAM_SOURCE_DIR/scripts/setup-package" "$E2E_PKG" "$ZAM_BIN" 2>/dev/null || e2e_fail "setup-package failed"
  mkdir -p "$E2E_PKG/drive_a"
  cat > "$E2E_PKG/HOST.CNF" <<HOST
# end-to-end test machine: printers to files, no sound, the clock left alone
DRIVE_A = $E2E_PKG/drive_a
LPT1 = FILE:LPT1.PRN
LPT2 = FILE:LPT2.PRN
SOUND = OFF
SET_CLOCK = NO
HOST
}

# Replaces a program of the package by a stub script; the body runs in the
# package directory. Example: e2e_stub ZAM.EXE 'echo started > STUB.RUN'
e2e_stub() {
  local name=$1 body=$2
  rm -f "$E2E_PKG/$name"
  printf '#!/usr/bin/env bash\ncd "$(dirname "$0")"\n%s\n' "$body" > "$E2E_PKG/$name"
  chmod +x "$E2E_PKG/$name"
}

# Starts a command in the package directory in a fresh tmux server of its own,
# on an 80 x 25 window. The pane stays after the program ends, so its last
# screen can be read; the exit status is written to a file by the shell that
# runs the command (tmux itself is slow to learn it when it is busy).
e2e_start() {
  local command="$*" tries
  rm -f "$E2E_PKG.status"
  # The options come from the server's own configuration, so they hold from
  # the first moment: a command that ends at once still leaves its pane.
  printf 'set -g remain-on-exit on\nset -g status off\n' > "$E2E_PKG.tmux.conf"
  # A server of the same socket that is still shutting down (after a
  # kill-server between two runs) can refuse the first attempt: try again.
  for tries in 1 2 3 4 5; do
    tmux -L "$E2E_SOCKET" -f "$E2E_PKG.tmux.conf" new-session -d -s e2e -x 80 -y 25 -c "$E2E_PKG" \
      "$command; echo \$? > '$E2E_PKG.status'" 2>/dev/null && break
    [ "$tries" -eq 5 ] && e2e_fail "tmux could not start: $command"
    sleep 0.2
  done
  tmux -L "$E2E_SOCKET" set-option -t e2e remain-on-exit on >/dev/null 2>&1 || true
  tmux -L "$E2E_SOCKET" set-option -t e2e status off >/dev/null 2>&1 || true
  tmux -L "$E2E_SOCKET" resize-window -t e2e -x 80 -y 25 >/dev/null 2>&1 || true
}

# Sends tmux key names or literal text: e2e_keys F10; e2e_keys -l "2"; e2e_keys Enter
e2e_keys() { tmux -L "$E2E_SOCKET" send-keys -t e2e "$@"; }

# The screen as text (trailing blanks kept) or with colours (escapes kept).
e2e_screen() { tmux -L "$E2E_SOCKET" capture-pane -p -N -t e2e; }
e2e_screen_colours() { tmux -L "$E2E_SOCKET" capture-pane -p -e -N -t e2e; }
# Row n (1..25) of the screen as text.
e2e_row() { e2e_screen | sed -n "${1}p"; }
# Row n with its colour escapes.
e2e_row_colours() { e2e_screen_colours | sed -n "${1}p"; }

# Polls until a condition command succeeds or the deadline passes.
e2e_wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || e2e_fail "timed out waiting for $what"
    sleep "$E2E_POLL"
  done
}

e2e_has_text() { e2e_screen | grep -qF -- "$1"; }
e2e_lacks_text() { ! e2e_screen | grep -qF -- "$1"; }
e2e_file_there() { [ -e "$E2E_PKG/$1" ]; }
e2e_file_gone() { [ ! -e "$E2E_PKG/$1" ]; }
e2e_pane_dead() { [ "$(tmux -L "$E2E_SOCKET" display-message -p -t e2e '#{pane_dead}')" = 1 ]; }

e2e_wait_text() { e2e_wait_until "text '$1'" e2e_has_text "$1"; }
e2e_wait_no_text() { e2e_wait_until "text '$1' to go" e2e_lacks_text "$1"; }
e2e_wait_file() { e2e_wait_until "file $1" e2e_file_there "$1"; }
e2e_wait_gone() { e2e_wait_until "file $1 to go" e2e_file_gone "$1"; }
e2e_status_written() { [ -s "$E2E_PKG.status" ]; }
# Waits until the command started by e2e_start has ended (its exit status is known).
e2e_wait_exit() { e2e_wait_until "the program to end" e2e_status_written; }
# The exit status of the command started by e2e_start, once it has ended.
e2e_exit_status() {
  e2e_wait_exit
  tr -d '\n' < "$E2E_PKG.status"
}

# Assertions
e2e_expect_eq() {  # what expected actual
  [ "$2" = "$3" ] || e2e_fail "$1: expected '$2', got '$3'"
}
e2e_expect_file() { [ -e "$E2E_PKG/$1" ] || e2e_fail "file $1 is missing"; }
e2e_expect_no_file() { [ ! -e "$E2E_PKG/$1" ] || e2e_fail "file $1 should not be there"; }
# The bytes of a package file shown as one line (CR as \r, LF as \n).
e2e_bytes() { od -An -c "$E2E_PKG/$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
