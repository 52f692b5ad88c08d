#!/usr/bin/env bash
# quillamy-publish on a generated document of a few pages (justified paragraphs in several
# faces, lists, a hyperlink in every chapter, Cyrillic, Greek and Polish), checked by programs
# we did not write: compressed pages (qpdf --json), every font an embedded subset with a
# ToUnicode map (pdffonts), whole words with their spaces (pdftotext), and one link annotation
# per link and line, on the page that shows the link's words (qpdf --json, pdftotext -bbox),
# list markers on their items' baselines (mutool).
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
make_samples="$2"
export XDG_CONFIG_HOME="$dir/config"

"$make_samples" --long 3 "$dir/long.rvf" > /dev/null || fail "make-samples"
"$tool" "$dir/long.rvf" -o "$dir/long.pdf" > /dev/null 2> "$dir/err.txt" || fail "publish: $(cat "$dir/err.txt")"
qpdf --check "$dir/long.pdf" > "$dir/check.txt" 2>&1 || fail "qpdf --check: $(cat "$dir/check.txt")"
pages=$(pdfinfo "$dir/long.pdf" | awk '/^Pages:/ { print $2 }')
[ "$pages" -ge 2 ] || fail "$pages pages"

pdffonts "$dir/long.pdf" | tail -n +3 > "$dir/fonts.txt"
[ "$(wc -l < "$dir/fonts.txt")" -ge 5 ] || fail "fonts: $(cat "$dir/fonts.txt")"
awk '{ if ($(NF-4) != "yes" || $(NF-3) != "yes" || $(NF-2) != "yes") bad = 1 } END { exit bad }' "$dir/fonts.txt" ||
  fail "a font is not an embedded subset with ToUnicode: $(cat "$dir/fonts.txt")"

# Words come out whole: the longest word of the generator has ten letters, so a longer one
# is two words run together.
pdftotext -enc UTF-8 "$dir/long.pdf" "$dir/text.txt" || fail "pdftotext"
for words in 'A long document' 'the chapter on'; do
  grep -q "$words" "$dir/text.txt" || fail "text lost: $words"
done
for words in 'текст' 'город' 'κείμενο' 'σελίδα' 'słowo' 'źródło'; do
  grep -q "$words" "$dir/text.txt" || fail "text lost: $words"
done
python3 -c '
import sys
long = [w for w in open(sys.argv[1], encoding="utf-8").read().replace(",", " ").replace(".", " ").split() if len(w) > 12]
assert not long, long[:3]' "$dir/text.txt" || fail "words run together"

qpdf --json "$dir/long.pdf" > "$dir/doc.json" || fail "qpdf --json"
pdftotext -bbox "$dir/long.pdf" "$dir/words.html" || fail "pdftotext -bbox"
python3 - "$dir/doc.json" "$dir/words.html" << 'PY' || fail "pages or links"
import collections, html, json, re, sys
objects = json.load(open(sys.argv[1]))["qpdf"][1]
def value(ref):
    o = objects["obj:" + ref] if isinstance(ref, str) else None
    return o.get("value", o) if o else ref
pages = [o["value"] for o in objects.values()
         if isinstance(o, dict) and isinstance(o.get("value"), dict) and o["value"].get("/Type") == "/Page"]
# The page tree's order is the reading order.
root = next(o["value"] for o in objects.values()
            if isinstance(o, dict) and isinstance(o.get("value"), dict) and o["value"].get("/Type") == "/Pages")
pages = [value(k) for k in root["/Kids"]]
words = []  # per page: (text, centre x, centre y from the bottom)
for page in re.findall(r"<page .*?</page>", open(sys.argv[2]).read(), re.S):
    words.append([(html.unescape(w[4]), (float(w[0]) + float(w[2])) / 2, 842 - (float(w[1]) + float(w[3])) / 2)
                  for w in re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>', page)])
assert len(words) == len(pages), (len(words), len(pages))
links = 0
found = {}
for number, page in enumerate(pages):
    for ref in page["/Contents"] if isinstance(page["/Contents"], list) else [page["/Contents"]]:
        assert value(ref)["stream"]["dict"].get("/Filter") == "/FlateDecode", ("uncompressed page", number)
    per_uri = collections.Counter()
    for ref in page.get("/Annots", []):
        a = value(ref)
        uri = value(a["/A"])["/URI"].removeprefix("u:")
        r = a["/Rect"]
        per_uri[uri] += 1
        links += 1
        inside = [w for w, x, y in words[number] if r[0] <= x <= r[2] and r[1] <= y <= r[3]]
        assert inside, (number, uri, r)
        found[uri] = found.get(uri, []) + inside
        assert re.fullmatch(r"https://quillamy\.example\.org/chapters/\d+", uri), uri
    # One annotation per link and line: a link of six words wraps at most once.
    assert all(n <= 2 for n in per_uri.values()), (number, per_uri)
assert links >= 7, links
# Each link covers its own words ("the chapter on" and three more) and nothing else.
for uri, inside in found.items():
    assert inside[:3] == ["the", "chapter", "on"] and len(inside) == 6, (uri, inside)
PY
# Every list marker (a bullet or a number) is on the page of its item's first line, on the
# same baseline: text extraction without -layout may print a marker of a smaller face on a line
# of its own, but its words are there beside it.
python3 - "$dir/words.html" << 'PY' || fail "a list marker apart from its item"
import html, re, sys
markers = 0
for number, page in enumerate(re.findall(r"<page .*?</page>", open(sys.argv[1]).read(), re.S)):
    words = [(html.unescape(w[4]), float(w[0]), float(w[2]), float(w[3]))
             for w in re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>', page)]
    for text, x0, x1, bottom in words:
        if x0 < 50 and re.fullmatch(r"\d+\.|\u2022", text):
            markers += 1
            beside = [w for w in words if x1 < w[1] < x1 + 30 and abs(w[3] - bottom) < 2]
            assert beside, (number + 1, text, x0, bottom)
assert markers >= 12, markers
PY

# Every list marker ("N." or a bullet at the left of its line) sits on the baseline of its
# item's first word, as the page lays them out, although marker and text differ in size: the
# baselines from mutool's structured text (each character's origin).
mutool draw -q -F stext -o "$dir/text.xml" "$dir/long.pdf" 2> /dev/null || fail "mutool draw"
python3 - "$dir/text.xml" << 'PY' || fail "markers off their items' baselines"
import re, sys
import xml.etree.ElementTree as ET
# Words per page: text, left, right, the baseline of their first character, size.
pages = []
for page in ET.parse(sys.argv[1]).getroot().iter("page"):
    words = []
    for font in page.iter("font"):
        size = float(font.get("size"))
        word = None
        for c in font.iter("char"):
            ch = c.get("c")
            if ch.isspace():
                word = None
                continue
            x, y = float(c.get("x")), float(c.get("y"))
            if not (word and abs(word[3] - y) < 0.001 and x >= word[2] - 1):
                word = ["", x, x, y, size]
                words.append(word)
            word[0] += ch
            quad = [float(v) for v in c.get("quad").split()]
            word[2] = max(quad[2], quad[6])
    pages.append(words)
markers = 0
for number, words in enumerate(pages):
    for text, left, right, base, size in words:
        if not (re.fullmatch(r"\d+\.", text) or text == "\u2022"):
            continue
        # The item's first word: the nearest word to the right, within the level's indent.
        beside = [w for w in words if 0 <= w[1] - right < 40 and abs(w[3] - base) < 3]
        if not beside:
            continue
        first = min(beside, key=lambda w: w[1])
        if first[4] == size:
            continue
        markers += 1
        assert abs(first[3] - base) <= 0.01, (number, text, base, first)
assert markers >= 12, markers
PY
echo "quillamy-publish long document: all cases passed"
