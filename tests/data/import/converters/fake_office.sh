#!/bin/sh
# A stand-in for the converters added for programs found on PATH: linked under the name of the
# program it replaces, it writes an RTF holding that name and every argument it was given, into
# the file after "-o", or else, as the office suite does, into the folder after "--outdir" under
# the input's (the last argument's) name. It needs no other program: PATH holds only it.
name=${0##*/}
out="" dir="" prev="" last=""
for a in "$@"; do
  [ "$prev" = "-o" ] && out=$a
  [ "$prev" = "--outdir" ] && dir=$a
  prev=$a
  last=$a
done
if [ -z "$out" ] && [ -n "$dir" ]; then
  base=${last##*/}
  out="$dir/${base%.*}.rtf"
fi
[ -n "$out" ] || exit 9
printf '{\\rtf1\\ansi %s %s\\par}' "$name" "$*" > "$out"
