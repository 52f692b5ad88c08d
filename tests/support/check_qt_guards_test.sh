#!/usr/bin/env bash
# The check of Qt connections on a small tree: it accepts slots wrapped in Guarded(...), lambdas
# that run RunGuarded themselves and member functions of Qt's own classes; it names a lambda
# slot, one of the program's own member functions and a slot held in a variable, across lines,
# outside the qt folders nothing; and it passes on the repository itself.
. "$(dirname "${BASH_SOURCE[0]}")/shell_lib.sh"
check="$1"
repo="$2"

put() { mkdir -p "$dir/$(dirname "$1")"; printf '%s\n' "$2" > "$dir/$1"; }
put app/qt/window.cpp 'void TWindow::Build() {
  connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(Box, &QComboBox::activated, this, Guarded([this](int I) { Pick(I); }));
  QObject::connect(A, &QAction::triggered, this, [this] { RunGuarded([this] { Run(); }); });
  connect(Timer, &QTimer::timeout, this, [this] { Update(); });
  connect(Bar, &QScrollBar::valueChanged, this,
          [this](int Position) {
            Scroll(Position);
          });
  connect(B, &QAction::changed, C, &TWindow::Changed);
  connect(B, &QAction::changed, C, PutBack);
  disconnect(Old);
}'
put commands/actions.cpp 'void F() { connect(T, &QTimer::timeout, [] { Step(); }); }'
python3 "$check" "$dir" > "$dir/out.txt" && fail "unguarded connections passed"
for expected in \
  'app/qt/window.cpp:5: a connection runs [this] { Update(); } outside Guarded(...)' \
  'app/qt/window.cpp:6: a connection runs [this](int Position) { Scroll(Position); } outside Guarded(...)' \
  'app/qt/window.cpp:10: a connection runs &TWindow::Changed outside Guarded(...)' \
  'app/qt/window.cpp:11: a connection runs PutBack outside Guarded(...)'; do
  grep -qF "$expected" "$dir/out.txt" || fail "not named: $expected ($(cat "$dir/out.txt"))"
done
[ "$(grep -c 'outside Guarded' "$dir/out.txt")" = 4 ] || fail "more than the four named: $(cat "$dir/out.txt")"

python3 "$check" "$repo" || fail "the repository has unguarded Qt connections"
echo "ok"
