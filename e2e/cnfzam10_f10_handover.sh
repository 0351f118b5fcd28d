#!/usr/bin/env bash
# F10 at the main menu saves ZAM.CNF and MORETAX.DAT and starts ZAM.EXE in
# place of CNFZAM10, leaving no request file.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10

e2e_stub ZAM.EXE '[ -e RUNWHAT.DAT ] && echo request > STUB.RUNWHAT; echo "$PWD" > STUB.RUN; echo "STUB MAIN PROGRAM"'

e2e_start ./CNFZAM10.EXE
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_has_text " ZAM 1.0 - RECONFIGURE PROGRAM " || e2e_fail "no title"
e2e_has_text "Time/Date Formats.. 19" || e2e_fail "no item 19"
e2e_has_text " F1 = Previous Menu " || e2e_fail "no footer"
# The title band is black on white (background 47, then foreground 30), in
# the title box's blue-on-white fill.
e2e_row_colours 2 | grep -qE $'\e\\[(94;)?47m {6}\e\\[30m ZAM 1\\.0 - RECONFIGURE PROGRAM ' \
  || e2e_fail "title not black on white: $(e2e_row_colours 2 | cat -v)"

e2e_keys F10
e2e_wait_file STUB.RUN
e2e_wait_exit

e2e_expect_eq "ZAM.EXE ran in the package directory" "$(cd "$E2E_PKG" && pwd -P)" "$(cd "$(cat "$E2E_PKG/STUB.RUN")" && pwd -P)"
e2e_expect_no_file STUB.RUNWHAT
e2e_expect_no_file RUNWHAT.DAT
e2e_expect_eq "ZAM.CNF lines" 109 "$(grep -c $'\r$' "$E2E_PKG/ZAM.CNF")"
e2e_expect_eq "ZAM.CNF line 1" $'ZAM 1.0\r' "$(sed -n 1p "$E2E_PKG/ZAM.CNF")"
e2e_expect_eq "ZAM.CNF line 2" $'Sales Cat 1\r' "$(sed -n 2p "$E2E_PKG/ZAM.CNF")"
e2e_expect_eq "ZAM.CNF line 109" $'ALT+F10 - No Text Assigned\r' "$(sed -n 109p "$E2E_PKG/ZAM.CNF")"
e2e_expect_eq "MORETAX.DAT size" $((96 * 106)) "$(wc -c < "$E2E_PKG/MORETAX.DAT")"
e2e_pass
