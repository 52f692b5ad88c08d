#!/usr/bin/env bash
# report-pdf from the outside: every page of the document drawn through the report helper into
# a PDF that qpdf finds clean, whose text pdftotext gives back in the document's order, with
# the links of the document; bad input gives one line on stderr, a failure and no file.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
rvf_tool="$2"
samples="$3"

# 300 numbered lines: several pages.
for i in $(seq -w 1 300); do echo "Line $i of the long document"; done > "$dir/long.txt"
"$rvf_tool" import-text "$dir/long.txt" "$dir/long.rvf" > /dev/null || fail "import-text"
"$tool" "$dir/long.rvf" "$dir/long.pdf" > "$dir/out.txt" || fail "long document"
qpdf --check "$dir/long.pdf" > "$dir/check.txt" 2>&1 || fail "qpdf --check: $(cat "$dir/check.txt")"
pages=$(pdfinfo "$dir/long.pdf" | awk '/^Pages:/ { print $2 }')
[ "$pages" -ge 3 ] || fail "only $pages pages"
grep -q "^$pages pages$" "$dir/out.txt" || fail "reported: $(cat "$dir/out.txt") for $pages pages"
pdfinfo "$dir/long.pdf" | grep -q 'Page size: *595 x 842' || fail "not A4: $(pdfinfo "$dir/long.pdf")"
pdftotext "$dir/long.pdf" - | grep -o 'Line [0-9]* of the long document' > "$dir/text.txt"
diff -q "$dir/long.txt" "$dir/text.txt" > /dev/null || fail "text out of order: $(diff "$dir/long.txt" "$dir/text.txt" | head -5)"
# The last line is on the last page, the first on the first.
pdftotext -f 1 -l 1 "$dir/long.pdf" - | grep -q 'Line 001 ' || fail "line 1 not on page 1"
pdftotext -f "$pages" -l "$pages" "$dir/long.pdf" - | grep -q 'Line 300 ' || fail "line 300 not on the last page"

# Links become annotations with their targets.
"$tool" "$samples/scripts-and-links.rvf" "$dir/links.pdf" > /dev/null || fail "links sample"
qpdf --check "$dir/links.pdf" > /dev/null 2>&1 || fail "qpdf --check links"
uris=$(qpdf --qdf --object-streams=disable "$dir/links.pdf" - | grep -ac '/URI (')
[ "$uris" -ge 3 ] || fail "$uris link annotations"
pdftotext "$dir/links.pdf" - | grep -q 'Zażółć gęślą jaźń' || fail "Polish text lost"

# Bad input.
head -c 4096 /dev/urandom > "$dir/noise.rvf"
cp "$dir/long.rvf" "$dir/keep.rvf"
for args in "$dir/noise.rvf $dir/a.pdf" "$dir/missing.rvf $dir/b.pdf" "$dir/long.rvf $dir/no/such/c.pdf" \
            "$dir/keep.rvf $dir/keep.rvf" "$dir/long.rvf" "$dir/long.rvf $dir/d.pdf extra"; do
  # shellcheck disable=SC2086
  "$tool" $args > /dev/null 2> "$dir/err.txt" && fail "accepted: $args"
  [ "$(wc -l < "$dir/err.txt")" -eq 1 ] || fail "stderr is not one line for: $args: $(cat "$dir/err.txt")"
done
ls "$dir"/*.pdf | grep -Eq '/(a|b|c|d)\.pdf$' && fail "a refused run left a file"
cmp -s "$dir/long.rvf" "$dir/keep.rvf" || fail "the input was replaced"
echo ok
