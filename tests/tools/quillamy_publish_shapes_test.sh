#!/usr/bin/env bash
# Documents of random shapes keep every letter where a reader sees it: scripts/shape_documents.py
# writes, for a seed, RTF and HTML documents of tables with random spans, nested, taller than a
# page, 1 to 120 columns wide, with pictures, and paragraphs with indents and tab stops around
# the text width, each on its own paper (A4, A5, Letter, landscape, wide or narrow margins).
# Each is published to a PDF and to text, and then:
# - every letter of the PDF is inside the page and has ink that a reader sees (ink_check.py);
# - the letters a reader sees are the letters of the text, each as often (none lost, none twice);
# - every word kCwNx (word N of cell C) that the PDF shows whole is there once, and each follows
#   the word before it in its cell: further down, or on the same line further right, or on a
#   later page.
# Usage: quillamy_publish_shapes_test.sh TOOL [SEED COUNT]
#   Without SEED and COUNT, the seed and count below; their documents that fail today are in
#   known_lost, which this run expects to fail.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
seed="${2:-121}"
count="${3:-6}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for program in pdftotext mutool python3 xargs; do
  command -v "$program" > /dev/null || { echo "$program is not installed: skipped"; exit 0; }
done
export XDG_CONFIG_HOME="$dir/config"

# Documents of the seed above whose letters are lost today, each with what loses them; the work
# that mends it takes its line out. One here that passes fails the run, so the list stays true.
declare -A known_lost=(
)

python3 "$here/../../scripts/shape_documents.py" "$seed" "$count" "$dir/docs" > "$dir/list" ||
  fail "the shapes were not written"

mkdir "$dir/out"
export tool dir
# shellcheck disable=SC2016
xargs -P "${QUILLAMY_TEST_JOBS:-3}" -I{} bash -c '
  f="{}"
  name="$dir/out/$(basename "$f")"
  read -ra args < "$f.args"
  "$tool" "$f" "${args[@]}" -o "$name.pdf" --txt "$name.txt" --jobs 1 > /dev/null 2> "$name.err" || {
    rm -f "$name.pdf"
    echo "not published: $(head -3 "$name.err")" > "$name.ink"
  }
  true' < "$dir/list"
# The letters' ink, a batch of PDFs to each checker (each writes X.ink and X.seen beside X.pdf).
find "$dir/out" -name '*.pdf' -print0 | xargs -0 -r -P "${QUILLAMY_TEST_JOBS:-3}" -n 4 python3 "$here/ink_check.py" --save || true

for f in "${!known_lost[@]}"; do printf '%s\t%s\n' "$f" "${known_lost[$f]}"; done > "$dir/known_lost"
python3 - "$dir/list" "$dir/out" "$dir/known_lost" "$here" <<'PY'
import collections, os, re, sys

listing, out, known_file, here = sys.argv[1:5]
sys.path.insert(0, here)
from ink_check import word_boxes
known = dict(line.rstrip('\n').split('\t', 1) for line in open(known_file, encoding='utf-8') if '\t' in line)
TOKEN = re.compile(r'k(\d+)w(\d+)x$')


def letters(text):
    return collections.Counter(c for c in text if c.isalnum())


def after(a, b):
    """Word b reads after word a of the same cell."""
    if b[0] != a[0]:
        return b[0] > a[0]
    height = min(a[2] - a[1], b[2] - b[1])
    if abs(b[1] - a[1]) < 0.5 * height:
        return b[3] > a[3]
    return b[1] > a[1]


def problems(name):
    ink = open(name + '.ink', encoding='utf-8').read().strip()
    if ink.startswith('not published'):
        return [ink]
    found = ink.split('\n') if ink else []
    text = open(name + '.txt', encoding='utf-8', errors='replace').read()
    seen = open(name + '.seen', encoding='utf-8', errors='replace').read()
    wanted, shown = letters(text), letters(seen)
    if wanted != shown:
        lost = wanted - shown
        extra = shown - wanted
        found.append('letters a reader sees differ from the text: %d lost (%s), %d more (%s)' % (
            sum(lost.values()), ''.join(sorted(lost.elements()))[:40], sum(extra.values()),
            ''.join(sorted(extra.elements()))[:40]))
    places = collections.defaultdict(list)
    for number, page in enumerate(word_boxes(name + '.pdf'), 1):
        for text, x0, y0, _, y1 in page:
            match = TOKEN.match(text)
            if match:
                places[(int(match.group(1)), int(match.group(2)))].append((number, y0, y1, x0))
    tokens = set((int(c), int(n)) for c, n in re.findall(r'\bk(\d+)w(\d+)x\b', text))
    twice = sorted(t for t in tokens if len(places.get(t, ())) > 1)
    if twice:
        found.append('%d words on the pages more than once, the first k%dw%dx' % ((len(twice),) + twice[0]))
    for cell, number in sorted(tokens):
        here, next_one = places.get((cell, number)), places.get((cell, number + 1))
        if here and next_one and len(here) == 1 and len(next_one) == 1 and not after(here[0], next_one[0]):
            found.append('k%dw%dx is read before k%dw%dx (page %d, page %d)' % (
                cell, number + 1, cell, number, next_one[0][0], here[0][0]))
            break
    return found


failures, passing_known, count, known_here = [], [], 0, []
for f in (line.strip() for line in open(listing, encoding='utf-8')):
    if not f:
        continue
    count += 1
    base = os.path.basename(f)
    known_here += [base] if base in known else []
    found = problems(os.path.join(out, base))
    if found and base not in known:
        failures.append('%s (%s): %s' % (base, open(f + '.args').read().strip(), '; '.join(found)))
    elif not found and base in known:
        passing_known.append('%s: keeps every letter now: take it off known_lost (%s)' % (base, known[base]))
    elif found:
        print('known lost: %s (%s): %s' % (base, known[base], found[-1]))
for line in failures + passing_known:
    print('FAIL: ' + line)
print('%d documents, %d that lose letters, %d known to' % (count, len(failures), len(known_here)))
sys.exit(1 if failures or passing_known else 0)
PY
