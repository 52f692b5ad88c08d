#!/usr/bin/env bash
# edit-window from the outside, on Qt's offscreen platform: what it cannot open it refuses with
# a reason, before any window shows; every sample opens, and saved at once (--save) it keeps its
# pictures and its links.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
export QT_QPA_PLATFORM=offscreen

"$tool" --help | grep -q '^usage: edit-window FILE' || fail "--help"
head -c 4096 /dev/urandom > "$dir/noise.rvf"
printf '%%PDF-1.4\n' > "$dir/not.pdf"
for args in "$dir/noise.rvf" "$dir/not.pdf" "$dir/missing.rvf" "" "$dir/not.pdf -o" "a b"; do
  # shellcheck disable=SC2086
  "$tool" $args > /dev/null 2> "$dir/err.txt" && fail "accepted: $args"
  grep -q '^edit-window: ' "$dir/err.txt" || fail "no reason for: $args: $(cat "$dir/err.txt")"
done
samples="$(cd "$(dirname "$0")/../../samples" && pwd)"
for sample in "$samples"/*.rvf; do
  name="$(basename "$sample")"
  "$tool" "$sample" -o "$dir/$name" --save 2> "$dir/err.txt" || fail "refused $name: $(cat "$dir/err.txt")"
  [ -s "$dir/$name" ] || fail "nothing saved for $name"
done
# The picture (a PNG) is saved with the document, not dropped.
LC_ALL=C grep -q $'\x89PNG' "$dir/picture.rvf" || fail "picture.rvf saved without its PNG"
# The links keep their targets.
LC_ALL=C grep -q 'mailto:' "$dir/scripts-and-links.rvf" || fail "scripts-and-links.rvf saved without its links"
exit 0
