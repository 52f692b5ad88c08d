// Editing under random operations. The bytes are a sequence of editing steps on a small
// document that holds text, a list, a table, a picture and bookmarks: caret moves and
// selections, typing, RTF and RVF fragments with bookmarks, deletions, Enter, text, paragraph
// and list styles, page breaks, table operations, typing in a cell (then Tab or Shift+Tab),
// pastes, and undo and redo in between. After each step (undo and redo steps too) the document
// saved must read back as the same document: the reader takes it, and the reopened document
// saves the same bytes. After the steps, undoing everything must give the first document back
// byte for byte (its RVF) and redoing everything the last. Each step opens with a byte choosing
// it; the bytes after it are its arguments (missing bytes read as 0).
// Seeds: tests/data/editing_fuzz, written by hand (bookmarked RTF fragments inserted twice,
// typing and styles, lists and page breaks, table operations and cell typing, a pasted RVF
// fragment, a table inside a cell, deletions around a picture, text with tabs and line breaks).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editing/rv_editor.h"
#include "editing/rv_undo_list.h"
#include "fuzz/fuzz_undo_check.h"
#include "import/rtf_reader_properties.h"
#include "model/rv_clipboard_formats.h"
#include "model/rv_graphic_item.h"
#include "model/rv_list_info.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/host/headless_window_host.h"
#include "tables/rv_table_import.h"
#include "tables/rv_table_inplace_edit.h"
#include "tables/rv_table_item.h"
#include "tools/edit_document.h"

namespace {

using namespace quillamy;

struct TBytes {
  const uint8_t* Data;
  size_t Size, Pos = 0;
  bool More() const { return Pos < Size; }
  uint8_t Byte() { return Pos < Size ? Data[Pos++] : 0; }
  // A number below N (0 for N 0).
  int Below(int N) { return N > 0 ? Byte() % N : 0; }
};

// Fragments with bookmarks at a word's start and inside a word, a list, a table, a page break.
const char* const RTFFragments[] = {
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\*\\bkmkstart a}al{\\*\\bkmkend a}pha\\par {\\*\\bkmkstart "
    "b}beta{\\*\\bkmkend b}\\par }",
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 wo{\\*\\bkmkstart c}rd{\\*\\bkmkend c} and more}",
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\*\\bkmkstart d}p0\\par {\\*\\bkmkstart e}p1\\par {\\*\\bkmkstart "
    "f}p2\\par {\\*\\bkmkstart g}p3\\par {\\*\\bkmkstart h}p4\\par}",
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\trowd\\cellx1000\\cellx2000 {\\*\\bkmkstart t}x\\cell "
    "y\\cell\\row\\pard after\\par}",
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b bold} plain\\page next\\par}",
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list\\listid1{\\listlevel\\levelnfc23\\leveltext\\'01"
    "\\u8226 ?;\\levelnumbers;\\li720\\fi-360}}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\f0"
    "\\pard\\ls1\\li720\\fi-360 one\\par\\pard\\ls1\\li720\\fi-360 t{\\*\\bkmkstart l}wo\\par}",
};

struct TFixture {
  TFixture() : Host(320, 400) {
    RegisterTableItemKind();
    RegisterTableImport();
    RegisterRVClipboardFormats();
    RegisterRTFReader();
    TParaInfo* Right = Style.ParaStyles().Add();
    Right->Alignment = rvaRight;
    TRVListLevel* L = Style.ListStyles().Add()->Levels().Add();
    L->ListType = rvlstBullet;
    L->LeftIndent = 24;
    Doc.SetStyle(&Style);
    Host.Attach(&Doc);
    Doc.OnStyleConversion = [this](TCustomViruZoviEdit*, int32_t StyleNo, int UserData, bool, int32_t& NewStyleNo) {
      NewStyleNo = (StyleNo + UserData) % Style.TextStyles().Count();
    };
    Doc.OnParaStyleConversion = [this](TCustomViruZoviEdit*, int32_t, int UserData, bool, int32_t& NewStyleNo) {
      NewStyleNo = UserData % Style.ParaStyles().Count();
    };
  }
  ~TFixture() { Host.Attach(nullptr); }

  // Text with a bookmark, a list paragraph, a table, a picture, and a last bookmarked line.
  void Build() {
    TRVEditRVData& D = Doc.EditData();
    D.AddCheckpoint("top", false, 0);
    D.AddText("Hello world", 0, 0);
    D.AddText("listed line", 0, 0);
    auto Table = TRVTableItemInfo::CreateSized(2, 2, &D);
    Table->ParaNo = 0;
    Table->Rows().ForEachCell([](int R, int C, TRVTableCellData& Cell) {
      Cell.Clear();
      Cell.AddText("c" + std::to_string(R) + std::to_string(C), 0, 0);
    });
    D.AddItem(std::string(), std::move(Table));
    D.AddText("picture ", 0, 0);
    auto Pic = TRVGraphicItemInfo::CreateWithGraphic(&D, std::make_unique<TBitmap>(10, 20), rvvaBaseline);
    Pic->ParaNo = -1;
    D.AddItem("", std::move(Pic));
    D.AddCheckpoint("end", false, 0);
    D.AddText("last", 0, 0);
    Doc.Format();
    D.SetCaretAtItem(1, 1, false, false);
    Doc.ApplyListStyle(0, 0, 1, false, false);
    Doc.ClearUndo();
  }

  TRVEditRVData& D() { return Doc.EditData(); }
  TRVTableItemInfo* TableAt(int ItemNo) {
    return ItemNo >= 0 && ItemNo < D().GetItemCount() ? dynamic_cast<TRVTableItemInfo*>(D().GetItem(ItemNo)) : nullptr;
  }
  TRVTableItemInfo* FirstTable() {
    for (int I = 0; I < D().GetItemCount(); ++I)
      if (TRVTableItemInfo* T = TableAt(I)) return T;
    return nullptr;
  }
  // A caret offset of item ItemNo from a byte.
  int Offset(int ItemNo, uint8_t B) {
    const int Before = D().GetOffsBeforeItem(ItemNo), After = D().GetOffsAfterItem(ItemNo);
    return Before + B % (After - Before + 1);
  }
  void CloseCellEditor() {
    for (int I = 0; I < D().GetItemCount(); ++I)
      if (TRVTableItemInfo* T = TableAt(I); T && T->GetInplaceEditor()) T->CloseInplaceEditor(false);
  }
  void Insert(const std::string& Bytes, bool RTF) {
    TMemoryStream M;
    M.Write(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    M.SetPosition(0);
    // A fragment that does not read, or a refused one, is one of the runs; the checks after each
    // step look at the document.
    if (RTF)
      (void)Doc.InsertRTFFromStream(M);
    else
      (void)Doc.InsertRVFFromStream(M);
  }

  TRVStyle Style;
  TEditDocument Doc{320, 400};
  THeadlessWindowHost Host;
};

// The checkpoint list holds the items' checkpoints once each, in item order, linked both ways.
bool CheckpointListSound(TCustomRVData& D) {
  int Held = 0;
  for (int I = 0; I < D.GetItemCount(); ++I) Held += D.GetItem(I)->Checkpoint != nullptr;
  if (D.CheckpointCount() != Held + (D.PendingCheckpoint() ? 1 : 0)) return false;
  int Walked = 0, Last = -1;
  const TRVCPInfo* Prev = nullptr;
  for (const TRVCPInfo* C = D.FirstCheckpoint(); C; C = C->Next) {
    if (++Walked > Held || C->Prev != Prev || !C->ItemInfo || C->ItemInfo->Checkpoint.get() != C) return false;
    int Index = Last + 1;
    while (Index < D.GetItemCount() && D.GetItem(Index) != C->ItemInfo) ++Index;
    if (Index >= D.GetItemCount()) return false;
    Last = Index;
    Prev = C;
  }
  return Walked == Held && D.LastCheckpoint() == Prev;
}

void Step(TFixture& F, TBytes& In) {
  TRVEditRVData& D = F.D();
  const int Count = D.GetItemCount();
  switch (In.Byte() % 20) {
    case 0: {  // the caret
      const int Item = In.Below(Count);
      F.CloseCellEditor();
      D.SetCaretAtItem(Item, F.Offset(Item, In.Byte()), false, false);
      break;
    }
    case 1: {  // a selection
      const int A = In.Below(Count), B = In.Below(Count);
      const int First = std::min(A, B), Last = std::max(A, B);
      F.CloseCellEditor();
      // Arguments are read one statement each: the order of a call's arguments is the compiler's.
      const int FirstOffs = F.Offset(First, In.Byte());
      const int LastOffs = F.Offset(Last, In.Byte());
      D.SetSelectionBounds(First, FirstOffs, Last, LastOffs);
      break;
    }
    case 2: {  // typing
      static const char16_t* const Texts[] = {u"a", u"xy", u" ", u"\u00FC", u"\u05D0b"};
      F.Doc.Type(Texts[In.Below(5)]);
      break;
    }
    case 3:
      F.Insert(RTFFragments[In.Below(static_cast<int>(std::size(RTFFragments)))], true);
      break;
    case 4: {  // an RVF fragment: what the document itself gives for a selection of it
      const int A = In.Below(Count), B = In.Below(Count);
      TMemoryStream M;
      F.CloseCellEditor();
      D.SetSelectionBounds(std::min(A, B), D.GetOffsBeforeItem(std::min(A, B)), std::max(A, B),
                           D.GetOffsAfterItem(std::max(A, B)));
      // A selection that fails to save gives a fragment that does not read: one more run.
      (void)F.Doc.SaveRVFToStream(M, true);
      const int At = In.Below(Count);
      D.SetCaretAtItem(At, D.GetOffsBeforeItem(At), false, false);
      F.Insert(std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize())), false);
      break;
    }
    case 5:
      F.Doc.Backspace(In.Byte() & 1);
      break;
    case 6:
      F.Doc.Delete(In.Byte() & 1);
      break;
    case 7:
      F.Doc.DeleteSelection();
      break;
    case 8:
      F.Doc.Enter(In.Byte() & 1);
      break;
    case 9:
      F.Doc.ApplyStyleConversion(1 + In.Below(3));
      break;
    case 10:
      if (In.Byte() & 1)
        F.Doc.ApplyParaStyle(In.Below(F.Style.ParaStyles().Count()));
      else
        F.Doc.ApplyParaStyleConversion(In.Byte());
      break;
    case 11:
      switch (In.Below(3)) {
        case 0:
          F.Doc.ApplyListStyle(0, In.Below(2), 1, false, false);
          break;
        case 1:
          F.Doc.RemoveLists(false);
          break;
        default:
          F.Doc.ChangeListLevels(In.Byte() & 1 ? 1 : -1);
          break;
      }
      break;
    case 12:
      if (In.Byte() & 1)
        F.Doc.InsertPageBreak();
      else
        F.Doc.RemoveCurrentPageBreak();
      break;
    case 13: {  // a table operation on the selected cells
      TRVTableItemInfo* T = F.FirstTable();
      if (!T) break;
      const int R = In.Below(T->RowCount()), C = In.Below(T->ColCount());
      if (!T->GetCell(R, C)) break;
      const int Rows = In.Below(T->RowCount() - R);
      const int Cols = In.Below(T->ColCount() - C);
      T->Select(R, C, Rows, Cols);
      const TRVChangeMark Mark(D);
      switch (In.Below(10)) {
        case 0:
          T->InsertRowsAbove(1);
          break;
        case 1:
          T->InsertRowsBelow(1);
          break;
        case 2:
          T->InsertColsLeft(1);
          break;
        case 3:
          T->InsertColsRight(1);
          break;
        case 4:
          if (T->RowCount() > 1) T->DeleteSelectedRows();
          break;
        case 5:
          if (T->ColCount() > 1) T->DeleteSelectedCols();
          break;
        case 6:
          if (T->CanMergeSelectedCells(false)) T->MergeSelectedCells(false);
          break;
        case 7:
          T->SplitSelectedCellsVertically(2);
          break;
        case 8:
          T->SplitSelectedCellsHorizontally(2);
          break;
        default:
          T->DeletePartialSelection();
          break;
      }
      if (Mark.Changed()) D.Change(true);
      F.Doc.Reformat();
      break;
    }
    case 14: {  // typing into a cell
      TRVTableItemInfo* T = F.FirstTable();
      if (!T) break;
      const int R = In.Below(T->RowCount()), C = In.Below(T->ColCount());
      if (!T->GetCell(R, C)) break;
      T->EditCell(R, C);
      const uint8_t B = In.Byte();
      F.Doc.Type(B & 1 ? u"q" : u"cell");
      // Then Tab or Shift+Tab: the editor moves to the next or previous cell once the posted
      // step runs (after the step, as a window runs it).
      if (B & 2) F.Doc.PressKey(VK_TAB, (B & 4) ? ssShift : 0, u"\t");
      break;
    }
    case 15:
      if (F.Doc.GetUndoGroupType() != rvugNone) F.Doc.Undo();
      break;
    case 16:
      if (F.Doc.GetRedoGroupType() != rvugNone) F.Doc.Redo();
      break;
    case 17:  // copy the selection and paste it back, once or twice
      if (F.Doc.CopyDefault())
        for (int I = 0, N = 1 + (In.Byte() & 1); I < N; ++I) F.Doc.Paste();
      break;
    case 18:
      // A refused insertion (protected text, a cell block) is one of the runs.
      if (In.Byte() & 1) {
        (void)F.Doc.InsertPicture("", std::make_unique<TBitmap>(8, 8), rvvaBaseline);
      } else {
        const int Rows = 1 + In.Below(2);
        const int Cols = 1 + In.Below(2);
        (void)F.Doc.InsertItem("", TRVTableItemInfo::CreateSized(Rows, Cols, &D));
      }
      break;
    default:
      F.Doc.InsertText(In.Byte() & 1 ? "new\r\nline" : "tab\there", false);
      break;
  }
}

const char* const Name = "editing_fuzz";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TFixture F;
  F.Build();
  const std::string First = F.Doc.RVF();
  TBytes In{Data, std::min<size_t>(Size, 400)};
  // Posted steps (an undo asked for while a cell is edited) run as a window would run them.
  const auto Settle = [&F] {
    for (int I = 0; I < 100 && F.Host.PendingDeferredEvents() > 0; ++I) F.Host.DispatchDeferredEvents();
  };
  while (In.More()) {
    Step(F, In);
    Settle();
    if (!CheckpointListSound(F.D())) FuzzFail(Name, "checkpoint list broken");
    FuzzCheckReopen(Name, F.Doc);
  }
  F.CloseCellEditor();
  Settle();
  // What was undone and not redone is redone first: then every step is in the undo history.
  for (int I = 0; F.Doc.GetRedoGroupType() != rvugNone; ++I) {
    if (I > 100000) FuzzFail(Name, "redo never ends");
    F.Doc.Redo();
    Settle();
  }
  const std::string Last = F.Doc.RVF();
  // Undo all, redo all: each group is one step back or forth, so the counts are bounded.
  int Undone = 0;
  while (F.Doc.GetUndoGroupType() != rvugNone) {
    F.Doc.Undo();
    Settle();
    if (++Undone > 100000) FuzzFail(Name, "undo never ends");
  }
  if (F.Doc.RVF() != First) FuzzFail(Name, "undoing everything did not give the first document back");
  for (int Redone = 0; F.Doc.GetRedoGroupType() != rvugNone;) {
    F.Doc.Redo();
    Settle();
    if (++Redone > Undone) FuzzFail(Name, "more redo steps than undo steps");
  }
  if (F.Doc.RVF() != Last) FuzzFail(Name, "redoing everything did not give the last document back");
  return 0;
}
