#!/usr/bin/env bash
# The round trip CNFZAM10 -> ZAMTWO -> CNFZAM10 in a real terminal: choose
# Inventory in the main menu, edit one line, save it, and check INVNTORY.DAT
# byte for byte once the configuration program is back.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=lib/zamtwo_tmux.sh
. "$here/lib/zamtwo_tmux.sh"

: "${ZAM_BIN:?ZAM_BIN must point at the built programs}"
for program in cnfzam10 zamtwo; do
  if [ ! -x "$ZAM_BIN/$program" ]; then
    echo "SKIP: $ZAM_BIN/$program is not built"
    exit 77
  fi
done
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 77
fi

pkg="$(mktemp -d /tmp/zamtwo-e2e-XXXXXX)"
cleanup() {
  zt_stop
  rm -rf "$pkg"
}
trap cleanup EXIT

ln -s "$ZAM_BIN/cnfzam10" "$pkg/CNFZAM10.EXE"
ln -s "$ZAM_BIN/zamtwo" "$pkg/ZAMTWO.EXE"
# The main program's stand-in: it only says that it was started.
printf '#!/bin/sh\necho started > ZAM.RAN\n' >"$pkg/ZAM.EXE"
chmod +x "$pkg/ZAM.EXE"
cat >"$pkg/HOST.CNF" <<HOST
LPT1 = FILE:$pkg/LPT1.PRN
SOUND = OFF
SET_CLOCK = NO
HOST

zt_start "$pkg" "./CNFZAM10.EXE"

# CNFZAM10's main menu: choice 2 hands over to the inventory manager.
zt_wait_for "Enter The 'NUMBER' Of Your Selection:"
zt_type "2"
zt_keys Enter

# ZAMTWO: the inventory menu, then the edit screen.
zt_wait_for "Enter The First 'LETTER' Of Your Selection: (E/P/S/Q):"
[ ! -e "$pkg/RUNWHAT.DAT" ] || { echo "RUNWHAT.DAT was not deleted" >&2; exit 1; }
zt_type "E"
zt_wait_for "INSERT: Alt+I     DELETE: Alt+D"
zt_wait_for "1:  ------------------------------  \$---------  ----%  \$---------  --"

# Each field flushes the keyboard when it ends, so the next field's keys go
# in only once the screen shows that field has begun.
zt_type "Hammer"
zt_keys Enter
zt_wait_gone "INSERT: Alt+I"
zt_type "10"
zt_keys Enter
zt_wait_for "\$    10.00"
zt_type ".5"
zt_keys Enter
zt_wait_for "0.50%  \$    15.00"
zt_type "4"
zt_keys Enter
zt_wait_for "INSERT: Alt+I     DELETE: Alt+D"
row8="$(zt_row 8)"
case "$row8" in
  *"1:  Hammer"*"\$    10.00  0.50%  \$    15.00  4 "*) ;;
  *) echo "unexpected line 1: $row8" >&2; exit 1 ;;
esac

# Leave the edit screen, quit and save.
zt_keys Escape
zt_wait_for "Enter The First 'LETTER' Of Your Selection: (E/P/S/Q):"
zt_type "Q"
zt_wait_for "SAVE ENTRIES TO THE INVENTORY FILE? (Y/N):"
zt_type "Y"

# Back in CNFZAM10's main menu.
zt_wait_for "RECONFIGURE PROGRAM"
zt_wait_for "Enter The 'NUMBER' Of Your Selection:"

expected="$pkg/expected.dat"
{
  printf 'Hammer%24s' ''
  printf '\350\003\000\000'   # wholesale 1000 cents
  printf '\000\000\000\077'   # markup 0.5 (IEEE single)
  printf '\334\005\000\000'   # retail 1500 cents
  printf '\004\000'           # category 4
} >"$expected"
if ! cmp "$expected" "$pkg/INVNTORY.DAT"; then
  echo "INVNTORY.DAT differs:" >&2
  od -An -tx1 "$pkg/INVNTORY.DAT" >&2 || true
  exit 1
fi
[ ! -e "$pkg/RUNWHAT.DAT" ] || { echo "RUNWHAT.DAT left behind" >&2; exit 1; }

# F10 saves and hands over to the main program's stand-in.
zt_keys F10
zt_wait_file "$pkg/ZAM.RAN"
echo "PASS: CNFZAM10 -> ZAMTWO -> CNFZAM10 round trip, INVNTORY.DAT as edited"
