#!/usr/bin/env bash
# Menu choice 12 with two taxes: both names and the primary rates set, then in
# the secondary tax editor set 1 and set 50 edited; F10 in the grid and F10 at
# the main menu save ZAM.CNF and MORETAX.DAT, compared byte for byte with a
# first run that changed nothing.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10

e2e_stub ZAM.EXE 'echo ran > STUB.RUN'

# A field's text replaced: Home, Ctrl+End (cut to the end), the new text.
replace() {
  e2e_keys Home C-End
  e2e_keys -l "$1"
}

# First run: nothing changed, F10. Its files are what the edits start from.
e2e_start ./CNFZAM10.EXE
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys F10
e2e_wait_file STUB.RUN
e2e_wait_exit
cp "$E2E_PKG/ZAM.CNF" "$E2E_PKG/BASE.CNF"
rm -f "$E2E_PKG/STUB.RUN"
# The second run gets a tmux server of its own: the first one may still be
# going away.
tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
E2E_SOCKET="$E2E_SOCKET-second"

e2e_start ./CNFZAM10.EXE
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys -l 12
e2e_keys Enter
e2e_wait_text "How Many Sales Taxes For Your Area? (0/1/2):"
e2e_keys -l 2
e2e_wait_text " SALES TAX NAMES "
replace vat
e2e_keys Enter
replace gst
e2e_keys Enter
e2e_wait_text " RESET PRIMARY SALESTAX PARAMETERS "
replace .05
for _ in $(seq 12); do e2e_keys Enter; done
replace .01
e2e_keys Enter
e2e_wait_text " Press Any Key To Continue... "
e2e_keys -l x
e2e_wait_text "Enter Your Selection: (E/P/Q):"
e2e_keys -l e
e2e_wait_text "[ Page 1 ]"
e2e_has_text 'SECONDARY SALES TAX RATES - "GST"' || e2e_fail "no grid title"
# Set 1: a new name and its first rate, the other eleven left as they are.
e2e_keys Enter
replace county
e2e_keys Enter
replace .07
for _ in $(seq 12); do e2e_keys Enter; done
e2e_wait_text "[ L/R Arrows=Column Choice   PgUp/PgDn=Pages   Enter=Edit ]"
e2e_has_text "county----" || e2e_fail "set 1 not shown with its name"
# Set 50 (page 9, second column): a name and one rate, then Esc.
for _ in $(seq 8); do e2e_keys PgDn; done
e2e_wait_text "[ Page 9 ]"
e2e_keys Right Enter
e2e_keys -l city
e2e_keys Enter
replace .0625
e2e_keys Escape
e2e_wait_text "[ L/R Arrows=Column Choice   PgUp/PgDn=Pages   Enter=Edit ]"
e2e_has_text "city------" || e2e_fail "set 50 not shown with its name"
e2e_keys F10
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys F10
e2e_wait_file STUB.RUN
e2e_wait_exit

# ZAM.CNF: line n + 1 holds setting n.
sed -e $'46s/.*/.07\r/' -e $'56s/.*/.\r/' -e $'57s/.*/.\r/' -e $'61s/.*/GST\r/' -e $'62s/.*/county\r/' \
  -e $'72s/.*/VAT\r/' -e $'73s/.*/.05\r/' -e $'84s/.*/.0\r/' -e $'85s/.*/.01\r/' \
  "$E2E_PKG/BASE.CNF" > "$E2E_PKG/EXPECTED.CNF"
cmp "$E2E_PKG/EXPECTED.CNF" "$E2E_PKG/ZAM.CNF" \
  || e2e_fail "ZAM.CNF differs: $(diff <(tr -d '\r' < "$E2E_PKG/EXPECTED.CNF") <(tr -d '\r' < "$E2E_PKG/ZAM.CNF") | tr '\n' ' ')"

# MORETAX.DAT: 96 records of a 10-byte name and twelve little-endian 64-bit rates x 10000.
rate() { printf "\\\\x%02x\\\\x%02x\\\\x%02x\\\\x%02x\\\\x00\\\\x00\\\\x00\\\\x00" \
  $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
record() {  # name rate1 .. rate12
  local format
  format=$(printf '%-10s' "$1")
  shift
  for r in "$@"; do format+=$(rate "$r"); done
  printf "$format"
}
{
  record county 700 100 100 100 100 100 100 100 100 100 0 0
  for _ in $(seq 2 49); do record "" 0 0 0 0 0 0 0 0 0 0 0 0; done
  record city 625 0 0 0 0 0 0 0 0 0 0 0
  for _ in $(seq 51 96); do record "" 0 0 0 0 0 0 0 0 0 0 0 0; done
} > "$E2E_PKG/EXPECTED.DAT"
e2e_expect_eq "MORETAX.DAT size" $((96 * 106)) "$(wc -c < "$E2E_PKG/MORETAX.DAT")"
cmp "$E2E_PKG/EXPECTED.DAT" "$E2E_PKG/MORETAX.DAT" || e2e_fail "MORETAX.DAT differs"
e2e_pass
