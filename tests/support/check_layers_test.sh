#!/usr/bin/env bash
# The layer check on small trees: it accepts what the layers allow, names each include that
# goes against them, each cycle between sibling folders and each call of commands/, app/ or
# tools/ past the face of the formatted data or of the editing data, and passes on the
# repository itself.
. "$(dirname "${BASH_SOURCE[0]}")/shell_lib.sh"
check="$1"
repo="$2"

put() { mkdir -p "$dir/$(dirname "$1")"; printf '%s\n' "$2" > "$dir/$1"; }
put platform/base/a.h '#include <vector>'
put model/item.cpp '#include "platform/base/a.h"'
put layout/view.cpp '#include "model/item.h"'
put import/rtf.cpp '#include "layout/view.h"'
put app/main.cpp '#include "pdf/doc.h"
#include "commands/command.h"'
put app/qt/main_form.cpp '#include "app/main.h"
#include "platform/qt/host.h"
#include "commands/qt/dialog_view.h"
#include <QWidget>'
put layout/qt/widget.cpp '#include "platform/qt/host.h"
#include <QPainter>'
put commands/qt/dialog_view.cpp '#include "layout/qt/widget.h"
#include "commands/command.h"'
put pdf/doc.cpp '#include "platform/graphics/canvas.h"'
put editing/editor.cpp '#include "layout/view.h"'
put tables/table.cpp '#include "editing/editor.h"
#include "import/rtf.h"'
put commands/command.cpp '#include "tables/table.h"'
put platform/graphics/canvas.cpp '#include "platform/base/a.h"'
python3 "$check" "$dir" > "$dir/out.txt" || fail "a tree that keeps the layers: $(cat "$dir/out.txt")"

put model/up.cpp '#include "layout/view.h"'
put model/pdf.cpp '#  include "pdf/doc.h"'
put pdf/model.cpp '#include "model/item.h"'
put platform/graphics/qt.cpp '#include "platform/qt/host.h"'
put layout/gui.cpp '#include <QPainter>'
put import/test.cpp '#include "tests/support/run_tool.h"'
put import/table.cpp '#include "tables/table.h"'
put import/edit.cpp '#include "editing/editor.h"'
put tables/command.cpp '#include "commands/command.h"'
put editing/table.cpp '#include "tables/table.h"'
# Only the Qt parts use Qt and each other: app/ outside app/qt is engine code like any folder.
put app/options.cpp '#include <QSettings>'
put app/session.cpp '#include "platform/qt/host.h"'
put app/runner.cpp '#include "commands/qt/dialog_view.h"'
put editing/view.cpp '#include "layout/qt/widget.h"'
python3 "$check" "$dir" > "$dir/out.txt" && fail "includes against the layers passed"
for expected in 'model/up.cpp:1: "layout/view.h"' 'model/pdf.cpp:1: "pdf/doc.h"' 'pdf/model.cpp:1: "model/item.h"' \
                'platform/graphics/qt.cpp:1: "platform/qt/host.h"' 'layout/gui.cpp:1: <QPainter>' \
                'import/test.cpp:1: "tests/support/run_tool.h"' 'import/table.cpp:1: "tables/table.h"' \
                'import/edit.cpp:1: "editing/editor.h"' 'tables/command.cpp:1: "commands/command.h"' \
                'editing/table.cpp:1: "tables/table.h"' 'app/options.cpp:1: <QSettings>' \
                'app/session.cpp:1: "platform/qt/host.h"' 'app/runner.cpp:1: "commands/qt/dialog_view.h"' \
                'editing/view.cpp:1: "layout/qt/widget.h"'; do
  grep -qF "$expected" "$dir/out.txt" || fail "not reported: $expected"
done
[ "$(grep -c ': ' "$dir/out.txt")" -eq 14 ] || fail "more than the fourteen reported: $(cat "$dir/out.txt")"

# Sibling folders that the layers allow to use each other still may not do so both ways.
rm -rf "$dir"/*
put platform/base/streams.cpp '#include "platform/graphics/canvas.h"'
put platform/graphics/canvas.cpp '#include "platform/base/streams.h"'
put layout/a/one.cpp '#include "layout/b/two.h"'
put layout/b/two.cpp '#include "layout/c/three.h"'
put layout/c/three.cpp '#include "layout/a/one.h"'
put layout/d/four.cpp '#include "layout/a/one.h"'
put layout/a/sub/five.cpp '#include "layout/a/one.h"'
python3 "$check" "$dir" > "$dir/out.txt" && fail "a cycle between sibling folders passed"
grep -qF 'platform/base/, platform/graphics/ include each other in a cycle' "$dir/out.txt" ||
  fail "the two-folder cycle not reported: $(cat "$dir/out.txt")"
grep -qF 'layout/a/, layout/b/, layout/c/ include each other in a cycle' "$dir/out.txt" ||
  fail "the three-folder cycle not reported: $(cat "$dir/out.txt")"
grep -q 'layout/d/' "$dir/out.txt" && fail "a folder outside the cycle reported: $(cat "$dir/out.txt")"
[ "$(grep -c 'in a cycle' "$dir/out.txt")" -eq 2 ] || fail "more than the two cycles reported: $(cat "$dir/out.txt")"

# commands/ and app/ call only the face of the formatted data on what yields the class or a
# descendant; the floors below, overrides, the base class's members and the same names on other
# classes pass.
rm -rf "$dir"/*
put model/rv_data.h 'class TCustomRVData {
 public:
  int GetItemCount() const;
  virtual void Clear();
};'
put layout/rv_formatted_data.h 'class TCustomRVFormattedData : public TCustomRVData {
 public:
  TCustomRVFormattedData();
  void PaintTo(TCanvas& Canvas, const TRect& Rect);
  virtual void DrawBackground(TCanvas& Canvas, const TRect& Rect) {
    Paint(Canvas);
  }
  void Clear() override;
  int FindDrawItemByY(int32_t Y, int Mode) const;
  void Format(bool NoCaching);
  int32_t DocumentWidth = -1;
  TRVDrawLines DrawItems;

 protected:
  void ScrollTo(int32_t Y);
};'
put layout/rv_document_face.h 'class TRVDocumentFace {
 public:
  explicit TRVDocumentFace(TCustomRVFormattedData& Data) : Data_(&Data) {}
  void PaintTo(TCanvas& Canvas, const TRect& Rect) { Data_->PaintTo(Canvas, Rect); }
  int32_t DocumentWidth() const { return Data_->DocumentWidth; }

 private:
  TCustomRVFormattedData* Data_;
};'
put layout/rv_viewer.h 'class TViruZoviRVData : public TCustomRVFormattedData {};
class TCustomViruZovi {
 public:
  TViruZoviRVData* RVData();
  void Format();
};'
put app/export.cpp 'void Export(TCustomViruZovi& V, TCanvas& C) {
  DocumentFace(V).PaintTo(C, R);
  V.RVData()->PaintTo(C, R);
  int W = DocumentFace(V).DocumentWidth() + V.RVData()->GetItemCount();
  V.RVData()->Clear();
  V.Format();
  // DrawItems in a comment, or "->DrawItems" in a string, is no call
  Log("V.RVData()->DrawItems");
}'
put editing/editor.cpp 'void Edit(TCustomRVFormattedData* D) { D->FindDrawItemByY(0, 1); D->DrawItems.Count(); }'
python3 "$check" "$dir" > "$dir/out.txt" || fail "the face of the formatted data refused: $(cat "$dir/out.txt")"
put app/qt/window.cpp 'void TWindow::Paint() {
  auto* D = Editor->RVData();
  D->DrawBackground(Canvas, R);
  const int N = D->DrawItems.Count();
}'
put commands/search.cpp 'int Find(TViruZoviRVData& D, TCustomViruZovi* V) { V->Format(); V->RVData()->Format(false);
  return D.FindDrawItemByY(Y, 3); }'
python3 "$check" "$dir" > "$dir/out.txt" && fail "calls past the face of the formatted data passed"
for expected in 'app/qt/window.cpp:3: DrawBackground is behind the face' 'app/qt/window.cpp:4: DrawItems is behind the face' \
                'commands/search.cpp:1: Format is behind the face' 'commands/search.cpp:2: FindDrawItemByY is behind the face'; do
  grep -qF "$expected" "$dir/out.txt" || fail "not reported: $expected: $(cat "$dir/out.txt")"
done
[ "$(grep -c 'behind the face' "$dir/out.txt")" -eq 4 ] || fail "more than the four calls reported: $(cat "$dir/out.txt")"
# A face that offers what the class keeps protected is refused.
rm "$dir/app/qt/window.cpp" "$dir/commands/search.cpp"
sed -i 's|^ private:|  void ScrollTo(int32_t Y) { Data_->ScrollTo(Y); }\n\n private:|' "$dir/layout/rv_document_face.h"
python3 "$check" "$dir" > "$dir/out.txt" && fail "a face offering a protected member passed"
grep -qF 'ScrollTo is in the face of TCustomRVFormattedData but no public member of it' "$dir/out.txt" ||
  fail "the face offering a protected member not reported: $(cat "$dir/out.txt")"

# The editing data has a face of its own, read the same way; tools/ call the faces too, but for
# the tools that print a layer's inside (tools/paginate).
sed -i '/ScrollTo(int32_t Y) { Data_/d' "$dir/layout/rv_document_face.h"
put editing/rv_edit_data.h 'class TRVEditRVData : public TViruZoviRVData {
 public:
  void SetCaretAtItem(int ItemNo, int Offs);
  bool HandleEnter(bool LineBreak);
  void Format(bool NoCaching) override;
  std::unique_ptr<TRVUndoList> UndoList;
};'
put editing/rv_edit_face.h 'class TRVEditFace {
 public:
  explicit TRVEditFace(TRVEditRVData& Data) : Data_(&Data) {}
  void SetCaretAtItem(int ItemNo, int Offs) { Data_->SetCaretAtItem(ItemNo, Offs); }
  TRVUndoList* UndoHistory() const { return Data_->UndoList.get(); }

 private:
  TRVEditRVData* Data_;
};'
put editing/rv_editor.h 'class TCustomViruZoviEdit : public TCustomViruZovi {
 public:
  TRVEditRVData& EditData();
};'
put commands/caret.cpp 'void Caret(TCustomViruZoviEdit* E) {
  EditFace(*E).SetCaretAtItem(0, 1);
  E->EditData().SetCaretAtItem(0, 1);
  E->EditData().GetItemCount();
  int N = EditFace(*E).UndoHistory()->Count();
}'
put tools/paginate/main.cpp 'void Pages(TCustomRVFormattedData& Data) { Data.FindDrawItemByY(0, 1); }'
python3 "$check" "$dir" > "$dir/out.txt" || fail "the face of the editing data refused: $(cat "$dir/out.txt")"
put commands/enter.cpp 'bool Enter(TCustomViruZoviEdit* E) { return E->EditData().HandleEnter(false); }'
put tools/history.cpp 'int Groups(TRVEditRVData& D, TViruZoviRVData* V) {
  V->Format(false);
  return D.UndoList->Count(); }'
python3 "$check" "$dir" > "$dir/out.txt" && fail "calls past the face of the editing data passed"
for expected in 'commands/enter.cpp:1: HandleEnter is behind the face of TRVEditRVData (editing/rv_edit_face.h)' \
                'tools/history.cpp:2: Format is behind the face of TCustomRVFormattedData' \
                'tools/history.cpp:3: UndoList is behind the face of TRVEditRVData'; do
  grep -qF "$expected" "$dir/out.txt" || fail "not reported: $expected: $(cat "$dir/out.txt")"
done
[ "$(grep -c 'behind the face' "$dir/out.txt")" -eq 3 ] || fail "more than the three calls reported: $(cat "$dir/out.txt")"

python3 "$check" "$repo" || fail "the repository includes across its layers"
exit 0
