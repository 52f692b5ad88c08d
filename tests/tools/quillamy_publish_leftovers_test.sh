#!/usr/bin/env bash
# What a run of quillamy-publish leaves when it does not end by itself: every signal that ends
# it while the outputs are written removes its private folders, a file-size limit is a failed
# run ("File too large", exit 1) that leaves nothing, and a folder that a killed run could not
# remove goes in a later run, which touches nothing it cannot prove to be such a leftover.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null; done
  chmod -R u+w "$dir"
  rm -rf "$dir"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$dir/config"
mkdir -p "$dir/tmp" "$dir/out"
export TMPDIR="$dir/tmp"
# Job control: background runs get the signals a terminal would send, none ignored.
set -m
# More text than a pipe holds, so that a run whose reader does not read waits in its writing.
seq 1 4000 | sed 's/^/line of words number /' > "$dir/long.txt"
no_leftovers() {
  [ -z "$(ls -A "$dir/tmp")" ] || fail "$1: temporary files left: $(ls -A "$dir/tmp")"
  ls -A "$dir/out" | grep -q '^\.' && fail "$1: hidden files left: $(ls -A "$dir/out")"
  return 0
}

# blocked_run: a run that has put out.pdf in place and waits to write its text to a reader that
# does not read; sets $run (the publisher) and $reader.
blocked_run() {
  rm -f "$dir/pipe" "$dir/out/out.pdf"
  mkfifo "$dir/pipe"
  sleep 600 < "$dir/pipe" &
  reader=$!
  pids+=("$reader")
  "$tool" "$dir/long.txt" -o "$dir/out/out.pdf" --txt - > "$dir/pipe" 2> "$dir/err.txt" &
  run=$!
  pids+=("$run")
  for _ in $(seq 600); do [ -e "$dir/out/out.pdf" ] && break; sleep 0.05; done
  [ -e "$dir/out/out.pdf" ] || fail "the run did not get to its outputs: $(cat "$dir/err.txt")"
  [ -n "$(ls -A "$dir/tmp")" ] || fail "no private folder for the text while it is written"
}

# Every signal that ends the run by default and can be caught.
for sig in HUP INT QUIT TERM USR1 USR2 ALRM XCPU; do
  blocked_run
  kill -s "$sig" "$run"
  wait "$run"
  status=$?
  kill "$reader" 2> /dev/null
  wait "$reader" 2> /dev/null
  [ "$status" -eq $((128 + $(kill -l "$sig"))) ] || fail "SIG$sig: exit status $status: $(cat "$dir/err.txt")"
  no_leftovers "SIG$sig"
done

# A file-size limit: the write fails with the system's reason and nothing stays.
rm -f "$dir/out/out.pdf"
(
  ulimit -f 16
  exec "$tool" "$dir/long.txt" -o "$dir/out/out.pdf" --txt "$dir/out/out.txt"
) > /dev/null 2> "$dir/err.txt"
status=$?
[ "$status" -eq 1 ] || fail "file-size limit: exit status $status: $(cat "$dir/err.txt")"
grep -q 'File too large$' "$dir/err.txt" || fail "file-size limit: $(cat "$dir/err.txt")"
[ ! -e "$dir/out/out.pdf" ] && [ ! -e "$dir/out/out.txt" ] || fail "file-size limit: an output was put in place"
no_leftovers "file-size limit"

# A killed run cannot clean up; the next run into the same folders removes what it left.
blocked_run
kill -KILL "$run"
wait "$run" 2> /dev/null
kill "$reader" 2> /dev/null
wait "$reader" 2> /dev/null
ls -A "$dir/out" | grep -q '^\.quillamy-publish-' || fail "SIGKILL: no folder left to find (the case tests nothing)"
[ -n "$(ls -A "$dir/tmp")" ] || fail "SIGKILL: no temporary folder left to find"
printf 'Hello\n' > "$dir/hello.txt"
"$tool" "$dir/hello.txt" -o "$dir/out/hello.pdf" --txt - > /dev/null 2> "$dir/err.txt" ||
  fail "after SIGKILL: $(cat "$dir/err.txt")"
no_leftovers "the run after SIGKILL"

# Folders that are not provably leftovers stay: a running publisher's, one without an owner's
# record, one of another boot, one of another user, and a symbolic link (nor is its folder
# touched).
boot="$(cat /proc/sys/kernel/random/boot_id)"
ns="$(readlink /proc/self/ns/pid)"
true &
dead=$!
wait "$dead"
record() {  # record FOLDER BOOT: a folder as a run that has ended would have left it
  mkdir -p "$1/files"
  printf 'partial' > "$1/files/out.pdf"
  printf '%s %s %s 1\n' "$2" "$ns" "$dead" > "$1/owner"
}
blocked_run
live="$(ls -A "$dir/out" | grep '^\.quillamy-publish-')"
mkdir "$dir/out/.quillamy-publish-norec1"
record "$dir/out/.quillamy-publish-other1" "00000000-0000-0000-0000-000000000000"
record "$dir/out/.quillamy-publish-nobody" "$boot"
chown -R nobody "$dir/out/.quillamy-publish-nobody"
record "$dir/elsewhere" "$boot"
ln -s ../elsewhere "$dir/out/.quillamy-publish-linked"
record "$dir/out/.quillamy-publish-ended1" "$boot"
"$tool" "$dir/hello.txt" -o "$dir/out/hello.pdf" > /dev/null 2> "$dir/err.txt" || fail "beside others' folders: $(cat "$dir/err.txt")"
for kept in "$live" .quillamy-publish-norec1 .quillamy-publish-other1 .quillamy-publish-nobody; do
  [ -d "$dir/out/$kept" ] || fail "$kept was removed"
done
[ -L "$dir/out/.quillamy-publish-linked" ] || fail "the symbolic link was removed"
[ -f "$dir/elsewhere/files/out.pdf" ] || fail "the folder the link names was emptied"
[ ! -e "$dir/out/.quillamy-publish-ended1" ] || fail "the folder of a run that has ended was kept"
# The running publisher finishes as if nothing had happened.
cat "$dir/pipe" > "$dir/text.txt"
wait "$run" || fail "the running publisher failed: $(cat "$dir/err.txt")"
[ "$(tail -n 1 "$dir/text.txt" | tr -d '\r')" = "line of words number 4000" ] || fail "the running publisher's text: $(tail -n 1 "$dir/text.txt")"
[ ! -e "$dir/out/$live" ] || fail "the running publisher left its folder"
echo "quillamy-publish leftovers: all cases passed"
