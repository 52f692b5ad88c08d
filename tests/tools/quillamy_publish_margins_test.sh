#!/usr/bin/env bash
# quillamy-publish puts the text where the page margins say, as LibreOffice does with the same
# RTF (its positions are in tests/data/margins/README.md), read with pdftotext -bbox (and the
# first line's baseline with mutool, as the two writers give their fonts different heights and
# pdftotext's boxes follow them); a table
# made for wider paper than --paper or --margins leave is fitted to the text width, every word of
# it on the page and none over another.
set -u
tool="$1"
data="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export XDG_CONFIG_HOME="$dir/config"

# publish NAME INPUT OPTIONS... — NAME.pdf in $dir, sound, and its words with their boxes in
# NAME.words ("xMin yMin xMax yMax word" a line, page by page).
publish() {
  local name="$1" input="$2"; shift 2
  "$tool" "$input" -o "$dir/$name.pdf" "$@" > /dev/null 2> "$dir/err.txt" || fail "$name: publish: $(cat "$dir/err.txt")"
  qpdf --check "$dir/$name.pdf" > "$dir/check.txt" 2>&1 || fail "$name: qpdf --check: $(cat "$dir/check.txt")"
  pdftotext -bbox "$dir/$name.pdf" - |
    sed -n 's/.*<page width="\([0-9.]*\)".*/page \1/p; s/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)" xMax="\([0-9.]*\)" yMax="\([0-9.]*\)">\(.*\)<\/word>/\1 \2 \3 \4 \5/p' \
    > "$dir/$name.words"
  mutool draw -F stext -o - "$dir/$name.pdf" 2> /dev/null | grep -m1 '<char ' |
    sed 's/.* y="\([0-9.]*\)".*/\1/' > "$dir/$name.baseline"
}

# baseline NAME VALUE — the first line's baseline lies within 2 points of VALUE.
baseline() {
  awk -v want="$2" '{ d = $1 - want; if (d < 0) d = -d; ok = d <= 2 } END { exit !ok }' "$dir/$1.baseline" ||
    fail "$1: the first line's baseline at $(cat "$dir/$1.baseline"), LibreOffice $2"
}

# near NAME WORD FIELD VALUE — the last WORD's field (xMin or xMax) lies within 2 points of
# VALUE.
near() {
  local name="$1" word="$2" field="$3" want="$4" col
  case "$field" in xMin) col=1 ;; xMax) col=3 ;; esac
  awk -v w="$word" -v c="$col" -v want="$want" -v f="$field" '
    $5 == w { at = $c }
    END { if (at == "") { print w " missing"; exit 1 }
          d = at - want; if (d < 0) d = -d
          if (d > 2) { printf "%s at %s %.1f, not %.1f\n", w, f, at, want; exit 1 } }' \
    "$dir/$name.words" > "$dir/near.txt" || fail "$name: $(cat "$dir/near.txt")"
}

# The margins of the document: where LibreOffice puts the same RTF.
publish rtf "$data/margins.rtf"
near rtf Leftmost xMin 71.0
baseline rtf 82.1
near rtf Price xMin 71.0
near rtf 1234.50 xMax 524.6
near rtf margin. xMax 524.5
# The price at the tab stop at the text width stays on the line of its label.
awk '$5 == "Price" { p = $2 } $5 == "1234.50" { q = $2 } END { d = p - q; exit !(p != "" && d < 1 && d > -1) }' \
  "$dir/rtf.words" || fail "the price left the line of its label: $(cat "$dir/rtf.words")"
# Margins given to the publisher: where LibreOffice puts the RTF with those margins.
publish given "$data/margins.rtf" --margins 40
near given Leftmost xMin 113.5
baseline given 124.6
near given margin. xMax 481.9

# fits NAME RIGHT — every word of the wide table is there once, ends left of RIGHT (points) and
# overlaps no other word on its line.
fits() {
  local name="$1" right="$2" word
  for word in Apple banana cherry damson elder fig grape. Kiwi lemon mango nectarine orange papaya quince. \
      Raspberry strawberry tangerine ugli vanilla watermelon.; do
    [ "$(awk -v w="$word" '$5 == w' "$dir/$name.words" | wc -l)" -eq 1 ] ||
      fail "$name: '$word' is not on the page once: $(cat "$dir/$name.words")"
  done
  awk -v r="$right" '$1 != "page" && $3 > r { print "past " r ": " $0; bad = 1 } END { exit bad }' \
    "$dir/$name.words" > "$dir/past.txt" || fail "$name: $(cat "$dir/past.txt")"
  awk '$1 != "page" { n++; x0[n] = $1; y0[n] = $2; x1[n] = $3; y1[n] = $4; w[n] = $5 }
       END { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
               if (x0[i] < x1[j] - 0.5 && x0[j] < x1[i] - 0.5 && y0[i] < y1[j] - 0.5 && y0[j] < y1[i] - 0.5) {
                 print w[i] " over " w[j]; bad = 1 }
             exit bad }' "$dir/$name.words" > "$dir/over.txt" || fail "$name: $(cat "$dir/over.txt")"
}

# The table's own A4 page leaves it as it is: 169 mm from the 20 mm margin.
publish table "$data/wide_table.rtf"
fits table 541
# Narrower paper or wider margins than the file's: fitted to the text width the run lays out.
publish a5 "$data/wide_table.rtf" --paper A5
fits a5 363
publish margins60 "$data/wide_table.rtf" --margins 60
fits margins60 427
publish small "$data/wide_table.rtf" --paper 120x170
fits small 284
# Fitted as the same table is in a file whose own paper is A5.
sed 's/\\paperw11906\\paperh16838/\\paperw8391\\paperh11906/' "$data/wide_table.rtf" > "$dir/own_a5.rtf"
publish own_a5 "$dir/own_a5.rtf"
for word in Kiwi Raspberry; do
  near a5 "$word" xMin "$(awk -v w="$word" '$5 == w { print $1 }' "$dir/own_a5.words")"
done
echo "ok"
