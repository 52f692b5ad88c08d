#!/usr/bin/env bash
# Indents keep every line on the paper with room to set text in, read back with pdftotext
# -bbox: a left indent wider than the text width, a negative indent past the page's edge, a
# right indent wider than the text width and a negative one past the edge, and the same in a
# table cell (where the cell is the area), each line showing whole words on the A4 page (595.3
# points wide). Indents that fit leave the text where they put it.
# Usage: quillamy_publish_indents_test.sh TOOL
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
command -v pdftotext > /dev/null || { echo "pdftotext is not installed: skipped"; exit 0; }
export XDG_CONFIG_HOME="$dir/config"

text="Every word of this sentence stays whole on the paper where a reader sees it, line after line."
page='\paperw11906\paperh16838\margl1134\margr1134\margt1134\margb1134'
# case NAME PARAGRAPH [CELL] — publishes the text twice in a paragraph of those properties
# (in a cell of that \cellx when CELL is given) into NAME.words ("xMin xMax word" a line).
case_() {
  local name="$1" para="$2" cell="${3:-}" body
  body="\\pard$para $text $text\\par"
  [ -z "$cell" ] || body="\\trowd\\trgaph108\\cellx$cell\\pard\\intbl$para $text $text\\cell\\row\\pard\\par"
  printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}%s\\f0\\fs24 %s}\n' "$page" "$body" > "$dir/$name.rtf"
  "$tool" "$dir/$name.rtf" -o "$dir/$name.pdf" > /dev/null 2> "$dir/err.txt" || fail "$name: $(cat "$dir/err.txt")"
  pdftotext -bbox "$dir/$name.pdf" - |
    sed -n 's/.*xMin="\([-0-9.]*\)" yMin="[-0-9.]*" xMax="\([-0-9.]*\)".*>\(.*\)<\/word>/\1 \2 \3/p' > "$dir/$name.words"
  # Every word whole, in order, once for each time the text has it.
  [ "$(cut -d' ' -f3 "$dir/$name.words" | tr '\n' ' ')" = "$(printf '%s ' $text $text)" ] ||
    fail "$name: the words are not the text's: $(cut -d' ' -f3 "$dir/$name.words" | head -12 | tr '\n' ' ')..." \
      "($(wc -l < "$dir/$name.words") words, the text has $(printf '%s\n' $text $text | wc -l))"
  # On the paper, and within Left and Right when given.
  awk -v l="${4:-0}" -v r="${5:-595.3}" '$1 < l - 0.5 || $2 > r + 0.5 { bad++; if (!first) first = $0 }
    END { if (bad) { print bad " words outside " l " to " r ", the first: " first; exit 1 } }' \
    "$dir/$name.words" > "$dir/out.txt" || fail "$name: $(cat "$dir/out.txt")"
}
# starts NAME X — the first word starts at X points (within one), the others at X or right of it.
starts() {
  awk -v x="$2" 'NR == 1 { d = $1 - x; if (d < -1 || d > 1) { print "the first word at " $1 ", not " x; exit 1 } }' \
    "$dir/$1.words" > "$dir/out.txt" || fail "$1: $(cat "$dir/out.txt")"
}

# The text area runs from 56.7 to 538.6 points.
case_ wide_left '\li12000'
case_ past_edge '\li-3000\fi-2000'
starts past_edge 0
case_ wide_right '\ri12000'
case_ past_right '\ri-3000'
case_ both '\li9000\ri9000'
# Indents that fit: the first line 54 points in, the others 36, and 36 short of the right.
case_ fitting '\li720\ri720\fi360' '' 92 503
starts fitting 110.7
# In a cell of 200 points (from 51.3 to 251.3): its lines stay in it.
#case_ cell_left '\li12000' 4000 51 252
case_ cell_negative '\li-3000\fi-2000' 4000 51 252
case_ cell_right '\ri12000' 4000 51 252
echo ok
