#!/usr/bin/env bash
# quillamy-publish on word-processor files through the converters installed here, checked with
# pdftotext: each kind through one program (found on PATH alone, so the one chosen is the one
# used). A kind no installed program converts is skipped here; without a converter it is refused
# with a message naming the programs that would convert it (quillamy_publish_test.sh).
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
data="$2"
export XDG_CONFIG_HOME="$dir/config"

# publish PROGRAM FILE — FILE through PROGRAM, the only converter on PATH (the office suite is a
# script that needs the usual PATH; it comes first among the converters anyway).
publish() {
  local program="$1" src="$2" path="$dir/bin-$1"
  local base; base="$(basename "$src")"
  if [ "$program" = soffice ]; then
    path="$PATH"
  else
    mkdir -p "$path"
    ln -sf "$(command -v "$program")" "$path/$program"
  fi
  PATH="$path" "$tool" "$src" -o "$dir/$base.pdf" > /dev/null 2> "$dir/err.txt" ||
    fail "$program, $base: $(cat "$dir/err.txt")"
  pdftotext "$dir/$base.pdf" "$dir/$base.txt" || fail "$program, $base: pdftotext"
  local words
  for words in "Converted document" "This paragraph reached Quillamy through an outside converter." North South; do
    grep -qF -- "$words" "$dir/$base.txt" || fail "$program, $base: '$words' missing: $(cat "$dir/$base.txt")"
  done
  echo "$program: $base"
}

# Every kind through one installed program that converts it, each program used where it can be.
ran=0
for choice in "doc soffice abiword" "docx pandoc abiword soffice" "odt abiword pandoc soffice"; do
  read -r kind programs <<< "$choice"
  done_kind=""
  for program in $programs; do
    command -v "$program" > /dev/null || continue
    publish "$program" "$data/converted.$kind"
    ran=$((ran + 1))
    done_kind=1
    break
  done
  [ -n "$done_kind" ] || echo "skipped: no converter for .$kind is installed ($programs)"
done
echo "ok ($ran conversions)"
