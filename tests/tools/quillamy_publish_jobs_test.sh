#!/usr/bin/env bash
# Pages finished on several threads (or on none, when the system starts none) give the very
# file one thread gives (compared with scripts/compare_pdfs.sh, which blanks the dates and the
# file identifier): every sample, a long table and a LibreOffice-written RTF of several pages.
# A --jobs value that is not a number of threads from 1 to 64 is refused with exit status 2.
# Documents of one call, published side by side, are each the file a call of its own gives;
# one that fails leaves no output of the call behind.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
root="$2"
export XDG_CONFIG_HOME="$dir/config"

{ printf '<html><body><table border="1">\n'
  for r in $(seq 1 150); do
    printf '<tr><td>row %d</td><td>http://example.org/%d</td><td>\xd0\x96\xd1\x83\xd1\x80\xd0\xbd\xd0\xb0\xd0\xbb %d</td><td>more words in a cell</td></tr>\n' "$r" "$r" "$r"
  done
  printf '</table></body></html>\n'; } > "$dir/table.html"

for input in "$root"/samples/*.rvf "$dir/table.html" "$root/bench/data/libreoffice_chapters.rtf"; do
  name="$(basename "$input")"
  "$tool" --jobs 1 "$input" -o "$dir/one.pdf" > /dev/null 2> "$dir/err.txt" || fail "$name, one thread: $(cat "$dir/err.txt")"
  for jobs in 2 5; do
    "$tool" --jobs "$jobs" "$input" -o "$dir/more.pdf" > /dev/null 2> "$dir/err.txt" ||
      fail "$name, $jobs threads: $(cat "$dir/err.txt")"
    sh "$root/scripts/compare_pdfs.sh" -n 20 "$dir/one.pdf" "$dir/more.pdf" || fail "$name differs with $jobs threads"
  done
done
pages="$(pdfinfo "$dir/one.pdf" | awk '/^Pages:/ {print $2}')"
[ "${pages:-0}" -ge 3 ] || fail "the LibreOffice RTF has $pages pages"

# Threads the system will not start (here under a stack limit that no thread's stack can be
# given): the pages are finished on this thread, as --jobs 1 finishes them, and a warning says
# why. The file is the one one thread writes.
input="$root/bench/data/libreoffice_chapters.rtf"
(ulimit -s 1000000000 && exec "$tool" --jobs 4 "$input" -o "$dir/limited.pdf") > /dev/null 2> "$dir/err.txt" ||
  fail "threads that cannot start: $(cat "$dir/err.txt")"
[ "$(cat "$dir/err.txt")" = "quillamy-publish: warning: $input: no worker thread could be started (Resource temporarily unavailable): its pages were finished on one thread" ] ||
  fail "threads that cannot start: $(cat "$dir/err.txt")"
sh "$root/scripts/compare_pdfs.sh" -n 20 "$dir/one.pdf" "$dir/limited.pdf" || fail "threads that cannot start: the file differs"

# Several documents in one call are published side by side: each file is the one a call of
# its own gives, whatever the number of jobs, and each is checked by qpdf.
mkdir -p "$dir/batch-in" "$dir/alone"
cp "$root"/samples/*.rvf "$dir/table.html" "$root/bench/data/libreoffice_chapters.rtf" "$dir/batch-in/"
for input in "$dir"/batch-in/*; do
  stem="$(basename "${input%.*}")"
  "$tool" --jobs 1 "$input" -o "$dir/alone/$stem.pdf" > /dev/null 2> "$dir/err.txt" ||
    fail "$stem alone: $(cat "$dir/err.txt")"
done
for jobs in 1 3 8; do
  rm -rf "$dir/together"
  "$tool" --jobs "$jobs" --outdir "$dir/together" "$dir"/batch-in/* > "$dir/out.txt" 2> "$dir/err.txt" ||
    fail "a batch with $jobs jobs: $(cat "$dir/err.txt")"
  [ "$(wc -l < "$dir/out.txt")" -eq "$(ls "$dir/batch-in" | wc -l)" ] || fail "a batch with $jobs jobs printed: $(cat "$dir/out.txt")"
  sh "$root/scripts/compare_pdfs.sh" -n 20 "$dir/alone" "$dir/together" || fail "a batch with $jobs jobs differs"
  for pdf in "$dir"/together/*.pdf; do
    qpdf --check "$pdf" > /dev/null 2>&1 || fail "qpdf finds $(basename "$pdf") of a batch with $jobs jobs damaged"
  done
done

# A batch with a document that cannot be read leaves no output at all, names that document,
# and says nothing of the documents that were published before it failed.
printf 'PK\003\004 an archive, not a document' > "$dir/batch-in/zz-broken.rtf"
for jobs in 1 4; do
  rm -rf "$dir/failed"
  "$tool" --jobs "$jobs" --outdir "$dir/failed" "$dir"/batch-in/* > "$dir/out.txt" 2> "$dir/err.txt"
  status=$?
  [ "$status" -eq 1 ] || fail "a batch with a broken document and $jobs jobs gave status $status"
  grep -q 'zz-broken.rtf: not a' "$dir/err.txt" || fail "a failed batch with $jobs jobs said: $(cat "$dir/err.txt")"
  [ -z "$(ls -A "$dir/failed")" ] || fail "a failed batch with $jobs jobs left: $(ls -A "$dir/failed")"
  [ ! -s "$dir/out.txt" ] || fail "a failed batch with $jobs jobs printed: $(cat "$dir/out.txt")"
done

for bad in 0 65 -1 two 3x ""; do
  "$tool" --jobs "$bad" "$root/samples/tables.rvf" -o "$dir/bad.pdf" > /dev/null 2> "$dir/err.txt"
  status=$?
  [ "$status" -eq 2 ] || fail "--jobs '$bad' gave status $status"
  grep -q -- '--jobs needs a number of threads from 1 to 64' "$dir/err.txt" || fail "--jobs '$bad': $(cat "$dir/err.txt")"
done
"$tool" "$root/samples/tables.rvf" -o "$dir/bad.pdf" --jobs > /dev/null 2> "$dir/err.txt"
[ "$?" -eq 2 ] && grep -q -- '--jobs needs a number' "$dir/err.txt" || fail "--jobs without a value: $(cat "$dir/err.txt")"
echo "PASS"
