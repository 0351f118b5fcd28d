#!/usr/bin/env bash
# "compress file " in RUNWHAT.DAT: CNFZAM10 compresses DATA.FIL into DATA.LZW,
# reports the sizes and the savings, and ends after a key without a menu.
# Without DATA.FIL the run ends in the error box and leaves no DATA.LZW.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10

for i in $(seq 1 2000); do printf 'CUSTOMER %05d ACME WIDGETS LTD   12 HIGH STREET   BALANCE 100.00\r\n' "$i"; done \
  > "$E2E_PKG/DATA.FIL"
cp "$E2E_PKG/DATA.FIL" "$E2E_PKG/DATA.ORIG"
printf 'compress file \r\n' > "$E2E_PKG/RUNWHAT.DAT"

e2e_start ./CNFZAM10.EXE
e2e_wait_text "Press Any Key To Exit Program:"
e2e_expect_no_file RUNWHAT.DAT
e2e_has_text "BackUp File 'DATA.LZW' Has Been Created" || e2e_fail "no report"
data=$(wc -c < "$E2E_PKG/DATA.FIL")
lzw=$(wc -c < "$E2E_PKG/DATA.LZW")
want="DATA.FIL = $data     DATA.LZW = $lzw     SAVINGS = $((data - lzw)) Bytes"
e2e_has_text "$want" || e2e_fail "sizes line: want '$want'"
e2e_lacks_text "Enter The 'NUMBER'" || e2e_fail "the menu was shown"
[ "$lzw" -lt "$data" ] || e2e_fail "DATA.LZW is not smaller ($lzw >= $data)"
e2e_keys Space
e2e_wait_exit
e2e_expect_eq "exit status" 0 "$(e2e_exit_status)"
e2e_expect_no_file RUNWHAT.DAT
cmp -s "$E2E_PKG/DATA.FIL" "$E2E_PKG/DATA.ORIG" || e2e_fail "DATA.FIL changed"
if [ -x "$ZAM_BIN/zam-lzw" ]; then
  (cd "$E2E_PKG" && "$ZAM_BIN/zam-lzw" decompress DATA.LZW DATA.BACK) || e2e_fail "zam-lzw cannot read DATA.LZW"
  cmp -s "$E2E_PKG/DATA.BACK" "$E2E_PKG/DATA.ORIG" || e2e_fail "DATA.LZW does not restore DATA.FIL"
fi

# The same request with no DATA.FIL: the error box, and no DATA.LZW.
tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
rm -f "$E2E_PKG/DATA.FIL" "$E2E_PKG/DATA.LZW"
printf 'COMPRESS FILE\r\n' > "$E2E_PKG/RUNWHAT.DAT"
e2e_start ./CNFZAM10.EXE
e2e_wait_text "BACKUP FILE ERROR"
e2e_has_text "Probable Cause - Not Enough Disk Space" || e2e_fail "no cause line"
e2e_has_text "Press Any Key To Continue" || e2e_fail "no key prompt"
e2e_expect_no_file RUNWHAT.DAT
e2e_keys Enter
e2e_wait_exit
e2e_expect_no_file DATA.LZW
e2e_pass
