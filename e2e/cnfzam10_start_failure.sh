#!/usr/bin/env bash
# A ZAM.EXE that is there but cannot be started (not executable): the settings
# are saved, the screen says so, and after a key CNFZAM10 ends cleanly with the
# terminal given back.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10

printf 'not a program\r\n' > "$E2E_PKG/ZAM.EXE"
chmod 644 "$E2E_PKG/ZAM.EXE"

e2e_start ./CNFZAM10.EXE
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys F10
e2e_wait_text "CANNOT START ZAM.EXE - SETTINGS SAVED"
e2e_has_text "Press Any Key To Continue" || e2e_fail "no key prompt"
e2e_expect_eq "ZAM.CNF lines" 109 "$(grep -c $'\r$' "$E2E_PKG/ZAM.CNF")"
e2e_expect_file MORETAX.DAT
e2e_keys Enter
e2e_wait_exit
e2e_expect_eq "exit status" 1 "$(e2e_exit_status)"
# Back on the ordinary screen: the menu is gone with the alternate screen.
e2e_lacks_text "Enter The 'NUMBER'" || e2e_fail "the menu is still shown"
e2e_expect_no_file RUNWHAT.DAT
e2e_pass
