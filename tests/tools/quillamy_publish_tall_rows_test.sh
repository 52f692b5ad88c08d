#!/usr/bin/env bash
# A table row taller than a page goes on over the pages after it, read back by programs we did
# not write (qpdf, pdfinfo, pdftotext): a cell of 150 lines, a cell holding one word of 10,000
# letters, a tall row of a table nested in a cell, a tall row under a heading row (repeated
# above every piece of the row) and a tall row beside a short cell. Every line comes once, in
# order, none lost at a page's end and none drawn twice; the text after the table follows on
# the last page. A nested table of 110 rows, then four lines, in a cell merged over two rows
# (HTML rowspan and RTF \clvmgf/\clvmrg) shows every line once, in order, and each where a
# reader sees it: pdftotext reads text that its cell's clip hides, so each line must have ink
# under it on the page as pdftoppm draws it.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
export XDG_CONFIG_HOME="$dir/config"

lines() {  # lines SEPARATOR: "line 1" .. "line 150" with SEPARATOR between
  for i in $(seq 1 150); do
    [ "$i" -gt 1 ] && printf '%s' "$1"
    printf 'line %d' "$i"
  done
}
word=$(for _ in $(seq 1 1000); do printf 'abcdefghij'; done)

printf '{\\rtf1\\ansi\\trowd\\cellx4000\\pard\\intbl %s\\cell\\row\\pard After\\par}\n' "$(lines '\par ')" \
  > "$dir/lines.rtf"
printf '{\\rtf1\\ansi\\trowd\\cellx4000\\pard\\intbl %s\\cell\\row\\pard After\\par}\n' "$word" > "$dir/word.rtf"
printf '<html><body><table border="1"><tr><td>Outer<table border="1"><tr><td>%s</td></tr></table></td></tr></table><p>After</p></body></html>\n' \
  "$(lines '<br>')" > "$dir/nested.html"
printf '{\\rtf1\\ansi\\trowd\\trhdr\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx4000\\pard\\intbl Heading\\cell\\row\\trowd\\clcbpat1\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\cellx4000\\pard\\intbl %s\\cell\\row\\pard After\\par}\n' \
  "$(lines '\par ')" > "$dir/heading.rtf"
sed -i 's/^{\\rtf1\\ansi/{\\rtf1\\ansi{\\colortbl;\\red255\\green255\\blue204;}/' "$dir/heading.rtf"
printf '{\\rtf1\\ansi\\trowd\\clvertalc\\cellx3000\\cellx6000\\pard\\intbl Beside\\cell %s\\cell\\row\\pard After\\par}\n' \
  "$(lines '\par ')" > "$dir/beside.rtf"

for name in lines word nested heading beside; do
  src=$(ls "$dir/$name".*)
  pdf="$dir/$name.pdf"
  "$tool" "$src" -o "$pdf" > /dev/null 2> "$dir/err.txt" || fail "$name: $(cat "$dir/err.txt")"
  [ ! -s "$dir/err.txt" ] || fail "$name: a message: $(cat "$dir/err.txt")"
  qpdf --check "$pdf" > "$dir/check.txt" 2>&1 || fail "$name: qpdf --check: $(cat "$dir/check.txt")"
  pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
  [ "$pages" -ge 3 ] || fail "$name: $pages page(s), the row needs three"
  pdftotext "$pdf" - | tr -d '\f' | grep . > "$dir/$name.txt"
  pdftotext -f "$pages" -l "$pages" "$pdf" - | tr -d '\f' | grep -qx After || fail "$name: After is not on the last page"
  [ "$(grep -cx After "$dir/$name.txt")" -eq 1 ] || fail "$name: After not once"
  if [ "$name" = word ]; then
    # The word is broken into lines of letters: all of them, in order, each once.
    [ "$(grep -vx After "$dir/$name.txt" | tr -d ' \n')" = "$word" ] ||
      fail "word: $(grep -vx After "$dir/$name.txt" | tr -d ' \n' | wc -c) letters of 10000"
    continue
  fi
  [ "$(grep -x 'line [0-9]*' "$dir/$name.txt")" = "$(lines $'\n')" ] ||
    fail "$name: the lines: $(grep -x 'line [0-9]*' "$dir/$name.txt" | sed -n '1p;$p' | tr '\n' ' ')" \
      "($(grep -cx 'line [0-9]*' "$dir/$name.txt") of 150)"
  case $name in
  nested)
    [ "$(grep -cx Outer "$dir/$name.txt")" -eq 1 ] || fail "nested: Outer not once" ;;
  beside)
    [ "$(grep -cx Beside "$dir/$name.txt")" -eq 1 ] || fail "beside: the short cell not once"
    pdftotext -l 1 "$pdf" - | grep -qx Beside || fail "beside: the short cell is not on page 1" ;;
  heading)
    # Every page that has lines of the row has the heading row above them.
    for p in $(seq 1 "$pages"); do
      text=$(pdftotext -f "$p" -l "$p" "$pdf" - | grep .)
      if echo "$text" | grep -qx 'line [0-9]*'; then
        [ "$(echo "$text" | head -1)" = Heading ] || fail "heading: page $p starts with $(echo "$text" | head -1)"
      fi
    done ;;
  esac
done

# inked PDF — each line of the words pdftotext finds on the pages ("page N: words" a line, in
# the order read) with the number of its words that have no ink under them (drawn but
# clipped away) or lie off the page.
inked() {
  pdftoppm -r 72 -gray "$1" "$dir/ink" || fail "pdftoppm $1"
  pdftotext -bbox "$1" - | python3 -c '
import glob, re, sys
pages = sorted(glob.glob(sys.argv[1] + "-*.pgm"), key=lambda n: int(re.findall(r"-(\d+)\.pgm$", n)[0]))
def pgm(name):
    data = open(name, "rb").read()
    m = re.match(rb"P5\s+(\d+)\s+(\d+)\s+\d+\s", data)
    return int(m.group(1)), int(m.group(2)), data[m.end():]
lines, page = [], -1
for kind, rest in re.findall(r"<(page|word) ([^>]*>[^<]*)", sys.stdin.read()):
    if kind == "page":
        page += 1
        w, h, px = pgm(pages[page])
        continue
    box = [float(v) for v in re.findall(r"=\"([-\d.]+)\"", rest)]
    word = rest.split(">", 1)[1]
    # The middle of the box, where a letter has ink and a cell border beside it has none.
    x0, x1 = box[0] + (box[2] - box[0]) * 0.1, box[2] - (box[2] - box[0]) * 0.1
    y0, y1 = box[1] + (box[3] - box[1]) * 0.25, box[3] - (box[3] - box[1]) * 0.25
    off = box[0] < 0 or box[1] < 0 or box[2] > w or box[3] > h
    ink = not off and any(px[y * w + x] < 128 for y in range(max(0, int(y0)), min(h, int(y1) + 1))
                          for x in range(max(0, int(x0)), min(w, int(x1) + 1)))
    # A word goes on the line before when it follows it closely (cells side by side are apart).
    if not lines or lines[-1][0] != page or abs(lines[-1][3] - box[1]) > 1 or box[0] - lines[-1][4] > box[3] - box[1]:
        lines.append([page, [], 0, box[1], 0])
    lines[-1][1].append(word)
    lines[-1][2] += not ink
    lines[-1][4] = box[2]
for page, words, blind, _, _ in lines:
    print("page %d: %s%s" % (page + 1, " ".join(words), " (%d unseen)" % blind if blind else ""))
' "$dir/ink"
  rm -f "$dir"/ink-*.pgm
}

words="$(dirname "${BASH_SOURCE[0]}")/../data/words"
want=$( (seq -f 'nested line %g' 1 110; seq -f 'after line %g' 1 4) | tr '\n' /)
for src in "$words/tall_merged_nested.html" "$words/tall_merged_nested.rtf"; do
  name=$(basename "$src")
  pdf="$dir/$name.pdf"
  "$tool" "$src" -o "$pdf" > /dev/null 2> "$dir/err.txt" || fail "$name: $(cat "$dir/err.txt")"
  [ ! -s "$dir/err.txt" ] || fail "$name: a message: $(cat "$dir/err.txt")"
  inked "$pdf" > "$dir/inked.txt"
  unseen=$(grep -c 'unseen' "$dir/inked.txt")
  [ "$unseen" -eq 0 ] || fail "$name: $unseen line(s) drawn where no reader sees them, first" \
    "$(grep -m1 unseen "$dir/inked.txt"); of them $(grep unseen "$dir/inked.txt" | grep -c 'nested line')" \
    "nested and $(grep unseen "$dir/inked.txt" | grep -c 'after line') after the table"
  got=$(sed 's/^page [0-9]*: //' "$dir/inked.txt" | grep -x '\(nested\|after\) line [0-9]*' | tr '\n' /)
  [ "$got" = "$want" ] || fail "$name: the lines are not each once in order: $got"
  for line in 'short top' 'short bottom' 'after the table'; do
    [ "$(grep -c ": $line\$" "$dir/inked.txt")" -eq 1 ] || fail "$name: '$line' not once: $(cat "$dir/inked.txt")"
  done
done
echo ok
