#!/usr/bin/env bash
# What `make run` gives a new user: scripts/run-package starts CNFZAM10 in a
# package directory; F10 leaves to the stand-in main program, which can start
# CNFZAM10 again, ask it to compress DATA.FIL and come back, or quit to the shell.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10
# A package laid out from nothing by run-package itself.
rm -f "$E2E_PKG/CNFZAM10.EXE" "$E2E_PKG/ZAMTWO.EXE" "$E2E_PKG/ZAM.EXE"
export ZAM_BIN
run="env ZAM_BIN=$ZAM_BIN $ZAM_SOURCE_DIR/scripts/run-package $E2E_PKG"

e2e_start "$run"
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
[ -L "$E2E_PKG/CNFZAM10.EXE" ] && [ -L "$E2E_PKG/ZAMTWO.EXE" ] && [ -x "$E2E_PKG/ZAM.EXE" ] \
  || e2e_fail "run-package did not lay out the package"
e2e_keys F10
e2e_wait_text "Your choice:"
e2e_has_text "stand-in for ZAM.EXE" || e2e_fail "not the stand-in"
e2e_expect_file ZAM.CNF
e2e_expect_file MORETAX.DAT
e2e_keys -l 1
e2e_keys Enter
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys F10
e2e_wait_text "Your choice:"
e2e_keys -l 4
e2e_keys Enter
e2e_wait_exit
e2e_expect_eq "exit status after quitting" 0 "$(e2e_exit_status)"
e2e_expect_no_file RUNWHAT.DAT

# Second run: the settings stay; the stand-in asks for a compression and
# offers a sample DATA.FIL.
cp "$E2E_PKG/ZAM.CNF" "$E2E_PKG/ZAM.KEPT"
tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
e2e_start "$run"
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys F10
e2e_wait_text "Your choice:"
e2e_keys -l 2
e2e_keys Enter
e2e_wait_text "Make a sample one?"
e2e_keys -l y
e2e_keys Enter
e2e_wait_text "Press Any Key To Exit Program:"
e2e_has_text "BackUp File 'DATA.LZW' Has Been Created" || e2e_fail "no compression report"
e2e_keys Enter
# The request has run: back at the stand-in's menu.
e2e_wait_text "CNFZAM10.EXE has run the request"
e2e_wait_text "Your choice:"
e2e_keys -l 4
e2e_keys Enter
e2e_wait_exit
e2e_expect_file DATA.LZW
e2e_expect_no_file RUNWHAT.DAT
cmp -s "$E2E_PKG/ZAM.CNF" "$E2E_PKG/ZAM.KEPT" || e2e_fail "ZAM.CNF changed between runs"
e2e_pass
