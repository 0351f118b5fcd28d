#!/usr/bin/env bash
# One value changed on each settings form (page footer and header, numeric
# settings, sale categories, terms, key texts, erase requests), then F10 at the
# main menu: ZAM.CNF must be, byte for byte, the untouched file with exactly
# those changes.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10

e2e_stub ZAM.EXE 'echo "$PWD" > STUB.RUN'
PROMPT="Enter The 'NUMBER' Of Your Selection:"

# First run: nothing changed, the file every change is measured against.
e2e_start ./CNFZAM10.EXE
e2e_wait_text "$PROMPT"
e2e_keys F10
e2e_wait_file STUB.RUN
e2e_wait_exit
cp "$E2E_PKG/ZAM.CNF" "$E2E_PKG/BASELINE.CNF"
rm -f "$E2E_PKG/STUB.RUN"
tmux -L "$E2E_SOCKET" kill-server 2>/dev/null

e2e_start ./CNFZAM10.EXE
e2e_wait_text "$PROMPT"

# Opens menu choice n and waits for the screen's title.
open_choice() {
  e2e_keys -l "$1"
  e2e_keys Enter
  e2e_wait_text "$2"
}
back_at_menu() { e2e_wait_text "$PROMPT"; }
backspaces() { local i; for ((i = 0; i < $1; i++)); do e2e_keys BSpace; done; }

# 7: footer line 1 gets more text; F10 returns to the menu.
open_choice 7 "FOOTER DATA - MOTTOS, THANK YOU MESSAGES, ETC."
e2e_keys -l " AGAIN"
e2e_keys F10
back_at_menu

# 8: header line 2, reached with Down.
open_choice 8 "HEADER DATA - YOUR NAME, ADDRESS & TELEPHONE"
e2e_keys Down
e2e_keys -l " NOW"
e2e_keys F10
back_at_menu

# 10: an invoice number of 2 is put up to 3; F10 in the copies field only
# moves on, the second one leaves.
open_choice 10 "SET STARTING NUMBERS & COPIES"
e2e_keys Enter
backspaces 5
e2e_keys -l "2"
e2e_keys Enter
e2e_wait_text "(Enter The Number Of Copies Needed For Printed Invoices)"
e2e_keys F10
e2e_wait_text "(Enter Symbol For Your Currency Or '?' For NO SYMBOL)"
e2e_keys F10
back_at_menu

# 11: category 9 renamed, the screen completed: every name blank-filled.
open_choice 11 " RENAME ALL SALES CATEGORIES "
for _ in 1 2 3 4 5 6 7 8; do e2e_keys Enter; done
e2e_keys -l "X"
for _ in 1 2 3 4; do e2e_keys Enter; done
back_at_menu

# 13: term 1 typed in small letters, the screen completed: upper case, filled.
open_choice 13 " CHANGE THE TERMS & CONDITIONS "
backspaces 11
e2e_keys -l "net 60"
for _ in 1 2 3 4 5 6 7 8 9 10; do e2e_keys Enter; done
back_at_menu

# 14: the ALT+1 text replaced.
open_choice 14 " ASSIGNING TEXT TO 'ALTERNATE-PLUS' KEYS "
backspaces 24
e2e_keys -l "Thank you!"
e2e_keys F10
back_at_menu

# 16: the customer records asked for, then quit at the warning.
open_choice 16 " ERASE EXISTING DATA FILES "
e2e_keys -l "C"
e2e_wait_text "Delete Which File? (A/C/I/Q):"
e2e_keys -l "C"
e2e_wait_text "DELETE CUSTOMER FILE - Are You Sure? (Y/N):"
e2e_keys -l "Y"
e2e_wait_text "Continue Or Quit? (C/Q):"
e2e_keys -l "Q"
back_at_menu

e2e_keys F10
e2e_wait_file STUB.RUN
e2e_wait_exit

# The expected file: the baseline with the changed lines (setting n is line n + 1).
mapfile -t lines < <(tr -d '\r' < "$E2E_PKG/BASELINE.CNF")
[ "${#lines[@]}" = 109 ] || e2e_fail "baseline ZAM.CNF has ${#lines[@]} lines"
set_line() { lines[$1]=$2; }  # index = setting number (line 1 is index 0)
fill() { printf '%-*s' "$2" "$1"; }
set_line 38 "WE APPRECIATE YOUR BUSINESS AGAIN"
set_line 33 "To Insert Your Own Personal Data NOW"
set_line 13 "3"
for n in 1 2 3 4 5 6 7 8 9 10 11 57; do set_line $n "$(fill "${lines[$n]}" 11)"; done
set_line 9 "$(fill "Misc.X" 11)"
for n in $(seq 18 27); do set_line $n "$(fill "${lines[$n]}" 25)"; done
set_line 18 "$(fill "NET 60" 25)"
set_line 89 "Thank you!"
set_line 68 "KILL CUSTOMERS"
printf '%s\r\n' "${lines[@]}" > "$E2E_PKG/EXPECTED.CNF"

if ! cmp -s "$E2E_PKG/EXPECTED.CNF" "$E2E_PKG/ZAM.CNF"; then
  diff <(cat -A "$E2E_PKG/EXPECTED.CNF") <(cat -A "$E2E_PKG/ZAM.CNF") >&2
  e2e_fail "ZAM.CNF differs from the expected bytes"
fi
e2e_pass
