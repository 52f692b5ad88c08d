#!/usr/bin/env bash
# quillamy-publish writing PDF, checked by programs we did not write: qpdf (structure, link
# annotations), pdfinfo (pages, page size, document information), pdftotext (the text in
# order, in several scripts), pdffonts (embedded subsets), pdfimages (the picture).
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
samples="$2"
export XDG_CONFIG_HOME="$dir/config"

# The samples, as ./run publishes them: one path per line on stdout, nothing on stderr.
"$tool" --outdir "$dir" "$samples"/*.rvf > "$dir/paths.txt" 2> "$dir/err.txt" || fail "samples: $(cat "$dir/err.txt")"
[ ! -s "$dir/err.txt" ] || fail "stderr not empty: $(cat "$dir/err.txt")"
for name in picture scripts-and-links styles-and-lists; do
  pdf="$dir/$name.pdf"
  grep -qx "$pdf" "$dir/paths.txt" || fail "$name: path not printed: $(cat "$dir/paths.txt")"
  qpdf --check "$pdf" > "$dir/check.txt" 2>&1 || fail "$name: qpdf --check: $(cat "$dir/check.txt")"
  pdfinfo "$pdf" > "$dir/info.txt" || fail "$name: pdfinfo"
  grep -q '^Pages: *1$' "$dir/info.txt" || fail "$name: pages: $(cat "$dir/info.txt")"
  grep -q '^Page size: *595 x 842 pts' "$dir/info.txt" || fail "$name: page size: $(cat "$dir/info.txt")"
  grep -q "^Title: *$name$" "$dir/info.txt" || fail "$name: title: $(cat "$dir/info.txt")"
  grep -q '^Creator: *Quillamy$' "$dir/info.txt" || fail "$name: creator: $(cat "$dir/info.txt")"
  grep -q '^Author: *.' "$dir/info.txt" || fail "$name: author: $(cat "$dir/info.txt")"
  # Every font embedded as a subset with a ToUnicode map.
  pdffonts "$pdf" | tail -n +3 > "$dir/fonts.txt"
  [ -s "$dir/fonts.txt" ] || fail "$name: no fonts"
  awk '{ if ($(NF-4) != "yes" || $(NF-3) != "yes") bad = 1 } END { exit bad }' "$dir/fonts.txt" ||
    fail "$name: a font is not an embedded subset: $(cat "$dir/fonts.txt")"
  awk '{ if ($(NF-2) != "yes") bad = 1 } END { exit bad }' "$dir/fonts.txt" ||
    fail "$name: a font without ToUnicode: $(cat "$dir/fonts.txt")"
done

pdftotext "$dir/scripts-and-links.pdf" "$dir/scripts.txt"
for words in 'English: The quick brown fox' 'Съешь же ещё этих мягких французских булок' \
  'Ξεσκεπάζω την ψυχοφθόρα βδελυγμία' 'Zażółć gęślą jaźń' 'préfère les jattes de kiwis'; do
  grep -q "$words" "$dir/scripts.txt" || fail "text lost: $words: $(cat "$dir/scripts.txt")"
done
# The lines come in document order.
grep -n 'Русский\|Ελληνικά' "$dir/scripts.txt" | cut -d: -f2 | tr -d ' ' | paste -sd, |
  grep -q '^Русский,Ελληνικά$' || fail "order: $(cat "$dir/scripts.txt")"
pdftotext "$dir/styles-and-lists.pdf" - | grep -q 'Numbered items count themselves' || fail "list text lost"
pdfimages -list "$dir/picture.pdf" | grep -q ' 160 *100 ' || fail "picture: $(pdfimages -list "$dir/picture.pdf")"

# Hyperlinks become link annotations with their URIs, on the page, inside the page.
qpdf --json "$dir/scripts-and-links.pdf" > "$dir/links.json" || fail "qpdf --json"
pdftotext -bbox "$dir/scripts-and-links.pdf" "$dir/words.html" || fail "pdftotext -bbox"
python3 - "$dir/links.json" "$dir/words.html" << 'PY' || fail "link annotations"
import json, sys
d = json.load(open(sys.argv[1]))
objects = d["qpdf"][1]
uris, rects = [], []
for key, o in objects.items():
    v = o.get("value") if isinstance(o, dict) else None
    if isinstance(v, dict) and v.get("/Subtype") == "/Link":
        action = v["/A"]
        if isinstance(action, str):
            action = objects["obj:" + action]["value"]
        uris.append(action["/URI"].removeprefix("u:"))
        rects.append(v["/Rect"])
pages = [o["value"] for o in objects.values() if isinstance(o, dict) and isinstance(o.get("value"), dict) and o["value"].get("/Type") == "/Page"]
assert len(pages) == 1 and len(pages[0].get("/Annots", [])) == len(uris), (len(pages), uris)
# One annotation a link: each of its lines is one rectangle, not one per word.
assert sorted(uris) == sorted(set(uris)) and len(uris) == 3, uris
found = set(uris)
for want in ("https://quillamy.example.org/", "mailto:hello@quillamy.example.org", "https://quillamy.example.org/docs/publish"):
    assert want in found, (want, found)
for r in rects:
    assert 0 <= r[0] < r[2] <= 595 and 0 <= r[1] < r[3] <= 842, r
# The word "home" of the first link lies inside an annotation of that link (pdftotext measures
# from the top of the page, PDF rectangles from the bottom).
import re
box = re.search(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">home</word>', open(sys.argv[2]).read())
cx, cy = (float(box[1]) + float(box[3])) / 2, 842 - (float(box[2]) + float(box[4])) / 2
assert any(u == "https://quillamy.example.org/" and r[0] <= cx <= r[2] and r[1] <= cy <= r[3] for u, r in zip(uris, rects)), (cx, cy)
PY

# A long text document flows over several pages and keeps its last line; without -o the PDF
# goes beside the input.
for i in $(seq 1 150); do echo "Line $i of a text long enough to need several pages."; done > "$dir/long.txt"
"$tool" "$dir/long.txt" > "$dir/out.txt" 2> "$dir/err.txt" || fail "long text: $(cat "$dir/err.txt")"
grep -qx "$dir/long.pdf" "$dir/out.txt" || fail "default output path: $(cat "$dir/out.txt")"
qpdf --check "$dir/long.pdf" > /dev/null || fail "long: qpdf --check"
pages=$(pdfinfo "$dir/long.pdf" | awk '/^Pages:/ { print $2 }')
[ "$pages" -ge 3 ] || fail "long: $pages pages"
pdftotext "$dir/long.pdf" - | grep -q 'Line 150 of a text' || fail "long: last line lost"
pdftotext -f "$pages" -l "$pages" "$dir/long.pdf" - | grep -q 'Line 150 of a text' || fail "long: last line not on the last page"

# Small text whose last word carries on with a combining mark in a run of a much larger face
# keeps its own size: the words fill one line and the larger run follows the word at once.
words=$(for i in $(seq 0 13); do printf 'word%d ' "$i"; done)
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}\\f0\\fs20 %scafe{\\f1\\fs72 \\u769? tail}\\par}\n' \
  "$words" > "$dir/mark.rtf"
"$tool" -o "$dir/mark.pdf" "$dir/mark.rtf" > /dev/null 2> "$dir/err.txt" || fail "mark: $(cat "$dir/err.txt")"
pdftotext -bbox "$dir/mark.pdf" - |
  sed -n 's/.*xMin="\([^"]*\)" yMin="[^"]*" xMax="\([^"]*\)" yMax="\([^"]*\)">\(.*\)<\/word>/\4 \1 \2 \3/p' |
  awk '{ x0[$1] = $2; x1[$1] = $3; y1[$1] = $4 }
       END { if (y1["word0"] != y1["cafe"] || x0["tail"] < x1["cafe"] || x0["tail"] > x1["cafe"] + 30) exit 1 }' ||
  fail "mark: $(pdftotext -layout "$dir/mark.pdf" -)"
echo "quillamy-publish PDF: all cases passed"
