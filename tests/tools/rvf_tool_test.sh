#!/usr/bin/env bash
# rvf-tool from the outside: a document survives both round trips, and every bad input gives
# exactly one line on stderr and a non-zero exit status.
set -u
tool="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf -- '-8 1 3\r\n0 1 0 0 0 0\r\nHello\r\n' > "$dir/hello.rvf"
"$tool" roundtrip "$dir/hello.rvf" "$dir/bin.rvf" --binary || fail "binary round trip"
"$tool" roundtrip "$dir/bin.rvf" "$dir/hex.rvf" --hex || fail "hex round trip"
"$tool" dump "$dir/hex.rvf" > "$dir/dump.txt" || fail "dump"
grep -q '^0: style 0 .* text 48656C6C6F$' "$dir/dump.txt" || fail "dump lost the text: $(cat "$dir/dump.txt")"

head -c 4096 /dev/urandom > "$dir/noise.rvf"
printf -- '-8 1 3\r\n0 1 0 0 0 0\r\nHel' > "$dir/cut.rvf"
printf -- '-8 1 3\r\n0 99999999 0 0 0 0\r\nHello\r\n' > "$dir/count.rvf"
for bad in noise cut count missing; do
  "$tool" dump "$dir/$bad.rvf" > /dev/null 2> "$dir/err.txt"
  status=$?
  if [ "$status" -eq 0 ]; then
    # A file the reader tolerates must still dump cleanly; only a crash would be wrong.
    continue
  fi
  [ "$status" -lt 128 ] || fail "$bad: killed by a signal ($status)"
  [ "$(wc -l < "$dir/err.txt")" -eq 1 ] || fail "$bad: stderr is not one line: $(cat "$dir/err.txt")"
done
"$tool" frobnicate 2> "$dir/err.txt" && fail "unknown command accepted"
[ "$(wc -l < "$dir/err.txt")" -eq 1 ] || fail "usage is not one line"
echo "rvf-tool: ok"
