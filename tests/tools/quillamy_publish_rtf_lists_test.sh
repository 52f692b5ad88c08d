#!/usr/bin/env bash
# Lists of RTF written by other programs, published as PDF (read back with pdftotext):
# - list levels without a list tab (LibreOffice): the item's text starts at the hanging indent,
#   a full indent step right of its marker, not right after it;
# - our own RTF of the same document publishes every word at the same place (indents kept);
# - bullets and dashes written as text (pandoc's \bullet, \endash) show on the page.
# Usage: quillamy_publish_rtf_lists_test.sh TOOL LIBREOFFICE.rtf PANDOC.rtf
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
libreoffice="$2"
pandoc="$3"
command -v pdftotext > /dev/null || { echo "pdftotext is not installed: skipped"; exit 0; }

# "word xMin yMax" per word of the PDF. Both runs get the same margins: the RTF of another
# program brings its own page setup, ours none.
words() {
  pdftotext -bbox "$1" - | sed -n 's/.*xMin="\([0-9.]*\)".*yMax="\([0-9.]*\)">\(.*\)<\/word>/\3 \1 \2/p'
}

"$tool" "$libreoffice" -o "$dir/lo.pdf" --rtf "$dir/ours.rtf" --margins 10 2> "$dir/err.txt" || fail "libreoffice: $(cat "$dir/err.txt")"
words "$dir/lo.pdf" > "$dir/lo.txt"
for pair in "Apple •" "Banana •" "First 1." "Second 2." "Third 3."; do
  set -- $pair
  # The marker on the item's baseline, left of its text.
  gap=$(awk -v w="$1" -v m="$2" '
    $1 == w { wx[++n] = $2; wy[n] = $3 }
    $1 == m { mx[++k] = $2; my[k] = $3 }
    END {
      for (i = 1; i <= n; ++i)
        for (j = 1; j <= k; ++j)
          if (my[j] - wy[i] < 1.5 && wy[i] - my[j] < 1.5 && mx[j] < wx[i]) { print wx[i] - mx[j]; exit }
    }' "$dir/lo.txt")
  [ -n "$gap" ] || fail "no marker \"$2\" beside \"$1\""
  awk -v g="$gap" 'BEGIN { exit !(g >= 17 && g <= 19) }' ||
    fail "\"$1\" starts $gap pt right of its marker \"$2\", not at the hanging indent (18 pt)"
done

"$tool" "$dir/ours.rtf" -o "$dir/ours.pdf" --margins 10 2> "$dir/err.txt" || fail "our RTF: $(cat "$dir/err.txt")"
words "$dir/ours.pdf" > "$dir/ours.txt"
diff "$dir/lo.txt" "$dir/ours.txt" > "$dir/diff.txt" || fail "our RTF of the lists moves words: $(head -5 "$dir/diff.txt")"

"$tool" "$pandoc" -o "$dir/pandoc.pdf" 2> "$dir/err.txt" || fail "pandoc: $(cat "$dir/err.txt")"
pdftotext -layout "$dir/pandoc.pdf" "$dir/pandoc.txt"
for line in "• Apple" "• Banana" "– Nested one" "– Nested two" "• Cherry"; do
  grep -q "^ *$line\$" "$dir/pandoc.txt" || fail "pandoc: no line \"$line\": $(head -8 "$dir/pandoc.txt")"
done
echo "ok"
