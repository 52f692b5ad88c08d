// Text and documents inserted at the caret. Text becomes a run of items (paragraphs at line
// ends, tab items or spaces for tabs, page breaks at form feeds); the first goes in through the
// caret insertion, the others right after it as one recorded range, so one Undo takes all back.
// RVF and RTF are read at the caret by their readers, whose first item also goes through the
// caret insertion; the inserted range's edges then join the text around the caret. A stream
// that cannot be read leaves the document as it was and no record.
#include <algorithm>

#include "editing/rv_edit_data.h"
#include "model/rv_item_kinds.h"
#include "model/rv_marker_item.h"
#include "model/rv_rtf_reader_properties.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_tab_item.h"
#include "model/rv_unicode.h"
#include "platform/base/colors.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"

namespace quillamy {

namespace {

// The OEM character set of text files from consoles.
constexpr unsigned OemCodePage = 437;

// Each unit in the half-open range From to To becomes two bytes, low byte first: 0x20AC is stored
// as AC 20.
std::string UnitsToRaw(const std::u16string& Units, size_t From, size_t To) {
  std::string Raw;
  Raw.reserve((To - From) * 2);
  for (size_t I = From; I < To; ++I) {
    Raw.push_back(static_cast<char>(Units[I] & 0xFF));
    Raw.push_back(static_cast<char>(Units[I] >> 8));
  }
  return Raw;
}

// Keeping only the low byte loses nothing here, because this is used for text that InsertAnsiText
// widened byte by byte.
std::string UnitsToBytes(const std::u16string& Units, size_t From, size_t To) {
  std::string Bytes;
  Bytes.reserve(To - From);
  for (size_t I = From; I < To; ++I) Bytes.push_back(static_cast<char>(Units[I] & 0xFF));
  return Bytes;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text

void TRVEditRVData::InsertAnsiText(const std::string& Text, bool AutoTag, bool CaretBefore) {
  std::u16string Units;
  Units.reserve(Text.size());
  // Bytes are widened without any code page; AddTextPiece converts them later if the style needs
  // it. The unsigned cast keeps a byte such as 0xE9 from being sign-extended to 0xFFE9 where char
  // is signed.
  for (const char C : Text) Units.push_back(static_cast<unsigned char>(C));
  InsertTextUnits(Units, false, AutoTag, CaretBefore);
}

void TRVEditRVData::InsertUnicodeText(const std::string& Text, bool AutoTag, bool CaretBefore) {
  CheckUnicodeTextLength(Text.size());
  std::u16string Units = RawUnicodeToWideString(Text);
  char16_t* P = Units.data();
  size_t Count = Units.size();
  // P points into Units and is moved past a leading byte order mark, so the mark does not become a
  // character of the document. Units must stay alive until the rest is copied.
  SkipUnicodeBOM(P, Count);
  InsertTextUnits(std::u16string(P, Count), true, AutoTag, CaretBefore);
}

// What the steps of a text insertion share: the text and how it becomes items, the run of items
// inserted so far, and where the caret goes.
struct TRVEditRVData::TTextInsertion {
  void ReadTextInsertionPlace();
  bool InsertTextPieces();
  bool AddTextPiece(size_t From, size_t To);
  bool AddTabPiece();
  bool AddInsertedPiece(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item);
  bool InsertFirstPiece(std::string& Text, std::unique_ptr<TCustomRVItemInfo>& Item);
  void AppendPiece(std::string& Text, std::unique_ptr<TCustomRVItemInfo> Item);
  void AppendListMarker(TCustomRVItemInfo& Item);
  void RecordAppendedPieces();
  void JoinInsertedTextEdges();
  void FinishTextInsertion();

  TRVEditRVData& D;
  // A reference to the caller's text, so the structure must not outlive InsertTextUnits.
  const std::u16string& Units;
  bool Unicode, AutoTag, CaretBefore;
  const TRVStyle* Style = nullptr;
  // The draw items of the caret line's paragraphs before the insertion.
  int FirstDraw = 0, LastDraw = 0;
  bool TabsToItems = false, StyleUnicode = false, PageBreaksAllowed = false;
  unsigned CodePage = 0;
  // FullReformat only ever goes from false to true as the steps report. NewLine says that the next
  // piece starts a line, and LineBreak, read only together with it, that this line stays in the
  // same paragraph. PageBreakPending waits for the next piece of any kind.
  bool FullReformat = false, FirstPiece = true, NewLine = false, LineBreak = false, PageBreakPending = false;
  // FirstItemNo and LastItemNo bound the inserted run and are renumbered when its edges join.
  // ItemsAdded is the net change in the item count, so list markers raise it and joins lower it.
  // MarkerItemNo is -1 outside a list.
  int FirstItemNo = -1, LastItemNo = -1, ItemsAdded = 0, MarkerItemNo = -1;
  // MergedAt is the length of the older text in front of the inserted text once the two are
  // joined, and 0 when they are not.
  int CaretOffset = 0, MergedAt = 0;
};

void TRVEditRVData::InsertTextUnits(const std::u16string& Units, bool Unicode, bool AutoTag, bool CaretBefore) {
  if (Units.empty()) {
    InvalidateControl();
    return;
  }
  // The braces fill the leading fields by position, so a field added before CaretBefore would
  // shift these values.
  TTextInsertion T{*this, Units, Unicode, AutoTag, CaretBefore};
  T.Style = GetRVStyle();
  if (!T.Style) {
    Beep();
    return;
  }
  PrepareForEdit();
  CheckCaret();
  // The order of the steps matters. The draw items are read while they still describe the old
  // layout, the appended range is recorded while its item numbers hold, and only then do the joins
  // renumber items. The reformat and the caret come last.
  T.ReadTextInsertionPlace();
  // Only the first piece can be refused, so stopping here cannot leave appended pieces without a
  // record.
  if (!T.InsertTextPieces()) return;
  T.RecordAppendedPieces();
  T.JoinInsertedTextEdges();
  T.FinishTextInsertion();
}

void TRVEditRVData::TTextInsertion::ReadTextInsertionPlace() {
  // The first and last caret positions give the ends of the caret's line, which are widened to
  // whole paragraphs. Note that the call takes the last draw item before the first.
  D.ExpandDrawItemsToParas(D.CharPositions.GetItem(0)->DrawItemNo,
                           D.CharPositions.GetItem(D.CharPositions.Count() - 1)->DrawItemNo, LastDraw, FirstDraw);
  // With SpacesInTab at 0 or less a tab becomes an item of its own; with a positive value it stays
  // in the text and AddTextPiece expands it to spaces.
  TabsToItems = Style->SpacesInTab <= 0;
  const int32_t Actual = D.GetActualCurTextStyleNo();
  StyleUnicode = Actual >= 0 && Actual < Style->TextStyles().Count() && Style->TextStyles().GetItem(Actual)->Unicode;
  CodePage = D.GetStyleCodePage(Actual);
  PageBreaksAllowed = D.SupportsPageBreaks();
}

// Cuts the text at its separators and adds every piece, empty ones too, so blank lines survive.
// For "ab", 13, 10, "cd" the 13 adds "ab" and sets Skip to 10, the 10 only moves Start past
// itself, and the end adds "cd" as a new paragraph. Two 10s in a row do not pair up, so they end
// two paragraphs.
bool TRVEditRVData::TTextInsertion::InsertTextPieces() {
  size_t Start = 0;
  char16_t Skip = 0;
  for (size_t I = 0; I < Units.size(); ++I) {
    const char16_t C = Units[I];
    if (Skip) {
      const char16_t S = Skip;
      Skip = 0;
      if (C == S) {
        Start = I + 1;
        continue;
      }
    }
    // The separators 0x2028 and 0x2029 cannot occur in byte text, and code 11 ends a line only in
    // Unicode text; in byte text it stays an ordinary character of the piece.
    const bool ParaEnd = C == 10 || C == 13 || (Unicode && C == 0x2029);
    const bool LineEnd = Unicode && (C == 11 || C == 0x2028);
    const bool Tab = C == 9 && TabsToItems;
    if (!ParaEnd && !LineEnd && C != 12 && !Tab) continue;
    if (!AddTextPiece(Start, I)) return false;
    Start = I + 1;
    if (ParaEnd || LineEnd) {
      NewLine = true;
      LineBreak = LineEnd;
      Skip = C == 10 ? 13 : C == 13 ? 10 : 0;
    } else if (C == 12) {
      NewLine = true;
      LineBreak = false;
      // A form feed starts a new paragraph even where page breaks are not supported; only the
      // break itself is dropped then.
      PageBreakPending = PageBreaksAllowed;
    } else if (!AddTabPiece()) {
      return false;
    }
  }
  // The piece after the last separator is added even when empty, so text that ends in a line end
  // leaves the caret in a new empty paragraph.
  return AddTextPiece(Start, Units.size()) && LastItemNo >= 0;
}

bool TRVEditRVData::TTextInsertion::AddTextPiece(size_t From, size_t To) {
  std::string Text;
  if (Unicode) {
    Text = UnitsToRaw(Units, From, To);
    // Tabs are expanded before the conversion, while the bytes are still in the source encoding
    // that ExpandTabsW expects. The result must end up in the encoding of the current text style,
    // since the item is created with that style.
    if (!TabsToItems) Text = ExpandTabsW(Text, Style->SpacesInTab);
    if (!StyleUnicode) Text = RawUnicodeToAnsi(CodePage, Text);
  } else {
    Text = UnitsToBytes(Units, From, To);
    if (!TabsToItems) Text = ExpandTabsA(Text, Style->SpacesInTab);
    if (StyleUnicode) Text = AnsiToRawUnicode(CodePage, Text);
  }
  return AddInsertedPiece(std::move(Text),
                          D.CreateTextItem(TRVTag(), D.CurParaStyleNo, D.CurTextStyleNo, false, false));
}

bool TRVEditRVData::TTextInsertion::AddTabPiece() {
  auto Tab = std::make_unique<TRVTabItemInfo>(&D);
  Tab->TextStyleNo = D.CurTextStyleNo;
  Tab->ParaNo = D.CurParaStyleNo;
  // A tab item carries no text of its own; its look comes from TextStyleNo, set to the style at
  // the caret.
  return AddInsertedPiece(std::string(), std::move(Tab));
}

bool TRVEditRVData::TTextInsertion::AddInsertedPiece(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item) {
  // For text that starts with a form feed, the empty piece before it goes in first without a
  // break, and the break lands on the piece after it.
  if (PageBreakPending) {
    Item->SetPageBreakBefore(true);
    PageBreakPending = false;
  }
  if (FirstPiece) {
    if (!InsertFirstPiece(Text, Item)) return false;
  } else {
    AppendPiece(Text, std::move(Item));
  }
  // Cleared after each piece, so that a tab and the text behind it continue the line which the
  // previous piece began.
  NewLine = false;
  return true;
}

bool TRVEditRVData::TTextInsertion::InsertFirstPiece(std::string& Text, std::unique_ptr<TCustomRVItemInfo>& Item) {
  // The first piece goes in at the caret, as any item does.
  int Added = 0, ListNo = -1;
  bool StepNeedsFull = false;
  // Success with a negative LastItemNo counts as a refusal too, because the later pieces need an
  // item to follow. AutoTag has an effect only through this call.
  if (!D.InsertItemAtCaret(Item, Text, AutoTag, LastItemNo, Added, StepNeedsFull, ListNo) || LastItemNo < 0) {
    D.Beep();
    return false;
  }
  FullReformat = FullReformat || StepNeedsFull;
  ItemsAdded += Added;
  FirstItemNo = LastItemNo;
  // If the caret's paragraph starts with a list marker, its number is kept so that each later
  // paragraph gets a marker too. It stays valid while pieces are appended, since they all go in
  // behind it.
  const int ParaStart = D.GetFirstParaItem(LastItemNo);
  MarkerItemNo = D.GetItemStyle(ParaStart) == rvsListMarker ? ParaStart : -1;
  FirstPiece = false;
  return true;
}

void TRVEditRVData::TTextInsertion::AppendPiece(std::string& Text, std::unique_ptr<TCustomRVItemInfo> Item) {
  // The later pieces follow without a record of their own; RecordAppendedPieces records them.
  ++LastItemNo;
  ++ItemsAdded;
  // A piece that continues a line, follows a line break or lies outside a list needs no marker.
  // Only a new paragraph inside a list takes the other branch.
  if (!NewLine || LineBreak || MarkerItemNo < 0) {
    Item->SetContinuesPara(!NewLine);
    if (LineBreak && NewLine) Item->SetLineBreakBefore(true);
  } else {
    AppendListMarker(*Item);
  }
  // Items of one paragraph must share its style number, so a continuing item copies it from the
  // item before, which is the new marker when one was just put in.
  if (Item->GetContinuesPara() || Item->GetLineBreakBefore()) Item->ParaNo = D.GetItem(LastItemNo - 1)->ParaNo;
  // The plain pointer is kept because ownership moves to the item list before NotifyInserted is
  // called.
  TCustomRVItemInfo* Raw = Item.get();
  Raw->NotifyInserting(&D, Text, false);
  D.Items().Insert(LastItemNo, Text, std::move(Item));
  Raw->NotifyInserted(&D, LastItemNo);
}

void TRVEditRVData::TTextInsertion::AppendListMarker(TCustomRVItemInfo& Item) {
  // A new paragraph in a list paragraph: a list item of the same list.
  const auto* Source = static_cast<const TRVMarkerItemInfo*>(D.GetItem(MarkerItemNo));
  auto Marker = TRVMarkerItemInfo::CreateEx(&D, Source->ListNo, Source->Level, Source->StartFrom, false);
  Marker->ParaNo = Source->ParaNo;
  // The marker becomes the first item of the paragraph, so a page break moves from the text to it.
  if (Item.GetPageBreakBefore()) Marker->SetPageBreakBefore(true);
  Item.SetPageBreakBefore(false);
  std::string None;
  TCustomRVItemInfo* Raw = Marker.get();
  Raw->NotifyInserting(&D, None, false);
  D.Items().Insert(LastItemNo, None, std::move(Marker));
  Raw->NotifyInserted(&D, LastItemNo);
  D.AddMarkerToList(LastItemNo);
  // The marker took the number meant for the text, so the text goes one further and the paragraph
  // counts as two added items.
  ++LastItemNo;
  ++ItemsAdded;
  Item.SetContinuesPara(true);
}

void TRVEditRVData::TTextInsertion::RecordAppendedPieces() {
  // One record for everything after the first item.
  if (LastItemNo <= FirstItemNo) return;
  bool StepNeedsFull = false;
  // The items are already in the list, so the two calls only enclose the finished range: with the
  // first item 4 and the last 9, five items from 5 on are recorded. The first item has its record
  // from the caret insertion.
  TRVUndoInsertItemsInfo* Record = D.BeginInsertItems(FirstItemNo + 1, LastItemNo - FirstItemNo);
  D.EndInsertItems(FirstItemNo + 1, LastItemNo - FirstItemNo, Record, StepNeedsFull);
  FullReformat = FullReformat || StepNeedsFull;
}

void TRVEditRVData::TTextInsertion::JoinInsertedTextEdges() {
  // Taken before any join, so it marks the end of the inserted text and not the end of the older
  // text that may be joined behind it. The later edge is joined first, which leaves FirstItemNo
  // unchanged for the second test.
  CaretOffset = CaretBefore ? 1 : D.GetOffsAfterItem(LastItemNo);
  if (LastItemNo + 1 < D.GetItemCount() &&
      D.CanMergeTextItems(LastItemNo, D.GetItem(LastItemNo), false, D.GetItem(LastItemNo + 1))) {
    D.MergeWithNextItem(LastItemNo);
    D.GetItem(LastItemNo)->ClearWordPaintersFrom(0);
    --ItemsAdded;
  }
  if (FirstItemNo > 0 &&
      D.CanMergeTextItems(FirstItemNo - 1, D.GetItem(FirstItemNo - 1), false, D.GetItem(FirstItemNo))) {
    const int Before = D.GetItemLength(FirstItemNo - 1);
    // The offset moves only if the caret's own item is the one joined to the text before it.
    // Inserting "de" after "abc" gives 3 at first and 6 after the join; with several items and the
    // caret at the end, the last item is untouched and its offset stays.
    if (CaretBefore || FirstItemNo == LastItemNo) CaretOffset += Before;
    MergedAt = Before;
    D.MergeWithNextItem(FirstItemNo - 1);
    --FirstItemNo;
    --LastItemNo;
    D.GetItem(FirstItemNo)->ClearWordPaintersFrom(MergedAt);
    --ItemsAdded;
  }
}

void TRVEditRVData::TTextInsertion::FinishTextInsertion() {
  const int First = std::clamp(FirstItemNo, 0, D.GetItemCount() - 1);
  const int Last = std::clamp(LastItemNo, 0, D.GetItemCount() - 1);
  // If the widest unbreakable part of the new items does not fit the current text width, the whole
  // document must be laid out again, not just the caret's paragraphs.
  FullReformat = FullReformat || D.TextWidth < D.GetMinItemsRangeWidth(First, Last);
  D.ReformatAfterChange(D.CaretEdit(FullReformat, FirstDraw, LastDraw, ItemsAdded));
  // The caret is placed after the reformat, so that it is set against the new layout and not the
  // draw items from before the insertion.
  D.SetCaretAtItem(CaretBefore ? First : Last, CaretOffset, true, false);
  // MergedAt + 1 is the first inserted character in the joined item: 4 after "abc", or 1 when
  // nothing was joined.
  D.LiveSpellingItemChanged(First, MergedAt + 1, true);
  // New list items were numbered in the reformat; the list's later items follow them.
  if (!FullReformat && D.GetItemStyle(D.GetFirstParaItem(First)) == rvsListMarker) D.UpdateListNumbering(First, Last);
}

bool TRVEditRVData::InsertAnsiTextFromStream(TStream& Stream, bool Oem, bool AutoTag) {
  std::string Text;
  try {
    Text = ReadStreamRest(Stream);
  } catch (const EInputError&) {
    return false;
  }
  // Nothing to insert counts as success, and the document is not touched.
  if (Text.empty()) return true;
  ReplaceNullChars(Text);
  // Console text goes through UTF-16 into the code page of the current style, which is the one
  // InsertAnsiText's bytes are read in afterwards.
  if (Oem) Text = RawUnicodeToAnsi(GetStyleCodePage(GetActualCurTextStyleNo()), AnsiToRawUnicode(OemCodePage, Text));
  // InsertAnsiText returns no result, so a refusal is recognised by the item list's version
  // staying the same. It must be read before the call.
  const uint64_t Version = Items().Version();
  InsertAnsiText(Text, AutoTag, false);
  // A refused insertion put nothing in.
  return Items().Version() != Version;
}

bool TRVEditRVData::InsertUnicodeTextFromStream(TStream& Stream, bool AutoTag) {
  std::string Text;
  try {
    Text = ReadStreamRest(Stream);
  } catch (const EInputError&) {
    return false;
  }
  if (Text.empty()) return true;
  // An odd byte count is no UTF-16 text: the file's fault, not ours.
  if (Text.size() % 2 != 0) return false;
  const uint64_t Version = Items().Version();
  InsertUnicodeText(Text, AutoTag, false);
  return Items().Version() != Version;
}

bool TRVEditRVData::InsertAnsiTextFile(const std::filesystem::path& FileName, bool Oem, bool AutoTag) {
  std::unique_ptr<TFileStream> Stream;
  try {
    // A file that cannot be opened gives the same false as one that cannot be read; exceptions
    // other than EInputError pass to the caller.
    Stream = std::make_unique<TFileStream>(FileName, fmOpenRead);
  } catch (const EInputError&) {
    return false;
  }
  return InsertAnsiTextFromStream(*Stream, Oem, AutoTag);
}

bool TRVEditRVData::InsertUnicodeTextFile(const std::filesystem::path& FileName, bool AutoTag) {
  std::unique_ptr<TFileStream> Stream;
  try {
    Stream = std::make_unique<TFileStream>(FileName, fmOpenRead);
  } catch (const EInputError&) {
    return false;
  }
  return InsertUnicodeTextFromStream(*Stream, AutoTag);
}

// ---------------------------------------------------------------------------------------------
// Documents

bool TRVEditRVData::InsertLoadedItem(int& Index, std::string& Text, int& NewListNo, bool& FullReformat, bool Editing,
                                     std::unique_ptr<TCustomRVItemInfo>& Item) {
  // Plain loading keeps the base class's way of adding items; only an item read while editing goes
  // through the caret insertion, with its undo records.
  if (!Editing) return TViruZoviRVData::InsertLoadedItem(Index, Text, NewListNo, FullReformat, Editing, Item);
  int ItemsAdded = 0;
  if (!InsertItemAtCaret(Item, Text, false, Index, ItemsAdded, FullReformat, NewListNo)) {
    Beep();
    return false;
  }
  if (Index >= 0) {
    // These three values are what a failed read needs: the item count here includes anything the
    // caret insertion split off, so whatever exceeds it later was added by the reader without a
    // record.
    ItemLoadedAtCaret = true;
    LoadedAtCaretIndex_ = Index;
    CountAfterFirstLoaded_ = GetItemCount();
  }
  return true;
}

// Mark is the number of records the group held before the insertion. Only records from there on
// are undone, so earlier steps of the same command keep theirs.
void TRVEditRVData::RollBackInsertion(TRVUndoInfos* Group, int Mark, int OldCount) {
  // What the reader put after the first item has no record: it goes first, so that the
  // records' item numbers hold again.
  if (CountAfterFirstLoaded_ >= 0 && GetItemCount() > CountAfterFirstLoaded_)
    DeleteItems(LoadedAtCaretIndex_ + 1, GetItemCount() - CountAfterFirstLoaded_);
  else if (CountAfterFirstLoaded_ < 0 && GetItemCount() > OldCount)
    throw EViruZoviError("Items inserted without a record");
  if (!Group) return;
  const int Index = UndoList->IndexOf(Group);
  // The group may have gone from the history during the read, so its pointer is only compared
  // until it is found in the list or as the current group.
  if (Index < 0 && UndoList->CurrentGroup() != Group) return;
  // The records name the list they belong to until they are freed: it outlives them.
  TRVUndoList Discard(GetAbsoluteRootData());
  // Declared after Discard and therefore destroyed before it, which is what keeps the owner alive
  // for the records.
  std::vector<std::unique_ptr<TRVUndoInfo>> Records = Group->Extract(Mark);
  Discard.BeginGroup(rvugInsert, "", -1, -1);
  // Records are undone from last to first, as each one's item numbers hold only once the later
  // ones are taken back. What the undoing itself records is sent to Discard, so it reaches neither
  // the undo nor the redo history.
  for (size_t I = Records.size(); I-- > 0;) {
    TRestoreOnExit<TRVUndoList*> Redirect(RecordingOverride, &Discard);
    Records[I]->OwnerList = &Discard;
    Records[I]->Undo(*this);
  }
  if (Index < 0 || Group->Count() != 0) return;
  // The emptied group leaves the history; a command still in group mode gets a pending group
  // of the same kind, as before the insertion.
  const TRVUndoGroupType Type = Group->GroupType;
  // Copied now, because Group must not be read after DeleteGroup.
  const std::string Caption = Group->GroupCaption;
  const int Item = Group->CaretItem, Offs = Group->CaretOffset;
  UndoList->DeleteGroup(Index);
  if (UndoList->GroupModeLevel > 0) {
    // The level is zero only while BeginGroup runs, so that it opens a group as it would outside
    // group mode; the old level returns on leaving the block.
    TRestoreOnExit<int> Level(UndoList->GroupModeLevel, 0);
    UndoList->BeginGroup(Type, Caption, Item, Offs);
  }
}

// N counts the items after the first, which already has its record. With Index 4 and N 3 the range
// recorded is 5 to 7 and the caret goes to the end of item 7, before joins are taken into account.
bool TRVEditRVData::FinishStreamInsertion(int Index, int N, int FirstDraw, int LastDraw, int OldCount,
                                          bool FullReformat) {
  int ItemsAdded = GetItemCount() - OldCount;
  int LastIndex = Index + N;
  if (LastIndex >= GetItemCount()) return true;
  int LastOffset = GetOffsAfterItem(LastIndex);
  if (N > 0) {
    bool StepNeedsFull = false;
    // Recorded before MergeInsertedEdges, whose joins would change the item numbers the record is
    // made for.
    TRVUndoInsertItemsInfo* Record = BeginInsertItems(Index + 1, N);
    EndInsertItems(Index + 1, N, Record, StepNeedsFull);
    FullReformat = FullReformat || StepNeedsFull;
  }
  Index = std::max(Index, 0);
  FullReformat = FullReformat || TextWidth < GetMinItemsRangeWidth(Index, LastIndex);
  // All four arguments are updated in place, so the reformat and the caret below use the numbers
  // and the offset after the joins.
  MergeInsertedEdges(Index, LastIndex, LastOffset, ItemsAdded);
  ReformatAfterChange(CaretEdit(FullReformat, FirstDraw, LastDraw, ItemsAdded));
  SetCaretAtItem(LastIndex, LastOffset, true, false);
  // Inserted list items renumber the rest of their lists.
  if (!FullReformat) UpdateListNumbering(Index, LastIndex);
  return true;
}

// Unlike the joining of plain text, this also joins neighbours inside the inserted range. It works
// from the end to the start, so a join never renumbers an item still to be looked at.
void TRVEditRVData::MergeInsertedEdges(int& First, int& Last, int& CaretOffset, int& ItemsAdded) {
  bool StepNeedsFull = false;
  if (Last + 1 < GetItemCount() && CanMergeTextItems(Last, GetItem(Last), false, GetItem(Last + 1))) {
    MergeWithNextItem(Last);
    GetItem(Last)->ClearWordPaintersFrom(0);
    --ItemsAdded;
  } else if (Last + 1 < GetItemCount() && GetItem(Last)->TestTrait(itFullLine) &&
             GetItem(Last + 1)->GetContinuesPara()) {
    // Nothing may continue the line of an item that takes a full line, so the text behind it
    // becomes a paragraph of its own.
    SetContinuesParaWithUndo(Last + 1, false, GetItem(Last + 1)->ParaNo, StepNeedsFull);
  }
  // True while the caret's item is still being joined into the one before it, when that item's
  // length is added to the offset. With lengths 3, 4 and 5 all joining, the offset goes from 6 to
  // 10 to 13. After the first pair that does not join, later joins only lower Last.
  bool Growing = true;
  for (int I = Last; I > First; --I) {
    NormalizeSubDocuments(I);
    if (CanMergeTextItems(I - 1, GetItem(I - 1), false, GetItem(I))) {
      if (Growing) CaretOffset += GetItemLength(I - 1);
      MergeWithNextItem(I - 1);
      --ItemsAdded;
      --Last;
    } else {
      Growing = false;
    }
  }
  NormalizeSubDocuments(First);
  if (First > 0 && CanMergeTextItems(First - 1, GetItem(First - 1), false, GetItem(First))) {
    const int OldLength = GetItemLength(First - 1);
    if (Growing) CaretOffset += OldLength;
    MergeWithNextItem(First - 1);
    LiveSpellingItemChanged(First - 1, OldLength + 1, true);
    --ItemsAdded;
    --Last;
    --First;
  } else if (GetItemStyle(First) >= 0 && GetItemLength(First) == 0 && GetItem(First)->GetContinuesPara() && First > 0 &&
             GetItemStyle(First - 1) != rvsListMarker && First < Last) {
    // An empty text item that merely continues the paragraph is dropped, but not behind a list
    // marker, nor when it is the only inserted item, as the caret needs one. First then names the
    // item that followed it.
    DeleteItemWithUndo(First, StepNeedsFull);
    --ItemsAdded;
    --Last;
    LiveSpellingItemChanged(First, 0, true);
  }
}

bool TRVEditRVData::InsertRVFFromStream(TStream& Stream) {
  // The reader is run inside the call, so holding the stream by reference is enough. An input
  // error is turned into false there, which lets InsertDocumentAtCaret roll back instead of being
  // skipped by the exception.
  return InsertDocumentAtCaret([this, &Stream](int& Index, int& N, bool& FullReformat) {
    // The background of the fragment is not the document's: the colour read is not applied.
    TColor Color = clWindow;
    bool Unfinished = false, Ok = false;
    try {
      Ok = InsertRVFFromStreamEx(Stream, Index, -1, false, false, true, Color, nullptr, nullptr, N, Unfinished,
                                 FullReformat);
    } catch (const EInputError&) {
      Ok = false;
    }
    return Ok;
  });
}

bool TRVEditRVData::InsertRTFFromStream(TStream& Stream) {
  // A stream already at its end has nothing to insert and counts as success, without opening an
  // undo group.
  if (Stream.GetPosition() >= Stream.GetSize()) return true;
  TRVRTFReaderProperties* Props = GetRTFReadProperties();
  if (!Props) return false;
  return InsertDocumentAtCaret([this, Props, &Stream](int& Index, int& N, bool& FullReformat) {
    int Code = 0;
    try {
      Code = Props->InsertFromStream(Stream, this, Index);
    } catch (const EInputError&) {
      Code = 9;  // the reader's code for an exception
    }
    // The count and the reformat flag are taken from the reader's properties even after an error,
    // but the caller uses them only when the code is 0.
    N = Props->InsertedCount;
    FullReformat = Props->FullReformat;
    return Code == 0;
  });
}

bool TRVEditRVData::InsertDocumentAtCaret(const std::function<bool(int& Index, int& N, bool& FullReformat)>& Read) {
  PrepareForEdit();
  CheckCaret();
  int FirstDraw, LastDraw;
  ExpandDrawItemsToParas(CharPositions.GetItem(0)->DrawItemNo,
                         CharPositions.GetItem(CharPositions.Count() - 1)->DrawItemNo, LastDraw, FirstDraw);
  const int CaretItem = GetCaretItemNo();
  int Index = CaretItem;
  // At the end of an item the fragment goes in behind it: a caret at the end of item 4 gives 5.
  // Elsewhere the caret's own item number is passed on, and the reader may change it through the
  // reference.
  if (CaretItem >= 0 && GetCaretOffset() >= GetOffsAfterItem(CaretItem)) ++Index;
  BeginUndoGroup(rvugInsert, true);
  TRVUndoInfos* Group = UndoList->CurrentGroup();
  // In group mode the current group may already hold records of the same command; the count marks
  // where this insertion's records begin.
  const int Mark = Group ? Group->Count() : 0;
  const int OldCount = GetItemCount();
  ItemLoadedAtCaret = false;
  // -1 means that no first item has been loaded yet. It must be reset for each insertion, or a
  // rollback would use the count of an earlier one.
  CountAfterFirstLoaded_ = -1;
  int N = 0;
  bool FullReformat = false;
  // Saved before reading, because the caret insertion moves the caret and a failed read has to put
  // it back.
  const int CaretOffset = GetCaretOffset();
  if (!Read(Index, N, FullReformat)) {
    RollBackInsertion(Group, Mark, OldCount);
    ReformatAfterChange(TRVItemsChange::All());
    // The document is as it was, and so is the person's place in it.
    if (CaretItem >= 0 && CaretItem < GetItemCount()) SetCaretAtItem(CaretItem, CaretOffset, true, false);
    Beep();
    return false;
  }
  // The reader succeeded without placing an item at the caret, so there is no range to record,
  // join or lay out.
  if (Index < 0 || !ItemLoadedAtCaret) return true;
  return FinishStreamInsertion(Index, N, FirstDraw, LastDraw, OldCount, FullReformat);
}

}  // namespace quillamy
