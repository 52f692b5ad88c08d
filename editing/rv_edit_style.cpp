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

int32_t TRVEditRVData::GetConvertedStyle(int32_t StyleNo, int UserData) {
  int32_t NewStyleNo = StyleNo;
  if (TRVEditOwner* Ed = Editor()) Ed->DoStyleConversion(StyleNo, UserData, true, NewStyleNo);
  return NewStyleNo;
}

bool TRVEditRVData::StyleIsUnicode(int32_t StyleNo) const {
  const TRVStyle* Style = GetRVStyle();
  return Style && StyleNo >= 0 && StyleNo < Style->TextStyles().Count() &&
         Style->TextStyles().GetItem(StyleNo)->Unicode;
}

void TRVEditRVData::ConvertItemTextAndStyle(int ItemNo, int32_t N) {
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  const int32_t Old = GetActualStyle(Item);
  const int32_t New = GetActualTextStyle(N, Item->ParaNo);
  const bool OldUnicode = (Item->ItemOptions & rvifUnicodeText) != 0;
  if (OldUnicode && !StyleIsUnicode(New))
    ChangeTextWithUndo(ItemNo, RawUnicodeToAnsi(GetStyleCodePage(New), GetItemTextRaw(ItemNo)));
  else if (!OldUnicode && StyleIsUnicode(New))
    ChangeTextWithUndo(ItemNo, AnsiToRawUnicode(GetStyleCodePage(Old), GetItemTextRaw(ItemNo)));
  SetStyleNoWithUndo(ItemNo, N);
}

std::string TRVEditRVData::ConvertTextForStyle(const std::string& Text, int32_t OldStyleNo, int32_t NewStyleNo,
                                               int32_t ParaNo, bool OldUnicode) const {
  const int32_t Old = GetActualTextStyle(OldStyleNo, ParaNo), New = GetActualTextStyle(NewStyleNo, ParaNo);
  if (OldUnicode && !StyleIsUnicode(New)) return RawUnicodeToAnsi(GetStyleCodePage(New), Text);
  if (!OldUnicode && StyleIsUnicode(New)) return AnsiToRawUnicode(GetStyleCodePage(Old), Text);
  return Text;
}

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

// What the steps of a style conversion share: the conversion asked, the selection's bounds as
// they move with the items split and joined, and what the reformat needs.
struct TRVEditRVData::TStyleConversion {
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
  bool F = false;
};

void TRVEditRVData::ApplyStyleConversion(int UserData) {
  if (PartialSelectedItem) {
    PartialSelectedItem->ConvertTextStylesInSubRVData(UserData, true);
    return;
  }
  TRVEditOwner* Ed = Editor();
  TStyleConversion Conv;
  Conv.UserData = UserData;
  Conv.ClearTags = Ed && (Ed->GetEditorOptions() & rvoClearTagOnStyleApp);
  KeepLastAutoTextStyle();
  Conv.NewCur = CurTextStyleNo;
  if (Ed) Ed->DoStyleConversion(CurTextStyleNo, UserData, false, Conv.NewCur);
  if (!SelectionExists()) {
    ConvertCaretItemStyle(Conv);
    return;
  }
  BeginUndoGroup(rvugTextStyle, true);
  TakeStyleSelection(Conv);
  ConvertSelectedItems(Conv);
  JoinEqualNeighbours(Conv);
  ReformatConvertedLines(Conv);
  RestoreConvertedSelection(Conv);
  SetCurTextStyleNo(Conv.NewCur);
  UpdateCaret(true, true, true);
  Change(true);
}

void TRVEditRVData::KeepLastAutoTextStyle() {
  const TRVStyle* Style = GetRVStyle();
  const int32_t Actual = GetActualCurTextStyleNo();
  if (!(Style && Actual >= 0 && Actual < Style->TextStyles().Count() &&
        (Style->TextStyles().GetItem(Actual)->Protection & rvprDoNotAutoSwitch)))
    LastAutoTextStyleNo = CurTextStyleNo;
}

void TRVEditRVData::ConvertCaretItemStyle(const TStyleConversion& Conv) {
  const int C = GetCaretItemNo();
  if (C >= 0 && GetItemStyle(C) >= 0 && GetItemTextRaw(C).empty()) {
    BeginUndoGroup(rvugTextStyle, true);
    ConvertWholeItem(Conv, C);
    // No selection is shown: the lines that changed are all that is painted again.
    ReformatAfterChange(TRVItemsChange::Paras(CaretDrawItemNo, CaretDrawItemNo, 0, rvrhChangedLines));
    SetCurTextStyleNo(Conv.NewCur);
    UpdateCaret(true, true, true);
    Change(true);
  }
  SetCurTextStyleNo(Conv.NewCur);
}

bool TRVEditRVData::MustClearTag(const TStyleConversion& Conv, int ItemNo, int32_t N) const {
  return Conv.ClearTags && GetItem(ItemNo)->StyleNo != N;
}

void TRVEditRVData::ConvertWholeItem(const TStyleConversion& Conv, int ItemNo) {
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (Item->StyleNo < 0) {
    if (Item->StyleNo == rvsTab) {
      int32_t S = Item->GetAssociatedTextStyleNo();
      DoItemStyleConversionWithUndo(ItemNo, S, Conv.UserData);
    } else {
      Item->ConvertTextStyle(this, ItemNo, Conv.UserData);
    }
    return;
  }
  const int32_t N = GetConvertedStyle(GetActualStyle(Item), Conv.UserData);
  if (N == Item->StyleNo) return;
  if (MustClearTag(Conv, ItemNo, N)) SetTagWithUndo(ItemNo, TRVTag(), false);
  ConvertItemTextAndStyle(ItemNo, N);
}

void TRVEditRVData::TakeStyleSelection(TStyleConversion& Conv) {
  int DrawStart, DrawEnd, DrawStartOffs, DrawEndOffs;
  GetDrawItemSelBounds(DrawStart, DrawEnd, true, DrawStartOffs, DrawEndOffs);
  GetItemSelBounds(Conv.StartNo, Conv.StartOffs, false, Conv.EndNo, Conv.EndOffs);
  const TItemPos Anchor{Conv.StartNo, Conv.StartOffs};
  GetItemSelBounds(Conv.StartNo, Conv.StartOffs, true, Conv.EndNo, Conv.EndOffs);
  Conv.Backward = Anchor.ItemNo != Conv.StartNo || Anchor.Offs != Conv.StartOffs;
  Conv.MinBefore = GetMinParasWidth(Conv.StartNo, Conv.EndNo);
  Conv.SelStart = {Conv.StartNo, Conv.StartOffs};
  Conv.SelEnd = {Conv.EndNo, Conv.EndOffs};
  ExpandDrawItemsToParas(DrawStart, DrawEnd, Conv.LastDraw, Conv.FirstDraw);
}

void TRVEditRVData::ConvertSelectedItems(TStyleConversion& Conv) {
  const int StartNo = Conv.StartNo, StartOffs = Conv.StartOffs, EndNo = Conv.EndNo, EndOffs = Conv.EndOffs;
  if (StartNo == EndNo) {
    if (GetItemStyle(StartNo) >= 0) {
      const bool FromStart = StartOffs <= GetOffsBeforeItem(StartNo), ToEnd = EndOffs >= GetOffsAfterItem(StartNo);
      if (FromStart && ToEnd)
        ConvertWholeItem(Conv, StartNo);
      else if (FromStart)
        ConvertItemHead(Conv, StartNo, EndOffs);
      else if (ToEnd)
        ConvertItemTail(Conv, StartNo, StartOffs);
      else
        ConvertItemMiddle(Conv, StartNo, StartOffs, EndOffs);
    } else {
      ConvertWholeItem(Conv, StartNo);
    }
    return;
  }
  // A selection may start at the very end of an item or end at the very start of one: nothing
  // of that item is selected, and it keeps its style.
  if (GetItemStyle(EndNo) >= 0 && EndOffs <= GetOffsBeforeItem(EndNo)) {
  } else if (GetItemStyle(EndNo) >= 0 && EndOffs < GetOffsAfterItem(EndNo)) {
    ConvertItemHead(Conv, EndNo, EndOffs);
  } else {
    ConvertWholeItem(Conv, EndNo);
  }
  for (int I = EndNo - 1; I > StartNo; --I) ConvertWholeItem(Conv, I);
  if (GetItemStyle(StartNo) >= 0 && StartOffs >= GetOffsAfterItem(StartNo)) {
  } else if (GetItemStyle(StartNo) >= 0 && StartOffs > GetOffsBeforeItem(StartNo)) {
    ConvertItemTail(Conv, StartNo, StartOffs);
  } else {
    ConvertWholeItem(Conv, StartNo);
  }
}

void TRVEditRVData::ConvertItemHead(TStyleConversion& Conv, int ItemNo, int Offs) {
  // The selected head (characters before Offs) becomes an item of its own.
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  const int32_t N = GetConvertedStyle(GetActualStyle(Item), Conv.UserData);
  if (N == Item->StyleNo) return;
  const std::string Head = CopyItemText(GetItemTextRaw(ItemNo), 1, Offs - 1, Item->ItemOptions);
  DeleteSubstringWithUndo(ItemNo, 1, Offs - 1);
  if (Head.empty()) return;
  Item = GetItem(ItemNo);
  const TRVTag Tag = MustClearTag(Conv, ItemNo, N) ? TRVTag() : Item->Tag;
  const bool PageBreak = Item->GetPageBreakBefore();
  InsertTextItem(ConvertTextForStyle(Head, Item->StyleNo, N, Item->ParaNo, (Item->ItemOptions & rvifUnicodeText) != 0),
                 ItemNo, Tag, Item->ParaNo, N, Item->GetContinuesPara(), Item->GetLineBreakBefore(), Conv.F);
  ++Conv.ItemsAdded;
  if (GetItem(ItemNo + 1)->Checkpoint) MoveCheckpointWithUndo(ItemNo + 1, ItemNo);
  if (PageBreak) GetItem(ItemNo)->SetPageBreakBefore(true);
  SetContinuesParaWithUndo(ItemNo + 1, true, -1, Conv.F);
  Conv.SelEnd = {ItemNo, GetOffsAfterItem(ItemNo)};
}

void TRVEditRVData::ConvertItemTail(TStyleConversion& Conv, int ItemNo, int Offs) {
  // The selected tail (from Offs on) becomes an item of its own.
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  const int32_t N = GetConvertedStyle(GetActualStyle(Item), Conv.UserData);
  if (N == Item->StyleNo) return;
  const std::string Tail =
      CopyItemText(GetItemTextRaw(ItemNo), Offs, GetItemLength(ItemNo) - Offs + 1, Item->ItemOptions);
  DeleteSubstringWithUndo(ItemNo, Offs, -1);
  if (Tail.empty()) return;
  Item = GetItem(ItemNo);
  const TRVTag Tag = MustClearTag(Conv, ItemNo, N) ? TRVTag() : Item->Tag;
  InsertTextItem(ConvertTextForStyle(Tail, Item->StyleNo, N, Item->ParaNo, (Item->ItemOptions & rvifUnicodeText) != 0),
                 ItemNo + 1, Tag, Item->ParaNo, N, true, false, Conv.F);
  ++Conv.ItemsAdded;
  Conv.SelStart = {ItemNo, GetOffsAfterItem(ItemNo)};
  if (Conv.StartNo == Conv.EndNo)
    Conv.SelEnd = {ItemNo + 1, GetOffsAfterItem(ItemNo + 1)};
  else
    ++Conv.SelEnd.ItemNo;
}

void TRVEditRVData::ConvertItemMiddle(TStyleConversion& Conv, int ItemNo, int From, int To) {
  // The selected middle (From up to To) becomes an item of its own between the head and tail.
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  const int32_t N = GetConvertedStyle(GetActualStyle(Item), Conv.UserData);
  if (N == Item->StyleNo) return;
  const std::string& Raw = GetItemTextRaw(ItemNo);
  const std::string Head = CopyItemText(Raw, 1, From - 1, Item->ItemOptions);
  const std::string Middle = CopyItemText(Raw, From, To - From, Item->ItemOptions);
  const std::string Tail = CopyItemText(Raw, To, GetItemLength(ItemNo) - To + 1, Item->ItemOptions);
  if (!Head.empty()) {
    InsertTextItemLike(Head, ItemNo, Item->Tag, *Item, Item->GetContinuesPara(), Item->GetLineBreakBefore(), Conv.F);
    if (GetItem(ItemNo + 1)->Checkpoint) MoveCheckpointWithUndo(ItemNo + 1, ItemNo);
    if (GetItem(ItemNo + 1)->GetPageBreakBefore()) GetItem(ItemNo)->SetPageBreakBefore(true);
    ++Conv.ItemsAdded;
    SetContinuesParaWithUndo(ItemNo + 1, true, -1, Conv.F);
    ++ItemNo;
  }
  if (!Tail.empty()) {
    TCustomRVItemInfo* Old = GetItem(ItemNo);
    InsertTextItemLike(Tail, ItemNo + 1, Old->Tag, *Old, true, false, Conv.F);
    if (Head.empty() && Middle.empty() && GetItem(ItemNo)->Checkpoint) MoveCheckpointWithUndo(ItemNo, ItemNo + 1);
    ++Conv.ItemsAdded;
  }
  if (MustClearTag(Conv, ItemNo, N)) SetTagWithUndo(ItemNo, TRVTag(), false);
  if (!Tail.empty()) DeleteSubstringWithUndo(ItemNo, To, -1);
  if (!Head.empty()) DeleteSubstringWithUndo(ItemNo, 1, From - 1);
  ConvertItemTextAndStyle(ItemNo, N);
  Conv.SelStart = {ItemNo - 1, GetOffsAfterItem(ItemNo - 1)};
  Conv.SelEnd = {ItemNo, GetOffsAfterItem(ItemNo)};
}

void TRVEditRVData::JoinEqualNeighbours(TStyleConversion& Conv) {
  // Neighbours that became equal join, across the selection's edges too.
  TItemPos& SelStart = Conv.SelStart;
  TItemPos& SelEnd = Conv.SelEnd;
  const int First = std::max(SelStart.ItemNo - 1, 0);
  const int Last = std::min(SelEnd.ItemNo + 1, GetItemCount() - 1);
  LiveSpellingItemChanged(First, 0, true);
  GetItem(Last)->ClearWordPaintersFrom(0);
  for (int I = Last; I > First; --I) {
    if (CanMergeTextItems(I - 1, GetItem(I - 1), false, GetItem(I))) {
      --Conv.ItemsAdded;
      const int Len = GetItemLength(I - 1);
      if (SelStart.ItemNo == I) SelStart = {I - 1, SelStart.Offs + Len};
      if (SelEnd.ItemNo == I)
        SelEnd = {I - 1, SelEnd.Offs + Len};
      else if (SelEnd.ItemNo > I)
        --SelEnd.ItemNo;
      MergeWithNextItem(I - 1);
    }
    GetItem(I - 1)->ClearWordPaintersFrom(0);
  }
}

void TRVEditRVData::ReformatConvertedLines(const TStyleConversion& Conv) {
  const int32_t MinAfter = GetMinParasWidth(Conv.SelStart.ItemNo, Conv.SelEnd.ItemNo);
  StateFlags |= rvstNoResizer;
  TScopeGuard Clear([this] { StateFlags &= ~rvstNoResizer; });
  // Every selected piece took its new style: the lines that changed are painted.
  const TRVItemsChange Changed =
      CaretEdit(Conv.MinBefore != MinAfter && (TextWidth <= Conv.MinBefore || TextWidth <= MinAfter), Conv.FirstDraw,
                Conv.LastDraw, Conv.ItemsAdded)
          .Repainting(rvrhChangedLines);
  // The selection names the old draw items until it is stored again below; a window that
  // paints the reformat's lines at once paints them with none rather than a wrong one.
  StartDrawItemNo = EndDrawItemNo = -1;
  ReformatAfterChange(Changed);
}

void TRVEditRVData::RestoreConvertedSelection(const TStyleConversion& Conv) {
  // The selection as the user made it, its moving end where the caret stands.
  const TItemPos& SelStart = Conv.SelStart;
  const TItemPos& SelEnd = Conv.SelEnd;
  if (Conv.Backward)
    SetSelectionBounds(SelEnd.ItemNo, SelEnd.Offs, SelStart.ItemNo, SelStart.Offs);
  else
    SetSelectionBounds(SelStart.ItemNo, SelStart.Offs, SelEnd.ItemNo, SelEnd.Offs);
  InvalidateSelectedLines();
  const TItemPos End = Conv.Backward ? SelStart : SelEnd;
  int DrawOffs = 0;
  ItemToDrawItem(End.ItemNo, End.Offs, DrawOffs, CaretDrawItemNo);
  BuildCaretLine(DrawOffs - 2);
}

}  // namespace quillamy
