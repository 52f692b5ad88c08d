// What the RTF reader knows about formatting while it reads: one group state per open group
// (character, paragraph, section, document and row properties in force) and, for the whole
// document, the font and colour tables, the style sheet and the list tables. Plain records
// with value semantics, so a group copy is a copy.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/colors.h"

namespace quillamy {

// The automatic colour of RTF (colour-table entry 0 and the text colour after a reset).
constexpr TColor rtf_AutoColor = clWindowText;

enum TRVRTFVShift : uint8_t { rtf_vs_None = 0, rtf_vs_Subscript = 1, rtf_vs_Superscript = 2 };
enum TRVRTFAlign : uint8_t { rtf_al_Left = 0, rtf_al_Right = 1, rtf_al_Center = 2, rtf_al_Justify = 3 };
enum TRVRTFSide : uint8_t { rtf_sd_Left = 0, rtf_sd_Top = 1, rtf_sd_Right = 2, rtf_sd_Bottom = 3 };
enum TRVRTFBorderTarget : uint8_t { rtf_bo_Para = 0, rtf_bo_Row = 1, rtf_bo_Cell = 2 };
enum TRVRTFParseState : uint8_t { rtf_ps_Normal = 0, rtf_ps_Binary = 1, rtf_ps_Hex = 2 };
enum TRVRTFHeaderFooterType : uint8_t { rtf_hf_MainText = 0, rtf_hf_Header = 1, rtf_hf_Footer = 2 };
// Text of the document that a skipped group holds and the reader leaves out: what the reading
// says it left out.
enum TRVRTFLeftOutText : uint8_t {
  rtf_lo_None = 0,
  rtf_lo_Footnote = 1,
  rtf_lo_Endnote = 2,
  rtf_lo_Header = 3,
  rtf_lo_Footer = 4,
  rtf_lo_Count = 5
};
enum TRVRTFSectionBreak : uint8_t {
  rtf_sb_None = 0,
  rtf_sb_Column = 1,
  rtf_sb_Even = 2,
  rtf_sb_Odd = 3,
  rtf_sb_Page = 4
};
enum TRVRTFPageNumberFormat : uint8_t {
  rtf_pf_Decimal = 0,
  rtf_pf_UpperRoman = 1,
  rtf_pf_LowerRoman = 2,
  rtf_pf_UpperLetter = 3,
  rtf_pf_LowerLetter = 4
};
enum TRVRTFMerge : uint8_t { rtf_mg_None = 0, rtf_mg_First = 1, rtf_mg_Next = 2 };
enum TRVRTFVAlign : uint8_t { rtf_va_Top = 0, rtf_va_Bottom = 1, rtf_va_Center = 2 };
enum TRVRTFFontFamily : uint8_t {
  rtf_ff_Nil = 0,
  rtf_ff_Roman,
  rtf_ff_Swiss,
  rtf_ff_Modern,
  rtf_ff_Script,
  rtf_ff_Decor,
  rtf_ff_Tech,
  rtf_ff_Bidi
};
enum TRVRTFStyleKind : uint8_t { rtf_sk_Char = 0, rtf_sk_Para = 1, rtf_sk_Section = 2 };
enum TRVRTFMarkerKind : uint8_t {
  rtf_mk_Default = 0,
  rtf_mk_Decimal,
  rtf_mk_LowerAlpha,
  rtf_mk_UpperAlpha,
  rtf_mk_LowerRoman,
  rtf_mk_UpperRoman,
  rtf_mk_Bullet,
  rtf_mk_None  // a list level that shows no number, only its text
};
enum TRVRTFLevelFollow : uint8_t { rtf_fo_Tab = 0, rtf_fo_Space = 1, rtf_fo_Nothing = 2 };

// Bits of Styles and MarkerStyles, in the order of the font styles.
constexpr uint8_t rtf_fs_Bold = 1, rtf_fs_Italic = 2, rtf_fs_Underline = 4, rtf_fs_StrikeOut = 8;
constexpr uint8_t rtf_es_Caps = 1;
// Bits of FixedMask.
constexpr uint8_t rtf_mf_Font = 1, rtf_mf_Size = 2, rtf_mf_Color = 4;

// A rounded half: value / 2 with halves to the even neighbour.
int32_t RTFHalfRound(int32_t Value);

// The largest font size other programs read, in points (an fs of 3276 half-points).
constexpr int32_t MaxRTFFontSizePt = 1638;
// A font size in points from an fs value in half-points, bounded as other readers bound it, so
// that text stays drawable and the RTF we write of it reads again.
int32_t RTFFontSizePt(int32_t HalfPoints);
// The widest letters word processors make, in percent of their width: a charscalex beyond it
// is taken as it, one of nothing or less as no scale at all.
constexpr int32_t MaxRTFCharScalePct = 600;
// A picture's extents (picw, pich: pixels, or a metafile's units, 0.01 mm at their finest) are
// taken at most this large either way: ten metres, far past any page, and small enough that
// the metafile's sizes in micrometres stay numbers.
constexpr int32_t MaxRTFPictureExtent = 1000000;

struct TRVRTFCharProperties {
  bool Hidden = false;
  int32_t SizePt = 12;
  TColor TextColor = rtf_AutoColor;
  TColor BackColor = clNone;
  int32_t FontPos = 0;
  // \f named a font the font table does not define (FontPos is then the default font's).
  bool FontUndefined = false;
  uint8_t Styles = 0;
  uint8_t ExtraStyles = 0;
  int32_t CharWidthPct = 100;
  TRVRTFVShift VShift = rtf_vs_None;
  int32_t SpacingTw = 0;
  uint32_t LangId = 0;
  std::string FontNameOverride;
  void Reset(uint32_t Lang, int32_t FontPosition);
};

struct TRVRTFBorderSide {
  uint8_t BorderType = 0;
  int32_t WidthTw = 0;
  TColor SideColor = clNone;
  int32_t SpaceTw = 0;
};

struct TRVRTFParaBorder {
  std::array<std::optional<TRVRTFBorderSide>, 4> BorderSides;
  TRVRTFBorderSide& GetSide(TRVRTFSide Side);
  bool Visible(TRVRTFSide Side) const { return BorderSides[Side] && BorderSides[Side]->BorderType != 0; }
};

struct TRVRTFTab {
  int32_t TabPosTw = 0;
  uint8_t TabKind = 0;
  uint8_t TabLeader = 0;
  bool ListTab = false;
};

struct TRVRTFCustomMarkerProperties {
  TRVRTFMarkerKind MarkerKind = rtf_mk_Default;
  int32_t MarkerFontPos = -1;
  bool MarkerFontUndefined = false;  // as TRVRTFCharProperties::FontUndefined
  int32_t MarkerIndentTw = 0;
  int32_t MarkerSpaceTw = 0;
  // Numbering starts at 1 unless the RTF says otherwise.
  int32_t StartAt = 1;
  uint8_t MarkerStyles = 0;
  TColor MarkerColor = rtf_AutoColor;
  uint8_t MarkerAlign = 0;
  uint8_t FixedMask = 0;
  int32_t MarkerSizePt = 12;
  void AssignFrom(const TRVRTFCustomMarkerProperties& Source, bool Merge);
  void UpdateFromChar(const TRVRTFCharProperties& Char);
};

struct TRVRTFMarkerProperties : TRVRTFCustomMarkerProperties {
  int32_t LevelNo = 0;
  std::string AfterText, BeforeText;
  bool HangingIndent = false;
  void Assign(const TRVRTFMarkerProperties& Source, bool Merge);
};

struct TRVRTFListLevel97 : TRVRTFCustomMarkerProperties {
  bool OldStyleFlag = false, LegalFlag = false, NoRestartFlag = false;
  std::string LevelText;
  std::string LevelNumbers;
  std::u16string LevelTextW;
  TRVRTFLevelFollow FollowKind = rtf_fo_Tab;
  int32_t LevelLeftTw = 0, LevelFirstTw = 0, LevelTabTw = 0;
  bool SizeGiven = false, TabGiven = false;
};

struct TRVRTFList97 {
  std::vector<TRVRTFListLevel97> Levels;
  int32_t ListIdNo = 0;
  bool SimpleList = false;
  std::string ListName;
};

struct TRVRTFListOverrideLevel97 {
  bool StartOverridden = false;
  int32_t OverrideStart = 1;
};

struct TRVRTFListOverride97 {
  std::vector<TRVRTFListOverrideLevel97> Levels;
  int32_t ListPos = -1;
  int32_t OverrideNo = 0;
  int32_t OverrideCount = 0;
};

struct TRVRTFParaProperties {
  int32_t LeftIndentTw = 0, RightIndentTw = 0, FirstIndentTw = 0;
  int32_t SpaceBeforeTw = 0, SpaceAfterTw = 0;
  TRVRTFAlign Align = rtf_al_Left;
  uint8_t BiDiMode = 0;  // TRVBiDiMode (\\ltrpar 1, \\rtlpar 2)
  std::optional<TRVRTFParaBorder> BorderObj;
  std::optional<TRVRTFMarkerProperties> MarkerObj;
  TRVRTFSide BorderSide = rtf_sd_Left;
  int32_t LineSpacing = 240;
  uint8_t LineSpacingMult = 1;
  TColor BackgroundColor = clNone;
  int32_t NestingLevel = 1;
  bool InTable = false;
  int32_t ShadingValue = 0;
  TColor PatternColor = 0;
  int32_t OverrideIndex = -1;
  int32_t ListLevelNo = 0;
  bool KeepTogether = false, KeepWithNext = false;
  bool KeepTablesOpen = false;
  // \pagebb: the paragraph starts on a new page.
  bool PageBreakBefore = false;
  std::optional<std::vector<TRVRTFTab>> Tabs;
  bool TabsFinal = false;

  void Reset() { *this = TRVRTFParaProperties(); }
  bool HasBorder() const;
  bool HasMarker() const { return MarkerObj.has_value(); }
  bool HasTabs() const { return Tabs && !Tabs->empty(); }
  // Shading mixed into the background and the tab list closed, before text is reported.
  void Complete();
  TRVRTFTab& OpenTab();
};

struct TRVRTFSectionProperties {
  int32_t Columns = 1;
  TRVRTFSectionBreak BreakKind = rtf_sb_Page;
  int32_t PgNumX = 720, PgNumY = 720;
  TRVRTFPageNumberFormat PgNumFormat = rtf_pf_Decimal;
  int32_t HeaderPosTw = 720, FooterPosTw = 720;
  std::optional<std::array<TRVRTFMarkerProperties, 11>> LevelMarkers;
  void Reset() { *this = TRVRTFSectionProperties(); }
};

struct TRVRTFDocProperties {
  int32_t PaperWidthTw = 12240, PaperHeightTw = 15480;
  int32_t MarginLeftTw = 1800, MarginTopTw = 1440, MarginRightTw = 1800, MarginBottomTw = 1440;
  int32_t FirstPageNo = 1;
  bool FacingPages = false, Landscape = false;
  // Whether the file gave the paper size and the margins (the values above are RTF's defaults).
  bool PaperGiven = false, MarginsGiven = false;
};

struct TRVRTFCellProperties {
  TRVRTFMerge HorzMerge = rtf_mg_None, VertMerge = rtf_mg_None;
  bool WidthInPercent = false;
  int32_t PreferredWidth = 0;
  TColor FillColor = clNone;
  TRVRTFVAlign VertAlign = rtf_va_Top;
  TRVRTFParaBorder CellBorder;
  TRVRTFSide CellBorderSide = rtf_sd_Left;
  int32_t RightEdgeTw = 0;
  TColor PatternColor = 0;
  int32_t ShadingValue = 0;
  int32_t PrivateHeight = 0;
  // \clpadl... with \clpadfl3... (twips); a value without its unit word is not used.
  std::array<int32_t, 4> Padding{};
  std::array<bool, 4> PaddingInTwips{};
};

struct TRVRTFRowProperties {
  bool WidthInPercent = false, IsHeaderRow = false;
  int32_t GapTw = 0, RowLeftTw = 0, RowHeightTw = 0;
  int32_t PreferredWidth = 0;
  TRVRTFParaBorder RowBorder;
  TRVRTFSide RowBorderSide = rtf_sd_Left;
  std::vector<TRVRTFCellProperties> CellList;
  bool ShadingPending = true, LastCellOpen = true, HasPrivateSizes = false;
  // \trql, \trqr, \trqc of this row (the reader's RowAlign is the last one read anywhere).
  uint8_t Align = 0;
  bool AlignSet = false;
  std::array<int32_t, 4> Padding{}, Spacing{};
  std::array<bool, 4> PaddingInTwips{}, SpacingInTwips{};

  // \trowd: values back to their start, existing border sides reset, one open cell.
  void Reset();
  TRVRTFCellProperties& GetLastCell();
  void FinishRow();
};

// A record that group states share until one of them changes it: a group copies the state of
// the group around it, and most groups never change (say) the row definition they inherit.
template <class T>
class TRVRTFShared {
 public:
  explicit operator bool() const { return Value_ != nullptr; }
  const T& operator*() const { return *Value_; }
  const T* operator->() const { return Value_.get(); }
  // The record to change, this state's own (made when there was none, copied when shared).
  T& Edit() {
    if (!Value_)
      Value_ = std::make_shared<T>();
    else if (Value_.use_count() > 1)
      Value_ = std::make_shared<T>(*Value_);
    return *Value_;
  }

 private:
  std::shared_ptr<T> Value_;
};

struct TRVRTFReaderState {
  int32_t DefaultLang = 0;
  TRVRTFCharProperties CharAttrs;
  TRVRTFParaProperties ParaAttrs;
  TRVRTFSectionProperties SectionAttrs;
  TRVRTFDocProperties DocAttrs;
  TRVRTFShared<TRVRTFRowProperties> RowAttrs;
  TRVRTFBorderTarget BorderTarget = rtf_bo_Para;
  uint8_t Destination = 0;  // TRVRTFDestKind
  TRVRTFParseState ParseState = rtf_ps_Normal;
  TRVRTFHeaderFooterType HFKind = rtf_hf_MainText;
  TRVRTFLeftOutText LeftOut = rtf_lo_None;  // the document text this skipped group holds
  // \uc belongs to its group: a closing brace restores the count of the enclosing group.
  int32_t UnicodeSkip = 1;

  TRVRTFRowProperties& GetRowAttrs();
  // The border side that border words change now (created as needed).
  TRVRTFBorderSide& GetCurrentSide();
};

struct TRVRTFFont {
  int32_t FontNo = 0;
  std::string FontName;
  TRVRTFFontFamily FontFamily = rtf_ff_Nil;
  uint8_t FontCharset = 1;
};

struct TRVRTFFontList {
  std::vector<TRVRTFFont> Items;
  int32_t GetFontPos(int32_t Number, int32_t DefaultNumber) const;
  bool Defines(int32_t Number) const;
  void RemoveCharsetSuffixes();
};

struct TRVRTFStyleSheetEntry {
  TRVRTFParaProperties StyleParaAttrs;
  TRVRTFCharProperties StyleCharAttrs;
  bool Additive = false, StyleHidden = false;
  int32_t StyleNo = 0;
  TRVRTFStyleKind StyleKind = rtf_sk_Para;
  int32_t BasedOn = -1;    // index of an entry, -1 none
  int32_t NextStyle = -1;  // index; the entry itself until \snext
  std::string StyleName;
};

struct TRVRTFStyleSheet {
  std::vector<TRVRTFStyleSheetEntry> Items;
  int32_t FindEntry(int32_t StyleNo) const;
};

struct TRVRTFListTable97 {
  std::vector<TRVRTFList97> Items;
  int32_t FindList(int32_t ListId) const;
};

struct TRVRTFListOverrideTable97 {
  std::vector<TRVRTFListOverride97> Items;
  int32_t FindOverride(int32_t Number) const;
};

// The fixed colours of \highlight 1-16; clNone for any other value.
TColor RTFHighlightColor(int32_t Value);

// Background mixed with the pattern colour by Shading hundredths of a percent (system colours
// resolved first).
TColor RTFMixShading(TColor Background, TColor Pattern, int32_t Shading);

// ASCII letters in upper case; the text without leading and trailing control characters and spaces.
std::string RTFUpperAscii(std::string S);
std::string RTFTrim(const std::string& S);

}  // namespace quillamy
