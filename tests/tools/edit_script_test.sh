#!/usr/bin/env bash
# edit-script from the outside: an empty script re-saves the document as the writer writes it,
# the keys and the list, page-break and paragraph-style commands act as in the editor,
# an insertion or deletion (of text, or of a picture or line at the caret) undone gives those
# very bytes back and redone gives the edited bytes back, and a bad line stops the script with
# its number and reason, writing nothing.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
rvftool="$2"
lists="$3"
run() {  # run NAME SCRIPT-TEXT: edits in.rvf into NAME.rvf
  printf '%b' "$2" > "$dir/$1.txt"
  "$tool" "$dir/in.rvf" "$dir/$1.txt" "$dir/$1.rvf" 2> "$dir/$1.err" || fail "$1: $(cat "$dir/$1.err")"
}
refuse() {  # refuse NAME SCRIPT-TEXT EXPECTED-MESSAGE
  printf '%b' "$2" > "$dir/$1.txt"
  "$tool" "$dir/in.rvf" "$dir/$1.txt" "$dir/$1.rvf" 2> "$dir/$1.err" && fail "$1: accepted"
  [ -e "$dir/$1.rvf" ] && fail "$1: wrote the output"
  grep -qF "$3" "$dir/$1.err" || fail "$1: stderr is: $(cat "$dir/$1.err")"
  [ "$(wc -l < "$dir/$1.err")" -eq 1 ] || fail "$1: stderr is not one line"
}

printf -- "-8 1 3\r\n0 1 0 0 0 0\r\nHello world\r\n0 1 0 0 0 0\r\nSecond line\r\n" > "$dir/in.rvf"

run empty ''
[ -s "$dir/empty.rvf" ] || fail "empty script wrote nothing"
cp "$dir/empty.rvf" "$dir/in2.rvf"
printf '' > "$dir/none.txt"
"$tool" "$dir/in2.rvf" "$dir/none.txt" "$dir/again.rvf" || fail "re-saving the saved document"
cmp -s "$dir/empty.rvf" "$dir/again.rvf" || fail "a saved document saves differently a second time"

run insert '# a comment, then a blank line\n\ninsert 0 7 big \n'
grep -aq 'Hello big world' "$dir/insert.rvf" || fail "insert: the text is not there"
run insert_undo 'insert 0 7 big \nundo\n'
cmp -s "$dir/empty.rvf" "$dir/insert_undo.rvf" || fail "insert undone differs from the document"
run insert_redo 'insert 0 7 big \nundo 1  # one step\nredo\n'
cmp -s "$dir/insert.rvf" "$dir/insert_redo.rvf" || fail "insert redone differs from the insert"

run delete 'delete 0 7 1 7\n'
grep -aq 'Hello ' "$dir/delete.rvf" && grep -aq ' line' "$dir/delete.rvf" || fail "delete: the kept text is gone"
grep -aqE 'world|Second' "$dir/delete.rvf" && fail "delete: the deleted text is still there"
run delete_undo 'delete 0 7 1 7\ninsert 0 1 >\nundo 2\n'
cmp -s "$dir/empty.rvf" "$dir/delete_undo.rvf" || fail "delete undone differs from the document"
run delete_redo 'delete 0 7 1 7\nundo\nredo\n'
cmp -s "$dir/delete.rvf" "$dir/delete_redo.rvf" || fail "delete redone differs from the delete"
run limit 'limit 1\ninsert 0 1 a\ninsert 0 1 b\nundo\n'
grep -aq 'aHello' "$dir/limit.rvf" || fail "limit 1: more than the last step was undone"

run picture 'caret 0 7\npicture 10 20\n'
[ "$(grep -ac '^-3 ' "$dir/picture.rvf")" -eq 1 ] || fail "picture: no picture item"
grep -aq 'Hello ' "$dir/picture.rvf" && grep -aq 'world' "$dir/picture.rvf" || fail "picture: the text around it is gone"
run picture_undo 'caret 0 7\npicture 10 20\nundo\n'
cmp -s "$dir/empty.rvf" "$dir/picture_undo.rvf" || fail "picture undone differs from the document"
run picture_redo 'caret 0 7\npicture 10 20\nundo\nredo\n'
cmp -s "$dir/picture.rvf" "$dir/picture_redo.rvf" || fail "picture redone differs from the picture"
run break 'caret 1 1\nbreak\n'
[ "$(grep -ac '^-1 ' "$dir/break.rvf")" -eq 1 ] || fail "break: no break item"
run break_undo 'caret 1 1\nbreak\nundo\n'
cmp -s "$dir/empty.rvf" "$dir/break_undo.rvf" || fail "break undone differs from the document"
# Items and their properties, each one step that undo gives back.
run tab 'caret 0 7\ntab\n'
[ "$(grep -ac '^-12 ' "$dir/tab.rvf")" -eq 1 ] || fail "tab: no tab item"
run tab_undo 'caret 0 7\ntab\nundo\n'
cmp -s "$dir/empty.rvf" "$dir/tab_undo.rvf" || fail "tab undone differs from the document"
run resized 'caret 0 7\npicture 10 20\npicture-size 1 30 40\n'
cmp -s "$dir/picture.rvf" "$dir/resized.rvf" && fail "picture-size: the picture did not change"
run resized_undo 'caret 0 7\npicture 10 20\npicture-size 1 30 40\nundo\n'
cmp -s "$dir/picture.rvf" "$dir/resized_undo.rvf" || fail "picture-size undone differs from the picture"
run hot 'caret 0 7\npicture 10 20\nhot-picture 1\n'
[ "$(grep -ac '^-10 ' "$dir/hot.rvf")" -eq 1 ] && [ "$(grep -ac '^-3 ' "$dir/hot.rvf")" -eq 0 ] || fail "hot-picture: no hypertext picture"
run plain 'caret 0 7\npicture 10 20\nhot-picture 1\nplain-picture 1\n'
[ "$(grep -ac '^-3 ' "$dir/plain.rvf")" -eq 1 ] && [ "$(grep -ac '^-10 ' "$dir/plain.rvf")" -eq 0 ] || fail "plain-picture: no plain picture"
run hot_undo 'caret 0 7\npicture 10 20\nhot-picture 1\nundo\n'
cmp -s "$dir/picture.rvf" "$dir/hot_undo.rvf" || fail "hot-picture undone differs from the picture"
run line 'caret 1 1\nbreak\nbreak-line 1 3 2\n'
cmp -s "$dir/break.rvf" "$dir/line.rvf" && fail "break-line: the line did not change"
run line_undo 'caret 1 1\nbreak\nbreak-line 1 3 2\nundo\n'
cmp -s "$dir/break.rvf" "$dir/line_undo.rvf" || fail "break-line undone differs from the line"
run itemtext 'item-text 1 Other text\n'
grep -aq 'Other text' "$dir/itemtext.rvf" && ! grep -aq 'Second' "$dir/itemtext.rvf" || fail "item-text: not replaced"
run itemtag 'item-tag 0 42\n'
cmp -s "$dir/empty.rvf" "$dir/itemtag.rvf" && fail "item-tag: the tag did not change"
run itemprops_undo 'item-text 1 Other text\nitem-tag 0 42\nundo 2\n'
cmp -s "$dir/empty.rvf" "$dir/itemprops_undo.rvf" || fail "item-text and item-tag undone differ from the document"
run nobreak 'caret 1 1\npagebreak\nremove-pagebreak\n'
cmp -s "$dir/empty.rvf" "$dir/nobreak.rvf" || fail "a page break removed again differs from the document"
refuse nothot 'hot-picture 0\n' 'item 0 is not a plain picture'
refuse notline 'break-line 0 1 0\n' 'item 0 is not a horizontal line'
# The editor's commands: text at the caret, over a selection, from files and RTF, undone whole.
run text 'caret 0 7\ntext big\\nnew \n'
grep -aq 'Hello big' "$dir/text.rvf" && grep -aq 'new world' "$dir/text.rvf" || fail "text: the paragraphs are not there"
run text_undo 'caret 0 7\ntext big\\nnew \nundo\n'
cmp -s "$dir/empty.rvf" "$dir/text_undo.rvf" || fail "text undone differs from the document"
run over 'select 0 1 0 6\ntext Bye\n'
grep -aq 'Bye world' "$dir/over.rvf" || fail "text over a selection: it did not replace it"
run cut 'select 0 6 1 7\ndelete-selection\n'
grep -aq 'Hello line' "$dir/cut.rvf" || fail "delete-selection: the paragraphs did not join"
printf 'from a file\r\nsecond' > "$dir/t.txt"
run file "caret 1 1\ntext-file $dir/t.txt\nundo\nredo\n"
grep -aq 'from a file' "$dir/file.rvf" && grep -aq 'secondSecond line' "$dir/file.rvf" || fail "text-file: not inserted"
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 rich {\\b bold} text\\par}' > "$dir/t.rtf"
run rtf "caret 0 12\nrtf $dir/t.rtf\n"
grep -aq 'rich ' "$dir/rtf.rvf" || fail "rtf: not inserted"
run rtf_undo "caret 0 12\nrtf $dir/t.rtf\nundo\n"
# RTF is read as the desktop's document window reads it, adding the styles it needs; an edit's
# undo keeps the style sheet, so the undone document is compared without it.
items() { "$rvftool" dump "$1" | grep -v -e '^text style' -e '^paragraph style' -e '^list style' -e ' styles: '; }
same_items() { cmp -s <(items "$1") <(items "$2"); }
same_items "$dir/empty.rvf" "$dir/rtf_undo.rvf" || fail "rtf undone differs from the document"
# Four bookmarked paragraphs at the caret: inserted, undone and redone, each in its turn
# (the checkpoint list once held a bookmark twice, and the next walk of it never ended).
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\*\\bkmkstart b0}p0{\\*\\bkmkend b0}\\par {\\*\\bkmkstart b1}p1{\\*\\bkmkend b1}\\par {\\*\\bkmkstart b2}p2{\\*\\bkmkend b2}\\par {\\*\\bkmkstart b3}p3{\\*\\bkmkend b3}\\par }' > "$dir/bk.rtf"
run bookmarks "caret 0 1\nrtf $dir/bk.rtf\n"
for b in b0 b1 b2 b3; do grep -aq "$b" "$dir/bookmarks.rvf" || fail "bookmarks: $b is missing"; done
run bookmarks_undo "caret 0 1\nrtf $dir/bk.rtf\nundo\n"
same_items "$dir/empty.rvf" "$dir/bookmarks_undo.rvf" || fail "bookmarks undone differs from the document"
run bookmarks_redo "caret 0 1\nrtf $dir/bk.rtf\nundo\nredo\nrtf $dir/bk.rtf\nundo\n"
cmp -s "$dir/bookmarks.rvf" "$dir/bookmarks_redo.rvf" || fail "bookmarks redone differs from the insertion"
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 cut {\\b sho' > "$dir/bad.rtf"
refuse badrtf "caret 0 12\nrtf $dir/bad.rtf\n" 'was not inserted'
# The keys: Enter and Backspace undone give the document back; Delete at the document's end
# changes nothing (no step to undo); a read of the text export shows the list numbers.
run enter 'caret 0 7\nkey enter\n'
"$rvftool" export "$dir/enter.rvf" "$dir/enter.txt" && tr -d '\r' < "$dir/enter.txt" | grep -qx 'world' || fail "enter: no new paragraph"
run enter_undo 'caret 0 7\nkey enter\nkey shift-enter\nkey backspace\nkey ctrl-delete\nundo 4\n'
cmp -s "$dir/empty.rvf" "$dir/enter_undo.rvf" || fail "keys undone differ from the document"
run moves 'caret 0 1\nkey ctrl-right\nkey shift-end\nkey ctrl-end\nkey up\nkey shift-ctrl-left\nkey pagedown\nkey pageup\nkey home\nkey down\ninsert 0 1 x\n'
grep -aq 'xHello' "$dir/moves.rvf" || fail "caret keys changed the document"
refuse atend 'caret 1 12\nkey delete\nundo\n' 'atend.txt:3: nothing to undo'
refuse badkey 'key ctrl-f13\n' 'unknown key "ctrl-f13"'
refuse caretpos 'caret 3 1\n' 'item 3 is outside the document (2 items)'
cp "$dir/in.rvf" "$dir/hello.rvf"
cp "$lists" "$dir/in.rvf"
run lists_none ''
listed() {  # listed NAME SCRIPT LINE...: the text export of the edited list sample has each line
  local name="$1" script="$2"; shift 2
  run "$name" "$script"
  "$rvftool" export "$dir/$name.rvf" "$dir/$name.txt" || fail "$name: no export"
  for line in "$@"; do tr -d '\r' < "$dir/$name.txt" | grep -qxF "$line" || fail "$name: no line \"$line\" in: $(cat "$dir/$name.txt")"; done
}
listed enter_in_list 'caret 20 8\nkey enter\n' '1. Numbered items count themselves.' '2. Second.' '4. Third.'
listed backspace_marker 'caret 20 1\nkey backspace\n' 'Second.' '2. Third.'
listed removed 'caret 18 1\nlist remove\n' 'Numbered items count themselves.' '1. Second.' '2. Third.'
listed applied 'caret 20 3\nlist apply 0 0\n' '1. Numbered items count themselves.' '2. Third.'
listed level 'caret 20 3\nlist level 1\n' '2. Second.' '3. Third.'
run list_undo 'caret 20 3\nlist apply 0 0\ncaret 2 5\npagebreak\nparastyle 1\ncaret 20 1\nkey backspace\nkey backspace\nundo 5\n'
cmp -s "$dir/lists_none.rvf" "$dir/list_undo.rvf" || fail "list, page-break and style steps undone differ from the document"
refuse nolist 'list apply 5 0\n' 'list 5 is not in the style sheet (2 lists)'
refuse nostyle 'parastyle 7\n' 'paragraph style 7 is not in the style sheet (7 styles)'
cp "$dir/hello.rvf" "$dir/in.rvf"

refuse unknown 'insert 0 1 x\n# fine so far\nfrobnicate 1 2\n' 'unknown.txt:3: unknown command "frobnicate"'
refuse item 'insert 5 1 x\n' 'item.txt:1: item 5 is outside the document (2 items)'
refuse offset 'delete 0 1 0 40\n' 'offset.txt:1: offset 40 is outside item 0 (1 to 12)'
refuse backwards 'delete 1 1 0 1\n' 'the end comes before the start'
refuse limited 'limit 1\ninsert 0 1 a\ninsert 0 1 b\nundo\nundo\n' 'limited.txt:5: nothing to undo'
refuse nothing 'limit 0\ninsert 0 1 x\nundo\n' 'nothing.txt:3: nothing to undo'
refuse noredo 'redo\n' 'noredo.txt:1: nothing to redo'
refuse number 'undo two\n' 'bad count "two"'
refuse args 'delete 0 1\n' 'delete needs ITEM1 OFFSET1 ITEM2 OFFSET2'
refuse caret 'caret 0 40\n' 'caret.txt:1: offset 40 is outside item 0 (1 to 12)'
refuse size 'picture 0 20\n' 'a picture is 1 to 10000 pixels wide and high'
refuse noclass 'run TrvActionNobody\n' 'noclass.txt:1: no command class TrvActionNobody'
refuse language 'language Klingon\n' 'Invalid language: Klingon'
refuse leftover 'answer-message yes\nanswer - ok "cb=1"\n' 'leftover.txt: 2 answers were never asked for'
refuse answer 'answer-message maybe\n' 'unknown answer "maybe"'
run language 'language "English (US)"\nlanguage German\nlog\n'
"$tool" "$dir/missing.rvf" "$dir/none.txt" "$dir/out.rvf" 2> /dev/null && fail "a missing input was accepted"
"$tool" "$dir/in.rvf" "$dir/none.txt" 2> /dev/null && fail "a missing argument was accepted"
echo ok
