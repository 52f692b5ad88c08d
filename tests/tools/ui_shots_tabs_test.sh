#!/usr/bin/env bash
# Every dialog of the ui-shots table, shown on Qt's offscreen platform in English (US) and in
# Persian (mirrored): Tab, pressed until the focus comes round, visits the controls in reading
# order (rows from the top, each row in the reading direction, the buttons beside the rest
# after it), and keeps each group's controls together.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
export QT_QPA_PLATFORM=offscreen

"$tool" --check-tabs > "$dir/faults.txt" 2> "$dir/err.txt"
status=$?
grep -q '^ui-shots: \|Sanitizer\|runtime error' "$dir/err.txt" && fail "errors: $(grep -m5 '^ui-shots: \|Sanitizer\|runtime error' "$dir/err.txt")"
[ -s "$dir/faults.txt" ] && fail "tab order:
$(cat "$dir/faults.txt")"
[ "$status" -eq 0 ] || fail "exit status $status"
exit 0
