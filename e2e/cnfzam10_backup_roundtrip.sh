#!/usr/bin/env bash
# Backup menu, choice 15: an insurance backup of DATA.FIL to drive D (another
# directory), then DATA.FIL is changed, then the backup is retrieved from D:
# DATA.FIL is the backed-up file again, byte for byte, and no DATA.LZW or
# work file is left here; the backup on D stays.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10

mkdir -p "$E2E_PKG/insurance"
echo "DRIVE_D = $E2E_PKG/insurance" >> "$E2E_PKG/HOST.CNF"
for i in $(seq 1 3000); do printf 'CUSTOMER %05d ACME WIDGETS LTD   12 HIGH STREET   BALANCE %d.00\r\n' "$i" "$((i * 7 % 1000))"; done \
  > "$E2E_PKG/DATA.FIL"
cp "$E2E_PKG/DATA.FIL" "$E2E_PKG/DATA.ORIG"

e2e_start ./CNFZAM10.EXE
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys -l 15
e2e_keys Enter
e2e_wait_text "Make Your Selection: (A/B/C):"
e2e_has_text "B> - Create & Compress An 'INSURANCE BACKUP' File On Another Drive" || e2e_fail "no job B line"

# Job B to drive D.
e2e_keys -l b
e2e_wait_text "Enter 'TARGET' Drive To Receive Backup File: (A/B/C/D/E/F):"
e2e_keys -l d
e2e_wait_text "READY TO COPY & COMPRESS 'DATA.FIL' TO DRIVE D:"
e2e_lacks_text "Insert 'Insurance Backup' Disk" || e2e_fail "insert-disk line for drive D"
e2e_keys -l y
e2e_wait_text "COMPLETED SUCCESSFUL BACKUP OF DATA.FIL"
e2e_expect_file insurance/DATA.LZW
e2e_expect_no_file DATA.TMP
e2e_expect_no_file DATA.LZW
cmp -s "$E2E_PKG/DATA.FIL" "$E2E_PKG/DATA.ORIG" || e2e_fail "job B changed DATA.FIL"
(cd "$E2E_PKG" && "$ZAM_BIN/zam-lzw" decompress insurance/DATA.LZW CHECK.OUT) || e2e_fail "the backup does not decompress"
cmp -s "$E2E_PKG/CHECK.OUT" "$E2E_PKG/DATA.ORIG" || e2e_fail "the backup does not hold DATA.FIL"
rm -f "$E2E_PKG/CHECK.OUT"
[ "$(ls -A "$E2E_PKG/insurance")" = DATA.LZW ] || e2e_fail "drive D holds more: $(ls -A "$E2E_PKG/insurance")"
cp "$E2E_PKG/insurance/DATA.LZW" "$E2E_PKG/INSURED.LZW"
e2e_keys Space
e2e_wait_text "Make Your Selection: (A/B/C):"

# DATA.FIL changes after the backup.
printf 'CUSTOMER 99999 A NEW CUSTOMER\r\n' >> "$E2E_PKG/DATA.FIL"
cmp -s "$E2E_PKG/DATA.FIL" "$E2E_PKG/DATA.ORIG" && e2e_fail "DATA.FIL did not change"

# Job C from drive D.
e2e_keys -l c
e2e_wait_text "Enter 'SOURCE' Drive Of Insurance Backup File: (A/B/C/D/E/F):"
e2e_keys -l d
e2e_wait_text "Ready To Copy D:DATA.LZW File? (Y/N):"
e2e_keys -l y
e2e_wait_text "IS 'DATA.LZW' IN THIS FILE DIRECTORY? (Y/N):"
e2e_has_text "Directory of D:" || e2e_fail "no listing of drive D"
e2e_has_text "DATA.LZW" || e2e_fail "DATA.LZW not in the listing"
e2e_keys -l y
e2e_wait_text "BACKUP COMPLETE -- NO ERRORS DETECTED"
cmp -s "$E2E_PKG/DATA.FIL" "$E2E_PKG/DATA.ORIG" || e2e_fail "DATA.FIL is not the backed-up file"
e2e_expect_no_file DATA.LZW
e2e_expect_no_file DATA.TMP
cmp -s "$E2E_PKG/insurance/DATA.LZW" "$E2E_PKG/INSURED.LZW" || e2e_fail "the backup on D changed"
# The package lock file stays (it is never deleted); anything else hidden is a leftover.
leftovers=$(cd "$E2E_PKG" && ls -A | grep -E '^\.|TMP' | grep -vx '\.zam-package\.lock' || true)
[ -z "$leftovers" ] || e2e_fail "work files left: $leftovers"

# Back to the backup menu, Esc to the main menu.
e2e_keys Space
e2e_wait_text "Make Your Selection: (A/B/C):"
e2e_keys Escape
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_pass
