#!/usr/bin/env bash
# The layer check on a small tree: it accepts what the layers allow, names each include that
# goes against them, and passes on the repository itself.
set -u
check="$1"
repo="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

put() { mkdir -p "$dir/$(dirname "$1")"; printf '%s\n' "$2" > "$dir/$1"; }
put platform/base/a.h '#include <vector>'
put model/item.cpp '#include "platform/base/a.h"'
put layout/view.cpp '#include "model/item.h"'
put import/rtf.cpp '#include "layout/view.h"'
put app/main.cpp '#include "pdf/doc.h"
#include "platform/qt/host.h"
#include <QWidget>'
put layout/qt/widget.cpp '#include "platform/qt/host.h"'
put pdf/doc.cpp '#include "platform/graphics/canvas.h"'
python3 "$check" "$dir" > "$dir/out.txt" || fail "a tree that keeps the layers: $(cat "$dir/out.txt")"

put model/up.cpp '#include "layout/view.h"'
put model/pdf.cpp '#  include "pdf/doc.h"'
put pdf/model.cpp '#include "model/item.h"'
put platform/graphics/qt.cpp '#include "platform/qt/host.h"'
put layout/gui.cpp '#include <QPainter>'
put import/test.cpp '#include "tests/support/run_tool.h"'
python3 "$check" "$dir" > "$dir/out.txt" && fail "includes against the layers passed"
for expected in 'model/up.cpp:1: "layout/view.h"' 'model/pdf.cpp:1: "pdf/doc.h"' 'pdf/model.cpp:1: "model/item.h"' \
                'platform/graphics/qt.cpp:1: "platform/qt/host.h"' 'layout/gui.cpp:1: <QPainter>' \
                'import/test.cpp:1: "tests/support/run_tool.h"'; do
  grep -qF "$expected" "$dir/out.txt" || fail "not reported: $expected"
done
[ "$(grep -c ': ' "$dir/out.txt")" -eq 6 ] || fail "more than the six reported: $(cat "$dir/out.txt")"

python3 "$check" "$repo" || fail "the repository includes across its layers"
exit 0
