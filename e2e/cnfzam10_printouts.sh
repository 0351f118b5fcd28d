#!/usr/bin/env bash
# Printer setup and printed output choices made in a real terminal, the
# settings list printed on LPT1 (a file here) and read back with zam-lpt.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10 zam-lpt

e2e_stub ZAM.EXE 'echo "$PWD" > STUB.RUN'
PROMPT="Enter The 'NUMBER' Of Your Selection:"

e2e_start ./CNFZAM10.EXE
e2e_wait_text "$PROMPT"

# 9: a laser printer on LPT1, LPT2 kept (HOST.CNF maps two printers), then the
# print redirect moved on to LPT2 and graphic characters chosen.
e2e_keys -l "9"
e2e_keys Enter
e2e_wait_text "Enter The Kind Of Printer Connected To LPT1:"
e2e_keys -l "L"
e2e_wait_text "Enter Type Of Printer Connected To LPT2:"
e2e_keys Enter
e2e_wait_text "Are Above Entries Okay? (Y/N):"
e2e_keys -l "Y"
e2e_wait_text "TYPES OF PRINTED OUTPUT"
e2e_keys -l "p"
e2e_wait_text "PRINTER LPT2"
e2e_keys -l "G"
e2e_wait_text "CONTINUE OR QUIT (C/Q):"
e2e_keys -l "C"
e2e_wait_text "MAKE YOUR SELECTION (A/B/C/D/E/F/X):"
e2e_keys -l "A"
e2e_wait_text "TYPES OF PRINTED OUTPUT"
e2e_keys F1
e2e_wait_text "$PROMPT"

# 17: the list, unsaved changes included, on LPT1 whatever the redirect says.
e2e_keys -l "17"
e2e_keys Enter
e2e_wait_text "HIT 'ENTER' WHEN PRINTER IS READY..."
e2e_keys Enter
e2e_wait_no_text "PRINTING CURRENT PROGRAM SETTINGS"
e2e_wait_text "$PROMPT"
e2e_expect_file LPT1.PRN
e2e_expect_no_file LPT2.PRN

e2e_keys F10
e2e_wait_file STUB.RUN
e2e_wait_exit

grep -qa "PRINTED OUTPUT WILL BE SENT TO..........: PRINTER LPT2" "$E2E_PKG/LPT1.PRN" ||
  e2e_fail "the redirect is not in the list"
head -c 5 "$E2E_PKG/LPT1.PRN" | od -An -c | grep -q '033   &   l   6   D' ||
  e2e_fail "the laser start-up string does not begin the printout: $(e2e_bytes LPT1.PRN | head -c 80)"

shown=$("$ZAM_BIN/zam-lpt" show "$E2E_PKG/LPT1.PRN") || e2e_fail "zam-lpt failed"
pages=$(grep -c '^── page ' <<<"$shown")
e2e_expect_eq "pages shown" 2 "$pages"
grep -qF "     HORIZONTAL LINE CHARACTER ..............: ─" <<<"$shown" || e2e_fail "rule character not shown as ─"
grep -qF "     LEFT FILLER CHARACTER ..................: ▒" <<<"$shown" || e2e_fail "filler not shown as ▒"
grep -qF "     CURRENCY SYMBOL.....: \$   (\$, £, ¥, Etc." <<<"$shown" || e2e_fail "£ and ¥ not shown"
grep -qF "[normal print]" <<<"$shown" || e2e_fail "the normal-print code is not named"

# The printer types reach ZAM.CNF when the program is left (setting n is line n + 1).
e2e_expect_eq "LPT1 type in ZAM.CNF" "LPT1: = LASER" "$(sed -n 87p "$E2E_PKG/ZAM.CNF" | tr -d '\r')"
e2e_pass
