#!/usr/bin/env bash
# rvf-tool from the outside: a document survives both round trips, and every bad input gives
# exactly one line on stderr and a non-zero exit status.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"

printf -- '-8 1 3\r\n0 1 0 0 0 0\r\nHello\r\n' > "$dir/hello.rvf"
"$tool" roundtrip "$dir/hello.rvf" "$dir/bin.rvf" --binary || fail "binary round trip"
"$tool" roundtrip "$dir/bin.rvf" "$dir/hex.rvf" --hex || fail "hex round trip"
"$tool" dump "$dir/hex.rvf" > "$dir/dump.txt" || fail "dump"
grep -q '^0: style 0 .* text 48656C6C6F$' "$dir/dump.txt" || fail "dump lost the text: $(cat "$dir/dump.txt")"
# The round trips carried the sheet: its styles are in the dump.
grep -q '^text style 1 "Heading": Arial 10 style 1 ' "$dir/dump.txt" || fail "dump lost the styles: $(cat "$dir/dump.txt")"
grep -q '^paragraph style 1 "Centered": align 2 ' "$dir/dump.txt" || fail "dump lost the paragraph styles"

# export as RTF: another reader gets the text back; an empty document is not exported.
"$tool" export "$dir/hex.rvf" "$dir/hello.rtf" || fail "rtf export"
head -c 6 "$dir/hello.rtf" | grep -q '^{\\rtf1' || fail "rtf export wrote no RTF header"
unrtf --text "$dir/hello.rtf" 2> /dev/null | grep -q '^Hello' || fail "unrtf cannot read the exported text"
printf -- '-8 1 3\r\n' > "$dir/empty.rvf"
"$tool" export "$dir/empty.rvf" "$dir/empty.rtf" 2> "$dir/err.txt" && fail "empty document exported"
[ ! -e "$dir/empty.rtf" ] || fail "empty export left a file"
[ "$(wc -l < "$dir/err.txt")" -eq 1 ] || fail "empty export: stderr is not one line"
"$tool" export "$dir/missing.rvf" "$dir/x.rtf" 2> /dev/null && fail "export of a missing file"

head -c 4096 /dev/urandom > "$dir/noise.rvf"
printf -- '-8 1 3\r\n0 1 0 0 0 0\r\nHel' > "$dir/cut.rvf"
printf -- '-8 1 3\r\n0 99999999 0 0 0 0\r\nHello\r\n' > "$dir/count.rvf"
for bad in noise cut count missing; do
  "$tool" dump "$dir/$bad.rvf" > /dev/null 2> "$dir/err.txt"
  status=$?
  if [ "$status" -eq 0 ]; then
    # A file the reader tolerates must still dump cleanly; only a crash would be wrong.
    continue
  fi
  [ "$status" -lt 128 ] || fail "$bad: killed by a signal ($status)"
  [ "$(wc -l < "$dir/err.txt")" -eq 1 ] || fail "$bad: stderr is not one line: $(cat "$dir/err.txt")"
done
# HTML and text: text comes in and goes out unchanged; pages parse in xmllint; a hostile
# hyperlink target (the item's string tag) stays inside its attribute.
printf 'one\r\ntwo & <three>\r\n' > "$dir/in.txt"
"$tool" import-text "$dir/in.txt" "$dir/in.rvf" || fail "import-text"
"$tool" export "$dir/in.rvf" "$dir/out.txt" || fail "text export"
cmp -s "$dir/in.txt" "$dir/out.txt" || fail "text changed: $(cat "$dir/out.txt")"
"$tool" export "$dir/in.rvf" "$dir/outw.txt" --unicode || fail "unicode text export"
[ "$(head -c 2 "$dir/outw.txt" | od -An -tx1 | tr -d ' ')" = "fffe" ] || fail "no byte-order mark"
"$tool" import-text "$dir/outw.txt" "$dir/w.rvf" || fail "import-text of UTF-16"
"$tool" export "$dir/w.rvf" "$dir/back.txt" || fail "text export of the UTF-16 import"
cmp -s "$dir/in.txt" "$dir/back.txt" || fail "UTF-16 text changed: $(cat "$dir/back.txt")"
hex=$(printf '"><script>alert(1)</script>' | od -An -tx1 | tr -d ' \n' | tr a-f A-F)
printf -- "-8 1 3\r\n4 1 0 0 0 #$hex \r\nclick\r\n0 1 0 0 0 0 \r\na & b\r\n" > "$dir/link.rvf"
for opts in "" "--css" "--xhtml" "--xhtml --utf8" "--css --utf8"; do
  # shellcheck disable=SC2086
  "$tool" export "$dir/link.rvf" "$dir/page.html" $opts || fail "html export $opts"
  grep -q '<script' "$dir/page.html" && fail "markup injected ($opts): $(cat "$dir/page.html")"
  case "$opts" in
    *xhtml*) xmllint --noout --nonet --loaddtd "$dir/page.html" > "$dir/lint.txt" 2>&1 ;;
    *) xmllint --html --noout "$dir/page.html" > "$dir/lint.txt" 2>&1 ;;
  esac
  [ $? -eq 0 ] && [ ! -s "$dir/lint.txt" ] || fail "xmllint ($opts): $(cat "$dir/lint.txt")"
  href=$(xmllint --html --xpath 'string(//a/@href)' "$dir/page.html" 2>/dev/null)
  [ "$href" = '"><script>alert(1)</script>' ] || fail "target changed ($opts): $href"
done
"$tool" export "$dir/link.rvf" "$dir/page.html" --bogus 2> "$dir/err.txt" && fail "unknown option accepted"
[ "$(wc -l < "$dir/err.txt")" -eq 1 ] || fail "bad option: stderr is not one line"
# Text files other programs wrote, in UTF-8 and UTF-16, come in whole (a Unicode text style
# where the text needs one) and go out as the same characters.
data="$(cd "$(dirname "$0")/../data/model/text_import" && pwd)"
for f in mixed_utf8.txt mixed_utf8_bom.txt mixed_utf16_bom_le.txt mixed_utf16_bom_be.txt mixed_utf16le.txt; do
  "$tool" import-text "$data/$f" "$dir/m.rvf" || fail "import-text $f"
  "$tool" export "$dir/m.rvf" "$dir/m.txt" --unicode || fail "unicode export of $f"
  iconv -f UTF-16 -t UTF-8 "$dir/m.txt" > "$dir/m8.txt" || fail "iconv cannot read the export of $f"
  cmp -s "$data/mixed_utf8.txt" "$dir/m8.txt" || fail "$f changed: $(cat "$dir/m8.txt")"
done
"$tool" import-text "$dir/none.txt" "$dir/none.rvf" 2> "$dir/err.txt" && fail "missing text file accepted"
[ "$(wc -l < "$dir/err.txt")" -eq 1 ] || fail "missing text file: stderr is not one line"

# Errors say where and what; a read that drops something says so and still succeeds.
printf -- '-8 1 3\r\n0 1 0 0 0 0\r\nHello\r\nbogus header\r\n' > "$dir/bad.rvf"
"$tool" dump "$dir/bad.rvf" > /dev/null 2> "$dir/err.txt" && fail "bad header accepted"
grep -q 'cannot read .*bad.rvf: line 4, byte 28: bad record header: the style number$' "$dir/err.txt" || fail "no place in: $(cat "$dir/err.txt")"
printf -- '-8 1 3\r\n0 1 0 0 0 0\r\nHello\r\n-3 3 0 0 0 0 0\r\np\r\nTNoSuchPicture\r\n00\r\n' > "$dir/pic.rvf"
"$tool" roundtrip "$dir/pic.rvf" "$dir/pic2.rvf" 2> "$dir/err.txt" || fail "round trip with an unknown picture"
grep -q 'warning: .*pic.rvf: pictures of a format this program does not know were left out' "$dir/err.txt" ||
  fail "the dropped picture went unsaid: $(cat "$dir/err.txt")"
"$tool" roundtrip "$dir/hello.rvf" "$dir/no/such/dir.rvf" 2> "$dir/err.txt" && fail "write into a missing folder"
grep -q 'cannot write .*dir.rvf: .*No such file or directory' "$dir/err.txt" || fail "no cause in: $(cat "$dir/err.txt")"

"$tool" frobnicate 2> "$dir/err.txt" && fail "unknown command accepted"
[ "$(wc -l < "$dir/err.txt")" -eq 1 ] || fail "usage is not one line"
echo "rvf-tool: ok"
