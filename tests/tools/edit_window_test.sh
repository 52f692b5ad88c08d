#!/usr/bin/env bash
# edit-window from the outside, on Qt's offscreen platform: what it cannot open it refuses with
# a reason, before any window shows.
set -u
tool="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export QT_QPA_PLATFORM=offscreen

"$tool" --help | grep -q '^usage: edit-window FILE' || fail "--help"
head -c 4096 /dev/urandom > "$dir/noise.rvf"
printf '%%PDF-1.4\n' > "$dir/not.pdf"
for args in "$dir/noise.rvf" "$dir/not.pdf" "$dir/missing.rvf" "" "$dir/not.pdf -o" "a b"; do
  # shellcheck disable=SC2086
  "$tool" $args > /dev/null 2> "$dir/err.txt" && fail "accepted: $args"
  grep -q '^edit-window: ' "$dir/err.txt" || fail "no reason for: $args: $(cat "$dir/err.txt")"
done
exit 0
