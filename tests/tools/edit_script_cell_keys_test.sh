#!/usr/bin/env bash
# edit-script's keys reach the cell editor that is open, as a window gives keys to the window
# that has the focus: Enter in a cell splits the cell's paragraph (not the document's first),
# every caret key that leaves the table hands the keys back to the document, and "undo all" —
# the editor's Undo, as Ctrl+Z, closing the cell editor when it has nothing of its own left —
# gives the document back byte for byte, "redo all" the edited one. "undo N" ends even when N is
# far more than the history holds.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
publish="$2"
grid="$3"  # a 3 x 3 table (item 1) of cells "CellA1" .. "CellC3" between two paragraphs
export XDG_CONFIG_HOME="$dir/config" HOME="$dir"
run() {  # run NAME SCRIPT-TEXT: edits the grid into NAME.rvf, its text into NAME.out
  printf '%b' "$2" > "$dir/$1.txt"
  "$tool" "$grid" "$dir/$1.txt" "$dir/$1.rvf" 2> "$dir/$1.err" || fail "$1: $(cat "$dir/$1.err")"
  "$publish" "$dir/$1.rvf" --txt "$dir/$1.out" > /dev/null 2>&1 || fail "$1: no text written"
}
refuse() {  # refuse NAME SCRIPT-TEXT EXPECTED-MESSAGE
  printf '%b' "$2" > "$dir/$1.txt"
  "$tool" "$grid" "$dir/$1.txt" "$dir/$1.rvf" 2> "$dir/$1.err" && fail "$1: accepted"
  grep -qF "$3" "$dir/$1.err" || fail "$1: stderr is: $(cat "$dir/$1.err")"
}
has() {  # has NAME TEXT: the text of NAME holds TEXT on a line of its own or inside one
  grep -qF -- "$2" "$dir/$1.out" || fail "$1: \"$2\" missing from: $(cat "$dir/$1.out")"
}

run base ''

# Typing and Enter in cell B2, then the caret key that leaves the table from the cell it starts
# in (a cell of the first or last row, column or the middle one), then typing in the document.
typing='type one two three four five six seven eight nine ten\nkey enter\ntype second line'
# KEY N: the key pressed N times (more than the cell's lines and characters, so it leaves the
# cell whatever the layout; the presses after that move in the document).
cases=(
  'up|table 1 edit 0 1|up 12|Before the table'
  'down|table 1 edit 2 1|down 1|After the table'
  'left|table 1 edit 0 0|left 90|Before the table'
  'right|table 1 edit 2 2|right 1|After the table'
  'ctrl-home|table 1 edit 1 1|ctrl-home 1|Before the table'
  'ctrl-end|table 1 edit 1 1|ctrl-end 1|After the table'
)
for c in "${cases[@]}"; do
  IFS='|' read -r name open leave near <<< "$c"
  presses=''
  for _ in $(seq "${leave#* }"); do presses="$presses\nkey ${leave% *}"; done
  script="$open\n$typing$presses\ntype XYZ\nkey backspace\n"
  run "$name" "$script"
  has "$name" 'one two three four five six seven eight nine ten'
  has "$name" 'second line'
  has "$name" 'XY'
  grep -qF 'XYZ' "$dir/$name.out" && fail "$name: Backspace did not reach the document: $(cat "$dir/$name.out")"
  # Enter split the cell's paragraph: the document's first paragraph is still its first line.
  [ "$(head -1 "$dir/$name.out")" != '' ] || fail "$name: Enter added a paragraph at the document's start"
  grep -qF "$near" "$dir/$name.out" || fail "$name: \"$near\" is gone: $(cat "$dir/$name.out")"
  run "$name-undone" "$script\nundo all\n"
  cmp -s "$dir/base.rvf" "$dir/$name-undone.rvf" || fail "$name: undo all does not give the grid back"
  run "$name-redone" "$script\nundo all\nredo all\n"
  cmp -s "$dir/$name.rvf" "$dir/$name-redone.rvf" || fail "$name: redo all does not give the edited grid back"
done

# Tab past the last cell keeps the cell; the keys still go into it.
run tab 'table 1 edit 2 2\nkey end\nkey tab\ntype X\n'
has tab 'CellC3X'
run tab-undone 'table 1 edit 2 2\nkey end\nkey tab\ntype X\nundo all\n'
cmp -s "$dir/base.rvf" "$dir/tab-undone.rvf" || fail "tab: undo all does not give the grid back"

# Undo with the cell editor open, its own typing first, then the document's steps.
run open-undo 'table 1 edit 1 1\ntype ab\nundo 1\n'
grep -q 'abCellB2' "$dir/open-undo.out" && fail "open-undo: the cell's typing is not undone"
has open-undo 'CellB2'
# Far more steps than the history holds: an error at that line, never a loop.
refuse many 'table 1 edit 1 1\ntype ab\ntable 1 insert-rows 0 1 0\nundo 99999\n' 'many.txt:4: nothing to undo'
refuse none 'undo all\n' 'none.txt:1: nothing to undo'
echo "edit-script cell keys: ok"
