#!/usr/bin/env bash
# The HTML and XHTML we write are read by strict readers: every sample document and every RTF
# and HTML fixture, written as HTML (with font tags and with CSS) and as XHTML, passes xmllint
# without a complaint (XHTML is well-formed XML); nested lists sit inside their items.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
rvf_tool="$1"
publish="$2"
samples="$3"
data="$4"
export XDG_CONFIG_HOME="$dir/config"
lint_html() {
  local out
  out="$(xmllint --html --noout "$1" 2>&1)" || fail "xmllint --html $2: $out"
  [ -z "$out" ] || fail "xmllint --html $2: $out"
}
n=0
mkdir "$dir/out"
for doc in "$samples"/*.rvf; do
  name="$(basename "$doc" .rvf)"
  for mode in "" --css; do
    "$rvf_tool" export "$doc" "$dir/$name.html" $mode > /dev/null || fail "export $name $mode"
    lint_html "$dir/$name.html" "$name $mode"
  done
  "$rvf_tool" export "$doc" "$dir/$name-x.html" --css --xhtml --utf8 > /dev/null || fail "xhtml export $name"
  out="$(xmllint --noout --nonet "$dir/$name-x.html" 2>&1)" || fail "xhtml $name: $out"
  n=$((n + 1))
done
for doc in "$data"/rtf/*.rtf "$data"/html/*.html; do
  name="$(basename "$doc")"
  # Pages nested too deep are refused on purpose (the publisher's own test checks the refusal).
  case "$name" in nested17_*) continue ;; esac
  "$publish" "$doc" --html "$dir/out/$name.html" > /dev/null 2> "$dir/err.txt" || fail "publish $name: $(cat "$dir/err.txt")"
  lint_html "$dir/out/$name.html" "$name"
  n=$((n + 1))
done
[ "$n" -ge 10 ] || fail "only $n documents"
# A nested list sits in the item it belongs to, never beside the outer list's items.
"$publish" "$data/html/lists.html" --html "$dir/lists.html" > /dev/null || fail "lists"
[ "$(xmllint --html --xpath 'count(//li/ul|//li/ol)' "$dir/lists.html" 2> /dev/null)" -ge 2 ] || fail "no list inside an item"
[ "$(xmllint --html --xpath 'count(//ul/ul|//ul/ol|//ol/ul|//ol/ol)' "$dir/lists.html" 2> /dev/null)" = 0 ] ||
  fail "a nested list outside its item"
echo "html lint: $n documents pass"
