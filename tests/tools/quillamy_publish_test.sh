#!/usr/bin/env bash
# quillamy-publish from the outside, as a user runs it: documents come out as text, HTML and
# RTF that other programs read; every bad input or output gives exactly one line on stderr, a
# non-zero exit status, and leaves no file behind and no existing file changed.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
export XDG_CONFIG_HOME="$dir/config"

"$tool" --help | grep -q '^usage: quillamy-publish IN' || fail "--help"
# README's option block says what --help's synopsis says, word for word (the layout aside).
readme="$(dirname "$0")/../../README.md"
synopsis() { tr -s ' \n' '  ' | sed 's/^ *//; s/ *$//'; }
"$tool" --help | sed -n '/^usage: /,/^ *quillamy-publish --help/p' | sed '$d; s/^usage: //' | synopsis > "$dir/help-synopsis.txt"
awk '/^The main job is the command-line publisher:/ { on = 1; next } on && /^    / { print; seen = 1; next }
     on && seen { exit }' "$readme" | sed 's|build/release/bin/quillamy-publish|quillamy-publish|' | synopsis \
  > "$dir/readme-synopsis.txt"
[ -s "$dir/help-synopsis.txt" ] && cmp -s "$dir/help-synopsis.txt" "$dir/readme-synopsis.txt" ||
  fail "README's option block is not --help's: $(diff "$dir/help-synopsis.txt" "$dir/readme-synopsis.txt")"
"$tool" --version | grep -q '^quillamy-publish [0-9]' || fail "--version"

# Text in several scripts comes back unchanged (UTF-8, the writer's CR LF line ends).
printf 'Hello, world\r\nПривет, мир\r\nΚαλημέρα κόσμε' > "$dir/hello.txt"
"$tool" "$dir/hello.txt" --txt "$dir/out.txt" --html "$dir/out.html" --rtf "$dir/out.rtf" 2> "$dir/err.txt" ||
  fail "text publishing: $(cat "$dir/err.txt")"
[ ! -s "$dir/err.txt" ] || fail "stderr not empty: $(cat "$dir/err.txt")"
cmp -s "$dir/hello.txt" "$dir/out.txt" || fail "text changed: $(od -c "$dir/out.txt" | head)"
xmllint --html --noout "$dir/out.html" 2> "$dir/lint.txt" || fail "xmllint: $(cat "$dir/lint.txt")"
[ ! -s "$dir/lint.txt" ] || fail "xmllint complains: $(cat "$dir/lint.txt")"
grep -q '&#1055;&#1088;&#1080;' "$dir/out.html" || fail "Cyrillic lost in HTML"
if command -v unrtf > /dev/null; then
  unrtf --text "$dir/out.rtf" 2> /dev/null | grep -q 'Hello, world' || fail "unrtf cannot read the RTF"
fi

# 8-bit text in the system code page and UTF-16 text come out as UTF-8.
printf 'caf\xe9 cr\xe8me' > "$dir/latin.txt"
"$tool" "$dir/latin.txt" --txt "$dir/latin-out.txt" || fail "8-bit text"
[ "$(cat "$dir/latin-out.txt")" = "café crème" ] || fail "8-bit text: $(cat "$dir/latin-out.txt")"
printf '\xff\xfeH\x00i\x00' > "$dir/wide.txt"
"$tool" "$dir/wide.txt" --txt "$dir/wide-out.txt" || fail "UTF-16 text"
[ "$(cat "$dir/wide-out.txt")" = "Hi" ] || fail "UTF-16 text: $(cat "$dir/wide-out.txt")"
# UTF-16 without a mark in either byte order, and a page saved in UTF-16 with its mark (read as
# a page, not as its markup).
printf '\x00H\x00i\x00!' > "$dir/wide-be.txt"
printf 'H\x00i\x00!\x00' > "$dir/wide-le.txt"
printf '<html><body><p>Hi <b>there</b></p></body></html>' | iconv -t UTF-16 > "$dir/wide-page.html"
printf '<!DOCTYPE html><p>Hi <b>there</b></p>' | iconv -t UTF-16BE | cat <(printf '\xfe\xff') - > "$dir/wide-be-page.txt"
for case in "wide-be.txt|Hi!" "wide-le.txt|Hi!" "wide-page.html|Hi there" "wide-be-page.txt|Hi there"; do
  "$tool" "$dir/${case%%|*}" --txt "$dir/wide-out.txt" 2> "$dir/err.txt" || fail "${case%%|*}: $(cat "$dir/err.txt")"
  [ "$(cat "$dir/wide-out.txt")" = "${case#*|}" ] || fail "${case%%|*}: $(cat "$dir/wide-out.txt")"
done

# A project file built byte by byte: header, margins, settings, texts, RVF document.
python3 - "$dir/doc.qlp" << 'PY'
import struct, sys
rvf = b"-8 1 3\r\n0 1 0 0 0 0\r\nFrom a project\r\n"
block = bytes([1, 1]) + struct.pack("<i", 0) + bytes([0, 0]) + struct.pack("<i", 80) + bytes([0]) \
    + struct.pack("<iiii", 0, 0, 96, 0) + bytes(1 + 8 + 5)
texts = b"".join(struct.pack("<i", len(t)) + t for t in (b"Me", b"", b"", b"A title"))
data = b"bvtd" + bytes(119) + struct.pack("<ii", 10, 10) + block + texts + struct.pack("<i", len(rvf)) + rvf
assert len(data) == 194 + 9 + len(rvf)
open(sys.argv[1], "wb").write(data)
PY
"$tool" "$dir/doc.qlp" --txt "$dir/doc.txt" --html "$dir/doc.html" 2> "$dir/err.txt" ||
  fail "project publishing: $(cat "$dir/err.txt")"
grep -q 'From a project' "$dir/doc.txt" || fail "project text: $(cat "$dir/doc.txt")"
grep -q '<title>A title</title>' "$dir/doc.html" || fail "project title not used"

# An RVF document, recognised by its content whatever its name says.
printf -- '-8 1 3\r\n0 1 0 0 0 0\r\nNative\r\n' > "$dir/native.dat"
"$tool" "$dir/native.dat" --txt "$dir/native.txt" 2> "$dir/err.txt" || fail "rvf input: $(cat "$dir/err.txt")"
[ "$(cat "$dir/native.txt")" = "Native" ] || fail "rvf text: $(cat "$dir/native.txt")"

# Bad cases: "name|expected words in the message|arguments...". Each output path is checked
# not to exist afterwards; keep.txt must keep its old content.
printf 'old' > "$dir/keep.txt"
printf 'bvtd' > "$dir/damaged.qlp"
head -c 300 /dev/urandom > "$dir/noise.qlp"
printf '{\\rtf1\\ansi hello}' > "$dir/doc.rtf"
printf '<!DOCTYPE html><html><body>x</body></html>' > "$dir/page.htm"

# RTF and HTML, ours and other programs', come in with their text and their links.
"$tool" "$dir/doc.rtf" --txt "$dir/rtf-out.txt" || fail "RTF input"
[ "$(cat "$dir/rtf-out.txt")" = "hello" ] || fail "RTF input: $(cat "$dir/rtf-out.txt")"
"$tool" "$dir/page.htm" --txt "$dir/htm-out.txt" || fail "HTML input"
[ "$(cat "$dir/htm-out.txt")" = "x" ] || fail "HTML input: $(cat "$dir/htm-out.txt")"
data="$(cd "$(dirname "$0")/../data/import" && pwd)"
# Other formats go through an installed converter (here a stand-in of our own named in the
# settings folder's list); a word-processor file without any converter is refused in one line.
mkdir -p "$dir/config/Ostrabel/Quillamy"
cat > "$dir/fake-convert" << 'SH'
#!/bin/sh
printf '%s%s}' '{\rtf1\ansi Converted ' "$(cat "$1")" > "$2"
SH
chmod +x "$dir/fake-convert"
printf '[Converters]\nFake=1\n[Fake]\nName=Fake documents\nProgram=%s\nExtensions=fake\nImport=%%i %%o\n' \
  "$dir/fake-convert" > "$dir/config/Ostrabel/Quillamy/converters.ini"
printf 'words' > "$dir/doc.fake"
"$tool" "$dir/doc.fake" --txt "$dir/fake-out.txt" 2> "$dir/err.txt" || fail "converted input: $(cat "$dir/err.txt")"
[ "$(cat "$dir/fake-out.txt")" = "Converted words" ] || fail "converted input: $(cat "$dir/fake-out.txt")"
# A converted document's relative link names a file beside the document, not beside the
# converter's output.
printf '%s' '{\field{\*\fldinst HYPERLINK "note.txt"}{\fldrslt the note}}' > "$dir/linked.fake"
"$tool" "$dir/linked.fake" -o "$dir/linked.pdf" > /dev/null 2> "$dir/err.txt" || fail "converted link: $(cat "$dir/err.txt")"
qpdf --json "$dir/linked.pdf" | grep -q '"/URI": "u:note.txt"' ||
  fail "converted link: $(qpdf --json "$dir/linked.pdf" | grep '/URI')"
rm "$dir/config/Ostrabel/Quillamy/converters.ini"
printf 'PK\003\004' > "$dir/report.docx"
PATH=/nonexistent "$tool" "$dir/report.docx" --txt "$dir/new.txt" 2> "$dir/err.txt" && fail "docx without a converter"
grep -q "report.docx: no converter for .docx documents is installed" "$dir/err.txt" || fail "docx: $(cat "$dir/err.txt")"
grep -qF "install LibreOffice (soffice), AbiWord (abiword) or pandoc, or name one in $dir/config/" "$dir/err.txt" ||
  fail "docx: the message names no converter: $(cat "$dir/err.txt")"
[ ! -e "$dir/new.txt" ] || fail "docx without a converter left a file"
# The message names only the programs that convert the kind.
printf '\320\317\021\340' > "$dir/old.doc"
PATH=/nonexistent "$tool" "$dir/old.doc" --txt "$dir/new.txt" 2> "$dir/err.txt" && fail "doc without a converter"
grep -qF "old.doc: no converter for .doc documents is installed: install LibreOffice (soffice) or AbiWord (abiword), or" \
  "$dir/err.txt" || fail "doc: $(cat "$dir/err.txt")"
[ "$(wc -l < "$dir/err.txt")" -eq 1 ] || fail "doc: more than one line: $(cat "$dir/err.txt")"

"$tool" "$data/rtf/libreoffice_from_odt.rtf" -o "$dir/lo-rtf.pdf" 2> "$dir/err.txt" || fail "LibreOffice RTF: $(cat "$dir/err.txt")"
pdftotext "$dir/lo-rtf.pdf" - | grep -q "naïve café" || fail "LibreOffice RTF text: $(pdftotext "$dir/lo-rtf.pdf" - | head)"
"$tool" "$data/html/pandoc_from_markdown.html" -o "$dir/pandoc-html.pdf" 2> "$dir/err.txt" || fail "pandoc HTML: $(cat "$dir/err.txt")"
pdftotext "$dir/pandoc-html.pdf" - | grep -q "Привет, мир" || fail "pandoc HTML text: $(pdftotext "$dir/pandoc-html.pdf" - | head)"
qpdf --json "$dir/pandoc-html.pdf" | grep -q '"/URI": "u:https://example.org/report?year=2026&part=2"' ||
  fail "pandoc HTML link: $(qpdf --json "$dir/pandoc-html.pdf" | grep -i uri | head -3)"
mkdir "$dir/folder"
printf 'secret\n' > "$dir/pw.txt"
unset QUILLAMY_NO_SUCH_VARIABLE
check() {
  local name="$1" words="$2"
  shift 2
  "$tool" "$@" > /dev/null 2> "$dir/err.txt"
  local status=$?
  [ "$status" -ne 0 ] || fail "$name: exit status 0"
  [ "$status" -lt 128 ] || fail "$name: killed by a signal ($status)"
  [ "$(wc -l < "$dir/err.txt")" -eq 1 ] || fail "$name: stderr is not one line: $(cat "$dir/err.txt")"
  # Words that begin with "^" are the whole message after the program's name.
  local pattern="^quillamy-publish: .*$words"
  [ "${words#^}" = "$words" ] || pattern="^quillamy-publish: ${words#^}"
  grep -q "$pattern" "$dir/err.txt" || fail "$name: message: $(cat "$dir/err.txt")"
  [ "$(cat "$dir/keep.txt")" = "old" ] || fail "$name: keep.txt changed"
  for out in new.txt new.html new.rtf new.pdf; do
    [ ! -e "$dir/$out" ] || fail "$name: left $out behind"
  done
  ls "$dir" | grep -q '^\..*tmp\|\.tmp' && fail "$name: left a temporary file"
  return 0
}
# An input that cannot be opened is named once, with the reason.
check "missing file" "^$dir/missing.txt: no such file$" "$dir/missing.txt" --txt "$dir/new.txt"
check "directory" "^$dir/folder: is a folder, not a document$" "$dir/folder" --txt "$dir/new.txt"
if [ "$(id -u)" -ne 0 ]; then
  printf 'words' > "$dir/unreadable.txt" && chmod 000 "$dir/unreadable.txt"
  check "unreadable file" "^$dir/unreadable.txt: cannot read the document: Permission denied$" \
    "$dir/unreadable.txt" --txt "$dir/new.txt"
fi
check "damaged project" "damaged.qlp: not a readable Quillamy project: Stream read error" "$dir/damaged.qlp" --txt "$dir/keep.txt"
check "foreign project" "noise.qlp: not a readable Quillamy project" "$dir/noise.qlp" --html "$dir/new.html"
check "missing output folder" "does not exist" "$dir/hello.txt" --txt "$dir/none/new.txt"
check "output is a folder" "is a folder" "$dir/hello.txt" --txt "$dir/folder"
check "output replaces the input" "would replace an input" "$dir/keep.txt" --txt "$dir/keep.txt"
printf '{\\rtf1\\ansi unclosed' > "$dir/cut.rtf"
check "damaged rtf" "cut.rtf: not a readable RTF document" "$dir/cut.rtf" --txt "$dir/new.txt"
check "pdf into a missing folder" "does not exist" "$dir/hello.txt" -o "$dir/none/new.pdf"
check "pdf over its input" "would replace an input" "$dir/keep.txt" -o "$dir/keep.txt"
check "password on the command line" "unknown option --password" "$dir/hello.txt" --password secret --txt "$dir/new.txt"
check "password variable unset" "QUILLAMY_NO_SUCH_VARIABLE: the environment variable is not set" \
  "$dir/hello.txt" --user-password-env QUILLAMY_NO_SUCH_VARIABLE --txt "$dir/new.txt"
check "missing settings file" "none.pdfset: no such PDF settings file" "$dir/hello.txt" --pdfset "$dir/none.pdfset" --txt "$dir/new.txt"
check "second input bad" "^$dir/missing.rvf: no such file$" "$dir/hello.txt" "$dir/missing.rvf" --outdir "$dir"
check "second input bad, one job" "^$dir/missing.rvf: no such file$" "$dir/hello.txt" "$dir/missing.rvf" --outdir "$dir" \
  --jobs 1
check "no input" "no input document" --txt "$dir/new.txt"
# /proc takes no new files, whoever asks.
check "unwritable system folder" "/proc/quillamy-new.txt: cannot" "$dir/hello.txt" --txt /proc/quillamy-new.txt
check "unwritable system folder, html" "/proc/quillamy-new.html: cannot" "$dir/hello.txt" --html /proc/quillamy-new.html
if [ "$(id -u)" -ne 0 ]; then
  mkdir "$dir/locked" && chmod 555 "$dir/locked"
  check "unwritable output folder" "cannot write into the folder" "$dir/hello.txt" --txt "$dir/locked/new.txt"
fi
"$tool" "$dir/hello.txt" --user-password-file "$dir/pw.txt" --txt "$dir/pw-out.txt" 2> "$dir/err.txt" ||
  fail "password file: $(cat "$dir/err.txt")"

# Font sizes beyond what readers take are bounded where they are read (1638 points at most):
# the text is drawn, and the RTF written of it reads again. A page a metre wide holds a letter
# of the largest size.
for fs in 2147483647 4000 -2147483648; do
  printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs%s Huge\\par}\n' "$fs" > "$dir/huge.rtf"
  "$tool" "$dir/huge.rtf" -o "$dir/huge.pdf" --paper 1000x1000 --rtf "$dir/huge-out.rtf" > /dev/null 2> "$dir/err.txt" ||
    fail "fs$fs: $(cat "$dir/err.txt")"
  # Letters that large wrap one or two to a line.
  pdftotext "$dir/huge.pdf" - | tr -d '\n\f' | grep -q 'Huge' ||
    fail "fs$fs: no text in the PDF: $(pdftotext "$dir/huge.pdf" - | head -c 200)"
  "$tool" "$dir/huge-out.rtf" --txt "$dir/huge.txt" > /dev/null 2> "$dir/err.txt" ||
    fail "fs$fs: the RTF written does not read again: $(cat "$dir/err.txt")"
  [ "$(tr -d '\r' < "$dir/huge.txt")" = "Huge" ] || fail "fs$fs: the RTF written reads as: $(cat "$dir/huge.txt")"
done
echo "quillamy-publish: all cases passed"
