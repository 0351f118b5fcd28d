#!/usr/bin/env bash
# zam-cnf from the shell, CNFZAM10 in a terminal: a setting stored by the tool
# is what CNFZAM10's screen shows, and while CNFZAM10 runs the tool is refused
# (exit 6) and writes nothing.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10

CNF="$ZAM_BIN/zam-cnf"
[ -x "$CNF" ] || e2e_skip "zam-cnf is not built"
PROMPT="Enter The 'NUMBER' Of Your Selection:"

"$CNF" -C "$E2E_PKG" set START_INVOICE_ID 45678 || e2e_fail "set START_INVOICE_ID failed"
"$CNF" -C "$E2E_PKG" set CURRENCY_SYMBOL '£' || e2e_fail "set CURRENCY_SYMBOL failed"
cmp -s "$E2E_PKG/ZAM.CNF" "$E2E_PKG/DYN.CNF" || e2e_fail "ZAM.CNF and DYN.CNF differ"
cp "$E2E_PKG/DYN.CNF" "$E2E_PKG/before.cnf"

e2e_start ./CNFZAM10.EXE
e2e_wait_text "$PROMPT"
"$CNF" -C "$E2E_PKG" set START_INVOICE_ID 99 2>"$E2E_PKG/refused.err"
status=$?
e2e_expect_eq "exit status while CNFZAM10 runs" 6 "$status"
grep -q "in use by CNFZAM10" "$E2E_PKG/refused.err" || e2e_fail "the refusal does not name CNFZAM10: $(cat "$E2E_PKG/refused.err")"
cmp -s "$E2E_PKG/DYN.CNF" "$E2E_PKG/before.cnf" || e2e_fail "a refused change wrote DYN.CNF"

e2e_keys -l 10
e2e_keys Enter
e2e_wait_text "SET STARTING NUMBERS & COPIES"
[[ "$(e2e_row 10)" == *"Invoice Number.........:   45678"* ]] || e2e_fail "row 10: $(e2e_row 10)"
[[ "$(e2e_row 14)" == *"...........:   £"* ]] || e2e_fail "row 14: $(e2e_row 14)"
e2e_pass
