#!/usr/bin/env bash
# The publisher keeps the fonts it found in the user's cache folder: a later run that asks for
# nothing new never loads the font configuration (fontconfig's FC_DEBUG=1024 says when it
# does) and writes the very file a run without the cache writes (compared with
# scripts/compare_pdfs.sh): every sample and a LibreOffice-written RTF. A cache in any doubt
# (the configuration touched, a font file removed, the cache cut short, garbage, an answer
# naming a file that is no font of the configuration's) is passed over: the configuration
# answers, the right font is used and the cache is written anew. A cache folder that cannot be
# made fails nothing.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
root="$2"
export XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache"
unset QUILLAMY_FONT_CACHE
cache="$dir/cache/quillamy/fonts"

# Runs the publisher; "loaded" or "kept" (whether it loaded the font configuration) in $how.
publish() {
  FC_DEBUG=1024 "$tool" "$@" > "$dir/said.txt" 2> "$dir/err.txt" || fail "publish $*: $(cat "$dir/err.txt")"
  [ -s "$dir/err.txt" ] && fail "publish $* said: $(cat "$dir/err.txt")"
  if grep -q 'Loading config file' "$dir/said.txt"; then how=loaded; else how=kept; fi
}
same() { bash "$root/scripts/compare_pdfs.sh" -q "$1" "$2" > /dev/null || fail "$3: the PDF differs"; }

# The pinned fonts of the tests: a cold run makes the cache, a warm one uses it alone.
docs=("$root"/samples/*.rvf "$root/bench/data/libreoffice_chapters.rtf")
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}{\\f2 Courier New;}}\\f0 Arial \\u1046? \\u54620? \\u2325?\\par\\f1 abg\\par\\f2\\b\\i bold mono\\par}\n' > "$dir/faces.rtf"
docs+=("$dir/faces.rtf")
QUILLAMY_FONT_CACHE=off "$tool" --jobs 1 --outdir "$dir/none" "${docs[@]}" > /dev/null || fail "publish without a cache"
[ -e "$cache" ] && fail "QUILLAMY_FONT_CACHE=off wrote a cache"
publish --jobs 1 --outdir "$dir/cold" "${docs[@]}"
[ "$how" = loaded ] || fail "the cold run did not load the configuration"
[ -s "$cache" ] || fail "no cache was written"
publish --outdir "$dir/warm" "${docs[@]}"
[ "$how" = kept ] || fail "the warm run loaded the configuration"
for f in "$dir"/none/*.pdf; do
  same "$f" "$dir/cold/${f##*/}" "cold ${f##*/}"
  same "$f" "$dir/warm/${f##*/}" "warm ${f##*/}"
done

# Fonts of our own, to take one away.
mkdir "$dir/fonts"
cp /usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
  "$dir/fonts/"
cat > "$dir/fonts.conf" << EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>$dir/fonts</dir><cachedir>$dir/fontconfig-cache</cachedir></fontconfig>
EOF
export FONTCONFIG_FILE="$dir/fonts.conf"
printf '{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0 One line of text.\\par}\n' > "$dir/line.rtf"
font() { pdffonts "$1" | awk 'NR > 2 { sub(/^[A-Z]+\+/, "", $1); print $1 }'; }
publish "$dir/line.rtf" -o "$dir/first.pdf"
[ "$how" = loaded ] || fail "a new configuration was not loaded"
[ "$(font "$dir/first.pdf")" = LiberationSerif ] || fail "the line is in $(font "$dir/first.pdf")"
publish "$dir/line.rtf" -o "$dir/again.pdf"
[ "$how" = kept ] || fail "the second run loaded the configuration"
same "$dir/first.pdf" "$dir/again.pdf" "the second run"

# Each way of doubt: the configuration answers, the file is the first one, the next run is warm.
for doubt in touched cut garbage not-a-font missing-font unwritable; do
  rm -rf "$dir/cache/quillamy"
  publish "$dir/line.rtf" -o "$dir/made.pdf"
  case $doubt in
    touched) touch -d '+2 seconds' "$dir/fonts.conf" ;;
    cut) head -c "$(($(stat -c %s "$cache") - 20))" "$cache" > "$dir/cut" && mv "$dir/cut" "$cache" ;;
    garbage) head -c 3000 /dev/urandom > "$cache" ;;
    not-a-font) sed -i "s|$dir/fonts/LiberationSerif-Regular.ttf|/etc/passwd|" "$cache" ;;
    missing-font) sed -i "s|LiberationSerif-Regular.ttf|Missing.ttf|" "$cache" ;;
    unwritable) rm -rf "$dir/cache/quillamy" && echo > "$dir/cache/quillamy" ;;
  esac
  publish "$dir/line.rtf" -o "$dir/$doubt.pdf"
  [ "$how" = loaded ] || fail "$doubt: the cache was believed"
  same "$dir/first.pdf" "$dir/$doubt.pdf" "$doubt"
  if [ $doubt = unwritable ]; then
    [ -f "$dir/cache/quillamy" ] || fail "unwritable: the cache folder's place changed"
    rm "$dir/cache/quillamy"
    continue
  fi
  publish "$dir/line.rtf" -o "$dir/$doubt-again.pdf"
  [ "$how" = kept ] || fail "$doubt: the cache was not written anew"
  same "$dir/first.pdf" "$dir/$doubt-again.pdf" "$doubt, then warm"
done

# A font file taken away: the configuration gives the face that is left.
publish "$dir/line.rtf" -o "$dir/warm.pdf"
rm "$dir/fonts/LiberationSerif-Regular.ttf"
publish "$dir/line.rtf" -o "$dir/removed.pdf"
[ "$how" = loaded ] || fail "removed: the cache was believed"
[ "$(font "$dir/removed.pdf")" = DejaVuSans ] || fail "removed: the line is in $(font "$dir/removed.pdf")"
pdftotext "$dir/removed.pdf" - | grep -q 'One line of text.' || fail "removed: the line does not read back"
exit 0
