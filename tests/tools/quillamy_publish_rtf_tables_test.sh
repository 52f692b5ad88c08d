#!/usr/bin/env bash
# quillamy-publish on RTF tables written by other programs and on an HTML table, checked by
# programs we did not write: the PDF is sound (qpdf), and pdftotext -layout finds every cell's
# text, each cell inside its row's band of lines and the rows in order.
. "$(dirname "${BASH_SOURCE[0]}")/../support/shell_lib.sh"
tool="$1"
rtf="$2"
html="$3"
export XDG_CONFIG_HOME="$dir/config"

# check FILE ROW... — each ROW lists its cells' texts separated by "|". A cell may take several
# lines and be centred in its row, so rows are checked as bands: every line of a row lies below
# every line of the row above (the text before the table opens, the text after it closes).
check() {
  local src="$1"; shift
  local base; base="$(basename "${src%.*}")"
  "$tool" --outdir "$dir" "$src" > /dev/null 2> "$dir/err.txt" || fail "$base: publish: $(cat "$dir/err.txt")"
  qpdf --check "$dir/$base.pdf" > "$dir/check.txt" 2>&1 || fail "$base: qpdf --check: $(cat "$dir/check.txt")"
  local txt="$dir/$base.txt"
  pdftotext -layout "$dir/$base.pdf" "$txt"
  local row cell n low high prev
  prev=$(grep -nF "Before the table." "$txt" | head -1 | cut -d: -f1)
  [ -n "$prev" ] || fail "$base: the text before the table is missing: $(cat "$txt")"
  for row in "$@" "After the table."; do
    low=""; high=""
    while IFS= read -r cell; do
      n=$(grep -nF -- "$cell" "$txt" | head -1 | cut -d: -f1)
      [ -n "$n" ] || fail "$base: '$cell' missing: $(cat "$txt")"
      [ "$(grep -cF -- "$cell" "$txt")" -eq 1 ] || fail "$base: '$cell' more than once: $(cat "$txt")"
      { [ -z "$low" ] || [ "$n" -lt "$low" ]; } && low=$n
      { [ -z "$high" ] || [ "$n" -gt "$high" ]; } && high=$n
    done < <(tr '|' '\n' <<< "$row")
    [ "$low" -gt "$prev" ] || fail "$base: '$row' is not below the row above: $(cat "$txt")"
    prev=$high
  done
}

check "$rtf/libreoffice_tables.rtf" 'Wide|Tall' 'Left|Right' 'Outer|In1|In2|End'
# AbiWord gives its nested table's edges against the page: the table still fits the page.
check "$rtf/abiword_tables.rtf" 'Wide|Tall' 'Left|Right' 'Outer|In1|In2|End'
check "$rtf/pandoc_tables.rtf" 'Name|Count|Note' 'Apple|3|red' 'Pear|12|yellow'
# A numbered list inside a cell is numbered 1, 2, 3 like any other list.
check "$html" 'Alpha|Beta|Gamma' 'Steps|1. Mix|2. Bake|3. Serve|Delta' 'Epsilon|Zeta|Eta'
echo "ok"
