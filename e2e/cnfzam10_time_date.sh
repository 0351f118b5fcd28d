#!/usr/bin/env bash
# Time/Date Formats (choice 19) in a real terminal with SET_CLOCK = NO: the
# formats are chosen, a date and a four-digit time are entered, the clock is
# refused with its message, and F10 from the screen saves ZAM.CNF and starts
# ZAM.EXE.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10

e2e_stub ZAM.EXE 'echo started > STUB.RUN; echo "STUB MAIN PROGRAM"'

e2e_start ./CNFZAM10.EXE
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys -l "19"
e2e_keys Enter
e2e_wait_text "Enter A NUMBER For Your Date Format:"
e2e_has_text "1> MM/DD/YY   2> DD/MM/YY    3> YY/MM/DD" || e2e_fail "no date format choices"
e2e_keys -l "2"
e2e_wait_text "Enter A NUMBER For Your Clock Format:"
e2e_keys -l "1"
e2e_wait_text "Enter Today's Date:"

# The date field throws type-ahead away before each key, as the PC's did: one
# key at a time, each waited for on the screen.
cursor_at() { [ "$(tmux -L "$E2E_SOCKET" display-message -p -t e2e '#{cursor_x},#{cursor_y}')" = "$1" ]; }
e2e_wait_text "Enter Today's Date: $(date +%d/%m/%y)"  # today, day first
e2e_keys Home
e2e_wait_until "the cursor at the field's start" cursor_at 45,12
e2e_keys C-End
e2e_wait_text "Enter Today's Date: --/--/--"
shown=""
for digit in 0 5 1 2 9; do
  e2e_keys -l "$digit"
  shown+=$digit
  field=$(printf '%-6s' "$shown" | tr ' ' -)
  e2e_wait_text "Enter Today's Date: ${field:0:2}/${field:2:2}/${field:4:2}"
done
e2e_keys -l 4  # the sixth digit ends the entry
e2e_wait_text "Enter Current Time: "
e2e_keys Home
e2e_wait_until "the cursor at the time field's start" cursor_at 45,13
e2e_keys C-End
e2e_wait_text "Enter Current Time: --------"
e2e_keys -l "1234"
e2e_wait_text "Enter Current Time: 1234----"
e2e_keys Enter

e2e_wait_text "UNABLE TO RESET SYSTEM DATE - But The Date Format Has Been Reset:"
e2e_has_text "RESETTING THE SYSTEM DATE & TIME" || e2e_fail "no resetting notice"
e2e_has_text "DATE: 05/12/94" || e2e_fail "entered date not shown"
e2e_has_text "TIME: 12:34:00" || e2e_fail "four-digit time not completed"
e2e_keys Enter
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"

# F10 from the screen leaves the program as F10 at the menu does.
e2e_keys -l "19"
e2e_keys Enter
e2e_wait_text "Enter A NUMBER For Your Date Format:"
e2e_keys F10
e2e_wait_file STUB.RUN
e2e_wait_exit

e2e_expect_eq "date format saved" $'DD/MM/YY\r' "$(sed -n 63p "$E2E_PKG/ZAM.CNF")"
e2e_expect_eq "clock format saved" $'12\r' "$(sed -n 64p "$E2E_PKG/ZAM.CNF")"
e2e_pass
