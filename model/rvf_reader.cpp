// The RVF reader. The rest of the stream is read into memory and parsed with a cursor; every
// length, count and style number that the file states is checked before use. A failed read
// answers false and leaves the document, its style sheet, layout and properties as they were.
#include <bit>
#include <cstring>
#include <memory>
#include <optional>

#include "model/rv_background.h"
#include "model/rv_data.h"
#include "model/rv_item_kinds.h"
#include "model/rv_layout_info.h"
#include "model/rv_marker_item.h"
#include "model/rv_marker_list.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "model/rvf_funcs.h"
#include "model/rvf_options.h"
#include "model/rvf_read_modes.h"
#include "model/rvf_style_maps.h"
#include "model/rvf_style_records.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/base/string_list.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/graphic_class.h"

namespace quillamy {

namespace {
constexpr const char* BadHex = "bad hexadecimal data";

// What a record holds, for messages about it.
std::string ItemKindName(int32_t StyleNo) {
  switch (StyleNo) {
    case rvsBreak:
      return "a line";
    case rvsPicture:
      return "a picture";
    case rvsHotPicture:
      return "a picture link";
    case rvsHotspot:
      return "a hotspot";
    case rvsBullet:
      return "a bullet";
    case rvsComponent:
      return "a control";
    case rvsListMarker:
      return "a list marker";
    case rvsTab:
      return "a tab";
    case rvsTable:
      return "a table";
    default:
      return "an item of kind " + std::to_string(StyleNo);
  }
}
}  // namespace

// Parses the buffered RVF bytes in one pass and edits the document as it goes. Run loops over
// ReadLine, ProcessLine and ConsumeEnd; ProcessLine moves State between header, data and skipped
// lines, while Mode tells how the next line is cut out. Items, checkpoints and style records take
// effect at once and RollBack undoes them; colour, background, layout, previous markers and
// document properties are only staged here, and the caller applies them after Run has answered
// true. An object serves one read.
class TRVFReader {
 public:
  TRVFReader(TCustomRVData& Data, std::string Bytes) : D(Data), Buf(std::move(Bytes)) {}

  // The read proper; staged results are applied by the caller on success.
  bool Run(int& Index, int ParaNoForFirst, bool ReplaceStyles, bool FirstTakesParagraph, bool Editing,
           int& NonFirstItemCount, bool& Unfinished, bool& FullReformat);
  // To be called after Run failed or threw. It takes back what Run changed in the document and the
  // sheet; the staged results need no undoing, since nobody has applied them.
  void RollBack();

  // Staged results.
  std::optional<TColor> Color;
  // Like Color, empty unless a background record was read under rvfoLoadBack, so the caller can
  // tell "not stated" from a stated default.
  std::optional<TBackgroundStyle> BackStyle;
  std::unique_ptr<TGraphic> BackImage;
  bool BackImageRead = false;
  // The raw block, already proven loadable by a trial load, so that the caller's own layout object
  // is not touched before the whole read has succeeded.
  std::optional<std::string> LayoutBlock;
  // The layout's list number translated through the read's list map.
  std::optional<int32_t> LayoutListNo;
  // The list context: markers preceding the document, for the document's previous-marker list.
  std::unique_ptr<TRVMarkerList> PrevMarkers;
  std::vector<std::string> DocProperties;
  TRVFWarnings Warnings = 0;

  TRVBackground* Background = nullptr;
  // The read only tests this for null, to know whether a layout is wanted; the caller fills it
  // from LayoutBlock afterwards.
  TRVLayoutInfo* Layout = nullptr;

  // Where the read stopped and why, for the caller's message.
  std::string Where() const;
  std::string Why;

 private:
  // Records the first reason a read fails; answers false.
  bool Fail(const std::string& Reason) {
    // The innermost place fails first and knows most, so its reason stays when outer methods call
    // Fail again with a more general text.
    if (Why.empty()) Why = Reason;
    return false;
  }
  bool ReadLine(std::string& Line);
  bool ConsumeEnd();
  bool ProcessLine(const std::string& Line, bool& Stop);
  bool ParseHeader(const std::string& Line);
  bool ReadDocInfoLine(const std::string& Line);
  [[nodiscard]] bool InsertItem(const std::string& Text, bool& Refused);
  bool MapTextStyle(int32_t& StyleNo);
  // A list number read from the file, through the list map; one outside the map or the sheet
  // becomes 0 (-1 without list styles) with a warning.
  int32_t MapListNo(int32_t ListNo);
  // On success C stands behind the field. Para chooses paragraph names over text names when the
  // field is a quoted name.
  bool ReadStyleField(const std::string& Line, size_t& C, bool Para, int32_t& No) const;
  bool ValidTextStyle(int32_t StyleNo) const;
  void AttachCheckpoint(TCustomRVItemInfo* Item);
  bool Option(TRVFOptions O) const { return (Options & O) != 0; }

  TCustomRVData& D;
  std::string Buf;
  // The cursor into Buf. It never passes Buf.size(), which is why the code can compare lengths
  // against N - P without the subtraction wrapping round.
  size_t P = 0;
  // Set by the line being processed for the sake of the lines after it; ConsumeEnd turns the
  // "before" and "after" modes into the mode that ReadLine uses next.
  TRVFReadMode Mode = rmText;
  TRVFReadState State = rstHeader;
  TRVFOptions Options = 0;
  const TRVStyle* Style = nullptr;
  bool PChars = false;
  bool Replace = false;
  bool Edit = false;
  bool FirstTakesPara = false;
  int ParaForFirst = -1;

  // The current record.
  int32_t StyleNo = 0, ParaNo = 0, BodyMode = 0, Subtype = 0, LineCount = 0, LineIndex = 0;
  TRVItemOptions HeaderOptions = 0;
  // For text this is a template from which each data line makes its own item; for other kinds it
  // is the item itself, moved out on insertion. Null for background, checkpoint, property and
  // version records and for unknown kinds.
  std::unique_ptr<TCustomRVItemInfo> Item;
  // For a background record the name of the picture class; for a non-text item the string its data
  // lines leave here, which becomes the item's text on insertion.
  std::string Name;
  // Taken until a version record says otherwise. With 1.0 the header lines are read without an
  // item options field.
  int32_t Major = 1, Minor = 0;
  bool CPRaiseEvent = false, CPPersistent = false;
  TRVTag CPTag;

  // Insertion.
  int Index_ = 0;
  // Where a rollback starts deleting. It moves one past the first item when the editor has
  // recorded that item itself.
  int StartIndex = 0;
  // Counts the first item too, even when the editor recorded it; RollBack subtracts that one.
  int Inserted = 0;
  // An editing container recorded the first item itself: a rollback leaves it to the editor.
  bool FirstRecordedByEditor = false;
  int* CallerIndex = nullptr;
  int* NonFirst = nullptr;
  bool* FullRef = nullptr;
  // True until the container has taken an item through InsertLoadedItem; later items go straight
  // into the item list.
  bool FirstPhase = true;
  // The checkpoint that the next one is linked behind; it moves along with each link so that the
  // chain keeps the order of the items.
  TRVCPInfo* LinkAfter = nullptr;
  // A checkpoint read from the file that waits for the next item placed, or for the end of the
  // document.
  std::unique_ptr<TRVCPInfo> ReadCP;
  bool UseContainerCP = false;
  // A copy made before the document's pending checkpoint is given to an item, so that RollBack has
  // something to put back.
  std::unique_ptr<TRVCPInfo> ContainerCPCopy;
  bool ContainerCPTaken = false;
  // Shared with the root data, so a nested read under the same root translates style numbers in
  // the same way.
  std::shared_ptr<TRVFStyleMaps> Maps;
  std::unique_ptr<TRVFStyleRecordReader> StyleRecords;

  // The line being processed: its number (1-based, counting data blocks as lines) and offset.
  int LineNo = 0;
  size_t LineStart = 0;
};

namespace {
// Whether any of the four 16-bit units of W, read from little-endian bytes, is Unit.
bool HasUnit(uint64_t W, uint16_t Unit) {
  // The byte order of W matters for the comparison, so other machines report a possible match each
  // time and leave the search to the unit-by-unit loop.
  if constexpr (std::endian::native != std::endian::little) return true;  // the caller's loop decides
  // A unit equal to Unit becomes 0 in X. Subtracting 1 from a zero unit borrows and sets its top
  // bit, while ~X shows that the bit was clear before: 0x2029 against 0x2029 gives 0, then 0xFFFF,
  // and the masked result is not zero.
  const uint64_t X = W ^ (0x0001000100010001ull * Unit);
  return ((X - 0x0001000100010001ull) & ~X & 0x8000800080008000ull) != 0;
}
}  // namespace

std::string TRVFReader::Where() const {
  return "line " + std::to_string(LineNo) + ", byte " + std::to_string(LineStart);
}

bool TRVFReader::ReadLine(std::string& Line) {
  const size_t N = Buf.size();
  ++LineNo;
  LineStart = P;
  if (Mode == rmBinary) {
    // A block needs its four length bytes even when it is empty.
    if (N - P < 4) return Fail("the length of a binary block is cut off");
    // The length is little-endian whatever the machine: bytes 00 01 00 00 mean 256. The casts
    // through uint8_t keep bytes from 0x80 up from being sign-extended.
    const uint32_t L = static_cast<uint32_t>(static_cast<uint8_t>(Buf[P])) |
                       (static_cast<uint32_t>(static_cast<uint8_t>(Buf[P + 1])) << 8) |
                       (static_cast<uint32_t>(static_cast<uint8_t>(Buf[P + 2])) << 16) |
                       (static_cast<uint32_t>(static_cast<uint8_t>(Buf[P + 3])) << 24);
    P += 4;
    // The block must lie inside the data.
    if (L > N - P) return Fail("a binary block of " + std::to_string(L) + " bytes runs past the end of the data");
    // The block is copied as it is, with NUL, CR and LF inside, since its length alone bounds it.
    Line.assign(Buf, P, L);
    P += L;
    return true;
  }
  const size_t Start = P;
  if (Mode == rmUnicode) {
    // Four units at a time while none of them can end the line (a unit 0 or ") ").
    while (N - P >= 8) {
      uint64_t W;
      // memcpy because the cursor may stand at any byte offset, where reading a uint64_t directly
      // would be a misaligned access.
      std::memcpy(&W, Buf.data() + P, 8);
      // A hit only says that the end is among these four units; the slower loop below then finds
      // which one, at most three units further on.
      if (HasUnit(W, 0) || HasUnit(W, 0x2029)) break;
      P += 8;
    }
    while (N - P >= 2) {
      const uint8_t Lo = static_cast<uint8_t>(Buf[P]), Hi = static_cast<uint8_t>(Buf[P + 1]);
      if ((Lo == 0x29 && Hi == 0x20) || (Lo == 0 && Hi == 0)) break;
      P += 2;
    }
    // The byte is taken into the line so that the cursor reaches the end. The line then has an odd
    // length, which InsertItem refuses when it places the text.
    if (N - P == 1) ++P;  // a stray last byte ends the data
  } else {
    // Up to a line end or a zero byte; the string's own terminator stops the search at the end.
    P += std::strcspn(Buf.c_str() + P, "\r\n");
  }
  Line.assign(Buf, Start, P - Start);
  return true;
}

// Runs after ProcessLine, not inside ReadLine, because the line's content decides how strict its
// end must be: a header announcing raw data has to be followed by exactly CR LF, or the first
// bytes of the data could be mistaken for part of the line end.
bool TRVFReader::ConsumeEnd() {
  const size_t N = Buf.size();
  auto Crlf = [&] {
    if (N - P < 2 || Buf[P] != '\r' || Buf[P + 1] != '\n') return false;
    P += 2;
    return true;
  };
  auto SkipPs = [&] {
    // The terminator is skipped when present, not demanded, so the last line may also end with the
    // data.
    if (N - P >= 2 && ((Buf[P] == '\x29' && Buf[P + 1] == '\x20') || (Buf[P] == 0 && Buf[P + 1] == 0))) P += 2;
  };
  switch (Mode) {
    case rmText:
      // A single NUL ends a line by itself; a CR or LF after it would belong to the next line.
      if (P < N && Buf[P] == '\0') {
        ++P;
        return true;
      }
      // Accepts CR, LF or CR LF, and also no line end at all at the end of the data.
      if (P < N && Buf[P] == '\r') ++P;
      if (P < N && Buf[P] == '\n') ++P;
      return true;
    case rmBeforeBinary:
      if (!Crlf()) return Fail("a binary block must follow a CR LF");
      Mode = rmBinary;
      return true;
    case rmBeforeUnicode:
      if (!Crlf()) return Fail("Unicode text must follow a CR LF");
      Mode = rmUnicode;
      return true;
    case rmUnicode:
      SkipPs();
      return true;
    case rmAfterUnicode:
      SkipPs();
      Mode = rmText;
      return true;
    // Nothing is consumed: the next text line starts at the byte right after the block.
    case rmBinary:
      Mode = rmText;
      return true;
  }
  return false;
}

bool TRVFReader::ValidTextStyle(int32_t No) const {
  // Tested before the sign and range checks because rvsDefStyle is a marker that is valid in any
  // sheet, not an index.
  if (No == rvsDefStyle) return true;
  if (No < 0) return false;
  // Without a style sheet there is nothing to check against, so each number from 0 up passes.
  return !Style || No < Style->TextStyles().Count();
}

// Maps and checks a text style number; false ends the read. A style the map sends nowhere
// (-1: mapped into a sheet without text styles) is never stored: -1 would make a break item.
bool TRVFReader::MapTextStyle(int32_t& No) {
  if (No == rvsDefStyle) return true;
  bool Known = true;
  // With the map {3, 0}, file style 0 becomes 3 and file style 1 becomes 0. File style 2 lies
  // outside the map and is unknown, even if the sheet has a style 2.
  if (Maps && Maps->TextMap) {
    const auto& M = *Maps->TextMap;
    if (No >= 0 && static_cast<size_t>(No) < M.size())
      No = M[static_cast<size_t>(No)];
    else
      Known = false;
  }
  if (!Known || !ValidTextStyle(No)) {
    Warnings |= rvfrwStyleIndexUnknown;
    // Falling back to style 0 needs both the option and a style 0 in the sheet; otherwise the text
    // would carry a number that nothing answers to.
    if (!Option(rvfoConvUnknownStylesToZero) || !ValidTextStyle(0))
      return Fail("text style " + std::to_string(No) + " does not exist");
    No = 0;
  }
  return true;
}

// A number, or a style name: of the file's own styles when the read had their record (the
// name then goes through the map like a number), else of the sheet; 0 when none has it.
bool TRVFReader::ReadStyleField(const std::string& Line, size_t& C, bool Para, int32_t& No) const {
  // An unquoted field is a plain number and is not checked here; callers test its range.
  if (!RVFAtQuotedField(Line, C)) return RVFReadInt(Line, C, No);
  std::string Name;
  if (!RVFReadQuotedField(Line, C, Name)) return false;
  No = 0;
  const std::vector<std::string>* Names =
      StyleRecords ? (Para ? StyleRecords->FileParaNames() : StyleRecords->FileTextNames()) : nullptr;
  // With the names "Normal" and "Heading", the field "Heading" gives 1, the number it has in the
  // file, so the caller can map it like a written number. Of equal names the first one wins.
  if (Names) {
    for (size_t I = 0; I < Names->size(); ++I)
      if ((*Names)[I] == Name) {
        No = static_cast<int32_t>(I);
        break;
      }
  } else if (Style) {
    const TCustomRVInfos& Styles = Para ? static_cast<const TCustomRVInfos&>(Style->ParaStyles())
                                        : static_cast<const TCustomRVInfos&>(Style->TextStyles());
    for (int I = 0; I < Styles.Count(); ++I)
      if (Styles.Items(I)->GetStyleName() == Name) {
        No = I;
        break;
      }
  }
  return true;
}

int32_t TRVFReader::MapListNo(int32_t No) {
  // A negative number names no list and passes through unchanged, without a warning.
  if (No < 0) return No;
  if (Maps && Maps->ListMap) {
    const auto& M = *Maps->ListMap;
    // With the map {2, 5} and a sheet of three lists, 0 becomes 2; 1 becomes 5, which the sheet
    // lacks, so it ends as 0 with a warning. File number 7 is outside the map and becomes 0 as
    // well.
    if (static_cast<size_t>(No) < M.size()) {
      No = M[static_cast<size_t>(No)];
    } else {
      Warnings |= rvfrwStyleIndexUnknown;
      No = 0;
    }
  }
  if (Style && No >= Style->ListStyles().Count()) {
    Warnings |= rvfrwStyleIndexUnknown;
    No = Style->ListStyles().Count() > 0 ? 0 : -1;
  }
  return No;
}

// Reads the fields in file order through the cursor C, so no field can be skipped or moved. The
// item is created halfway, because options, tag, hint and the item's own tail are written straight
// into it.
bool TRVFReader::ParseHeader(const std::string& Line) {
  size_t C = 0;
  Item.reset();
  Name.clear();
  HeaderOptions = 0;
  LineIndex = 0;
  Subtype = 0;
  // Each field of the header line names itself when it is missing or not a number.
  const auto Bad = [&](const char* Field) { return Fail(std::string("bad record header: ") + Field); };
  if (!ReadStyleField(Line, C, false, StyleNo)) return Bad("the style number");
  // A version record has a layout of its own and no line count. Setting LineCount to 0 makes
  // ProcessLine go on to the next header at once.
  if (StyleNo == rvsVersionInfo) {
    int32_t A = 0, B = 0;
    if (!RVFReadInt(Line, C, A) || !RVFReadInt(Line, C, B)) return Bad("the version numbers");
    Major = A;
    Minor = B;
    LineCount = 0;
    return true;
  }
  if (!RVFReadInt(Line, C, LineCount) || LineCount < 0) return Bad("the line count");
  if (!ReadStyleField(Line, C, true, ParaNo)) return Bad("the paragraph style number");
  // -1 continues the previous paragraph; nothing below it means anything.
  if (ParaNo < -1) return Bad("the paragraph style number");
  // These kinds describe the document or the next item, so no item is created for them; a null
  // Item for some other number then means an unknown kind.
  const bool Record = StyleNo == rvsBack || StyleNo == rvsCheckpoint || StyleNo == rvsDocProperty;
  if (!Record) {
    Item = CreateItemForStyleNo(StyleNo, &D);
    if (Item) Item->PrepareForLoad(rvlfRVF);
  }
  // The field exists from version 1.2 on: a 1.1 header goes from the paragraph number straight to
  // the body mode.
  if (Major > 0 && Minor > 1) {
    int32_t O = 0;
    if (!RVFReadInt(Line, C, O)) return Bad("the item options");
    // Only the low four bits are kept, so a field of 18 is stored as 2.
    HeaderOptions = static_cast<TRVItemOptions>(O & 15);
    if (Item) Item->ItemOptions = HeaderOptions;
  }
  // In this reader 2 means that the last data line is a binary block and 3 that the data is in
  // hexadecimal.
  if (!RVFReadInt(Line, C, BodyMode) || BodyMode < 0 || BodyMode > 3) return Bad("the body mode");
  TRVTag Tag;
  if (!RVFReadTag(Line, C, PChars, Major > 1 || Minor > 2, Tag)) return Bad("the tag");
  if (StyleNo == rvsDocProperty && !RVFReadInt(Line, C, Subtype)) return Bad("the record subtype");
  // A checkpoint has no item yet; its tag waits in CPTag until the data line with its name creates
  // the checkpoint.
  if (StyleNo == rvsCheckpoint)
    CPTag = std::move(Tag);
  else if (Item)
    Item->Tag = std::move(Tag);

  if (StyleNo >= 0 && Item) {
    // The mapping works on a copy. The member StyleNo keeps the file's number, whose sign
    // separates text from other items for the rest of the record.
    int32_t S = StyleNo;
    if (!MapTextStyle(S)) return false;
    Item->StyleNo = S;
    std::string Hint;
    if (RVFAtQuotedField(Line, C)) {
      if (!RVFReadQuotedField(Line, C, Hint)) return Bad("the hint");
      Item->Hint = std::move(Hint);
    }
  }
  // Records of unknown kinds are dropped later, so their paragraph numbers are not checked and
  // cannot fail the read.
  if (Item && ParaNo >= 0) {
    if (Maps && Maps->ParaMap) {
      const auto& M = *Maps->ParaMap;
      // Outside the map, or mapped nowhere (a sheet without paragraph styles).
      if (static_cast<size_t>(ParaNo) >= M.size() || M[static_cast<size_t>(ParaNo)] < 0) {
        Warnings |= rvfrwStyleIndexUnknown;
        return Fail("paragraph style " + std::to_string(ParaNo) + " does not exist");
      }
      ParaNo = M[static_cast<size_t>(ParaNo)];
    }
    // Only this check against the sheet heeds rvfoConvUnknownStylesToZero; a number that the map
    // does not cover has already ended the read above.
    if (Style && (ParaNo < 0 || ParaNo >= Style->ParaStyles().Count())) {
      Warnings |= rvfrwStyleIndexUnknown;
      if (!Option(rvfoConvUnknownStylesToZero))
        return Fail("paragraph style " + std::to_string(ParaNo) + " does not exist");
      ParaNo = 0;
    }
  }
  if (StyleNo == rvsBack) {
    int32_t BS = 0, Col = 0;
    // Both numbers are read even when backgrounds are not wanted, so a damaged record fails under
    // either setting.
    if (!RVFReadInt(Line, C, BS) || !RVFReadInt(Line, C, Col)) return Bad("the background style or colour");
    if (Option(rvfoLoadBack)) {
      Color = static_cast<TColor>(Col);
      BackStyle = BS >= bsNoBitmap && BS <= bsCentered ? static_cast<TBackgroundStyle>(BS) : bsNoBitmap;
    }
  } else if (StyleNo == rvsCheckpoint) {
    int32_t V = 0;
    CPRaiseEvent = CPPersistent = false;
    // Both flags are optional. A header that ends here leaves them false, and one with a single
    // number sets only the first.
    if (C < Line.size()) {
      if (!RVFReadInt(Line, C, V)) return Bad("the checkpoint flags");
      CPRaiseEvent = V != 0;
    }
    if (C < Line.size()) {
      if (!RVFReadInt(Line, C, V)) return Bad("the checkpoint flags");
      CPPersistent = V != 0;
    }
  } else if (Item && StyleNo < 0) {
    if (!Item->ParseRVFHeaderTail(Line, C, &D)) return Bad("the item's own fields");
  }
  return true;
}

bool TRVFReader::ReadDocInfoLine(const std::string& Line) {
  // In this subtype each data line is one property. Lines are decoded even when they are not kept,
  // so bad hexadecimal fails the read under each option.
  if (Subtype == 5) {
    if (BodyMode == 3) {
      std::string S;
      if (!RVFHexToString(Line, S)) return Fail(BadHex);
      if (Replace && Option(rvfoLoadDocProperties)) DocProperties.push_back(std::move(S));
    } else if (Replace && Option(rvfoLoadDocProperties)) {
      DocProperties.push_back(RVFDecodeLineBreaks(Line));
    }
    return true;
  }
  // The first line only leads up to the block. Its content is not used, but in binary form it must
  // switch the mode here, before ConsumeEnd looks for the CR LF.
  if (LineIndex == 0) {
    if (BodyMode == 2) Mode = rmBeforeBinary;
    return true;
  }
  if (LineIndex != 1) return true;
  // Subtypes this reader does not know keep their lines to themselves.
  if (Subtype < rvfstTextStyles || Subtype > 6) return true;
  std::string Block;
  if (BodyMode == 2) {
    Block = Line;
  } else if (!RVFHexToString(Line, Block)) {
    return Fail(BadHex);
  }
  switch (Subtype) {
    case rvfstTextStyles:
    case rvfstParaStyles:
    case rvfstListStyles:
      // The third argument tells the style reader whether items of this read already stand in the
      // document.
      return StyleRecords->Read(Subtype, Block, Inserted > 0, Warnings);
    case 3:
      if (Layout && Replace && Option(rvfoLoadLayout)) {
        // A trial load into a throwaway object: a block that cannot be loaded raises here, while
        // the read can still be rolled back, and not when the caller's layout is being filled.
        TRVLayoutInfo Probe;
        Probe.LoadBinary(Block);  // raises for a short block
        LayoutBlock = Block;
        if (Probe.StartsMidParagraph && Probe.StartListNo >= 0 && Maps && Maps->ListMap)
          LayoutListNo = MapListNo(Probe.StartListNo);
      }
      return true;
    case 6:
      if (Replace && Option(rvfoLoadLayout) && D.GetPrevMarkers()) {
        auto List = std::make_unique<TRVMarkerList>();
        try {
          List->LoadFromRawString(Block, &D);
        } catch (const EReadError&) {
          return false;
        }
        // The numbers come from the file and pass through the list map as it stands at this
        // record, in the same way as those of markers in the text.
        for (int I = 0; I < List->Count(); ++I) List->Items(I)->ListNo = MapListNo(List->Items(I)->ListNo);
        PrevMarkers = std::move(List);
      }
      return true;
    default:
      return true;
  }
}

// Gives the item at most one checkpoint. One read from the file comes first; otherwise the
// document's own pending one is used, and only for the first item that gets here.
void TRVFReader::AttachCheckpoint(TCustomRVItemInfo* It) {
  std::unique_ptr<TRVCPInfo> CP;
  if (ReadCP) {
    CP = std::move(ReadCP);
  } else if (UseContainerCP && D.PendingCheckpoint_) {
    ContainerCPCopy = D.PendingCheckpoint_->MakeCopy(PChars);
    CP = std::move(D.PendingCheckpoint_);
    // A pending checkpoint is counted while it waits. Linking it below counts it again, so the
    // total stays the same.
    --D.CheckpointCount_;
    ContainerCPTaken = true;
  }
  UseContainerCP = false;
  if (!CP) return;
  // In an edit the checkpoint is hung on the item alone; it is not linked into the document's
  // chain or counted here.
  if (Edit) {
    CP->ItemInfo = It;
    It->Checkpoint = std::move(CP);
    return;
  }
  // The plain pointer is kept because CP is handed to the document, and the next checkpoint has to
  // be linked behind this one.
  TRVCPInfo* Raw = CP.get();
  D.LinkCheckpoint(It, LinkAfter, CP);
  ++D.CheckpointCount_;
  LinkAfter = Raw;
}

// Turns the current record, or one line of a text record, into an item and places it. True does
// not mean that something was inserted: records without an item, protected text and items that
// cannot be used are passed over and the read goes on.
bool TRVFReader::InsertItem(const std::string& Text, bool& Refused) {
  Refused = false;
  if (StyleNo == rvsBack || StyleNo == rvsVersionInfo || StyleNo == rvsDocProperty || StyleNo == rvsCheckpoint)
    return true;
  if (!Item) {
    // A checkpoint waiting for an item of an unknown kind goes with it.
    ReadCP.reset();
    return true;
  }
  std::unique_ptr<TCustomRVItemInfo> New;
  std::string ItemText;
  int32_t FileListNo = -1;
  if (StyleNo >= 0) {
    // In an edit, text whose actual style carries rvprRVFInsertProtect is left out without failing
    // the read.
    if (Edit && Style &&
        (Style->TextStyles().GetItem(D.GetActualTextStyle(Item->StyleNo, Item->ParaNo))->Protection &
         rvprRVFInsertProtect))
      return true;
    // Each line of a text record becomes an item of its own, so the template is copied and not
    // moved. A record of two lines with paragraph style 1 gives two items that each start a
    // paragraph.
    New = GetTextItemClass()(&D);
    New->PrepareForLoad(rvlfRVF);
    New->CopyPropertiesFrom(*Item);
    // The tag is copied as well, because the template still needs its own for the next line.
    New->Tag = CopyTag(Item->Tag, PChars);
    New->ItemOptions = Item->ItemOptions;
    const bool Unicode = (New->ItemOptions & rvifUnicodeText) != 0;
    if (BodyMode == 3) {
      if (!RVFHexToString(Text, ItemText)) return Fail(BadHex);
    } else {
      ItemText = Text;
    }
    // UTF-16 units are two bytes long, so an odd count means damaged text, whether it came raw or
    // in hexadecimal.
    if (Unicode && ItemText.size() % 2 != 0) return Fail("Unicode text of an odd number of bytes");
  } else {
    // The record has no item after this; returning early below therefore discards the item.
    New = std::move(Item);
    ItemText = Text;
    const int32_t A = New->GetAssociatedTextStyleNo();
    if (A >= 0) {
      int32_t M = A;
      bool Drop = false;
      if (Maps && Maps->TextMap) {
        const auto& Map = *Maps->TextMap;
        if (static_cast<size_t>(M) < Map.size()) {
          M = Map[static_cast<size_t>(M)];
        } else {
          // Unlike a text record with an unknown style, which ends the read, an item whose
          // associated style cannot be resolved is only dropped.
          Warnings |= rvfrwStyleIndexUnknown;
          if (Option(rvfoConvUnknownStylesToZero))
            M = Map.empty() ? 0 : Map[0];
          else
            Drop = true;
        }
      }
      if (!Drop && !ValidTextStyle(M)) {
        Warnings |= rvfrwStyleIndexUnknown;
        // Style 0 only where there is one (a map into a sheet without text styles gives -1).
        if (Option(rvfoConvUnknownStylesToZero) && ValidTextStyle(0))
          M = 0;
        else
          Drop = true;
      }
      if (Drop) return true;
      New->SetAssociatedTextStyleNo(M);
    }
    if (!New->TestTrait(itValid)) return true;
    if (auto* M = dynamic_cast<TRVMarkerItemInfo*>(New.get())) {
      // The file's own list number is kept, since it is the index into the list map if the editor
      // renumbers the list below.
      FileListNo = M->ListNo;
      M->ListNo = MapListNo(M->ListNo);
    }
  }
  // Paragraph.
  if (ParaNo == -1 && Index_ > 0 && !D.GetItem(Index_ - 1)->TestTrait(itFullLine)) {
    New->SetContinuesPara(true);
    New->ParaNo = D.GetItem(Index_ - 1)->ParaNo;
  } else {
    New->SetContinuesPara(false);
    New->ParaNo = ParaNo == -1 ? 0 : ParaNo;
  }
  New->ApplyPalette(D.GetDoInPaletteMode(), false, D.GetRVPalette(), D.GetRVLogPalette());
  AttachCheckpoint(New.get());
  // Text in the encoding of its style.
  if (New->StyleNo >= 0 && Style) {
    // The paragraph is settled first, because the actual text style is looked up from both the
    // text style and the paragraph.
    const int32_t Actual = D.GetActualTextStyle(New->StyleNo, New->ParaNo);
    const bool StyleUnicode = Style->TextStyles().GetItem(Actual)->Unicode;
    const bool Unicode = (New->ItemOptions & rvifUnicodeText) != 0;
    if (Unicode && !StyleUnicode) {
      ItemText = RawUnicodeToAnsi(D.GetStyleCodePage(Actual), ItemText);
      // The flag has to change together with the bytes; otherwise the converted text would be read
      // in the wrong encoding.
      New->ItemOptions &= static_cast<TRVItemOptions>(~rvifUnicodeText);
      Warnings |= rvfrwTextMadeAnsi;
    } else if (!Unicode && StyleUnicode) {
      ItemText = AnsiToRawUnicode(D.GetStyleCodePage(Actual), ItemText);
      New->ItemOptions |= rvifUnicodeText;
      Warnings |= rvfrwTextMadeUnicode;
    }
  }
  if (FirstPhase) {
    // The caller's paragraph choice replaces the one from the file, for the first placed item
    // only; -1 joins the paragraph before the insertion point if there is one to join.
    if (FirstTakesPara) {
      if (ParaForFirst == -1 && Index_ > 0 && !D.GetItem(Index_ - 1)->TestTrait(itFullLine)) {
        New->SetContinuesPara(true);
        New->ParaNo = D.GetItem(Index_ - 1)->ParaNo;
      } else {
        New->SetContinuesPara(false);
        New->ParaNo = ParaForFirst < 0 ? 0 : ParaForFirst;
      }
    }
    int NewListNo = -1;
    int At = Index_;
    // Kept only to compare addresses: after the call the container may own the item or have
    // consumed it.
    const TCustomRVItemInfo* Raw = New.get();
    if (!D.InsertLoadedItem(At, ItemText, NewListNo, *FullRef, Edit, New)) {
      Refused = true;
      return false;
    }
    // The editor dropped the item (a list marker where the caret is in text): nothing was
    // placed, so the next item is the first and goes in at the caret with its undo record.
    if (Edit && At < 0) return true;
    FirstPhase = false;
    if (Edit && At >= 0) {
      // If the editor puts the first item at 4 and two more follow, StartIndex is 5 and Inserted
      // is 3, so a rollback deletes the two items at 5 and 6.
      FirstRecordedByEditor = true;
      StartIndex = At + 1;
    }
    // The editor gave the marker's list a new number: later markers of that list follow it.
    if (NewListNo >= 0 && FileListNo >= 0 && Maps && Maps->ListMap &&
        static_cast<size_t>(FileListNo) < Maps->ListMap->size())
      (*Maps->ListMap)[static_cast<size_t>(FileListNo)] = NewListNo;
    // The caller's Index is set to where the first item really went, which may differ from where
    // it was asked to go.
    ++Inserted;
    Index_ = At + 1;
    *CallerIndex = At;
    // The container may have consumed the item instead of inserting it.
    if (At < 0 || At >= D.GetItemCount() || D.GetItem(At) != Raw) return true;
  } else {
    // The item is told before and after it enters the list, and a marker joins the marker list
    // last, when its index is already valid. Raw is needed because New is empty once it has been
    // moved.
    New->NotifyInserting(&D, ItemText, false);
    TCustomRVItemInfo* Raw = New.get();
    D.Items_->Insert(Index_, ItemText, std::move(New));
    Raw->NotifyInserted(&D, Index_);
    D.AddMarkerToList(Index_);
    ++Index_;
    ++Inserted;
    ++*NonFirst;
  }
  // Both ways of inserting leave Index_ one past the new item.
  TCustomRVItemInfo* Placed = D.GetItem(Index_ - 1);
  D.NotifyControlAction(rvcaAfterRVFLoad, Index_ - 1, Placed);
  if (!(D.StateFlags & rvstLoadingAsPartOfComponent)) Placed->FinishLoad(rvlfRVF);
  return true;
}

// Handles one line according to State and prepares State and Mode for the next one. It runs before
// the line's end is consumed, so a mode set here already governs how this line must end.
bool TRVFReader::ProcessLine(const std::string& Line, bool& Stop) {
  Stop = false;
  bool Refused = false;
  if (State == rstHeader) {
    if (!ParseHeader(Line)) return Fail("bad record header");
    // A record without data lines is complete with its header, so its item goes in at once with
    // empty text.
    if (LineCount == 0) {
      if (!InsertItem(std::string(), Refused)) {
        Stop = Refused;
        return false;
      }
      return true;
    }
    const bool Known = Item || StyleNo == rvsCheckpoint || StyleNo == rvsBack || StyleNo == rvsDocProperty;
    // Data lines of unknown kinds, and those of kinds that expect none, are counted off unread. A
    // known item is still inserted after them.
    if (!Known || (Item && !Item->TestTrait(itHasRVFLines))) {
      State = rstSkip;
      // Even unread data must be cut out correctly: a binary block taken for text could end at any
      // CR, LF or NUL inside it.
      if (LineCount == 1 && BodyMode == 2) Mode = rmBeforeBinary;
    } else {
      State = rstData;
      // Text in hexadecimal stays an ordinary line, even if the decoded bytes are UTF-16.
      if (StyleNo >= 0 && (HeaderOptions & rvifUnicodeText) && BodyMode != 3) Mode = rmBeforeUnicode;
    }
    return true;
  }
  if (State == rstSkip) {
    ++LineIndex;
    if (LineCount - LineIndex == 1 && BodyMode == 2) Mode = rmBeforeBinary;
    if (LineIndex >= LineCount) {
      State = rstHeader;
      if (!InsertItem(Name, Refused)) {
        Stop = Refused;
        return false;
      }
    }
    return true;
  }
  // Data lines.
  bool Done = false;
  if (StyleNo == rvsDocProperty) {
    if (!ReadDocInfoLine(Line)) return false;
  } else if (StyleNo == rvsBack) {
    if (LineIndex == 0) {
      Name = Line;
      if (BodyMode == 2) Mode = rmBeforeBinary;
    } else if (LineIndex == 1 && Option(rvfoLoadBack)) {
      std::string Bytes;
      if (BodyMode == 2)
        Bytes = Line;
      else if (!RVFHexToString(Line, Bytes))
        return Fail(BadHex);
      const TGraphicClass Class = FindGraphicClass(Name);
      if (Class) {
        auto G = CreateGraphicOfClass(Class);
        TMemoryStream M(Bytes);
        G->LoadFromStream(M);
        BackImage = std::move(G);
        BackImageRead = true;
      } else {
        // An unknown picture class costs only the picture; the rest of the document is still read.
        Warnings |= rvfrwPictureClassUnknown;
      }
    }
  } else if (StyleNo == rvsCheckpoint) {
    std::string CPName = Line;
    // BodyMode 3: a name that held a line terminator, in hexadecimal.
    if (BodyMode == 3 && !RVFHexToString(Line, CPName)) return Fail(BadHex);
    // One item takes one checkpoint. While the document's own pending checkpoint waits for the
    // first item, or another one has been read, this one is passed over.
    if (!ReadCP && !UseContainerCP) {
      ReadCP = std::make_unique<TRVCPInfo>();
      ReadCP->Name = std::move(CPName);
      ReadCP->Tag = std::move(CPTag);
      ReadCP->RaiseEvent = CPRaiseEvent;
      ReadCP->Persistent = CPPersistent;
    }
  } else if (StyleNo < 0) {
    // Item cannot be null here: a non-text record without an item got State rstSkip from its
    // header. The call can change Mode and State, and the end of this method deals with both.
    if (!Item->ReadRVFDataLine(Line, &D, BodyMode, LineIndex, LineCount, Name, Mode, State))
      return Fail("damaged data in the record of " + ItemKindName(StyleNo));
    Done = true;
  } else {
    if (!InsertItem(Line, Refused)) {
      Stop = Refused;
      return false;
    }
  }
  (void)Done;
  // Counted after the line was handled, so the handlers above see a zero-based number.
  ++LineIndex;
  if (LineIndex >= LineCount) {
    const bool ItemRecord = StyleNo < 0 && Item && StyleNo != rvsCheckpoint;
    State = rstHeader;
    // The last raw line still ends with the UTF-16 terminator; ConsumeEnd skips that and then
    // returns to text mode for the next header.
    if (Mode == rmUnicode) Mode = rmAfterUnicode;
    if (ItemRecord && !InsertItem(Name, Refused)) {
      Stop = Refused;
      return false;
    }
    // The template has served each line of its text record and must not reach the next one.
    if (StyleNo >= 0) Item.reset();
  } else if (State == rstSkip && LineCount - LineIndex == 1 && BodyMode == 2) {
    Mode = rmBeforeBinary;
  }
  return true;
}

bool TRVFReader::Run(int& Index, int ParaNoForFirst, bool ReplaceStyles, bool FirstTakesParagraph, bool Editing,
                     int& NonFirstItemCount, bool& Unfinished, bool& FullReformat) {
  NonFirstItemCount = 0;
  Unfinished = true;
  FullReformat = false;
  // An index outside the document means appending, so -1 or 99 in a document of 10 items becomes
  // 10.
  if (Index > D.GetItemCount() || Index < 0) Index = D.GetItemCount();
  Index_ = StartIndex = Index;
  CallerIndex = &Index;
  NonFirst = &NonFirstItemCount;
  FullRef = &FullReformat;
  Options = D.GetRVFOptions();
  Style = D.GetRVStyle();
  PChars = D.TagsArePChars();
  Replace = ReplaceStyles;
  Edit = Editing;
  FirstTakesPara = FirstTakesParagraph;
  ParaForFirst = ParaNoForFirst;
  const bool AtEnd = Index_ == D.GetItemCount();
  LinkAfter = AtEnd ? D.LastCheckpoint() : D.FindCheckpointBefore(Index_);
  // A pending checkpoint belongs to whatever comes next at the end of the document, so only an
  // append outside the editor may claim it.
  UseContainerCP = AtEnd && !Editing && D.PendingCheckpoint() != nullptr;
  TCustomRVData* Root = D.GetRootData();
  // The maps hang on the root data, where a nested read finds them and uses them instead of making
  // its own.
  const bool OwnMaps = !Root->RVFStyleMaps;
  if (OwnMaps) Root->RVFStyleMaps = std::make_shared<TRVFStyleMaps>();
  Maps = Root->RVFStyleMaps;
  StyleRecords = std::make_unique<TRVFStyleRecordReader>(D, D.GetRVStyle(), ReplaceStyles, *Maps);

  bool Result = true;
  while (P < Buf.size()) {
    std::string Line;
    if (!ReadLine(Line)) {
      Result = false;
      break;
    }
    bool Stop = false;
    const TRVFReadState Was = State;
    if (!ProcessLine(Line, Stop)) {
      // Gives a reason to data lines that failed without stating one. Headers have always stated
      // theirs by now.
      if (Was != rstHeader)
        Fail("bad data line " + std::to_string(LineIndex + 1) + " of " + std::to_string(LineCount) +
             " of a record of kind " + std::to_string(StyleNo));
      Result = false;
      break;
    }
    if (!ConsumeEnd()) {
      Result = false;
      break;
    }
  }
  // Data that stops between records is complete; data that stops inside one is cut off, for
  // instance after 1 of 3 lines.
  if (Result && State != rstHeader)
    Result = Fail("the data ends inside a record of kind " + std::to_string(StyleNo) + " (" +
                  std::to_string(LineIndex) + " of " + std::to_string(LineCount) + " lines)");
  if (Result) {
    // A marker never ends the document or a paragraph without text after it.
    if (Index_ > 0 && D.GetItem(Index_ - 1)->StyleNo == rvsListMarker &&
        (Index_ == D.GetItemCount() || D.GetItem(Index_)->StartsParagraph())) {
      // A made-up text record: -1 puts the empty text in the marker's own paragraph, and body mode
      // 0 keeps the empty string from being decoded.
      StyleNo = 0;
      ParaNo = -1;
      BodyMode = 0;
      Item = GetTextItemClass()(&D);
      Item->StyleNo = 0;
      bool Refused = false;
      if (!InsertItem(std::string(), Refused)) Result = false;
      Item.reset();
    }
  }
  if (Result) {
    // Only after a complete read outside the editor, and from the first new item on.
    if (!Editing && D.GetItemCount() > 0) D.SpreadParaNo(StartIndex);
    Unfinished = false;
    // A checkpoint after the last item has no item to hang on. At the end of the document it
    // becomes the pending one; elsewhere, or if one is already pending, it is discarded below.
    if (Index_ == D.GetItemCount() && !D.PendingCheckpoint_ && ReadCP) {
      D.PendingCheckpoint_ = std::move(ReadCP);
      ++D.CheckpointCount_;
    }
  }
  ReadCP.reset();
  if (OwnMaps) Root->RVFStyleMaps.reset();
  return Result;
}

void TRVFReader::RollBack() {
  // The item that the editor recorded is left out of the count, and StartIndex already points
  // behind it.
  const int Own = Inserted - (FirstRecordedByEditor ? 1 : 0);
  if (Own > 0) D.DeleteItems(StartIndex, Own);
  if (StyleRecords) StyleRecords->RollBack();
  // The original went to an item of this read, so the copy takes its place as the pending
  // checkpoint and is counted again.
  if (ContainerCPTaken && ContainerCPCopy && !D.PendingCheckpoint_) {
    D.PendingCheckpoint_ = std::move(ContainerCPCopy);
    ++D.CheckpointCount_;
  }
}

// ---------------------------------------------------------------------------------------------

bool TCustomRVData::InsertRVFFromStreamEx(TStream& Stream, int& Index, int ParaNoForFirst, bool ReplaceStyles,
                                          bool FirstTakesParagraph, bool Editing, TColor& Color,
                                          TRVBackground* Background, TRVLayoutInfo* Layout, int& NonFirstItemCount,
                                          bool& Unfinished, bool& FullReformat) {
  // The outputs are set to the values of a failed read first, so an early return leaves them
  // meaningful.
  NonFirstItemCount = 0;
  Unfinished = true;
  FullReformat = false;
  std::string Bytes;
  try {
    // Reading starts at the stream's current position: a stream of 100 bytes standing at 40 yields
    // 60. Nothing left gives an empty buffer, which parses as a read without records.
    const int64_t Left = Stream.GetSize() - Stream.GetPosition();
    if (Left > 0) Bytes = Stream.ReadString(Left);
  } catch (const EInputError& E) {
    SetLastFileError(E.Message());
    return false;
  }
  // Cleared only now, so the messages of this read do not mix with those of an earlier one.
  SetRVFWarnings(0);
  SetLastFileError(std::string());
  TRVFReader R(*this, std::move(Bytes));
  R.Background = Background;
  R.Layout = Layout;
  bool Ok = false;
  try {
    Ok = R.Run(Index, ParaNoForFirst, ReplaceStyles, FirstTakesParagraph, Editing, NonFirstItemCount, Unfinished,
               FullReformat);
  } catch (const EInputError& E) {
    // Bad input found by the stream or block readers arrives as an exception and is treated like a
    // Run that answered false, with the same rollback below.
    R.Why = E.Message();
    Ok = false;
  } catch (...) {
    // Our own fault, not the file's: the document is put back and the error goes on as it is.
    R.RollBack();
    Unfinished = true;
    NonFirstItemCount = 0;
    throw;
  }
  // Items add their own warnings while they read.
  SetRVFWarnings(GetRVFWarnings() | R.Warnings);
  if (!Ok) {
    // The position has to be taken from the reader's own counters, and the message is set before
    // the rollback starts changing the document.
    SetLastFileError(R.Where() + ": " + (R.Why.empty() ? std::string("malformed data") : R.Why));
    R.RollBack();
    Unfinished = true;
    NonFirstItemCount = 0;
    return false;
  }
  // From here on the read has succeeded, and the staged results go to the caller's objects.
  if (R.Color) Color = *R.Color;
  if (Background && R.BackStyle) {
    Background->Style = *R.BackStyle;
    // Style and picture change together: when no picture was read this stores null, and the former
    // picture goes.
    Background->Image = std::move(R.BackImage);
  }
  if (Layout && R.LayoutBlock) {
    Layout->LoadBinary(*R.LayoutBlock);
    // After LoadBinary, which would otherwise put the file's own list number back over the
    // translated one.
    if (R.LayoutListNo) Layout->StartListNo = *R.LayoutListNo;
  }
  if (R.PrevMarkers)
    if (TRVMarkerList* Prev = GetPrevMarkers()) {
      Prev->MoveFrom(*R.PrevMarkers);
      // The document's numbers now continue from the preceding markers.
      if (TRVMarkerList* Markers = GetMarkers(false)) Markers->UpdateAllCounters(GetRVStyle());
    }
  if (ReplaceStyles)
    if (TStringList* Props = GetAbsoluteRootData()->GetDocProperties()) {
      if (GetRVFOptions() & rvfoLoadDocProperties) {
        // The old properties go even when the file has none, because the loaded document replaces
        // the former one.
        Props->Clear();
        for (const std::string& S : R.DocProperties) Props->Add(S);
      }
    }
  return true;
}

// Index is a copy here, so the caller does not learn where the first item went. The paragraph
// number -1 has no effect, because the first item is not told to take it.
bool TCustomRVData::InsertRVFFromStream(TStream& Stream, int Index, TColor& Color, TRVBackground* Background,
                                        TRVLayoutInfo* Layout, bool ReplaceStyles) {
  int NonFirst = 0;
  bool Unfinished = false, Full = false;
  return InsertRVFFromStreamEx(Stream, Index, -1, ReplaceStyles, false, false, Color, Background, Layout, NonFirst,
                               Unfinished, Full);
}

// Replaces the whole document, or leaves the old one in place. Clearing comes before reading, so
// InsertRVFFromStreamEx can only undo its own insertions; the former content has to come back from
// the copy in Keep.
bool TCustomRVData::LoadRVFFromStream(TStream& Stream, TColor& Color, TRVBackground* Background,
                                      TRVLayoutInfo* Layout) {
  // The present document is kept in binary RVF so a failed load can put it back.
  TMemoryStream Keep;
  std::vector<std::string> KeepProps;
  if (TStringList* Props = GetAbsoluteRootData()->GetDocProperties())
    for (int I = 0; I < Props->Count(); ++I) KeepProps.push_back(Props->Strings(I));
  const TRVFOptions Old = GetRVFOptions();
  if (GetItemCount() > 0) {
    // Pictures and controls with their data, so they come back whole.
    SetRVFOptions(static_cast<TRVFOptions>((Old | rvfoSaveBinary | rvfoSavePicturesBody | rvfoSaveControlsBody) &
                                           ~(rvfoSaveBack | rvfoSaveLayout | rvfoSaveTextStyles | rvfoSaveParaStyles |
                                             rvfoSaveDocProperties | rvfoUseStyleNames)));
    const bool Saved = SaveRVFToStreamEx(Keep, rvsrWhole, clNone, nullptr, nullptr);
    SetRVFOptions(Old);
    // Nothing has been cleared yet, so giving up here costs nothing.
    if (!Saved) return false;
  }
  const auto PutBack = [&] {
    // Reading the copy back resets the warnings and the last error, while the caller needs those
    // of the load that failed; they are set again at the end.
    const TRVFWarnings W = GetRVFWarnings();
    const std::string Error = GetLastFileError();
    Clear();
    // Writing left the stream at its end, where the read would find nothing.
    Keep.SetPosition(0);
    TColor Ignored = clNone;
    // The old properties are restored from KeepProps instead, and no background or layout is to be
    // taken from the copy.
    SetRVFOptions(static_cast<TRVFOptions>(Old & ~(rvfoLoadBack | rvfoLoadLayout | rvfoLoadDocProperties)));
    const bool Back = InsertRVFFromStream(Keep, 0, Ignored, nullptr, nullptr, false);
    SetRVFOptions(Old);
    // The reader refusing what the writer wrote is a fault of ours, and would lose the document.
    if (!Back) throw EViruZoviError("The document could not be put back: " + GetLastFileError());
    if (TStringList* Props = GetAbsoluteRootData()->GetDocProperties()) {
      Props->Clear();
      for (const std::string& S : KeepProps) Props->Add(S);
    }
    SetRVFWarnings(W);
    SetLastFileError(Error);
  };
  // Only after the copy is complete, as this discards the document.
  Clear();
  bool Loaded = false;
  try {
    Loaded = InsertRVFFromStream(Stream, 0, Color, Background, Layout, true);
  } catch (...) {
    // An internal error loses nothing either; it goes on once the document is back.
    PutBack();
    throw;
  }
  if (Loaded) {
    // Spare room in the item list is given up only for a load that stays.
    Items_->ReleaseSpare();
    return true;
  }
  PutBack();
  return false;
}

bool TCustomRVData::LoadRVF(const std::filesystem::path& FileName, TColor& Color, TRVBackground* Background,
                            TRVLayoutInfo* Layout) {
  try {
    // The file is read completely before the document is touched, so a file that cannot be read
    // changes nothing but the last error.
    TMemoryStream M(ReadFileBytes(FileName));
    return LoadRVFFromStream(M, Color, Background, Layout);
  } catch (const EInputError& E) {
    SetLastFileError(E.Message());
    return false;
  }
}

}  // namespace quillamy
