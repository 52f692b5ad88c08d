#!/usr/bin/env bash
# quillamy-publish draws no header or footer unless asked; with --header and --footer every page
# shows its line (the print macros expanded) above and below the text, as pdftotext and mutool
# read them; a date and time are the same on every page.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
export XDG_CONFIG_HOME="$dir/config"

for i in $(seq 1 60); do printf 'Paragraph %d of a text long enough for three pages and more.\n\n' "$i"; done > "$dir/long.txt"
"$tool" "$dir/long.txt" -o "$dir/plain.pdf" > /dev/null 2> "$dir/err.txt" || fail "publish: $(cat "$dir/err.txt")"
"$tool" "$dir/long.txt" -o "$dir/hf.pdf" --header "- &p -" --footer "Page &p of &P" > /dev/null 2> "$dir/err.txt" ||
  fail "publish with header: $(cat "$dir/err.txt")"
pages=$(pdfinfo "$dir/hf.pdf" | awk '/^Pages:/ { print $2 }')
[ "$pages" -ge 2 ] || fail "$pages pages"
pdftotext -layout "$dir/plain.pdf" - | grep -qE '^ *- ?1 ?- *$' && fail "a header without --header"

for p in $(seq 1 "$pages"); do
  pdftotext -layout -f "$p" -l "$p" "$dir/hf.pdf" "$dir/page.txt" || fail "pdftotext page $p"
  # The header is the page's first line, the footer its last (pdftotext may close up the blanks
  # around a lone digit; mutool below reads them).
  head -n 1 "$dir/page.txt" | grep -qE "^ +- ?$p ?- *\$" || fail "page $p header: $(head -n 1 "$dir/page.txt")"
  grep -v '^\s*$' "$dir/page.txt" | tr -d '\f' | grep -v '^\s*$' | tail -n 1 | grep -qE "^ +Page $p of $pages *\$" ||
    fail "page $p footer: $(tail -n 3 "$dir/page.txt")"
done
mutool draw -F txt -o "$dir/m.txt" "$dir/hf.pdf" 1 2> /dev/null || fail "mutool"
grep -qx -- '- 1 -' "$dir/m.txt" || fail "mutool reads: $(head -n 2 "$dir/m.txt")"

# The date and time are taken once for the document: every page shows the same minute.
"$tool" "$dir/long.txt" -o "$dir/dt.pdf" --header "&d &t" > /dev/null 2> "$dir/err.txt" ||
  fail "publish with a date: $(cat "$dir/err.txt")"
for p in $(seq 1 "$pages"); do
  pdftotext -layout -f "$p" -l "$p" "$dir/dt.pdf" - | head -n 1 | sed 's/^ *//; s/ *$//'
done > "$dir/dates.txt"
[ "$(sort -u "$dir/dates.txt" | wc -l)" = 1 ] || fail "the pages show other dates or times: $(sort -u "$dir/dates.txt")"
grep -q ':' "$dir/dates.txt" || fail "no time in the header: $(head -n 1 "$dir/dates.txt")"

"$tool" "$dir/long.txt" -o "$dir/x.pdf" --header 2> "$dir/err.txt" && fail "--header without a text"
grep -q -- '--header needs a text' "$dir/err.txt" || fail "message: $(cat "$dir/err.txt")"
echo OK
