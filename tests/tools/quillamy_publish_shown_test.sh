#!/usr/bin/env bash
# What a published page shows of small documents, read back with programs we did not write
# (pdftotext, mutool, pdfinfo, pdfimages, qpdf). One case per run:
#   charscale  narrowed and widened letters are drawn scaled, and words stay whole around them
#   cellbreak  a page break inside a table cell (\page, or \pagebb on a cell's paragraph) starts
#              the page at the paragraph after the table
#   tallpicture an HTML page that begins with a picture taller than the page shows it on page 1
#   widepicture a small picture shown larger than any bitmap may be is in the PDF as itself
#   photo      a photograph larger than the page's text area is drawn whole within it, scaled
#              down keeping its proportions, and the PDF keeps all its pixels
#   cellfit    a table made wider than the page by a large picture in a cell, or by a wide table
#              nested in one, fits the page: the picture is drawn whole within the page keeping
#              its proportions, and the words of the other cells stay whole on their lines
#   wwwlink    a "www." address links to the web page ("http://"), and shows as written
#   wwwtarget  a hyperlink whose own target begins with "www." links to the web page; other
#              targets (mail, a file beside the document, a place in it) keep theirs
#   direction  paragraphs that state their reading order (\ltrpar) show the same pixels as the
#              same paragraphs without it, for every character property; a right-to-left one
#              (\rtlpar) shows its highlight and its letter spacing
# Usage: quillamy_publish_shown_test.sh TOOL CASE
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
case="$2"
need() {
  for program in "$@"; do
    command -v "$program" > /dev/null || { echo "$program is not installed: skipped"; exit 0; }
  done
}
export XDG_CONFIG_HOME="$dir/config"
publish() { "$tool" "$@" > /dev/null 2> "$dir/err.txt" || fail "$1: $(cat "$dir/err.txt")"; }
# A PNG of W x H steel-blue pixels, made with the standard library; with "alpha" every other
# pixel is transparent. Usage: png FILE W H [alpha]
png() {
  python3 - "$@" <<'PY'
import struct, sys, zlib
name, w, h, alpha = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), len(sys.argv) > 4
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
pixel = lambda x, y: bytes([70, 130, 180]) + (bytes([255 * ((x + y) % 2)]) if alpha else b'')
if alpha:
    rows = b''.join(b'\x00' + b''.join(pixel(x, y) for x in range(w)) for y in range(h))
else:
    rows = (b'\x00' + pixel(0, 0) * w) * h
open(name, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6 if alpha else 2, 0, 0, 0)) +
                       chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
PY
}

case "$case" in
charscale)
  need pdftotext mutool qpdf
  printf '%s\n' '{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0\fs24 Before {\charscalex50 condensed fifty} and'\
' {\charscalex200 wide} after.\par}' > "$dir/scale.rtf"
  publish "$dir/scale.rtf" -o "$dir/scale.pdf"
  qpdf --check "$dir/scale.pdf" > /dev/null || fail "qpdf --check"
  text=$(pdftotext "$dir/scale.pdf" - | tr -s ' \n\f' '  ' | sed 's/ *$//')
  [ "$text" = "Before condensed fifty and wide after." ] || fail "the words are not whole: '$text'"
  # Each glyph's horizontal scale against its vertical one (mutool's text rendering matrix):
  # "condensed" about half (the narrowed font has a whole-pixel average width, so a little
  # less at 96 dpi), "wide" about twice, the rest one; and each glyph of a word drawn where
  # the one before it ends, as wide as it is scaled (neither piled up nor letter-spaced).
  mutool trace "$dir/scale.pdf" > "$dir/trace.xml" 2> /dev/null || fail "mutool trace"
  python3 - "$dir/trace.xml" <<'PY' || fail "glyph scale or places"
import re, sys
width = scale = None
glyphs = []
for line in open(sys.argv[1]):
    m = re.search(r'<span [^>]*trm="([-\d.]+) [-\d.]+ [-\d.]+ ([-\d.]+)"', line)
    if m:
        width, scale = float(m.group(1)), float(m.group(1)) / float(m.group(2))
    m = re.search(r'<g unicode="(.)"[^>]* x="([-\d.]+)"[^>]* adv="([-\d.]+)"', line)
    if m:
        glyphs.append((m.group(1), scale, float(m.group(2)), float(m.group(3)) * width))
text = ''.join(g[0] for g in glyphs)
def expect(word, want):
    at = text.index(word)
    run = glyphs[at:at + len(word)]
    for ch, s, _, _ in run:
        assert abs(s - want) < 0.15 * want, '%s of "%s" drawn at %.3f, not %.3f' % (ch, word, s, want)
    for (ch, _, x, adv), (_, _, nx, _) in zip(run, run[1:]):
        assert abs(x + adv - nx) < 1, '%s of "%s" ends at %.2f, the next glyph starts at %.2f' % (ch, word, x + adv, nx)
expect('Before', 1)
expect('condensed', 0.5)
expect('wide', 2)
expect('after', 1)
PY
  ;;
cellbreak)
  need pdfinfo pdftotext qpdf
  # In the first cell and in the last one, with the table nested in a cell of another.
  printf '%s\n' '{\rtf1\ansi\trowd\cellx3000\cellx6000\pard\intbl A1\page\cell B1\cell\row\pard After\par}' \
    > "$dir/first.rtf"
  printf '%s\n' '{\rtf1\ansi\trowd\cellx3000\cellx6000\pard\intbl A1\cell B1\page\cell\row\pard After\par}' \
    > "$dir/last.rtf"
  printf '%s\n' '{\rtf1\ansi\trowd\cellx6000\pard\intbl\itap1 Outer\par' \
    '\pard\intbl\itap2 A1\page\nestcell{\*\nesttableprops\trowd\cellx3000\nestrow}' \
    '\pard\intbl\itap1 Still outer\cell\row\pard After\par}' > "$dir/nested.rtf"
  # A paragraph that asks for a new page before it (\pagebb), and text after a break in a cell.
  printf '%s\n' '{\rtf1\ansi\trowd\cellx3000\cellx6000\pard\intbl A1\cell\pard\intbl\pagebb B1\cell\row\pard After\par}' \
    > "$dir/before.rtf"
  printf '%s\n' '{\rtf1\ansi\trowd\cellx3000\cellx6000\pard\intbl A1\page more\cell B1\cell\row\pard After\par}' \
    > "$dir/within.rtf"
  for name in first last nested before within; do
    publish "$dir/$name.rtf" -o "$dir/$name.pdf"
    qpdf --check "$dir/$name.pdf" > /dev/null || fail "$name: qpdf --check"
    pages=$(pdfinfo "$dir/$name.pdf" | sed -n 's/^Pages: *//p')
    [ "$pages" = 2 ] || fail "$name: $pages pages, not 2"
    [ "$(pdftotext -f 2 -l 2 "$dir/$name.pdf" - | tr -d '\f' | grep .)" = After ] ||
      fail "$name: page 2 is not the paragraph after the table: $(pdftotext "$dir/$name.pdf" -)"
    if [ "$name" != nested ]; then
      pdftotext -f 1 -l 1 "$dir/$name.pdf" - | grep -q B1 || fail "$name: the table is not whole on page 1"
    fi
  done
  ;;
tallpicture)
  need pdfinfo pdfimages pdftotext
  # 300 x 1600 pixels: taller than an A4 page at 96 dpi.
  png "$dir/tall.png" 300 1600
  for body in '<p><img src="tall.png"></p><p>After</p>' '<h1><img src="tall.png"></h1><p>After</p>' \
    '<img src="tall.png"><p>After</p>'; do
    printf '<html><head><title>Tall</title></head><body>%s</body></html>\n' "$body" > "$dir/tall.html"
    publish "$dir/tall.html" -o "$dir/tall.pdf"
    pages=$(pdfinfo "$dir/tall.pdf" | sed -n 's/^Pages: *//p')
    first=$(pdfimages -list "$dir/tall.pdf" | awk 'NR > 2 { print $1; exit }')
    [ "$first" = 1 ] || fail "$body: the picture is on page '$first' of $pages"
    [ "$pages" = 2 ] || fail "$body: $pages pages, not 2"
    [ "$(pdftotext -f 2 -l 2 "$dir/tall.pdf" - | tr -d '\f' | grep .)" = After ] || fail "$body: page 2 is not the text after"
  done
  # Text before the paragraph keeps the empty line that sets the paragraph off.
  printf '<html><body>Before<p>After</p></body></html>\n' > "$dir/lines.html"
  publish "$dir/lines.html" --txt "$dir/lines.txt"
  [ "$(tr -d '\r' < "$dir/lines.txt")" = "$(printf 'Before\n\nAfter')" ] || fail "the paragraph's lines: $(cat -A "$dir/lines.txt")"
  ;;
widepicture)
  need pdfimages pdftotext
  # 5 x 3 pixels shown 10,000 x 10,000: more pixels than a bitmap may have. The page draws the
  # picture as it is (opaque), or lets what lies under it show through (alpha): the PDF holds
  # the 5 x 3 picture (and its mask), never a bitmap of the size shown.
  png "$dir/opaque.png" 5 3
  png "$dir/alpha.png" 5 3 alpha
  for kind in opaque alpha; do
    printf '<html><body><p>Before</p><img src="%s.png" width="10000" height="10000"></body></html>\n' "$kind" \
      > "$dir/$kind.html"
    publish "$dir/$kind.html" -o "$dir/$kind.pdf"
    pdftotext "$dir/$kind.pdf" - | grep -q Before || fail "$kind: no text"
    pdfimages -list "$dir/$kind.pdf" > "$dir/images.txt" || fail "$kind: pdfimages"
    sizes=$(awk 'NR > 2 { print $4 "x" $5 }' "$dir/images.txt" | sort -u)
    [ "$sizes" = 5x3 ] || fail "$kind: the PDF's images are '$sizes', not the 5 x 3 picture: $(cat "$dir/images.txt")"
    masks=$(awk 'NR > 2 && ($3 == "mask" || $3 == "smask" || $3 == "stencil") { n++ } END { print n + 0 }' "$dir/images.txt")
    [ "$kind" = opaque ] && [ "$masks" != 0 ] && fail "a mask for the opaque picture: $(cat "$dir/images.txt")"
    [ "$kind" = alpha ] && [ "$masks" = 0 ] && fail "no mask for the transparent picture: $(cat "$dir/images.txt")"
  done
  ;;
photo)
  need pdfimages pdftotext mutool
  # 3000 x 2000 pixels: 2250 x 1500 pt at 96 dpi, far larger than the page.
  png "$dir/photo.png" 3000 2000
  printf '<html><body><p>Before</p><img src="photo.png"><p>After</p></body></html>\n' > "$dir/photo.html"
  publish "$dir/photo.html" -o "$dir/photo.pdf"
  pdfimages -list "$dir/photo.pdf" > "$dir/images.txt" || fail "pdfimages"
  [ "$(awk 'NR > 2 { print $1 ":" $4 "x" $5 }' "$dir/images.txt")" = 1:3000x2000 ] ||
    fail "not the whole picture once on page 1: $(cat "$dir/images.txt")"
  pdftotext -bbox "$dir/photo.pdf" "$dir/words.html" || fail "pdftotext -bbox"
  mutool trace "$dir/photo.pdf" > "$dir/trace.xml" 2> /dev/null || fail "mutool trace"
  # The picture's place (mutool's image matrix, from the page's top) against the page and the
  # text's left edge: within the text area (margins alike on both sides), whole, 3:2.
  python3 - "$dir/words.html" "$dir/trace.xml" <<'PY' || fail "the picture is not drawn whole within the text area"
import re, sys
words = open(sys.argv[1]).read()
page_w, page_h = (float(v) for v in re.search(r'<page width="([\d.]+)" height="([\d.]+)"', words).groups())
left = float(re.search(r'<word xMin="([\d.]+)"[^>]*>Before<', words).group(1))
m = re.search(r'<fill_image [^>]*transform="([-\d.]+) [-\d.]+ [-\d.]+ ([-\d.]+) ([-\d.]+) ([-\d.]+)"',
              open(sys.argv[2]).read())
w, h, x, y = (float(v) for v in m.groups())
top = min(y, y + h)
h = abs(h)
print(f"page {page_w} x {page_h}, text from x={left}; picture {w:.1f} x {h:.1f} at ({x:.1f}, {top:.1f})")
ok = (abs(x - left) < 1 and x + w <= page_w - left + 1 and top >= 0 and top + h <= page_h + 0.01
      and abs(w / h - 1.5) < 0.01)
sys.exit(0 if ok else 1)
PY
  [ "$(pdftotext "$dir/photo.pdf" - | tr -s ' \n\f' '  ' | sed 's/ *$//')" = "Before After" ] || fail "the text"
  ;;
cellfit)
  need pdftotext mutool
  # 40 x 30 pixels shown 1800 x 1350 (1350 x 1012 pt) in a cell beside a cell of two words,
  # then in a paragraph; a table 1500 pixels wide nested beside such a cell.
  png "$dir/big.png" 40 30
  printf '%s\n' '<html><body><p>before</p><table border="1"><tr><td>left cell</td>' \
    '<td><img src="big.png" width="1800" height="1350"></td></tr></table><p>after</p>' \
    '<p><img src="big.png" width="1800" height="1350"></p><p>end</p></body></html>' > "$dir/picture.html"
  printf '%s\n' '<html><body><p>before</p><table border="1"><tr><td>left cell</td><td>' \
    '<table border="1" width="1500"><tr><td>inner one</td><td>inner two</td></tr></table>' \
    '</td></tr></table><p>after</p></body></html>' > "$dir/nested.html"
  for name in picture nested; do
    publish "$dir/$name.html" -o "$dir/$name.pdf"
    pdftotext -bbox "$dir/$name.pdf" "$dir/words.html" || fail "$name: pdftotext -bbox"
    mutool trace "$dir/$name.pdf" > "$dir/trace.xml" 2> /dev/null || fail "$name: mutool trace"
    # Every picture (mutool's image matrix, from the page's top) and every word within the
    # page, the pictures 4:3.
    python3 - "$dir/words.html" "$dir/trace.xml" <<'PY' || fail "$name: not drawn within the page"
import re, sys
words = open(sys.argv[1]).read()
page_w, page_h = (float(v) for v in re.search(r'<page width="([\d.]+)" height="([\d.]+)"', words).groups())
bad = []
for m in re.finditer(r'<fill_image [^>]*transform="([-\d.]+) [-\d.]+ [-\d.]+ ([-\d.]+) ([-\d.]+) ([-\d.]+)"',
                     open(sys.argv[2]).read()):
    w, h, x, y = (float(v) for v in m.groups())
    top, h = min(y, y + h), abs(h)
    if x < 0 or x + w > page_w + 0.01 or top < 0 or top + h > page_h + 0.01 or abs(w / h - 4 / 3) > 0.02:
        bad.append(f"picture {w:.1f} x {h:.1f} at ({x:.1f}, {top:.1f})")
for m in re.finditer(r'<word xMin="([\d.]+)"[^>]*xMax="([\d.]+)"[^>]*>([^<]*)<', words):
    if float(m.group(1)) < 0 or float(m.group(2)) > page_w:
        bad.append(f"'{m.group(3)}' from {m.group(1)} to {m.group(2)}")
print(f"page {page_w} x {page_h}: " + ("; ".join(bad) or "all within"))
sys.exit(1 if bad else 0)
PY
  done
  [ "$(pdftotext "$dir/picture.pdf" - | tr -s ' \n\f' '  ' | sed 's/ *$//')" = "before left cell after end" ] ||
    fail "picture: the words: $(pdftotext -layout "$dir/picture.pdf" -)"
  [ "$(mutool trace "$dir/picture.pdf" 2> /dev/null | grep -c '<fill_image ')" = 2 ] || fail "picture: not two pictures"
  pdftotext -layout "$dir/nested.pdf" - | grep -q 'left cell *inner one *inner two' ||
    fail "nested: the words: $(pdftotext -layout "$dir/nested.pdf" -)"
  ;;
wwwlink)
  need qpdf pdftotext
  printf '%s\n' '{\rtf1\ansi Visit www.example.com or WWW.Example.org/a, http://example.net and' \
    ' awww.example.com today.\par}' > "$dir/www.rtf"
  publish "$dir/www.rtf" -o "$dir/www.pdf"
  qpdf --check "$dir/www.pdf" > /dev/null || fail "qpdf --check"
  qpdf --qdf --object-streams=disable "$dir/www.pdf" - | sed -n 's/^ *\/URI (\(.*\))$/\1/p' > "$dir/uris.txt"
  printf '%s\n' 'http://www.example.com' 'http://WWW.Example.org/a,' 'http://example.net' > "$dir/want.txt"
  diff "$dir/want.txt" "$dir/uris.txt" > /dev/null || fail "link targets: $(cat "$dir/uris.txt")"
  pdftotext "$dir/www.pdf" - | grep -q 'Visit www.example.com or WWW.Example.org/a,' || fail "the shown text changed"
  ;;
wwwtarget)
  need qpdf pdftotext
  # Hyperlink fields as a word processor writes them; "#harbour" is a bookmark of the document.
  printf '%s\n' '{\rtf1\ansi See {\field{\*\fldinst HYPERLINK "www.example.com"}{\fldrslt the site}},' \
    ' {\field{\*\fldinst HYPERLINK "WWW.Example.org/a"}{\fldrslt the page}},' \
    ' {\field{\*\fldinst HYPERLINK "mailto:team@example.org"}{\fldrslt the team}},' \
    ' {\field{\*\fldinst HYPERLINK "notes.txt"}{\fldrslt the notes}},' \
    ' {\field{\*\fldinst HYPERLINK "wwwhat.txt"}{\fldrslt the other notes}} and' \
    ' {\field{\*\fldinst HYPERLINK "#harbour"}{\fldrslt the harbour}}.\par' \
    '{\*\bkmkstart harbour}Harbour{\*\bkmkend harbour}\par}' > "$dir/targets.rtf"
  publish "$dir/targets.rtf" -o "$dir/targets.pdf"
  qpdf --check "$dir/targets.pdf" > /dev/null || fail "qpdf --check"
  qpdf --qdf --object-streams=disable "$dir/targets.pdf" - > "$dir/targets.qdf"
  sed -n 's/^ *\/URI (\(.*\))$/\1/p' "$dir/targets.qdf" > "$dir/uris.txt"
  # File names are found beside the document, where the PDF is: named relative to it.
  printf '%s\n' 'http://www.example.com' 'http://WWW.Example.org/a' 'mailto:team@example.org' notes.txt \
    wwwhat.txt > "$dir/want.txt"
  diff "$dir/want.txt" "$dir/uris.txt" > /dev/null || fail "link targets: $(cat "$dir/uris.txt")"
  grep -aq '/S /GoTo' "$dir/targets.qdf" || fail "the place in the document is no jump"
  pdftotext "$dir/targets.pdf" - | grep -q 'See the site, the page, the team, the notes, the other notes and the harbour.' ||
    fail "the shown text changed: $(pdftotext "$dir/targets.pdf" -)"
  ;;
direction)
  need pdftoppm pdftotext
  # One paragraph for each character property the reader takes, and some together.
  bodies=('\cf3 Coloured text' '\chcbpat4 A background' '\cf2\chcbpat1 White on black' '\highlight4 Highlighted'
    '\expndtw60 Spaced out' '\expndtw-15 Spaced in' '\charscalex150 Widened' '\charscalex60 Narrowed letters'
    '\ul Underlined' '\strike Struck' 'H{\sub 2}O x{\super 2} y{\up6 3} z{\dn6 4}' '\b\i Bold italic'
    '\f1\fs36 Larger' '\caps Capitals' 'Shown {\v hidden }shown' '\ul\expndtw40\chcbpat5 All of them'
    'plain {\b bold} {\highlight4 marked} {\expndtw40 wide} {\cf2\chcbpat1 dark} end'
    '\qj Justified text that runs over more than one line of the page, with {\highlight4 a highlight} and'\
' {\expndtw30 spaced words} in it, long enough to wrap twice at least on an A4 page of the default margins,'\
' which takes some words.')
  head='{\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\fswiss DejaVu Sans;}}{\colortbl;\red0\green0\blue0;'\
'\red255\green255\blue255;\red255\green0\blue0;\red255\green255\blue0;\red0\green128\blue0;}'
  # Usage: stated NAME PARAGRAPH-WORDS
  stated() {
    {
      printf '%s\n' "$head"
      for body in "${bodies[@]}"; do printf '\\pard%s\\plain\\fs24 %s\\par\n' "$2" "$body"; done
      printf '}\n'
    } > "$dir/$1.rtf"
  }
  stated none ''
  stated ltr '\ltrpar'
  # Hebrew right to left, highlighted, spaced and not.
  hebrew='\f1 \u1513?\u1500?\u1493?\u1501? \u1506?\u1493?\u1500?\u1501?'
  printf '%s\n\\pard\\rtlpar\\plain\\fs24\\highlight4\\expndtw80 %s\\par}\n' "$head" "$hebrew" > "$dir/rtl.rtf"
  printf '%s\n\\pard\\rtlpar\\plain\\fs24\\highlight4 %s\\par}\n' "$head" "$hebrew" > "$dir/rtlclose.rtf"
  for name in none ltr rtl rtlclose; do
    publish "$dir/$name.rtf" -o "$dir/$name.pdf"
    pdftoppm -r 72 -f 1 -l 1 "$dir/$name.pdf" "$dir/$name" || fail "$name: pdftoppm"
  done
  cmp -s "$dir"/none-1.ppm "$dir"/ltr-1.ppm || fail "the page with \\ltrpar differs from the page without it"
  # Yellow pixels: the highlight, wider by the spacing of eight letters (80 twips, some 5 points).
  yellow() {
    python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(maxsplit=4)
px = parts[4]
print(sum(1 for i in range(0, len(px) - 2, 3) if px[i] > 240 and px[i + 1] > 240 and px[i + 2] < 40))
PY
  }
  spaced=$(yellow "$dir/rtl-1.ppm")
  close=$(yellow "$dir/rtlclose-1.ppm")
  [ "$close" -gt 300 ] || fail "the right-to-left paragraph shows no highlight ($close yellow pixels)"
  [ "$spaced" -gt $((close + 8 * 4 * 12)) ] ||
    fail "the right-to-left paragraph is not spaced ($spaced yellow pixels against $close)"
  [ "$(pdftotext "$dir/rtl.pdf" - | tr -d ' \n\f')" = "$(pdftotext "$dir/rtlclose.pdf" - | tr -d ' \n\f')" ] ||
    fail "the spaced Hebrew reads otherwise: $(pdftotext "$dir/rtl.pdf" -)"
  ;;
*)
  fail "unknown case $case"
  ;;
esac
echo PASS
