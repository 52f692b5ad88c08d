#!/usr/bin/env bash
# edit-script's Edit menu commands from the outside: Replace All through the replace dialog
# replaces each match once and says how many, one undo of all the replacements gives the
# document's bytes back, Find reports a missing word, Find Next without Find is an error, and
# Character Case cycles the selection.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
export XDG_CONFIG_HOME="$dir/config" HOME="$dir"
run() {  # run NAME SCRIPT-TEXT: edits in.rvf into NAME.rvf, its output in NAME.out
  printf '%b' "$2" > "$dir/$1.txt"
  "$tool" "$dir/in.rvf" "$dir/$1.txt" "$dir/$1.rvf" > "$dir/$1.out" 2> "$dir/$1.err" || fail "$1: $(cat "$dir/$1.err")"
}

printf -- "-8 1 3\r\n0 1 0 0 0 0\r\ncat and cat\r\n0 1 0 0 0 0\r\nthe dog cat\r\n" > "$dir/in.rvf"
run base ''

run replace 'caret 0 1\nrun TrvActionReplace\npress TrvaReplaceDialog edFind=cat edReplace=cats !btnReplaceAll\nlog\n'
grep -aq 'cats and cats' "$dir/replace.rvf" || fail "replace: the first paragraph is not replaced once"
grep -aq 'the dog cats' "$dir/replace.rvf" || fail "replace: the second paragraph is not replaced once"
grep -aq 'catss' "$dir/replace.rvf" && fail "replace: a replacement was replaced again"
grep -qF 'message "3 strings replaced." -> ok' "$dir/replace.out" || fail "replace: log is $(cat "$dir/replace.out")"
run replace_undo 'caret 0 1\nrun TrvActionReplace\npress TrvaReplaceDialog edFind=cat edReplace=cats !btnReplaceAll\nundo 1\n'
cmp -s "$dir/base.rvf" "$dir/replace_undo.rvf" || fail "replace undone differs from the document"

run find 'caret 0 1\nrun TrvActionFind\npress TrvaFindDialog edFind=zebra !btnFind !btnCancel\nlog\n'
grep -qF "message \"Search string 'zebra' not found.\" -> ok" "$dir/find.out" || fail "find: log is $(cat "$dir/find.out")"
grep -qF 'close TrvaFindDialog' "$dir/find.out" || fail "find: the dialog did not close"

printf 'run TrvActionFindNext\n' > "$dir/next.txt"
"$tool" "$dir/in.rvf" "$dir/next.txt" "$dir/next.rvf" 2> "$dir/next.err" && fail "find next without find: accepted"
grep -qF 'TrvActionFind object is not assigned!' "$dir/next.err" || fail "find next: stderr is $(cat "$dir/next.err")"

run case 'select 0 1 0 4\nrun TrvActionCharCase\n'
grep -aq 'CAT and cat' "$dir/case.rvf" || fail "character case: not upper case"
run case2 'select 0 1 0 4\nrun TrvActionCharCase\nrun TrvActionCharCase\nrun TrvActionCharCase\n'
cmp -s "$dir/base.rvf" "$dir/case2.rvf" || fail "character case: three steps do not come back"
echo ok
