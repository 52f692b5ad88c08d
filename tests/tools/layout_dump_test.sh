#!/usr/bin/env bash
# layout-dump from the outside: a paragraph wraps into more lines at a narrower width, twice
# the resolution doubles the margins, and bad input gives one line on stderr and a failure.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"

text='Layout lays every paragraph out into lines for the width it is given'
printf -- "-8 1 3\r\n0 1 0 0 0 0\r\n%s\r\n" "$text" > "$dir/para.rvf"
"$tool" "$dir/para.rvf" --width 2000 > "$dir/wide.txt" || fail "wide layout"
"$tool" "$dir/para.rvf" --width 100 > "$dir/narrow.txt" || fail "narrow layout"
head -1 "$dir/wide.txt" | grep -q '^document width .* draw items 1$' || fail "wide: $(cat "$dir/wide.txt")"
grep -q '^0: 0 1 68 ' "$dir/wide.txt" || fail "wide: the line does not hold the whole text"
lines=$(grep -c '^[0-9]*: 0 ' "$dir/narrow.txt")
[ "$lines" -gt 3 ] || fail "narrow: only $lines lines"
"$tool" "$dir/para.rvf" --width 300 --dpi 192 > "$dir/double.txt" || fail "192 dpi"
# Margins are screen pixels: twice as many device pixels at twice the resolution.
grep -q '^0: 0 1 [0-9]* 10 ' "$dir/double.txt" || fail "192 dpi: $(cat "$dir/double.txt")"
grep -q '^0: 0 1 [0-9]* 5 ' "$dir/narrow.txt" || fail "96 dpi: $(cat "$dir/narrow.txt")"

head -c 4096 /dev/urandom > "$dir/noise.rvf"
for args in "$dir/noise.rvf --width 100" "$dir/missing.rvf --width 100" "$dir/para.rvf" \
            "$dir/para.rvf --width -3" "$dir/para.rvf --width 100 --dpi 0" "$dir/para.rvf --height 3"; do
  # shellcheck disable=SC2086
  "$tool" $args > /dev/null 2> "$dir/err.txt" && fail "accepted: $args"
  [ "$(wc -l < "$dir/err.txt")" -eq 1 ] || fail "stderr is not one line for: $args"
done
echo ok
