#!/usr/bin/env bash
# Table Properties run by class name through edit-script, its dialog and sub-dialogs answered
# from the script, on a 3 x 4 table whose first two cells of row 0 are merged: each change leaves
# a sound grid and one undo group of type 13, and one Undo gives the document's bytes back
# (printing options and row alignment included). A heading row set in the dialog repeats on the
# next page of the published PDF, where pdftotext -layout finds it.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
publish="$2"
grid="$3"  # a 3 x 3 table (item 1) of cells "CellA1" .. "CellC3" between two paragraphs
export XDG_CONFIG_HOME="$dir/config" HOME="$dir"
edit() {  # edit IN NAME SCRIPT-TEXT: edits IN into NAME.rvf, its output in NAME.out
  printf '%b' "$3" > "$dir/$2.txt"
  "$tool" "$1" "$dir/$2.txt" "$dir/$2.rvf" > "$dir/$2.out" 2> "$dir/$2.err" || fail "$2: $(cat "$dir/$2.err")"
}

edit "$grid" fixture 'table 1 insert-cols 3 1 2\ntable 1 merge 0 0 2 1\ntable 1 property CellBorderWidth 1\ntable 1 check\n'
fixture="$dir/fixture.rvf"
edit "$fixture" base ''

# Each case: the selection and the answers (the dialog's, then its sub-dialogs' in the order
# they open).
cases=(
  'table 1 select 1 1 1 1\nanswer TfrmRVItemProp ok cbNoSplit=1 seHRC=1 rgRowVAlign=#2 rgCellVAlign=#1 cmbCellColor=$00FFFF btnLeft=0'
  'table 1 select 0 0 2 3\nanswer TfrmRVItemProp ok cmbTWType=#0 seTableWidth=80 seCellPadding=6 seCellBestHeight=40'
  'table 1 select 2 3 0 0\nanswer TfrmRVItemProp ok !btnSpacing\nanswer TfrmRVSpacing ok cbEqual=0 seTop=4 seRight=7'
  'table 1 select 1 1 0 0\nanswer TfrmRVItemProp ok !btnTableBorder !btnCellBorder\nanswer TfrmRVTableBrdr ok rgBorderType=#3 cmbBorderWidth=#1\nanswer TfrmRVTableBrdr ok rgBorderType=#1'
  'table 1 select 0 0 0 0\nanswer TfrmRVItemProp ok rgRowVAlign=#1 cbCellWidth=1 cmbCellBWType=#0 seCellBestWidth=30'
)
for i in "${!cases[@]}"; do
  before="${cases[$i]}"
  edit "$fixture" "case$i" "$before\nrun TrvActionTableProperties\ntable 1 check\nhistory 13\n"
  cmp -s "$dir/base.rvf" "$dir/case$i.rvf" && fail "case $i changed nothing"
  edit "$fixture" "undo$i" "$before\nrun TrvActionTableProperties\nundo\n"
  cmp -s "$dir/base.rvf" "$dir/undo$i.rvf" || fail "case $i undone differs from the fixture"
  edit "$fixture" "redo$i" "$before\nrun TrvActionTableProperties\nundo\nredo\n"
  cmp -s "$dir/case$i.rvf" "$dir/redo$i.rvf" || fail "case $i redone differs from the change"
done

# Cancelled, in the dialog or in a sub-dialog: nothing changes and nothing is recorded.
edit "$fixture" cancel 'table 1 select 1 1 0 0\nanswer TfrmRVItemProp cancel seHRC=2\nrun TrvActionTableProperties\nhistory\n'
cmp -s "$dir/base.rvf" "$dir/cancel.rvf" || fail "a cancelled dialog changed the document"
edit "$fixture" subcancel 'table 1 select 1 1 0 0\nanswer TfrmRVItemProp ok !btnTableBorder
answer TfrmRVTableBrdr cancel rgBorderType=#3\nrun TrvActionTableProperties\nlog\n'
cmp -s "$dir/base.rvf" "$dir/subcancel.rvf" || fail "a cancelled border dialog changed the document"
expected='dialog TfrmRVTableBrdr "Table Border" -> cancel
dialog TfrmRVItemProp "Properties" -> ok'
[ "$(cat "$dir/subcancel.out")" = "$expected" ] || fail "asked: $(cat "$dir/subcancel.out")"

# A read-only document opens no dialog.
edit "$fixture" readonly 'readonly on\ntable 1 select 1 1 0 0\nrun TrvActionTableProperties\nlog\nhistory\n'
[ -s "$dir/readonly.out" ] && fail "read-only asked: $(cat "$dir/readonly.out")"

# Tall rows and one heading row: the first row repeats at the top of the next page.
edit "$grid" tall 'table 1 select 0 0 2 2\nanswer TfrmRVItemProp ok seCellBestHeight=450 seHRC=1
run TrvActionTableProperties\ntable 1 check\n'
edit "$grid" nohead 'table 1 select 0 0 2 2\nanswer TfrmRVItemProp ok seCellBestHeight=450
run TrvActionTableProperties\ntable 1 check\n'
for name in tall nohead; do
  "$publish" -o "$dir/$name.pdf" "$dir/$name.rvf" > /dev/null 2> "$dir/$name.perr" || fail "publish: $(cat "$dir/$name.perr")"
  qpdf --check "$dir/$name.pdf" > /dev/null 2>&1 || fail "qpdf --check $name"
  pdftotext -layout "$dir/$name.pdf" "$dir/$name.txt"
done
[ "$(pdfinfo "$dir/tall.pdf" | awk '/^Pages:/ {print $2}')" -ge 2 ] || fail "the tall table fits one page"
heads=$(grep -cE '^.?CellA1 +CellB1 +CellC1 *$' "$dir/tall.txt")
[ "$heads" -eq 2 ] || fail "the heading row shows $heads times: $(cat "$dir/tall.txt")"
# The second page starts with the heading row, then the rows that did not fit.
awk 'BEGIN { RS = "\f" } NR == 2' "$dir/tall.txt" | grep -v '^ *$' | head -1 | grep -q 'CellA1' \
  || fail "page 2 does not start with the heading row: $(cat "$dir/tall.txt")"
[ "$(grep -c 'CellA1' "$dir/nohead.txt")" -eq 1 ] || fail "without heading rows the first row repeats"
echo ok
