#!/usr/bin/env bash
# quillamy-publish keeps the positions an RTF document states in twips, read with pdftotext
# -bbox in points from the page's top left corner: a margin of one inch starts the text 72 pt
# from the edge (not at a whole number of millimetres), a right tab stop at the text width keeps
# the page number of a contents line on its title's line, and the last word of a cell stays in
# its cell, however little it passes the column's width.
# Usage: quillamy_publish_positions_test.sh TOOL DATA (tests/data/margins)
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
data="$2"
command -v pdftotext > /dev/null || { echo "pdftotext is not installed: skipped"; exit 0; }
export XDG_CONFIG_HOME="$dir/config"

# publish NAME INPUT OPTIONS... — NAME.pdf in $dir and its words with their boxes in NAME.words
# ("xMin yMin xMax yMax word" a line).
publish() {
  local name="$1" input="$2"
  shift 2
  "$tool" "$input" -o "$dir/$name.pdf" "$@" > /dev/null 2> "$dir/err.txt" || fail "$name: publish: $(cat "$dir/err.txt")"
  pdftotext -bbox "$dir/$name.pdf" - |
    sed -n 's/.*xMin="\([0-9.]*\)" yMin="\([0-9.]*\)" xMax="\([0-9.]*\)" yMax="\([0-9.]*\)">\(.*\)<\/word>/\1 \2 \3 \4 \5/p' \
      > "$dir/$name.words"
}

# at NAME WORD FIELD VALUE — the first WORD's field (xMin or xMax) lies within 0.2 pt of VALUE.
at() {
  local col
  case "$3" in xMin) col=1 ;; xMax) col=3 ;; esac
  awk -v w="$2" -v c="$col" -v want="$4" -v f="$3" '
    $5 == w && at == "" { at = $c }
    END { if (at == "") { print w " missing"; exit 1 }
          d = at - want; if (d < 0) d = -d
          if (d > 0.2) { printf "%s at %s %.2f, not %.2f\n", w, f, at, want; exit 1 } }' \
    "$dir/$1.words" > "$dir/at.txt" || fail "$1: $(cat "$dir/at.txt")"
}

# Letter with margins of one inch (1440 twips): the text starts 72 pt from the left edge and a
# right-aligned line ends 72 pt from the right one (612 - 72).
publish inch "$data/one_inch.rtf"
at inch Leftmost xMin 72.0
at inch margin. xMax 540.0
# Margins given in millimetres are those: 25 mm is 94 units of 96, 70.5 pt.
publish given "$data/one_inch.rtf" --margins 25
at given Leftmost xMin 70.5

# A4 with margins of 2 cm (1134 twips) and contents lines with a right tab stop with dots at the
# text width (9638 twips): each page number on the line of its title, ending at the margin.
publish contents "$data/contents.rtf"
for pair in Introduction:1 started:12 Index:345; do
  title="${pair%%:*}" number="${pair##*:}"
  awk -v t="$title" -v n="$number" '
    $5 == t { ty = $2 } $5 == n { ny = $2; nx = $3 }
    END { if (ty == "" || ny == "") { print t " or " n " missing"; exit 1 }
          d = ty - ny; if (d < 0) d = -d
          if (d > 1) { printf "%s at y %s, its page number %s at y %s\n", t, ty, n, ny; exit 1 }
          if (nx > 595 - 56.7 + 0.5) { printf "%s ends at %s, past the margin\n", n, nx; exit 1 } }' \
    "$dir/contents.words" > "$dir/line.txt" || fail "contents: $(cat "$dir/line.txt")"
done
# Two tables of two cells without padding or borders, the first cell's text wrapped at its width:
# each word of the first cell ends where the second cell's text starts or before (before they
# overlapped by a pixel there, and pdftotext read "the" or "on" into the next cell).
publish cells "$data/cell_edges.rtf"
awk '{ y[NR] = $2; x1[NR] = $3; w[NR] = $5; t[NR] = n }
     $5 == "Between" { para[$2] = 1; n++ }
     $5 ~ /^Cell[0-9]+$/ { edge[n] = $1; cells++ }
     $5 ~ /.Cell[0-9]+$/ { print "merged: " $5; bad = 1 }
     END { if (cells != 2) { print cells + 0 " second cells, not 2"; bad = 1 }
           for (i = 1; i <= NR; i++)
             if (!(y[i] in para) && w[i] !~ /Cell/ && x1[i] > edge[t[i]] + 0.01) {
               printf "%s ends at %.2f, past the next cell at %.2f\n", w[i], x1[i], edge[t[i]]; bad = 1 }
           exit bad }' "$dir/cells.words" > "$dir/cells.txt" || fail "cells: $(cat "$dir/cells.txt")"
echo "ok"
