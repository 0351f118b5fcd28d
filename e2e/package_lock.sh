#!/usr/bin/env bash
# One program at a time on a package: a second CNFZAM10 or ZAMTWO is refused
# with who holds the package, before it takes the terminal; the lock passes
# through every hand-over (CNFZAM10 -> ZAMTWO -> CNFZAM10 -> ZAM.EXE) with no
# moment in which a third start gets in; a holder killed with SIGKILL frees
# the package at once.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10 zamtwo

# The main program's stand-in knows nothing of the lock: it keeps the
# inherited descriptor while it runs.
e2e_stub ZAM.EXE 'echo $$ > ZAM.PID; exec sleep 600'

# A start that the lock lets through gets no terminal here and fails after
# it; one the lock refuses says so. The output tells which.
refused() {  # program
  local out
  out=$(cd "$E2E_PKG" && "./$1" </dev/null 2>&1)
  local status=$?
  case "$out" in
    *" is in use by "* | *" is in use") [ "$status" -eq 1 ] ;;
    *) echo "$1 got past the lock (exit $status): $out" >&2; return 1 ;;
  esac
}

e2e_start ./CNFZAM10.EXE
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
message=$(cd "$E2E_PKG" && ./ZAMTWO.EXE </dev/null 2>&1)
case "$message" in
  "ZAMTWO: the package in $(cd "$E2E_PKG" && pwd -P) is in use by CNFZAM10 (process "[0-9]*" on host $(hostname), since "[0-2][0-9]:[0-5][0-9]")") ;;
  *) e2e_fail "second program's message: '$message'" ;;
esac
refused CNFZAM10.EXE || e2e_fail "a second CNFZAM10 was let in"
e2e_has_text "Enter The 'NUMBER' Of Your Selection:" || e2e_fail "the first program's screen changed"

# Starts tried over and over while the programs hand over to each other.
: > "$E2E_PKG.intruders"
(
  while [ ! -e "$E2E_PKG/STOP.TRYING" ]; do
    refused ZAMTWO.EXE 2>> "$E2E_PKG.intruders" || echo got-in >> "$E2E_PKG.intruders"
  done
) &
trier=$!

e2e_keys -l 2
e2e_keys Enter
e2e_wait_text "Enter The First 'LETTER' Of Your Selection: (E/P/S/Q):"
e2e_keys -l Q
e2e_wait_text "SAVE ENTRIES TO THE INVENTORY FILE? (Y/N):"
e2e_keys -l N
e2e_wait_text "RECONFIGURE PROGRAM"
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys F10
e2e_wait_file ZAM.PID
touch "$E2E_PKG/STOP.TRYING"
wait "$trier"
[ ! -s "$E2E_PKG.intruders" ] || e2e_fail "a start got in during the hand-over: $(head -3 "$E2E_PKG.intruders")"
rm -f "$E2E_PKG.intruders"

# The main program holds the package now, though it knows nothing of it.
refused CNFZAM10.EXE || e2e_fail "the package was free while ZAM.EXE ran"
kill -KILL "$(cat "$E2E_PKG/ZAM.PID")"
e2e_wait_exit
out=$(cd "$E2E_PKG" && ./CNFZAM10.EXE </dev/null 2>&1)
case "$out" in
  *"in use"*) e2e_fail "the package stayed locked after its holder was killed: $out" ;;
esac
e2e_pass
