#!/usr/bin/env bash
# Published lists read back as "marker text" lines. With markers in the face and size of their
# text (AbiWord's RTF), plain pdftotext reads "• Apple" and "1. First". With the default small
# marker face (the shipped sample), pdftotext -layout still reads each marker on its item's
# line; its plain mode may print such a marker on a line of its own, which is its own choice
# of blocks for words of different sizes, not where the page puts them.
# Usage: quillamy_publish_list_text_test.sh TOOL abiword_lists.rtf styles-and-lists.rvf
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
command -v pdftotext > /dev/null || { echo "pdftotext is not installed: skipped"; exit 0; }
export XDG_CONFIG_HOME="$dir/config"

"$tool" "$2" -o "$dir/rtf.pdf" > /dev/null 2> "$dir/err.txt" || fail "publish $2: $(cat "$dir/err.txt")"
pdftotext -enc UTF-8 "$dir/rtf.pdf" "$dir/rtf.txt" || fail "pdftotext"
for line in '• Apple' '• Nested one' '• Cherry' '1. First' '2. Second' '1. Sub one' '3. Third' '2. Restart two'; do
  grep -qxF "$line" "$dir/rtf.txt" || fail "no line \"$line\" in: $(cat "$dir/rtf.txt")"
done

"$tool" "$3" -o "$dir/sample.pdf" > /dev/null 2> "$dir/err.txt" || fail "publish $3: $(cat "$dir/err.txt")"
pdftotext -layout -enc UTF-8 "$dir/sample.pdf" "$dir/sample.txt" || fail "pdftotext -layout"
for line in '• *Bulleted items keep their text aligned after the bullet\.' '• *A third item\.' \
            '1\. *Numbered items count themselves\.' '3\. *Third\.'; do
  grep -qE "^ *$line\$" "$dir/sample.txt" || fail "no line \"$line\" in: $(cat "$dir/sample.txt")"
done
echo "ok"
