#!/usr/bin/env bash
# The round trip CNFZAM10 -> ZAMTWO -> CNFZAM10 in a real terminal: choose
# Inventory in the main menu, edit one line of the inventory list, save it,
# and check INVNTORY.DAT byte for byte once the configuration program is back.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10 zamtwo

# The main program's stand-in only says that it was started.
e2e_stub ZAM.EXE 'echo started > ZAM.RAN'

e2e_start ./CNFZAM10.EXE

# CNFZAM10's main menu: choice 2 hands over to the inventory manager.
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys -l 2
e2e_keys Enter

# ZAMTWO: the inventory menu (the request has been taken), then the edit screen.
e2e_wait_text "Enter The First 'LETTER' Of Your Selection: (E/P/S/Q):"
e2e_expect_no_file RUNWHAT.DAT
e2e_expect_file ZAM.CNF
e2e_keys -l E
e2e_wait_text "INSERT: Alt+I     DELETE: Alt+D"
e2e_row 8 | grep -qF "1:  ------------------------------  \$---------  ----%  \$---------  --" ||
  e2e_fail "line 1 of a new list: '$(e2e_row 8)'"
e2e_row 22 | grep -qF "15: ------------------------------  \$---------" ||
  e2e_fail "line 15 at the foot of the page: '$(e2e_row 22)'"

# Each field flushes the keyboard when it ends, so the keys of the next field
# go in only once the screen shows that it has begun.
e2e_keys -l Hammer
e2e_keys Enter
e2e_wait_no_text "INSERT: Alt+I"            # the wholesale field
e2e_keys -l 10
e2e_keys Enter
e2e_wait_text "\$    10.00"                # shown; the markup field is next
e2e_keys -l .5
e2e_keys Enter
e2e_wait_text "0.50%  \$    15.00"         # the retail price, computed
e2e_keys -l 4
e2e_keys Enter
e2e_wait_text "INSERT: Alt+I     DELETE: Alt+D"   # line 2's description
row8=$(e2e_row 8)
case "$row8" in
  *"1:  Hammer"*"\$    10.00  0.50%  \$    15.00  4 "*) ;;
  *) e2e_fail "line 1 after editing: '$row8'" ;;
esac
# The description stands in yellow on black (colour 14).
e2e_row_colours 8 | grep -qE $'\e\\[[0-9;]*93[0-9;]*mHammer' || e2e_fail "description not in colour 14: $(e2e_row_colours 8 | od -c | head -5)"

# Leave the edit screen, quit and save.
e2e_keys Escape
e2e_wait_text "Enter The First 'LETTER' Of Your Selection: (E/P/S/Q):"
e2e_keys -l Q
e2e_wait_text "SAVE ENTRIES TO THE INVENTORY FILE? (Y/N):"
e2e_keys -l Y

# Back in CNFZAM10's main menu, with the list on disk.
e2e_wait_text "RECONFIGURE PROGRAM"
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
expected="$E2E_PKG/expected.dat"
{
  printf 'Hammer%24s' ''
  printf '\350\003\000\000'   # wholesale 1000 cents
  printf '\000\000\000\077'   # markup 0.5 (IEEE single)
  printf '\334\005\000\000'   # retail 1500 cents
  printf '\004\000'           # category 4
} > "$expected"
e2e_expect_file INVNTORY.DAT
cmp -s "$expected" "$E2E_PKG/INVNTORY.DAT" ||
  e2e_fail "INVNTORY.DAT is not the edited record: $(od -An -tx1 "$E2E_PKG/INVNTORY.DAT" | tr -s ' \n' ' ')"
e2e_expect_no_file RUNWHAT.DAT

# F10 saves and hands over to the main program's stand-in.
e2e_keys F10
e2e_wait_file ZAM.RAN
e2e_pass
