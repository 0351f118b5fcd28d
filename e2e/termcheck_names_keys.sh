#!/usr/bin/env bash
# zam-termcheck on a real terminal: it says which HOST.CNF it read and the
# lone-Esc delay that gives, and names the keys it gets beside their codes.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init zam-termcheck

echo "ESC_DELAY = 40" >> "$E2E_PKG/HOST.CNF"
e2e_start "$ZAM_BIN/zam-termcheck"
e2e_wait_text "Press keys to see their codes"
e2e_has_text "HOST.CNF: $E2E_PKG/HOST.CNF" || e2e_fail "the HOST.CNF read is not named"
e2e_has_text "Sound: off   Lone Esc after 40 ms" || e2e_fail "no sound and delay line"

e2e_keys F1
e2e_wait_until "F1 named" eval 'e2e_row 24 | grep -qF "character   0  scan code  59  key  F1"'
e2e_keys M-i
e2e_wait_until "Alt+I named" eval 'e2e_row 24 | grep -qF "character   0  scan code  23  key  Alt+I"'
e2e_keys C-End
e2e_wait_until "Ctrl+End named" eval 'e2e_row 24 | grep -qF "character   0  scan code 117  key  Ctrl+End"'
e2e_keys a
e2e_wait_until "a shown" eval 'e2e_row 24 | grep -qF "character  97  scan code  30  shows  a"'
e2e_keys Escape Escape
e2e_wait_exit
e2e_expect_eq "exit status" 0 "$(e2e_exit_status)"

# Without a HOST.CNF it says so.
rm "$E2E_PKG/HOST.CNF" "$E2E_PKG.status"
tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
e2e_start "$ZAM_BIN/zam-termcheck"
e2e_wait_text "Press keys to see their codes"
e2e_has_text "HOST.CNF: none (built-in settings) in ${E2E_PKG:0:30}" || e2e_fail "no word of the missing HOST.CNF"
e2e_keys Escape Escape
e2e_wait_exit
e2e_pass
