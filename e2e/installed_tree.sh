#!/usr/bin/env bash
# The installed programs work with no file of the source tree: the build is
# installed into a scratch prefix, zam-setup from there lays out a package
# directory anywhere, and CNFZAM10 comes up in it and hands over to the
# installed stand-in main program, which takes the settings over. A second
# zam-setup leaves the user's files.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10 zamtwo
command -v cmake >/dev/null 2>&1 || e2e_skip "cmake is not installed"
prefix=$(mktemp -d "${TMPDIR:-/tmp}/zam-e2e-prefix.XXXXXX")
root=$E2E_PKG
trap 'rm -rf "$prefix"; E2E_PKG=$root; e2e_cleanup' EXIT
cmake --install "$ZAM_BIN/.." --prefix "$prefix" >/dev/null || e2e_fail "cmake --install failed"
for f in bin/cnfzam10 bin/zamtwo bin/zam-lzw bin/zam-lpt bin/zam-termcheck bin/zam-setup libexec/zam2/zam-standin \
  share/man/man1/zam-setup.1 share/man/man1/cnfzam10.1 share/man/man1/zamtwo.1 \
  bin/zam-inventory share/man/man1/zam-inventory.1 share/man/man1/zam-lzw.1 share/man/man1/zam-termcheck.1 \
  bin/zam-backup share/man/man1/zam-backup.1 share/zam2/examples/zam-backup@.service \
  share/zam2/examples/zam-backup@.timer share/zam2/examples/zam-backup.cron \
  bin/zam-cnf share/man/man1/zam-cnf.1 share/man/man1/zam-lpt.1; do
  [ -e "$prefix/$f" ] || e2e_fail "$f is not installed"
done

for tool in zam-lzw zam-lpt zam-termcheck zam-setup cnfzam10 zamtwo zam-backup zam-inventory zam-cnf; do
  "$prefix/bin/$tool" --help >/dev/null 2>&1 </dev/null || e2e_fail "$tool --help failed"
done
for tool in zam-setup cnfzam10 zamtwo zam-lzw zam-lpt zam-termcheck zam-backup zam-inventory zam-cnf; do
  "$prefix/bin/$tool" --version </dev/null | grep -qxE "$tool [0-9]+\.[0-9]+\.[0-9]+" || e2e_fail "$tool --version failed"
done

# A package directory laid out from the installed tree alone.
pkg="$E2E_PKG/shop"
cp "$E2E_PKG/HOST.CNF" "$E2E_PKG/test-host.cnf"
env -u ZAM_BIN "$prefix/bin/zam-setup" "$pkg" || e2e_fail "zam-setup failed"
[ "$(readlink "$pkg/CNFZAM10.EXE")" = "$prefix/bin/cnfzam10" ] || e2e_fail "CNFZAM10.EXE is not the installed program"
[ "$(readlink "$pkg/ZAMTWO.EXE")" = "$prefix/bin/zamtwo" ] || e2e_fail "ZAMTWO.EXE is not the installed program"
grep -qx "SET_CLOCK = NO" "$pkg/HOST.CNF" || e2e_fail "the written HOST.CNF lets the clock be set"
cp "$E2E_PKG/test-host.cnf" "$pkg/HOST.CNF"

# Run again over the user's files: nothing of theirs changes.
printf 'KEEP\r\n' > "$pkg/INVNTORY.DAT"
cp "$pkg/HOST.CNF" "$E2E_PKG/host.kept"
env -u ZAM_BIN "$prefix/bin/zam-setup" "$pkg" || e2e_fail "zam-setup failed the second time"
cmp -s "$pkg/HOST.CNF" "$E2E_PKG/host.kept" || e2e_fail "zam-setup rewrote HOST.CNF"
[ "$(cat "$pkg/INVNTORY.DAT")" = $'KEEP\r' ] || e2e_fail "zam-setup touched INVNTORY.DAT"

# Something not ours in ZAM.EXE's place (a pipe, a link to a device) is left
# alone and never read; no work file stays behind.
other="$E2E_PKG/other"
mkdir "$other"
mkfifo "$other/ZAM.EXE"
timeout 10 env -u ZAM_BIN "$prefix/bin/zam-setup" "$other" 2>/dev/null || e2e_fail "zam-setup hung or failed on a pipe as ZAM.EXE"
[ -p "$other/ZAM.EXE" ] || e2e_fail "zam-setup replaced a pipe named ZAM.EXE"
rm "$other/ZAM.EXE"
ln -s /dev/zero "$other/ZAM.EXE"
timeout 10 env -u ZAM_BIN "$prefix/bin/zam-setup" "$other" 2>/dev/null || e2e_fail "zam-setup hung or failed on a link to a device"
[ "$(readlink "$other/ZAM.EXE")" = /dev/zero ] || e2e_fail "zam-setup replaced a link to a device"
[ -z "$(find "$other" -name '.*.~*')" ] || e2e_fail "zam-setup left a work file behind"

E2E_PKG=$pkg
e2e_start ./CNFZAM10.EXE
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys F10
e2e_wait_text "Your choice:"
e2e_has_text "stand-in for ZAM.EXE" || e2e_fail "not the stand-in"
e2e_has_text "Settings taken over from ZAM.CNF at" || e2e_fail "the installed stand-in took no settings over"
e2e_expect_file ZAM.CNF
cmp -s "$pkg/ZAM.CNF" "$pkg/DYN.CNF" || e2e_fail "DYN.CNF is not the copy of ZAM.CNF"
# Round trip with the installed programs: a header line survives the stand-in.
e2e_keys -l 1
e2e_keys Enter
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys -l 8
e2e_keys Enter
e2e_wait_text "HEADER DATA - YOUR NAME, ADDRESS & TELEPHONE"
e2e_keys -l " INSTALLED"
e2e_keys F10
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys F10
e2e_wait_text "Settings taken over from ZAM.CNF at"
grep -q " INSTALLED" "$pkg/DYN.CNF" || e2e_fail "the header line was not taken over"
e2e_keys -l 1
e2e_keys Enter
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys -l 8
e2e_keys Enter
e2e_wait_text " INSTALLED"
e2e_keys F10
e2e_wait_text "Enter The 'NUMBER' Of Your Selection:"
e2e_keys F10
e2e_wait_text "Your choice:"
grep -q " INSTALLED" "$pkg/ZAM.CNF" || e2e_fail "the second F10 lost the header line"
e2e_keys -l 4
e2e_keys Enter
e2e_wait_exit
e2e_expect_eq "exit status after quitting" 0 "$(e2e_exit_status)"
e2e_pass
