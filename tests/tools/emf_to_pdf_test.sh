#!/usr/bin/env bash
# emf-to-pdf from the outside: a failure to write the PDF is reported with its cause.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
sample="$2"

"$tool" "$sample" "$dir/ok.pdf" || fail "plain conversion"
head -c 5 "$dir/ok.pdf" | grep -q '^%PDF-' || fail "no PDF written"

# The target is a folder: the file cannot be put there.
mkdir "$dir/taken.pdf"
"$tool" "$sample" "$dir/taken.pdf" 2> "$dir/err.txt" && fail "writing over a folder succeeded"
grep -q 'not activated' "$dir/err.txt" && fail "cause hidden: $(cat "$dir/err.txt")"
grep -q 'taken.pdf' "$dir/err.txt" || fail "the message does not name the file: $(cat "$dir/err.txt")"
[ -d "$dir/taken.pdf" ] || fail "the folder was replaced"
[ -z "$(ls -A "$dir/taken.pdf")" ] || fail "something was left in the folder"
ls "$dir" | grep -v -e '^ok.pdf$' -e '^taken.pdf$' -e '^err.txt$' && fail "a temporary file was left behind"

# A folder that does not exist.
"$tool" "$sample" "$dir/missing/out.pdf" 2> "$dir/err.txt" && fail "writing into a missing folder succeeded"
grep -q 'not activated' "$dir/err.txt" && fail "cause hidden: $(cat "$dir/err.txt")"
exit 0
