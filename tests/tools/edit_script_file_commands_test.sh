#!/usr/bin/env bash
# The file and insert commands through edit-script with scripted answers: Save of a new
# document asks for a name, Save As in RTF asks whether to keep the format, files other programs
# wrote go in at the caret (a truncated one shows the load error and changes nothing; Greek and
# Cyrillic letters of RTF arrive whole), Export
# writes HTML that xmllint and pandoc read, and the hyperlink command needs string tags.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
data="$2"
rvftool="$3"
run() {  # run NAME SCRIPT-TEXT: edits in.rvf into NAME.rvf, the script's output in NAME.out
  printf '%b' "$2" > "$dir/$1.txt"
  "$tool" "$dir/in.rvf" "$dir/$1.txt" "$dir/$1.rvf" > "$dir/$1.out" 2> "$dir/$1.err" || fail "$1: $(cat "$dir/$1.err")"
}
export XDG_CONFIG_HOME="$dir/config"
printf -- "-8 1 3\r\n0 1 0 0 0 0\r\nHello world\r\n" > "$dir/in.rvf"

run save "state TrvActionSaveAs\nanswer-file $dir/first.rvf\nrun TrvActionSave\nrun TrvActionSave\nlog\n"
[ -s "$dir/first.rvf" ] || fail "save: nothing written"
grep -q "^save \"Save As\" -> $dir/first.rvf\$" "$dir/save.out" || fail "save: $(cat "$dir/save.out")"
[ "$(grep -c '^save ' "$dir/save.out")" -eq 1 ] || fail "the second Save asked again: $(cat "$dir/save.out")"

run saveas "state TrvActionSave\nanswer-file $dir/out.rtf 2\nanswer-message yes\nrun TrvActionSaveAs\nlog\n"
grep -q 'may contain features that are not compatible' "$dir/saveas.out" || fail "no format question: $(cat "$dir/saveas.out")"
pandoc -f rtf -t plain "$dir/out.rtf" | grep -q 'Hello world' || fail "pandoc does not read the RTF"

run insert "answer-file $data/import/fidelity/libreoffice_links.rtf 2\nrun TrvActionInsertFile\n"
grep -aq 'moorings' "$dir/insert.rvf" || fail "insert file: the text is not there"
run insert_undo "answer-file $data/import/fidelity/abiword_list_table.rtf 2\nrun TrvActionInsertFile\nundo\n"
run empty ''
# Undo gives the document back; the styles the RTF added stay in the style sheet (RTF is read as
# the desktop's document window reads it, adding the styles it needs, and an edit's undo keeps
# the style sheet).
items() { "$rvftool" dump "$1" | grep -v -e '^text style' -e '^paragraph style' -e '^list style' -e ' styles: '; }
items "$dir/empty.rvf" > "$dir/empty.items"
items "$dir/insert_undo.rvf" > "$dir/insert_undo.items"
cmp -s "$dir/empty.items" "$dir/insert_undo.items" || fail "insert file undone differs from the document: $(diff "$dir/empty.items" "$dir/insert_undo.items")"
grep -q '^0: style 0 para 0 options 0 text 48656C6C6F20776F726C64$' "$dir/insert_undo.items" || fail "undo: $(cat "$dir/insert_undo.items")"

printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\pard cut sh' > "$dir/cut.rtf"
run broken "answer-file $dir/cut.rtf 2\nrun TrvActionInsertFile\nlog\n"
grep -q '^message "Error loading file\.' "$dir/broken.out" || fail "broken: $(cat "$dir/broken.out")"
cmp -s "$dir/empty.rvf" "$dir/broken.rvf" || fail "a broken file changed the document"

# RTF another program wrote with Greek and Cyrillic letters (escaped, "?" as the 8-bit
# fallback) reads as the desktop's document window reads it, by the rtf command and Insert File.
for how in "rtf $data/journeys/pasted.rtf" "answer-file $data/journeys/pasted.rtf 2\nrun TrvActionInsertFile"; do
  run scripts "$how\nanswer-file $dir/scripts.html 5\nrun TrvActionExport\n"
  pandoc -f html -t plain "$dir/scripts.html" > "$dir/scripts.txt"
  grep -q 'Καλημέρα κόσμε and Привет мир' "$dir/scripts.txt" || fail "$how: $(cat "$dir/scripts.txt")"
done

run export "answer-file $dir/page.html 5\nrun TrvActionExport\n"
xmllint --html --noout "$dir/page.html" 2> "$dir/lint.txt" || fail "xmllint: $(cat "$dir/lint.txt")"
pandoc -f html -t plain "$dir/page.html" | grep -q 'Hello world' || fail "pandoc does not read the HTML"
[ -e "$dir/page.files" ] && fail "an empty picture folder was left"

# The script's document keeps number tags, so the hyperlink command stays off there.
printf 'state TrvActionInsertHyperlink\n' > "$dir/link.txt"
"$tool" "$dir/in.rvf" "$dir/link.txt" "$dir/link.rvf" > "$dir/link.out" 2>&1 || fail "link state"
grep -q 'TrvActionInsertHyperlink enabled=0' "$dir/link.out" || fail "link: $(cat "$dir/link.out")"
echo OK
