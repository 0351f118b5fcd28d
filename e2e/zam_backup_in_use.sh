#!/usr/bin/env bash
# zam-backup beside a running CNFZAM10: backup and restore are refused with
# who holds the package (exit 6) and change nothing; once CNFZAM10 has handed
# over and the package is free, a backup is made and a restore brings the
# settings back byte for byte.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10 zam-backup

e2e_stub ZAM.EXE 'echo "STUB MAIN PROGRAM"'
backup() { (cd "$E2E_PKG" && "$ZAM_BIN/zam-backup" "$@"); }

printf 'RECORDS\r\n' > "$E2E_PKG/DATA.FIL"
backup create > "$E2E_PKG.first" || e2e_fail "a backup of a free package failed"
first=$(sed -n 's/^archive=//p' "$E2E_PKG.first")
[ -n "$first" ] || e2e_fail "no archive named: $(cat "$E2E_PKG.first")"

e2e_start ./CNFZAM10.EXE
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
before=$(ls -A "$E2E_PKG/backups")
message=$(backup create 2>&1)
status=$?
e2e_expect_eq "exit status of a backup while CNFZAM10 runs" 6 "$status"
case "$message" in
  "zam-backup: the package in $(cd "$E2E_PKG" && pwd -P) is in use by CNFZAM10 (process "*) ;;
  *) e2e_fail "the refusal does not say who holds the package: '$message'" ;;
esac
backup restore "$first" >/dev/null 2>&1
e2e_expect_eq "exit status of a restore while CNFZAM10 runs" 6 "$?"
e2e_expect_eq "backups made while refused" "$before" "$(ls -A "$E2E_PKG/backups")"
e2e_has_text "Enter The 'NUMBER' Of Your Selection:" || e2e_fail "CNFZAM10's screen changed"

e2e_keys F10
e2e_wait_exit
e2e_expect_file ZAM.CNF
cp "$E2E_PKG/ZAM.CNF" "$E2E_PKG.zam-cnf"
backup create > "$E2E_PKG.second" || e2e_fail "a backup after CNFZAM10 ended failed"
second=$(sed -n 's/^archive=//p' "$E2E_PKG.second")
printf 'CHANGED\r\n' > "$E2E_PKG/ZAM.CNF"
backup restore "$second" > "$E2E_PKG.restore" || e2e_fail "the restore failed"
grep -q '^saved=backups/zam-' "$E2E_PKG.restore" || e2e_fail "the saved state is not named: $(cat "$E2E_PKG.restore")"
cmp -s "$E2E_PKG/ZAM.CNF" "$E2E_PKG.zam-cnf" || e2e_fail "ZAM.CNF is not as it was backed up"
rm -f "$E2E_PKG.first" "$E2E_PKG.second" "$E2E_PKG.restore" "$E2E_PKG.zam-cnf"
e2e_pass
