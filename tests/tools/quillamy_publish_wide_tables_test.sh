#!/usr/bin/env bash
# Tables wider than the page even at their narrowest, and what the publisher says of letters a
# reader cannot see, read back with programs we did not write (pdftotext, qpdf). One case a run:
#   fixtures  the wide tables of tests/data/words (30 and 102 one-word columns of HTML, 60 RTF
#             columns of fixed width) show every letter within the page, scaled down; a table
#             shown too small to read is said on stderr, once, and the run succeeds
#   tall      such a table taller than a page goes on over pages, every letter once and
#             within its page
#   links     a link in such a table lands where its scaled text is
#   said      a letter drawn outside the page is said on stderr (one line with the count of
#             letters and the first page); a document whose letters are all on the page says
#             nothing
# Usage: quillamy_publish_wide_tables_test.sh TOOL ROOT CASE
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
root="$2"
case="$3"
for program in mutool pdftotext pdfinfo qpdf python3; do
  command -v "$program" > /dev/null || { echo "$program is not installed: skipped"; exit 0; }
done
export XDG_CONFIG_HOME="$dir/config"
# Publishes IN to OUT.pdf and OUT.txt, its stderr in OUT.err; exit status 0 wanted.
publish() { "$tool" "$1" -o "$2.pdf" --txt "$2.txt" > /dev/null 2> "$2.err" || fail "$1: $(cat "$2.err")"; }
# The letters of OUT.pdf (every glyph mutool draws but blanks), each with its page and whether
# its middle lies within the page, into OUT.outside ("page letter x y", those outside); with
# "each", the letters of OUT.txt that the pages do not show within them as often as the text
# has them (or show more often), into OUT.missing.
letters() {
  mutool trace "$1.pdf" > "$1.trace" 2> /dev/null || fail "$1: mutool trace"
  python3 - "$1" "${2:-}" << 'PY'
import collections, re, sys
name, each = sys.argv[1], sys.argv[2] == 'each'
inside, outside = collections.Counter(), []
page = width = height = 0
ctm = (1, 0, 0, 1, 0, 0)
size = (1, 1)
for line in open(name + '.trace', encoding='utf-8', errors='replace'):
    m = re.search(r'<page number="(\d+)" mediabox="([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+)"', line)
    if m:
        page = int(m.group(1))
        width, height = float(m.group(4)) - float(m.group(2)), float(m.group(5)) - float(m.group(3))
    m = re.search(r'<fill_text [^>]*transform="([-\d. ]+)"', line)
    if m:
        ctm = tuple(float(v) for v in m.group(1).split())
    m = re.search(r'<span [^>]*trm="([-\d.]+) [-\d.]+ [-\d.]+ ([-\d.]+)"', line)
    if m:
        size = (float(m.group(1)), float(m.group(2)))
    m = re.search(r'<g unicode="([^"]*)"[^>]* x="([-\d.]+)" y="([-\d.]+)" adv="([-\d.]+)"', line)
    if not m or not m.group(1).strip():
        continue
    # The glyph's middle: half its advance on, a third of the size up; then onto the page.
    x, y = float(m.group(2)) + float(m.group(4)) * size[0] / 2, float(m.group(3)) + size[1] / 3
    a, b, c, d, e, f = ctm
    px, py = a * x + c * y + e, b * x + d * y + f
    letter = m.group(1).replace('&amp;', '&').replace('&lt;', '<').replace('&gt;', '>').replace('&quot;', '"')
    if 0 <= px <= width and 0 <= py <= height:
        inside[letter] += 1
    else:
        outside.append('%d %s %.1f %.1f' % (page, letter, px, py))
open(name + '.outside', 'w').write(''.join(l + '\n' for l in outside))
if each:
    text = collections.Counter(c for c in open(name + '.txt', encoding='utf-8').read() if not c.isspace())
    missing = ['"%s": %d in the text, %d within the pages' % (c, text[c], inside[c])
               for c in sorted(set(text) | set(inside)) if text[c] != inside[c]]
    open(name + '.missing', 'w').write(''.join(l + '\n' for l in missing))
PY
}

case "$case" in
fixtures)
  for f in wide_columns_30.html wide_columns_102.html wide_fixed_60.rtf; do
    out="$dir/${f%.*}"
    publish "$root/tests/data/words/$f" "$out"
    qpdf --check "$out.pdf" > /dev/null || fail "$f: qpdf --check"
    letters "$out" each
    [ -s "$out.outside" ] && fail "$f: letters outside the page: $(head -5 "$out.outside")"
    [ -s "$out.missing" ] && fail "$f: letters not shown as in the text: $(head -5 "$out.missing")"
    # The text of the table scaled down below 4 pt is said once, nothing else is.
    small='a table too wide for the page is shown at [0-9]+ % of its size, its text down to [0-9.]+ pt, too small to read \(page 1\)$'
    # (30 columns at 11 pt and 60 at 5.3 pt can be read, 102 at 3.2 pt cannot).
    case "$f" in
      wide_columns_102.html)
        [ "$(wc -l < "$out.err")" = 1 ] && grep -Eq "warning: .*$f: $small" "$out.err" ||
          fail "$f: not said as wanted: $(cat "$out.err")"
        ;;
      *) [ -s "$out.err" ] && fail "$f: said: $(cat "$out.err")" ;;
    esac
  done
  ;;
tall)
  # 40 columns of 150 rows: scaled to the page's width, still taller than a page.
  python3 - "$dir/tall.html" << 'PY'
import sys
rows = ''.join('<tr>' + ''.join('<td>r%dc%d</td>' % (r, c) for c in range(40)) + '</tr>\n' for r in range(150))
open(sys.argv[1], 'w').write('<html><body><p>before</p><table border="1">\n%s</table><p>after</p></body></html>\n' % rows)
PY
  publish "$dir/tall.html" "$dir/tall"
  pages=$(pdfinfo "$dir/tall.pdf" 2> /dev/null | sed -n 's/^Pages: *//p')
  [ "${pages:-2}" -ge 2 ] || fail "$pages page(s): the table is not taller than a page"
  letters "$dir/tall" each
  [ -s "$dir/tall.outside" ] && fail "letters outside the page: $(head -5 "$dir/tall.outside")"
  [ -s "$dir/tall.missing" ] && fail "letters not shown as in the text: $(head -5 "$dir/tall.missing")"
  ;;
links)
  # A link in each of the last three cells of 60 columns.
  python3 - "$dir/links.html" << 'PY'
import sys
cells = ''.join('<td>w%d</td>' % c for c in range(57))
cells += ''.join('<td><a href="http://example.org/l%d">l%d</a></td>' % (c, c) for c in range(57, 60))
open(sys.argv[1], 'w').write('<html><body><table border="1"><tr>%s</tr></table></body></html>\n' % cells)
PY
  publish "$dir/links.html" "$dir/links"
  pdftotext -bbox "$dir/links.pdf" "$dir/links.bbox" || fail "pdftotext -bbox"
  qpdf --json "$dir/links.pdf" > "$dir/links.json" || fail "qpdf --json"
  # Each link's rectangle (PDF points from the page's foot) holds the middle of its word's box
  # (from the page's top) and lies within the page.
  python3 - "$dir/links.bbox" "$dir/links.json" << 'PY' || fail "the links are not where their words are"
import json, re, sys
bbox = open(sys.argv[1]).read()
height = float(re.search(r'<page width="[\d.]+" height="([\d.]+)"', bbox).group(1))
width = float(re.search(r'<page width="([\d.]+)"', bbox).group(1))
boxes = {t: tuple(float(v) for v in m) for *m, t in re.findall(
    r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)<', bbox)}
links = []
def walk(o):
    if isinstance(o, dict):
        if o.get('/Subtype') == '/Link' and '/Rect' in o:
            links.append(o)
        for v in o.values():
            walk(v)
    elif isinstance(o, list):
        for v in o:
            walk(v)
walk(json.load(open(sys.argv[2])))
uris = re.findall(r'"/URI": "u:http://example.org/(l\d+)"', open(sys.argv[2]).read())
bad = []
if len(links) != 3:
    bad.append('%d links, not 3' % len(links))
for word in ('l57', 'l58', 'l59'):
    x0, y0, x1, y1 = boxes[word]
    mx, my = (x0 + x1) / 2, height - (y0 + y1) / 2
    if not any(l['/Rect'][0] <= mx <= l['/Rect'][2] and l['/Rect'][1] <= my <= l['/Rect'][3] and
               l['/Rect'][2] <= width + 0.01 for l in links):
        bad.append('no link over %s at %.1f, %.1f: %s' % (word, mx, my, [l['/Rect'] for l in links]))
print('; '.join(bad) or 'every link over its word')
sys.exit(1 if bad else 0)
PY
  ;;
said)
  # Paragraphs indented past the paper, text in a cell of a nested table far wider than its
  # page, and documents whose words are all on the page.
  printf '%s\n' '{\rtf1\ansi\paperw11906\paperh16838 \pard\li12000 Indented past the paper on the right.\par' \
    '\pard\li-3000\fi-2000 Indented past the paper on the left, where no reader sees it.\par}' > "$dir/indents.rtf"
  printf '%s\n' '<html><body><p>Plain words on the page.</p><table border="1"><tr><td>a cell</td></tr></table>' \
    '</body></html>' > "$dir/plain.html"
  for f in "$dir/indents.rtf" "$dir/plain.html" "$root/tests/data/words/wide_columns_30.html" \
    "$root/tests/data/words/wide_fixed_60.rtf"; do
    name=$(basename "$f")
    out="$dir/said-${name%.*}"
    publish "$f" "$out"
    letters "$out"
    said=$(grep -E 'letters? (is|are) drawn outside the page or outside the cell that holds them' "$out.err")
    if [ -s "$out.outside" ]; then
      first=$(head -1 "$out.outside" | cut -d' ' -f1)
      printf '%s\n' "$said" | grep -Eq "warning: .*$name: [0-9]+ letters? (is|are) drawn .*, where no reader sees them \(the first on page [0-9]+\)$" ||
        fail "$name: letters outside the page ($(head -3 "$out.outside")), and not said: $(cat "$out.err")"
      [ "$(printf '%s\n' "$said" | grep -c .)" = 1 ] || fail "$name: said more than once: $said"
      page=$(printf '%s\n' "$said" | sed 's/.*on page \([0-9]*\))$/\1/')
      [ "$page" -le "$first" ] || fail "$name: said first on page $page, a word is outside on page $first"
    else
      [ -z "$said" ] || fail "$name: every letter is on the page, but: $said"
    fi
  done
  ;;
*)
  fail "unknown case $case"
  ;;
esac
echo PASS
