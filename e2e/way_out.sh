#!/usr/bin/env bash
# Nobody is stuck: in a package whose main program has gone missing, F10 only
# shows "MISSING FILE", and Ctrl+\ leaves CNFZAM10 at once, saving nothing,
# with the terminal given back (ordinary screen, cooked mode). ZAMTWO leaves
# the same way from its menu. Outside a package neither takes the terminal.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10 zamtwo
PROMPT="Enter The 'NUMBER' Of Your Selection:"

alternate_on() { tmux -L "$E2E_SOCKET" display-message -p -t e2e '#{alternate_on}'; }

rm -f "$E2E_PKG/ZAM.EXE"
# The shell keeps the pane (and what CNFZAM10 said) until a last Enter.
e2e_start "./CNFZAM10.EXE; echo \$? > QUIT.STATUS; stty -a > STTY.TXT; read -r"
e2e_wait_text "$PROMPT"
e2e_expect_eq "CNFZAM10 on the alternate screen" 1 "$(alternate_on)"
e2e_keys F10
e2e_wait_text "MISSING FILE - ZAM.EXE:"
e2e_keys Enter
e2e_wait_no_text "MISSING FILE - ZAM.EXE:"
# A change that must not be saved.
e2e_keys -l 8
e2e_keys Enter
e2e_wait_text "HEADER DATA - YOUR NAME, ADDRESS & TELEPHONE"
e2e_keys -l "LOST"
e2e_keys 'C-\'
e2e_wait_file STTY.TXT
e2e_wait_file QUIT.STATUS
e2e_expect_eq "exit status of Ctrl+\\" 3 "$(tr -d '\n' < "$E2E_PKG/QUIT.STATUS")"
e2e_wait_text "CNFZAM10: left with Ctrl+\\; nothing was saved"
e2e_expect_eq "the ordinary screen is back" 0 "$(alternate_on)"
grep -qE '(^| )icanon( |$)' "$E2E_PKG/STTY.TXT" || e2e_fail "the terminal is left raw: $(cat "$E2E_PKG/STTY.TXT")"
grep -qE '(^| )echo( |$)' "$E2E_PKG/STTY.TXT" || e2e_fail "the terminal is left without echo"
e2e_expect_no_file ZAM.CNF
e2e_expect_no_file MORETAX.DAT
[ -z "$(find "$E2E_PKG" -maxdepth 1 -name '.*.~*')" ] || e2e_fail "a work file stayed"
e2e_keys Enter
e2e_wait_exit

# ZAMTWO from its menu: the list is not saved.
tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
rm -f "$E2E_PKG/QUIT.STATUS" "$E2E_PKG/STTY.TXT"
# CNFZAM10's choice 2 saves and hands over to ZAMTWO, whose menu comes up.
e2e_start "./CNFZAM10.EXE; echo \$? > QUIT.STATUS; read -r"
e2e_wait_text "$PROMPT"
e2e_keys -l 2
e2e_keys Enter
e2e_wait_text "Enter The First 'LETTER' Of Your Selection: (E/P/S/Q):"
e2e_expect_no_file RUNWHAT.DAT
rm -f "$E2E_PKG/CNFZAM10.EXE"
e2e_keys -l E
e2e_wait_text "INSERT: Alt+I     DELETE: Alt+D"
e2e_keys -l Hammer
e2e_keys 'C-\'
e2e_wait_text "ZAMTWO: left with Ctrl+\\; nothing was saved"
e2e_wait_file QUIT.STATUS
e2e_expect_eq "ZAMTWO's exit status" 3 "$(tr -d '\n' < "$E2E_PKG/QUIT.STATUS")"
e2e_expect_no_file INVNTORY.DAT
e2e_keys Enter
e2e_wait_exit

# Outside a package: refused before the terminal is taken.
mkdir "$E2E_PKG/elsewhere"
for program in cnfzam10 zamtwo; do
  out=$(cd "$E2E_PKG/elsewhere" && "$ZAM_BIN/$program" 2>&1)
  e2e_expect_eq "$program outside a package" 2 "$?"
  case $out in
    *"not a package directory: run zam-setup DIR, then start it there") ;;
    *) e2e_fail "$program said: $out" ;;
  esac
done
e2e_pass
