// Typed characters. A character goes into the caret's text item in place when that item has
// the current text style (or into the next item of the line when the caret stands after the
// caret item and the next one has it), and is recorded as typing, so a run of characters typed
// one after another is one undo group. Anywhere else it becomes a new text item through the
// caret insertion.
#include "editing/rv_edit_data.h"
#include "model/rv_font_info.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"

namespace quillamy {

void TRVEditRVData::TypeText(const std::string& Text, char16_t Key) {
  const TRVStyle* Style = GetRVStyle();
  if (Text.empty()) return;
  if (!Style || PartialSelectedItem || !CanDelete()) {
    Beep();
    return;
  }
  PrepareForEdit();
  CheckCaret();
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  CaretDrawItemNo = P->DrawItemNo;
  const int ItemNo = DrawItems[CaretDrawItemNo]->ItemNo;
  if (IsItemParaReadOnly(ItemNo)) {
    Beep();
    return;
  }
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  const bool IsText = Item->StyleNo >= 0;
  const int Offs = IsText ? DrawItems[CaretDrawItemNo]->Offs + P->DrawItemOffset - 1 : P->DrawItemOffset;

  int Target = -1, Index = 0;
  if (IsText && Item->StyleNo == CurTextStyleNo) {
    Target = ItemNo;
    Index = Offs;
  } else if (Offs >= GetOffsAfterItem(ItemNo) && ItemNo + 1 < GetItemCount()) {
    const TCustomRVItemInfo* Next = GetItem(ItemNo + 1);
    if (Next->StyleNo == CurTextStyleNo && !Next->StartsParagraph() && !Next->GetLineBreakBefore()) {
      Target = ItemNo + 1;
      Index = 1;
    }
  }
  if (Target >= 0) {
    const int32_t Actual = GetActualStyle(GetItem(Target));
    const TRVProtectOptions Protection =
        Actual >= 0 && Actual < Style->TextStyles().Count() ? Style->TextStyles().GetItem(Actual)->Protection : 0;
    const int Length = GetItemTextLength(GetItemTextRaw(Target), GetItem(Target)->ItemOptions);
    if (Protection & rvprConcateProtect) {
      Target = -1;
    } else if (Protection & rvprModifyProtect) {
      if (Index > 1 && Index <= Length) {
        Beep();
        return;
      }
      Target = -1;
    }
  }

  // The paragraph of the caret line, as it is before the character: what a partial reformat
  // lays out again.
  int First = 0, Last = 0;
  ExpandDrawItemsToParas(CharPositions.GetItem(0)->DrawItemNo,
                         CharPositions.GetItem(CharPositions.Count() - 1)->DrawItemNo, Last, First);

  if (Target < 0) {
    BeginUndoGroup(rvugInsert, true);
    auto NewItem = CreateTextItem(TRVTag(), CurParaStyleNo, CurTextStyleNo, false, false);
    std::string ItemText = Text;
    if (!InsertItem(std::move(NewItem), ItemText, true, false)) return;
    InvalidateControl();
    Change(true);
    return;
  }

  TCustomRVItemInfo* T = GetItem(Target);
  const TRVItemOptions Opts = T->ItemOptions;
  if (Opts & rvifUnicodeText) CheckUnicodeTextLength(Text.size());
  const int Count = GetItemTextLength(Text, Opts);
  if (Count == 1) {
    UndoList->AddTyping(Target, Index, (Opts & rvifUnicodeText) != 0);
    std::string ItemText = GetItemTextRaw(Target);
    InsertItemText(Text, ItemText, Index, Opts);
    if (TRVEditOwner* Ed = Editor()) Ed->AdjustLiveSpellingOnInsert(this, Target, Index, Key);
    std::string Reported = ItemText;
    DoItemAction(rviaTextModifying, T, Reported, this);
    Items().SetText(Target, std::move(ItemText));
  } else {
    // A character of two units (a surrogate pair, a double-byte character) is one step of its
    // own: typing records single units only.
    BeginUndoGroup(rvugInsert, true);
    InsertSubstringWithUndo(Target, Index, Text);
    LiveSpellingItemChanged(Target, 0, true);
  }
  ReformatAfterChange(CaretEdit(GetMinParaWidthOnOwnCanvas(Target) > TextWidth, First, Last, 0));
  SetCaretAtItem(Target, Index + Count, true, false);
  Change(true);
}

}  // namespace quillamy
