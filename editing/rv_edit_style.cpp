// Applying a text style change to the selection: the editor's conversion handler answers, for
// the current style and for each selected text item's style, the style that results; text items
// are split at the selection's ends so that only selected characters change, text is converted
// between code pages and UTF-16 when the two styles differ in that, neighbours that became equal
// are joined, and the selection is restored as the user made it. One text-style undo group.
#include <algorithm>

#include "editing/rv_edit_data.h"
#include "model/rv_font_info.h"
#include "model/rv_item_kinds.h"
#include "model/rv_state_bits.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/arith.h"
#include "platform/base/scope_guard.h"

namespace quillamy {

namespace {

struct TItemPos {
  int ItemNo, Offs;
};

}  // namespace

void TRVEditRVData::InvalidateSelectedLines() {
  int StartNo = -1, EndNo = -1, StartOffs = 0, EndOffs = 0;
  GetDrawItemSelBounds(StartNo, EndNo, true, StartOffs, EndOffs);
  if (StartNo < 0 || EndNo < StartNo || EndNo >= DrawItems.Count()) return;
  int First = 0, Last = 0, Unused = 0;
  GetScreenLineBounds(StartNo, First, Unused);
  GetScreenLineBounds(EndNo, Unused, Last);
  int32_t Top = DrawItems[First]->Top, Bottom = Top;
  for (int I = First; I <= Last; ++I) {
    Top = std::min(Top, DrawItems[I]->Top);
    Bottom = std::max(Bottom, CheckedAdd(DrawItems[I]->Top, DrawItems[I]->Height));
  }
  // Text may draw a little beyond its line, as the reformat's bands allow for.
  constexpr int32_t Overhang = 10;
  InvalidateControlRect(Rect(0, CheckedSub(CheckedSub(Top, GetVOffs()), Overhang), GetWidth(),
                             CheckedAdd(CheckedSub(Bottom, GetVOffs()), Overhang)));
}

// A style conversion in the steps ApplyStyleConversion runs, and what they share: the
// conversion asked, the selection's bounds as they move with the items split and joined, and
// what the reformat needs.
struct TRVEditRVData::TStyleConversion {
  TStyleConversion(TRVEditRVData& Data, int UserData) : D(Data), UserData(UserData) {}

  void KeepLastAutoTextStyle();
  void ConvertCaretItemStyle();
  bool MustClearTag(int ItemNo, int32_t N) const;
  void ConvertWholeItem(int ItemNo);
  void TakeStyleSelection();
  void ConvertSelectedItems();
  void ConvertItemHead(int ItemNo, int Offs);
  void ConvertItemTail(int ItemNo, int Offs);
  void ConvertItemMiddle(int ItemNo, int From, int To);
  void JoinEqualNeighbours();
  void ReformatConvertedLines();
  void RestoreConvertedSelection();

  // The style the editor's conversion handler answers for StyleNo (StyleNo when none answers).
  int32_t ConvertedStyle(int32_t StyleNo) const;
  bool StyleIsUnicode(int32_t StyleNo) const;
  // The item takes style N, its text re-encoded when N's encoding differs from its own.
  void ConvertItemTextAndStyle(int ItemNo, int32_t N);
  // A part of an item's text re-encoded for the change of its style.
  std::string ConvertTextForStyle(const std::string& Text, int32_t OldStyleNo, int32_t NewStyleNo, int32_t ParaNo,
                                  bool OldUnicode) const;

  TRVEditRVData& D;
  int UserData = 0;
  bool ClearTags = false;
  // The current text style's answer.
  int32_t NewCur = 0;
  int StartNo = -1, StartOffs = 0, EndNo = -1, EndOffs = 0;
  bool Backward = false;
  int32_t MinBefore = 0;
  TItemPos SelStart{}, SelEnd{};
  int FirstDraw = 0, LastDraw = 0;
  int ItemsAdded = 0;
  bool StepNeedsFull = false;
};

int32_t TRVEditRVData::TStyleConversion::ConvertedStyle(int32_t StyleNo) const {
  int32_t NewStyleNo = StyleNo;
  if (TRVEditOwner* Ed = D.Editor()) Ed->DoStyleConversion(StyleNo, UserData, true, NewStyleNo);
  return NewStyleNo;
}

bool TRVEditRVData::TStyleConversion::StyleIsUnicode(int32_t StyleNo) const {
  const TRVStyle* Style = D.GetRVStyle();
  return Style && StyleNo >= 0 && StyleNo < Style->TextStyles().Count() &&
         Style->TextStyles().GetItem(StyleNo)->Unicode;
}

void TRVEditRVData::TStyleConversion::ConvertItemTextAndStyle(int ItemNo, int32_t N) {
  TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  const int32_t Old = D.GetActualStyle(Item);
  const int32_t New = D.GetActualTextStyle(N, Item->ParaNo);
  const bool OldUnicode = (Item->ItemOptions & rvifUnicodeText) != 0;
  if (OldUnicode && !StyleIsUnicode(New))
    D.ChangeTextWithUndo(ItemNo, RawUnicodeToAnsi(D.GetStyleCodePage(New), D.GetItemTextRaw(ItemNo)));
  else if (!OldUnicode && StyleIsUnicode(New))
    D.ChangeTextWithUndo(ItemNo, AnsiToRawUnicode(D.GetStyleCodePage(Old), D.GetItemTextRaw(ItemNo)));
  D.SetStyleNoWithUndo(ItemNo, N);
}

std::string TRVEditRVData::TStyleConversion::ConvertTextForStyle(const std::string& Text, int32_t OldStyleNo,
                                                                 int32_t NewStyleNo, int32_t ParaNo,
                                                                 bool OldUnicode) const {
  const int32_t Old = D.GetActualTextStyle(OldStyleNo, ParaNo), New = D.GetActualTextStyle(NewStyleNo, ParaNo);
  if (OldUnicode && !StyleIsUnicode(New)) return RawUnicodeToAnsi(D.GetStyleCodePage(New), Text);
  if (!OldUnicode && StyleIsUnicode(New)) return AnsiToRawUnicode(D.GetStyleCodePage(Old), Text);
  return Text;
}

void TRVEditRVData::ApplyStyleConversion(int UserData) {
  if (PartialSelectedItem) {
    PartialSelectedItem->ConvertTextStylesInSubRVData(UserData, true);
    return;
  }
  TRVEditOwner* Ed = Editor();
  TStyleConversion Conv(*this, UserData);
  Conv.ClearTags = Ed && (Ed->GetEditorOptions() & rvoClearTagOnStyleApp);
  Conv.KeepLastAutoTextStyle();
  Conv.NewCur = CurTextStyleNo;
  if (Ed) Ed->DoStyleConversion(CurTextStyleNo, UserData, false, Conv.NewCur);
  if (!SelectionExists()) {
    Conv.ConvertCaretItemStyle();
    return;
  }
  BeginUndoGroup(rvugTextStyle, true);
  Conv.TakeStyleSelection();
  Conv.ConvertSelectedItems();
  Conv.JoinEqualNeighbours();
  Conv.ReformatConvertedLines();
  Conv.RestoreConvertedSelection();
  SetCurTextStyleNo(Conv.NewCur);
  UpdateCaret(true, true, true);
  Change(true);
}

void TRVEditRVData::TStyleConversion::KeepLastAutoTextStyle() {
  const TRVStyle* Style = D.GetRVStyle();
  const int32_t Actual = D.GetActualCurTextStyleNo();
  if (!(Style && Actual >= 0 && Actual < Style->TextStyles().Count() &&
        (Style->TextStyles().GetItem(Actual)->Protection & rvprDoNotAutoSwitch)))
    D.LastAutoTextStyleNo = D.CurTextStyleNo;
}

void TRVEditRVData::TStyleConversion::ConvertCaretItemStyle() {
  const int C = D.GetCaretItemNo();
  if (C >= 0 && D.GetItemStyle(C) >= 0 && D.GetItemTextRaw(C).empty()) {
    D.BeginUndoGroup(rvugTextStyle, true);
    ConvertWholeItem(C);
    // No selection is shown: the lines that changed are all that is painted again.
    D.ReformatAfterChange(TRVItemsChange::Paras(D.CaretDrawItemNo, D.CaretDrawItemNo, 0, rvrhChangedLines));
    D.SetCurTextStyleNo(NewCur);
    D.UpdateCaret(true, true, true);
    D.Change(true);
  }
  D.SetCurTextStyleNo(NewCur);
}

bool TRVEditRVData::TStyleConversion::MustClearTag(int ItemNo, int32_t N) const {
  return ClearTags && D.GetItem(ItemNo)->StyleNo != N;
}

void TRVEditRVData::TStyleConversion::ConvertWholeItem(int ItemNo) {
  TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  if (Item->StyleNo < 0) {
    if (Item->StyleNo == rvsTab) {
      int32_t S = Item->GetAssociatedTextStyleNo();
      D.DoItemStyleConversionWithUndo(ItemNo, S, UserData);
    } else {
      Item->ConvertTextStyle(&D, ItemNo, UserData);
    }
    return;
  }
  const int32_t N = ConvertedStyle(D.GetActualStyle(Item));
  if (N == Item->StyleNo) return;
  if (MustClearTag(ItemNo, N)) D.SetTagWithUndo(ItemNo, TRVTag(), false);
  ConvertItemTextAndStyle(ItemNo, N);
}

void TRVEditRVData::TStyleConversion::TakeStyleSelection() {
  int DrawStart, DrawEnd, DrawStartOffs, DrawEndOffs;
  D.GetDrawItemSelBounds(DrawStart, DrawEnd, true, DrawStartOffs, DrawEndOffs);
  D.GetItemSelBounds(StartNo, StartOffs, false, EndNo, EndOffs);
  const TItemPos Anchor{StartNo, StartOffs};
  D.GetItemSelBounds(StartNo, StartOffs, true, EndNo, EndOffs);
  Backward = Anchor.ItemNo != StartNo || Anchor.Offs != StartOffs;
  MinBefore = D.GetMinParasWidth(StartNo, EndNo);
  SelStart = {StartNo, StartOffs};
  SelEnd = {EndNo, EndOffs};
  D.ExpandDrawItemsToParas(DrawStart, DrawEnd, LastDraw, FirstDraw);
}

void TRVEditRVData::TStyleConversion::ConvertSelectedItems() {
  if (StartNo == EndNo) {
    if (D.GetItemStyle(StartNo) >= 0) {
      const bool FromStart = StartOffs <= D.GetOffsBeforeItem(StartNo), ToEnd = EndOffs >= D.GetOffsAfterItem(StartNo);
      if (FromStart && ToEnd)
        ConvertWholeItem(StartNo);
      else if (FromStart)
        ConvertItemHead(StartNo, EndOffs);
      else if (ToEnd)
        ConvertItemTail(StartNo, StartOffs);
      else
        ConvertItemMiddle(StartNo, StartOffs, EndOffs);
    } else {
      ConvertWholeItem(StartNo);
    }
    return;
  }
  // A selection may start at the very end of an item or end at the very start of one: nothing
  // of that item is selected, and it keeps its style.
  if (D.GetItemStyle(EndNo) >= 0 && EndOffs <= D.GetOffsBeforeItem(EndNo)) {
  } else if (D.GetItemStyle(EndNo) >= 0 && EndOffs < D.GetOffsAfterItem(EndNo)) {
    ConvertItemHead(EndNo, EndOffs);
  } else {
    ConvertWholeItem(EndNo);
  }
  for (int I = EndNo - 1; I > StartNo; --I) ConvertWholeItem(I);
  if (D.GetItemStyle(StartNo) >= 0 && StartOffs >= D.GetOffsAfterItem(StartNo)) {
  } else if (D.GetItemStyle(StartNo) >= 0 && StartOffs > D.GetOffsBeforeItem(StartNo)) {
    ConvertItemTail(StartNo, StartOffs);
  } else {
    ConvertWholeItem(StartNo);
  }
}

void TRVEditRVData::TStyleConversion::ConvertItemHead(int ItemNo, int Offs) {
  // The selected head (characters before Offs) becomes an item of its own.
  TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  const int32_t N = ConvertedStyle(D.GetActualStyle(Item));
  if (N == Item->StyleNo) return;
  const std::string Head = CopyItemText(D.GetItemTextRaw(ItemNo), 1, Offs - 1, Item->ItemOptions);
  D.DeleteSubstringWithUndo(ItemNo, 1, Offs - 1);
  if (Head.empty()) return;
  Item = D.GetItem(ItemNo);
  const TRVTag Tag = MustClearTag(ItemNo, N) ? TRVTag() : Item->Tag;
  const bool PageBreak = Item->GetPageBreakBefore();
  D.InsertTextItem(
      ConvertTextForStyle(Head, Item->StyleNo, N, Item->ParaNo, (Item->ItemOptions & rvifUnicodeText) != 0), ItemNo,
      Tag, Item->ParaNo, N, Item->GetContinuesPara(), Item->GetLineBreakBefore(), StepNeedsFull);
  ++ItemsAdded;
  if (D.GetItem(ItemNo + 1)->Checkpoint) D.MoveCheckpointWithUndo(ItemNo + 1, ItemNo);
  if (PageBreak) D.GetItem(ItemNo)->SetPageBreakBefore(true);
  D.SetContinuesParaWithUndo(ItemNo + 1, true, -1, StepNeedsFull);
  SelEnd = {ItemNo, D.GetOffsAfterItem(ItemNo)};
}

void TRVEditRVData::TStyleConversion::ConvertItemTail(int ItemNo, int Offs) {
  // The selected tail (from Offs on) becomes an item of its own.
  TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  const int32_t N = ConvertedStyle(D.GetActualStyle(Item));
  if (N == Item->StyleNo) return;
  const std::string Tail =
      CopyItemText(D.GetItemTextRaw(ItemNo), Offs, D.GetItemLength(ItemNo) - Offs + 1, Item->ItemOptions);
  D.DeleteSubstringWithUndo(ItemNo, Offs, -1);
  if (Tail.empty()) return;
  Item = D.GetItem(ItemNo);
  const TRVTag Tag = MustClearTag(ItemNo, N) ? TRVTag() : Item->Tag;
  D.InsertTextItem(
      ConvertTextForStyle(Tail, Item->StyleNo, N, Item->ParaNo, (Item->ItemOptions & rvifUnicodeText) != 0), ItemNo + 1,
      Tag, Item->ParaNo, N, true, false, StepNeedsFull);
  ++ItemsAdded;
  SelStart = {ItemNo, D.GetOffsAfterItem(ItemNo)};
  if (StartNo == EndNo)
    SelEnd = {ItemNo + 1, D.GetOffsAfterItem(ItemNo + 1)};
  else
    ++SelEnd.ItemNo;
}

void TRVEditRVData::TStyleConversion::ConvertItemMiddle(int ItemNo, int From, int To) {
  // The selected middle (From up to To) becomes an item of its own between the head and tail.
  TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  const int32_t N = ConvertedStyle(D.GetActualStyle(Item));
  if (N == Item->StyleNo) return;
  const std::string& Raw = D.GetItemTextRaw(ItemNo);
  const std::string Head = CopyItemText(Raw, 1, From - 1, Item->ItemOptions);
  const std::string Middle = CopyItemText(Raw, From, To - From, Item->ItemOptions);
  const std::string Tail = CopyItemText(Raw, To, D.GetItemLength(ItemNo) - To + 1, Item->ItemOptions);
  if (!Head.empty()) {
    D.InsertTextItemLike(Head, ItemNo, Item->Tag, *Item, Item->GetContinuesPara(), Item->GetLineBreakBefore(),
                         StepNeedsFull);
    if (D.GetItem(ItemNo + 1)->Checkpoint) D.MoveCheckpointWithUndo(ItemNo + 1, ItemNo);
    if (D.GetItem(ItemNo + 1)->GetPageBreakBefore()) D.GetItem(ItemNo)->SetPageBreakBefore(true);
    ++ItemsAdded;
    D.SetContinuesParaWithUndo(ItemNo + 1, true, -1, StepNeedsFull);
    ++ItemNo;
  }
  if (!Tail.empty()) {
    TCustomRVItemInfo* Old = D.GetItem(ItemNo);
    D.InsertTextItemLike(Tail, ItemNo + 1, Old->Tag, *Old, true, false, StepNeedsFull);
    if (Head.empty() && Middle.empty() && D.GetItem(ItemNo)->Checkpoint) D.MoveCheckpointWithUndo(ItemNo, ItemNo + 1);
    ++ItemsAdded;
  }
  if (MustClearTag(ItemNo, N)) D.SetTagWithUndo(ItemNo, TRVTag(), false);
  if (!Tail.empty()) D.DeleteSubstringWithUndo(ItemNo, To, -1);
  if (!Head.empty()) D.DeleteSubstringWithUndo(ItemNo, 1, From - 1);
  ConvertItemTextAndStyle(ItemNo, N);
  SelStart = {ItemNo - 1, D.GetOffsAfterItem(ItemNo - 1)};
  SelEnd = {ItemNo, D.GetOffsAfterItem(ItemNo)};
}

void TRVEditRVData::TStyleConversion::JoinEqualNeighbours() {
  // Neighbours that became equal join, across the selection's edges too.
  const int First = std::max(SelStart.ItemNo - 1, 0);
  const int Last = std::min(SelEnd.ItemNo + 1, D.GetItemCount() - 1);
  D.LiveSpellingItemChanged(First, 0, true);
  D.GetItem(Last)->ClearWordPaintersFrom(0);
  for (int I = Last; I > First; --I) {
    if (D.CanMergeTextItems(I - 1, D.GetItem(I - 1), false, D.GetItem(I))) {
      --ItemsAdded;
      const int Len = D.GetItemLength(I - 1);
      if (SelStart.ItemNo == I) SelStart = {I - 1, SelStart.Offs + Len};
      if (SelEnd.ItemNo == I)
        SelEnd = {I - 1, SelEnd.Offs + Len};
      else if (SelEnd.ItemNo > I)
        --SelEnd.ItemNo;
      D.MergeWithNextItem(I - 1);
    }
    D.GetItem(I - 1)->ClearWordPaintersFrom(0);
  }
}

void TRVEditRVData::TStyleConversion::ReformatConvertedLines() {
  const int32_t MinAfter = D.GetMinParasWidth(SelStart.ItemNo, SelEnd.ItemNo);
  D.StateFlags |= rvstNoResizer;
  TScopeGuard Clear([this] { D.StateFlags &= ~rvstNoResizer; });
  // Every selected piece took its new style: the lines that changed are painted.
  const TRVItemsChange Changed =
      D.CaretEdit(MinBefore != MinAfter && (D.TextWidth <= MinBefore || D.TextWidth <= MinAfter), FirstDraw, LastDraw,
                  ItemsAdded)
          .Repainting(rvrhChangedLines);
  // The selection names the old draw items until it is stored again below; a window that
  // paints the reformat's lines at once paints them with none rather than a wrong one.
  D.StartDrawItemNo = D.EndDrawItemNo = -1;
  D.ReformatAfterChange(Changed);
}

void TRVEditRVData::TStyleConversion::RestoreConvertedSelection() {
  // The selection as the user made it, its moving end where the caret stands.
  if (Backward)
    D.SetSelectionBounds(SelEnd.ItemNo, SelEnd.Offs, SelStart.ItemNo, SelStart.Offs);
  else
    D.SetSelectionBounds(SelStart.ItemNo, SelStart.Offs, SelEnd.ItemNo, SelEnd.Offs);
  D.InvalidateSelectedLines();
  const TItemPos End = Backward ? SelStart : SelEnd;
  int DrawOffs = 0;
  D.ItemToDrawItem(End.ItemNo, End.Offs, DrawOffs, D.CaretDrawItemNo);
  D.BuildCaretLine(DrawOffs - 2);
}

}  // namespace quillamy
