#!/usr/bin/env bash
# The table commands run by class name through edit-script, their dialogs answered from the
# script, on a 3 x 4 table whose first two cells of row 0 are merged: each leaves a sound grid and
# one undo group (type 13; deleting the table, or every row, one ordinary deletion of type 1),
# and one Undo gives the document's bytes back. A table made and merged only through commands
# publishes with its merged cells where pdftotext -layout finds them, and its RTF opens in
# LibreOffice with the same number of cells.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
publish="$2"
grid="$3"  # a 3 x 3 table (item 1) of cells "CellA1" .. "CellC3" between two paragraphs
export XDG_CONFIG_HOME="$dir/config" HOME="$dir"
edit() {  # edit IN NAME SCRIPT-TEXT: edits IN into NAME.rvf, its output in NAME.out
  printf '%b' "$3" > "$dir/$2.txt"
  "$tool" "$1" "$dir/$2.txt" "$dir/$2.rvf" > "$dir/$2.out" 2> "$dir/$2.err" || fail "$2: $(cat "$dir/$2.err")"
}

# The fixture: a fourth column, then A1 and B1 merged.
edit "$grid" fixture 'table 1 insert-cols 3 1 2\ntable 1 merge 0 0 2 1\ntable 1 check\n'
fixture="$dir/fixture.rvf"
edit "$fixture" base ''

# Each case: the script before the command (selection, answers), the command, the history the
# command leaves.
cases=(
  'table 1 select 1 1 0 0|TrvActionTableInsertRowsAbove|13'
  'table 1 select 1 1 0 0|TrvActionTableInsertRowsBelow|13'
  'table 1 select 2 1 0 0\nanswer TfrmInteger ok se=2|TrvActionTableInsertRowsBelow|13'
  'table 1 select 1 1 0 0|TrvActionTableInsertColLeft|13'
  'table 1 select 1 3 0 0|TrvActionTableInsertColRight|13'
  'table 1 select 1 0 1 0|TrvActionTableDeleteRows|13'
  'table 1 select 0 2 2 0|TrvActionTableDeleteCols|13'
  'table 1 select 0 0 2 3|TrvActionTableDeleteRows|1'
  'table 1 select 1 1 0 0|TrvActionTableDeleteTable|1'
  'table 1 select 1 1 1 2|TrvActionTableMergeCells|13'
  'table 1 select 2 3 0 0\nanswer TfrmRVSplit ok seColumns=2 seRows=3|TrvActionTableSplitCells|13'
  'table 1 select 1 1 1 1\nanswer TfrmRVSplit ok cbMerge=1 seColumns=1 seRows=2|TrvActionTableSplitCells|13'
  'table 1 select 0 0 0 0\nanswer TfrmRVSplit ok rbUnmerge=1|TrvActionTableSplitCells|13'
  'table 1 select 0 0 2 3|TrvActionTableCellVAlignTop|13'
  'table 1 select 1 1 1 1|TrvActionTableCellVAlignMiddle|13'
  'table 1 select 1 1 1 1|TrvActionTableCellVAlignBottom|13'
  'table 1 select 1 1 1 1|TrvActionTableCellLeftBorder|13'
  'table 1 select 1 1 1 1|TrvActionTableCellRightBorder|13'
  'table 1 select 1 1 1 1|TrvActionTableCellTopBorder|13'
  'table 1 select 1 1 1 1|TrvActionTableCellBottomBorder|13'
  'table 1 select 1 1 1 1|TrvActionTableCellAllBorders|13'
  'table 1 select 0 0 2 3|TrvActionTableCellNoBorders|13'
)
for i in "${!cases[@]}"; do
  IFS='|' read -r before class history <<< "${cases[$i]}"
  tail=''
  [ "$history" = 1 ] || tail='table 1 check\n'
  edit "$fixture" "case$i" "$before\nrun $class\n${tail}history $history\n"
  cmp -s "$dir/base.rvf" "$dir/case$i.rvf" && fail "$class changed nothing (case $i)"
  edit "$fixture" "undo$i" "$before\nrun $class\nundo\n"
  cmp -s "$dir/base.rvf" "$dir/undo$i.rvf" || fail "$class undone differs from the fixture (case $i)"
done
# The default alignment after another one: undone, the other one is back.
edit "$fixture" top 'table 1 select 1 1 1 1\nrun TrvActionTableCellVAlignTop\n'
edit "$fixture" default 'table 1 select 1 1 1 1\nrun TrvActionTableCellVAlignTop\nrun TrvActionTableCellVAlignDefault\nhistory 13 13\n'
cmp -s "$dir/base.rvf" "$dir/default.rvf" || fail "the default alignment is not the fixture's"
edit "$fixture" default_undo 'table 1 select 1 1 1 1\nrun TrvActionTableCellVAlignTop\nrun TrvActionTableCellVAlignDefault\nundo\n'
cmp -s "$dir/top.rvf" "$dir/default_undo.rvf" || fail "the default alignment undone is not the top alignment"

# Insert Row Below asks for the count only in the last row.
edit "$fixture" ask 'table 1 select 1 1 0 0\nrun TrvActionTableInsertRowsBelow\nlog\ntable 1 select 3 1 0 0\nanswer TfrmInteger ok se=2\nrun TrvActionTableInsertRowsBelow\nlog\ntable 1 check\n'
[ "$(cat "$dir/ask.out")" = 'dialog TfrmInteger "Add Rows" -> ok' ] || fail "asked: $(cat "$dir/ask.out")"

# Selecting changes nothing and records nothing; the border commands' Checked toggles.
edit "$fixture" select 'table 1 select 1 1 0 0\nrun TrvActionTableSelectTable\nstate TrvActionTableMergeCells
table 1 select 1 1 0 0\nrun TrvActionTableSelectRows\nstate TrvActionTableCellVAlignDefault
table 1 select 1 2 0 0\nrun TrvActionTableSelectCols\nstate TrvActionTableMergeCells
table 1 edit 1 1\nstate TrvActionTableSelectCell\nrun TrvActionTableSelectCell\nstate TrvActionTableSelectCell
table 1 select 1 1 1 1\nstate TrvActionTableCellLeftBorder\nrun TrvActionTableCellLeftBorder
state TrvActionTableCellLeftBorder\nrun TrvActionTableCellLeftBorder\nstate TrvActionTableCellLeftBorder
history 13 13\n'
expected='TrvActionTableMergeCells enabled=1 checked=0
TrvActionTableCellVAlignDefault enabled=1 checked=1
TrvActionTableMergeCells enabled=1 checked=0
TrvActionTableSelectCell enabled=1 checked=0
TrvActionTableSelectCell enabled=0 checked=0
TrvActionTableCellLeftBorder enabled=1 checked=1
TrvActionTableCellLeftBorder enabled=1 checked=0
TrvActionTableCellLeftBorder enabled=1 checked=1'
[ "$(cat "$dir/select.out")" = "$expected" ] || fail "states: $(cat "$dir/select.out")"
cmp -s "$dir/base.rvf" "$dir/select.rvf" || fail "selecting and toggling a side twice changed the document"

# A read-only document: the commands that change the table are refused and record nothing.
edit "$fixture" readonly 'readonly on\ntable 1 select 1 1 1 1\nrun TrvActionTableMergeCells\nhistory\n'
cmp -s "$dir/base.rvf" "$dir/readonly.rvf" || fail "a read-only document changed"

# A table made, filled and merged only through commands publishes with its merged cells.
made='caret 0 1\nanswer TfrmInsTable ok seColumns=3 seRows=2 rbFitWindow=1\nrun TrvActionInsertTable
text Merged\ntable 0 edit 0 2\ntext Right\ntable 0 edit 1 0\ntext Left\ntable 0 edit 1 1\ntext Middle
table 0 edit 1 2\ntext Last\ntable 0 select 0 0 0 1\nrun TrvActionTableMergeCells\ntable 0 check\n'
edit "$grid" made "$made"
"$publish" -o "$dir/made.pdf" "$dir/made.rvf" > /dev/null 2> "$dir/made.perr" || fail "publish: $(cat "$dir/made.perr")"
qpdf --check "$dir/made.pdf" > /dev/null 2>&1 || fail "qpdf --check"
pdftotext -layout "$dir/made.pdf" "$dir/made.txt"
grep -Eq '^ *Merged +Right *$' "$dir/made.txt" || fail "merged row: $(cat "$dir/made.txt")"
grep -Eq '^ *Left +Middle +Last *$' "$dir/made.txt" || fail "second row: $(cat "$dir/made.txt")"
# Merged spans the two columns that Left and Middle take below it: Right starts where Last does.
right=$(grep -E 'Right' "$dir/made.txt" | awk '{print index($0, "Right")}')
last=$(grep -E 'Last' "$dir/made.txt" | awk '{print index($0, "Last")}')
[ "$right" = "$last" ] || fail "Right ($right) is not above Last ($last): $(cat "$dir/made.txt")"
"$publish" "$dir/made.rvf" --rtf "$dir/made.rtf" > /dev/null 2>> "$dir/made.perr" || fail "rtf: $(cat "$dir/made.perr")"
if ! command -v soffice > /dev/null; then
  echo "LibreOffice is not installed: its reading of the RTF is not checked"
  echo ok
  exit 0
fi
soffice --headless --convert-to html --outdir "$dir/lo" "$dir/made.rtf" > "$dir/lo.log" 2>&1 || fail "soffice: $(cat "$dir/lo.log")"
[ -s "$dir/lo/made.html" ] || fail "LibreOffice wrote no made.html: $(cat "$dir/lo.log")"
# 5 cells in the new table, 9 in the grid below it.
cells=$(grep -o '<td' "$dir/lo/made.html" | wc -l)
[ "$cells" -eq 14 ] || fail "LibreOffice read $cells cells, not 14"
grep -q 'colspan="2"' "$dir/lo/made.html" || fail "LibreOffice sees no cell spanning two columns"
echo ok
