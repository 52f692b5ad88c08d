#!/usr/bin/env bash
# The words of a document are the words of its PDF: for the samples and every document fixture
# the publisher reads (RTF, RVF, HTML, text, projects), each word that `quillamy-publish --txt`
# writes appears, in the same order, in what pdftotext reads of the PDF of the same document.
# A word the page lost (a cut-off row), split (a run drawn narrower than its advance) or ran
# into its neighbour (cells without padding) fails it. The PDF may show more than the text
# (list markers, page numbers); a word broken at a line end counts when its pieces end lines.
# pdftotext reads the pages in several ways, and one of them must show the words: as laid out,
# as drawn, as laid out line by line (the first joins "well-" at a line end to the next line's
# word and drops the hyphen), and so with cells side by side that go on over pages read one
# after the other (where each page read as it stands gives every cell's part on it in turn).
# pdftotext also returns letters that no reader sees: drawn outside the page, clipped away by
# their cell, or in the colour of what is under them. So every letter of the PDF must also be
# inside the page and leave ink that the page without its text lacks (ink_check.py, with mutool
# where it is installed).
# Usage: quillamy_publish_words_test.sh TOOL ROOT [FILE...]
#   ROOT is the source tree; FILEs (relative to it) limit the run to those documents.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
root="$2"
shift 2
for program in pdftotext python3 xargs; do
  command -v "$program" > /dev/null || { echo "$program is not installed: skipped"; exit 0; }
done
ink=""
if command -v mutool > /dev/null; then
  ink="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/ink_check.py"
else
  echo "mutool is not installed: the letters' ink is not looked at"
fi
export XDG_CONFIG_HOME="$dir/config"

# Documents whose words are known to be lost today, each with the reason; the work that mends
# it takes its line out. A document here that passes fails the test, so the list stays true.
declare -A expected=(
)
# Documents whose words pdftotext reads but some of whose letters no reader sees today, each
# with the reason; the work that mends it takes its line out, and a document here whose letters
# are all seen fails the test. (The ink check runs on these, expecting them to fail.)
declare -A known_lost=(
)
# The musical G clef (U+1D11E, from Symbola) is drawn with no advance and barely any ink.
for f in mixed_utf8 mixed_utf8_bom mixed_utf16be mixed_utf16le mixed_utf16_bom_be mixed_utf16_bom_le; do
  known_lost[tests/data/model/text_import/$f.txt]="the G clef is drawn without advance and almost without ink"
done
# Documents of one short line a paragraph whose every line must be on the pages exactly once
# (a line lost at a page's end, or drawn twice, fails), in the order of the text or in any
# order where cells side by side go on over pages (each page then shows a piece of each).
declare -A lines_once=(
  [tests/data/words/tall_side_by_side.rtf]="any order"
  [tests/data/words/tall_merged.rtf]="any order"
  [tests/data/words/tall_merged_libreoffice.rtf]="any order"
  [tests/data/words/tall_rowspan_abiword.rtf]="any order"
  [tests/data/words/tall_rowspan.html]="any order"
  [tests/data/words/tall_nested.html]="in order"
  [tests/data/words/tall_nested_cell.html]="in order"
  [tests/data/words/tall_page_cell.rtf]="in order"
  [tests/data/words/picture_in_cell.html]="in order"
  [tests/data/words/lo_merged_tall.rtf]="any order"
  [tests/data/words/abiword_merged_tall.rtf]="any order"
  [tests/data/words/pandoc_merged_tall.html]="any order"
  [tests/data/words/nested_tall_in_merged.html]="any order"
  [tests/data/words/nested_tall_in_merged.rtf]="any order"
  [tests/data/words/right_tab_at_width.rtf]="in order"
  [tests/data/words/tall_merged_nested.html]="any order"
  [tests/data/words/tall_merged_nested.rtf]="any order"
)
# Documents the publisher refuses on purpose.
declare -A refused=(
  [tests/data/import/html/nested17_first_cells.html]="tables nested deeper than the reader takes"
  [tests/data/import/html/nested17_second_cells.html]="tables nested deeper than the reader takes"
  [tests/data/import/html/nested17_without_rows.html]="tables nested deeper than the reader takes"
)

cd "$root" || fail "no source tree at $root"
if [ $# -gt 0 ]; then
  printf '%s\n' "$@" > "$dir/list"
else
  {
    ls samples/*.rvf
    find tests/data -type f \( -name '*.rtf' -o -name '*.rvf' -o -name '*.html' -o -name '*.htm' -o -name '*.txt' \)
  } | sort > "$dir/list"
  # The project among the seeds of the project reader, less the byte that chooses the reader.
  tail -c +2 tests/data/project_file_fuzz/project.bin > "$dir/project.qlp"
  echo "$dir/project.qlp" >> "$dir/list"
fi
[ "$(grep -c . "$dir/list")" -ge 1 ] || fail "no documents"

# Each document once, to a PDF and to text, several at a time (each publisher on one thread).
mkdir "$dir/out"
export tool dir
# shellcheck disable=SC2016
xargs -P "${QUILLAMY_TEST_JOBS:-3}" -I{} bash -c '
  f="{}"
  name=$(printf %s "$f" | tr / _)
  "$tool" "$f" -o "$dir/out/$name.pdf" --txt "$dir/out/$name.txt" --jobs 1 > /dev/null 2> "$dir/out/$name.err" ||
    echo "$f" >> "$dir/out/refused"
  pdftotext -enc UTF-8 "$dir/out/$name.pdf" "$dir/out/$name.shown" 2> /dev/null
  true' < "$dir/list"
# The letters' ink, a batch of PDFs to each checker (each writes X.ink and X.seen beside X.pdf).
[ -z "$ink" ] || find "$dir/out" -name '*.pdf' -size +0 -print0 |
  xargs -0 -P "${QUILLAMY_TEST_JOBS:-3}" -n 12 python3 "$ink" --save || true

status=0
touch "$dir/out/refused"
while read -r f; do
  if [ -z "${refused[$f]:-}" ]; then
    echo "FAIL: $f: $(cat "$dir/out/$(printf %s "$f" | tr / _).err")"
    status=1
  fi
done < "$dir/out/refused"
for f in "${!refused[@]}"; do
  grep -qxF "$f" "$dir/list" || continue
  grep -qxF "$f" "$dir/out/refused" || { echo "FAIL: $f: published, though it is to be refused"; status=1; }
done

for f in "${!expected[@]}"; do printf '%s\t%s\n' "$f" "${expected[$f]}"; done > "$dir/expected"
for f in "${!lines_once[@]}"; do printf '%s\t%s\n' "$f" "${lines_once[$f]}"; done > "$dir/lines_once"
for f in "${!known_lost[@]}"; do printf '%s\t%s\n' "$f" "${known_lost[$f]}"; done > "$dir/known_lost"
python3 - "$dir/list" "$dir/out" "$dir/expected" "$dir/out/refused" "$dir/lines_once" "$dir/known_lost" <<'PY' || status=1
import collections, html, os, re, subprocess, sys, unicodedata

listing, out, expected_file, refused_file, lines_once_file, known_lost_file = sys.argv[1:7]
known_lost = dict(line.rstrip('\n').split('\t', 1) for line in open(known_lost_file, encoding='utf-8') if '\t' in line)
expected = dict(line.rstrip('\n').split('\t', 1) for line in open(expected_file, encoding='utf-8') if '\t' in line)
lines_once = dict(line.rstrip('\n').split('\t', 1) for line in open(lines_once_file, encoding='utf-8') if '\t' in line)
refused = set(line.strip() for line in open(refused_file, encoding='utf-8'))
# Soft hyphens show only at a line end; joiners and marks of direction show nothing.
INVISIBLE = dict.fromkeys(map(ord, '\u00ad\u200b\u200c\u200d\u200e\u200f\u2060\ufeff\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069'))
HYPHENS = ('-', '\u2010', '\u00ad')

def rtl(c):
    return unicodedata.bidirectional(c) in ('R', 'AL')

def pieces(word):
    """A word as compared: its punctuation at either end is left out (where a reader of the PDF
    puts the full stop of a right-to-left sentence is its own affair), and it is cut where
    right-to-left letters meet others: pdftotext joins such neighbours however far apart."""
    word = unicodedata.normalize('NFKC', word).translate(INVISIBLE)
    cuts = [0] + [i for i in range(1, len(word)) if word[i - 1].isalnum() and word[i].isalnum() and
                  rtl(word[i - 1]) != rtl(word[i])] + [len(word)]
    out = []
    for piece in (word[a:b] for a, b in zip(cuts, cuts[1:])):
        start, end = 0, len(piece)
        while start < end and not piece[start].isalnum():
            start += 1
        while end > start and not piece[end - 1].isalnum() and piece[end - 1] not in HYPHENS:
            end -= 1
        if piece[start:end].rstrip(''.join(HYPHENS)):
            out.append(piece[start:end])
    return out

def text_words(path):
    return [p for w in open(path, encoding='utf-8', errors='replace').read().split() for p in pieces(w)]

class Shown:
    """The PDF's words in reading order, each with its line, whether it ends the line, and
    whether the line holds right-to-left text (whose words a reader may give in any order)."""
    def __init__(self, text):
        self.words, self.line, self.end, self.rtl, self.starts = [], [], [], [], []
        for line in text.split('\n'):
            parts = [p for w in line.split() for p in pieces(w)]
            if not parts:
                continue
            n = len(self.starts)
            self.starts.append(len(self.words))
            mixed = any(rtl(c) for c in line)
            for i, w in enumerate(parts):
                self.words.append(w)
                self.line.append(n)
                self.end.append(i == len(parts) - 1)
                self.rtl.append(mixed)
        self.used = set()

def pdftotext(name, *options):
    run = subprocess.run(['pdftotext', *options, '-enc', 'UTF-8', name + '.pdf', '-'], capture_output=True)
    return run.stdout.decode('utf-8', errors='replace')

class Line:
    """A line as pdftotext lays out a page: its top and height, and its words with where each
    starts and ends across."""
    def __init__(self, attrs, body):
        box = dict(re.findall(r'(\w+)="([-\d.]+)"', attrs))
        self.y0, self.height = float(box['yMin']), float(box['yMax']) - float(box['yMin'])
        self.words = []
        for w, text in re.findall(r'<word\b([^>]*)>(.*?)</word>', body, re.S):
            at = dict(re.findall(r'(\w+)="([-\d.]+)"', w))
            self.words.append((float(at['xMin']), float(at['xMax']), html.unescape(text)))

    def text(self):
        return ' '.join(w[2] for w in self.words)

    def parts(self, starts=()):
        """The line cut where its words are further apart than words are, and before a word
        that begins where one of starts is: the parts of cells side by side, each as (where it
        starts, its words)."""
        parts = []
        for x0, x1, text in self.words:
            if parts and x0 - parts[-1][2] <= 0.8 * self.height and not any(abs(x0 - s) < 0.5 for s in starts):
                parts[-1][1].append(text)
                parts[-1][2] = x1
            else:
                parts.append([x0, [text], x1])
        return [(p[0], p[1]) for p in parts]

def laid_out_pages(name):
    layout = pdftotext(name, '-bbox-layout')
    return [[Line(a, b) for a, b in re.findall(r'<line\b([^>]*)>(.*?)</line>', page, re.S)]
            for page in re.findall(r'<page\b.*?</page>', layout, re.S)]

def lines_as_laid_out(pages):
    """The lines of the reading as laid out, each as the page shows it. That reading joins a
    word that ends a line with a hyphen to the first word of the next line, leaving the hyphen
    out ("well-" and "known" become "wellknown"): which hyphens were the words' own only the
    lines tell."""
    return '\n'.join(line.text() for page in pages for line in page)

def cells_over_pages(pages):
    """The lines from the top of each page down, where cells side by side are read one after
    the other, each over the pages it goes on to: a reader follows a cell to the next page
    before the cell beside it, as the document's text has them, where a reading of each page
    as it stands gives the first page's part of every cell, then the next page's. Cells side
    by side are lines cut into parts that start where the parts of the lines above started."""
    out, columns = [], None  # columns: [where it starts, its lines] of the cells being read

    def close():
        nonlocal columns
        for _, lines in columns or []:
            out.extend(lines)
        columns = None

    for page in pages:
        # Lines that the reading took apart, at one height side by side, are one line here.
        rows = []
        for line in sorted(page, key=lambda l: l.y0):
            if rows and abs(line.y0 - rows[-1].y0) < 0.5 * line.height:
                rows[-1].words = sorted(rows[-1].words + line.words)
            else:
                rows.append(line)
        for line in rows:
            parts = line.parts([c[0] for c in columns or []])
            starts = [next((c for c in columns or [] if abs(c[0] - x) < 0.5), None) for x, _ in parts]
            if columns and all(starts):
                for column, (_, words) in zip(starts, parts):
                    column[1].append(' '.join(words))
            elif len(parts) > 1:
                close()
                columns = [[x, [' '.join(words)]] for x, words in parts]
            else:
                close()
                out.append(line.text())
    close()
    return '\n'.join(out)

def readings(name):
    """pdftotext's reading of the PDF as it lays out the page, then in the order it is drawn,
    then as laid out line by line, then so with cells that go on over pages followed."""
    try:
        yield open(name + '.shown', encoding='utf-8', errors='replace').read()
    except OSError:
        yield ''
    yield pdftotext(name, '-raw')
    pages = laid_out_pages(name)
    yield lines_as_laid_out(pages)
    yield cells_over_pages(pages)

def match_at(shown, k, word):
    """The index after the shown words from k that make up word, or None."""
    rest = word
    while k < len(shown.words):
        w = shown.words[k]
        if w == rest:
            return k + 1
        if not shown.end[k] or shown.rtl[k]:
            return None
        if rest.startswith(w) and len(w) < len(rest):
            rest = rest[len(w):]
        elif w.endswith(HYPHENS) and rest.startswith(w[:-1]) and len(w) > 1:
            rest = rest[len(w) - 1:]
        else:
            return None
        k += 1
    return None

def check(words, shown):
    """None when every word appears in order; else (index of the first word missing, index of
    the shown word after the last match)."""
    k = 0
    for i, word in enumerate(words):
        j = k
        while j < len(shown.words):
            if shown.rtl[j]:
                # A line with right-to-left text: its words in any order, each once.
                start = shown.starts[shown.line[j]]
                end = j
                while end < len(shown.words) and shown.line[end] == shown.line[j]:
                    end += 1
                found = next((m for m in range(start, end) if m not in shown.used and shown.words[m] == word), None)
                if found is not None:
                    shown.used.add(found)
                    k = start
                    break
                j = end
                continue
            after = match_at(shown, j, word)
            if after is not None:
                k = after
                break
            j += 1
        else:
            return i, k
    return None

def line_of(text):
    return ' '.join(p for w in text.split() for p in pieces(w))

def lines_shown_once(text_lines, reading):
    """None when each line of the text is a line of the reading exactly as often as in the text;
    else what is wrong with the first line that is not."""
    wanted = collections.Counter(l for l in map(line_of, text_lines) if l)
    shown = collections.Counter(l for l in map(line_of, reading.split('\n')) if l)
    for line in (l for l in map(line_of, text_lines) if l):
        if shown[line] != wanted[line]:
            return '"%s" is on the pages %d time(s), in the text %d' % (line, shown[line], wanted[line])
    return None

def unseen(name):
    """What ink_check.py said of the PDF's letters that no reader sees, or None (all seen, or
    not looked at)."""
    if not os.path.exists(name + '.ink'):
        return None
    said = open(name + '.ink', encoding='utf-8', errors='replace').read().strip().split('\n')
    return '; '.join(said[:1] + said[-1:]) if said[0] else None

failures = []
passing_expected = []
count = 0
ink_count = 0
for f in (line.strip() for line in open(listing, encoding='utf-8')):
    if not f or f in refused:
        continue
    count += 1
    name = out + '/' + f.replace('/', '_')
    ink_count += os.path.exists(name + '.ink')
    lost = unseen(name)
    if lost and f not in known_lost:
        failures.append('%s: letters no reader sees: %s' % (f, lost))
    elif not lost and f in known_lost and os.path.exists(name + '.ink'):
        passing_expected.append('%s: every letter is seen now: take it off known_lost (%s)' % (f, known_lost[f]))
    elif lost:
        print('known lost: %s (%s): %s' % (f, known_lost[f], lost))
    words = text_words(name + '.txt')
    problem = None
    if f in lines_once:
        text_lines = open(name + '.txt', encoding='utf-8', errors='replace').read().split('\n')
        for reading in readings(name):
            once = lines_shown_once(text_lines, reading)
            if once is None:
                break
            problem = problem or once
        else:
            if f in expected:
                print('expected failure: %s (%s)' % (f, expected[f]))
            else:
                failures.append('%s: %s' % (f, problem))
            continue
        problem = None
        if lines_once[f] == 'any order':
            continue
    for reading in readings(name):
        shown = Shown(reading)
        result = check(words, shown)
        if result is None:
            problem = None
            break
        if problem is None:
            i, k = result
            problem = '"%s" (word %d of %d, after "%s") is not on the pages; they show "... %s ..."' % (
                words[i], i + 1, len(words), ' '.join(words[max(0, i - 4):i]),
                ' '.join(shown.words[max(0, k - 4):k + 8]))
    if problem and f not in expected:
        failures.append('%s: %s' % (f, problem))
    elif not problem and f in expected:
        passing_expected.append('%s: passes now: take it off the list of expected failures (%s)' % (f, expected[f]))
    elif problem:
        print('expected failure: %s (%s)' % (f, expected[f]))
for line in failures + passing_expected:
    print('FAIL: ' + line)
print('%d documents (%d with their ink looked at), %d failing, %d expected to lose words, %d to lose letters' % (
    count, ink_count, len(failures), len(expected), len(known_lost)))
sys.exit(1 if failures or passing_expected else 0)
PY
exit $status
