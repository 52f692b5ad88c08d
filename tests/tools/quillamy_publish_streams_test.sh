#!/usr/bin/env bash
# quillamy-publish and the files around it: standard input and output, symbolic links, FIFOs
# and devices as outputs, inputs that are not regular files, outputs put in place together,
# the page-setup, information and protection options, and what an interrupted run leaves.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
rtf="$2"       # an RTF document with a picture, written by another program
bullets="$3"   # an RTF document whose bullets are symbol characters in an undefined font
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
export XDG_CONFIG_HOME="$dir/config"
mkdir -p "$dir/tmp"
export TMPDIR="$dir/tmp"
cp "$rtf" "$dir/doc.rtf"
printf 'Hello, world\n' > "$dir/hello.txt"
pdf_ok() { pdfinfo "$1" > /dev/null 2>&1; }
no_leftovers() {
  [ -z "$(ls -A "$dir/tmp")" ] || fail "$1: temporary files left: $(ls -A "$dir/tmp")"
  ls -A "$dir" | grep -q '^\.' && fail "$1: hidden files left: $(ls -A "$dir")"
  return 0
}

"$tool" -V | grep -q '^quillamy-publish [0-9]' || fail "-V"

# Standard input and output.
cat "$dir/doc.rtf" | "$tool" - -o - > "$dir/stdout.pdf" 2> "$dir/err.txt" || fail "stdin to stdout: $(cat "$dir/err.txt")"
cat "$dir/doc.rtf" | "$tool" - -o - | pdfinfo - > "$dir/info.txt" 2>&1 || fail "pdfinfo -: $(cat "$dir/info.txt")"
grep -q '^Pages: *[1-9]' "$dir/info.txt" || fail "stdin to stdout: $(cat "$dir/info.txt")"
pdftotext "$dir/stdout.pdf" - | grep -q "naïve café" || fail "stdin to stdout: text lost"
"$tool" "$dir/doc.rtf" -o /dev/stdout | cat > "$dir/piped.pdf" || fail "-o /dev/stdout | cat"
pdf_ok "$dir/piped.pdf" || fail "-o /dev/stdout | cat: not a PDF"
"$tool" "$dir/doc.rtf" -o /dev/stdout > "$dir/redirected.pdf" || fail "-o /dev/stdout > file"
pdf_ok "$dir/redirected.pdf" || fail "-o /dev/stdout > file: not a PDF"
[ -L /dev/stdout ] || fail "/dev/stdout is no longer a link"
printf 'From a pipe\n' | "$tool" - --txt - > "$dir/stdin.txt" || fail "text from stdin"
[ "$(tr -d '\r' < "$dir/stdin.txt")" = "From a pipe" ] || fail "text from stdin: $(cat "$dir/stdin.txt")"
no_leftovers "standard streams"

# A symbolic link is written through to the file it names, atomically there.
mkdir "$dir/real"
printf 'old' > "$dir/real/named.pdf"
ln -s real/named.pdf "$dir/link.pdf"
ln -s real/new.pdf "$dir/dangling.pdf"
"$tool" "$dir/doc.rtf" -o "$dir/link.pdf" > /dev/null || fail "symlink output"
"$tool" "$dir/doc.rtf" -o "$dir/dangling.pdf" > /dev/null || fail "dangling symlink output"
[ -L "$dir/link.pdf" ] && [ -L "$dir/dangling.pdf" ] || fail "a link was replaced"
pdf_ok "$dir/real/named.pdf" && pdf_ok "$dir/real/new.pdf" || fail "the linked files were not written"
no_leftovers "symlinks"

# Links that lead round in a circle name no file: refused, and left as they were.
ln -s loop-b "$dir/loop-a"
ln -s loop-a "$dir/loop-b"
for out in -o --html --rtf --txt; do
  if "$tool" "$dir/hello.txt" "$out" "$dir/loop-a" > /dev/null 2> "$dir/err.txt"; then fail "$out to a loop of links: published"; fi
  [ "$(cat "$dir/err.txt")" = "quillamy-publish: $dir/loop-a: Too many levels of symbolic links" ] ||
    fail "$out to a loop of links: $(cat "$dir/err.txt")"
  [ "$(readlink "$dir/loop-a")" = loop-b ] && [ "$(readlink "$dir/loop-b")" = loop-a ] ||
    fail "$out to a loop of links: the links changed: $(ls -l "$dir/loop-a" "$dir/loop-b")"
done
rm "$dir/loop-a" "$dir/loop-b"
no_leftovers "a loop of links"

# The page's pictures never replace a file that is there: they take the next free number, and
# every path written is printed.
mkdir -p "$dir/hx"
printf 'mine' > "$dir/hx/doc_0.png"
"$tool" "$dir/doc.rtf" --html "$dir/hx/doc.html" > "$dir/written.txt" 2> "$dir/err.txt" || fail "HTML beside a file: $(cat "$dir/err.txt")"
[ "$(cat "$dir/hx/doc_0.png")" = "mine" ] || fail "HTML replaced hx/doc_0.png"
[ "$(cat "$dir/written.txt")" = "$(printf '%s\n' "$dir/hx/doc.html" "$dir/hx/doc_1.png")" ] ||
  fail "HTML paths printed: $(cat "$dir/written.txt")"
grep -q 'src="doc_1.png"' "$dir/hx/doc.html" || fail "HTML picture reference: $(grep -o 'src="[^"]*"' "$dir/hx/doc.html")"
[ "$(file -b --mime-type "$dir/hx/doc_1.png")" = "image/png" ] || fail "HTML picture: $(file "$dir/hx/doc_1.png")"
rm -rf "$dir/hx"

# A FIFO is written directly, after everything else; without a reader it fails at once.
mkfifo "$dir/out.fifo"
cat "$dir/out.fifo" > "$dir/from-fifo.pdf" &
reader=$!
"$tool" "$dir/doc.rtf" -o "$dir/out.fifo" --txt "$dir/beside.txt" > /dev/null 2> "$dir/err.txt" ||
  fail "FIFO output: $(cat "$dir/err.txt")"
wait "$reader"
pdf_ok "$dir/from-fifo.pdf" || fail "FIFO output: not a PDF"
[ -p "$dir/out.fifo" ] || fail "the FIFO was replaced"
rm "$dir/beside.txt"
timeout 20 "$tool" "$dir/doc.rtf" -o "$dir/out.fifo" > /dev/null 2> "$dir/err.txt"
[ $? -eq 1 ] || fail "FIFO without a reader: status"
grep -q "out.fifo: .*No program reads from it" "$dir/err.txt" || fail "FIFO without a reader: $(cat "$dir/err.txt")"

# Devices are written, never replaced: a node of our own when we may make one, and the
# system's /dev/null (as root too).
"$tool" "$dir/doc.rtf" -o /dev/null --txt /dev/null > /dev/null 2> "$dir/err.txt" || fail "/dev/null: $(cat "$dir/err.txt")"
[ -c /dev/null ] || fail "/dev/null is no longer a device"
if [ "$(id -u)" -eq 0 ] && mknod "$dir/null" c 1 3 2> /dev/null; then
  "$tool" "$dir/doc.rtf" -o "$dir/null" > /dev/null 2> "$dir/err.txt" || fail "device node: $(cat "$dir/err.txt")"
  [ -c "$dir/null" ] || fail "the device node was replaced"
  rm "$dir/null"
else
  echo "note: not root, the device node case is skipped"
fi
no_leftovers "devices"

# Bad cases: "name|words|arguments..."; nothing is left behind, keep.txt keeps its content.
printf 'old' > "$dir/keep.txt"
check() {
  local name="$1" words="$2" want="$3"
  shift 3
  timeout 20 "$tool" "$@" > /dev/null 2> "$dir/err.txt" < /dev/null
  local status=$?
  [ "$status" -eq "$want" ] || fail "$name: exit status $status: $(cat "$dir/err.txt")"
  [ "$(wc -l < "$dir/err.txt")" -eq 1 ] || fail "$name: stderr is not one line: $(cat "$dir/err.txt")"
  # Words that begin with "^" are the whole message after the program's name.
  local pattern="^quillamy-publish: .*$words"
  [ "${words#^}" = "$words" ] || pattern="^quillamy-publish: ${words#^}"
  grep -q "$pattern" "$dir/err.txt" || fail "$name: message: $(cat "$dir/err.txt")"
  [ "$(cat "$dir/keep.txt")" = "old" ] || fail "$name: keep.txt changed"
  for out in new.txt new.pdf first.pdf second.pdf; do [ ! -e "$dir/$out" ] || fail "$name: left $out"; done
  no_leftovers "$name"
}
mkfifo "$dir/in.fifo"
printf '%%PDF-1.4\n%%\xe2\xe3\n1 0 obj << >> endobj\n' > "$dir/doc.pdf"
printf '\x89PNG\r\n\x1a\n\0\0\0\rIHDR' > "$dir/pic.png"
printf 'PK\003\004\024\0\0\0\010\0' > "$dir/archive.zip"
head -c 4096 /dev/urandom > "$dir/noise.bin"
cp "$dir/noise.bin" "$dir/noise.txt"
printf 'secret\n' > "$dir/pw.txt"
check "FIFO input" "^$dir/in.fifo: is not a regular file (a device, FIFO or socket), not a document$" 1 \
  "$dir/in.fifo" --txt "$dir/new.txt"
check "device input" "^/dev/zero: is not a regular file (a device, FIFO or socket), not a document$" 1 \
  /dev/zero --txt "$dir/new.txt"
check "FIFO password file" "^$dir/in.fifo: is not a regular file (a device, FIFO or socket), not a password file$" 1 \
  "$dir/hello.txt" --user-password-file "$dir/in.fifo" -o "$dir/new.pdf"
check "option as value" "-o needs a file name" 2 "$dir/hello.txt" -o --txt "$dir/new.txt"
check "option as password file" "--user-password-file needs a file name" 2 "$dir/hello.txt" --user-password-file -o
check "stdin without -o" "standard input (-) needs an output: -o FILE, --html, --rtf or --txt" 2 -
for f in doc.pdf pic.png archive.zip noise.bin noise.txt; do
  check "$f" "$f: not a document we can read" 1 "$dir/$f" --txt "$dir/new.txt"
done
# Text whose first line begins with the letters of a signature is text: it is published.
for line in "ID3 tags explained" "RIFF and WAVE notes" "OggS" "Rar!" "GIF89a is old" "%PDF-1.7 overview" \
  "bvtd is a project's mark"; do
  printf '%s\nand a second line\n' "$line" > "$dir/notes.txt"
  "$tool" "$dir/notes.txt" -o "$dir/notes.pdf" > /dev/null 2> "$dir/err.txt" || fail "'$line': $(cat "$dir/err.txt")"
  [ "$(pdftotext "$dir/notes.pdf" - | grep . | head -1)" = "$line" ] || fail "'$line': $(pdftotext "$dir/notes.pdf" -)"
done
check "bad paper" "--paper needs A4, Letter" 2 "$dir/hello.txt" --paper B7
# No input is read without bound: an endless pipe (or a file) beyond the limit ends with one
# line and status 1. The limit is lowered here; by default it is 1 GiB.
QUILLAMY_PUBLISH_MAX_INPUT=100000 timeout 20 "$tool" - -o "$dir/new.pdf" < /dev/zero > /dev/null 2> "$dir/err.txt"
[ $? -eq 1 ] || fail "endless standard input: status $(cat "$dir/err.txt")"
[ "$(cat "$dir/err.txt")" = "quillamy-publish: stdin: larger than 100000 bytes, the most a document may have" ] ||
  fail "endless standard input: $(cat "$dir/err.txt")"
no_leftovers "endless standard input"
head -c 100001 /dev/zero | tr '\0' a > "$dir/big.txt"
QUILLAMY_PUBLISH_MAX_INPUT=100000 check "input file beyond the limit" "^$dir/big.txt: larger than 100000 bytes, the most a document may have$" 1 \
  "$dir/big.txt" --txt "$dir/new.txt"
head -c 100000 "$dir/big.txt" | QUILLAMY_PUBLISH_MAX_INPUT=100000 "$tool" - --txt "$dir/at-limit.txt" > /dev/null ||
  fail "input at the limit"
rm -f "$dir/big.txt" "$dir/at-limit.txt"
# A full disk or a reader that went away is the environment's doing, never "internal error".
check "full disk" "/dev/full: .*No space left on device$" 1 "$dir/hello.txt" -o /dev/full
grep -q "internal error" "$dir/err.txt" && fail "full disk: $(cat "$dir/err.txt")"
python3 - "$tool" "$dir/hello.txt" "$dir/err.txt" <<'PY' || fail "closed pipe: $(cat "$dir/err.txt")"
import os, subprocess, sys
r, w = os.pipe()
os.close(r)
with open(sys.argv[3], 'wb') as err:
    status = subprocess.run([sys.argv[1], sys.argv[2], '-o', '-'], stdout=w, stderr=err, stdin=subprocess.DEVNULL).returncode
os.close(w)
text = open(sys.argv[3]).read()
sys.exit(0 if status == 1 and 'Broken pipe' in text and 'internal error' not in text and text.count('\n') == 1 else 1)
PY
no_leftovers "closed pipe"
check "bad key length" "--key-length needs 40 or 128" 2 "$dir/hello.txt" --key-length 256
check "bad permission" "--allow needs a list" 2 "$dir/hello.txt" --allow print,fly
printf '{\\rtf1\\ansi hello {\\b bold}' > "$dir/cut.rtf"
check "damaged rtf says what and where" "cut.rtf: not a readable RTF document: the file ends inside a group at byte 27$" 1 \
  "$dir/cut.rtf" --txt "$dir/new.txt"
# A damaged RVF says where the reader stopped and what was wrong there, inside a table's cell
# too (its place counted from the start of the cell's own data).
printf -- '-8 1 3\r\n0 1 0 0 0 0\r\nHello\r\nbogus header\r\n' > "$dir/cut.rvf"
check "damaged rvf says what and where" \
  "cut.rvf: not a readable RVF document: line 4, byte 28: bad record header: the style number$" 1 \
  "$dir/cut.rvf" --txt "$dir/new.txt"
printf -- '-8 1 3\r\n0 1 0 0 3 0\r\n48656C6C6Z\r\n' > "$dir/hex.rvf"
check "damaged rvf text" "hex.rvf: not a readable RVF document: line 3, byte 21: bad hexadecimal data$" 1 \
  "$dir/hex.rvf" -o "$dir/new.pdf"
printf -- '-8 1 3\r\n-60 3 0 0 0 0\r\nT\r\n1\r\nZZ\r\n' > "$dir/table.rvf"
check "damaged rvf table" "table.rvf: not a readable RVF document: line 5, byte 29: damaged data in the record of a table$" 1 \
  "$dir/table.rvf" -o "$dir/new.pdf"
# The first cell of the sample's table with a header that lacks its line count: the place
# inside the cell follows the place of the table's record.
python3 - "$(dirname "$0")/../../samples/tables.rvf" "$dir/cell.rvf" <<'PY'
import sys
lines = open(sys.argv[1], 'rb').read().split(b'\r\n')
block = bytearray(bytes.fromhex(lines[21].decode()))
header = block.index(b'-8 1 3\r\n') + 8
block[block.index(b' ', header) + 1] = ord('x')
lines[21] = block.hex().upper().encode()
open(sys.argv[2], 'wb').write(b'\r\n'.join(lines))
PY
check "damaged rvf cell" "cell.rvf: not a readable RVF document: line 22, byte 3840: in a cell: line 2, byte 8: bad record header: the line count$" 1 \
  "$dir/cell.rvf" -o "$dir/new.pdf"
# Margins of the options that leave no room are wrong arguments, as every bad option value is:
# exit 2 before anything is written.
check "--margins past the page" "--margins leaves no room on the page: Horizontal margins are too large" 2 \
  "$dir/hello.txt" --margins 150 -o "$dir/new.pdf" --txt "$dir/new.txt"
check "--margins 200" "--margins leaves no room on the page: Horizontal margins are too large" 2 \
  "$dir/hello.txt" --margins 200 -o "$dir/new.pdf"
check "--paper too small for the margins" "--paper leaves no room on the page: Horizontal margins are too large" 2 \
  "$dir/hello.txt" --paper 20x300 -o "$dir/new.pdf"
cp "$dir/hello.txt" "$dir/first.txt"
cp "$dir/hello.txt" "$dir/second.txt"
check "several inputs, --margins past the page" "Vertical margins are too large" 2 "$dir/first.txt" "$dir/second.txt" --margins 145,1,145,1 --outdir "$dir"
rm "$dir/first.txt" "$dir/second.txt"
# Every option is given once, whatever its kind.
for twice in "--margins 5 --margins 6" "--paper A4 --paper A5" "--landscape --landscape" "--html a.html --html b.html" \
  "--jobs 1 --jobs 2" "--title a --title b" "-o a.pdf --output b.pdf"; do
  # shellcheck disable=SC2086
  check "given twice: $twice" "is given twice" 2 "$dir/hello.txt" $twice
done
# Two outputs of one name are two outputs, not two inputs.
check "two outputs, one file" "new.pdf: two outputs would be written to this one file" 2 \
  "$dir/hello.txt" -o "$dir/new.pdf" --txt "$dir/new.pdf"
# Standard output takes one output: two would be one stream that is neither.
check "two outputs, standard output" "-: two outputs would be written to standard output$" 2 \
  "$dir/hello.txt" -o - --txt - --html -
check "two outputs, standard output by name" "/dev/stdout: two outputs would be written to standard output$" 2 \
  "$dir/hello.txt" --html - --txt /dev/stdout
# Two names of one stream are refused as two "-" are: standard output as a pipe (named twice),
# a FIFO by its name and a link's. The null device keeps nothing to mix (above).
for outputs in "-o /dev/stdout --txt /dev/stdout" "--html /dev/stdout --txt /dev/stdout"; do
  # shellcheck disable=SC2086
  timeout 20 "$tool" "$dir/hello.txt" $outputs 2> "$dir/err.txt" < /dev/null | cat > "$dir/stream.out"
  status=${PIPESTATUS[0]}
  [ "$status" -eq 2 ] || fail "$outputs into a pipe: exit status $status: $(cat "$dir/err.txt")"
  [ "$(cat "$dir/err.txt")" = "quillamy-publish: /dev/stdout: two outputs would be written to standard output" ] ||
    fail "$outputs into a pipe: $(cat "$dir/err.txt")"
  [ ! -s "$dir/stream.out" ] || fail "$outputs into a pipe: something was written"
done
mkfifo "$dir/one.fifo"
ln -s one.fifo "$dir/two.fifo"
check "two names of one FIFO" "two.fifo: two outputs would be written to this one file$" 2 \
  "$dir/hello.txt" -o "$dir/one.fifo" --txt "$dir/two.fifo"
rm "$dir/one.fifo" "$dir/two.fifo"

# Password files may be pipes.
printf 'secret\n' | "$tool" "$dir/hello.txt" --user-password-file /dev/stdin -o "$dir/pipe-pw.pdf" > /dev/null ||
  fail "password from /dev/stdin"
"$tool" "$dir/hello.txt" --owner-password-file <(printf 'owner\n') --user-password-file "$dir/pw.txt" \
  -o "$dir/subst-pw.pdf" > /dev/null || fail "password from <(...)"
qpdf --password=secret --show-encryption "$dir/pipe-pw.pdf" | grep -q 'R = 3' || fail "pipe password: no encryption"
# Only the first line is read: what follows it in a pipe is never waited for, and an endless
# pipe gives its first line at once.
{ printf 'long\n'; head -c 300000 /dev/zero | tr '\0' 'x'; } |
  "$tool" "$dir/hello.txt" --user-password-file /dev/stdin -o "$dir/long-pw.pdf" > /dev/null ||
  fail "long password pipe"
qpdf --password=long --show-encryption "$dir/long-pw.pdf" | grep -q 'R = 3' || fail "long password pipe: not its first line"
yes secret | timeout 20 "$tool" "$dir/hello.txt" --user-password-file /dev/stdin -o "$dir/endless-pw.pdf" \
  > /dev/null 2> "$dir/err.txt" || fail "endless password pipe: $(cat "$dir/err.txt")"
qpdf --password=secret --show-encryption "$dir/endless-pw.pdf" | grep -q 'R = 3' ||
  fail "endless password pipe: not its first line"
# A first line without end is refused as soon as it is longer than any password, as a password file.
tr '\0' x < /dev/zero | timeout 20 "$tool" "$dir/hello.txt" --user-password-file /dev/stdin -o "$dir/new.pdf" \
  > /dev/null 2> "$dir/err.txt"
status=$?
[ "$status" -eq 1 ] || fail "endless password line: exit status $status: $(cat "$dir/err.txt")"
[ "$(cat "$dir/err.txt")" = \
  "quillamy-publish: /dev/stdin: the first line is longer than 4096 bytes, the most a password file may have" ] ||
  fail "endless password line: $(cat "$dir/err.txt")"
no_leftovers "endless password line"
qpdf --password=owner --show-encryption "$dir/subst-pw.pdf" | grep -q 'R = 3' || fail "<(...) password: no encryption"

# The option table: page size and orientation, margins, information, protection.
opt() {
  local name="$1" want="$2"
  shift 2
  "$tool" "$dir/hello.txt" -o "$dir/opt.pdf" "$@" > /dev/null 2> "$dir/err.txt" || fail "$name: $(cat "$dir/err.txt")"
  pdfinfo "$dir/opt.pdf" | grep -q "$want" || fail "$name: $(pdfinfo "$dir/opt.pdf")"
}
opt "default page" 'Page size: *595 x 842 pts (A4)'
opt "letter" 'Page size: *612 x 792 pts (letter)' --paper Letter
opt "legal" 'Page size: *612 x 1008 pts' --paper legal
opt "a5 landscape" 'Page size: *595 x 419 pts' --paper A5 --landscape
opt "size in mm" 'Page size: *283 x 425 pts' --paper 100x150
opt "margins" 'Pages: *1' --margins 20,10,20,10
opt "default title" 'Title: *hello'
# An RTF document's own page setup, unless the options say otherwise.
printf '{\\rtf1\\ansi\\paperw12240\\paperh15840\\margl720\\margr720\\margt720\\margb720\\landscape Wide}' > "$dir/wide.rtf"
"$tool" "$dir/wide.rtf" -o "$dir/wide.pdf" > /dev/null || fail "RTF page setup"
pdfinfo "$dir/wide.pdf" | grep -q 'Page size: *792 x 612 pts' || fail "RTF page setup: $(pdfinfo "$dir/wide.pdf")"
"$tool" "$dir/wide.rtf" -o "$dir/wide.pdf" --paper A4 > /dev/null || fail "RTF page setup with --paper"
pdfinfo "$dir/wide.pdf" | grep -q 'Page size: *842 x 595 pts' || fail "--paper over RTF: $(pdfinfo "$dir/wide.pdf")"
# An RVF document's own side margins (millimetres, from its layout record) place the text,
# unless --margins says otherwise; margins that leave no room on the page are refused.
rvf_with_margins() {  # LEFT_HEX RIGHT_HEX FILE: a layout record (top and bottom 5) and one word
  printf -- '-8 1 3\r\n-9 2 0 0 0 0 3\r\n\r\n0000000019000000%s%s05000000050000000000000000000000' "$1" "$2" > "$3"
  printf -- '00\r\n0 1 0 0 0 0\r\nPlaced\r\n' >> "$3"
}
left_of() { pdftotext -bbox "$1" - | sed -n 's/.*<word xMin="\([0-9]*\).*>Placed<.*/\1/p'; }
rvf_with_margins 0A000000 0A000000 "$dir/ten.rvf"
rvf_with_margins 28000000 0A000000 "$dir/forty.rvf"
rvf_with_margins 2C010000 0A000000 "$dir/wide-margins.rvf"
for f in ten forty; do "$tool" "$dir/$f.rvf" -o "$dir/$f.pdf" > /dev/null || fail "RVF margins: $f"; done
ten=$(left_of "$dir/ten.pdf") forty=$(left_of "$dir/forty.pdf")
# 30 mm more of page margin (85 pt), where the text begins: the layout adds no margin of its own.
[ -n "$ten" ] && [ -n "$forty" ] && [ $((forty - ten)) -ge 84 ] && [ $((forty - ten)) -le 86 ] ||
  fail "RVF left margin: the text starts at $ten and $forty pt"
"$tool" "$dir/forty.rvf" -o "$dir/forty.pdf" --margins 10 > /dev/null || fail "RVF margins with --margins"
[ "$(left_of "$dir/forty.pdf")" = "$ten" ] || fail "--margins over the RVF margins: $(left_of "$dir/forty.pdf") pt"
# The GNU form of options with a value does the same.
"$tool" "$dir/forty.rvf" -o "$dir/forty.pdf" --margins=10 --jobs=2 > /dev/null 2> "$dir/err.txt" ||
  fail "--margins=10 --jobs=2: $(cat "$dir/err.txt")"
[ "$(left_of "$dir/forty.pdf")" = "$ten" ] || fail "--margins=10 over the RVF margins: $(left_of "$dir/forty.pdf") pt"
check "RVF margins past the page" "Horizontal margins are too large" 1 "$dir/wide-margins.rvf" -o "$dir/new.pdf"
# The PDF fails after the text was written: neither is put in place; with two inputs, the
# first PDF is not kept when the second fails.
check "outputs together" "Horizontal margins are too large" 1 "$dir/wide-margins.rvf" -o "$dir/new.pdf" --txt "$dir/new.txt"
cp "$dir/ten.rvf" "$dir/first.rvf"
cp "$dir/wide-margins.rvf" "$dir/second.rvf"
check "several inputs together" "Horizontal margins are too large" 1 "$dir/first.rvf" "$dir/second.rvf" --outdir "$dir"
rm "$dir/first.rvf" "$dir/second.rvf"
opt "title" 'Title: *Annual report' --title "Annual report" --author "Ann Author" --subject "Results" --keywords "one two"
pdfinfo "$dir/opt.pdf" | grep -q 'Author: *Ann Author' || fail "author: $(pdfinfo "$dir/opt.pdf")"
pdfinfo "$dir/opt.pdf" | grep -q 'Subject: *Results' || fail "subject"
pdfinfo "$dir/opt.pdf" | grep -q 'Keywords: *one two' || fail "keywords"
printf '<html><head><title>Page title</title></head><body>x</body></html>' > "$dir/titled.html"
"$tool" "$dir/titled.html" -o "$dir/titled.pdf" > /dev/null || fail "HTML title"
pdfinfo "$dir/titled.pdf" | grep -q 'Title: *Page title' || fail "HTML title: $(pdfinfo "$dir/titled.pdf")"
printf '{\\rtf1\\ansi{\\info{\\title Caf\\'"'"'e9 notes}{\\author Me}}Body}' > "$dir/titled.rtf"
"$tool" "$dir/titled.rtf" -o "$dir/titled.pdf" > /dev/null || fail "RTF title"
pdfinfo "$dir/titled.pdf" | grep -q 'Title: *Café notes' || fail "RTF title: $(pdfinfo "$dir/titled.pdf")"
enc() {
  local name="$1"
  shift
  "$tool" "$dir/hello.txt" -o "$dir/enc.pdf" --user-password-file "$dir/pw.txt" "$@" > /dev/null 2> "$dir/err.txt" ||
    fail "$name: $(cat "$dir/err.txt")"
  qpdf --password=secret --show-encryption "$dir/enc.pdf" > "$dir/enc.txt" 2>&1 || fail "$name: $(cat "$dir/enc.txt")"
}
enc "default protection"
grep -q 'R = 3' "$dir/enc.txt" && grep -q 'extract for any purpose: allowed' "$dir/enc.txt" &&
  grep -q 'print high resolution: allowed' "$dir/enc.txt" || fail "default protection: $(cat "$dir/enc.txt")"
enc "40-bit key" --key-length 40
grep -q 'R = 2' "$dir/enc.txt" || fail "40-bit key: $(cat "$dir/enc.txt")"
enc "permissions" --allow print,copy
grep -q 'print low resolution: allowed' "$dir/enc.txt" && grep -q 'modify anything: not allowed' "$dir/enc.txt" &&
  grep -q 'print high resolution: not allowed' "$dir/enc.txt" || fail "permissions: $(cat "$dir/enc.txt")"
grep -q 'extract for any purpose: allowed' "$dir/enc.txt" || fail "permissions: copy: $(cat "$dir/enc.txt")"
enc "no permissions" --allow none
grep -q 'print low resolution: not allowed' "$dir/enc.txt" || fail "no permissions: $(cat "$dir/enc.txt")"

# --outdir is made; every output's path is printed.
"$tool" "$dir/hello.txt" --outdir "$dir/made/here" > "$dir/paths.txt" || fail "--outdir"
[ "$(cat "$dir/paths.txt")" = "$dir/made/here/hello.pdf" ] || fail "--outdir: $(cat "$dir/paths.txt")"
"$tool" "$dir/hello.txt" --html "$dir/h.html" --rtf "$dir/h.rtf" --txt "$dir/h.txt" > "$dir/paths.txt" || fail "paths"
[ "$(cat "$dir/paths.txt")" = "$(printf '%s\n' "$dir/h.html" "$dir/h.rtf" "$dir/h.txt")" ] || fail "paths: $(cat "$dir/paths.txt")"

# HTML pages in one folder name their pictures after themselves; nobody else's file is replaced.
mkdir "$dir/site"
"$tool" "$dir/doc.rtf" --html "$dir/site/one.html" > /dev/null || fail "first page"
"$tool" "$dir/doc.rtf" --html "$dir/site/two.html" > /dev/null || fail "second page"
[ -f "$dir/site/one_0.png" ] && [ -f "$dir/site/two_0.png" ] || fail "picture names: $(ls "$dir/site")"
grep -q 'src="one_0.png"' "$dir/site/one.html" || fail "first page's picture reference"
cp "$dir/site/one_0.png" "$dir/one-before.png"
"$tool" "$dir/doc.rtf" --html "$dir/site/one.html" > /dev/null || fail "page written again over its own pictures"
cmp -s "$dir/site/one_0.png" "$dir/one-before.png" || fail "the page's own picture changed"
for f in "$dir/site/"*.html; do
  xmllint --html --noout "$f" 2> "$dir/lint.txt" && [ ! -s "$dir/lint.txt" ] || fail "xmllint $f: $(cat "$dir/lint.txt")"
done

# Bullets written as symbol characters in a font the document does not define come out.
"$tool" "$bullets" -o "$dir/bullets.pdf" > /dev/null || fail "symbol bullets"
[ "$(pdftotext "$dir/bullets.pdf" - | grep -c '•')" -ge 3 ] || fail "symbol bullets: $(pdftotext "$dir/bullets.pdf" -)"

# A converter's message is its error line, not the warning it printed first.
mkdir -p "$dir/config/Ostrabel/Quillamy"
cat > "$dir/bad-convert" << 'SH'
#!/bin/sh
echo "Warning: failed to launch javaldx - java may not function correctly"
echo "Error: source file could not be loaded"
echo "done"
exit 1
SH
# A converter that waits on a FIFO (until the run is interrupted), noting its process.
cat > "$dir/slow-convert" << SH
#!/bin/sh
echo \$\$ > "$dir/converter.pid"
cat "$dir/block.fifo" > /dev/null
SH
chmod +x "$dir/bad-convert" "$dir/slow-convert"
printf '[Converters]\nBad=1\nSlow=1\n[Bad]\nName=Bad documents\nProgram=%s\nExtensions=bad\nImport=%%i %%o\n' \
  "$dir/bad-convert" > "$dir/config/Ostrabel/Quillamy/converters.ini"
printf '[Slow]\nName=Slow documents\nProgram=%s\nExtensions=slow\nImport=%%i %%o\n' "$dir/slow-convert" \
  >> "$dir/config/Ostrabel/Quillamy/converters.ini"
printf 'words' > "$dir/doc.bad"
check "converter error line" "doc.bad: the converter for Bad documents failed: Error: source file could not be loaded$" 1 \
  "$dir/doc.bad" --txt "$dir/new.txt"

# SIGTERM ends the converter's process group and removes every temporary file.
printf 'words' > "$dir/doc.slow"
mkfifo "$dir/block.fifo"
"$tool" "$dir/doc.slow" -o "$dir/new.pdf" > /dev/null 2>&1 &
run=$!
for _ in $(seq 200); do [ -s "$dir/converter.pid" ] && break; sleep 0.05; done
[ -s "$dir/converter.pid" ] || fail "the slow converter did not start"
[ -n "$(ls -A "$dir/tmp")" ] || fail "no temporary folder while converting"
kill -TERM "$run"
wait "$run"
[ $? -eq 143 ] || fail "SIGTERM: the run did not end by the signal"
# Ended (at most a zombie that nobody reaped yet).
state="$(ps -o stat= -p "$(cat "$dir/converter.pid")" 2> /dev/null)"
[ -z "$state" ] || [ "${state#Z}" != "$state" ] || fail "SIGTERM: the converter still runs ($state)"
no_leftovers "SIGTERM"
[ ! -e "$dir/new.pdf" ] || fail "SIGTERM: left new.pdf"
echo "quillamy-publish streams: all cases passed"
