#!/usr/bin/env bash
# What quillamy-publish lets through and what it says it left out: links that run scripts are
# dropped from the HTML page as from the PDF, links to rooted and network paths stay as written,
# pictures a page could not show, footnotes, headers and footers, and table cells past the
# bounds are warned of, options that do nothing are refused or warned of, a failed run leaves
# no folder it made, long output names are written, and a failure says its cause (a converter
# out of time, a write the system refused). Every case is run and reported.
# Usage: quillamy_publish_said_test.sh TOOL FAKE_CONVERTER
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
converter="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2> /dev/null; done
  rm -rf "$dir"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$dir/config"
mkdir -p "$dir/tmp" "$dir/config/Ostrabel/Quillamy"
export TMPDIR="$dir/tmp"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The /URI of every link annotation, one a line (qpdf's JSON gives them as "u:TEXT").
uris() { qpdf --json "$1" | grep '"/URI": "u:' | sed 's/.*"\/URI": "u://; s/"$//'; }
xpath() { xmllint --html --nonet --xpath "$2" "$1" 2> /dev/null; }
printf 'Hello, world\n' > "$dir/hello.txt"

# Links that run a script or carry their own content, in any case and after blanks, are left
# out of the HTML page and the RTF as they are out of the PDF; the text of the link stays.
cat > "$dir/scripts.html" << 'HTML'
<html><body><p>
<a href="javascript:alert(1)">one</a> <a href="  JavaScript:alert(2)">two</a>
<a href="&#9;vbscript:msgbox(3)">three</a> <a href="DATA:text/html,four">four</a>
<a href="https://example.org/ok">five</a>
</p></body></html>
HTML
if "$tool" "$dir/scripts.html" -o "$dir/scripts.pdf" --html "$dir/scripts-out.html" --rtf "$dir/scripts-out.rtf" \
  > /dev/null 2> "$dir/err.txt"; then
  [ "$(uris "$dir/scripts.pdf")" = "https://example.org/ok" ] || fail "PDF links: $(uris "$dir/scripts.pdf")"
  hrefs=$(xpath "$dir/scripts-out.html" '//a/@href' | tr -s ' ' | sed 's/^ //')
  [ "$hrefs" = 'href="https://example.org/ok"' ] || fail "HTML links: $hrefs"
  text=$(xpath "$dir/scripts-out.html" 'normalize-space(//body)' | sed 's/\xC2\xA0/ /g')
  [ "$text" = "one two three four five" ] || fail "HTML text of the links: '$text'"
  fields=$(grep -o 'HYPERLINK [^}]*' "$dir/scripts-out.rtf")
  [ "$fields" = 'HYPERLINK "https://example.org/ok"' ] || fail "RTF links: $fields"
  # Read back, by us and by another reader: the links' text, and the one link.
  if "$tool" "$dir/scripts-out.rtf" -o "$dir/scripts-rtf.pdf" > /dev/null 2> "$dir/err.txt"; then
    [ "$(uris "$dir/scripts-rtf.pdf")" = "https://example.org/ok" ] || fail "RTF read back: $(uris "$dir/scripts-rtf.pdf")"
    [ "$(pdftotext "$dir/scripts-rtf.pdf" - | tr -s '[:space:]' ' ' | sed 's/ $//')" = "one two three four five" ] ||
      fail "RTF read back: text $(pdftotext "$dir/scripts-rtf.pdf" -)"
  else
    fail "RTF read back: $(cat "$dir/err.txt")"
  fi
  if command -v unrtf > /dev/null; then
    text=$(unrtf --text "$dir/scripts-out.rtf" 2> /dev/null | grep -v '^###' | tr -s ' \n' ' ')
    grep -q ' one two three four five $' <<< "$text" || fail "unrtf reads the RTF as '$text'"
  fi
else
  fail "script links: $(cat "$dir/err.txt")"
fi

# Links to rooted and network paths are kept as written; a relative one is joined to the page's
# folder.
mkdir -p "$dir/sub"
cat > "$dir/sub/l3.html" << 'HTML'
<html><body><p><a href="/etc/hosts">rooted</a> <a href="//host/share">network</a>
<a href="near.txt">near</a></p></body></html>
HTML
if "$tool" "$dir/sub/l3.html" -o "$dir/l3.pdf" --html "$dir/l3-out.html" > /dev/null 2> "$dir/err.txt"; then
  uris "$dir/l3.pdf" > "$dir/uris.txt"
  [ "$(sed -n 1p "$dir/uris.txt")" = "file:///etc/hosts" ] || fail "PDF rooted link: $(cat "$dir/uris.txt")"
  [ "$(sed -n 2p "$dir/uris.txt")" = "//host/share" ] || fail "PDF network link: $(cat "$dir/uris.txt")"
  sed -n 3p "$dir/uris.txt" | grep -q 'sub/near\.txt$' || fail "PDF relative link: $(cat "$dir/uris.txt")"
  [ "$(xpath "$dir/l3-out.html" 'string(//a[1]/@href)')" = "/etc/hosts" ] || fail "HTML rooted link"
  [ "$(xpath "$dir/l3-out.html" 'string(//a[2]/@href)')" = "//host/share" ] || fail "HTML network link"
else
  fail "rooted links: $(cat "$dir/err.txt")"
fi

# Pictures a page names but cannot show (missing, damaged, outside the page's folder) are each
# warned of, as RTF pictures are; the page is still published.
python3 - "$dir/outside.png" << 'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(b"\0\xff\0\0")) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
PY
mkdir -p "$dir/page"
cp "$dir/outside.png" "$dir/page/good.png"
printf 'not a picture at all' > "$dir/page/bad.png"
cat > "$dir/page/pictures.html" << 'HTML'
<html><body><p>Pictures: <img src="good.png"> <img src="missing.png"> <img src="bad.png">
<img src="../outside.png"></p></body></html>
HTML
if "$tool" "$dir/page/pictures.html" -o "$dir/pictures.pdf" > /dev/null 2> "$dir/err.txt"; then
  prefix="quillamy-publish: warning: $dir/page/pictures.html: picture"
  for want in "missing.png left out: no such file" "bad.png left out: " \
    "../outside.png left out: outside the page's folder"; do
    grep -qF "$prefix $want" "$dir/err.txt" || fail "no warning '$want': $(cat "$dir/err.txt")"
  done
  [ "$(wc -l < "$dir/err.txt")" -eq 3 ] || fail "picture warnings: $(cat "$dir/err.txt")"
  [ "$(pdfimages -list "$dir/pictures.pdf" | tail -n +3 | wc -l)" -ge 1 ] || fail "the good picture is missing"
else
  fail "pictures: $(cat "$dir/err.txt")"
fi

# A picture of an HTML page never replaces an entry that is there, a symbolic link that names
# nothing too: it takes the next free number.
mkdir -p "$dir/linked"
ln -s nowhere "$dir/linked/page_0.png"
if "$tool" "$dir/page/pictures.html" --html "$dir/linked/page.html" > /dev/null 2> "$dir/err.txt"; then
  [ -L "$dir/linked/page_0.png" ] && [ "$(readlink "$dir/linked/page_0.png")" = nowhere ] ||
    fail "a dangling link named like a picture was replaced"
  grep -q 'src="page_1.png"' "$dir/linked/page.html" || fail "the picture beside a dangling link: $(cat "$dir/linked/page.html")"
  [ -f "$dir/linked/page_1.png" ] || fail "the picture beside a dangling link: $(ls "$dir/linked")"
else
  fail "a page beside a dangling link: $(cat "$dir/err.txt")"
fi

# A metafile picture whose one bitmap record is damaged (its bit count 24 made 0) loses that
# bitmap only, as the other outputs and the player have it: the rest of the picture and of the
# document publish. In an RTF file and as a placeable metafile beside an HTML page.
python3 - "$dir/page/damaged.wmf" "$dir/damaged-wmf.rtf" << 'PY'
import struct, sys
def rec(func, payload):
    return struct.pack("<IH", 3 + len(payload) // 2, func) + payload
def words(*w):
    return b"".join(struct.pack("<h", x) for x in w)
dib = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 0, 0, 16, 0, 0, 0, 0) + bytes(16)  # bit count 0
records = rec(0x020B, words(0, 0)) + rec(0x020C, words(100, 100)) + rec(0x041B, words(90, 90, 10, 10)) \
    + rec(0x0F43, struct.pack("<IH", 0x00CC0020, 0) + words(2, 2, 0, 0, 50, 50, 20, 20) + dib) + rec(0, b"")
wmf = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(records)) // 2, 0, 3 + (6 + 16 + len(dib)) // 2, 0) + records
placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, 100, 100, 96, 0)
checksum = 0
for i in range(0, 20, 2):
    checksum ^= struct.unpack("<H", placeable[i:i + 2])[0]
open(sys.argv[1], "wb").write(placeable + struct.pack("<H", checksum) + wmf)
open(sys.argv[2], "w").write("{\\rtf1\\ansi Before the picture\\par{\\pict\\wmetafile8\\picw2646\\pich2646 "
                             + wmf.hex() + "}\\par After the picture\\par}")
PY
printf '<html><body><p>Before the picture</p><p><img src="damaged.wmf"></p><p>After the picture</p></body></html>' \
  > "$dir/page/damaged.html"
for input in "$dir/damaged-wmf.rtf" "$dir/page/damaged.html"; do
  if "$tool" "$input" -o "$dir/damaged.pdf" > /dev/null 2> "$dir/err.txt"; then
    [ ! -s "$dir/err.txt" ] || fail "$input, a damaged bitmap in a metafile: $(cat "$dir/err.txt")"
    qpdf --check "$dir/damaged.pdf" > /dev/null || fail "$input, a damaged bitmap in a metafile: qpdf refuses the file"
    [ "$(pdftotext "$dir/damaged.pdf" - | grep -c 'the picture')" -eq 2 ] ||
      fail "$input, a damaged bitmap in a metafile: $(pdftotext "$dir/damaged.pdf" -)"
  else
    fail "$input, a damaged bitmap in a metafile: $(cat "$dir/err.txt")"
  fi
done

# The options: five margins are refused; a key length without a password is warned of, as
# --allow is, and the file is not protected.
if "$tool" "$dir/hello.txt" -o "$dir/m.pdf" --margins 50,2,3,4,x > /dev/null 2> "$dir/err.txt"; then
  fail "--margins with five values was taken"
else
  [ $? -eq 2 ] || fail "--margins with five values: exit status"
  grep -qx "quillamy-publish: --margins needs millimetres: one number or top,right,bottom,left" "$dir/err.txt" ||
    fail "--margins with five values: $(cat "$dir/err.txt")"
fi
if "$tool" "$dir/hello.txt" -o "$dir/k.pdf" --key-length 40 > /dev/null 2> "$dir/err.txt"; then
  grep -qF "quillamy-publish: warning: $dir/hello.txt: --key-length does nothing without a password" "$dir/err.txt" ||
    fail "--key-length without a password: no warning: $(cat "$dir/err.txt")"
  qpdf --show-encryption "$dir/k.pdf" | grep -q "File is not encrypted" || fail "--key-length alone: encrypted"
else
  fail "--key-length without a password: $(cat "$dir/err.txt")"
fi

# A failed batch leaves no output folder it made (nor the folders above it that it made).
printf '{\\rtf1 broken' > "$dir/broken.rtf"
if "$tool" "$dir/hello.txt" "$dir/broken.rtf" --outdir "$dir/made/deeper" --jobs 1 > /dev/null 2> "$dir/err.txt"; then
  fail "a batch with a broken document published"
fi
[ ! -e "$dir/made" ] || fail "the failed run left the folder it made: $(find "$dir/made")"
mkdir -p "$dir/there"
"$tool" "$dir/hello.txt" "$dir/broken.rtf" --outdir "$dir/there" --jobs 1 > /dev/null 2>&1
[ -d "$dir/there" ] || fail "a failed run removed a folder that was there before it"

# An output name as long as a file name may be is written (its temporary name is shorter).
for length in 248 255; do
  name="$(printf 'n%.0s' $(seq $((length - 4)))).pdf"
  if "$tool" "$dir/hello.txt" -o "$dir/$name" --txt "$dir/${name%.pdf}.txt" > /dev/null 2> "$dir/err.txt"; then
    pdfinfo "$dir/$name" > /dev/null 2>&1 || fail "a name of $length bytes: no PDF"
  else
    fail "a name of $length bytes: $(cat "$dir/err.txt")"
  fi
done

# A converter stopped at its time limit is said to have run out of time.
printf '[Converters]\nSlow=1\n[Slow]\nName=Slow documents\nProgram=%s\nExtensions=slow\nImport=sleep %%i %%o\n' \
  "$converter" > "$dir/config/Ostrabel/Quillamy/converters.ini"
printf 'words' > "$dir/doc.slow"
if QUILLAMY_PUBLISH_CONVERTER_TIME=1 "$tool" "$dir/doc.slow" --txt "$dir/slow.txt" > /dev/null 2> "$dir/err.txt"; then
  fail "a converter out of time: published"
else
  grep -qx "quillamy-publish: $dir/doc.slow: the converter for Slow documents ran out of time (1 s)" "$dir/err.txt" ||
    fail "a converter out of time: $(cat "$dir/err.txt")"
fi

# A converter whose output passes the bound on converted documents is said to, with the bound
# (a sparse file: nothing of it is read).
printf '#!/bin/sh\ntruncate -s 513M "$2"\n' > "$dir/huge-convert"
chmod +x "$dir/huge-convert"
printf '[Converters]\nHuge=1\n[Huge]\nName=Huge documents\nProgram=%s\nExtensions=huge\nImport=%%i %%o\n' \
  "$dir/huge-convert" > "$dir/config/Ostrabel/Quillamy/converters.ini"
printf 'words' > "$dir/doc.huge"
"$tool" "$dir/doc.huge" --txt "$dir/huge.txt" > /dev/null 2> "$dir/err.txt"
status=$?
[ "$status" -eq 1 ] || fail "a converter past the bound: exit status $status"
[ "$(cat "$dir/err.txt")" = "quillamy-publish: $dir/doc.huge: the converter for Huge documents wrote more than 512 MB, the most a converted document may have" ] ||
  fail "a converter past the bound: $(cat "$dir/err.txt")"

# A converter ends with a publisher that is killed (SIGKILL), and a later run removes the
# private folder the killed one could not.
cat > "$dir/waiting-convert" << SH
#!/bin/sh
echo \$\$ > "$dir/converter.pid"
while [ ! -e "$dir/go" ]; do sleep 0.05; done
printf '{\\\\rtf1 converted}' > "\$2"
SH
chmod +x "$dir/waiting-convert"
printf '[Converters]\nWait=1\n[Wait]\nName=Waiting documents\nProgram=%s\nExtensions=wait\nImport=%%i %%o\n' \
  "$dir/waiting-convert" > "$dir/config/Ostrabel/Quillamy/converters.ini"
printf 'words' > "$dir/doc.wait"
"$tool" "$dir/doc.wait" --txt "$dir/wait.txt" > /dev/null 2>&1 &
run=$!
pids+=("$run")
for _ in $(seq 200); do [ -s "$dir/converter.pid" ] && break; sleep 0.05; done
if [ -s "$dir/converter.pid" ]; then
  converter_pid="$(cat "$dir/converter.pid")"
  pids+=("$converter_pid")
  kill -KILL "$run"
  wait "$run" 2> /dev/null
  for _ in $(seq 100); do kill -0 "$converter_pid" 2> /dev/null || break; sleep 0.05; done
  kill -0 "$converter_pid" 2> /dev/null && fail "the converter outlived the killed publisher"
  ls "$dir/tmp" | grep -q '^quillamy-convert-' || fail "SIGKILL: no converter's folder left (the case tests nothing)"
  touch "$dir/go"
  "$tool" "$dir/doc.wait" --txt "$dir/wait.txt" > /dev/null 2> "$dir/err.txt" || fail "after SIGKILL: $(cat "$dir/err.txt")"
  ls "$dir/tmp" | grep -q '^quillamy-convert-' && fail "a later run left the killed run's folder: $(ls "$dir/tmp")"
else
  fail "the waiting converter did not start"
fi
rm -f "$dir/config/Ostrabel/Quillamy/converters.ini"

# A batch worker that something outside kills (the system's out-of-memory killer, a person) is
# said to be killed, no fault of ours; only a worker that crashes is ours. The worker here waits
# in a converter that names it. The other document, first in the batch, is held in its own
# converter until the killed worker has gone, then written: the batch's staging folder is the
# parent's, and a worker ended by a signal its parent cleans up on (TERM, HUP, ...) leaves it.
cat > "$dir/stall-convert" << SH
#!/bin/sh
echo \$PPID > "$dir/worker.pid"
exec sleep 60
SH
cat > "$dir/hold-convert" << SH
#!/bin/sh
while [ ! -e "$dir/go" ]; do sleep 0.05; done
cp "\$1" "\$2"
SH
chmod +x "$dir/stall-convert" "$dir/hold-convert"
printf '[Converters]\nStall=1\nHold=1\n[Stall]\nName=Stalling documents\nProgram=%s\nExtensions=stall\nImport=%%i %%o\n' \
  "$dir/stall-convert" > "$dir/config/Ostrabel/Quillamy/converters.ini"
printf '[Hold]\nName=Held documents\nProgram=%s\nExtensions=hold\nImport=%%i %%o\n' \
  "$dir/hold-convert" >> "$dir/config/Ostrabel/Quillamy/converters.ini"
printf 'words' > "$dir/doc.stall"
printf '{\\rtf1 Held words\\par}' > "$dir/first.hold"
for case in "KILL|$dir/doc.stall: its worker was killed by signal 9 (Killed)" \
  "TERM|$dir/doc.stall: its worker was killed by signal 15 (Terminated)" \
  "HUP|$dir/doc.stall: its worker was killed by signal 1 (Hangup)" \
  "USR1|$dir/doc.stall: its worker was killed by signal 10 (User defined signal 1)" \
  "ALRM|$dir/doc.stall: its worker was killed by signal 14 (Alarm clock)" \
  "ABRT|internal error: $dir/doc.stall: its worker crashed: signal 6 (Aborted)"; do
  signal="${case%%|*}"
  rm -f "$dir/worker.pid" "$dir/go"
  "$tool" "$dir/first.hold" "$dir/doc.stall" --outdir "$dir/batch" --jobs 2 > /dev/null 2> "$dir/err.txt" &
  run=$!
  pids+=("$run")
  for _ in $(seq 400); do [ -s "$dir/worker.pid" ] && break; sleep 0.05; done
  if [ -s "$dir/worker.pid" ]; then
    worker="$(cat "$dir/worker.pid")"
    kill "-$signal" "$worker"
    for _ in $(seq 400); do [ -d "/proc/$worker" ] && [ "$(cut -d' ' -f3 "/proc/$worker/stat" 2> /dev/null)" != Z ] || break; sleep 0.05; done
    touch "$dir/go"
    wait "$run"
    status=$?
    [ "$status" -eq 1 ] || fail "worker ended by SIG$signal: exit status $status: $(cat "$dir/err.txt")"
    [ "$(cat "$dir/err.txt")" = "quillamy-publish: ${case#*|}" ] || fail "worker ended by SIG$signal: $(cat "$dir/err.txt")"
  else
    fail "worker ended by SIG$signal: the stalling converter did not start: $(cat "$dir/err.txt")"
    kill -KILL "$run" 2> /dev/null
  fi
done
[ ! -e "$dir/batch" ] || fail "a batch with a killed worker left its folder"
rm -f "$dir/config/Ostrabel/Quillamy/converters.ini"

# Footnotes, headers and footers are not read; what they held is said, one line for each kind
# with its count, of an RTF and of a document that a converter turns into RTF (here one that
# gives what it is given, as an office suite's RTF of a .docx with such parts).
cat > "$dir/parts.rtf" << 'RTF'
{\rtf1\ansi{\header\pard Running head\par}{\headerf\pard First page head\par}{\footer\pard Page {\field{\*\fldinst PAGE}{\fldrslt 1}}\par}
\pard Body{\super\chftn}{\*\footnote\pard\plain{\super\chftn} A note.}, more body{\super\chftn}{\*\footnote\pard Another.} and an end{\*\footnote\ftnalt\pard At the end.}.\par}
RTF
cp "$dir/parts.rtf" "$dir/parts.docx"
printf '#!/bin/sh\ncp "$1" "$2"\n' > "$dir/copy-convert"
chmod +x "$dir/copy-convert"
printf '[Converters]\nCopy=1\n[Copy]\nName=Copied documents\nProgram=%s\nExtensions=docx\nImport=%%i %%o\n' \
  "$dir/copy-convert" > "$dir/config/Ostrabel/Quillamy/converters.ini"
for doc in parts.rtf parts.docx; do
  if "$tool" "$dir/$doc" -o "$dir/parts.pdf" --txt "$dir/parts.txt" > /dev/null 2> "$dir/err.txt"; then
    prefix="quillamy-publish: warning: $dir/$doc:"
    printf '%s\n' "$prefix 2 footnotes left out: footnotes are not read" \
      "$prefix 1 endnote left out: endnotes are not read" "$prefix 2 headers left out: page headers are not read" \
      "$prefix 1 footer left out: page footers are not read" > "$dir/want.txt"
    diff "$dir/want.txt" "$dir/err.txt" > /dev/null || fail "$doc: what was left out: $(cat "$dir/err.txt")"
    grep -q 'A note\|Running head' "$dir/parts.txt" && fail "$doc: the left-out text is in the text"
    [ "$(pdftotext "$dir/parts.pdf" - | tr -s '[:space:]' ' ')" = "Body, more body and an end. " ] ||
      fail "$doc: the body: $(pdftotext "$dir/parts.pdf" -)"
  else
    fail "$doc: $(cat "$dir/err.txt")"
  fi
done
rm -f "$dir/config/Ostrabel/Quillamy/converters.ini"

# A table wider than the column bound: the table keeps the cells within it, in the PDF and the
# HTML page; those past it follow the table, and a warning says how many.
python3 - "$dir/wide.html" << 'PY'
import sys
row = ''.join('<td>c%d</td>' % c for c in range(1, 259))
open(sys.argv[1], 'w').write('<html><body><p>before</p><table><tr>%s</tr></table><p>after</p></body></html>' % row)
PY
if "$tool" "$dir/wide.html" -o "$dir/wide.pdf" --html "$dir/wide-out.html" --txt "$dir/wide.txt" \
  > /dev/null 2> "$dir/err.txt"; then
  # Its 256 columns are shown scaled down to the page, too small to read: that is said too.
  [ "$(cat "$dir/err.txt")" = "quillamy-publish: warning: $dir/wide.html: 2 cells past the 256 columns a table may \
have follow the table as paragraphs
quillamy-publish: warning: $dir/wide.html: a table too wide for the page is shown at 12 % of its size, its text down \
to 1.4 pt, too small to read (page 1)" ] || fail "a table of 258 columns: $(cat "$dir/err.txt")"
  [ "$(xpath "$dir/wide-out.html" 'count(//td)')" = 256 ] || fail "cells in the HTML table: $(xpath "$dir/wide-out.html" 'count(//td)')"
  after=$(xpath "$dir/wide-out.html" '//table/following::text()' | sed 's/&#13;//g' | tr -s '[:space:]' ' ')
  grep -q 'c257 c258 after' <<< "$after" || fail "the cells past the bound do not follow the table in the HTML: '$after'"
  xpath "$dir/wide-out.html" '//table/preceding::text()' | grep -q 'c25[78]' &&
    fail "cells past the bound come before the table in the HTML"
  tr -s '[:space:]' ' ' < "$dir/wide.txt" | grep -q 'c256 .*c257 c258 after' ||
    fail "the text's order: $(tr -s '[:space:]' ' ' < "$dir/wide.txt" | tail -c 200)"
else
  fail "a table of 258 columns: $(cat "$dir/err.txt")"
fi

# A failed HTML write says why (here a file-size limit).
seq 1 20000 | sed 's/^/line of words number /' > "$dir/long.txt"
(
  ulimit -f 64
  exec "$tool" "$dir/long.txt" --html "$dir/long.html"
) > /dev/null 2> "$dir/err.txt"
status=$?
[ "$status" -eq 1 ] || fail "HTML over the size limit: exit status $status"
grep -q 'File too large$' "$dir/err.txt" || fail "HTML over the size limit: $(cat "$dir/err.txt")"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
