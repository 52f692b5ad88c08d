#!/bin/sh
# compare_pdfs.sh: tells whether two PDF files, or two folders of PDF files, are the same
# once the parts that change from run to run are taken out. Made to check that a change to
# the converter or the writer leaves its output as it was (or to show exactly what moved).
#
# Usage:
#   scripts/compare_pdfs.sh [-q] [-n LINES] [-p PASSWORD] OLD.pdf NEW.pdf
#   scripts/compare_pdfs.sh [-q] [-n LINES] [-p PASSWORD] OLD_DIR NEW_DIR
#     -q           print only the names of files that differ or are missing (no diff lines)
#     -n LINES     show at most LINES lines of each diff (default 40; 0 shows all)
#     -p PASSWORD  opens encrypted files with PASSWORD (they are compared decrypted); may be
#                  given more than once, the first that opens a file is used
#
# Each file is normalised with
#   qpdf --qdf --object-streams=disable --static-id --decrypt IN OUT
# (streams decompressed, objects one by one in a stable order, a fixed /ID; an encrypted file
# is decrypted with the first -p password that opens it, or an empty one), then the values
# of /CreationDate, /ModDate and /ID are blanked, and the two normalised texts are compared
# with diff -a (image and font streams stay binary, so a differing one shows as such).
# For folders, every *.pdf of OLD_DIR is compared with the file of the same name in NEW_DIR
# (sub-folders included); files that only one side has are reported as missing.
# The exit status is 0 when everything is identical, 1 when anything differs or is missing,
# 2 on a usage error or when qpdf cannot read a file.
#
# Example (outputs made before and after a change):
#   build/release/bin/quillamy-publish --outdir /tmp/old samples/*.rvf   # before
#   build/release/bin/quillamy-publish --outdir /tmp/new samples/*.rvf   # after
#   scripts/compare_pdfs.sh /tmp/old /tmp/new
set -u

Quiet=0
Lines=40
Passwords=""
while [ $# -gt 0 ]; do
  case "$1" in
    -q) Quiet=1; shift ;;
    -n) Lines="$2"; shift 2 ;;
    -p) Passwords="$Passwords$2
"; shift 2 ;;
    --) shift; break ;;
    -*) echo "compare_pdfs.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ $# -ne 2 ]; then
  sed -n '2,/^set -u/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
command -v qpdf >/dev/null 2>&1 || { echo "compare_pdfs.sh: qpdf is not installed" >&2; exit 2; }

Work=$(mktemp -d) || exit 2
trap 'rm -rf "$Work"' EXIT INT TERM

# normalise IN OUT: qpdf's stable form with the changing values blanked.
normalise() {
  # qpdf exits 3 for warnings (a damaged but readable file): the output is still usable.
  qpdf --qdf --object-streams=disable --static-id --decrypt "$1" "$Work/qdf" 2>"$Work/qpdf.err"
  QpdfStatus=$?
  if [ $QpdfStatus -ne 0 ] && [ $QpdfStatus -ne 3 ] && [ -n "$Passwords" ]; then
    # Encrypted, perhaps: each password in turn.
    printf '%s' "$Passwords" >"$Work/passwords"
    while IFS= read -r Password; do
      qpdf --password="$Password" --qdf --object-streams=disable --static-id --decrypt "$1" "$Work/qdf" \
        2>"$Work/qpdf.err"
      QpdfStatus=$?
      if [ $QpdfStatus -eq 0 ] || [ $QpdfStatus -eq 3 ]; then break; fi
    done <"$Work/passwords"
  fi
  if [ $QpdfStatus -ne 0 ] && [ $QpdfStatus -ne 3 ]; then
    echo "compare_pdfs.sh: qpdf cannot read $1:" >&2
    cat "$Work/qpdf.err" >&2
    return 2
  fi
  LC_ALL=C sed -e 's#/CreationDate *([^)]*)#/CreationDate ()#g' \
               -e 's#/ModDate *([^)]*)#/ModDate ()#g' \
               -e 's#/ID *\[[^]]*\]#/ID []#g' "$Work/qdf" >"$2"
}

Status=0
# compare_one OLD NEW NAME: prints the outcome, sets Status.
compare_one() {
  if [ ! -f "$2" ]; then
    echo "MISSING in new: $3"; Status=1; return
  fi
  normalise "$1" "$Work/old" || { Status=2; return; }
  normalise "$2" "$Work/new" || { Status=2; return; }
  if cmp -s "$Work/old" "$Work/new"; then
    [ $Quiet -eq 1 ] || echo "same: $3"
    return
  fi
  echo "DIFFERS: $3"
  [ $Status -eq 0 ] && Status=1
  if [ $Quiet -eq 0 ]; then
    if [ "$Lines" -eq 0 ]; then
      diff -a "$Work/old" "$Work/new"
    else
      diff -a "$Work/old" "$Work/new" | head -n "$Lines"
    fi
  fi
}

if [ -d "$1" ] && [ -d "$2" ]; then
  Old=$(cd "$1" && pwd) New=$(cd "$2" && pwd)
  (cd "$Old" && find . -name '*.pdf' -type f | sort) >"$Work/list"
  while IFS= read -r Name; do
    Name=${Name#./}
    compare_one "$Old/$Name" "$New/$Name" "$Name"
  done <"$Work/list"
  (cd "$New" && find . -name '*.pdf' -type f | sort) | while IFS= read -r Name; do
    Name=${Name#./}
    [ -f "$Old/$Name" ] || echo "MISSING in old: $Name"
  done >"$Work/extra"
  if [ -s "$Work/extra" ]; then
    cat "$Work/extra"
    [ $Status -eq 0 ] && Status=1
  fi
elif [ -f "$1" ] && [ -f "$2" ]; then
  compare_one "$1" "$2" "$(basename "$2")"
else
  echo "compare_pdfs.sh: give two PDF files or two folders" >&2
  exit 2
fi
exit $Status
