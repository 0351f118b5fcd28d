#!/usr/bin/env bash
# Menu choice 2 saves the settings, writes the INVENTORY request and starts
# ZAMTWO.EXE (a stub here that reads and deletes the request as ZAMTWO does).
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10

e2e_stub ZAMTWO.EXE 'cp RUNWHAT.DAT STUB.RUNWHAT; rm -f RUNWHAT.DAT; echo "STUB INVENTORY MANAGER"'
printf 'DYN\r\n' > "$E2E_PKG/DYN.CNF"
for n in $(seq 1 61); do printf 'value %d\r\n' "$n" >> "$E2E_PKG/DYN.CNF"; done
printf 'DD/MM/YY\r\n24\r\nEUR\r\n,\r\n' >> "$E2E_PKG/DYN.CNF"

e2e_start ./CNFZAM10.EXE
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys -l 2
e2e_keys Enter
e2e_wait_file STUB.RUNWHAT
e2e_wait_exit

e2e_expect_eq "request for ZAMTWO" 'I N V E N T O R Y \r \n D D / M M / Y Y \r \n 2 4 \r \n E U R \r \n , \r \n' \
  "$(e2e_bytes STUB.RUNWHAT)"
e2e_expect_no_file RUNWHAT.DAT
e2e_expect_eq "ZAM.CNF line 2" $'value 1\r' "$(sed -n 2p "$E2E_PKG/ZAM.CNF")"
e2e_expect_eq "ZAM.CNF line 63" $'DD/MM/YY\r' "$(sed -n 63p "$E2E_PKG/ZAM.CNF")"
e2e_expect_file MORETAX.DAT
e2e_pass
