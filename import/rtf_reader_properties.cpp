#include "import/rtf_reader_properties.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/rv_data.h"
#include "model/rv_font_info.h"
#include "model/rv_graphic_item.h"
#include "model/rv_item_kinds.h"
#include "model/rv_nesting_limit.h"
#include "model/rv_para_info.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_tab_item.h"
#include "model/rv_unicode.h"
#include "model/similarity_weights.h"
#include "platform/base/arith.h"
#include "platform/base/ascii_case.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/base/string_list.h"
#include "platform/base/unicode_strings.h"
#include "platform/fonts/sized_font.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/graphic_class.h"
#include "platform/graphics/metafile.h"

namespace quillamy {

namespace {

int VShiftKind(int32_t V) { return V < 0 ? 1 : V > 0 ? 2 : 0; }

// The properties an exact text-style match requires equal, mixed into one number (the
// name's letters and the charset are compared by the match itself).
uint64_t MixKey(uint64_t Key, std::initializer_list<int64_t> Values) {
  for (const int64_t V : Values) {
    Key = (Key ^ static_cast<uint64_t>(V)) * 0x9E3779B97F4A7C15ull;
    Key ^= Key >> 29;
  }
  return Key;
}

uint64_t TextStyleKey(bool Unicode, int32_t Size, TColor Color, TColor BackColor, int64_t StyleBits, int32_t Scale,
                      int32_t Spacing, int64_t StyleEx, int VShift, size_t NameLength) {
  return MixKey(Unicode ? 1 : 0, {int64_t{Size}, int64_t{Color}, int64_t{BackColor}, StyleBits, int64_t{Scale},
                                  int64_t{Spacing}, StyleEx, int64_t{VShift}, static_cast<int64_t>(NameLength)});
}

// The properties an exact paragraph-style match requires equal first (alignment, indents and
// spacing), mixed into one number; the match itself compares the rest.
uint64_t ParaStyleKey(TRVAlignment Alignment, int32_t Left, int32_t Right, int32_t First, int32_t Before,
                      int32_t After) {
  return MixKey(Alignment, {Left, Right, First, Before, After});
}

// One RTF border side as a paragraph-style border: kind, width and internal width.
struct TConvertedSide {
  TRVBorderStyle Style = rvbNone;
  int32_t Width = 0;
  int32_t Internal = 0;
};

TConvertedSide ConvertSide(uint8_t Kind, int32_t WidthTw, bool SideFlag, double TwipsToPixels) {
  const double W = WidthTw * TwipsToPixels;
  auto R = [](double V) { return Round32(V); };
  auto Inside = [SideFlag] { return SideFlag ? rvbThickOutside : rvbThickInside; };
  auto Outside = [SideFlag] { return SideFlag ? rvbThickInside : rvbThickOutside; };
  TConvertedSide S;
  switch (Kind) {
    case 0:
      return S;
    case 7:
      S = {rvbSingle, 1, 0};
      break;
    case 2:
      S = {rvbSingle, R(2 * W), 0};
      break;
    case 4:
    case 22:
      S = {rvbDouble, R(W), 0};
      S.Internal = 2 * S.Width - 1;
      break;
    case 11:
      S = {rvbTriple, R(W), 0};
      S.Internal = 2 * S.Width - 1;
      break;
    case 12:
      S = {Inside(), R(W / 2), 0};
      S.Internal = S.Width + (S.Width + 1) / 2;
      break;
    case 13:
      S = {Outside(), R(3 * W / 8) + 1, 0};
      S.Internal = S.Width + (S.Width + 1) / 2;
      break;
    case 14:
      S = {rvbTriple, R(W / 3), 0};
      S.Internal = 2 * S.Width - 1;
      break;
    case 15:
      S = {Inside(), R(W / 2), 0};
      S.Internal = 2 * S.Width + (S.Width + 1) / 2;
      break;
    case 16:
      S = {Outside(), R(W / 2), 0};
      S.Internal = 2 * S.Width + (S.Width + 1) / 2;
      break;
    case 17:
      S = {rvbTriple, R(W / 2), 0};
      S.Internal = 3 * S.Width - 1;
      break;
    case 18:
      S = {Inside(), 1, R(W) + 1};
      break;
    case 19:
      S = {Outside(), 1, R(W) + 1};
      break;
    case 20:
      S = {rvbTriple, 1, R(W)};
      break;
    default:
      S = {rvbSingle, R(W), 0};
      break;
  }
  return S;
}

int32_t BorderTotal(TRVBorderStyle Style, int32_t W, int32_t IW) {
  switch (Style) {
    case rvbSingle:
      return W;
    case rvbDouble:
      return 2 * W + IW;
    case rvbTriple:
      return 3 * W + 2 * IW;
    case rvbThickInside:
    case rvbThickOutside:
      return 3 * W + IW;
    default:
      return 0;
  }
}

TRVTabAlign TabAlignOf(uint8_t Kind) { return Kind == 1 || Kind == 3 ? rvtaRight : Kind == 2 ? rvtaCenter : rvtaLeft; }
std::string TabLeaderOf(uint8_t Leader) {
  switch (Leader) {
    case 1:
      return ".";
    case 2:
      return "\xB7";
    case 3:
      return "-";
    case 4:
      return "_";
    case 5:
      return "=";
    default:
      return "";
  }
}

// The paragraph's RTF values in pixels, its border converted, as a style would hold them.
struct TParaValues {
  int32_t L = 0, R = 0, F = 0, SB = 0, SA = 0;  // raised by the border
  int32_t RawL = 0, RawR = 0, RawF = 0, RawSB = 0, RawSA = 0;
  bool HasBorder = false;
  TRVBorderStyle Style = rvbNone;
  int32_t Width = 0, Internal = 0;
  TColor Color = clNone;
  bool Visible[4] = {false, false, false, false};  // left, top, right, bottom
  int32_t Off[4] = {0, 0, 0, 0};
  TConvertedSide Sides[4];
};

}  // namespace

TRVRTFReaderPropertiesImpl::TRVRTFReaderPropertiesImpl() = default;
TRVRTFReaderPropertiesImpl::~TRVRTFReaderPropertiesImpl() = default;

void TRVRTFReaderPropertiesImpl::Assign(const TPersistent* Source) {
  if (auto* S = dynamic_cast<const TRVRTFReaderPropertiesImpl*>(Source)) {
    UnicodeMode = S->UnicodeMode;
    TextStyleMode = S->TextStyleMode;
    ParaStyleMode = S->ParaStyleMode;
    IgnorePictures = S->IgnorePictures;
    IgnoreTables = S->IgnoreTables;
    SkipHiddenText = S->SkipHiddenText;
    ParaStyleNo_ = S->ParaStyleNo_;
    TextStyleNo_ = S->TextStyleNo_;
    UseHypertextStyles = S->UseHypertextStyles;
    LineBreaksAsParagraphs = S->LineBreaksAsParagraphs;
    ExtractMetafileBitmaps = S->ExtractMetafileBitmaps;
    ConvertHighlight = S->ConvertHighlight;
    return;
  }
  TRVRTFReaderProperties::Assign(Source);
}

// ---------------------------------------------------------------------------------------------
// Entry points

int TRVRTFReaderPropertiesImpl::ReadFromFile(const std::filesystem::path& FileName, TCustomRVData* AData) {
  try {
    RVData = AData;
    InsertMode = false;
    InsertIndex = AData->GetItemCount();
    FirstInsertedIndex = -1;
    return Run(nullptr, &FileName);
  } catch (const EInputError&) {
    ResultCode = rtf_rr_Exception;
    return ResultCode;
  }
}

int TRVRTFReaderPropertiesImpl::ReadFromStream(TStream& Stream, TCustomRVData* AData) {
  try {
    RVData = AData;
    InsertMode = false;
    InsertIndex = AData->GetItemCount();
    FirstInsertedIndex = -1;
    return Run(&Stream, nullptr);
  } catch (const EInputError&) {
    ResultCode = rtf_rr_Exception;
    return ResultCode;
  }
}

int TRVRTFReaderPropertiesImpl::InsertFromStream(TStream& Stream, TCustomRVData* AData, int& Index) {
  RVData = AData;
  InsertMode = true;
  InsertIndex = Index;
  FirstInsertedIndex = -1;
  TScopeGuard Report([&] { Index = FirstInsertedIndex; });
  try {
    Run(&Stream, nullptr);
  } catch (const EAbort&) {
    if (!Refused) throw;
    ResultCode = rtf_rr_HandlerFailed;
  }
  return ResultCode;
}

namespace {

// A text of the document information as it is kept: UTF-8 on one line, without the blanks
// around it (line and tab characters become blanks).
std::string InfoText(std::u16string Text) {
  for (char16_t& C : Text)
    if (C < u' ') C = u' ';
  const size_t First = Text.find_first_not_of(u' ');
  if (First == std::u16string::npos) return std::string();
  return Utf16ToUtf8(Text.substr(First, Text.find_last_not_of(u' ') - First + 1));
}

}  // namespace

int TRVRTFReaderPropertiesImpl::Run(TStream* Stream, const std::filesystem::path* FileName) {
  TRVRTFReader R;
  // Tables still being built when a read fails go with the handler, after the detach.
  std::unique_ptr<TRVRTFTableHandler> Tables;
  if (!IgnoreTables)
    if (const auto& MakeHandler = GetRTFTableHandlerFactory()) Tables = MakeHandler(*this);
  Warnings.clear();
  const int CountBefore = RVData->GetItemCount();
  const int FirstItemNo = InsertMode ? InsertIndex : CountBefore;
  try {
    TableHandler_ = Tables.get();
    Attach(R);
    ErrorOffset = -1;
    PageSetup = TPageSetup();
    DocumentInfo = TDocumentInfo();
    ResultCode = FileName ? R.ReadFromFile(*FileName) : R.ReadFromStream(*Stream);
    DocumentInfo.Title = InfoText(R.InfoTitle());
    if (ResultCode != rtf_rr_Ok && ResultCode != rtf_rr_CannotOpen) ErrorOffset = R.StoppedAt();
  } catch (...) {
    Warnings = std::move(R.Warnings);
    // Detaching finishes the document's markers: work of its own, not a flag to restore.
    Detach();
    throw;
  }
  Warnings = std::move(R.Warnings);
  Detach();
  TakeLinksToBookmarksAsWritten(FirstItemNo, FirstItemNo + RVData->GetItemCount() - CountBefore);
  if (ResultCode == rtf_rr_TablesTooDeep) RVData->SetLastFileError(TablesNestedTooDeeplyText);
  return ResultCode;
}

void TRVRTFReaderPropertiesImpl::Attach(TRVRTFReader& R) {
  Reader = &R;
  const int Ppi = GetScreenPixelsPerInch();
  TwipsToPixels = Ppi / 1440.0;
  RVStyle = RVData->GetRVStyle();
  if (!RVStyle) throw EViruZoviError("RTF import needs a style sheet");
  R.PixelsPerInch = Ppi;
  R.ConvertHighlight = static_cast<TRVRTFHighlightConvert>(ConvertHighlight);
  R.BasePath = BasePath;
  R.ExtractMetafileBitmaps = ExtractMetafileBitmaps;
  R.OnUpdateMarker = [this](TRVRTFReader&) { MarkerEvent(); };
  LastMarkerIndex = -1;
  LastMarkerFromListTable = false;
  PendingBookmark.clear();
  BookmarksPlaced_.clear();
  PlacesAsWritten_.clear();
  LevelListMap.clear();
  LevelOverrideMap.clear();
  ListTableMap.clear();
  ListTableConverted = false;
  OldListCount = 0;
  R.OnNewText = [this](TRVRTFReader&, const std::string& T, TRVRTFPosition P) { TextHandler(T, P); };
  if (UnicodeMode == rvruMixed || UnicodeMode == rvruOnlyUnicode)
    R.OnNewUnicodeText = [this](TRVRTFReader&, const std::u16string& T, TRVRTFPosition P) { UnicodeTextHandler(T, P); };
  if (UnicodeMode == rvruMixed && TextStyleMode == rvrsAddIfNeeded && JoinsRuns)
    R.OnPlainTextJoinsUnicode = [this](TRVRTFReader&, const std::u16string& Pending, TRVRTFPosition P) {
      return PlainTextJoinsUnicode(Pending, P);
    };
  if (!IgnorePictures) {
    R.OnNewPicture = [this](TRVRTFReader&, TRVRTFPicture* Pic, std::unique_ptr<TGraphic>& G, TRVRTFPosition P,
                            const std::string& Name, bool& Inserted) { PictureHandler(Pic, G, P, Name, Inserted); };
    R.OnImportPicture = [this](TRVRTFReader&, const std::string& Location, std::unique_ptr<TGraphic>& G, bool&) {
      CurrentData->DoImportPicture(Location, 0, 0, G);
    };
  }
  if (RVData->HasProgressHandler())
    R.OnProgress = [this](TRVRTFReader&, TRVRTFProgressStage Stage, uint8_t Pct) {
      RVData->GetAbsoluteRootData()->DoProgress(rvloLoading, static_cast<TRVProgressStage>(Stage), Pct);
    };
  R.DefCodePage = RVData->GetDefaultCodePage();
  // The place is the next item: a bookmark before text marks that text.
  R.OnBookmark = [this](TRVRTFReader&, const std::string& Name) { PendingBookmark = Name; };
  R.OnRequiredPageBreak = [this](TRVRTFReader&) {
    PageBreakData = CurrentData;
    PageBreakPending = true;
    BreakEndedParaIn = nullptr;
  };
  R.SeparateTabs = RVStyle->SpacesInTab == 0;
  R.OnEndParsing = [this](TRVRTFReader& Reader) {
    const TRVRTFDocProperties& D = Reader.CurState.DocAttrs;
    PageSetup = TPageSetup();
    PageSetup.Landscape = D.Landscape;
    if (D.PaperGiven) {
      PageSetup.PaperWidthTw = D.PaperWidthTw;
      PageSetup.PaperHeightTw = D.PaperHeightTw;
    }
    if (D.MarginsGiven) {
      PageSetup.MarginLeftTw = D.MarginLeftTw;
      PageSetup.MarginTopTw = D.MarginTopTw;
      PageSetup.MarginRightTw = D.MarginRightTw;
      PageSetup.MarginBottomTw = D.MarginBottomTw;
    }
  };
  if (!IgnoreTables) R.OnTable = [this](TRVRTFReader&, TRVRTFTableEventKind K) { TableEvent(K); };
  PageBreakPending = false;
  PageBreakData = nullptr;
  BreakEndedParaIn = nullptr;
  InsertedCount = 0;
  TextStyleIndex_.Reset();
  ParaStyleIndex_.Reset();
  FirstItem = true;
  Refused = false;
  FullReformat = false;
  CurrentData = RVData;
  DefaultParaNoCache = -1;
  HeaderY = FooterY = -1;
  HFKind = 0;
  if (HeaderTarget || FooterTarget) {
    R.OnHeaderFooter = [this](TRVRTFReader&, TRVRTFHeaderFooterType T, bool Starting, bool& Supported) {
      HeaderFooterHandler(T, Starting, Supported);
    };
    for (TCustomRVData* T : {HeaderTarget, FooterTarget})
      if (T) T->Clear();
  }
}

void TRVRTFReaderPropertiesImpl::HeaderFooterHandler(TRVRTFHeaderFooterType HFType, bool Starting, bool& Supported) {
  Supported = false;
  if (!Starting) {
    MarkerEvent();
    CurrentData = RVData;
    HFKind = 0;
  } else if (HFType == rtf_hf_Header && HeaderTarget) {
    MarkerEvent();
    CurrentData = HeaderTarget;
    CurrentData->Clear();
    HeaderY = ToPixels(Reader->CurState.SectionAttrs.HeaderPosTw);
    Supported = true;
    HFKind = 1;
  } else if (HFType == rtf_hf_Footer && FooterTarget) {
    MarkerEvent();
    CurrentData = FooterTarget;
    CurrentData->Clear();
    FooterY = ToPixels(Reader->CurState.SectionAttrs.FooterPosTw);
    Supported = true;
    HFKind = 2;
  }
  if (TRVStyle* S = CurrentData->GetRVStyle()) RVStyle = S;
}

void TRVRTFReaderPropertiesImpl::Detach() {
  if (Reader) MarkerEvent();
  TableHandler_ = nullptr;
  CurrentData = RVData;
  Reader = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Text

int32_t TRVRTFReaderPropertiesImpl::ToPixels(int32_t Twips) const { return Round32(Twips * TwipsToPixels); }

// Exact and at-least spacing (\slN\slmult0) have no line-spacing type of their own: a paragraph
// style spaces its lines by a percentage of their height or by pixels between them. The pixels
// between lines that put lines of the paragraph's current font |N| twips apart come nearest;
// lines with larger letters grow, as at-least spacing does.
int32_t TRVRTFReaderPropertiesImpl::ExactLineSpace() const {
  const auto& P = Reader->CurState.ParaAttrs;
  const int64_t Twips = std::min<int64_t>(std::abs(static_cast<int64_t>(P.LineSpacing)), 1440 * 22);
  uint8_t Charset = 0;
  const std::string& Name = EffectiveFont(Charset);
  TLogFont LogFont;
  const int32_t SizePt = std::clamp<int32_t>(Reader->CurState.CharAttrs.SizePt, 1, MaxRTFFontSizePt);
  LogFont.lfHeight = -Round32(SizePt * 20 * TwipsToPixels);
  LogFont.lfCharSet = Charset;
  LogFont.lfFaceName = CodePageToUnicode(Name, GetACP());
  const int32_t Natural = TSizedFont::Get(LogFont, Round32(1440 * TwipsToPixels))->GetTextMetrics().tmHeight;
  return std::max<int32_t>(0, Round32(static_cast<double>(Twips) * TwipsToPixels) - Natural);
}

const std::string& TRVRTFReaderPropertiesImpl::EffectiveFont(uint8_t& Charset) const {
  const auto& C = Reader->CurState.CharAttrs;
  const auto& Fonts = Reader->FontTable.Items;
  const bool Valid = C.FontPos >= 0 && C.FontPos < static_cast<int32_t>(Fonts.size());
  const std::string* Name;
  if (Valid) {
    Name = &Fonts[static_cast<size_t>(C.FontPos)].FontName;
    Charset = Fonts[static_cast<size_t>(C.FontPos)].FontCharset;
  } else {
    // No font table: the text keeps the font of text style 0 rather than losing its formatting.
    const TFontInfo* S0 = RVStyle->TextStyles().GetItem(0);
    Name = &S0->FontName;
    Charset = S0->Charset;
  }
  if (!C.FontNameOverride.empty()) {
    Name = &C.FontNameOverride;
    if (*Name == "Symbol" || *Name == "Wingdings") Charset = 2;
  }
  return *Name;
}

void TRVRTFReaderPropertiesImpl::TextHandler(const std::string& Text, TRVRTFPosition Position) {
  if (SkipHiddenText && Reader->CurState.CharAttrs.Hidden) return;
  int32_t StyleNo = -1;
  const bool Unicode = UnicodeMode == rvruOnlyUnicode || ContinuesUnicodeRun(Position, StyleNo);
  InsertText(Text, false, Unicode, Position, StyleNo);
}

bool TRVRTFReaderPropertiesImpl::ContinuesUnicodeRun(TRVRTFPosition Position, int32_t& StyleNo) {
  // Mixed mode keeps text in the code page where it can. But the spaces and punctuation
  // between words of a script the code page lacks would then split its run into runs of
  // their own, and the words of a right-to-left phrase could no longer be laid out in their
  // order: text that continues a Unicode run of the same formatting stays in it.
  if (UnicodeMode != rvruMixed || Position != rtf_ts_ContinuePara || TextStyleMode != rvrsAddIfNeeded) return false;
  const int Before = CurrentData == RVData ? InsertIndex - 1 : CurrentData->GetItemCount() - 1;
  if (Before < 0 || Before >= CurrentData->GetItemCount()) return false;
  const TCustomRVItemInfo* Item = CurrentData->GetItem(Before);
  if (Item->StyleNo < 0 || !(Item->ItemOptions & rvifUnicodeText) ||
      Item->StyleNo != ExactTextStyle(true, IsInHyperlinkField()))
    return false;
  StyleNo = Item->StyleNo;
  return true;
}

namespace {

// Code pages that read every ASCII byte as the character of that number.
bool KeepsAscii(unsigned CodePage) { return CodePage == 874 || (CodePage >= 1250 && CodePage <= 1258); }

}  // namespace

bool TRVRTFReaderPropertiesImpl::PlainTextJoinsUnicode(const std::u16string& Pending, TRVRTFPosition Position) {
  // Plain text after Unicode text is reported by itself, and continues the Unicode run when
  // the Unicode text made or continued one (ContinuesUnicodeRun): then so does all the text
  // after it, each piece going into the run as it comes (AppendToRun) or joining it after the
  // reading. Where that is sure to happen, the joined text makes the same run. It is sure in
  // the main text and its tables (not the first item, which the container may refuse; not a
  // link, whose items ReadHyperlink makes), in a style that lets runs join, and when the text
  // goes into the run as it is: a known font whose code page reads ASCII unchanged.
  if (FirstItem || HFKind != 0 || IsInHyperlinkField()) return false;
  if (CurrentData == RVData && InsertIndex != RVData->GetItemCount()) return false;
  const auto& C = Reader->CurState.CharAttrs;
  const auto& Fonts = Reader->FontTable.Items;
  if ((SkipHiddenText && C.Hidden) || C.FontUndefined || C.FontPos < 0 ||
      C.FontPos >= static_cast<int32_t>(Fonts.size()))
    return false;
  unsigned CP = CharsetToCodePage(Fonts[static_cast<size_t>(C.FontPos)].FontCharset);
  if (CP == 0) CP = Reader->CodePage;
  if (CP == 0 || !KeepsAscii(ResolveCodePage(CP))) return false;
  const int32_t StyleNo = ExactTextStyle(true, false);
  if (StyleNo >= 0 && (RVStyle->TextStyles().GetItem(StyleNo)->Protection & (rvprModifyProtect | rvprConcateProtect)))
    return false;
  int32_t RunStyleNo;
  return !CanConvertRawUnicodeToAnsi(CP, Utf16ToRawLE(Pending)) || ContinuesUnicodeRun(Position, RunStyleNo);
}

void TRVRTFReaderPropertiesImpl::UnicodeTextHandler(const std::u16string& Text, TRVRTFPosition Position) {
  if (SkipHiddenText && Reader->CurState.CharAttrs.Hidden) return;
  // Symbol characters (the private-use range U+F020-U+F0FF) in a font the document does not
  // define (other programs write bullets so) are drawn with the Symbol font: in any other font
  // they have no glyph and vanish.
  auto& Attrs = Reader->CurState.CharAttrs;
  const bool Undefined =
      Attrs.FontUndefined || Attrs.FontPos < 0 || Attrs.FontPos >= static_cast<int32_t>(Reader->FontTable.Items.size());
  const auto IsSymbol = [](char16_t Ch) { return Ch >= 0xF020 && Ch <= 0xF0FF; };
  if (Undefined && Attrs.FontNameOverride.empty() && std::any_of(Text.begin(), Text.end(), IsSymbol)) {
    for (size_t I = 0; I < Text.size();) {
      const bool Symbol = IsSymbol(Text[I]);
      size_t J = I;
      while (J < Text.size() && IsSymbol(Text[J]) == Symbol) ++J;
      if (Symbol) Attrs.FontNameOverride = "Symbol";
      try {
        UnicodeTextHandler(Text.substr(I, J - I), I == 0 ? Position : rtf_ts_ContinuePara);
      } catch (...) {
        Attrs.FontNameOverride.clear();
        throw;
      }
      Attrs.FontNameOverride.clear();
      I = J;
    }
    return;
  }
  bool Unicode = UnicodeMode == rvruMixed || UnicodeMode == rvruOnlyUnicode;
  const std::string Raw = Utf16ToRawLE(Text);
  int32_t StyleNo = -1;
  if (UnicodeMode == rvruMixed) {
    const auto& C = Reader->CurState.CharAttrs;
    const auto& Fonts = Reader->FontTable.Items;
    if (C.FontPos >= 0 && C.FontPos < static_cast<int32_t>(Fonts.size())) {
      unsigned CP = CharsetToCodePage(Fonts[static_cast<size_t>(C.FontPos)].FontCharset);
      if (CP == 0) CP = Reader->CodePage;
      if (CP != 0 && CanConvertRawUnicodeToAnsi(CP, Raw) && !ContinuesUnicodeRun(Position, StyleNo)) {
        InsertText(RawUnicodeToAnsi(CP, Raw), false, false, Position, -1);
        return;
      }
    }
  }
  InsertText(Raw, true, Unicode, Position, StyleNo);
}

void TRVRTFReaderPropertiesImpl::InsertText(const std::string& Text, bool IsWide, bool Unicode, TRVRTFPosition Position,
                                            int32_t StyleNo) {
  if (LineBreaksAsParagraphs && Position == rtf_ts_NewLine) Position = rtf_ts_NewPara;
  if (StyleNo < 0) StyleNo = GetTextStyleNo(Unicode);
  const bool IsTab = IsWide ? Text == std::string("\t\0", 2) : Text == "\t";
  if (RVStyle->SpacesInTab == 0 && IsTab) {
    auto Tab = std::make_unique<TRVTabItemInfo>(CurrentData);
    Tab->StyleNo = rvsTab;
    Tab->TextStyleNo = StyleNo;
    Tab->ParaNo = GetParaNoForItem(Position);
    InsertRTFItem(std::string(), std::move(Tab), Position);
    return;
  }
  if (AppendToRun(Text, IsWide, Position, StyleNo)) return;
  std::string ItemText = Text;
  auto Item = MakeTextItem(ItemText, IsWide, GetParaNoForItem(Position), StyleNo);
  InsertRTFItem(std::move(ItemText), std::move(Item), Position);
}

bool TRVRTFReaderPropertiesImpl::AppendToRun(const std::string& Text, bool IsWide, TRVRTFPosition Position,
                                             int32_t StyleNo) {
  // Only where the join will be made (the main text and its tables), and only text that would
  // become a plain item of its own: no bookmark, page break or link goes with it.
  if (!JoinsRuns || HFKind != 0 || Position != rtf_ts_ContinuePara || Text.empty()) return false;
  if (!PendingBookmark.empty() || PageBreakPending || IsInHyperlinkField()) return false;
  if (CurrentData == RVData && (FirstItem || InsertIndex != RVData->GetItemCount())) return false;
  const int Before = CurrentData->GetItemCount() - 1;
  if (Before < 0 || CurrentData->GetItem(Before)->TestTrait(itFullLine)) return false;
  const bool UniStyle = RVStyle->TextStyles().GetItem(StyleNo)->Unicode;
  if (!CurrentData->JoinsPlainRun(Before, StyleNo, UniStyle)) return false;
  // Text that its conversion would leave as it is goes into the run as it stands.
  if (IsWide == UniStyle && Text.find('\t') == std::string::npos) {
    CurrentData->Items().AppendText(Before, Text);
    return true;
  }
  std::string Converted = Text;
  ConvertRunText(Converted, IsWide, StyleNo);
  CurrentData->Items().AppendText(Before, Converted);
  return true;
}

void TRVRTFReaderPropertiesImpl::ConvertRunText(std::string& Text, bool IsWide, int32_t StyleNo) {
  const bool UniStyle = RVStyle->TextStyles().GetItem(StyleNo)->Unicode;
  if (IsWide && !UniStyle) {
    Text = Reader->UnicodeToAnsi(RawLEToUtf16(Text));
  } else if (!IsWide && UniStyle) {
    const auto& C = Reader->CurState.CharAttrs;
    const auto& Fonts = Reader->FontTable.Items;
    unsigned CP = 0;
    if (C.FontPos >= 0 && C.FontPos < static_cast<int32_t>(Fonts.size()))
      CP = CharsetToCodePage(Fonts[static_cast<size_t>(C.FontPos)].FontCharset);
    // A font of the default charset reads its bytes in the document's code page.
    if (CP == 0) CP = Reader->CodePage;
    Text = AnsiToRawUnicode(CP, Text);
  }
  // Only tabs are replaced: text without a tab byte stays as it is, not copied.
  if (Text.find('\t') != std::string::npos) Text = CurrentData->ReplaceTabs(Text, StyleNo, false);
}

std::unique_ptr<TCustomRVItemInfo> TRVRTFReaderPropertiesImpl::MakeTextItem(std::string& Text, bool IsWide,
                                                                            int32_t ParaNo, int32_t StyleNo) {
  auto Item = CreateItemForStyleNo(StyleNo, CurrentData);
  if (!Item) throw EViruZoviError("No text item class");
  Item->PrepareForLoad(rvlfRTF);
  if (RVStyle->TextStyles().GetItem(StyleNo)->Unicode) Item->ItemOptions |= rvifUnicodeText;
  ConvertRunText(Text, IsWide, StyleNo);
  if (IsInHyperlinkField()) {
    std::string Hint = Item->Hint;
    ReadHyperlink(StyleNo, Item->Tag, Text, Hint);
    Item->Hint = std::move(Hint);
  }
  Item->StyleNo = StyleNo;
  Item->ParaNo = ParaNo;
  return Item;
}

// ---------------------------------------------------------------------------------------------
// Text styles

int32_t TRVRTFReaderPropertiesImpl::GetTextStyleNo(bool Unicode) {
  const bool Hyperlink = IsInHyperlinkField();
  switch (TextStyleMode) {
    case rvrsUseSpecified:
      return TextStyleNo_;
    case rvrsUseClosest:
      return ClosestTextStyle(Unicode, Hyperlink);
    default: {
      const int32_t N = ExactTextStyle(Unicode, Hyperlink);
      return N >= 0 ? N : NewTextStyle(Unicode, Hyperlink);
    }
  }
}

int32_t TRVRTFReaderPropertiesImpl::ShownSize(const TRVRTFCharProperties& C) const {
  return C.VShift != rtf_vs_None && !Reader->ShiftedTextAtItsSize ? RTFHalfRound(C.SizePt) : C.SizePt;
}

int32_t TRVRTFReaderPropertiesImpl::ClosestTextStyle(bool Unicode, bool Hyperlink) {
  const auto& C = Reader->CurState.CharAttrs;
  uint8_t Charset;
  const std::string LName = AsciiLower(EffectiveFont(Charset));
  const int32_t Size = ShownSize(C);
  const int32_t Spacing = ToPixels(C.SpacingTw);
  const auto& Styles = RVStyle->TextStyles();
  int32_t Best = 0, Result = 0;
  for (int I = 0; I < Styles.Count(); ++I) {
    const TFontInfo* S = Styles.Items(I);
    if (S->Unicode != Unicode) continue;
    if (Hyperlink && !S->Jump) continue;
    if (!Hyperlink && !UseHypertextStyles && S->Jump) continue;
    int32_t Score = 0;
    if (AsciiLower(S->FontName) == LName) Score += 10000;
    if (S->Charset == Charset)
      Score += 50000;
    else if (S->Charset == 1 || Charset == 1)
      Score += 12500;
    Score += IntSimilarityWeight(Size, S->Size, 10000);
    Score += ColorSimilarityWeight(S->Color, C.TextColor, 3333, 3000);
    Score += ColorSimilarityWeight(S->BackColor, C.BackColor, 10000, 50000);
    if (((S->StyleEx & rvfsAllCaps) != 0) == ((C.ExtraStyles & rtf_es_Caps) != 0)) Score += 50000;
    const uint8_t Sb = S->Style.Bits();
    for (uint8_t Bit : {uint8_t(1), uint8_t(2), uint8_t(4), uint8_t(8)})
      if (((Sb & Bit) != 0) == ((C.Styles & Bit) != 0)) Score += 50000;
    if ((Sb == 0) == (C.Styles == 0)) Score += 50000;
    Score += Round32((1.0 - std::abs(S->CharScale - C.CharWidthPct) / 100.0) * 300);
    Score += IntSimilarityWeight(Spacing, S->CharSpacing, 10000);
    if (VShiftKind(S->VShift) == C.VShift) Score += 50000;
    if (S->StyleEx != 0) Score /= 4;
    if (Score > Best) {
      Best = Score;
      Result = I;
    }
  }
  return Result;
}

int32_t TRVRTFReaderPropertiesImpl::ExactTextStyle(bool Unicode, bool Hyperlink) {
  const auto& C = Reader->CurState.CharAttrs;
  uint8_t Charset;
  const std::string& Name = EffectiveFont(Charset);
  const int32_t Size = ShownSize(C);
  const int32_t Spacing = ToPixels(C.SpacingTw);
  const TRVFontStyles WantEx = (C.ExtraStyles & rtf_es_Caps) ? rvfsAllCaps : 0;
  const auto& Styles = RVStyle->TextStyles();
  const std::vector<int32_t>* Found = TextStyleIndex_.Find(
      Styles,
      [](const TFontInfo& S) {
        return TextStyleKey(S.Unicode, S.Size, S.Color, S.BackColor, S.Style.Bits(), S.CharScale, S.CharSpacing,
                            S.StyleEx, VShiftKind(S.VShift), S.FontName.size());
      },
      TextStyleKey(Unicode, Size, C.TextColor, C.BackColor, C.Styles, C.CharWidthPct, Spacing, WantEx, C.VShift,
                   Name.size()));
  if (!Found) return -1;
  // The styles of the key in their order: the first that matches, as a walk of all would find.
  for (const int32_t I : *Found) {
    const TFontInfo* S = Styles.Items(I);
    if (S->Unicode != Unicode) continue;
    if (Hyperlink && !S->Jump) continue;
    if (!Hyperlink && !UseHypertextStyles && S->Jump) continue;
    if (S->Size != Size || S->Color != C.TextColor || S->BackColor != C.BackColor) continue;
    if (S->Style.Bits() != C.Styles || (S->Charset != Charset && S->Charset != 1)) continue;
    if (S->CharScale != C.CharWidthPct || S->CharSpacing != Spacing) continue;
    if (S->StyleEx != WantEx || VShiftKind(S->VShift) != C.VShift) continue;
    if (!SameText(S->FontName, Name)) continue;
    return I;
  }
  return -1;
}

int32_t TRVRTFReaderPropertiesImpl::NewTextStyle(bool Unicode, bool Hyperlink) {
  const auto& C = Reader->CurState.CharAttrs;
  TFontInfo* S = RVStyle->TextStyles().Add();
  S->SetStandard(false);
  S->Jump = Hyperlink;
  S->Unicode = Unicode;
  S->Style = TFontStyles::FromBits(C.Styles);
  S->Size = ShownSize(C);
  S->Color = C.TextColor;
  S->BackColor = C.BackColor;
  S->FontName = EffectiveFont(S->Charset);
  S->CharScale = C.CharWidthPct;
  S->CharSpacing = ToPixels(C.SpacingTw);
  S->VShift = C.VShift == rtf_vs_Subscript ? -25 : C.VShift == rtf_vs_Superscript ? 45 : 0;
  if (C.ExtraStyles & rtf_es_Caps) S->StyleEx |= rvfsAllCaps;
  return RVStyle->TextStyles().Count() - 1;
}

// ---------------------------------------------------------------------------------------------
// Paragraph styles

namespace {

TParaValues ParaValuesOf(const TRVRTFParaProperties& P, double T2P, bool RaiseByBorder) {
  auto Px = [T2P](int32_t Tw) { return Round32(Tw * T2P); };
  TParaValues V;
  V.RawL = V.L = Px(P.LeftIndentTw);
  V.RawR = V.R = Px(P.RightIndentTw);
  V.RawF = V.F = Px(P.FirstIndentTw);
  V.RawSB = V.SB = Px(P.SpaceBeforeTw);
  V.RawSA = V.SA = Px(P.SpaceAfterTw);
  V.HasBorder = P.HasBorder();
  if (!V.HasBorder) return V;
  const auto& B = *P.BorderObj;
  for (int S = 0; S < 4; ++S) {
    const auto Side = static_cast<TRVRTFSide>(S);
    V.Visible[S] = B.Visible(Side);
    if (B.BorderSides[S]) {
      V.Off[S] = Px(B.BorderSides[S]->SpaceTw);
      if (V.Visible[S])
        V.Sides[S] = ConvertSide(B.BorderSides[S]->BorderType, B.BorderSides[S]->WidthTw,
                                 Side == rtf_sd_Right || Side == rtf_sd_Bottom, T2P);
    }
  }
  for (TRVRTFSide S : {rtf_sd_Top, rtf_sd_Left, rtf_sd_Bottom, rtf_sd_Right})
    if (V.Visible[S]) {
      V.Style = V.Sides[S].Style;
      V.Width = V.Sides[S].Width;
      V.Internal = V.Sides[S].Internal;
      V.Color = B.BorderSides[S]->SideColor;
      break;
    }
  if (RaiseByBorder) {
    const int32_t T = BorderTotal(V.Style, V.Width, V.Internal);
    V.L = std::max(V.L, V.Off[rtf_sd_Left] + T - 1);
    V.SB = std::max(V.SB, V.Off[rtf_sd_Top] + T - 1);
    V.R = std::max(V.R, V.Off[rtf_sd_Right] + T - 1);
    V.SA = std::max(V.SA, V.Off[rtf_sd_Bottom] + T - 1);
  }
  return V;
}

// \sl as a percentage of single spacing, of its magnitude (an exact, negative \sl would give a
// negative percentage); \sl0 means single spacing, not lines on top of each other.
int32_t LinePercent(const TRVRTFParaProperties& P) {
  const int64_t Pct = std::min<int64_t>(std::abs(static_cast<int64_t>(P.LineSpacing)) * 100 / 240, 1000000);
  return Pct > 0 ? static_cast<int32_t>(Pct) : 100;
}

// In a right-to-left paragraph \\ql and \\qr name the reading's start and end: \\ql (the
// default) puts the lines at the right.
TRVAlignment VisualAlignment(const TRVRTFParaProperties& P) {
  const auto A = static_cast<TRVAlignment>(std::min<int>(P.Align, rvaJustify));
  if (P.BiDiMode != rvbdRightToLeft) return A;
  return A == rvaLeft ? rvaRight : A == rvaRight ? rvaLeft : A;
}

bool BorderOffsetsEqual(const TRVRect& R, const int32_t* Off) {
  return R.Left == Off[0] && R.Top == Off[1] && R.Right == Off[2] && R.Bottom == Off[3];
}

}  // namespace

void TRVRTFReaderPropertiesImpl::MakeParaStyle(TParaInfo& S) {
  const auto& P = Reader->CurState.ParaAttrs;
  const TParaValues V = ParaValuesOf(P, TwipsToPixels, true);
  S.SetStandard(false);
  S.Alignment = VisualAlignment(P);
  S.BiDiMode = static_cast<TRVBiDiMode>(P.BiDiMode);
  S.FirstIndent = V.F;
  S.LeftIndent = V.L;
  S.RightIndent = V.R;
  S.SpaceBefore = V.SB;
  S.SpaceAfter = V.SA;
  if (P.LineSpacingMult != 0) {
    S.LineSpacing = LinePercent(P);
  } else if (P.LineSpacing != 0) {
    S.LineSpacingType = rvlsSpaceBetween;
    S.LineSpacing = ExactLineSpace();
  }
  S.Background().Color = P.BackgroundColor;
  S.Options = static_cast<TRVParaOptions>((P.KeepTogether ? rvpaoKeepLinesTogether : 0) |
                                          (P.KeepWithNext ? rvpaoKeepWithNext : 0));
  if (P.HasTabs())
    for (const auto& T : *P.Tabs) {
      auto* Tab = S.Tabs().Add();
      Tab->SetPosition(ToPixels(T.TabPosTw));
      Tab->Align = TabAlignOf(T.TabKind);
      Tab->Leader = TabLeaderOf(T.TabLeader);
    }
  if (V.HasBorder) {
    S.Border().Style = V.Style;
    S.Border().Width = V.Width;
    S.Border().InternalWidth = V.Internal;
    S.Border().Color = V.Color;
    S.Border().VisibleBorders().SetValues(V.Visible[0], V.Visible[1], V.Visible[2], V.Visible[3]);
    auto& O = S.Border().BorderOffsets();
    O.Left = V.Off[0];
    O.Top = V.Off[1];
    O.Right = V.Off[2];
    O.Bottom = V.Off[3];
  }
}

int32_t TRVRTFReaderPropertiesImpl::NewParaStyleNo() {
  const auto& P = Reader->CurState.ParaAttrs;
  const TParaValues V = ParaValuesOf(P, TwipsToPixels, true);
  const auto& Styles = RVStyle->ParaStyles();
  const int32_t LinePct = LinePercent(P);
  const int32_t ExactLine = P.LineSpacingMult == 0 && P.LineSpacing != 0 ? ExactLineSpace() : 0;
  const std::vector<int32_t>* Found = ParaStyleIndex_.Find(
      Styles,
      [](const TParaInfo& S) {
        return ParaStyleKey(S.Alignment, S.LeftIndent, S.RightIndent, S.FirstIndent, S.SpaceBefore, S.SpaceAfter);
      },
      ParaStyleKey(VisualAlignment(P), V.L, V.R, V.F, V.SB, V.SA));
  // The styles of the key in their order: the first that matches, as a walk of all would find.
  static const std::vector<int32_t> None;
  for (const int32_t I : Found ? *Found : None) {
    const TParaInfo* S = Styles.Items(I);
    if (S->Alignment != VisualAlignment(P) || S->LeftIndent != V.L || S->RightIndent != V.R || S->FirstIndent != V.F ||
        S->SpaceBefore != V.SB || S->SpaceAfter != V.SA)
      continue;
    if (S->Background().Color != P.BackgroundColor || S->BiDiMode != P.BiDiMode) continue;
    if (((S->Options & rvpaoKeepLinesTogether) != 0) != P.KeepTogether ||
        ((S->Options & rvpaoKeepWithNext) != 0) != P.KeepWithNext)
      continue;
    if (P.LineSpacingMult != 0) {
      const bool Ok = S->LineSpacingType == rvlsSpaceBetween
                          ? S->LineSpacing < 2 && LinePct <= 100
                          : S->LineSpacing == LinePct || (S->LineSpacing < 100 && LinePct < 100);
      if (!Ok) continue;
    } else if (P.LineSpacing != 0) {
      if (S->LineSpacingType != rvlsSpaceBetween || S->LineSpacing != ExactLine) continue;
    }
    if (RVStyle->SpacesInTab < 1) {
      const size_t N = P.HasTabs() ? P.Tabs->size() : 0;
      if (static_cast<size_t>(S->Tabs().Count()) != N) continue;
      bool Same = true;
      for (size_t T = 0; T < N && Same; ++T) {
        const auto& R = (*P.Tabs)[T];
        const auto* Tab = S->Tabs().Items(static_cast<int>(T));
        Same = Tab->GetPosition() == ToPixels(R.TabPosTw) && Tab->Align == TabAlignOf(R.TabKind) &&
               Tab->Leader == TabLeaderOf(R.TabLeader);
      }
      if (!Same) continue;
    }
    const TRVBorder& B = S->Border();
    if (!V.HasBorder) {
      if (B.Style != rvbNone) continue;
    } else {
      if (B.Style != V.Style || B.Width != V.Width || B.Color != V.Color) continue;
      if (V.Style != rvbSingle && B.InternalWidth != V.Internal) continue;
      const auto& Vis = B.VisibleBorders();
      if (Vis.Left != V.Visible[0] || Vis.Top != V.Visible[1] || Vis.Right != V.Visible[2] ||
          Vis.Bottom != V.Visible[3])
        continue;
      if (!BorderOffsetsEqual(B.BorderOffsets(), V.Off)) continue;
    }
    return I;
  }
  MakeParaStyle(*RVStyle->ParaStyles().Add());
  return RVStyle->ParaStyles().Count() - 1;
}

int32_t TRVRTFReaderPropertiesImpl::ClosestParaStyle() {
  const auto& P = Reader->CurState.ParaAttrs;
  const TParaValues V = ParaValuesOf(P, TwipsToPixels, false);
  const int32_t Pct =
      std::max<int32_t>(100, static_cast<int32_t>(std::abs(static_cast<int64_t>(P.LineSpacing)) * 100 / 240));
  const auto& Styles = RVStyle->ParaStyles();
  int32_t Best = 0, Result = 0;
  for (int I = 0; I < Styles.Count(); ++I) {
    const TParaInfo* S = Styles.Items(I);
    const TRVBorder& B = S->Border();
    const int32_t BW = B.GetTotalWidth();
    int32_t Score = 0;
    if (S->Alignment == VisualAlignment(P)) Score += 50000;
    if (S->BiDiMode == P.BiDiMode) Score += 10000;
    Score +=
        IntSimilarityWeight(V.RawL + BW, S->LeftIndent, 1000) + IntSimilarityWeight(V.RawR + BW, S->RightIndent, 1000) +
        IntSimilarityWeight(V.RawF, S->FirstIndent, 1000) + IntSimilarityWeight(V.RawSB + BW, S->SpaceBefore, 1000) +
        IntSimilarityWeight(V.RawSA + BW, S->SpaceAfter, 1000);
    Score += ColorSimilarityWeight(S->Background().Color, P.BackgroundColor, 10000, 50000);
    if (((S->Options & rvpaoKeepLinesTogether) != 0) == P.KeepTogether) Score += 500;
    if (((S->Options & rvpaoKeepWithNext) != 0) == P.KeepWithNext) Score += 500;
    if (P.LineSpacingMult != 0) {
      if (S->LineSpacingType == rvlsSpaceBetween)
        Score += S->LineSpacing > 1 ? -20000 : Pct <= 100 ? 5000 : 0;
      else
        Score += IntSimilarityWeight(Pct, std::max(S->LineSpacing, 100), 5000);
    }
    if (V.HasBorder) {
      const auto& O = B.BorderOffsets();
      Score += IntSimilarityWeight(V.Off[0], O.Left, 1000) + IntSimilarityWeight(V.Off[1], O.Top, 1000) +
               IntSimilarityWeight(V.Off[2], O.Right, 1000) + IntSimilarityWeight(V.Off[3], O.Bottom, 1000);
      const bool Vis[4] = {B.VisibleBorders().Left, B.VisibleBorders().Top, B.VisibleBorders().Right,
                           B.VisibleBorders().Bottom};
      for (int Sd = 0; Sd < 4; ++Sd) {
        if (V.Visible[Sd]) {
          if (B.Style != rvbNone && Vis[Sd]) {
            const auto& Side = V.Sides[Sd];
            Score += 5000 + IntSimilarityWeight(Side.Width, B.Width, 1000) +
                     IntSimilarityWeight(Side.Internal, B.InternalWidth, 1000) +
                     ColorSimilarityWeight(B.Color, P.BorderObj->BorderSides[Sd]->SideColor, 3333, 3000);
            if (Side.Style == B.Style) Score += 1000;
          }
        } else if (B.Style == rvbNone || !Vis[Sd]) {
          Score += 20000;
        }
      }
      if (RVStyle->SpacesInTab < 1) {
        const int NR = P.HasTabs() ? static_cast<int>(P.Tabs->size()) : 0;
        const int NS = S->Tabs().Count();
        const int N = std::min(NR, NS);
        for (int T = 0; T < N; ++T) {
          const auto& R = (*P.Tabs)[static_cast<size_t>(T)];
          const auto* Tab = S->Tabs().Items(T);
          Score += IntSimilarityWeight(ToPixels(R.TabPosTw), Tab->GetPosition(), 200);
          if (Tab->Align == TabAlignOf(R.TabKind)) Score += 100;
          if (Tab->Leader == TabLeaderOf(R.TabLeader)) Score += 50;
        }
        Score -= 400 * (NR - N + NS - N);
      }
    } else if (B.Style == rvbNone) {
      Score += 20000;
    }
    if (Score > Best) {
      Best = Score;
      Result = I;
    }
  }
  return Result;
}

int32_t TRVRTFReaderPropertiesImpl::DefaultParaNo(uint8_t Alignment) {
  if (Alignment == 0 && DefaultParaNoCache >= 0) return DefaultParaNoCache;
  int32_t R = 0;
  if (ParaStyleMode == rvrsUseSpecified) {
    R = ParaStyleNo_;
  } else if (ParaStyleMode == rvrsAddIfNeeded) {
    const TParaInfo* S0 = RVStyle->ParaStyles().GetItem(0);
    if (!(S0->LeftIndent == 0 && S0->RightIndent == 0 && S0->FirstIndent == 0 && S0->Alignment == Alignment)) {
      TParaInfo Copy;
      Copy.Assign(S0);
      Copy.LeftIndent = Copy.RightIndent = Copy.FirstIndent = 0;
      Copy.Alignment = static_cast<TRVAlignment>(Alignment);
      R = RVStyle->ParaStyles().FindMatchingStyle(0, Copy, RVAllParaInfoProperties);
      if (R < 0) {
        TParaInfo* N = RVStyle->ParaStyles().Add();
        N->Assign(&Copy);
        N->SetStandard(false);
        R = RVStyle->ParaStyles().Count() - 1;
      }
    }
  }
  if (Alignment == 0) DefaultParaNoCache = R;
  return R;
}

int32_t TRVRTFReaderPropertiesImpl::GetParaNoForItem(TRVRTFPosition Position) {
  if (Position == rtf_ts_NewPara) {
    switch (ParaStyleMode) {
      case rvrsUseSpecified:
        return ParaStyleNo_;
      case rvrsUseClosest:
        return ClosestParaStyle();
      default:
        return NewParaStyleNo();
    }
  }
  if (CurrentData == RVData) {
    if (InsertIndex >= 1 && InsertIndex <= RVData->GetItemCount()) return RVData->GetItem(InsertIndex - 1)->ParaNo;
    return 0;
  }
  const int N = CurrentData->GetItemCount();
  return N > 0 ? CurrentData->GetItem(N - 1)->ParaNo : 0;
}

// ---------------------------------------------------------------------------------------------
// Placing items

void TRVRTFReaderPropertiesImpl::InsertRTFItem(std::string Text, std::unique_ptr<TCustomRVItemInfo> Item,
                                               TRVRTFPosition Position) {
  if (Position == rtf_ts_ContinuePara) {
    Item->SetContinuesPara(true);
  } else if (Position == rtf_ts_NewLine && !LineBreaksAsParagraphs) {
    Item->SetLineBreakBefore(true);
  } else if (Item->StyleNo != rvsListMarker && !MovingItems && InsertMarkerIfNeeded(Item->ParaNo)) {
    Item->SetContinuesPara(true);
  }
  // A cell has no pages of its own: a break met in one waits there, and the table hands it to
  // the item after the table. In the cell the item after the break starts a paragraph, as it
  // does where the break is made, so that the words on either side of it stay apart.
  const bool Paged = CurrentData == RVData || CurrentData == HeaderTarget || CurrentData == FooterTarget;
  if (PageBreakPending && PageBreakData == CurrentData && Paged) {
    Item->SetPageBreakBefore(true);
    PageBreakPending = false;
  } else if (PageBreakPending && PageBreakData == CurrentData && BreakEndedParaIn != CurrentData) {
    BreakEndedParaIn = CurrentData;
    Item->SetContinuesPara(false);
    Item->SetLineBreakBefore(false);
  }
  auto MayContinue = [](TCustomRVData* D, int Before) {
    return Before >= 0 && Before < D->GetItemCount() && !D->GetItem(Before)->TestTrait(itFullLine);
  };
  if (CurrentData == RVData) {
    // Nothing to continue (the start of the document, or after a full-line item): the item
    // starts its paragraph. Inserting too, as the base container takes items as they come.
    if (!Item->StartsParagraph() && !MayContinue(RVData, InsertIndex - 1)) {
      Item->SetContinuesPara(false);
      Item->SetLineBreakBefore(false);
    }
    if (FirstItem) {
      int NewListNo = -1;
      if (!RVData->InsertLoadedItem(InsertIndex, Text, NewListNo, FullReformat, InsertMode, Item)) {
        Refused = true;
        throw EAbort("Operation aborted");
      }
      // A container may drop the item (a list marker where text is): the next one is first.
      if (InsertIndex >= 0 && (Item || InsertIndex < RVData->GetItemCount())) {
        if (InsertIndex < RVData->GetItemCount()) {
          RVData->GetItem(InsertIndex)->FinishLoad(rvlfRTF);
          PlaceBookmark(*RVData, InsertIndex);
        }
        ++InsertIndex;
        FirstInsertedIndex = InsertIndex - 1;
        FirstItem = false;
      }
      return;
    }
    TCustomRVItemInfo* Raw = Item.get();
    Raw->NotifyInserting(RVData, Text, false);
    RVData->Items().Insert(InsertIndex, std::move(Text), std::move(Item));
    Raw->NotifyInserted(RVData, InsertIndex);
    Raw->FinishLoad(rvlfRTF);
    RVData->AddMarkerToList(InsertIndex);
    PlaceBookmark(*RVData, InsertIndex);
    ++InsertIndex;
    ++InsertedCount;
    return;
  }
  if (!Item->StartsParagraph() && !MayContinue(CurrentData, CurrentData->GetItemCount() - 1)) {
    Item->SetContinuesPara(false);
    Item->SetLineBreakBefore(false);
  }
  TCustomRVItemInfo* Raw = Item.get();
  Raw->NotifyInserting(CurrentData, Text, false);
  const int Index = CurrentData->GetItemCount();
  CurrentData->Items().Insert(Index, std::move(Text), std::move(Item));
  Raw->NotifyInserted(CurrentData, Index);
  CurrentData->AddMarkerToList(Index);
  PlaceBookmark(*CurrentData, Index);
}

void TRVRTFReaderPropertiesImpl::PlaceBookmark(TCustomRVData& Data, int ItemNo) {
  // A list marker only leads its paragraph: the place is the text after it.
  if (PendingBookmark.empty() || Data.GetItem(ItemNo)->StyleNo == rvsListMarker) return;
  auto Checkpoint = std::make_unique<TRVCPInfo>();
  BookmarksPlaced_.insert(PendingBookmark);
  Checkpoint->Name = std::move(PendingBookmark);
  PendingBookmark.clear();
  Data.InsertCheckpointSorted(std::move(Checkpoint), ItemNo);
}

// ---------------------------------------------------------------------------------------------
// Pictures

void TRVRTFReaderPropertiesImpl::PictureHandler(TRVRTFPicture* RTFPicture, std::unique_ptr<TGraphic>& Graphic,
                                                TRVRTFPosition Position, const std::string& FileName, bool& Inserted) {
  Inserted = false;
  if (!Graphic) {
    if (RTFPicture && RTFPicture->InShpPict) return;
    // A damaged or unknown picture shows as the style sheet's invalid picture.
    Graphic = CopyGraphic(RVStyle->GetInvalidPicture());
    if (!Graphic) return;
  }
  std::unique_ptr<TRVGraphicItemInfo> Item;
  if (IsInHyperlinkField()) {
    // The container may make the picture a hot picture.
    int32_t StyleNo = rvsPicture;
    TRVTag Tag;
    std::string Text, Hint;
    ReadHyperlink(StyleNo, Tag, Text, Hint);
    auto Made = CreateItemForStyleNo(StyleNo, CurrentData);
    if (auto* G = dynamic_cast<TRVGraphicItemInfo*>(Made.get())) {
      Made.release();
      Item.reset(G);
      Item->StyleNo = StyleNo;
      Item->Tag = Tag;
      Item->Hint = Hint;
    }
  }
  if (!Item) {
    Item = std::make_unique<TRVGraphicItemInfo>(CurrentData);
    Item->StyleNo = rvsPicture;
  }
  Item->VAlign = rvvaBaseline;
  if (RTFPicture) {
    const bool Meta = dynamic_cast<TMetafile*>(Graphic.get()) != nullptr;
    // A picture shows at its goal size times its scale. A bitmap whose goal is not its pixel
    // size (a picture of another resolution, or AbiWord's 99 % in one direction only) takes
    // that size in both directions, not its pixel count in the direction left at 100 %.
    const int32_t W = RTFPicture->GoalWidthPx >= 1 ? RTFPicture->GoalWidthPx : Graphic->GetWidth();
    const int32_t H = RTFPicture->GoalHeightPx >= 1 ? RTFPicture->GoalHeightPx : Graphic->GetHeight();
    const bool Sized = Meta || RTFPicture->ScaleWPct != 100 || RTFPicture->ScaleHPct != 100 ||
                       W != Graphic->GetWidth() || H != Graphic->GetHeight();
    if (Sized) {
      double Width = W / 100.0 * RTFPicture->ScaleWPct, Height = H / 100.0 * RTFPicture->ScaleHPct;
      // A goal or scale that makes the picture larger than the page's text area (thousands of
      // pages, or more than a picture can hold) shrinks it to that area, proportions kept. A
      // text area that is no page (under an inch, or larger than paper comes) is Letter's.
      const TRVRTFDocProperties& Doc = Reader->CurState.DocAttrs;
      const TRVRTFDocProperties Letter;
      auto Area = [&](int64_t Paper, int64_t Margin1, int64_t Margin2, int64_t LetterArea) {
        const int64_t Tw = Paper - Margin1 - Margin2;
        return TwipsToPixels * static_cast<double>(Tw >= 1440 && Tw <= 4 * 31680 ? Tw : LetterArea);
      };
      const double AreaW = Area(Doc.PaperWidthTw, Doc.MarginLeftTw, Doc.MarginRightTw,
                                int64_t{Letter.PaperWidthTw} - Letter.MarginLeftTw - Letter.MarginRightTw);
      const double AreaH = Area(Doc.PaperHeightTw, Doc.MarginTopTw, Doc.MarginBottomTw,
                                int64_t{Letter.PaperHeightTw} - Letter.MarginTopTw - Letter.MarginBottomTw);
      double Fit = 1;
      if (Width > AreaW) Fit = AreaW / Width;
      if (Height > AreaH) Fit = std::min(Fit, AreaH / Height);
      if (Fit < 1) {
        Width = std::max(1.0, Width * Fit);
        Height = std::max(1.0, Height * Fit);
      }
      // A negative scale is no size, as 0 is: the picture's own.
      Item->ImageWidth = Round32(std::max(Width, 0.0));
      Item->ImageHeight = Round32(std::max(Height, 0.0));
    }
  }
  if (StoreImagesFileNames) Item->ImageFileName = FileName;
  Item->Image = std::move(Graphic);
  Item->ParaNo = GetParaNoForItem(Position);
  Item->PrepareForLoad(rvlfRTF);
  InsertRTFItem(std::string(), std::move(Item), Position);
  Inserted = true;
}

void RegisterRTFReader() {
  SetRTFReaderPropertiesFactory(
      []() -> std::unique_ptr<TRVRTFReaderProperties> { return std::make_unique<TRVRTFReaderPropertiesImpl>(); });
}

}  // namespace quillamy
