// Plain text in and out of a document container: 8-bit and UTF-16 input split into
// paragraphs, line breaks, page breaks and tab items; output of the whole document as 8-bit
// text or UTF-16LE with an optional byte-order mark.
#include <unicode/utf8.h>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "model/rv_data.h"
#include "model/rv_item_kinds.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/base/swallowed.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace {

constexpr char16_t chTab = 0x09;
constexpr char16_t chLF = 0x0A;
constexpr char16_t chVT = 0x0B;
constexpr char16_t chFF = 0x0C;
constexpr char16_t chCR = 0x0D;
constexpr char16_t chLineSeparator = 0x2028;
constexpr char16_t chParaSeparator = 0x2029;

// Restores the container's paragraph mode however the load ends.
class TAddModeKeeper {
 public:
  explicit TAddModeKeeper(TCustomRVData& Data) : Data_(Data), Saved_(Data.GetAddAsParagraphs()) {}
  ~TAddModeKeeper() { Data_.SetAddAsParagraphs(Saved_); }
  TAddModeKeeper(const TAddModeKeeper&) = delete;
  TAddModeKeeper& operator=(const TAddModeKeeper&) = delete;

 private:
  TCustomRVData& Data_;
  bool Saved_;
};

bool TabsBecomeItems(const TCustomRVData& Data) {
  const TRVStyle* S = Data.GetRVStyle();
  return S && S->SpacesInTab <= 0;
}

// The scan shared by the 8-bit and the UTF-16 loaders: which paragraph style the next line
// takes and whether it starts a line at all, or after a page break.
struct TLineState {
  int32_t ParaNo;
  bool NewLine;
  bool PageBreak = false;
  char16_t Skip = 0;
};

// A tab item for the run's text style; false when the tab kind is not available, so the
// caller keeps the character in the text.
bool AddTabItem(TCustomRVData& Data, int32_t StyleNo, TLineState& State) {
  auto Tab = CreateItemForStyleNo(rvsTab, &Data);
  if (!Tab) return false;
  Tab->SetAssociatedTextStyleNo(StyleNo);
  Tab->ParaNo = State.NewLine ? State.ParaNo : -1;
  Data.AddItem(std::string(), std::move(Tab));
  if (State.PageBreak) Data.SetPageBreakBefore(Data.GetItemCount() - 1, true);
  State.NewLine = false;
  State.PageBreak = false;
  return true;
}

// True when Bytes are well-formed UTF-8 holding at least one character beyond ASCII: text in
// an 8-bit code page almost never is.
bool LooksLikeUtf8(const std::string& Bytes) {
  bool Beyond = false;
  const auto* P = reinterpret_cast<const uint8_t*>(Bytes.data());
  const int32_t N = static_cast<int32_t>(std::min<size_t>(Bytes.size(), INT32_MAX));
  for (int32_t I = 0; I < N;) {
    UChar32 C;
    U8_NEXT(P, I, N, C);
    if (C < 0) return false;
    Beyond = Beyond || C >= 0x80;
  }
  return Beyond;
}

// The text style that holds Text whole: StyleNo itself when it is Unicode or its code page has
// every character; else a style like it that is Unicode, added to the style sheet when it has
// none.
int32_t StyleHoldingText(TCustomRVData& Data, int32_t StyleNo, const std::u16string& Text) {
  TRVStyle* Style = Data.GetRVStyle();
  if (!Style || !Style->TextStyles().IsValidIndex(StyleNo)) return StyleNo;
  TFontInfos& Styles = Style->TextStyles();
  const TFontInfo& Base = *Styles.Items(StyleNo);
  if (Base.Unicode) return StyleNo;
  bool Lost = false;
  UnicodeToCodePage(Text, Data.GetStyleCodePage(StyleNo), &Lost);
  if (!Lost) return StyleNo;
  for (int I = 0; I < Styles.Count(); ++I)
    if (Styles.Items(I)->Unicode && Base.IsEqualIgnoring(*Styles.Items(I), {rvfiUnicode})) return I;
  TFontInfo* Twin = Styles.Add();
  Twin->Assign(&Base);
  Twin->Unicode = true;
  return Styles.Count() - 1;
}

}  // namespace

bool TCustomRVData::AddTextBlock(const std::string& Text, int32_t StyleNo, int32_t FirstParaNo, int32_t NextParaNo,
                                 bool AsSingleParagraph, bool AnsiText, const TRVTag& Tag) {
  TAddModeKeeper Keeper(*this);
  TLineState State{FirstParaNo, FirstParaNo >= 0};
  const bool TabItems = TabsBecomeItems(*this);
  const bool PageBreaks = SupportsPageBreaks();
  std::string Chunk;
  bool Added = false;
  auto AddChunk = [&] {
    if (Chunk.empty() && !State.NewLine) return;
    const int32_t Para = State.NewLine || State.PageBreak ? State.ParaNo : -1;
    if (AnsiText)
      AddAnsiTextTag(Chunk, StyleNo, Para, Tag);
    else
      AddTextTag(Chunk, StyleNo, Para, Tag);
    if (State.PageBreak) SetPageBreakBefore(GetItemCount() - 1, true);
    State.NewLine = false;
    State.PageBreak = false;
    Chunk.clear();
    if (AsSingleParagraph && !Added) SetAddAsParagraphs(false);
    Added = true;
  };
  try {
    for (const char C : Text) {
      if (State.Skip != 0) {
        const bool Skipped = static_cast<unsigned char>(C) == State.Skip;
        State.Skip = 0;
        if (Skipped) continue;
      }
      switch (C) {
        case '\t':
          if (!TabItems) break;
          AddChunk();
          if (!AddTabItem(*this, StyleNo, State)) Chunk += C;
          continue;
        case '\n':
        case '\r':
          AddChunk();
          State.NewLine = true;
          State.Skip = C == '\n' ? chCR : chLF;
          State.ParaNo = NextParaNo;
          continue;
        case '\f':
          AddChunk();
          State.NewLine = true;
          State.ParaNo = NextParaNo;
          if (PageBreaks) State.PageBreak = true;
          continue;
        default:
          break;
      }
      Chunk += C;
    }
    AddChunk();
  } catch (const EInputError&) {
    return false;
  }
  return true;
}

bool TCustomRVData::LoadTextFromStream(TStream& Stream, int32_t StyleNo, int32_t ParaNo, bool AsSingleParagraph) {
  std::string Text;
  try {
    Text = ReadStreamRest(Stream);
  } catch (const EInputError&) {
    return false;
  }
  if (Text.empty()) return true;
  ReplaceNullChars(Text);
  return AddTextBlock(Text, StyleNo, ParaNo, ParaNo, AsSingleParagraph, true, 0);
}

void TCustomRVData::AddTextBlockW(const std::string& Text, int32_t StyleNo, int32_t FirstParaNo, int32_t NextParaNo,
                                  bool AsSingleParagraph) {
  CheckUnicodeTextLength(Text.size());
  std::u16string W = RawUnicodeToWideString(Text);
  size_t Start = 0;
  if (!W.empty() && (W[0] == 0xFEFF || W[0] == 0xFFFE)) {
    if (W[0] == 0xFFFE) SwapUnicodeBytes(W.data() + 1, W.size() - 1);
    Start = 1;
  }
  if (W.size() == Start) {
    // A mark alone is no text: the line is added empty.
    if (FirstParaNo != -1) AddUnicodeTextTag(std::string(), StyleNo, FirstParaNo, 0);
    return;
  }
  TAddModeKeeper Keeper(*this);
  SetAddAsParagraphs(!AsSingleParagraph);
  TLineState State{FirstParaNo, FirstParaNo >= 0};
  const bool TabItems = TabsBecomeItems(*this);
  const bool PageBreaks = SupportsPageBreaks();
  std::u16string Chunk;
  bool Added = false;
  auto AddChunk = [&] {
    if (Chunk.empty() && !State.NewLine) return;
    const int32_t Para = State.NewLine || State.PageBreak ? State.ParaNo : -1;
    // The first line of a single-paragraph load still starts its paragraph.
    const bool Mode = GetAddAsParagraphs();
    if (!Added) SetAddAsParagraphs(true);
    AddUnicodeTextTag(WideToRawUnicode(Chunk), StyleNo, Para, 0);
    if (!Added) SetAddAsParagraphs(Mode);
    if (State.PageBreak) SetPageBreakBefore(GetItemCount() - 1, true);
    State.NewLine = false;
    State.PageBreak = false;
    Chunk.clear();
    Added = true;
  };
  for (size_t I = Start; I < W.size(); ++I) {
    const char16_t C = W[I];
    if (State.Skip != 0) {
      const bool Skipped = C == State.Skip;
      State.Skip = 0;
      if (Skipped) continue;
    }
    switch (C) {
      case chTab:
        if (!TabItems) break;
        AddChunk();
        SetAddAsParagraphs(!AsSingleParagraph);
        if (!AddTabItem(*this, StyleNo, State)) Chunk += C;
        continue;
      case chLF:
      case chCR:
        AddChunk();
        SetAddAsParagraphs(!AsSingleParagraph);
        State.NewLine = true;
        State.Skip = C == chLF ? chCR : chLF;
        State.ParaNo = NextParaNo;
        continue;
      case chVT:
      case chLineSeparator:
      case chParaSeparator:
        AddChunk();
        SetAddAsParagraphs(C == chParaSeparator);
        State.NewLine = true;
        State.ParaNo = NextParaNo;
        continue;
      case chFF:
        AddChunk();
        State.NewLine = true;
        State.ParaNo = NextParaNo;
        if (PageBreaks) State.PageBreak = true;
        continue;
      default:
        break;
    }
    Chunk += C;
  }
  AddChunk();
}

bool TCustomRVData::LoadTextW(const std::filesystem::path& FileName, int32_t StyleNo, int32_t ParaNo,
                              bool AsSingleParagraph) {
  // A file that cannot be opened answers False like every other file-level load.
  std::string Text;
  try {
    TFileStream Stream(FileName, fmOpenRead);
    Text = ReadStreamRest(Stream);
  } catch (const EInputError& E) {
    SetLastFileError(E.Message());
    return false;
  }
  return LoadUtf16Bytes(Text, StyleNo, ParaNo, AsSingleParagraph);
}

bool TCustomRVData::LoadUtf16Bytes(const std::string& Text, int32_t StyleNo, int32_t ParaNo, bool AsSingleParagraph) {
  try {
    CheckUnicodeTextLength(Text.size());
    std::u16string W = RawUnicodeToWideString(Text);
    if (!W.empty() && W[0] == 0xFFFE) SwapUnicodeBytes(W.data(), W.size());
    AddTextBlockW(Text, StyleHoldingText(*this, StyleNo, W), ParaNo, ParaNo, AsSingleParagraph);
  } catch (const EInputError& E) {
    SetLastFileError(E.Message());
    return false;
  }
  return true;
}

bool TCustomRVData::LoadText(const std::filesystem::path& FileName, int32_t StyleNo, int32_t ParaNo,
                             bool AsSingleParagraph) {
  std::string Bytes;
  SetLastFileError(std::string());
  try {
    Bytes = ReadFileBytes(FileName);
  } catch (const EInputError& E) {
    SetLastFileError(E.Message());
    return false;
  }
  return LoadTextBytes(Bytes, StyleNo, ParaNo, AsSingleParagraph);
}

bool TCustomRVData::LoadTextBytes(const std::string& Bytes, int32_t StyleNo, int32_t ParaNo, bool AsSingleParagraph) {
  SetLastFileError(std::string());
  if (LooksLikeUtf16(Bytes)) {
    if (!IsBigEndianUtf16(Bytes)) return LoadUtf16Bytes(Bytes, StyleNo, ParaNo, AsSingleParagraph);
    // Big-endian, with its mark or without: in the stored order (a mark becomes the stored one).
    std::string Little = Bytes;
    for (size_t I = 0; I + 1 < Little.size(); I += 2) std::swap(Little[I], Little[I + 1]);
    return LoadUtf16Bytes(Little, StyleNo, ParaNo, AsSingleParagraph);
  }
  const bool Utf8Mark = Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (!Utf8Mark && !LooksLikeUtf8(Bytes)) {
    TReadOnlyMemoryStream Stream(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    return LoadTextFromStream(Stream, StyleNo, ParaNo, AsSingleParagraph);
  }
  try {
    std::u16string W = Utf8ToUtf16(Bytes.substr(Utf8Mark ? 3 : 0));
    if (W.empty()) return true;
    // A zero byte is "?", as in 8-bit text.
    std::replace(W.begin(), W.end(), u'\0', u'?');
    AddTextBlockW(WideToRawUnicode(W), StyleHoldingText(*this, StyleNo, W), ParaNo, ParaNo, AsSingleParagraph);
  } catch (const EInputError& E) {
    SetLastFileError(E.Message());
    return false;
  }
  return true;
}

bool TCustomRVData::SaveTextToStream(const std::string& Path, TStream& Stream, int LineWidth, bool SelectionOnly,
                                     bool TextOnly, bool Unicode, bool UnicodeWriteSignature) {
  try {
    int StartItemNo = 0, EndItemNo = -1, StartOffs = 0, EndOffs = 0;
    GetSaveLimits(SelectionOnly ? rvsrSelection : rvsrWhole, StartItemNo, EndItemNo, StartOffs, EndOffs);
    if (StartItemNo < 0 || StartItemNo > EndItemNo || EndItemNo >= GetItemCount()) return true;
    const unsigned DefCodePage = GetDefaultCodePage();
    if (Unicode && UnicodeWriteSignature) Stream.WriteString(std::string("\xFF\xFE", 2));
    const std::string CRLF = Unicode ? AnsiToRawUnicode(DefCodePage, "\r\n") : std::string("\r\n");
    // The plain text of a non-text item, in the output's encoding.
    auto ItemPlainText = [&](int I) {
      TCustomRVItemInfo* Item = GetItem(I);
      const bool ItemUnicode = Unicode && Item->TestTrait(itUnicodeText);
      std::string Piece;
      Item->GetPlainText(LineWidth, this, GetItemTextRaw(I), Path, TextOnly, ItemUnicode, Piece);
      if (Unicode && !ItemUnicode) Piece = AnsiToRawUnicode(DefCodePage, Piece);
      return Piece;
    };
    // A list paragraph's marker is written where the selection holds it (starts at it, before
    // the paragraph's text): a word selected in a list line is that word, as a word elsewhere.
    for (int I = StartItemNo; I <= EndItemNo; ++I) {
      TCustomRVItemInfo* Item = GetItem(I);
      if (I > StartItemNo && IsFromNewLine(I)) Stream.WriteString(CRLF);
      std::string Piece;
      if (Item->StyleNo >= 0) {
        const TRVItemOptions Opt = Item->ItemOptions;
        Piece = CopySavedItemText(GetItemTextRaw(I), Opt, I, StartItemNo, EndItemNo, StartOffs, EndOffs);
        std::string Own;
        if (DoSaveItemToFile(Path, this, I, rvsfText, Unicode, Own)) {
          Stream.WriteString(Own);
          continue;
        }
        const bool ItemUnicode = (Opt & rvifUnicodeText) != 0;
        if (!Unicode && ItemUnicode)
          Piece = RawUnicodeToAnsi(DefCodePage, Piece);
        else if (Unicode && !ItemUnicode)
          Piece = AnsiToRawUnicode(GetStyleCodePage(GetActualStyle(Item)), Piece);
      } else {
        if (TextOnly && !Item->TestTrait(itInTextOnlyOutput)) continue;
        if (I == StartItemNo && StartOffs >= 1) continue;
        if (I == EndItemNo && EndOffs <= 0) continue;
        std::string Own;
        if (DoSaveItemToFile(Path, this, I, rvsfText, Unicode, Own)) {
          Stream.WriteString(Own);
          continue;
        }
        Piece = ItemPlainText(I);
      }
      Stream.WriteString(Piece);
    }
  } catch (const std::exception& E) {
    ReportSwallowed(std::current_exception(), "save");
    SetLastFileError(E.what());
    return false;
  }
  return true;
}

bool TCustomRVData::SaveText(const std::filesystem::path& FileName, int LineWidth, bool Unicode) {
  const std::string Path = FileName.parent_path().string();
  return SaveFileAtomically(FileName, [&](TStream& Stream) {
    return SaveTextToStream(Path, Stream, LineWidth, false, false, Unicode, Unicode);
  });
}

}  // namespace quillamy
