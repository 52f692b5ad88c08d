#!/usr/bin/env bash
# The hyperlink command through edit-script on a document that keeps its tags as text: a script
# inserts a link at the caret and edits its target with scripted answers, the published PDF
# carries the edited target as its link (qpdf reads it), an empty target takes the link away,
# and Undo gives the document back byte for byte.
# Usage: edit_script_hyperlink_test.sh EDIT-SCRIPT QUILLAMY-PUBLISH
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
publish="$2"
export XDG_CONFIG_HOME="$dir/config"
run() {  # run IN NAME SCRIPT-TEXT: edits IN into NAME.rvf, the script's output in NAME.out
  printf '%b' "$3" > "$dir/$2.txt"
  "$tool" --string-tags "$1" "$dir/$2.txt" "$dir/$2.rvf" > "$dir/$2.out" 2> "$dir/$2.err" || fail "$2: $(cat "$dir/$2.err")"
}
printf -- "-8 1 3\r\n0 1 0 0 0 0\r\nHello world\r\n" > "$dir/in.rvf"
insert='caret 0 12\nanswer TfrmRVHyp ok "txtText= the site" txtTarget=https://example.org/first\nrun TrvActionInsertHyperlink\n'
edit='caret 1 3\nanswer TfrmRVHyp ok txtTarget=https://example.org/second\nrun TrvActionInsertHyperlink\n'

run "$dir/in.rvf" state 'state TrvActionInsertHyperlink\n'
grep -q 'TrvActionInsertHyperlink enabled=1' "$dir/state.out" || fail "state: $(cat "$dir/state.out")"

# A tag set by the script is text too.
run "$dir/in.rvf" tagged 'item-tag 0 note\n'
grep -aq '0 1 0 0 0 "note"' "$dir/tagged.rvf" || fail "item-tag: the text tag is not in the RVF"

# The first link adds its style to the style sheet, where Undo leaves it; from then on the
# document (styles included) must come back byte for byte.
run "$dir/in.rvf" prep "${insert}undo\n"
run "$dir/prep.rvf" base ''

run "$dir/prep.rvf" inserted "$insert"
grep -aq '"https://example.org/first"' "$dir/inserted.rvf" || fail "inserted: no target in the RVF"
grep -aq '^ the site' "$dir/inserted.rvf" || fail "inserted: no link text in the RVF"

run "$dir/prep.rvf" edited "${insert}${edit}log\n"
grep -aq '"https://example.org/second"' "$dir/edited.rvf" || fail "edited: the new target is missing"
grep -aq 'example.org/first' "$dir/edited.rvf" && fail "edited: the old target is still there"
[ "$(grep -c '^dialog TfrmRVHyp ' "$dir/edited.out")" -eq 2 ] || fail "edited: $(cat "$dir/edited.out")"
[ "$(grep -ac '^ the site' "$dir/edited.rvf")" -eq 1 ] || fail "edited: the link text changed"

"$publish" "$dir/edited.rvf" -o "$dir/edited.pdf" > /dev/null 2> "$dir/publish.err" || fail "publish: $(cat "$dir/publish.err")"
if command -v qpdf > /dev/null; then
  qpdf --qdf --object-streams=disable "$dir/edited.pdf" "$dir/qdf.pdf" || fail "qpdf cannot read the PDF"
  grep -aq '/URI (https://example.org/second)' "$dir/qdf.pdf" || fail "the PDF has no link to the edited target"
  [ "$(grep -ac '/URI (' "$dir/qdf.pdf")" -eq 1 ] || fail "the PDF has more than one link"
fi

run "$dir/prep.rvf" removed "${insert}caret 1 3\nanswer TfrmRVHyp ok txtTarget=\nrun TrvActionInsertHyperlink\n"
grep -aq 'example.org' "$dir/removed.rvf" && fail "removed: the target is still there"
grep -aq '^ the site' "$dir/removed.rvf" || fail "removed: the text went with the link"

run "$dir/prep.rvf" undone "${insert}${edit}undo 2\n"
cmp -s "$dir/base.rvf" "$dir/undone.rvf" || fail "Undo did not give the document back"
echo OK
