/*
 * Gives document items their common behaviour: break flags, word painters, style numbers, and
 * properties kept as "name=value" lines. Reading runs from ReadRVFPropLine through the name tables
 * to the virtual property setters; writing goes through WriteRVFPropLines and the same tables.
 * Derived kinds deal with their own properties and hand the rest to their base class, so the chain
 * of calls matters in the count, write, get and set methods alike. Many drawing, saving and mouse
 * methods of the base do nothing, and a derived kind overrides those it needs. Word painters exist
 * only while there is something to mark, and a null list means none.
 */
#include "model/rv_item.h"

#include <array>

#include "model/rv_data.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rvf_funcs.h"
#include "model/rvf_item_header.h"
#include "model/rvf_lines.h"
#include "platform/base/arith.h"
#include "platform/base/number_text.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"

namespace quillamy {

namespace {

// The position of a name is the number of its identifier, for writing and for reading, so the
// order must follow TRVItemIntPropId. Slot 0 is a placeholder that the searches skip.
constexpr std::array<const char*, 13> IntPropNames = {
    "",       "vshift",          "vshiftabs", "width",     "height",      "transparent", "tmode",
    "tcolor", "minheightonpage", "spacing",   "resizable", "unremovable", "nohtmlsize"};
constexpr std::array<const char*, 4> StrPropNames = {"", "hint", "alt", "filename"};

// StrToIntDef(Value, 0): the whole text must be a decimal number.
int32_t StrToIntDef0(const std::string& S) {
  std::string_view Digits(S);
  // One leading plus is taken off first, so "+7" is parsed as "7". Text that does not parse gives
  // 0, which a caller cannot tell from a real zero.
  if (!Digits.empty() && Digits[0] == '+') Digits.remove_prefix(1);
  return TryParseNumber<int32_t>(Digits).value_or(0);
}

}  // namespace

TRVItemIntPropId FindItemIntPropId(const std::string& Name) {
  // Starting at 1 keeps an empty name from matching the placeholder. The comparison is exact, so
  // "Width" is not found.
  for (size_t I = 1; I < IntPropNames.size(); ++I)
    if (Name == IntPropNames[I]) return static_cast<TRVItemIntPropId>(I);
  return rvipUnknown;
}

TRVItemStrPropId FindItemStrPropId(const std::string& Name) {
  for (size_t I = 1; I < StrPropNames.size(); ++I)
    if (Name == StrPropNames[I]) return static_cast<TRVItemStrPropId>(I);
  return rvspUnknown;
}

const char* ItemIntPropName(TRVItemIntPropId Id) {
  // The cast turns a negative identifier into a huge number, so one check covers both ends of the
  // table; outside it the name is empty.
  return static_cast<size_t>(Id) < IntPropNames.size() ? IntPropNames[Id] : "";
}
const char* ItemStrPropName(TRVItemStrPropId Id) {
  return static_cast<size_t>(Id) < StrPropNames.size() ? StrPropNames[Id] : "";
}

void WriteRVFIntPropLine(TStream& Stream, TRVItemIntPropId PropId, int32_t Value) {
  RVFWriteLine(Stream, Format("%s=%d", {std::string(ItemIntPropName(PropId)), int64_t{Value}}));
}

void WriteRVFStrPropLine(TStream& Stream, TRVItemStrPropId PropId, const std::string& Value) {
  // A value with a line terminator goes in hexadecimal under the name with '#' appended (no
  // property of the format has such a name, so older files read as before).
  if (RVFLineNeedsHex(Value))
    RVFWriteLine(Stream, Format("%s#=%s", {std::string(ItemStrPropName(PropId)), RVFStringToHex(Value)}));
  else
    RVFWriteLine(Stream, Format("%s=%s", {std::string(ItemStrPropName(PropId)), Value}));
}

void TRVCPInfo::CopyFrom(const TRVCPInfo& Source, bool TagsArePChars) {
  Name = Source.Name;
  RaiseEvent = Source.RaiseEvent;
  Persistent = Source.Persistent;
  // The tag is the one field not simply assigned: CopyTag needs to know from TagsArePChars how the
  // source's tags are held.
  Tag = CopyTag(Source.Tag, TagsArePChars);
}

std::unique_ptr<TRVCPInfo> TRVCPInfo::MakeCopy(bool TagsArePChars) const {
  auto Copy = std::make_unique<TRVCPInfo>();
  Copy->CopyFrom(*this, TagsArePChars);
  return Copy;
}

// ---------------------------------------------------------------------------------------------

TCustomRVItemInfo::TCustomRVItemInfo(TCustomRVData* RVData) { (void)RVData; }
TCustomRVItemInfo::~TCustomRVItemInfo() = default;

// An item that continues a paragraph cannot also begin a page or a line, so switching this on
// clears both break flags. Switching it off clears only its own bit and brings neither break back.
void TCustomRVItemInfo::SetContinuesPara(bool Value) {
  if (Value)
    ItemOptions =
        static_cast<TRVItemOptions>((ItemOptions | rvifContinuePara) & ~(rvifPageBreakBefore | rvifLineBreakBefore));
  else
    ItemOptions = static_cast<TRVItemOptions>(ItemOptions & ~rvifContinuePara);
}

void TCustomRVItemInfo::SetPageBreakBefore(bool Value) {
  if (Value)
    ItemOptions =
        static_cast<TRVItemOptions>((ItemOptions | rvifPageBreakBefore) & ~(rvifContinuePara | rvifLineBreakBefore));
  else
    ItemOptions = static_cast<TRVItemOptions>(ItemOptions & ~rvifPageBreakBefore);
}

// A full-line item takes a request for true as one for false: the flag is cleared and
// rvifContinuePara stays as it was. Otherwise a page break set earlier survives this call, whereas
// SetPageBreakBefore clears a line break, so the order of the two calls matters.
void TCustomRVItemInfo::SetLineBreakBefore(bool Value) {
  if (Value && !TestTrait(itFullLine))
    ItemOptions = static_cast<TRVItemOptions>((ItemOptions | rvifLineBreakBefore) & ~rvifContinuePara);
  else
    ItemOptions = static_cast<TRVItemOptions>(ItemOptions & ~rvifLineBreakBefore);
}

void TCustomRVItemInfo::SetSpellingChecked(bool Value) {
  ItemState = static_cast<uint8_t>(Value ? (ItemState | rvisSpellingChecked) : (ItemState & ~rvisSpellingChecked));
}

// Gives the text style number to use for lookups, replacing rvsDefStyle by the default of the
// item's paragraph style. ParaNo must then be a valid index in RVStyle. A negative default, or no
// RVStyle at all, gives style 0.
int32_t TCustomRVItemInfo::ResolveStyleNo(const TRVStyle* RVStyle) const {
  if (StyleNo != rvsDefStyle) return StyleNo;
  if (!RVStyle) return 0;
  const int32_t Def = RVStyle->ParaStyles().GetItem(ParaNo)->DefStyleNo;
  return Def < 0 ? 0 : Def;
}

void TCustomRVItemInfo::ReadRVFPropLine(const std::string& Line) {
  // The split is at the first '=', so the value may itself contain that character. A line without
  // one is ignored.
  const size_t Eq = Line.find('=');
  if (Eq == std::string::npos) return;
  const std::string Name = Line.substr(0, Eq);
  const std::string Value = Line.substr(Eq + 1);
  // For "hint#=..." Eq is 5, and the first 4 characters give the name "hint". If the name is
  // unknown or the hexadecimal does not decode, the line falls through with '#' still in its name;
  // no table entry has that, so it ends in SetUnknownRVFProperty.
  if (Eq > 0 && Name.back() == '#') {
    const TRVItemStrPropId S = FindItemStrPropId(Name.substr(0, Eq - 1));
    std::string Decoded;
    if (S != rvspUnknown && RVFHexToString(Value, Decoded)) {
      SetExtraStrProperty(S, Decoded);
      return;
    }
  }
  // The results of the setters are not looked at: a property that is in the tables but not
  // supported by this kind of item is dropped, and does not reach SetUnknownRVFProperty.
  if (const TRVItemIntPropId I = FindItemIntPropId(Name); I != rvipUnknown)
    SetExtraIntProperty(I, StrToIntDef0(Value));
  else if (const TRVItemStrPropId S = FindItemStrPropId(Name); S != rvspUnknown)
    SetExtraStrProperty(S, Value);
  else
    SetUnknownRVFProperty(Name, Value);
}

// ---------------------------------------------------------------------------------------------
// Word painters

void TCustomRVItemInfo::FreePaintersIfEmpty() {
  // Methods that remove painters end with this call, so that a list without entries is not kept
  // and the null test at their start is enough to skip the work.
  if (WordPainters && WordPainters->Count() == 0) WordPainters.reset();
}

// StartOffs counts characters from 1. The new range is not compared with those already in the
// list.
void TCustomRVItemInfo::AddMisspelling(int StartOffs, int Length) {
  if (!WordPainters) WordPainters = std::make_unique<TRVWordPainterList>();
  WordPainters->Add(std::make_unique<TRVWordMisspellPainter>(StartOffs, Length));
}

void TCustomRVItemInfo::ClearMisspellings() {
  SetSpellingChecked(false);
  if (!WordPainters) return;
  // Going from the last entry to the first keeps the remaining indices valid after a Delete.
  // Painters of other kinds stay.
  for (int I = WordPainters->Count() - 1; I >= 0; --I)
    if (dynamic_cast<TRVWordMisspellPainter*>(WordPainters->Items(I))) WordPainters->Delete(I);
  FreePaintersIfEmpty();
}

// Removes the painters that end at or after Pos, whatever their kind, and marks the item as not
// checked even when it has no painters. A painter with StartOffs 3 and Length 4 covers characters
// 3 to 6: Pos 6 removes it, Pos 7 leaves it.
void TCustomRVItemInfo::ClearWordPaintersFrom(int Pos) {
  SetSpellingChecked(false);
  if (!WordPainters) return;
  if (Pos <= 1) {
    WordPainters.reset();
    return;
  }
  for (int I = WordPainters->Count() - 1; I >= 0; --I) {
    const TRVWordPainter* P = WordPainters->Items(I);
    if (Pos < P->StartOffs + P->Length) WordPainters->Delete(I);
  }
  FreePaintersIfEmpty();
}

// Moves or removes painters when Ch is inserted before character Pos. The result is true when a
// painter was removed or Ch is a delimiter, even if the item has no painters. Without RVData the
// character counts as part of a word.
bool TCustomRVItemInfo::AdjustWordPaintersForInsertedChar(int Pos, char16_t Ch, const TCustomRVData* RVData) {
  const bool Delim = RVData && RVData->IsDelimiterW(Ch);
  // A letter typed right at either edge of a word becomes part of it, and a delimiter does not;
  // Extra widens the range by that one position. For a painter over characters 3 to 6, a letter
  // removes it at Pos 3 to 7, a delimiter only at Pos 4 to 6.
  const int Extra = Delim ? 0 : 1;
  bool Result = Delim;
  if (!WordPainters) return Result;
  for (int I = WordPainters->Count() - 1; I >= 0; --I) {
    TRVWordPainter* P = WordPainters->Items(I);
    if (Pos >= P->StartOffs + P->Length + Extra) continue;
    if (P->StartOffs < Pos + Extra) {
      WordPainters->Delete(I);
      Result = true;
    } else {
      // The insertion lies before the word, so the mark moves along with its text. This alone does
      // not make the result true.
      ++P->StartOffs;
    }
  }
  FreePaintersIfEmpty();
  return Result;
}

bool TCustomRVItemInfo::AdjustWordPaintersForDeletion(int Pos, int Count) {
  bool Result = false;
  if (!WordPainters) return Result;
  for (int I = WordPainters->Count() - 1; I >= 0; --I) {
    TRVWordPainter* P = WordPainters->Items(I);
    if (P->StartOffs + P->Length + 1 <= Pos + Count - 1) continue;
    if (P->StartOffs <= Pos + 1) {
      WordPainters->Delete(I);
      Result = true;
    } else {
      P->StartOffs -= Count;
    }
  }
  FreePaintersIfEmpty();
  return Result;
}

// Both ends count, including the position just after the word: StartOffs 3 with Length 4 is found
// for Pos 3 to 7. Where ranges overlap, the entry with the highest index wins. StartOffs and
// Length are left untouched when nothing is found.
bool TCustomRVItemInfo::FindWordPainterAt(int Pos, int& StartOffs, int& Length) const {
  if (!WordPainters) return false;
  for (int I = WordPainters->Count() - 1; I >= 0; --I) {
    const TRVWordPainter* P = WordPainters->Items(I);
    if (P->StartOffs <= Pos && Pos <= P->StartOffs + P->Length) {
      StartOffs = P->StartOffs;
      Length = P->Length;
      return true;
    }
  }
  return false;
}

// Removes the misspelling marks whose text equals Word exactly, including case, and tells whether
// there were any. ItemText must be the text the offsets refer to.
bool TCustomRVItemInfo::RemoveMisspellingsOfWord(const std::u16string& ItemText, const std::u16string& Word) {
  bool Result = false;
  if (!WordPainters) return Result;
  for (int I = WordPainters->Count() - 1; I >= 0; --I) {
    const TRVWordPainter* P = WordPainters->Items(I);
    if (!dynamic_cast<const TRVWordMisspellPainter*>(P) || P->StartOffs < 1) continue;
    // Offsets start at 1 and string indices at 0, so StartOffs 3 with Length 4 takes four
    // characters from index 2. The size test below matters because substr throws when the start is
    // past the end.
    const size_t From = static_cast<size_t>(P->StartOffs - 1);
    const std::u16string Text =
        From < ItemText.size() ? ItemText.substr(From, static_cast<size_t>(std::max(P->Length, 0))) : std::u16string();
    if (Text == Word) {
      WordPainters->Delete(I);
      Result = true;
    }
  }
  FreePaintersIfEmpty();
  return Result;
}

// ---------------------------------------------------------------------------------------------
// Overridable operations: the neutral answers

int32_t TCustomRVItemInfo::MeasureMinWidth(const TRVScreenDeviceRes* Res, TCanvas* Canvas, TCustomRVData* RVData) {
  (void)Canvas;
  (void)RVData;
  // The minimum is 20 screen pixels, scaled to the device: with 96 dots per inch on the screen and
  // 600 on the device it becomes 125.
  return Res ? MulDiv(20, Res->DevicePpiX, Res->ScreenPpiX) : 20;
}

// The last test relies on the order of TRVItemTrait: a trait placed after itTakesAssociatedStyle
// is true for each kind of item that does not override the answer.
bool TCustomRVItemInfo::TestTrait(TRVItemTrait Trait) const {
  return Trait == itValid || Trait == itHasRVFLines || Trait >= itTakesAssociatedStyle;
}

bool TCustomRVItemInfo::TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const {
  (void)RVStyle;
  return Trait == stPrintAsBitmap;
}

bool TRVTextItemInfo::TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const {
  // TextStyles is indexed with the resolved number, so rvsDefStyle follows the paragraph's default
  // here too. Without a style object an item is not a link.
  if (Trait == stJump) return RVStyle && RVStyle->TextStyles().GetItem(ResolveStyleNo(RVStyle))->Jump;
  // A link is drawn again under the mouse when its style shows a hover colour.
  if (Trait == stHoverRedraw)
    return TestStyledTrait(stJump, RVStyle) && RVStyle->StyleHoverSensitive(ResolveStyleNo(RVStyle));
  return TCustomRVItemInfo::TestStyledTrait(Trait, RVStyle);
}

void TCustomRVItemInfo::PaintLineWide(int, int, int, TCanvas&, TRVItemPaintState, TRVStyle*, TRVColorMode,
                                      TCustomRVData*) {}
void TCustomRVItemInfo::DrawAt(int, int, int, TCanvas&, TRVItemPaintState, TRVStyle*, TRVDrawLineInfo*) {}
bool TCustomRVItemInfo::RenderToBitmap(TBitmap&, bool, TCustomRVData*, TRVDrawLineInfo*, int, TRVColorMode) {
  return false;
}
void TCustomRVItemInfo::RenderForPrint(TCanvas&, int, int, TCustomRVData*, const TRVScreenDeviceRes&, TRVColorMode,
                                       TRVDrawLineInfo*, int) {}
void TCustomRVItemInfo::CreatePrintLineInfo(TCustomRVData*, const TRVScreenDeviceRes&,
                                            std::unique_ptr<TRVDrawLineInfo>&) {}

void TCustomRVItemInfo::NotifyInserting(TCustomRVData* RVData, std::string& Text, bool Safe) {
  (void)Safe;
  if (RVData) RVData->DoItemAction(rviaInserting, this, Text, RVData);
}

void TCustomRVItemInfo::NotifyInserted(TCustomRVData* RVData, int ItemNo) {
  (void)ItemNo;
  // This notification has no item text to pass on, so an empty string takes its place.
  std::string Empty;
  if (RVData) RVData->DoItemAction(rviaInserted, this, Empty, RVData);
}

void TCustomRVItemInfo::MeasureForWidth(int, TRVDrawLineInfo*, bool, TCanvas*, TCustomRVData*,
                                        const TRVScreenDeviceRes*, int& HShift, int& Descent, bool) {
  HShift = 0;
  Descent = 1;
}

void TCustomRVItemInfo::PaintBackgroundPart(TCanvas&, int, int, int, int, TRVColorMode) {}
void TCustomRVItemInfo::MoveToPosition(int, int, bool) {}

std::string TCustomRVItemInfo::GetRVFHeaderTail(const TCustomRVData* RVData) const {
  (void)RVData;
  return std::string();
}

// Counts what WriteRVFPropLines writes, under the same conditions. Each override adds its own
// lines to both methods, so a change to one needs the same change in the other, or the count no
// longer agrees with the stream.
int TCustomRVItemInfo::CountRVFPropLines() const { return Hint.empty() ? 0 : 1; }

void TCustomRVItemInfo::WriteRVFPropLines(TStream& Stream) const {
  if (!Hint.empty()) WriteRVFStrPropLine(Stream, rvspHint, Hint);
}

// ItemState and WordPainters are not copied, so spelling marks and the checked flag do not pass
// from one item to the other.
void TCustomRVItemInfo::CopyPropertiesFrom(const TCustomRVItemInfo& Source) {
  StyleNo = Source.StyleNo;
  ParaNo = Source.ParaNo;
  ItemOptions = Source.ItemOptions;
  Hint = Source.Hint;
}

void TCustomRVItemInfo::WriteHTML(TStream&, TCustomRVData*, int, const std::string&, const std::string&,
                                  const std::string&, int&, TColor, TRVSaveOptions, bool, TRVList<TRVHTMLBulletInfo>*) {
}

void TCustomRVItemInfo::GetPlainText(int, TCustomRVData*, const std::string&, const std::string&, bool, bool,
                                     std::string& Text) {
  Text.clear();
}

void TCustomRVItemInfo::WriteRTF(TStream&, const std::string&, TCustomRVData*, int, const std::string&, double, int,
                                 TRVColorList&, TRVIntegerList*, TRVIntegerList*, TRVIntegerList*, TRVRTFFontTable*) {}

void TCustomRVItemInfo::ApplyPalette(TRVPaletteAction, bool, HPALETTE, const TLogPalette*) {}

bool TCustomRVItemInfo::ParseRVFHeaderTail(const std::string&, size_t&, TCustomRVData*) { return true; }

bool TCustomRVItemInfo::ReadRVFDataLine(const std::string& Line, TCustomRVData*, int, int, int, std::string&,
                                        TRVFReadMode&, TRVFReadState&) {
  // The base has no data of its own and takes each line as a property. Lines it cannot use are not
  // an error, hence the constant true.
  ReadRVFPropLine(Line);
  return true;
}

void TCustomRVItemInfo::WriteRVF(TStream&, TCustomRVData*, int, int, const std::string&, int, bool) {}
void TCustomRVItemInfo::CollectRTFColors(TRVColorList&, TRVIntegerList*, TCustomRVData*) {}

void TCustomRVItemInfo::NotifyMovingToUndoList(int ItemNo, TCustomRVData* RVData, TObject* ContainerUndoItem) {
  (void)ContainerUndoItem;
  if (RVData) {
    // The text is fetched by ItemNo, so this must run while the item still has that number in
    // RVData.
    std::string Text = RVData->GetItemTextRaw(ItemNo);
    RVData->DoItemAction(rviaMovingToUndoList, this, Text, RVData);
  }
  // Position 0 drops all painters and clears the checked flag. NotifyMovingFromUndoList restores
  // nothing in the base, so an item that comes back counts as unchecked.
  ClearWordPaintersFrom(0);
}

void TCustomRVItemInfo::NotifyMovingFromUndoList(int, TCustomRVData*) {}

bool TCustomRVItemInfo::HandleMouseMove(uint32_t, int, int, int ItemNo, TCustomRVData* RVData) {
  // The hint of the item under the mouse; the move is handled further in any case.
  if (RVData && (RVData->GetOptions() & rvoShowItemHints)) {
    TCustomRVData* Root = RVData->GetAbsoluteRootData();
    // This local string hides the Hint member; the text shown is whatever DoItemHint puts here. It
    // is passed on even when it stays empty, so the hint of an item left earlier does not linger.
    std::string Hint;
    Root->DoItemHint(RVData, ItemNo, Hint);
    Root->SetControlHint(Hint);
  }
  return false;
}
bool TCustomRVItemInfo::HandleMouseDown(int, uint32_t, int, int, int, TCustomRVData*) { return false; }
bool TCustomRVItemInfo::HandleMouseUp(int, uint32_t, int, int, int, TCustomRVData*) { return false; }

void TCustomRVItemInfo::ApplyParaStyleToSubRVData(int, bool) {}
void TCustomRVItemInfo::ConvertParaStylesInSubRVData(int, bool) {}
void TCustomRVItemInfo::ConvertTextStylesInSubRVData(int, bool) {}
void TCustomRVItemInfo::ConvertTextStyle(TCustomRVData*, int, int UserData) {
  // An item without text of its own only passes the request to its nested documents, and in the
  // base that call does nothing.
  ConvertTextStylesInSubRVData(UserData, false);
}

bool TCustomRVItemInfo::ExtendPartialSelection(int, int) { return false; }

TCursor TCustomRVItemInfo::GetJumpCursor(const TRVStyle* RVStyle) const {
  return RVStyle ? RVStyle->JumpCursor : crJump;
}

bool TCustomRVItemInfo::MoveFocusInside(bool, TCustomRVData*&, int&) { return false; }
bool TCustomRVItemInfo::FocusOnControl(TControl*, TCustomRVData*&, int&) { return false; }

// Used has one slot for each style. Numbers outside it, such as negative ones, are passed over, so
// callers need no check of their own.
void MarkStyleUsed(TRVIntegerList& Used, int32_t StyleNo) {
  if (StyleNo >= 0 && StyleNo < Used.Count()) Used.SetItem(StyleNo, 1);
}

void RemapStyleIndex(const TRVIntegerList& Shift, int32_t& StyleNo) {
  // A Shift entry is one more than the distance the style moves down, so 1 means it stays. If
  // style 1 of four is deleted, entries 2 and 3 hold 2, and style 3 becomes 3 - (2 - 1) = 2.
  if (StyleNo >= 0 && StyleNo < Shift.Count()) StyleNo -= Shift[StyleNo] - 1;
}

void TCustomRVItemInfo::MarkUsedStyles(TRVIntegerList&, TRVIntegerList& UsedParaStyles, TRVIntegerList&) {
  MarkStyleUsed(UsedParaStyles, ParaNo);
}

void TCustomRVItemInfo::RemapStyleIndices(const TRVIntegerList&, const TRVIntegerList& ParaShift,
                                          const TRVIntegerList&) {
  RemapStyleIndex(ParaShift, ParaNo);
}

TCustomRVData* TCustomRVItemInfo::GetSubRVData(std::unique_ptr<TRVStoreSubRVData>& Store, int) {
  // Emptying Store together with the null result leaves the caller no position from an earlier
  // call.
  Store.reset();
  return nullptr;
}

bool TCustomRVItemInfo::SetExtraIntProperty(TRVItemIntPropId, int32_t) { return false; }
bool TCustomRVItemInfo::GetExtraIntProperty(TRVItemIntPropId, int32_t&) const { return false; }

bool TCustomRVItemInfo::SetExtraStrProperty(TRVItemStrPropId PropId, const std::string& Value) {
  // The hint is the one text property each item has. For the others false tells the caller that
  // nothing was stored, unless a derived class handles them first.
  if (PropId != rvspHint) return false;
  Hint = Value;
  return true;
}

bool TCustomRVItemInfo::GetExtraStrProperty(TRVItemStrPropId PropId, std::string& Value) const {
  if (PropId != rvspHint) return false;
  Value = Hint;
  return true;
}

bool TCustomRVItemInfo::SetUnknownRVFProperty(const std::string&, const std::string&) { return false; }

void TRVTextItemInfo::MarkUsedStyles(TRVIntegerList& UsedTextStyles, TRVIntegerList& UsedParaStyles,
                                     TRVIntegerList& UsedListStyles) {
  TCustomRVItemInfo::MarkUsedStyles(UsedTextStyles, UsedParaStyles, UsedListStyles);
  // StyleNo is marked as stored, without ResolveStyleNo, so a text item using rvsDefStyle does not
  // mark its paragraph's default text style here.
  MarkStyleUsed(UsedTextStyles, StyleNo);
}

void TRVTextItemInfo::RemapStyleIndices(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                                        const TRVIntegerList& ListShift) {
  TCustomRVItemInfo::RemapStyleIndices(TextShift, ParaShift, ListShift);
  RemapStyleIndex(TextShift, StyleNo);
}

// ---------------------------------------------------------------------------------------------

void TRVNonTextItemInfo::CopyPropertiesFrom(const TCustomRVItemInfo& Source) {
  // The source may be another kind of item, such as text; then Unremovable keeps its value and
  // only the base properties are copied.
  if (const auto* S = dynamic_cast<const TRVNonTextItemInfo*>(&Source)) Unremovable = S->Unremovable;
  TCustomRVItemInfo::CopyPropertiesFrom(Source);
}

bool TRVNonTextItemInfo::GetExtraIntProperty(TRVItemIntPropId PropId, int32_t& Value) const {
  if (PropId == rvipUnremovable) {
    Value = Unremovable ? 1 : 0;
    return true;
  }
  return TCustomRVItemInfo::GetExtraIntProperty(PropId, Value);
}

bool TRVNonTextItemInfo::SetExtraIntProperty(TRVItemIntPropId PropId, int32_t Value) {
  if (PropId == rvipUnremovable) {
    Unremovable = Value != 0;
    return true;
  }
  return TCustomRVItemInfo::SetExtraIntProperty(PropId, Value);
}

int TRVNonTextItemInfo::CountRVFPropLines() const {
  // The property is counted and written only when set, so a missing line leaves a newly read item
  // with its initial value.
  return TCustomRVItemInfo::CountRVFPropLines() + (Unremovable ? 1 : 0);
}

void TRVNonTextItemInfo::WriteRVFPropLines(TStream& Stream) const {
  TCustomRVItemInfo::WriteRVFPropLines(Stream);
  if (Unremovable) WriteRVFIntPropLine(Stream, rvipUnremovable, 1);
}

bool TRVFullLineItemInfo::TestTrait(TRVItemTrait Trait) const {
  // Besides describing the layout, this answer makes SetLineBreakBefore refuse the flag for such
  // items.
  return Trait == itFullLine || TRVNonTextItemInfo::TestTrait(Trait);
}

// A Spacing of 1 is also what CountRVFPropLines and WriteRVFPropLines leave out. If the initial
// value changes here, both must follow, or items with the old value are read back differently.
TRVRectItemInfo::TRVRectItemInfo(TCustomRVData* RVData) : TRVNonTextItemInfo(RVData) { Spacing = 1; }

void TRVRectItemInfo::CopyPropertiesFrom(const TCustomRVItemInfo& Source) {
  if (const auto* S = dynamic_cast<const TRVRectItemInfo*>(&Source)) {
    MinHeightOnPage = S->MinHeightOnPage;
    VAlign = S->VAlign;
    VShift = S->VShift;
    VShiftAbs = S->VShiftAbs;
    Spacing = S->Spacing;
  }
  TRVNonTextItemInfo::CopyPropertiesFrom(Source);
}

// The tail is the number of the alignment, which ParseRVFHeaderTail reads back.
std::string TRVRectItemInfo::GetRVFHeaderTail(const TCustomRVData*) const { return IntToStr(VAlign); }

bool TRVRectItemInfo::ParseRVFHeaderTail(const std::string& Line, size_t& Cursor, TCustomRVData*) {
  // A header that ends before the alignment is valid and means the baseline; a tail that is not a
  // number makes the method fail and leaves VAlign unchanged.
  if (RVFAtLineEnd(Line, Cursor)) {
    VAlign = rvvaBaseline;
    while (Cursor < Line.size() && Line[Cursor] == ' ') ++Cursor;
    return true;
  }
  int32_t V = 0;
  if (!RVFReadInteger(Line, Cursor, V)) return false;
  // Only the two alignments exist; anything else reads as the baseline.
  VAlign = V == rvvaMiddle ? rvvaMiddle : rvvaBaseline;
  return true;
}

int TRVRectItemInfo::CountRVFPropLines() const {
  return TRVNonTextItemInfo::CountRVFPropLines() + (VShift != 0 ? 1 : 0) + (VShiftAbs ? 1 : 0) + (Spacing != 1 ? 1 : 0);
}

// The base lines come first, then those that differ from the defaults. With no hint, a removable
// item, VShift 5 in percent and Spacing 3, the output is "vshift=5" and "spacing=3", and the count
// is 2.
void TRVRectItemInfo::WriteRVFPropLines(TStream& Stream) const {
  TRVNonTextItemInfo::WriteRVFPropLines(Stream);
  if (VShift != 0) WriteRVFIntPropLine(Stream, rvipVShift, VShift);
  if (VShiftAbs) WriteRVFIntPropLine(Stream, rvipVShiftAbs, 1);
  if (Spacing != 1) WriteRVFIntPropLine(Stream, rvipSpacing, Spacing);
}

bool TRVRectItemInfo::GetExtraIntProperty(TRVItemIntPropId PropId, int32_t& Value) const {
  switch (PropId) {
    case rvipVShift:
      Value = VShift;
      return true;
    case rvipVShiftAbs:
      Value = VShiftAbs ? 1 : 0;
      return true;
    case rvipSpacing:
      Value = Spacing;
      return true;
    default:
      return TRVNonTextItemInfo::GetExtraIntProperty(PropId, Value);
  }
}

bool TRVRectItemInfo::SetExtraIntProperty(TRVItemIntPropId PropId, int32_t Value) {
  switch (PropId) {
    case rvipVShift:
      VShift = Value;
      return true;
    case rvipVShiftAbs:
      VShiftAbs = Value != 0;
      return true;
    case rvipSpacing:
      // A negative spacing is stored as 0 and still reported as set.
      Spacing = Value < 0 ? 0 : Value;
      return true;
    default:
      return TRVNonTextItemInfo::SetExtraIntProperty(PropId, Value);
  }
}

// Gives a CSS declaration for the vertical shift, or an empty string when there is none to
// express. Unless VShiftAbs is set, VShift is a percentage of the content height: 25 with a height
// of 40 gives 10px. A content height of 0 suppresses an absolute shift as well.
std::string TRVRectItemInfo::GetCSSVerticalAlign(const TRVStyle* RVStyle) const {
  const int32_t H = GetContentHeight(RVStyle);
  if (VShift == 0 || H == 0 || VAlign != rvvaBaseline) return std::string();
  // A length needs its unit: a bare number is not CSS and browsers drop it.
  return Format("vertical-align: %dpx", {int64_t{VShiftAbs ? VShift : MulDiv(H, VShift, 100)}});
}

std::string TRVRectItemInfo::GetHTMLSpacingAttributes(TRVSaveOptions SaveOptions, bool UseCSS) const {
  // Spacing is expressed in one place only: as a margin in GetHTMLImageStyle when both CSS and
  // XHTML are asked for, and as these attributes otherwise. The two conditions must stay opposite,
  // or the spacing is written twice or lost.
  if (Spacing <= 0 || (UseCSS && (SaveOptions & rvsoXHTML))) return std::string();
  const std::string Sp = HTMLIntAttrValue(Spacing, SaveOptions, UseCSS);
  return "hspace=" + Sp + " vspace=" + Sp;
}

std::string TRVRectItemInfo::GetHTMLImageStyle(const TRVStyle* RVStyle, TRVSaveOptions SaveOptions, bool UseCSS) const {
  if (!UseCSS) return std::string();
  std::string S = GetCSSVerticalAlign(RVStyle);
  if (Spacing > 0 && (SaveOptions & rvsoXHTML)) {
    // The separator is needed only after a vertical shift. A 10px shift and Spacing 3 give
    // "vertical-align: 10px; margin: 3px", and the spacing alone gives "margin: 3px".
    if (!S.empty()) S += "; ";
    S += Format("margin: %dpx", {int64_t{Spacing}});
  }
  return S;
}

// Covers the alignment for which GetCSSVerticalAlign returns nothing. The text starts with a
// space, unlike that of GetHTMLSpacingAttributes, so it can directly follow another attribute; the
// baseline needs no attribute and gives an empty string.
std::string GetHTMLImageAlign(TRVVAlign VAlign, TRVSaveOptions SaveOptions, bool UseCSS) {
  if (VAlign != rvvaMiddle) return std::string();
  if (UseCSS && (SaveOptions & rvsoXHTML)) return " align=\"middle\"";
  return " align=middle";
}

}  // namespace quillamy
