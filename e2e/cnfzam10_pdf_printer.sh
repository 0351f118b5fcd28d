#!/usr/bin/env bash
# LPT1 mapped to a folder of PDFs: each settings list (choice 17) becomes a
# PDF file of its own there, and with the folder gone the printer is not ready.
set -uo pipefail
source "$ZAM_SOURCE_DIR/e2e/lib/tmux.sh"
e2e_init cnfzam10

e2e_stub ZAM.EXE 'echo "$PWD" > STUB.RUN'
sed -i 's|^LPT1 = .*|LPT1 = PDF:printouts|' "$E2E_PKG/HOST.CNF"
mkdir "$E2E_PKG/printouts"
PROMPT="Enter The 'NUMBER' Of Your Selection:"
pdfs() { find "$E2E_PKG/printouts" -name 'LPT1-*.pdf' | wc -l; }
print_list() {
  e2e_keys -l "17"
  e2e_keys Enter
  e2e_wait_text "HIT 'ENTER' WHEN PRINTER IS READY..."
  e2e_keys Enter
}
has_pdfs() { [ "$(pdfs)" -eq "$1" ]; }

e2e_start ./CNFZAM10.EXE
e2e_wait_text "$PROMPT"

print_list
e2e_wait_until "the first PDF" has_pdfs 1
e2e_wait_text "$PROMPT"
print_list
e2e_wait_until "a second PDF beside the first" has_pdfs 2
e2e_wait_text "$PROMPT"
e2e_expect_no_file LPT1.PRN

# The folder gone: the not-ready question; F1 gives up and nothing is written.
mv "$E2E_PKG/printouts" "$E2E_PKG/kept"
print_list
e2e_wait_text "PRINTER LPT1: IS NOT READY:"
e2e_keys F1
e2e_wait_text "$PROMPT"
e2e_expect_no_file printouts

e2e_keys F10
e2e_wait_file STUB.RUN
e2e_wait_exit

for pdf in "$E2E_PKG"/kept/LPT1-*.pdf; do
  head -c 5 "$pdf" | grep -q '%PDF-' || e2e_fail "$(basename "$pdf") is not a PDF"
  if command -v pdftotext >/dev/null 2>&1; then
    pdftotext "$pdf" - | grep -q "LIST OF CURRENT PROGRAM SETTINGS FOR ZAM II" ||
      e2e_fail "$(basename "$pdf") does not hold the settings list as text"
    pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
    e2e_expect_eq "pages of $(basename "$pdf")" 2 "$pages"
  fi
done
e2e_pass
