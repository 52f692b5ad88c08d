#!/usr/bin/env bash
# Hyperlink fields of RTF written by other programs become link annotations of the published PDF:
# every field's target is a URI annotation (qpdf --json reads them).
# Usage: quillamy_publish_rtf_links_test.sh TOOL RTF...
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
shift
command -v qpdf > /dev/null || { echo "qpdf is not installed: skipped"; exit 0; }

for rtf in "$@"; do
  name=$(basename "$rtf" .rtf)
  "$tool" "$rtf" -o "$dir/$name.pdf" 2> "$dir/err.txt" || fail "$name: $(cat "$dir/err.txt")"
  grep -ao 'HYPERLINK *"[^"]*"' "$rtf" | sed 's/^HYPERLINK *"//; s/"$//' | sort -u > "$dir/fields.txt"
  [ -s "$dir/fields.txt" ] || fail "$name has no hyperlink field"
  qpdf --json "$dir/$name.pdf" | grep '"/URI": "u:' | sed 's/.*"\/URI": "u://; s/"$//' | sort -u > "$dir/uris.txt"
  diff "$dir/fields.txt" "$dir/uris.txt" > "$dir/diff.txt" || fail "$name: links differ: $(cat "$dir/diff.txt")"
done
echo "ok"
