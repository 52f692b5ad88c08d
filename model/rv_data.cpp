/*
 * Holds a document as a list of items with their texts, and does the adding, deleting, joining and
 * comparing of those items. The list is an array with a movable gap, so that repeated edits at one
 * place are cheap. Text goes through the Add methods, which settle encoding, tabs and paragraph,
 * down to AddItemAsIs, which links a pending checkpoint and notifies the item. Checkpoints are
 * owned by their items and chained by plain pointers, so an item must be unlinked before it is
 * destroyed. Settings and events that a nested document does not handle are passed to its root.
 */
#include "model/rv_data.h"

#include <algorithm>

#include "model/rv_break_item.h"
#include "model/rv_item_kinds.h"
#include "model/rv_line_break.h"
#include "model/rv_rtf_reader_properties.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"
#include "platform/base/string_list.h"
#include "platform/base/swallowed.h"
#include "platform/base/unicode_strings.h"
#include "platform/host/message_beep.h"

namespace quillamy {

void RaiseTypesMismatch() { throw EViruZoviError(errRVTypesMismatch); }

// ---------------------------------------------------------------------------------------------

void TRVItemList::RaiseRangeError() { throw EViruZoviError(errRVItemRangeError); }

// The loop runs over array slots and jumps over the gap, then turns the slot back into a list
// index. With a gap of 3 at slot 2, an item in slot 6 has index 3. The search is linear and gives
// -1 for null or an item that is not here.
int TRVItemList::IndexOfItem(const TCustomRVItemInfo* Item) const {
  if (!Item) return -1;
  for (size_t I = 0; I < Entries_.size(); ++I) {
    if (I == GapStart_) I += GapLength_;
    if (I >= Entries_.size()) break;
    if (Entries_[I].Item.get() == Item) return static_cast<int>(I < GapStart_ ? I : I - GapLength_);
  }
  return -1;
}

// Only the entries between the old and the new place move. With a gap of 3 at slot 5, moving it to
// 2 shifts slots 2 to 4 into 5 to 7. Source and target can overlap, hence the backward move in one
// direction and the forward move in the other. An empty gap only changes its place.
void TRVItemList::MoveGap(size_t Index) {
  if (GapLength_ == 0) {
    GapStart_ = Index;
    return;
  }
  const auto Base = Entries_.begin();
  if (Index < GapStart_)
    std::move_backward(Base + static_cast<ptrdiff_t>(Index), Base + static_cast<ptrdiff_t>(GapStart_),
                       Base + static_cast<ptrdiff_t>(GapStart_ + GapLength_));
  else if (Index > GapStart_)
    std::move(Base + static_cast<ptrdiff_t>(GapStart_ + GapLength_), Base + static_cast<ptrdiff_t>(Index + GapLength_),
              Base + static_cast<ptrdiff_t>(GapStart_));
  GapStart_ = Index;
}

void TRVItemList::Add(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item) {
  NoteItem(Item.get());
  // The array's end is the list's end wherever the gap is.
  Entries_.push_back({std::move(Text), std::move(Item)});
  Touch();
}

void TRVItemList::Insert(int Index, std::string Text, std::unique_ptr<TCustomRVItemInfo> Item) {
  if (Index < 0 || Index > Count()) throw EViruZoviError(errRVItemRangeError);
  const size_t At = static_cast<size_t>(Index);
  // An insertion at the end is a plain append, unless a gap already lies exactly there; then its
  // slots are used up first.
  if (At == static_cast<size_t>(Count()) && (GapLength_ == 0 || GapStart_ != At)) {
    Add(std::move(Text), std::move(Item));
    return;
  }
  NoteItem(Item.get());
  MoveGap(At);
  // MoveGap has just set GapStart_ to At, so the new slots open there and the tail moves to the
  // end of the enlarged array. A list of 800 entries gets 100 free slots, a list of 40 gets the
  // minimum of 16.
  if (GapLength_ == 0) {
    // A new gap in proportion to the list, so that a long run of insertions here moves the
    // rest of the list a few times only.
    const size_t Grow = std::max<size_t>(16, Entries_.size() / 8);
    const size_t OldSize = Entries_.size();
    Entries_.resize(OldSize + Grow);
    std::move_backward(Entries_.begin() + static_cast<ptrdiff_t>(At),
                       Entries_.begin() + static_cast<ptrdiff_t>(OldSize), Entries_.end());
    GapLength_ = Grow;
  }
  TEntry& E = Entries_[GapStart_];
  E.Text = std::move(Text);
  E.Item = std::move(Item);
  ++GapStart_;
  --GapLength_;
  Touch();
}

// Replaces what To held and leaves From as an empty entry that still counts until it is deleted.
// From and To must differ: the text is cleared after the move, so an entry moved onto itself would
// lose it.
void TRVItemList::MoveEntry(int From, int To) {
  const size_t F = Slot(From);
  Entries_[Slot(To)] = std::move(Entries_[F]);
  Entries_[F].Text.clear();
  Touch();
}

// Both ends of the range are checked before anything changes. The gap is moved to Index, the
// doomed entries then follow it directly, and widening the gap over them removes them from the
// list without moving the rest.
void TRVItemList::Delete(int Index, int Count) {
  if (Count <= 0) return;
  Check(Index);
  Check(Index + Count - 1);
  MoveGap(static_cast<size_t>(Index));
  const auto First = Entries_.begin() + static_cast<ptrdiff_t>(GapStart_ + GapLength_);
  for (auto E = First; E != First + Count; ++E) {
    // Slots inside the gap stay allocated, so the item and the text buffer are released here;
    // clearing the string could keep its memory.
    E->Item.reset();
    std::string().swap(E->Text);
  }
  GapLength_ += static_cast<size_t>(Count);
  // A gap much longer than insertions need gives its memory back, and so does an array left
  // mostly empty (an imported document whose runs were merged).
  if (GapLength_ > std::max<size_t>(64, Entries_.size() / 4)) {
    Entries_.erase(Entries_.begin() + static_cast<ptrdiff_t>(GapStart_),
                   Entries_.begin() + static_cast<ptrdiff_t>(GapStart_ + GapLength_));
    GapLength_ = 0;
    if (Entries_.capacity() > 2 * Entries_.size() + 1024) Entries_.shrink_to_fit();
  }
  Touch();
}

// Meant for the end of a large change, as in ReadRTF: it closes the gap and shrinks the array when
// the unused capacity exceeds an eighth of the entries.
void TRVItemList::ReleaseSpare() {
  if (GapLength_ > 0) {
    Entries_.erase(Entries_.begin() + static_cast<ptrdiff_t>(GapStart_),
                   Entries_.begin() + static_cast<ptrdiff_t>(GapStart_ + GapLength_));
    GapStart_ = GapLength_ = 0;
  }
  if (Entries_.capacity() - Entries_.size() > Entries_.size() / 8) Entries_.shrink_to_fit();
}

// ---------------------------------------------------------------------------------------------

TCustomRVData::TCustomRVData() : OwnItems_(std::make_unique<TRVItemList>()) { Items_ = OwnItems_.get(); }

TCustomRVData::~TCustomRVData() {
  // A document that shows another one's list must not free those items, so only its own list is
  // cleared.
  if (Items_ == OwnItems_.get()) {
    // The base Clear: descendants are gone by now, their hooks too.
    StateFlags |= rvstDestroying;
    TCustomRVData::Clear();
  }
}

void TCustomRVData::CheckItemNo(int ItemNo) const {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) throw EViruZoviError(errRVItemRangeError);
}

// Gives null when this document is its own root. The forwarding methods below depend on that:
// without it a root would pass the call to itself without end.
const TCustomRVData* TCustomRVData::OtherRoot() const {
  const TCustomRVData* R = const_cast<TCustomRVData*>(this)->GetRootData();
  return R == this ? nullptr : R;
}
TCustomRVData* TCustomRVData::OtherRoot() {
  TCustomRVData* R = GetRootData();
  return R == this ? nullptr : R;
}
TCustomRVData* TCustomRVData::OtherAbsoluteRoot() {
  TCustomRVData* R = GetAbsoluteRootData();
  return R == this ? nullptr : R;
}

// Settings asked of the root; a root of its own answers the neutral value.
TRVOptions TCustomRVData::GetOptions() const { return OtherRoot() ? OtherRoot()->GetOptions() : 0; }
// The base class stores nothing: with no other root the value is dropped, and the getter answers
// 0. A root class that keeps the setting has to override both. The same holds for the setters that
// follow.
void TCustomRVData::SetOptions(TRVOptions Value) {
  if (auto* R = OtherRoot()) R->SetOptions(Value);
}
TRVFOptions TCustomRVData::GetRVFOptions() const { return OtherRoot() ? OtherRoot()->GetRVFOptions() : 0; }
void TCustomRVData::SetRVFOptions(TRVFOptions Value) {
  if (auto* R = OtherRoot()) R->SetRVFOptions(Value);
}
TRVRTFOptions TCustomRVData::GetRTFOptions() const { return OtherRoot() ? OtherRoot()->GetRTFOptions() : 0; }
void TCustomRVData::SetRTFOptions(TRVRTFOptions Value) {
  if (auto* R = OtherRoot()) R->SetRTFOptions(Value);
}
TRVFWarnings TCustomRVData::GetRVFWarnings() const { return OtherRoot() ? OtherRoot()->GetRVFWarnings() : 0; }
void TCustomRVData::SetRVFWarnings(TRVFWarnings Value) {
  if (auto* R = OtherRoot()) R->SetRVFWarnings(Value);
}
TRVFReaderStyleMode TCustomRVData::GetRVFTextStylesReadMode() const {
  return OtherRoot() ? OtherRoot()->GetRVFTextStylesReadMode() : rvf_sInsertMerge;
}
TRVFReaderStyleMode TCustomRVData::GetRVFParaStylesReadMode() const {
  return OtherRoot() ? OtherRoot()->GetRVFParaStylesReadMode() : rvf_sInsertMerge;
}
// Asked of the parent rather than the root, so each level on the way up may supply its own style
// sheet. The result is null when no level has one, and the callers here test for that.
TRVStyle* TCustomRVData::GetRVStyle() const {
  const TCustomRVData* P = GetParentData();
  return P ? P->GetRVStyle() : nullptr;
}
HPALETTE TCustomRVData::GetRVPalette() const { return OtherRoot() ? OtherRoot()->GetRVPalette() : 0; }
const TLogPalette* TCustomRVData::GetRVLogPalette() const {
  return OtherRoot() ? OtherRoot()->GetRVLogPalette() : nullptr;
}
TRVPaletteAction TCustomRVData::GetDoInPaletteMode() const {
  return OtherRoot() ? OtherRoot()->GetDoInPaletteMode() : rvpaDoNothing;
}
TRVBiDiMode TCustomRVData::GetBiDiMode() const { return OtherRoot() ? OtherRoot()->GetBiDiMode() : rvbdUnspecified; }
// RVData and ItemNo go up unchanged, so the root's handler still knows which nested document the
// item belongs to. False means that nobody handled the request.
bool TCustomRVData::DoSaveItemToFile(const std::string& Path, TCustomRVData* RVData, int ItemNo,
                                     TRVSaveFormat SaveFormat, bool Unicode, std::string& OutStr) {
  auto* R = OtherAbsoluteRoot();
  return R ? R->DoSaveItemToFile(Path, RVData, ItemNo, SaveFormat, Unicode, OutStr) : false;
}
void TCustomRVData::DoItemAction(TRVItemAction, TCustomRVItemInfo*, std::string&, TCustomRVData*) {}
void TCustomRVData::DoSaveComponentToFile(const std::string& Path, TPersistent* SaveMe, TRVSaveFormat SaveFormat,
                                          std::string& OutStr) {
  if (auto* R = OtherAbsoluteRoot()) R->DoSaveComponentToFile(Path, SaveMe, SaveFormat, OutStr);
}
std::string TCustomRVData::GetDelimiters() const { return OtherRoot() ? OtherRoot()->GetDelimiters() : std::string(); }
TRVRTFReaderProperties* TCustomRVData::GetRTFReadProperties() {
  auto* R = OtherRoot();
  return R ? R->GetRTFReadProperties() : nullptr;
}
void TCustomRVData::AfterDeleteStyles(const TRVIntegerList&, const TRVIntegerList&, const TRVIntegerList&) {}
void TCustomRVData::DestroyMarkers() {
  if (auto* R = OtherAbsoluteRoot()) R->DestroyMarkers();
}
TCustomViruZovi* TCustomRVData::GetParentControl() {
  auto* R = OtherRoot();
  return R ? R->GetParentControl() : nullptr;
}
// The answer of a document that is not nested: no item contains it. ComparePositions takes a
// negative result as the top of the chain.
int TCustomRVData::GetParentInfo(std::unique_ptr<TRVStoreSubRVData>& Location) {
  Location.reset();
  return -1;
}
bool TCustomRVData::HasProgressHandler() {
  auto* R = OtherAbsoluteRoot();
  return R ? R->HasProgressHandler() : false;
}
void TCustomRVData::DoProgress(TRVLongOperation Operation, TRVProgressStage Stage, uint8_t PercentDone) {
  if (auto* R = OtherAbsoluteRoot()) R->DoProgress(Operation, Stage, PercentDone);
}
void TCustomRVData::DoSaveRTFExtra(TRVRTFSaveArea Area, TObject* Obj, int Index1, int Index2, bool InStyleSheet,
                                   std::string& RTFCode) {
  if (auto* R = OtherAbsoluteRoot()) R->DoSaveRTFExtra(Area, Obj, Index1, Index2, InStyleSheet, RTFCode);
}
void TCustomRVData::DoSaveHTMLExtra(TRVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode) {
  if (auto* R = OtherAbsoluteRoot()) R->DoSaveHTMLExtra(Area, CSSVersion, HTMLCode);
}
void TCustomRVData::DoSaveParaToHTML(TCustomRVData* RVData, int ItemNo, bool ParaStart, bool CSSVersion,
                                     std::string& HTMLCode) {
  if (auto* R = OtherAbsoluteRoot()) R->DoSaveParaToHTML(RVData, ItemNo, ParaStart, CSSVersion, HTMLCode);
}
void TCustomRVData::DoReadHyperlink(const std::string& Target, const std::string& Extras, TRVLoadFormat DocFormat,
                                    int32_t& StyleNo, TRVTag& ItemTag, std::string& ItemName) {
  if (auto* R = OtherRoot()) R->DoReadHyperlink(Target, Extras, DocFormat, StyleNo, ItemTag, ItemName);
}
void TCustomRVData::DoWriteHyperlink(int Id, TCustomRVData* RVData, int ItemNo, TRVSaveFormat SaveFormat,
                                     std::string& Target, std::string& Extras) {
  if (auto* R = OtherAbsoluteRoot()) R->DoWriteHyperlink(Id, RVData, ItemNo, SaveFormat, Target, Extras);
}
void TCustomRVData::DoImportPicture(const std::string& Location, int Width, int Height,
                                    std::unique_ptr<TGraphic>& Graphic) {
  if (auto* R = OtherAbsoluteRoot()) R->DoImportPicture(Location, Width, Height, Graphic);
}
void TCustomRVData::DoItemHint(TCustomRVData* RVData, int ItemNo, std::string& HintText) {
  if (auto* R = OtherAbsoluteRoot()) R->DoItemHint(RVData, ItemNo, HintText);
}
void TCustomRVData::DoRVFPictureNeeded(const std::string& Name, const TRVTag& Tag, std::unique_ptr<TGraphic>& Graphic) {
  if (auto* R = OtherRoot()) R->DoRVFPictureNeeded(Name, Tag, Graphic);
}
void TCustomRVData::DoRVFControlNeeded(const std::string& Name, const TRVTag& Tag, std::unique_ptr<TControl>& Control) {
  if (auto* R = OtherRoot()) R->DoRVFControlNeeded(Name, Tag, Control);
}
TCustomImageList* TCustomRVData::DoRVFImageListNeeded(int ImageListTag) {
  auto* R = OtherRoot();
  return R ? R->DoRVFImageListNeeded(ImageListTag) : nullptr;
}
void TCustomRVData::DoHTMLSaveImage(TCustomRVData* RVData, int ItemNo, const std::string& Path, TColor BackgroundColor,
                                    std::string& Location, bool& DoDefault) {
  if (auto* R = OtherAbsoluteRoot()) R->DoHTMLSaveImage(RVData, ItemNo, Path, BackgroundColor, Location, DoDefault);
}
void TCustomRVData::DoSaveImage2(TGraphic* Graphic, TRVSaveFormat SaveFormat, const std::string& Path,
                                 const std::string& ImagePrefix, int& ImageSaveNo, std::string& Location,
                                 bool& DoDefault) {
  if (auto* R = OtherAbsoluteRoot())
    R->DoSaveImage2(Graphic, SaveFormat, Path, ImagePrefix, ImageSaveNo, Location, DoDefault);
}
TRVMarkerList* TCustomRVData::GetMarkers(bool AllowCreate) {
  auto* R = OtherAbsoluteRoot();
  return R ? R->GetMarkers(AllowCreate) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Item access

void TCustomRVData::ShareItemsFrom(TCustomRVData* Source) {
  if (!SharesItems() || !Source) return;
  // Done while Items_ still points to the old list. In a sharing document Clear leaves the items
  // alone and drops the checkpoint state and document properties.
  Clear();
  // The list is borrowed, not copied: Source keeps the ownership, so its list has to outlive this
  // use of it. UseOwnItems ends the sharing.
  Items_ = Source->Items_;
  if (OwnItems_ && Items_ != OwnItems_.get() && OwnItems_->Count() == 0) OwnItems_.reset();
}

// ShareItemsFrom may have dropped the own list when it was empty, so it is created again if
// needed.
void TCustomRVData::UseOwnItems() {
  if (!OwnItems_) OwnItems_ = std::make_unique<TRVItemList>();
  Items_ = OwnItems_.get();
}

const std::string& TCustomRVData::GetLastFileError() const {
  static const std::string None;
  return LastFileError_ ? *LastFileError_ : None;
}

void TCustomRVData::SetLastFileError(std::string Value) {
  if (Value.empty())
    LastFileError_.reset();
  else
    LastFileError_ = std::make_unique<std::string>(std::move(Value));
}

void TCustomRVData::SetItemTextRaw(int ItemNo, const std::string& S) {
  // A Unicode item keeps its UTF-16 text as raw bytes in the same string type, so the byte count
  // is checked before the old text is replaced.
  if (GetItem(ItemNo)->ItemOptions & rvifUnicodeText) CheckUnicodeTextLength(S.size());
  Items_->SetText(ItemNo, S);
}

// Only items flagged as Unicode are converted, through the code page of the style they are shown
// in. Other text is returned byte for byte as stored.
std::string TCustomRVData::GetItemTextA(int ItemNo) const {
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  const std::string& S = Items_->Text(ItemNo);
  if (Item->ItemOptions & rvifUnicodeText) return RawUnicodeToAnsi(GetStyleCodePage(GetActualStyle(Item)), S);
  return S;
}

std::u16string TCustomRVData::GetItemTextW(int ItemNo) const {
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  const std::string& S = Items_->Text(ItemNo);
  if (Item->ItemOptions & rvifUnicodeText) return RawUnicodeToWideString(S);
  // Items that are not text have a negative style number and no text style to ask, so -1 selects
  // the style sheet's default code page.
  const int32_t Style = Item->StyleNo >= 0 ? GetActualStyle(Item) : -1;
  return RawLEToUtf16(AnsiToRawUnicode(GetStyleCodePage(Style), S));
}

int32_t TCustomRVData::GetActualStyle(const TCustomRVItemInfo* Item) const {
  return GetActualTextStyle(Item->StyleNo, Item->ParaNo);
}

// Resolves the placeholder rvsDefStyle through the paragraph style. In a paragraph style whose
// DefStyleNo is 5 it gives 5; with a negative DefStyleNo, or without a style sheet, it gives 0.
// Any other number is returned unchanged, and ParaNo is then not used.
int32_t TCustomRVData::GetActualTextStyle(int32_t StyleNo, int32_t ParaNo) const {
  if (StyleNo != rvsDefStyle) return StyleNo;
  const TRVStyle* S = GetRVStyle();
  if (!S) return 0;
  const int32_t Def = S->ParaStyles().GetItem(ParaNo)->DefStyleNo;
  return Def < 0 ? 0 : Def;
}

bool TCustomRVData::GetPageBreakBefore(int ItemNo) const {
  CheckItemNo(ItemNo);
  // For the item right after a list marker the marker's setting counts, since the marker stands
  // before it at the start of the paragraph. SetPageBreakBefore writes to exactly the item it is
  // given.
  if (ItemNo > 0 && Items_->Item(ItemNo - 1)->StyleNo == rvsListMarker)
    return Items_->Item(ItemNo - 1)->GetPageBreakBefore();
  return Items_->Item(ItemNo)->GetPageBreakBefore();
}

void TCustomRVData::SetPageBreakBefore(int ItemNo, bool Value) { GetItem(ItemNo)->SetPageBreakBefore(Value); }

int TCustomRVData::FindControlItemNo(const TControl* Control) const {
  for (int I = 0; I < GetItemCount(); ++I)
    if (Items_->Item(I)->ContainsControl(Control)) return I;
  return -1;
}

bool TCustomRVData::SetItemExtraIntProperty(int ItemNo, TRVItemIntPropId PropId, int32_t Value) {
  return GetItem(ItemNo)->SetExtraIntProperty(PropId, Value);
}
bool TCustomRVData::GetItemExtraIntProperty(int ItemNo, TRVItemIntPropId PropId, int32_t& Value) const {
  return GetItem(ItemNo)->GetExtraIntProperty(PropId, Value);
}
bool TCustomRVData::GetItemExtraStrProperty(int ItemNo, TRVItemStrPropId PropId, std::string& Value) const {
  return GetItem(ItemNo)->GetExtraStrProperty(PropId, Value);
}

// With 5 items, 9 becomes 4 and -2 becomes 0. An empty list also gives 0, which is no valid index
// there, so callers must rule out that case themselves.
void TCustomRVData::ClampItemNo(int& ItemNo) const {
  if (ItemNo > GetItemCount() - 1) ItemNo = GetItemCount() - 1;
  if (ItemNo < 0) ItemNo = 0;
}

// ---------------------------------------------------------------------------------------------
// Adding

void TCustomRVData::AddItem(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item) {
  if (!Item) return;
  const int Count = GetItemCount();
  // A ParaNo of -1 asks to continue the last paragraph. That is refused in an empty document and
  // after an item that takes a full line; the item then starts a line of its own.
  if (Item->ParaNo == -1 && Count > 0 && !Items_->Item(Count - 1)->TestTrait(itFullLine)) {
    Item->SetContinuesPara(true);
    Item->ParaNo = Items_->Item(Count - 1)->ParaNo;
  } else {
    // A marker never ends its paragraph without text.
    if (Count > 0 && Items_->Item(Count - 1)->StyleNo == rvsListMarker) AddText(std::string(), 0, -1);
    // With AddAsParagraphs_ off, a new line is only a line break inside the paragraph, unless the
    // item takes the full line.
    const bool LineBreak =
        ((Item->ItemOptions & rvifLineBreakBefore) != 0 || !AddAsParagraphs_) && !Item->TestTrait(itFullLine);
    Item->SetContinuesPara(false);
    Item->SetLineBreakBefore(LineBreak);
    // A -1 that could not be honoured must not stay in the item, because ParaNo is used as an
    // index into the paragraph styles.
    if (Item->ParaNo == -1) Item->ParaNo = 0;
  }
  AddItemAsIs(std::move(Text), std::move(Item));
}

void TCustomRVData::AddItemAsIs(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item) {
  if (!Item) return;
  // The item's checkpoint is turned into a pending one, so it is counted and linked in the same
  // way as one announced by AddCheckpoint.
  if (Item->Checkpoint) {
    const TRVCPInfo& CP = *Item->Checkpoint;
    AddCheckpoint(CP.Name, CP.RaiseEvent, CP.Tag);
    // The item's own copy is replaced by the container's record below (or dropped when a
    // checkpoint was already pending).
    Item->Checkpoint.reset();
  }
  // Passing the last checkpoint as predecessor appends to the chain, which is right because the
  // item goes to the end of the list. The count was already raised when the checkpoint became
  // pending.
  LinkCheckpoint(Item.get(), LastCheckpoint_, PendingCheckpoint_);
  Item->ApplyPalette(GetDoInPaletteMode(), false, GetRVPalette(), GetRVLogPalette());
  // This comes before the item is stored because the item may change Text. NotifyInserted follows
  // afterwards, since it needs the final index; Raw is kept for it as Item has been moved away.
  Item->NotifyInserting(this, Text, false);
  TCustomRVItemInfo* Raw = Item.get();
  Items_->Add(std::move(Text), std::move(Item));
  Raw->NotifyInserted(this, GetItemCount() - 1);
}

// Finds the style a text would get if it were added now. For rvsDefStyle the paragraph matters, so
// -1 is replaced by the last item's paragraph, or 0 in an empty document, as AddItem does. The
// result is null without a style sheet.
const TFontInfo* TCustomRVData::ActualTextStyleForAdd(int32_t StyleNo, int32_t ParaNo) const {
  const TRVStyle* S = GetRVStyle();
  if (!S) return nullptr;
  if (StyleNo == rvsDefStyle && ParaNo == -1)
    ParaNo = GetItemCount() > 0 ? Items_->Item(GetItemCount() - 1)->ParaNo : 0;
  return S->TextStyles().GetItem(GetActualTextStyle(StyleNo, ParaNo));
}

// Text must already be in the form that Unicode announces: raw UTF-16 bytes when it is true, 8-bit
// text otherwise. Nothing is converted here.
void TCustomRVData::AddTextItem(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag,
                                bool Unicode) {
  auto Item = GetTextItemClass()(this);
  Item->StyleNo = StyleNo;
  Item->ParaNo = ParaNo;
  Item->Tag = CopyTag(Tag, TagsArePChars());
  if (Unicode) {
    CheckUnicodeTextLength(Text.size());
    Item->ItemOptions |= rvifUnicodeText;
  }
  AddItem(Text, std::move(Item));
}

// The encoding flag follows the text style, and Text is taken to be in that encoding already. A
// caller whose text has a fixed encoding uses AddAnsiTextRaw or AddUnicodeTextTag, which convert.
// Without a style sheet the text counts as 8-bit.
void TCustomRVData::AddTextRaw(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag) {
  if (StyleNo < 0) StyleNo = rvsDefStyle;
  const TFontInfo* FI = ActualTextStyleForAdd(StyleNo, ParaNo);
  AddTextItem(Text, StyleNo, ParaNo, Tag, FI && FI->Unicode);
}

void TCustomRVData::AddTextTag(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag) {
  if (StyleNo < 0) StyleNo = rvsDefStyle;
  // Tabs are replaced before the item exists, in the width of characters that the style implies.
  AddTextRaw(ReplaceTabs(Text, StyleNo, false), StyleNo, ParaNo, Tag);
}

// Converts 8-bit text to UTF-16 when the target style is Unicode, using the code page of the style
// that will really apply. For rvsDefStyle that style depends on the paragraph, so a ParaNo of -1
// is first resolved to the last item's.
void TCustomRVData::AddAnsiTextRaw(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag) {
  if (StyleNo < 0) StyleNo = rvsDefStyle;
  const TFontInfo* FI = ActualTextStyleForAdd(StyleNo, ParaNo);
  if (FI && FI->Unicode) {
    const int32_t Last = GetItemCount() > 0 ? Items_->Item(GetItemCount() - 1)->ParaNo : 0;
    const int32_t Actual = GetActualTextStyle(StyleNo, ParaNo == -1 ? Last : ParaNo);
    AddTextItem(AnsiToRawUnicode(GetStyleCodePage(Actual), Text), StyleNo, ParaNo, Tag, true);
  } else {
    AddTextItem(Text, StyleNo, ParaNo, Tag, false);
  }
}

void TCustomRVData::AddAnsiTextTag(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag) {
  if (StyleNo < 0) StyleNo = rvsDefStyle;
  // Tabs are expanded in 8-bit form, before a possible conversion.
  const TRVStyle* St = GetRVStyle();
  // Without a style sheet a tab becomes 8 spaces wide; a setting of 0 or less leaves the tabs in
  // the text.
  const int Spaces = St ? St->SpacesInTab : 8;
  AddAnsiTextRaw(Spaces > 0 ? ExpandTabsA(Text, Spaces) : Text, StyleNo, ParaNo, Tag);
}

// The counterpart of AddAnsiTextTag for raw UTF-16 input. When the style is not Unicode, or there
// is no style sheet, the text is converted to 8-bit first, so that AddTextTag gets what the style
// implies.
void TCustomRVData::AddUnicodeTextTag(const std::string& Text, int32_t StyleNo, int32_t ParaNo, const TRVTag& Tag) {
  if (StyleNo < 0) StyleNo = rvsDefStyle;
  CheckUnicodeTextLength(Text.size());
  const TFontInfo* FI = ActualTextStyleForAdd(StyleNo, ParaNo);
  if (FI && FI->Unicode) {
    AddTextTag(Text, StyleNo, ParaNo, Tag);
  } else {
    const int32_t Last = GetItemCount() > 0 ? Items_->Item(GetItemCount() - 1)->ParaNo : 0;
    const int32_t Actual = GetActualTextStyle(StyleNo, ParaNo == -1 ? Last : ParaNo);
    AddTextTag(RawUnicodeToAnsi(GetStyleCodePage(Actual), Text), StyleNo, ParaNo, Tag);
  }
}

void TCustomRVData::AddBreakItem(uint8_t LineWidth, uint8_t Style, TColor Color, const TRVTag& Tag) {
  auto Item = CreateItemForStyleNo(rvsBreak, this);
  if (!Item) return;
  if (auto* Break = dynamic_cast<TRVBreakItemInfo*>(Item.get())) {
    Break->LineWidth = LineWidth;
    // Style arrives as a plain byte, so a value above bls3D is replaced by blsLine before the cast
    // to the enumeration.
    Break->Style = Style <= bls3D ? static_cast<TRVBreakLineStyle>(Style) : blsLine;
    Break->Color = Color;
  }
  // A paragraph number other than -1 makes AddItem start a new line for the break.
  Item->ParaNo = 0;
  Item->Tag = CopyTag(Tag, TagsArePChars());
  AddItem(std::string(), std::move(Item));
}

void TCustomRVData::AddBreakTag(const TRVTag& Tag) { AddBreakItem(1, 0, clNone, Tag); }

int TCustomRVData::AddCheckpoint(const std::string& Name, bool RaiseEvent, const TRVTag& Tag) {
  // One checkpoint can wait for the next item, and the first one wins: a second call changes
  // nothing and returns the same index. With 2 checkpoints linked, the first call returns 2 and
  // raises the count to 3; a repeated call returns 3 - 1 = 2.
  if (PendingCheckpoint_) return CheckpointCount_ - 1;
  auto CP = std::make_unique<TRVCPInfo>();
  CP->Name = Name;
  CP->RaiseEvent = RaiseEvent;
  CP->Tag = CopyTag(Tag, TagsArePChars());
  PendingCheckpoint_ = std::move(CP);
  return CheckpointCount_++;
}

// The width of a character must be known before tabs can be found in the bytes. It comes from the
// given style or, for rvsDefStyle and negative numbers, from the style that text added at the end
// would get. UnicodeWithoutStyleSheet decides when there is no style sheet to ask.
std::string TCustomRVData::ReplaceTabs(const std::string& Text, int32_t StyleNo, bool UnicodeWithoutStyleSheet) const {
  const TRVStyle* S = GetRVStyle();
  if (!S) return UnicodeWithoutStyleSheet ? ExpandTabsW(Text, 8) : ExpandTabsA(Text, 8);
  const int Spaces = S->SpacesInTab;
  if (Spaces <= 0) return Text;
  const bool Unicode = StyleNo >= 0 && StyleNo != rvsDefStyle ? S->TextStyles().GetItem(StyleNo)->Unicode
                                                              : ActualTextStyleForAdd(StyleNo, -1)->Unicode;
  return Unicode ? ExpandTabsW(Text, Spaces) : ExpandTabsA(Text, Spaces);
}

bool TCustomRVData::SaveFileAtomically(const std::filesystem::path& FileName,
                                       const std::function<bool(TStream&)>& Writer) {
  // Thrown when Writer returns false, so that WriteFileAtomically does not finish as if the stream
  // were complete. It does not derive from std::exception, which keeps this expected case out of
  // the swallowed-exception report below.
  struct TNotSaved {};
  // An error left from an earlier operation would otherwise be mistaken for the reason Writer gave
  // in this one.
  SetLastFileError(std::string());
  try {
    WriteFileAtomically(FileName, [&](TStream& Stream) {
      if (!Writer(Stream)) throw TNotSaved{};
    });
    return true;
  } catch (const TNotSaved&) {
    // The writer has said why, when it knew.
    if (GetLastFileError().empty()) SetLastFileError("the document could not be written");
  } catch (const std::exception& E) {
    ReportSwallowed(std::current_exception(), "save");
    SetLastFileError(E.what());
  }
  return false;
}

// Works byte by byte and so suits 8-bit text only: in raw UTF-16 the letter A is the bytes 41 00,
// and its second byte would be replaced.
void TCustomRVData::ReplaceNullChars(std::string& Text) { std::replace(Text.begin(), Text.end(), '\0', '?'); }

int TCustomRVData::LoadRTF(const std::filesystem::path& FileName) {
  // Pictures that fields name are looked for beside the document, and only there.
  return ReadRTF(FileName.parent_path().empty() ? std::filesystem::path(".") : FileName.parent_path(),
                 [&](TRVRTFReaderProperties& P) { return P.ReadFromFile(FileName, this); });
}

int TCustomRVData::LoadRTFFromStream(TStream& Stream, const std::filesystem::path& BasePath) {
  return ReadRTF(BasePath.empty() ? std::filesystem::path(".") : BasePath,
                 [&](TRVRTFReaderProperties& P) { return P.ReadFromStream(Stream, this); });
}

int TCustomRVData::ReadRTF(const std::filesystem::path& BasePath,
                           const std::function<int(TRVRTFReaderProperties&)>& Read) {
  TRVRTFReaderProperties* P = GetRTFReadProperties();
  if (!P) return 6;
  // The index of the last item already present, so that the first run read can be joined to it as
  // well. In an empty document this is -1, which NormalizeItems raises to 0.
  const int First = GetItemCount() - 1;
  P->BasePath = BasePath;
  P->JoinsRuns = true;
  SetLastFileError(std::string());  // the reader says why when it refuses
  int Result;
  try {
    Result = Read(*P);
  } catch (const EInputError&) {
    // Bad input is reported as a result code and the items read before the error stay, so control
    // goes on to the cleanup and the joining below.
    Result = 9;
  } catch (...) {
    // The reader properties belong to the root and outlive this call, so the settings made for one
    // reading are undone before any other exception goes on.
    P->JoinsRuns = false;
    P->BasePath.clear();
    throw;
  }
  P->JoinsRuns = false;
  P->BasePath.clear();
  // Joining comes first because it leaves empty slots behind, which ReleaseSpare then gives back.
  NormalizeItems(First, GetItemCount() - 1);
  Items_->ReleaseSpare();
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Checkpoints

void TCustomRVData::LinkCheckpoint(TCustomRVItemInfo* Item, TRVCPInfo* PrevCheckpoint,
                                   std::unique_ptr<TRVCPInfo>& Checkpoint) {
  // Puts the record after PrevCheckpoint, or at the head when that is null, and hands its
  // ownership to Item. Item must not hold a checkpoint any more, since the assignment would
  // destroy it while it is still in the chain. CheckpointCount_ is left to the caller.
  if (!Checkpoint) return;
  TRVCPInfo* CP = Checkpoint.get();
  CP->Prev = PrevCheckpoint;
  CP->Next = PrevCheckpoint ? PrevCheckpoint->Next : FirstCheckpoint_;
  if (CP->Next) CP->Next->Prev = CP;
  if (PrevCheckpoint)
    PrevCheckpoint->Next = CP;
  else
    FirstCheckpoint_ = CP;
  // Also right for an empty chain: PrevCheckpoint and LastCheckpoint_ are both null, and the
  // record becomes first and last at once.
  if (PrevCheckpoint == LastCheckpoint_) LastCheckpoint_ = CP;
  CP->ItemInfo = Item;
  Item->Checkpoint = std::move(Checkpoint);
}

void TCustomRVData::UnlinkCheckpoint(TRVCPInfo* CP, bool DecCount) {
  if (!CP) return;
  // A single checkpoint has no neighbours, so being first is what shows that it is in the chain. A
  // record that was not linked leaves the chain as it is, and only the count may change.
  const bool Linked = CP->Prev || CP->Next || FirstCheckpoint_ == CP;
  if (Linked) {
    if (CP->Prev)
      CP->Prev->Next = CP->Next;
    else if (FirstCheckpoint_ == CP)
      FirstCheckpoint_ = CP->Next;
    if (CP->Next)
      CP->Next->Prev = CP->Prev;
    else if (LastCheckpoint_ == CP)
      LastCheckpoint_ = CP->Prev;
  }
  CP->Prev = CP->Next = nullptr;
  CP->ItemInfo = nullptr;
  if (DecCount) --CheckpointCount_;
}

// AdjustLinks is false for a record outside the chain, such as the pending one. DecCount is
// separate because the pending one is counted although it is not linked.
void TCustomRVData::FreeCheckpoint(std::unique_ptr<TRVCPInfo>& Checkpoint, bool AdjustLinks, bool DecCount) {
  if (!Checkpoint) return;
  if (AdjustLinks)
    UnlinkCheckpoint(Checkpoint.get(), DecCount);
  else if (DecCount)
    --CheckpointCount_;
  Checkpoint.reset();
}

// Insertions and deletions do not keep ItemNo current, so it has to be refreshed before
// checkpoints are compared by position. This costs a walk over the whole list unless there are no
// checkpoints.
void TCustomRVData::UpdateCheckpointItemNos() {
  if (CheckpointCount_ == 0) return;
  // Every item is visited: while an insertion links its items' checkpoints one by one, items
  // still hold checkpoints the count does not have yet, so counting cannot end the walk early.
  for (int I = 0; I < GetItemCount(); ++I)
    if (TRVCPInfo* CP = Items_->Item(I)->Checkpoint.get()) CP->ItemNo = I;
}

void TCustomRVData::InsertCheckpointSorted(std::unique_ptr<TRVCPInfo> Checkpoint, int ItemNo) {
  // For an ItemNo of -1 the record is dropped: the parameter owns it and destroys it on return.
  if (!Checkpoint || ItemNo == -1) return;
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  // An item holds one checkpoint, so an earlier one is unlinked and uncounted before the new one
  // takes its place.
  if (Item->Checkpoint) {
    std::unique_ptr<TRVCPInfo> Old = std::move(Item->Checkpoint);
    FreeCheckpoint(Old, true, true);
  }
  UpdateCheckpointItemNos();
  Checkpoint->ItemNo = ItemNo;
  TRVCPInfo* Prev = nullptr;
  // The chain follows item order, and Prev becomes the last checkpoint not after ItemNo. With
  // checkpoints at items 2, 5 and 9, item 1 gives null, item 6 gives the one at 5, and item 10
  // gives the one at 9.
  if (!FirstCheckpoint_ || ItemNo < FirstCheckpoint_->ItemNo) {
    Prev = nullptr;
  } else if (ItemNo >= LastCheckpoint_->ItemNo) {
    Prev = LastCheckpoint_;
  } else {
    for (TRVCPInfo* C = FirstCheckpoint_; C && C->ItemNo <= ItemNo; C = C->Next) Prev = C;
  }
  LinkCheckpoint(Item, Prev, Checkpoint);
  // LinkCheckpoint does not count, and this record did not pass through the pending state, where
  // it would have been counted.
  ++CheckpointCount_;
}

// The comparison is strict: a checkpoint on ItemNo itself is not returned. The result is null when
// none lies before it.
TRVCPInfo* TCustomRVData::FindCheckpointBefore(int ItemNo) {
  UpdateCheckpointItemNos();
  TRVCPInfo* Result = nullptr;
  for (TRVCPInfo* C = FirstCheckpoint_; C && C->ItemNo < ItemNo; C = C->Next) Result = C;
  return Result;
}

// The pending checkpoint is part of the count, so the count changes only when one appears or
// disappears; replacing one by another leaves it alone.
void TCustomRVData::SetPendingCheckpoint(std::unique_ptr<TRVCPInfo> Checkpoint) {
  const bool Had = PendingCheckpoint_ != nullptr;
  PendingCheckpoint_ = std::move(Checkpoint);
  if (Had && !PendingCheckpoint_) --CheckpointCount_;
  if (!Had && PendingCheckpoint_) ++CheckpointCount_;
}

// ---------------------------------------------------------------------------------------------
// Deleting

void TCustomRVData::FreeItem(std::unique_ptr<TCustomRVItemInfo> Item, bool Clearing) {
  if (!Item) return;
  // Marker and checkpoint are taken out of their lists while the item still exists, because those
  // lists refer to it by plain pointers.
  RemoveMarkerFromList(Item.get(), Clearing);
  FreeCheckpoint(Item->Checkpoint, true, true);
  Item.reset();
}

// The handlers run while the item is still in its place. Text is a copy, so changes they make to
// it are not stored. Afterwards the entry remains, without an item, until the caller deletes it
// from the list.
void TCustomRVData::FreeItemAt(int ItemNo, bool Clearing) {
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (!Item) return;
  std::string Text = Items_->Text(ItemNo);
  DoItemAction(rviaDestroying, Item, Text, this);
  NotifyControlAction(rvcaDestroy, ItemNo, Item);
  FreeItem(Items_->ReleaseItem(ItemNo), Clearing);
}

// Does nothing in a document that shares its items. A negative start is an error, a start past the
// end is ignored, and Count is cut to what exists: with 10 items, deleting 5 from item 8 removes
// items 8 and 9.
void TCustomRVData::DeleteItems(int FirstItemNo, int Count) {
  if (SharesItems() || Items_ != OwnItems_.get()) return;
  if (FirstItemNo < 0) throw EViruZoviError(errRVItemRangeError);
  if (FirstItemNo >= GetItemCount() || Count <= 0) return;
  Count = std::min(Count, GetItemCount() - FirstItemNo);
  Items_->BeginUpdate();
  // The guard ends the update even when a handler called from FreeItemAt throws.
  TScopeGuard EndUpdate([this] { Items_->EndUpdate(); });
  // The items are freed in place first, so that the numbers given to the handlers stay valid
  // during the loop; the emptied entries then go in one step.
  for (int I = FirstItemNo; I < FirstItemNo + Count; ++I) FreeItemAt(I, false);
  Items_->Delete(FirstItemNo, Count);
}

void TCustomRVData::Clear() {
  // The former state of the flag is restored at the end, so a Clear called within another one does
  // not switch it off too early.
  const uint32_t WasClearing = StateFlags & rvstClearing;
  StateFlags = (StateFlags | rvstClearing) & ~(rvstFirstParaAborted | rvstLastParaAborted);
  // Items borrowed from another document are left alone; only the state kept beside the list is
  // reset then.
  if (!SharesItems() && Items_ == OwnItems_.get()) {
    Items_->BeginUpdate();
    for (int I = 0; I < GetItemCount(); ++I) FreeItemAt(I, true);
    Items_->EndUpdate();
    Items_->Clear();
  }
  // The pending checkpoint is not in the chain, so no links are adjusted, but it was counted and
  // the count must drop.
  FreeCheckpoint(PendingCheckpoint_, false, true);
  FirstCheckpoint_ = LastCheckpoint_ = nullptr;
  if (TStringList* P = GetDocProperties()) P->Clear();
  StateFlags = (StateFlags & ~rvstClearing) | WasClearing;
}

// ---------------------------------------------------------------------------------------------
// Caret offsets

int TCustomRVData::GetOffsBeforeItem(int ItemNo) const { return GetItem(ItemNo)->StyleNo >= 0 ? 1 : 0; }

// Caret offsets in text start at 1 before the first character, so "abc" runs from 1 to 4. Any
// other item has just two places, 0 before and 1 after it.
int TCustomRVData::GetOffsAfterItem(int ItemNo) const {
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (Item->StyleNo < 0) return 1;
  return GetItemTextLength(Items_->Text(ItemNo), Item->ItemOptions) + 1;
}

int TCustomRVData::GetItemLength(int ItemNo) const {
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (Item->StyleNo < 0) return 1;
  return GetItemTextLength(Items_->Text(ItemNo), Item->ItemOptions);
}

namespace {

// Grapheme-cluster boundaries of raw UTF-16 text, so a step never lands inside a surrogate
// pair or between a character and its combining marks.
int ClusterStep(const std::string& Raw, int Offs, bool Forward) {
  const std::u16string W = RawLEToUtf16(Raw);
  const int N = static_cast<int>(W.size());
  // Offs counts from 1 and positions in W from 0. Clamping keeps an offset outside the text from
  // being used as an index.
  const int Pos = std::clamp(Offs - 1, 0, N);
  // For a letter with one combining mark followed by x, a step forward from 1 gives 3 and a step
  // back from 3 gives 1. At the end of the text a forward step still moves on by one; at the start
  // a backward step stays at 1.
  if (Forward) return Pos >= N ? Offs + 1 : ClusterEndAfter(W, Pos) + 1;
  return Pos <= 0 ? 1 : ClusterStartAt(W, Pos - 1) + 1;
}

}  // namespace

// The item only tells the encoding; the characters come from Text, which must be in that encoding.
// In 8-bit text a step is one byte and no limits are checked.
int TCustomRVData::NextCharOffs(const std::string& Text, int ItemNo, int Offs) const {
  if (!(GetItem(ItemNo)->ItemOptions & rvifUnicodeText)) return Offs + 1;
  return ClusterStep(Text, Offs, true);
}

int TCustomRVData::PrevCharOffs(const std::string& Text, int ItemNo, int Offs) const {
  if (!(GetItem(ItemNo)->ItemOptions & rvifUnicodeText)) return Offs - 1;
  return ClusterStep(Text, Offs, false);
}

// ---------------------------------------------------------------------------------------------
// Paragraphs

int TCustomRVData::GetFirstParaItem(int ItemNo) const {
  // Item 0 ends the walk whatever its flags say. Line breaks are passed over, as they do not start
  // a paragraph.
  CheckItemNo(ItemNo);
  while (ItemNo > 0 && !Items_->Item(ItemNo)->StartsParagraph()) --ItemNo;
  return ItemNo;
}

int TCustomRVData::GetFirstParaSectionItem(int ItemNo) const {
  // A section also ends at a line break: the walk goes on only over items that continue the line
  // before them.
  CheckItemNo(ItemNo);
  while (ItemNo > 0 && Items_->Item(ItemNo)->GetContinuesPara()) --ItemNo;
  return ItemNo;
}

// ItemNo1 is expected not to lie after ItemNo2. The end is found by going to the next paragraph
// start and one item back: with paragraphs starting at 0, 3 and 7, items 4 to 5 become 3 to 6.
void TCustomRVData::ExpandToPara(int ItemNo1, int ItemNo2, int& FirstItemNo, int& LastItemNo) const {
  FirstItemNo = GetFirstParaItem(ItemNo1);
  CheckItemNo(ItemNo2);
  LastItemNo = ItemNo2 + 1;
  while (LastItemNo < GetItemCount() && !Items_->Item(LastItemNo)->StartsParagraph()) ++LastItemNo;
  --LastItemNo;
}

void TCustomRVData::ExpandToParaSection(int ItemNo1, int ItemNo2, int& FirstItemNo, int& LastItemNo) const {
  FirstItemNo = GetFirstParaSectionItem(ItemNo1);
  CheckItemNo(ItemNo2);
  LastItemNo = ItemNo2 + 1;
  while (LastItemNo < GetItemCount() && Items_->Item(LastItemNo)->GetContinuesPara()) ++LastItemNo;
  --LastItemNo;
}

// The first item of the paragraph decides, and its number is copied to the others, so a changed
// paragraph style is set there before this call.
void TCustomRVData::SpreadParaNo(int ItemNo) {
  if (GetItemCount() == 0) return;
  // An empty document has been ruled out above, so the clamped number is a valid index.
  ClampItemNo(ItemNo);
  int First, Last;
  ExpandToPara(ItemNo, ItemNo, First, Last);
  const int32_t ParaNo = Items_->Item(First)->ParaNo;
  for (int I = First + 1; I <= Last; ++I) Items_->Item(I)->ParaNo = ParaNo;
}

// ---------------------------------------------------------------------------------------------
// Styles and language

unsigned TCustomRVData::GetStyleCodePage(int32_t StyleNo) const {
  const TRVStyle* S = GetRVStyle();
  if (!S) return 0;
  // The default code page serves both negative style numbers and styles whose charset is
  // DEFAULT_CHARSET; only a specific charset is translated.
  if (StyleNo < 0) return S->DefCodePage;
  const uint8_t Charset = S->TextStyles().GetItem(StyleNo)->Charset;
  if (Charset == DEFAULT_CHARSET) return S->DefCodePage;
  return CharsetToCodePage(Charset);
}

unsigned TCustomRVData::GetDefaultCodePage() const {
  const TRVStyle* S = GetRVStyle();
  return S ? S->DefCodePage : 0;
}

// The most specific setting wins: first the text style, then the paragraph style, then the
// document's own mode. rvbdUnspecified at one level passes the question on to the next.
TRVBiDiMode TCustomRVData::GetItemBiDiMode(int ItemNo) const {
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  const TRVStyle* S = GetRVStyle();
  if (S && Item->StyleNo >= 0) {
    const TRVBiDiMode M = S->TextStyles().GetItem(GetActualStyle(Item))->BiDiMode;
    if (M != rvbdUnspecified) return M;
  }
  return GetParaBiDiMode(Item->ParaNo);
}

TRVBiDiMode TCustomRVData::GetParaBiDiMode(int32_t ParaNo) const {
  if (const TRVStyle* S = GetRVStyle()) {
    const TRVBiDiMode M = S->ParaStyles().GetItem(ParaNo)->BiDiMode;
    if (M != rvbdUnspecified) return M;
  }
  return GetBiDiMode();
}

bool TCustomRVData::IsDelimiterA(char Ch) const { return GetDelimiters().find(Ch) != std::string::npos; }

bool TCustomRVData::IsDelimiterW(char16_t Ch) const {
  // Delimiters are kept as 8-bit characters, so a code unit from 256 up cannot match and must not
  // be cut down to a char that might.
  return Ch < 256 && GetDelimiters().find(static_cast<char>(Ch)) != std::string::npos;
}

bool TCustomRVData::IsDelimiter(const std::string& Text, int Index, TRVItemOptions ItemOptions) const {
  if (Index < 1 || Index > GetItemTextLength(Text, ItemOptions)) return false;
  if (ItemOptions & rvifUnicodeText) {
    // Index counts characters from 1, and each takes two bytes with the low one first: character 3
    // is made of bytes 4 and 5.
    const size_t B = static_cast<size_t>(Index - 1) * 2;
    return IsDelimiterW(
        static_cast<char16_t>(static_cast<uint8_t>(Text[B]) | (static_cast<uint8_t>(Text[B + 1]) << 8)));
  }
  return IsDelimiterA(Text[static_cast<size_t>(Index - 1)]);
}

void TCustomRVData::Beep() const {
  const TRVStyle* S = GetRVStyle();
  if (S && S->UseSound) MessageBeep(0);
}

// ---------------------------------------------------------------------------------------------
// Nested documents

int TCustomRVData::ComparePositions(int ItemNo1, TCustomRVData* RVData2, int ItemNo2) {
  // A negative result means that the first position comes earlier, zero that both are the same.
  // Two documents without a common ancestor cannot be ordered and raise the same error as a null
  // one.
  if (!RVData2) throw EViruZoviError(errRVCompare);
  TCustomRVData* D1 = GetEditedRVData();
  TCustomRVData* D2 = RVData2->GetEditedRVData();
  int N1 = ItemNo1;
  TCustomRVData* Cur = D2;
  int N2 = ItemNo2;
  std::unique_ptr<TRVStoreSubRVData> Loc1, Loc2;
  // Looks for the nearest document that contains both positions. For each level of D1, Cur climbs
  // from D2 to the top; if they do not meet, D1 goes up one level and Cur starts again. N1 and N2
  // become the numbers of the containing items.
  while (D1 != Cur) {
    // Only the place inside the item at the common level matters, so what was noted at a deeper
    // level is dropped.
    Loc2.reset();
    std::unique_ptr<TRVStoreSubRVData> L;
    const int P = Cur->GetParentInfo(L);
    TCustomRVData* Parent = Cur->GetAbsoluteParentData();
    if (P >= 0 && Parent) {
      N2 = P;
      Loc2 = std::move(L);
      Cur = Parent->GetEditedRVData();
      continue;
    }
    Loc1.reset();
    std::unique_ptr<TRVStoreSubRVData> L1;
    const int P1 = D1->GetParentInfo(L1);
    TCustomRVData* Parent1 = D1->GetAbsoluteParentData();
    if (P1 < 0 || !Parent1) throw EViruZoviError(errRVCompare);
    N1 = P1;
    Loc1 = std::move(L1);
    D1 = Parent1->GetEditedRVData();
    Cur = D2;
    N2 = ItemNo2;
    Loc2.reset();
  }
  int Result = N1 - N2;
  // Both positions lead to the same item. If both are inside it, their places in it decide; if
  // only one is, the item itself comes before its contents. Item 4 compared with something inside
  // the table that is item 4 gives -1.
  if (Result == 0) {
    if (Loc1 && Loc2)
      Result = Loc1->ComparePosition(*Loc2);
    else if (Loc1)
      Result = 1;
    else if (Loc2)
      Result = -1;
  }
  return Result;
}

// Visits an item first and then the documents nested in it, before the next item. When Proc clears
// Continue, the walk ends on all levels, because false is returned through each of them.
bool TCustomRVData::EnumItems(const TRVEnumItemsProc& Proc, int& UserData1, const std::string& UserData2) {
  bool Continue = true;
  for (int I = 0; I < GetItemCount(); ++I) {
    Proc(this, I, UserData1, UserData2, Continue);
    if (!Continue) break;
    std::unique_ptr<TRVStoreSubRVData> Store;
    // The item is fetched after Proc has run, so a replacement made by Proc is the one whose
    // nested documents are visited.
    TCustomRVItemInfo* Item = Items_->Item(I);
    // Store carries the position between calls: 0 asks for the first nested document, 4 for the
    // one after the last returned, and null ends the loop.
    for (TCustomRVData* Sub = Item->GetSubRVData(Store, 0); Sub; Sub = Item->GetSubRVData(Store, 4)) {
      Continue = Sub->GetEditingRVData()->EnumItems(Proc, UserData1, UserData2);
      if (!Continue) break;
    }
    if (!Continue) break;
  }
  return Continue;
}

void TCustomRVData::NormalizeSubDocuments(int ItemNo) {
  std::unique_ptr<TRVStoreSubRVData> Store;
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  // NormalizeItems goes down into the sub-documents' own sub-documents: each level once.
  for (TCustomRVData* Sub = Item->GetSubRVData(Store, 0); Sub; Sub = Item->GetSubRVData(Store, 4))
    Sub->NormalizeItems(0, Sub->GetItemCount() - 1);
}

void TCustomRVData::NormalizeItems(int FirstItemNo, int LastItemNo) {
  // Callers may pass -1 as the start, as ReadRTF does for an empty document; an empty range ends
  // the call.
  FirstItemNo = std::max(FirstItemNo, 0);
  LastItemNo = std::min(LastItemNo, GetItemCount() - 1);
  if (FirstItemNo > LastItemNo) return;
  // The same joins as taking the pairs one by one from the end, but an imported document has
  // runs to join by the hundred thousand: the joined item's text is gathered piece by piece
  // (right to left) and put together once, the items that stay move to the end of the range
  // as they are done, and the emptied entries go in one erase.
  int Cur = LastItemNo;   // the item the items on its left are joined into
  int Kept = LastItemNo;  // where Cur goes when it is done; done items lie after it
  // These point at texts inside the list, so until Finish has joined them no entry may be added or
  // removed and no gathered text changed.
  std::vector<const std::string*> Pieces;
  // The sum of the gathered lengths tells whether the joined text is empty without building it.
  size_t CurLength = 0;
  auto Start = [&](int ItemNo) {
    Cur = ItemNo;
    Pieces.assign(1, &Items_->Text(ItemNo));
    CurLength = Pieces.back()->size();
  };
  auto Finish = [&] {
    if (Pieces.size() > 1) {
      std::string Joined;
      Joined.reserve(CurLength);
      // Pieces were gathered from right to left, so they are put together in reverse.
      for (auto P = Pieces.rbegin(); P != Pieces.rend(); ++P) Joined += **P;
      Pieces.clear();
      Items_->SetText(Cur, std::move(Joined));
    }
    // Entries that are already in place are skipped, since MoveEntry would clear the text of an
    // entry moved onto itself.
    if (Cur != Kept) Items_->MoveEntry(Cur, Kept);
    --Kept;
  };
  Start(LastItemNo);
  NormalizeSubDocuments(LastItemNo);
  // Take items ab, cd, a break, e, f. Item 4 is joined into 3, and "ef" moves to slot 4; the break
  // moves to 3; item 1 is joined into 0, and "abcd" moves to 2. Kept ends at 1, and the two
  // emptied entries at the front are deleted.
  for (int I = LastItemNo; I > FirstItemNo; --I) {
    NormalizeSubDocuments(I - 1);
    TCustomRVItemInfo* A = Items_->Item(I - 1);
    TCustomRVItemInfo* B = Items_->Item(Cur);
    const bool EmptyA = Items_->Text(I - 1).empty();
    if (!CanJoinRuns(A, EmptyA, B, CurLength == 0, false)) {
      Finish();
      Start(I - 1);
      continue;
    }
    // This must come before the right item is freed: its checkpoint moves to A here and would
    // otherwise be destroyed with it.
    JoinRunProperties(A, EmptyA, B, CurLength == 0);
    FreeItem(Items_->ReleaseItem(Cur), false);
    // The released entry keeps its text, a piece of the joined one, until the erase below.
    Cur = I - 1;
    Pieces.push_back(&Items_->Text(Cur));
    CurLength += Pieces.back()->size();
  }
  Finish();
  // Without any join Kept ends just before FirstItemNo, the count is 0, and Delete does nothing.
  Items_->Delete(FirstItemNo, Kept - FirstItemNo + 1);
}

// The texts are taken from ItemNo and ItemNo + 1, so Item1 and Item2 have to be the items at those
// places.
bool TCustomRVData::CanMergeTextItems(int ItemNo, const TCustomRVItemInfo* Item1, bool IgnoreParagraphs,
                                      const TCustomRVItemInfo* Item2) const {
  if (!Item1 || !Item2 || ItemNo < 0 || ItemNo + 1 >= GetItemCount()) return false;
  return CanJoinRuns(Item1, Items_->Text(ItemNo).empty(), Item2, Items_->Text(ItemNo + 1).empty(), IgnoreParagraphs);
}

bool TCustomRVData::CanJoinRuns(const TCustomRVItemInfo* Item1, bool Empty1, const TCustomRVItemInfo* Item2,
                                bool Empty2, bool IgnoreParagraphs) const {
  if (Item1->StyleNo < 0 || Item2->StyleNo < 0) return false;
  const bool Continues = IgnoreParagraphs || Item2->GetContinuesPara();
  // An empty run has nothing to show, so style, encoding, tag and hint need not match;
  // JoinRunProperties takes them from the run with text.
  if (Empty1 || Empty2) {
    // Only one checkpoint can survive the join.
    return Continues && !(Item1->Checkpoint && Item2->Checkpoint);
  }
  if (Item1->StyleNo != Item2->StyleNo || !Continues) return false;
  if (((Item1->ItemOptions ^ Item2->ItemOptions) & rvifUnicodeText) != 0) return false;
  if (Item1->Hint != Item2->Hint) return false;
  if (!AreTagsEqual(Item1->Tag, Item2->Tag, TagsArePChars())) return false;
  // A checkpoint marks the start of its item. After a join it would move to the start of the first
  // run, away from its place in the text.
  if (Item2->Checkpoint) return false;
  if (const TRVStyle* S = GetRVStyle()) {
    const TFontInfo* F1 = S->TextStyles().GetItem(GetActualStyle(Item1));
    const TFontInfo* F2 = S->TextStyles().GetItem(GetActualStyle(Item2));
    // Two runs with rvsDefStyle have equal style numbers yet can resolve to different styles when
    // paragraphs are ignored, so the real styles are compared.
    if (F1->Unicode != F2->Unicode) return false;
    if (F1->Protection & (rvprModifyProtect | rvprConcateProtect)) return false;
  }
  return true;
}

// Answers for a run that has been read but has no item yet whether it could be added to the end of
// ItemNo's text. The conditions mirror those of CanJoinRuns for two runs with text and must be
// changed together with them. An empty item is refused, since it would have to take over the run's
// properties.
bool TCustomRVData::JoinsPlainRun(int ItemNo, int32_t StyleNo, bool Unicode) const {
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (StyleNo < 0 || Item->StyleNo != StyleNo || Items_->Text(ItemNo).empty()) return false;
  if (((Item->ItemOptions & rvifUnicodeText) != 0) != Unicode) return false;
  // The run's tag is a new item's: equal (AreTagsEqual) to the item's when that is empty as
  // text, or 0 as a number; asked of every run read, without making the tags' texts.
  if (!Item->Hint.empty() || !(TagsArePChars() ? Item->Tag.IsEmpty() : Item->Tag.AsInteger() == 0)) return false;
  // The run has the item's paragraph and style number: both are shown in the same text style.
  if (const TRVStyle* S = GetRVStyle())
    if (S->TextStyles().GetItem(GetActualStyle(Item))->Protection & (rvprModifyProtect | rvprConcateProtect))
      return false;
  return true;
}

// Item1 is the one that stays. With text in both runs it already has the right properties, because
// CanJoinRuns demanded equal ones, and only a checkpoint may have to move.
void TCustomRVData::JoinRunProperties(TCustomRVItemInfo* Item1, bool Empty1, TCustomRVItemInfo* Item2, bool Empty2) {
  if (Empty1 && !Empty2) {
    // The empty run only holds the place: the text keeps its own encoding, style, hint and
    // tag, and Item1 keeps its paragraph position.
    Item1->StyleNo = Item2->StyleNo;
    // Only the encoding bit is taken from Item2. The other bits, among them those that place Item1
    // in its paragraph, remain.
    Item1->ItemOptions =
        static_cast<TRVItemOptions>((Item1->ItemOptions & ~rvifUnicodeText) | (Item2->ItemOptions & rvifUnicodeText));
    Item1->Hint = Item2->Hint;
    Item1->Tag = Item2->Tag;
    Item1->ClearWordPaintersFrom(0);
  }
  if (!Item1->Checkpoint && Item2->Checkpoint) {
    // The checkpoint moves to the joined item; its place in the list stays the same.
    Item1->Checkpoint = std::move(Item2->Checkpoint);
    // The neighbours point to the record itself, which has not moved in memory, so only its link
    // to the item needs changing.
    Item1->Checkpoint->ItemInfo = Item1;
  }
}

void TCustomRVData::AppendFrom(TCustomRVData* Source) {
  if (!Source || Source == this) return;
  // Checked before the first item is moved, so a mismatch leaves both documents as they were.
  if (TagsArePChars() != Source->TagsArePChars()) throw EViruZoviError(errRVTagsTypesMismatch);
  TRVItemList& Src = *Source->Items_;
  for (int I = 0; I < Src.Count(); ++I) {
    std::unique_ptr<TCustomRVItemInfo> Item = Src.ReleaseItem(I);
    if (!Item) continue;
    // With -1, AddItem attaches the item to the one added before it. Keeping the old number would
    // make it start a new line.
    if (Item->GetContinuesPara()) Item->ParaNo = -1;
    // The checkpoint record is re-created here (AddItemAsIs); the source's list is dropped.
    if (Item->Checkpoint) Item->Checkpoint->Prev = Item->Checkpoint->Next = nullptr;
    AddItem(Src.Text(I), std::move(Item));
  }
  // A checkpoint still waiting in the source goes on waiting here and is counted here. If this
  // document already has one, that one is kept.
  if (!PendingCheckpoint_ && Source->PendingCheckpoint_) {
    PendingCheckpoint_ = std::move(Source->PendingCheckpoint_);
    ++CheckpointCount_;
  }
  Src.Clear();
  Source->FirstCheckpoint_ = Source->LastCheckpoint_ = nullptr;
  Source->PendingCheckpoint_.reset();
  // The source's items left without passing through FreeItem, so its count was not lowered and is
  // set to 0 by hand. The pending record is gone too, so the Clear below has nothing to subtract.
  Source->CheckpointCount_ = 0;
  Source->Clear();
}

// The items stay in this list while they are prepared for RVData. Each may change its text, so the
// copy handed to it is written back.
void TCustomRVData::PrepareItemsForInsertion(TCustomRVData* RVData, bool Safe) {
  for (int I = 0; I < GetItemCount(); ++I) {
    std::string Text = Items_->Text(I);
    Items_->Item(I)->NotifyInserting(RVData, Text, Safe);
    Items_->SetText(I, std::move(Text));
  }
}

bool TCustomRVData::InsertLoadedItem(int& Index, std::string& Text, int& NewListNo, bool& FullReformat, bool Editing,
                                     std::unique_ptr<TCustomRVItemInfo>& Item) {
  (void)Editing;
  // The results are set before the test, so the caller gets defined values even when there is no
  // item to insert.
  NewListNo = -1;
  FullReformat = false;
  if (!Item) return false;
  Item->NotifyInserting(this, Text, false);
  TCustomRVItemInfo* Raw = Item.get();
  // Text is copied into the list, so the caller keeps its string with any change that
  // NotifyInserting made.
  Items_->Insert(Index, Text, std::move(Item));
  Raw->NotifyInserted(this, Index);
  // The marker is registered by its index, so this has to follow the insertion.
  AddMarkerToList(Index);
  return true;
}

}  // namespace quillamy
