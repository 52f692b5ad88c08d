#!/usr/bin/env bash
# Edits leave the document a save and reopen gives: the file edit-script writes, read back and
# written again, has the same bytes. What is left after a selection deleted from just after a
# horizontal line or a table (text, or a picture that continued the deleted text's paragraph)
# starts a paragraph of its own, and undoing gives the document before the edit back byte for
# byte. A table's columns are never all deleted by the table itself: by index it is an error, by
# selection nothing changes, and the file stays readable.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
grid="$2"  # a 3 x 3 table (item 1) between two paragraphs
export XDG_CONFIG_HOME="$dir/config" HOME="$dir"
edit() {  # edit IN NAME SCRIPT-TEXT: edits IN into NAME.rvf
  printf '%b' "$3" > "$dir/$2.txt"
  "$tool" "$1" "$dir/$2.txt" "$dir/$2.rvf" > "$dir/$2.out" 2> "$dir/$2.err" || fail "$2: $(cat "$dir/$2.err")"
}
reopens() {  # reopens NAME: NAME.rvf read and written again is the same file
  edit "$dir/$1.rvf" "$1.again" ''
  cmp -s "$dir/$1.rvf" "$dir/$1.again.rvf" || fail "$1: a save and reopen changes the document"
}

# A horizontal line before "hello" (item 0, "hello" item 1).
printf -- "-8 1 3\r\n0 1 0 0 0 0\r\nhello\r\n" > "$dir/hello.rvf"
edit "$dir/hello.rvf" line 'caret 0 1\nbreak\n'
edit "$grid" grid ''
# A picture after "hello" in its paragraph.
edit "$dir/line.rvf" picture 'caret 1 6\npicture 4 4\n'

# Each case: the fixture, then the edit from just after the line or table into the text after it.
cases=(
  'line|select 0 1 1 3\ndelete-selection'
  'line|select 0 1 1 3\ntype x'
  'line|select 0 1 1 6\ntype x'
  'picture|select 0 1 2 0\ndelete-selection'
  'picture|select 0 1 2 0\ntype x'
  'grid|select 1 1 2 3\ndelete-selection'
  'grid|select 1 1 2 3\ntype x'
  'grid|select 1 1 2 3\nkey delete'
)
for i in "${!cases[@]}"; do
  IFS='|' read -r base script <<< "${cases[$i]}"
  edit "$dir/$base.rvf" "case$i" "$script\n"
  cmp -s "$dir/$base.rvf" "$dir/case$i.rvf" && fail "case $i changed nothing"
  reopens "case$i"
  edit "$dir/$base.rvf" "undo$i" "$script\nundo all\n"
  cmp -s "$dir/$base.rvf" "$dir/undo$i.rvf" || fail "case $i undone differs from the fixture"
done

# Every column of the table deleted by the table's own operation.
printf 'table 1 delete-cols 0 3\n' > "$dir/cols.txt"
"$tool" "$grid" "$dir/cols.txt" "$dir/cols.rvf" 2> "$dir/cols.err" && fail "deleting every column by index: accepted"
grep -qF 'Invalid row or column index' "$dir/cols.err" || fail "deleting every column: stderr is $(cat "$dir/cols.err")"
for block in '0 0 0 2' '1 0 1 2'; do
  edit "$grid" selected "table 1 select $block\ntable 1 delete-selected-cols\ntable 1 check\nhistory\n"
  cmp -s "$dir/grid.rvf" "$dir/selected.rvf" || fail "deleting the selected columns $block: the table changed"
  reopens selected
done
# Rows inserted above first, then every column: still refused, the table whole.
edit "$grid" above 'table 1 select 0 0 0 2\ntable 1 rows-above 1\ntable 1 select 0 0 3 2\ntable 1 delete-selected-cols\ntable 1 check\nhistory 13\n'
reopens above
echo ok
