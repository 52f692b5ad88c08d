#!/usr/bin/env bash
# paginate from the outside: shorter pages give more of them, every page starts where the one
# before it ended, and bad input gives one line on stderr and a failure.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
samples="$2"

doc="$samples/styles-and-lists.rvf"
"$tool" "$doc" --width 400 --height 2000 > "$dir/tall.txt" || fail "tall pages"
head -1 "$dir/tall.txt" | grep -q '^pages 1 ' || fail "tall: $(cat "$dir/tall.txt")"
"$tool" "$doc" --width 400 --height 120 > "$dir/short.txt" || fail "short pages"
pages=$(head -1 "$dir/short.txt" | awk '{ print $2 }')
[ "$pages" -ge 3 ] || fail "short: $(cat "$dir/short.txt")"
[ "$(grep -c '^[0-9]*: ' "$dir/short.txt")" -eq "$pages" ] || fail "short: one line per page: $(cat "$dir/short.txt")"
grep -q '^1: 0 0 0 ' "$dir/short.txt" || fail "page 1 does not start the document"
# Draw items and start positions grow from page to page.
awk -F'[: ]+' '/^[0-9]+: / { if (NR > 3 && ($2 <= d || $6 <= y)) bad = 1; d = $2; y = $6 } END { exit bad }' \
  "$dir/short.txt" || fail "page starts do not grow: $(cat "$dir/short.txt")"

head -c 4096 /dev/urandom > "$dir/noise.rvf"
for args in "$dir/noise.rvf --width 100 --height 100" "$dir/missing.rvf --width 100 --height 100" \
            "$doc --width 100" "$doc --width 0 --height 100" "$doc --width 100 --height x" \
            "$doc --width 100 --height 100 --dpi 5000" "$doc --depth 100 --height 100"; do
  # shellcheck disable=SC2086
  "$tool" $args > /dev/null 2> "$dir/err.txt" && fail "accepted: $args"
  [ "$(wc -l < "$dir/err.txt")" -eq 1 ] || fail "stderr is not one line for: $args: $(cat "$dir/err.txt")"
done
echo ok
