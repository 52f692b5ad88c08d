#!/usr/bin/env bash
# A table row taller than a page goes on over the pages after it, read back by programs we did
# not write (qpdf, pdfinfo, pdftotext): a cell of 150 lines, a cell holding one word of 10,000
# letters, a tall row of a table nested in a cell, a tall row under a heading row (repeated
# above every piece of the row) and a tall row beside a short cell. Every line comes once, in
# order, none lost at a page's end and none drawn twice; the text after the table follows on
# the last page.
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
echo ok
