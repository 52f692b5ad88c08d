#!/usr/bin/env bash
# What other programs read back from the published PDF and HTML, one part a call:
#   links  Link targets of every source reach the PDF as the same URI: typed addresses in the
#          text, RTF HYPERLINK fields (code-page bytes, \uN characters, a picture inside the
#          field) and HTML links. A target with letters beyond ASCII goes out as UTF-8,
#          percent-encoded; a bare "www." or "ftp." address gets its scheme; a prefix alone
#          (a run that ends in "www." before the address's other letters) is no link. A picture inside a
#          link stays a link in the PDF and in the HTML output (qpdf, xmllint).
#   title  The title an RTF file gives in its document information (\info\title) is the PDF's
#          title, whatever the file wrote it in: bytes of its code page (one or two per
#          character), \uN characters; blanks around it are dropped (pdfinfo, qpdf).
#   html-title  An HTML page's title is the text a browser shows: tags inside it are text,
#          references decode, blanks collapse, the first title counts. It is the PDF's title
#          (pdfinfo) and the title of the page written back (python's html.parser). A title
#          without its end tag is no title: its text and the page after it are published. A
#          page that opens with a comment, or with its head and no <html>, is read as a page.
#   page-links  A page written in an 8-bit code page holds link targets and picture files
#          beyond ASCII percent-encoded as UTF-8: the same address as the PDF's link, an
#          in-page link whose decoded fragment is its anchor's name, a picture that is found
#          (python's html.parser, qpdf).
#   rtf-bookmarks  The RTF written from a page keeps its in-page links: each anchor's name, letters
#          beyond ASCII, blanks, quotes, backslashes, braces, "%" and a long name alike, is the
#          name of its bookmark and of the links to it, read back by our reader (the PDF's
#          destinations and its links' /D, qpdf) and by LibreOffice (the anchors of its HTML).
#   rtf-link-names  The links of an RTF find the bookmarks they name, however the file spells
#          the name: blanks around it, longer than a bookmark's name is kept, percent-encoded or
#          with "%" as it is, a link in a table cell; and so do the links of the RTF written from
#          it (each link's /D is a destination of the PDF, qpdf).
#   rtf-title  The RTF written from a document with a title carries it (\info\title) escaped:
#          read back, it is the PDF's title (pdfinfo) and LibreOffice's page title; a document
#          without one writes none.
#   scale  Narrowed and widened text (\charscalex) leaves the font's widths to the face: the
#          words after such a run, in the same letters at their own width, and the words inside
#          it are read back whole (pdftotext).
#   page-hints  A written page read in the charset it declares (python's html.parser, strict)
#          shows the hints of links and pictures (their titles) and the text as the document
#          has them: with the font tags or CSS, in the default 8-bit page (references) and in a
#          UTF-8 page (text a code page holds converted, one declaration); the titles of an
#          HTML page are read back as the hints.
# Usage: quillamy_publish_read_back_test.sh TOOL links|title|html-title|page-links|page-hints|rtf-bookmarks|
#          rtf-link-names|rtf-title|scale
set -u
tool="$1"
part="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $part: $*"; exit 1; }
export XDG_CONFIG_HOME="$dir/config"
for program in qpdf xmllint pdfinfo pdftotext; do
  command -v $program > /dev/null || { echo "$program is not installed: skipped"; exit 0; }
done
# The names of a PDF's destinations and of its links' /D (a line each, sorted; a link each) into
# the files DESTS and GOTOS, from qpdf's JSON. Usage: jump_names PDF DESTS GOTOS
jump_names() {
  qpdf --json "$1" > "$dir/jumps.json" || return 1
  python3 - "$dir/jumps.json" "$2" "$3" << 'PY'
import json, sys
objs = json.load(open(sys.argv[1], encoding="utf-8", errors="surrogateescape"))["qpdf"][1]
values = [o.get("value") for o in objs.values() if isinstance(o.get("value"), dict)]
dests = set()
for v in values:
    if "/Dests" in v:
        d = v["/Dests"]
        d = objs["obj:" + d]["value"] if isinstance(d, str) else d
        dests = {k[1:] for k in d}
gotos = [v["/D"][1:] for v in values if v.get("/S") == "/GoTo"]
for path, names in ((sys.argv[2], dests), (sys.argv[3], gotos)):
    open(path, "w", encoding="utf-8", errors="surrogateescape").write("".join(n + "\n" for n in sorted(names)))
PY
}

case "$part" in
links)
  # The URIs of a PDF's link annotations, one a line, sorted.
  uris() { qpdf --json "$1" | grep '"/URI": "u:' | sed 's/.*"\/URI": "u://; s/"$//' | sort; }

  # A 24 x 16 PNG picture in RTF's hexadecimal form.
  png_hex=$(
    python3 - << 'PY'
import struct, zlib
w, h = 24, 16
raw = b"".join(b"\0" + b"\x20\x60\xc0" * w for _ in range(h))
def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
print(png.hex())
PY
  )
  pict="{\\pict\\pngblip\\picw24\\pich16\\picwgoal360\\pichgoal240 $png_hex}"

  # Cases: "name|extension|content|expected URIs (sorted, separated by blanks)".
  cases=(
    "typed|txt|www.пример.рф and http://пример.рф/путь and http://example.com/café|http://example.com/caf%C3%A9 http://www.%D0%BF%D1%80%D0%B8%D0%BC%D0%B5%D1%80.%D1%80%D1%84 http://%D0%BF%D1%80%D0%B8%D0%BC%D0%B5%D1%80.%D1%80%D1%84/%D0%BF%D1%83%D1%82%D1%8C"
    "rtf-split|rtf|{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 see www.\\u1087?\\u1088?.ru here, https:// alone\\par}|"
    "rtf-unicode|rtf|{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 {\\field{\\*\\fldinst HYPERLINK \"http://\\u1087?\\u1088?.example/\"}{\\fldrslt link}}\\par}|http://%D0%BF%D1%80.example/"
    "rtf-codepage|rtf|{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 {\\field{\\*\\fldinst HYPERLINK \"http://example.com/b\\'fccher\"}{\\fldrslt books}}\\par}|http://example.com/b%C3%BCcher"
    "rtf-ftp|rtf|{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 {\\field{\\*\\fldinst HYPERLINK \"ftp.example.com\"}{\\fldrslt files}}\\par}|ftp://ftp.example.com"
    "rtf-picture|rtf|{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 {\\field{\\*\\fldinst HYPERLINK \"http://example.com/picture\"}{\\fldrslt $pict}}\\par}|http://example.com/picture"
    "html|html|<html><body><p><a href=\"http://пример.рф/\">link</a> <a href=\"http://example.com/pic\"><img src=\"pic.png\" width=\"24\" height=\"16\"></a></p></body></html>|http://%D0%BF%D1%80%D0%B8%D0%BC%D0%B5%D1%80.%D1%80%D1%84/ http://example.com/pic"
  )
  python3 -c "import sys; open(sys.argv[1], 'wb').write(bytes.fromhex('$png_hex'))" "$dir/pic.png"
  for c in "${cases[@]}"; do
    IFS='|' read -r name ext content expected <<< "$c"
    printf '%s' "$content" > "$dir/$name.$ext"
    "$tool" "$dir/$name.$ext" -o "$dir/$name.pdf" > /dev/null 2> "$dir/err.txt" || fail "$name: $(cat "$dir/err.txt")"
    got=$(uris "$dir/$name.pdf" | tr '\n' ' ' | sed 's/ $//')
    want=$(printf '%s\n' $expected | sort | tr '\n' ' ' | sed 's/ $//')
    [ "$got" = "$want" ] || fail "$name: URIs are \"$got\", not \"$want\""
  done

  # The linked picture is a link in the HTML output too: an <a> around the <img>.
  "$tool" "$dir/rtf-picture.rtf" --html "$dir/picture.html" > /dev/null 2> "$dir/err.txt" || fail "--html: $(cat "$dir/err.txt")"
  links=$(xmllint --html --xpath 'count(//a[@href="http://example.com/picture"]//img)' "$dir/picture.html" 2> /dev/null)
  [ "$links" = "1" ] || fail "the picture in the HTML is not linked: $(cat "$dir/picture.html")"

  # The program's own RTF keeps a target beyond ASCII: written out and read again, it is the same.
  "$tool" "$dir/rtf-unicode.rtf" --rtf "$dir/again.rtf" > /dev/null 2> "$dir/err.txt" || fail "--rtf: $(cat "$dir/err.txt")"
  "$tool" "$dir/again.rtf" -o "$dir/again.pdf" > /dev/null 2> "$dir/err.txt" || fail "again: $(cat "$dir/err.txt")"
  [ "$(uris "$dir/again.pdf")" = "http://%D0%BF%D1%80.example/" ] || fail "RTF round trip: $(uris "$dir/again.pdf")"
  ;;
title)
  # Cases: "name|the RTF's header words|the title group's content|the title expected".
  cases=(
    "cp1252|\\ansicpg1252|Caf\\'e9 cr\\'e8me|Café crème"
    "cp936|\\ansicpg936|\\'c4\\'e3\\'ba\\'c3|你好"
    "unicode|\\ansicpg1252|\\uc1\\u1055?\\u1088?\\u1080?\\u1074?\\u1077?\\u1090? mir|Привет mir"
    "blanks|\\ansicpg1252|   Spaced out   |Spaced out"
    "escapes|\\ansicpg1252|A \\{braced\\} \\\\ title|A {braced} \\ title"
    "empty|\\ansicpg1252||empty"
  )
  for c in "${cases[@]}"; do
    IFS='|' read -r name header title expected <<< "$c"
    printf '{\\rtf1\\ansi%s\\deff0{\\fonttbl{\\f0 Arial;}}{\\info{\\author Someone}{\\title %s}}\\f0 Body text.\\par}' \
      "$header" "$title" > "$dir/$name.rtf"
    "$tool" "$dir/$name.rtf" -o "$dir/$name.pdf" > /dev/null 2> "$dir/err.txt" || fail "$name: $(cat "$dir/err.txt")"
    [ "$(pdfinfo "$dir/$name.pdf" | sed -n 's/^Title: *//p')" = "$expected" ] || fail "$name: pdfinfo's title"
    # Exactly: pdfinfo does not show blanks at its start.
    got=$(qpdf --json "$dir/$name.pdf" | python3 -c '
import json, sys
j = json.load(sys.stdin)["qpdf"]
info = j[1]["trailer"]["value"]["/Info"]
print(j[1]["obj:" + info]["value"]["/Title"].split(":", 1)[1])')
    [ "$got" = "$expected" ] || fail "$name: the title is \"$got\", not \"$expected\""
    # The information group is no text of the document.
    pdftotext "$dir/$name.pdf" - | grep -q 'Someone' && fail "$name: the author became text"
  done
  ;;
html-title)
  # Cases: "name|the page|the title expected (empty: none, the file's name is the PDF's)".
  cases=(
    "markup|<html><head><title>Foo <i>bar</i> &amp; baz</title></head><body><p>Hello</p></body></html>|Foo <i>bar</i> & baz"
    "references|<html><TITLE>  Caf&eacute;&#32;&#x416;&#1078;"$'\t\r'" &lt;x&gt;  </TiTlE><p>Hello</p>|Café Жж <x>"
    "second|<html><title>First</title><p>Hello</p><title>Second</title>|First"
    "unterminated|<html><title>Never ends<p>Hello|"
    "commented|<!-- saved by hand -->  <html><title>After a comment</title><p>Hello</p>|After a comment"
    "fragment|<head><title>No html tag</title></head><body><p>Hello</p>|No html tag"
  )
  # The title a browser reads from a page, in the code page the page declares.
  page_title() {
    python3 - "$1" << 'PY'
import html.parser, re, sys
raw = open(sys.argv[1], "rb").read()
charset = re.search(rb'charset=([-\w]+)', raw).group(1).decode()
class Title(html.parser.HTMLParser):
    inside, text = False, ""
    def handle_starttag(self, tag, attrs): self.inside = self.inside or tag == "title"
    def handle_endtag(self, tag): self.inside = self.inside and tag != "title"
    def handle_data(self, data): self.text += data if self.inside else ""
t = Title(convert_charrefs=True)
t.feed(raw.decode(charset))
print(t.text)
PY
  }
  for c in "${cases[@]}"; do
    IFS='|' read -r name content expected <<< "$c"
    printf '%s' "$content" > "$dir/$name.html"
    "$tool" "$dir/$name.html" -o "$dir/$name.pdf" --html "$dir/$name.out.html" > /dev/null 2> "$dir/err.txt" ||
      fail "$name: $(cat "$dir/err.txt")"
    shown=${expected:-$name}
    [ "$(pdfinfo "$dir/$name.pdf" | sed -n 's/^Title: *//p')" = "$shown" ] || fail "$name: pdfinfo's title"
    got=$(page_title "$dir/$name.out.html")
    [ "$got" = "$shown" ] || fail "$name: the written page's title is \"$got\", not \"$shown\""
    pdftotext "$dir/$name.pdf" - | grep -q 'Hello' || fail "$name: the page's text is not published"
  done
  # The text of a title without an end tag is the page's, and the publisher says why.
  [ "$(pdftotext "$dir/unterminated.pdf" - | tr -s ' \n\f' '   ' | sed 's/^ //; s/ $//')" = "Never ends Hello" ] ||
    fail "unterminated: $(pdftotext "$dir/unterminated.pdf" -)"
  "$tool" "$dir/unterminated.html" -o "$dir/unterminated.pdf" 2>&1 > /dev/null | grep -q 'title has no end tag' ||
    fail "unterminated: no warning"
  ;;
page-links)
  # A page in windows-1251: "\xe6" is the Cyrillic letter U+0436.
  printf '%b' '<html><head><meta charset="windows-1251"></head><body><p><a name="t\xe6">anchor</a></p>' \
    '<p><a href="#t\xe6">back</a> <a href="http://example.com/\xe6\xe6?q=\xe6#f\xe6">out</a></p>' \
    '<p><img src="pic.png"></p></body></html>' > "$dir/links.html"
  python3 - "$dir/pic.png" << 'PY'
import struct, sys, zlib
raw = b"".join(b"\0" + b"\x20\x60\xc0" * 8 for _ in range(8))
def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 2, 0, 0, 0))
                               + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY
  mkdir "$dir/out"
  # The page's name, and so its pictures' names, are Cyrillic too.
  "$tool" "$dir/links.html" -o "$dir/links.pdf" --html "$dir/out/стр.html" > /dev/null 2> "$dir/err.txt" ||
    fail "$(cat "$dir/err.txt")"
  uri=$(qpdf --json "$dir/links.pdf" | grep '"/URI": "u:' | sed 's/.*"\/URI": "u://; s/"$//')
  python3 - "$dir/out/стр.html" "$uri" << 'PY' || fail "the written page's links"
import html.parser, os, re, sys, urllib.parse
page, uri = sys.argv[1], sys.argv[2]
raw = open(page, "rb").read()
charset = re.search(rb'charset=([-\w]+)', raw).group(1).decode()
assert charset.lower() not in ("utf-8", "utf8"), charset
# Every letter beyond ASCII is a reference or percent-encoded: no code page can garble it.
assert max(raw) < 0x80, [b for b in raw if b >= 0x80][:8]
class Links(html.parser.HTMLParser):
    found = []
    def handle_starttag(self, tag, attrs):
        self.found += [(tag, k, v) for k, v in attrs if k in ("href", "name", "src")]
p = Links()
p.feed(raw.decode(charset))
hrefs = [v for t, k, v in p.found if k == "href"]
names = [v for t, k, v in p.found if k == "name"]
srcs = [v for t, k, v in p.found if k == "src"]
want = "http://example.com/%D0%B6%D0%B6?q=%D0%B6#f%D0%B6"
assert hrefs == ["#t%D0%B6", want], hrefs
assert uri == want, (uri, want)
# A browser finds the anchor by the fragment's percent-decoded text.
assert names == [urllib.parse.unquote(hrefs[0][1:])] == ["t\u0436"], names
assert len(srcs) == 1 and os.path.isfile(os.path.join(os.path.dirname(page), urllib.parse.unquote(srcs[0]))), srcs
PY
  ;;
rtf-bookmarks)
  # One page links to each anchor; the names are given as Python literals.
  python3 - "$dir/names.html" << 'PY'
import html, sys
names = ["t\u0436", "a b", 'q"x', "back\\slash", "{br}aces", "T\u00e9&<", "long" + "\u0416" * 150, "x%41", "50%25 off"]
links = "".join(f'<p><a href="#{html.escape(n)}">to {i}</a></p>' for i, n in enumerate(names))
anchors = "".join(f'<p><a name="{html.escape(n)}">at {i}</a></p>' for i, n in enumerate(names))
open(sys.argv[1], "w", encoding="utf-8").write("<html><body>" + links + anchors + "</body></html>")
open(sys.argv[1] + ".names", "w", encoding="utf-8").write("\n".join(names))
PY
  "$tool" "$dir/names.html" --rtf "$dir/names.rtf" > /dev/null 2> "$dir/err.txt" || fail "--rtf: $(cat "$dir/err.txt")"
  "$tool" "$dir/names.rtf" -o "$dir/names.pdf" > /dev/null 2> "$dir/err.txt" || fail "RTF read back: $(cat "$dir/err.txt")"
  jump_names "$dir/names.pdf" "$dir/dests.txt" "$dir/gotos.txt" || fail "qpdf cannot read the PDF"
  # Our own 8-bit page (link names beyond ASCII percent-encoded) read back keeps every link.
  "$tool" "$dir/names.html" --html "$dir/ours.html" > /dev/null 2> "$dir/err.txt" || fail "--html: $(cat "$dir/err.txt")"
  "$tool" "$dir/ours.html" -o "$dir/ours.pdf" > /dev/null 2> "$dir/err.txt" || fail "HTML read back: $(cat "$dir/err.txt")"
  jump_names "$dir/ours.pdf" "$dir/ours-dests.txt" "$dir/ours-gotos.txt" || fail "qpdf cannot read ours.pdf"
  cmp -s "$dir/gotos.txt" "$dir/ours-gotos.txt" || fail "our HTML read back leads to $(cut -c1-20 "$dir/ours-gotos.txt")"
  # LibreOffice, when installed, reads our RTF's bookmarks and links too.
  if command -v soffice > /dev/null; then
    soffice -env:UserInstallation="file://$dir/profile" --headless --convert-to html --outdir "$dir/lo" "$dir/names.rtf" \
      > /dev/null 2>&1 || fail "LibreOffice cannot convert the RTF"
  fi
  python3 - "$dir/names.html.names" "$dir/dests.txt" "$dir/gotos.txt" "$dir/lo/names.html" << 'PY' || fail "the names differ"
import html.parser, os, sys
names = set(open(sys.argv[1], encoding="utf-8").read().split("\n"))
dests, gotos = (set(open(f, encoding="utf-8", errors="surrogateescape").read().split("\n")[:-1]) for f in sys.argv[2:4])
assert dests == names, ("destinations", sorted(dests ^ names))
assert gotos == names, ("links", sorted(gotos ^ names))
if not os.path.exists(sys.argv[4]): sys.exit(0)
class Anchors(html.parser.HTMLParser):
    found = {"name": set(), "href": set()}
    def handle_starttag(self, tag, attrs):
        for k, v in attrs:
            if tag == "a" and k in self.found: self.found[k].add(v.removeprefix("#"))
a = Anchors()
a.feed(open(sys.argv[4], encoding="utf-8").read())
assert a.found["name"] == names, ("LibreOffice's anchors", sorted(a.found["name"] ^ names))
# LibreOffice keeps the doubled backslash of a field's argument: that link alone is left out.
plain = {n for n in names if "\\" not in n}
assert plain <= a.found["href"], ("LibreOffice's links", sorted(plain - a.found["href"]))
PY
  ;;
rtf-link-names)
  # The links (text, instruction), the bookmarks as the file writes them, and the names that
  # the links lead to.
  python3 - "$dir/names.rtf" "$dir/expected.txt" << 'PY'
import sys
long = "x" * 1100
links = [("one", 'HYPERLINK \\\\l " moorings "'), ("two", 'HYPERLINK "# tides "'), ("three", 'HYPERLINK " #sale "'),
         ("four", 'HYPERLINK "#a%20b"'), ("five", 'HYPERLINK "#50%25 off"'), ("six", 'HYPERLINK \\\\l "' + long + '"')]
bookmarks = ["moorings", " tides ", "sale", "a b", "50%25 off", long, "x%41"]
expected = ["moorings", "tides", "sale", "a b", "50%25 off", "x" * 1024, "x%41"]
field = lambda text, instr: "{\\field{\\*\\fldinst " + instr + "}{\\fldrslt " + text + "}}"
rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0\n"
rtf += "".join(field(t, i) + "\\par\n" for t, i in links)
# The last link in a table cell, its target percent-encoded as it is written.
rtf += "\\trowd\\cellx4000\\pard\\intbl " + field("seven", 'HYPERLINK "#x%41"') + "\\cell\\row\\pard\\page\n"
rtf += "".join("{\\*\\bkmkstart " + b + "}{\\*\\bkmkend " + b + "}Place\\par\n" for b in bookmarks) + "}"
open(sys.argv[1], "w").write(rtf)
open(sys.argv[2], "w").write("".join(n + "\n" for n in sorted(expected)))
PY
  "$tool" "$dir/names.rtf" -o "$dir/names.pdf" --rtf "$dir/again.rtf" > /dev/null 2> "$dir/err.txt" || fail "$(cat "$dir/err.txt")"
  "$tool" "$dir/again.rtf" -o "$dir/again.pdf" > /dev/null 2> "$dir/err.txt" || fail "RTF read back: $(cat "$dir/err.txt")"
  for pdf in names again; do
    jump_names "$dir/$pdf.pdf" "$dir/dests.txt" "$dir/gotos.txt" || fail "qpdf cannot read $pdf.pdf"
    cmp -s "$dir/gotos.txt" "$dir/expected.txt" || fail "the links of $pdf.pdf lead to $(cut -c1-20 "$dir/gotos.txt")"
    [ -z "$(LC_ALL=C comm -23 "$dir/gotos.txt" "$dir/dests.txt")" ] || fail "links of $pdf.pdf lead to no destination"
  done
  ;;
rtf-title)
  command -v soffice > /dev/null || { echo "soffice is not installed: skipped"; exit 0; }
  # Cases: "name|the page's title|the title expected (empty: none)".
  cases=(
    "escapes|A {braced} \\ title &amp; Жж 😀|A {braced} \\ title & Жж 😀"
    "untitled||"
  )
  for c in "${cases[@]}"; do
    IFS='|' read -r name title expected <<< "$c"
    head=${title:+<head><title>$title</title></head>}
    printf '<html>%s<body><p>Body text.</p></body></html>' "$head" > "$dir/$name.html"
    "$tool" "$dir/$name.html" --rtf "$dir/$name.out.rtf" > /dev/null 2> "$dir/err.txt" || fail "$name: $(cat "$dir/err.txt")"
    if [ -z "$expected" ]; then
      grep -q '\\info' "$dir/$name.out.rtf" && fail "$name: an information group without a title"
      continue
    fi
    "$tool" "$dir/$name.out.rtf" -o "$dir/$name.pdf" > /dev/null 2> "$dir/err.txt" || fail "$name: $(cat "$dir/err.txt")"
    got=$(pdfinfo "$dir/$name.pdf" | sed -n 's/^Title: *//p')
    [ "$got" = "$expected" ] || fail "$name: the RTF's title reads \"$got\", not \"$expected\""
    soffice -env:UserInstallation="file://$dir/profile" --headless --convert-to html --outdir "$dir/lo" \
      "$dir/$name.out.rtf" > /dev/null 2>&1 || fail "$name: LibreOffice cannot convert the RTF"
    got=$(python3 -c '
import html, re, sys
print(html.unescape(re.search(r"<title>(.*?)</title>", open(sys.argv[1], encoding="utf-8").read(), re.S).group(1)))' \
      "$dir/lo/$name.out.html")
    [ "$got" = "$expected" ] || fail "$name: LibreOffice reads the title \"$got\", not \"$expected\""
  done
  ;;
scale)
  text='then mixwell maximal illimitable wax.'
  for scale in 30 50 150 300; do
    printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 {\\charscalex%s mixwell wax} %s\\par}' \
      "$scale" "$text" > "$dir/scale$scale.rtf"
    "$tool" "$dir/scale$scale.rtf" -o "$dir/scale$scale.pdf" > /dev/null 2> "$dir/err.txt" || fail "$scale %: $(cat "$dir/err.txt")"
    got=$(pdftotext "$dir/scale$scale.pdf" - | tr -s ' \n\f' '   ' | sed 's/^ //; s/ $//')
    [ "$got" = "mixwell wax $text" ] || fail "$scale %: pdftotext reads \"$got\""
  done
  ;;
page-hints)
  python3 - "$dir/pic.png" << 'PY'
import struct, sys, zlib
raw = b"".join(b"\0" + b"\x20\x60\xc0" * 8 for _ in range(8))
def chunk(t, d): return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 8, 8, 8, 2, 0, 0, 0))
                               + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY
  printf '%s' '<html><body><p><a href="http://example.com/" title="Caf&eacute; &amp; &#1078;">link</a> and' \
    ' <img src="pic.png" title="Bild &#1046;"> and <a href="http://example.com/p" title="Linked &#1078;">' \
    '<img src="pic.png"></a></p></body></html>' > "$dir/hints.html"
  # "жизнь" and a link whose hint is "Guide…" in an RTF file of code page 1251's text.
  printf '%s' '{\rtf1\ansi\ansicpg1251\deff0{\fonttbl{\f0\fswiss\fcharset204 Arial;}}\pard\plain\f0\fs24 ' \
    "\\'e6\\'e8\\'e7\\'ed\\'fc " '{\field{\*\fldinst {HYPERLINK "https://example.org/" \\o "Guide' "\\'85" '"}}' \
    '{\fldrslt the guide}} first.\par}' > "$dir/hints.rtf"
  # Cases: "page charset,CSS|input|the charset the page declares|what a browser reads (lines joined by "/")".
  html_read="a: Café & ж/img: Bild Ж/a: Linked ж/img: Linked ж/text: link and and"
  cases=(
    ",|hints.html|ISO-8859-1|$html_read"
    "UTF-8,|hints.html|UTF-8|$html_read"
    "UTF-8,1|hints.html|UTF-8|$html_read"
    ",1|hints.html|ISO-8859-1|$html_read"
    "UTF-8,|hints.rtf|UTF-8|a: Guide…/text: жизнь the guide first."
    "UTF-8,1|hints.rtf|UTF-8|a: Guide…/text: жизнь the guide first."
  )
  # The declared charset, the titles of links, pictures and spans, and the body's words.
  read_page() {
    python3 - "$1" << 'PY'
import html.parser, re, sys
raw = open(sys.argv[1], "rb").read()
charsets = re.findall(rb'charset=([-\w]+)', raw)
class Page(html.parser.HTMLParser):
    skip, text, read = False, "", []
    def handle_starttag(self, tag, attrs):
        self.skip = self.skip or tag in ("title", "style")
        self.read += [tag + ": " + v for k, v in attrs if k == "title"]
    def handle_endtag(self, tag): self.skip = self.skip and tag not in ("title", "style")
    def handle_data(self, data): self.text += "" if self.skip else data
p = Page(convert_charrefs=True)
p.feed(raw.decode(charsets[0].decode()) if len(charsets) == 1 else "declares %d charsets" % len(charsets))
print(charsets[0].decode() if charsets else "")
print("/".join(p.read + ["text: " + " ".join(p.text.split())]))
PY
  }
  for c in "${cases[@]}"; do
    IFS='|' read -r settings input charset expected <<< "$c"
    IFS=',' read -r page_charset use_css <<< "$settings"
    name="${input/./-}-${page_charset:-default}-${use_css:-0}"
    mkdir -p "$dir/$name/Ostrabel/Quillamy"
    printf '[Software\\Ostrabel\\Quillamy]\n"HTMLCharset"=string:"%s"\n"HTMLUseCSS"=string:"%s"\n' \
      "${page_charset:-Western (Latin 1)}" "${use_css:-0}" > "$dir/$name/Ostrabel/Quillamy/Software.reg"
    XDG_CONFIG_HOME="$dir/$name" "$tool" "$dir/$input" --html "$dir/$name/page.html" > /dev/null 2> "$dir/err.txt" ||
      fail "$name: $(cat "$dir/err.txt")"
    got=$(read_page "$dir/$name/page.html" 2>&1)
    [ "$got" = "$charset"$'\n'"$expected" ] || fail "$name: the page reads \"$got\", not \"$charset/$expected\""
  done
  # The titles go on through our RTF: written as the characters they are, read back as such.
  "$tool" "$dir/hints.html" --rtf "$dir/hints-out.rtf" > /dev/null 2> "$dir/err.txt" || fail "rtf: $(cat "$dir/err.txt")"
  grep -q '\\o "Caf\\u233?' "$dir/hints-out.rtf" || fail "rtf: the link's title is not written as its characters"
  XDG_CONFIG_HOME="$dir/hints-html-UTF-8-0" "$tool" "$dir/hints-out.rtf" --html "$dir/again.html" > /dev/null 2> "$dir/err.txt" ||
    fail "rtf read again: $(cat "$dir/err.txt")"
  got=$(read_page "$dir/again.html" 2>&1)
  case "$got" in *"a: Café & ж/"*) ;; *) fail "rtf read again: the page reads \"$got\"" ;; esac
  ;;
*)
  fail "no such part"
  ;;
esac
echo "ok"
