// The editor's commands that insert single items at the caret (break lines, pictures, tabs,
// tagged text, page breaks), change the properties of existing items with undo, convert
// pictures to hypertext pictures and back, and apply paragraph styles and lists. Each runs the
// change test first and is one undo group; a refused command changes nothing and records
// nothing. Pictures handed to a command belong to the editor from the call on, so a refusal
// or a failure frees them and never leaves them without an owner.
#include <algorithm>

#include "editing/rv_editor.h"
#include "model/rv_break_item.h"
#include "model/rv_graphic_item.h"
#include "model/rv_item_kinds.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_tab_item.h"
#include "model/rv_unicode.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/graphic_class.h"
#include "platform/host/message_beep.h"

namespace quillamy {

namespace {

// The item at ItemNo when it is a T (or derives from it); raises otherwise.
template <class T>
T& CheckItemClass(TRVEditRVData& D, int ItemNo) {
  // GetItem returns a base pointer, and the cast gives null both for an item of another class and
  // for a null pointer, so the one test below covers both.
  auto* Item = dynamic_cast<T*>(D.GetItem(ItemNo));
  if (!Item) throw EViruZoviError(errRVTypesMismatch);
  return *Item;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Insertion at the caret

bool TCustomViruZoviEdit::InsertBreak(uint8_t Width, TRVBreakLineStyle Style, TColor Color) {
  // The nested call makes the same test again, so the command travels down to the innermost open
  // cell editor and this editor's own items stay untouched.
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->InsertBreak(Width, Style, Color);
  return InsertItem("", TRVBreakItemInfo::CreateWithLine(&EditData(), Width, Style, Color));
}

bool TCustomViruZoviEdit::InsertPicture(const std::string& Name, std::unique_ptr<TGraphic> Picture, TRVVAlign VAlign) {
  // The picture moves on with the call and the function returns at once, so the emptied pointer is
  // not used here afterwards.
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->InsertPicture(Name, std::move(Picture), VAlign);
  TRVEditRVData& D = EditData();
  auto Item = TRVGraphicItemInfo::CreateWithGraphic(&D, std::move(Picture), VAlign);
  // The palette is applied while the item is still outside the document. If this raises, the
  // unique pointer frees the item together with its picture.
  Item->ApplyPalette(D.GetDoInPaletteMode(), false, D.GetRVPalette(), D.GetRVLogPalette());
  return InsertItem(Name, std::move(Item));
}

bool TCustomViruZoviEdit::InsertTab() {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->InsertTab();
  auto Tab = std::make_unique<TRVTabItemInfo>(&EditData());
  // The tab takes the current text style, as typed text would.
  Tab->TextStyleNo = GetCurTextStyleNo();
  return InsertItem("", std::move(Tab));
}

bool TCustomViruZoviEdit::InsertTextWithTag(const std::string& Text, const TRVTag& Tag) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->InsertTextWithTag(Text, Tag);
  // A refusal returns before the guard exists, so AfterInserting runs only after a BeforeInserting
  // that succeeded, and then on every way out, exceptions included.
  if (!BeforeInserting()) return false;
  TScopeGuard After([this] { AfterInserting(); });
  TRVEditRVData& D = EditData();
  auto Item = D.CreateTextItem(Tag, 0, D.CurTextStyleNo, false, false);
  const TRVStyle* S = GetStyle();
  // Tabs are expanded while the text is still in its one-byte form. The conversion below comes
  // after it, because ExpandTabsA would not find its tabs in raw Unicode. The code page is that of
  // the style the item resolves to, not of the whole document.
  std::string Converted = ExpandTabsA(Text, S ? S->SpacesInTab : 0);
  // CreateTextItem marked the item Unicode when its resolved style is.
  if (Item->ItemOptions & rvifUnicodeText)
    Converted = AnsiToRawUnicode(D.GetStyleCodePage(Item->ResolveStyleNo(S)), Converted);
  return D.InsertItem(std::move(Item), Converted, false, false);
}

bool TCustomViruZoviEdit::InsertTextWithTagW(const std::u16string& Text, const TRVTag& Tag) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->InsertTextWithTagW(Text, Tag);
  if (!BeforeInserting()) return false;
  TScopeGuard After([this] { AfterInserting(); });
  TRVEditRVData& D = EditData();
  auto Item = D.CreateTextItem(Tag, 0, D.CurTextStyleNo, false, false);
  const TRVStyle* S = GetStyle();
  // This is the reverse order of the narrow version: the text becomes raw Unicode first, tabs are
  // expanded in that form, and only an item with a non-Unicode style is narrowed at the end. The
  // flag on the item, not the type of the parameter, decides which form is stored.
  std::string Converted = WideToRawUnicode(Text);
  Converted = ExpandTabsW(Converted, S ? S->SpacesInTab : 0);
  if (!(Item->ItemOptions & rvifUnicodeText))
    Converted = RawUnicodeToAnsi(D.GetStyleCodePage(Item->ResolveStyleNo(S)), Converted);
  return D.InsertItem(std::move(Item), Converted, false, false);
}

// ---------------------------------------------------------------------------------------------
// Page breaks

void TCustomViruZoviEdit::InsertPageBreak() {
  // Page break commands are not passed on to an open cell editor; they beep and leave the document
  // as it is.
  if (InplaceEditEditor()) {
    MessageBeep(0);
    return;
  }
  if (!BeforeChange(false)) return;
  EditData().InsertPageBreak();
}

void TCustomViruZoviEdit::RemoveCurrentPageBreak() {
  if (InplaceEditEditor()) {
    MessageBeep(0);
    return;
  }
  if (!BeforeChange(false)) return;
  TRVEditRVData& D = EditData();
  // The group is opened after the change test and before the change, so a refusal opens no group
  // and the record made by the next call falls into this one.
  BeginUndoGroup(rvugRemovePageBreak);
  D.SetPageBreakWithUndo(D.GetCaretItemNo(), false);
  Change();
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Item properties

void TCustomViruZoviEdit::SetBreakInfo(int ItemNo, uint8_t Width, TRVBreakLineStyle Style, TColor Color,
                                       const TRVTag& Tag) {
  if (!BeforeChange(false)) return;
  TRVEditRVData& D = EditData();
  // The class is checked before the undo group is opened, so a wrong item number raises without
  // leaving an empty group behind.
  CheckItemClass<TRVBreakItemInfo>(D, ItemNo);
  BeginUndoGroup(rvugModifyItem);
  // The line's width sets the item's height: the paragraph is laid out again.
  const int32_t MinWidth = D.StartItemModification(ItemNo);
  // A complete new item is built instead of editing the old one in place, because the old item has
  // to survive unchanged for undo.
  auto New = TRVBreakItemInfo::CreateWithLine(&D, Width, Style, Color);
  // The tag belongs to the caller, so the new item gets a copy.
  New->Tag = CopyTag(Tag, D.TagsArePChars());
  D.ModifyItemWithUndo(ItemNo, "", std::move(New));
  // MinWidth was taken before the item was replaced and must be handed on here; it cannot be
  // obtained afterwards from the new item.
  D.ReformatAfterChange(TRVItemsChange::Item(ItemNo, MinWidth));
  Invalidate();
  Change();
}

void TCustomViruZoviEdit::SetCurrentBreakInfo(uint8_t Width, TRVBreakLineStyle Style, TColor Color, const TRVTag& Tag) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->SetCurrentBreakInfo(Width, Style, Color, Tag);
  // The caret's item must be a break line; for another item the class check in SetBreakInfo
  // raises.
  SetBreakInfo(GetCaretItemNo(), Width, Style, Color, Tag);
}

void TCustomViruZoviEdit::SetPictureInfo(int ItemNo, const std::string& Name, std::unique_ptr<TGraphic> Picture,
                                         TRVVAlign VAlign, const TRVTag& Tag) {
  if (!BeforeChange(false)) return;
  TRVEditRVData& D = EditData();
  // Old refers to the item inside the document. It is read only up to ModifyItemWithUndo below,
  // which takes that item out of its place.
  const TRVGraphicItemInfo& Old = CheckItemClass<TRVGraphicItemInfo>(D, ItemNo);
  BeginUndoGroup(rvugModifyItem);
  const int32_t MinWidth = D.StartItemModification(ItemNo);
  // The old item goes to the undo history with its picture; the new one needs its own.
  if (!Picture && Old.Image) Picture = CopyGraphic(*Old.Image);
  // This has to be worked out before Picture is moved and Old is replaced. Swapping one 100 by 50
  // picture for another with the same alignment only repaints; a 100 by 60 one, or a new VAlign,
  // lays the paragraph out again. A missing picture on either side counts as a change. When the
  // caller passed no picture, the copy has the old size, so only the alignment matters.
  const bool LayoutChanged = !Picture || !Old.Image || Picture->GetWidth() != Old.Image->GetWidth() ||
                             Picture->GetHeight() != Old.Image->GetHeight() || VAlign != Old.VAlign;
  // The item is created from the old style number, so a hypertext picture stays one.
  std::unique_ptr<TCustomRVItemInfo> Made = CreateItemForStyleNo(Old.StyleNo, &D);
  auto* New = dynamic_cast<TRVGraphicItemInfo*>(Made.get());
  if (!New) throw EViruZoviError(errRVTypesMismatch);
  // The old properties are copied first and the new values written over them; in the other order
  // the copy could undo them. ImageCopy is dropped so that nothing made from the former picture
  // stays with the new one.
  New->CopyPropertiesFrom(Old);
  New->StyleNo = Old.StyleNo;
  New->Image = std::move(Picture);
  New->ImageCopy.reset();
  New->VAlign = VAlign;
  New->Tag = CopyTag(Tag, D.TagsArePChars());
  // Made gives up ownership here. New points to the same item and is not used after this line.
  D.ModifyItemWithUndo(ItemNo, Name, std::move(Made));
  if (LayoutChanged) D.ReformatAfterChange(TRVItemsChange::Item(ItemNo, MinWidth));
  Invalidate();
  Change();
}

void TCustomViruZoviEdit::SetCurrentPictureInfo(const std::string& Name, std::unique_ptr<TGraphic> Picture,
                                                TRVVAlign VAlign, const TRVTag& Tag) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor())
    return Inner->SetCurrentPictureInfo(Name, std::move(Picture), VAlign, Tag);
  SetPictureInfo(GetCaretItemNo(), Name, std::move(Picture), VAlign, Tag);
}

void TCustomViruZoviEdit::ChangeItemText(int ItemNo, const std::string& Text) {
  if (!BeforeChange(false)) return;
  TRVEditRVData& D = EditData();
  BeginUndoGroup(rvugModifyItem);
  int SI = -1, SO = 0, EI = -1, EO = 0;
  // The selection is saved before the text changes and set again after the new layout. The bounds
  // start at -1, and a negative item number means that there is nothing to restore.
  D.GetSelectionBounds(SI, SO, EI, EO, false);
  const int32_t MinWidth = D.StartItemModification(ItemNo);
  D.ChangeTextWithUndo(ItemNo, Text);
  D.LiveSpellingItemChanged(ItemNo, 0, true);
  D.ReformatAfterChange(TRVItemsChange::Item(ItemNo, MinWidth));
  if (SI >= 0 && EI >= 0) {
    // The item may have become shorter than the selection that ended in it.
    SO = std::min(SO, D.GetOffsAfterItem(SI));
    // If the saved offset is 12 and the item now ends at offset 6, the selection ends at 6. A
    // smaller offset stays as it was.
    EO = std::min(EO, D.GetOffsAfterItem(EI));
    D.SetSelectionBounds(SI, SO, EI, EO);
  }
  Change();
}

void TCustomViruZoviEdit::ChangeItemTag(int ItemNo, const TRVTag& Tag) {
  TRVEditRVData& D = EditData();
  // An equal tag returns before the change test, so setting the same tag again opens no undo group
  // and reports no change.
  if (D.GetItem(ItemNo)->Tag == CopyTag(Tag, D.TagsArePChars())) return;
  if (!BeforeChange(false)) return;
  BeginUndoGroup(rvugTag);
  D.SetTagWithUndo(ItemNo, Tag, false);
  Change();
}

void TCustomViruZoviEdit::SetItemExtraIntProperty(int ItemNo, TRVItemIntPropId PropId, int32_t Value,
                                                  bool AutoReformat) {
  TRVEditRVData& D = EditData();
  int32_t Old = 0;
  // Nothing happens when the item does not have this property or already holds the value. Old is
  // compared only if the read succeeded, so its initial 0 is never mistaken for a real value.
  if (!D.GetItemExtraIntProperty(ItemNo, PropId, Old) || Old == Value) return;
  if (!BeforeChange(false)) return;
  BeginUndoGroup(rvugModifyItem);
  const int32_t MinWidth = AutoReformat ? D.StartItemModification(ItemNo) : 0;
  D.SetExtraIntPropertyWithUndo(ItemNo, PropId, Value);
  // Without AutoReformat the value is set and recorded for undo, but the layout and the Change
  // call are left to the caller. This suits several properties set in a row, with
  // StartItemModification called before the first and one reformat after the last.
  if (AutoReformat) {
    D.ReformatAfterChange(TRVItemsChange::Item(ItemNo, MinWidth));
    Change();
  }
}

void TCustomViruZoviEdit::SetCurrentItemExtraIntProperty(TRVItemIntPropId PropId, int32_t Value, bool AutoReformat) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor())
    return Inner->SetCurrentItemExtraIntProperty(PropId, Value, AutoReformat);
  SetItemExtraIntProperty(GetCaretItemNo(), PropId, Value, AutoReformat);
}

void TCustomViruZoviEdit::SetItemExtraStrProperty(int ItemNo, TRVItemStrPropId PropId, const std::string& Value,
                                                  bool CallChange) {
  TRVEditRVData& D = EditData();
  std::string Old;
  if (!D.GetItemExtraStrProperty(ItemNo, PropId, Old) || Old == Value) return;
  if (!BeforeChange(false)) return;
  BeginUndoGroup(rvugModifyItem);
  D.SetExtraStrPropertyWithUndo(ItemNo, PropId, Value);
  // The caller can set several properties and let only the last one report the change. No layout
  // or repaint is started here in either case.
  if (CallChange) Change();
}

void TCustomViruZoviEdit::SetCurrentItemExtraStrProperty(TRVItemStrPropId PropId, const std::string& Value,
                                                         bool CallChange) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor())
    return Inner->SetCurrentItemExtraStrProperty(PropId, Value, CallChange);
  SetItemExtraStrProperty(GetCaretItemNo(), PropId, Value, CallChange);
}

TRVTag TCustomViruZoviEdit::GetCurrentTag() {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->GetCurrentTag();
  // The editing data is prepared before the caret is read, because the item number on the next
  // line depends on it.
  EditData().PrepareForEdit();
  return GetItemTag(GetCaretItemNo());
}

std::string TCustomViruZoviEdit::GetCurrentItemText() {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->GetCurrentItemText();
  EditData().PrepareForEdit();
  return GetItemText(GetCaretItemNo());
}

TCustomRVItemInfo* TCustomViruZoviEdit::GetCaretItem() {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->GetCaretItem();
  const int ItemNo = GetCaretItemNo();
  // Returns null when the caret is on no item, so callers must test the result. The pointer is
  // only lent, and a command that replaces the item makes it stale.
  return ItemNo >= 0 ? EditData().GetItem(ItemNo) : nullptr;
}

int32_t TCustomViruZoviEdit::StartCurItemModification() {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->StartCurItemModification();
  // The result must be passed to FinishCurItemModification. Both calls look up the caret item
  // afresh, so the caret and the open cell editor must stay the same between them.
  return StartItemModification(GetCaretItemNo());
}

void TCustomViruZoviEdit::FinishCurItemModification(int32_t Data) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->FinishCurItemModification(Data);
  ReformatAfterChange(TRVItemsChange::Item(GetCaretItemNo(), Data));
}

// ---------------------------------------------------------------------------------------------
// Pictures and hypertext pictures

namespace {

template <class TNew>
void ConvertPictureItem(TCustomViruZoviEdit& E, int ItemNo, int32_t FromStyle) {
  TRVEditRVData& D = E.EditData();
  // A number out of range or an item of another style is ignored without an error, before the
  // change test. An item that is already converted therefore costs no undo step.
  if (ItemNo < 0 || ItemNo >= D.GetItemCount() || D.GetItemStyle(ItemNo) != FromStyle) return;
  if (!E.BeforeChange(false)) return;
  E.BeginUndoGroup(rvugModifyItem);
  auto New = std::make_unique<TNew>(&D);
  E.SetUndoGroupMode(true);
  {
    // Group mode is switched off even if the replacement raises. The block ends before Change, so
    // the handlers it calls do not run in group mode.
    TScopeGuard GroupOff([&E] { E.SetUndoGroupMode(false); });
    D.ReplaceItemWithUndo(ItemNo, std::move(New));
  }
  E.Invalidate();
  E.Change();
}

}  // namespace

void TCustomViruZoviEdit::ConvertToHotPicture(int ItemNo) {
  // A negative number means the item at the caret of the innermost editor. Any other number counts
  // this editor's own items and is not passed on. If there is no caret item either, the range test
  // in ConvertPictureItem stops the command.
  if (ItemNo < 0) {
    if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->ConvertToHotPicture(ItemNo);
    ItemNo = GetCaretItemNo();
  }
  ConvertPictureItem<TRVHotGraphicItemInfo>(*this, ItemNo, rvsPicture);
}

void TCustomViruZoviEdit::ConvertToPicture(int ItemNo) {
  if (ItemNo < 0) {
    if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->ConvertToPicture(ItemNo);
    ItemNo = GetCaretItemNo();
  }
  ConvertPictureItem<TRVGraphicItemInfo>(*this, ItemNo, rvsHotPicture);
}

// ---------------------------------------------------------------------------------------------
// Paragraph styles and lists

void TCustomViruZoviEdit::ApplyParaStyle(int32_t ParaNo) {
  if (TCustomViruZoviEdit* Inner = InplaceEditEditor()) return Inner->ApplyParaStyle(ParaNo);
  if (!BeforeChange(false)) return;
  // After the forwarding above, the undo group and the change belong to the same editor.
  BeginUndoGroup(rvugParaStyle);
  EditData().ApplyParaStyle(ParaNo, false);
}

// The list commands test on the editor they are called on and work in the innermost one.
void TCustomViruZoviEdit::ApplyListStyle(int32_t ListNo, int32_t ListLevel, int32_t StartFrom, bool UseStartFrom,
                                         bool Option) {
  if (!BeforeChange(false)) return;
  // The last argument selects the operation: 0 applies a list, 1 removes lists and 2 shifts
  // levels. The three list commands differ only in it and in which of the other arguments they
  // fill.
  GetInnermostEditor()->EditData().ApplyListOperation(ListNo, ListLevel, StartFrom, UseStartFrom, Option, 0);
}

void TCustomViruZoviEdit::RemoveLists(bool Option) {
  if (!BeforeChange(false)) return;
  GetInnermostEditor()->EditData().ApplyListOperation(-1, -1, -1, false, Option, 1);
}

void TCustomViruZoviEdit::ChangeListLevels(int32_t Delta) {
  if (!BeforeChange(false)) return;
  // Delta travels in the argument that carries the list level when a list is applied; the -1
  // values fill places this operation has no input for.
  GetInnermostEditor()->EditData().ApplyListOperation(-1, Delta, -1, false, false, 2);
}

// ---------------------------------------------------------------------------------------------
// Search and events

bool TCustomViruZoviEdit::SearchText(const std::u16string& Text, uint8_t Options) {
  // The bits are not passed in numeric order: bit 2 goes first, then bit 1, then bit 4. Options 5,
  // which is 4 + 1, gives false, true, true.
  return EditData().SearchText((Options & 2) != 0, (Options & 1) != 0, (Options & 4) != 0, Text);
}

void TCustomViruZoviEdit::AssignEvents(const TCustomViruZovi& Source) {
  TCustomViruZovi::AssignEvents(Source);
  const auto* E = dynamic_cast<const TCustomViruZoviEdit*>(&Source);
  // A source that is a plain viewer supplies only the events the base class copies, and this
  // editor's own handlers stay as they were. From an editor source, unset handlers are copied too
  // and clear the ones here.
  if (!E) return;
  OnStyleConversion = E->OnStyleConversion;
  OnParaStyleConversion = E->OnParaStyleConversion;
  OnPaste = E->OnPaste;
  OnCurParaStyleChanged = E->OnCurParaStyleChanged;
  OnCurTextStyleChanged = E->OnCurTextStyleChanged;
  OnCaretMove = E->OnCaretMove;
  OnDropFiles = E->OnDropFiles;
  OnOleDragEnter = E->OnOleDragEnter;
  OnOleDragOver = E->OnOleDragOver;
  OnOleDrop = E->OnOleDrop;
  OnOleDragLeave = E->OnOleDragLeave;
}

}  // namespace quillamy
