#!/usr/bin/env bash
# A day's work round-trips through the stand-in main program, in a package
# fresh from zam-setup: a header line set in CNFZAM10 survives F10, the
# stand-in (which takes ZAM.CNF over into DYN.CNF) and choice 1; the next F10
# writes it to ZAM.CNF again. An erase request is carried out on the
# stand-in's sample DATA.FIL once, then cleared. Choices 2 and 3 run their
# request and come back to the stand-in's menu.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10 zamtwo
PROMPT="Enter The 'NUMBER' Of Your Selection:"
CHOICE="Your choice:"

open_choice() {
  e2e_keys -l "$1"
  e2e_keys Enter
  e2e_wait_text "$2"
}
choose() {
  e2e_keys -l "$1"
  e2e_keys Enter
}
# Line n of a package file, without its CR.
line_of() { sed -n "${2}p" "$E2E_PKG/$1" | tr -d '\r'; }

e2e_expect_eq "ZAM.EXE is the stand-in" 0 "$(cmp -s "$E2E_PKG/ZAM.EXE" "$ZAM_BIN/../libexec/zam2/zam-standin"; echo $?)"

# A header line set, then F10 at the menu: the stand-in takes it over.
e2e_start ./CNFZAM10.EXE
e2e_wait_text "$PROMPT"
open_choice 8 "HEADER DATA - YOUR NAME, ADDRESS & TELEPHONE"
e2e_keys Down
e2e_keys -l " CHEESE"
e2e_keys F10
e2e_wait_text "$PROMPT"
e2e_keys F10
e2e_wait_text "$CHOICE"
e2e_has_text "Settings taken over from ZAM.CNF at " || e2e_fail "no take-over line"
e2e_row 4 | grep -qE "Settings taken over from ZAM.CNF at [0-2][0-9]:[0-5][0-9]" || e2e_fail "take-over time: $(e2e_row 4)"
cmp -s "$E2E_PKG/ZAM.CNF" "$E2E_PKG/DYN.CNF" || e2e_fail "DYN.CNF is not a copy of ZAM.CNF"
grep -q "CHEESE" "$E2E_PKG/ZAM.CNF" || e2e_fail "ZAM.CNF lacks the header line"
header=$(grep -n "CHEESE" "$E2E_PKG/ZAM.CNF" | cut -d: -f1)

# Choice 1: CNFZAM10 comes up with the header line still there.
rm -f "$E2E_PKG/ZAM.CNF"
choose 1
e2e_wait_text "$PROMPT"
open_choice 8 "HEADER DATA - YOUR NAME, ADDRESS & TELEPHONE"
e2e_has_text " CHEESE" || e2e_fail "the header line did not come back"
e2e_keys F10
e2e_wait_text "$PROMPT"
e2e_keys F10
e2e_wait_text "$CHOICE"
e2e_expect_file ZAM.CNF
grep -q "CHEESE" "$E2E_PKG/ZAM.CNF" || e2e_fail "the second F10 lost the header line"
e2e_expect_eq "header line in place" "$header" "$(grep -n "CHEESE" "$E2E_PKG/ZAM.CNF" | cut -d: -f1)"

# Choice 2 makes a sample DATA.FIL, has it compressed and comes back.
choose 2
e2e_wait_text "Make a sample one?"
choose y
e2e_wait_text "Press Any Key To Exit Program:"
e2e_keys Enter
e2e_wait_text "CNFZAM10.EXE has run the request"
e2e_wait_text "$CHOICE"
e2e_expect_file DATA.LZW
e2e_expect_no_file RUNWHAT.DAT
e2e_expect_eq "sample customers" 200 "$(grep -c '^CUSTOMER ' "$E2E_PKG/DATA.FIL")"
e2e_expect_eq "sample invoices" 200 "$(grep -c '^INVOICE ' "$E2E_PKG/DATA.FIL")"

# An erase request for the customer records: carried out once, then cleared.
choose 1
e2e_wait_text "$PROMPT"
open_choice 16 " ERASE EXISTING DATA FILES "
e2e_keys -l "C"
e2e_wait_text "Delete Which File? (A/C/I/Q):"
e2e_keys -l "C"
e2e_wait_text "DELETE CUSTOMER FILE - Are You Sure? (Y/N):"
e2e_keys -l "Y"
e2e_wait_text "Continue Or Quit? (C/Q):"
e2e_keys -l "Q"
e2e_wait_text "$PROMPT"
e2e_keys F10
e2e_wait_text "$CHOICE"
e2e_has_text "Erase requested: customer records" || e2e_fail "the erase request is not shown"
e2e_has_text "Erased from DATA.FIL: 200 customer records, 0 invoice records; request cleared" ||
  e2e_fail "the erasure is not reported"
e2e_expect_eq "customers left" 0 "$(grep -c '^CUSTOMER ' "$E2E_PKG/DATA.FIL")"
e2e_expect_eq "invoices left" 200 "$(grep -c '^INVOICE ' "$E2E_PKG/DATA.FIL")"
e2e_expect_eq "ZAM.CNF carries the request" "KILL CUSTOMERS" "$(line_of ZAM.CNF 69)"
e2e_expect_eq "DYN.CNF has it cleared" "CUSTOMER FILE" "$(line_of DYN.CNF 69)"
e2e_expect_eq "invoice request" "INVOICE FILE" "$(line_of DYN.CNF 70)"

# The next visit neither shows nor serves it again, and ZAM.CNF is cleared.
printf 'CUSTOMER 00001  SAMPLE RECORD OF THE STAND-IN MAIN PROGRAM  BALANCE        1.00\r\n' >> "$E2E_PKG/DATA.FIL"
choose 1
e2e_wait_text "$PROMPT"
e2e_keys F10
e2e_wait_text "$CHOICE"
e2e_lacks_text "Erase requested" || e2e_fail "the request was served twice"
e2e_expect_eq "ZAM.CNF cleared" "CUSTOMER FILE" "$(line_of ZAM.CNF 69)"
e2e_expect_eq "a new customer stays" 1 "$(grep -c '^CUSTOMER ' "$E2E_PKG/DATA.FIL")"

# Choice 3: ZAMTWO prepares the packing list and the menu comes back.
choose 3
e2e_wait_text "ZAMTWO.EXE has run the request"
e2e_wait_text "$CHOICE"
e2e_expect_no_file RUNWHAT.DAT
choose 4
e2e_expect_eq "exit status after quitting" 0 "$(e2e_exit_status)"

# Started again with nothing new: DYN.CNF is left as it is.
cp "$E2E_PKG/DYN.CNF" "$E2E_PKG/DYN.KEPT"
tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
e2e_start ./ZAM.EXE
e2e_wait_text "$CHOICE"
e2e_has_text "Settings: DYN.CNF is up to date with ZAM.CNF" || e2e_fail "an up-to-date DYN.CNF is not said"
cmp -s "$E2E_PKG/DYN.CNF" "$E2E_PKG/DYN.KEPT" || e2e_fail "DYN.CNF was rewritten"
choose 4
e2e_wait_exit
e2e_pass
