#!/usr/bin/env bash
# Every numeric control word the RTF reader knows, with the most extreme values a file can
# give (the largest and smallest 32-bit numbers and one past them), publishes or fails as a
# damaged document: never a sanitizer's report, a crash or an internal error. Each word stands
# in every place a word can be read (the font, colour and style tables, the lists, a header,
# paragraphs, a table row and its cells, pictures of each kind, an object, a section), in a
# document of its own. The words are taken from the reader's dictionary. The test run gives each
# word one of the three values in turn (a third of the documents, so that the run stays within
# a few minutes of the sanitizer build); QUILLAMY_RTF_NUMBERS_ALL=1 gives every word all three.
# Usage: quillamy_publish_rtf_numbers_test.sh TOOL RTF_CONTROL_WORDS_CPP
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
words="$(grep -o -E '^ *(P|F)\("[a-zA-Z]+"' "$2" | sed -E 's/.*\("//; s/"$//' | sort -u)"
[ "$(echo "$words" | wc -l)" -gt 200 ] || fail "the dictionary's words were not found in $2"
export XDG_CONFIG_HOME="$dir/config"
# A placeable-less metafile of one rectangle, a 2x2 bitmap of 24 bits, a monochrome bitmap.
wmf='0100090000031d0000000000070000000000050000000b0200000000050000000c0264006400070000001b045a005a000a000a00030000000000'
dib='280000000200000002000000010018000000000010000000000000000000000000000000000000000000ff00ff0000000000ff000000ff00'
document() { # WORD VALUE
  local w="\\$1$2"
  printf '{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss%s Arial;}{\\f1\\froman Times;}}' "$w"
  printf '{\\colortbl;\\red255\\green0\\blue0%s;}{\\stylesheet{\\s1%s\\f0\\fs24 Heading;}{\\*\\cs2%s Strong;}}' "$w" "$w" "$w"
  printf '{\\*\\listtable{\\list\\listtemplateid1\\listsimple%s{\\listlevel\\levelnfc0%s\\levelstartat1{\\leveltext\\'"'"'02\\'"'"'00.;}{\\levelnumbers\\'"'"'01;}\\fi-360\\li720}\\listid7}}' "$w" "$w"
  printf '{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0%s\\ls1}}' "$w"
  printf '\\paperw12240\\paperh15840\\margl1440\\margr1440%s{\\header\\pard%s Head\\par}{\\footer\\pard%s Foot\\par}\n' "$w" "$w" "$w"
  printf '\\pard\\plain%s Plain text %s\\par\n' "$w" "$w"
  printf '\\pard\\ls1\\ilvl0%s Listed\\par\n' "$w"
  printf '{\\pntext 1.}\\pard{\\*\\pn\\pnlvlbody\\pndec%s{\\pntxta .}}Numbered\\par\n' "$w"
  printf '\\trowd\\trgaph108%s\\clbrdrt\\brdrs\\brdrw10%s\\cellx2000%s\\cellx4000\\pard\\intbl%s A\\cell B\\cell\\row\n' "$w" "$w" "$w" "$w"
  printf '\\pard{\\pict\\wmetafile8\\picw100\\pich100%s %s}\\par\n' "$w" "$wmf"
  printf '\\pard{\\pict\\dibitmap0%s %s}{\\pict\\wbitmap0\\picw2\\pich2\\wbmwidthbytes2\\wbmbitspixel1\\wbmplanes1%s c000c000}\\par\n' "$w" "$dib" "$w"
  printf '{\\object\\objemb%s{\\*\\objdata 00}{\\result Object}}\\par\n' "$w"
  printf '\\sect\\sectd%s Section\\par}\n' "$w"
}
mkdir -p "$dir/docs" "$dir/out"
values=(2147483647 -2147483648 99999999999)
turn=0
for word in $words; do
  if [ "${QUILLAMY_RTF_NUMBERS_ALL:-0}" = 1 ]; then
    chosen=("${values[@]}")
  else
    chosen=("${values[$((turn % 3))]}")
    turn=$((turn + 1))
  fi
  for value in "${chosen[@]}"; do document "$word" "$value" > "$dir/docs/$word$value.rtf"; done
done
# Each document alone (a damaged one ends a batch), three at a time.
export tool dir
ls "$dir/docs" | xargs -P "$(nproc)" -I{} sh -c '
  "$tool" --jobs 1 "$dir/docs/{}" -o "$dir/out/{}.pdf" > /dev/null 2> "$dir/out/{}.err"
  echo $? > "$dir/out/{}.status"'
failures=0
for err in "$dir"/out/*.err; do
  name="$(basename "$err" .err)"
  status="$(cat "$dir/out/$name.status")"
  if [ "$status" -gt 1 ] || grep -q -E 'runtime error|Sanitizer|internal error' "$err"; then
    echo "FAIL: \\${name%.rtf}: exit status $status: $(head -c 2000 "$err")"
    failures=$((failures + 1))
  fi
done
echo "$(ls "$dir/docs" | wc -l) documents, $failures failed"
[ "$failures" -eq 0 ]
