#!/usr/bin/env bash
# What quillamy-publish writes, read back by programs we did not write: an empty document's RTF,
# link hints and URIs as other programs wrote them, a page's background, non-breaking hyphens
# in the PDF, and a word about what the outputs leave out. Every case is run and reported.
# Usage: quillamy_publish_written_files_test.sh TOOL RTF_FIXTURES HTML_FIXTURES
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
rtf_dir="$2"
html_dir="$3"
export XDG_CONFIG_HOME="$dir/config"
failures=0
# The publisher, without the paths it prints of what it wrote.
publish() { "$tool" "$@" > /dev/null; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
have() { command -v "$1" > /dev/null; }
# An XPath answer of xmllint's HTML parser.
xpath() { xmllint --html --nonet --xpath "$2" "$1" 2> /dev/null; }
# The /URI of every link annotation, one a line (qpdf's JSON gives them as "u:TEXT").
uris() { qpdf --json "$1" | grep '"/URI": "u:' | sed 's/.*"\/URI": "u://; s/"$//'; }

# An empty document is a valid RTF file, as it is a PDF, HTML and text.
: > "$dir/empty.txt"
if publish "$dir/empty.txt" --rtf "$dir/empty.rtf" --html "$dir/empty.html" 2> "$dir/err.txt"; then
  if have pandoc; then
    pandoc -f rtf -t plain "$dir/empty.rtf" > "$dir/empty-back.txt" 2>&1 || fail "pandoc cannot read the empty RTF"
    ! grep -q '[^[:space:]]' "$dir/empty-back.txt" || fail "the empty RTF has text: $(cat "$dir/empty-back.txt")"
  fi
else
  fail "an empty document's RTF: $(cat "$dir/err.txt")"
fi

# A link's hint (a \o switch, as word processors write it) becomes the HTML title and the RTF
# field's \o again; our reader takes the hint back from our own RTF.
if publish "$rtf_dir/hint_link.rtf" --html "$dir/hint.html" --rtf "$dir/hint.rtf" 2> "$dir/err.txt"; then
  title=$(xpath "$dir/hint.html" 'string(//a/@title)')
  [ "$title" = "Opens the guide" ] || fail "HTML link title: '$title'"
  if have pandoc; then
    pandoc -f html -t native "$dir/hint.html" | grep -q '"https://example.org/guide" , "Opens the guide"' ||
      fail "pandoc reads no title: $(pandoc -f html -t native "$dir/hint.html")"
  fi
  grep -q 'HYPERLINK "https://example.org/guide" \\\\o "Opens the guide"' "$dir/hint.rtf" ||
    fail "RTF field without its hint: $(grep -o 'fldinst[^}]*' "$dir/hint.rtf")"
  publish "$dir/hint.rtf" --html "$dir/hint-again.html" 2> "$dir/err.txt" || fail "our RTF: $(cat "$dir/err.txt")"
  title=$(xpath "$dir/hint-again.html" 'string(//a/@title)')
  [ "$title" = "Opens the guide" ] || fail "the hint read back from our RTF: '$title'"
else
  fail "hint_link.rtf: $(cat "$dir/err.txt")"
fi

# A web address keeps its percent-encoding in the PDF and the HTML; a relative file name is
# decoded and joined to the document's folder.
if publish "$rtf_dir/pandoc_links.rtf" -o "$dir/links.pdf" --html "$dir/links.html" 2> "$dir/err.txt"; then
  if have qpdf; then
    uris "$dir/links.pdf" > "$dir/uris.txt"
    grep -qx 'https://example.org/x%20y' "$dir/uris.txt" || fail "PDF URI: $(cat "$dir/uris.txt")"
    grep -q 'docs/a%20b.txt$' "$dir/uris.txt" || fail "PDF file link: $(cat "$dir/uris.txt")"
  fi
  href=$(xpath "$dir/links.html" 'string(//a[1]/@href)')
  [ "$href" = "https://example.org/x%20y" ] || fail "HTML href: '$href'"
else
  fail "pandoc_links.rtf: $(cat "$dir/err.txt")"
fi

# A relative file link leads to the file from where the PDF lies, however the input was named:
# relative to the PDF where the file is in its folder or below (the two can move together),
# else by its full name. The input's folder is named relatively, from another folder.
if have qpdf; then
  mkdir -p "$dir/tree/docs/sub" "$dir/tree/elsewhere" "$dir/tree/out"
  echo note > "$dir/tree/docs/sub/a b.txt"
  printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 See {\\field{\\*\\fldinst HYPERLINK "sub/a%%20b.txt"}{\\fldrslt the note}}.\\par}' \
    > "$dir/tree/docs/link.rtf"
  # A document of ours keeps the relative name as it was typed.
  cp "$rtf_dir/../../links/relative_link.rvf" "$dir/tree/docs/kept.rvf"
  # What -> input, PDF and options (as the publisher is run from the tree's top).
  for run in "beside:docs/link.rtf:docs/link.pdf:" "outdir:docs/link.rtf:out/link.pdf:--outdir out" \
    "named:docs/link.rtf:elsewhere/x.pdf:-o elsewhere/x.pdf" "rvf beside:docs/kept.rvf:docs/kept.pdf:" \
    "rvf outdir:docs/kept.rvf:out/kept.pdf:--outdir out"; do
    IFS=: read -r what input pdf args <<< "$run"
    # shellcheck disable=SC2086
    if (cd "$dir/tree" && publish "$input" $args 2> "$dir/err.txt"); then
      uri=$(uris "$dir/tree/$pdf")
      # A file named by its full path is a file: URI.
      case "$uri" in file:///*) path="${uri#file://}" ;; /*) fail "$what: a bare path, no file: URI: $uri" ;;
        *) path="$(dirname "$dir/tree/$pdf")/$uri" ;; esac
      [ "${what#* }" != beside ] || [ "$uri" = "sub/a%20b.txt" ] || fail "$what: a link beside the PDF is not relative: $uri"
      [ -f "$(printf '%b' "${path//%/\\x}")" ] || fail "$what: the PDF's link leads nowhere: $uri"
    else
      fail "$what: $(cat "$dir/err.txt")"
    fi
  done
  # The HTML page and the RTF file name the file as the PDF does (relative beside it, by its
  # full name elsewhere), and the RTF read back again links to the file.
  top=$(cd "$dir/tree" && pwd -P)
  for out in docs out; do
    want="sub/a b.txt"
    [ "$out" = docs ] || want="$top/docs/sub/a b.txt"
    if (cd "$dir/tree" && publish docs/link.rtf --html "$out/page.html" --rtf "$out/again.rtf" 2> "$dir/err.txt"); then
      href=$(xpath "$dir/tree/$out/page.html" 'string(//a[1]/@href)')
      [ "$href" = "$want" ] || fail "HTML in $out names the file '$href'"
      field=$(grep -ao 'HYPERLINK "[^"]*"' "$dir/tree/$out/again.rtf" | sed 's/^HYPERLINK "//; s/"$//')
      [ "$field" = "$want" ] || fail "RTF in $out names the file '$field'"
      publish "$dir/tree/$out/again.rtf" -o "$dir/tree/elsewhere/again.pdf" 2> "$dir/err.txt" || fail "RTF read back: $(cat "$dir/err.txt")"
      uri=$(uris "$dir/tree/elsewhere/again.pdf")
      uri=${uri#file://}
      [ -f "$(printf '%b' "${uri//%/\\x}")" ] || fail "the RTF written in $out links to nothing: $uri"
    else
      fail "HTML and RTF to $out: $(cat "$dir/err.txt")"
    fi
  done
fi

# A hint with an accented letter is written once, as its character, in our RTF: our reader gives
# the hint back whole, and pandoc reads the file with the link's sentence.
if publish "$rtf_dir/hint_link_cafe.rtf" --rtf "$dir/cafe.rtf" 2> "$dir/err.txt"; then
  grep -qF '{ HYPERLINK "https://example.org/guide" \\o "Caf\u233? guide"}}' "$dir/cafe.rtf" ||
    fail "RTF hint field: $(grep -o 'fldinst.*fldrslt' "$dir/cafe.rtf")"
  publish "$dir/cafe.rtf" --html "$dir/cafe.html" 2> "$dir/err.txt" || fail "our RTF: $(cat "$dir/err.txt")"
  title=$(xpath "$dir/cafe.html" 'string(//a/@title)')
  [ "$title" = "Café guide" ] || fail "the accented hint read back from our RTF: '$title'"
  if have pandoc; then
    # The link's own words too: a reader that takes only a grouped field instruction drops the
    # whole field of an ungrouped one.
    pandoc -f rtf -t plain "$dir/cafe.rtf" | grep -qx 'Read the guide first\.' ||
      fail "pandoc: $(pandoc -f rtf -t plain "$dir/cafe.rtf" 2>&1)"
  fi
else
  fail "hint_link_cafe.rtf: $(cat "$dir/err.txt")"
fi

# Non-breaking hyphens (RTF \u8209 from pandoc, U+2011 in pandoc's HTML) are drawn and read as
# themselves: pdftotext gives them back, and the face that drew them is embedded.
for src in "$rtf_dir/pandoc_links.rtf" "$html_dir/pandoc_links.html"; do
  name=$(basename "$src")
  publish "$src" -o "$dir/hyphen.pdf" 2> "$dir/err.txt" || { fail "$name: $(cat "$dir/err.txt")"; continue; }
  pdftotext "$dir/hyphen.pdf" - | grep -q '555‑0100' || fail "$name: pdftotext: $(pdftotext "$dir/hyphen.pdf" - | grep 555)"
  pdffonts "$dir/hyphen.pdf" | awk 'NR > 2 && $(NF - 4) != "yes" { bad = 1 } END { exit bad }' ||
    fail "$name: a face is not embedded: $(pdffonts "$dir/hyphen.pdf")"
done

# A page's background colour and tiled picture reach the published HTML and the PDF.
mkdir -p "$dir/bg"
if publish "$html_dir/background.html" -o "$dir/bg.pdf" --html "$dir/bg/page.html" 2> "$dir/err.txt"; then
  grep -qi 'ffeecc' "$dir/bg/page.html" || fail "HTML background colour: $(grep -i '<body' "$dir/bg/page.html")"
  picture=$(xpath "$dir/bg/page.html" 'string(//body/@background)')
  [ -n "$picture" ] && [ -s "$dir/bg/$picture" ] || fail "HTML background picture: $(grep -i '<body' "$dir/bg/page.html")"
  [ "$(pdfimages -list "$dir/bg.pdf" | tail -n +3 | wc -l)" -ge 1 ] || fail "no background picture in the PDF"
else
  fail "background.html: $(cat "$dir/err.txt")"
fi

[ "$failures" -eq 0 ] || exit 1
echo "ok"
