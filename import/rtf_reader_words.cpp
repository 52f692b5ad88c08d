// What each property and destination word does to the reader's model, by destination.
#include <algorithm>
#include <array>
#include <stdexcept>

#include "import/rtf_control_words.h"
#include "import/rtf_reader.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

namespace {

// A damaged file: a word that names a table entry the file has not given.
struct ERTFWordError : std::runtime_error, EInputError {
  ERTFWordError() : std::runtime_error("RTF word without its table entry") {}
  // Message answers from what(), so a handler that knows the error as EInputError reads the same
  // text as one that knows it as std::runtime_error.
  std::string Message() const override { return what(); }
};

// Both ends are included. The tests below depend on the numeric order of the rtf_pa_ constants: a
// constant added between two range ends joins that group, and moving one out of its range sends
// its word to another member.
constexpr bool InRange(int32_t A, int32_t Lo, int32_t Hi) { return A >= Lo && A <= Hi; }

// Words that belong only to one of the table destinations.
constexpr bool IsStyleWord(int32_t A) { return InRange(A, rtf_pa_StyleNo, rtf_pa_StyleHidden); }
constexpr bool IsPictureWord(int32_t A) { return InRange(A, rtf_pa_PicW, rtf_pa_PicBmp); }
constexpr bool IsObjectWord(int32_t A) { return InRange(A, rtf_pa_ObjKind, rtf_pa_ObjH); }
constexpr bool IsColorWord(int32_t A) { return InRange(A, rtf_pa_Red, rtf_pa_Blue); }
constexpr bool IsNumberingWord(int32_t A) { return InRange(A, rtf_pa_PnLvl, rtf_pa_PnStart); }
constexpr bool IsLevelWord(int32_t A) { return InRange(A, rtf_pa_LevelStartAt, rtf_pa_LevelNoRestart); }
constexpr bool IsListWord(int32_t A) { return InRange(A, rtf_pa_ListId, rtf_pa_ListOverrideStartAt); }

// The groups of words that ApplyProperty hands on, each to the member that decides them.
constexpr bool IsCharWord(int32_t A) {
  // Raise and Lower have numbers outside the character range and are named one by one. Without
  // them the words would fall through to another group, or to none.
  return InRange(A, rtf_pa_Bold, rtf_pa_FontCharset) || A == rtf_pa_Raise || A == rtf_pa_Lower;
}
constexpr bool IsParaWord(int32_t A) {
  return InRange(A, rtf_pa_Pard, rtf_pa_ListTab) || A == rtf_pa_ParaBiDi || A == rtf_pa_ShiftedAtSize;
}
constexpr bool IsBorderWord(int32_t A) { return InRange(A, rtf_pa_ParaBorderSide, rtf_pa_BorderType); }
constexpr bool IsDocumentWord(int32_t A) { return InRange(A, rtf_pa_DefLang, rtf_pa_Landscape); }
constexpr bool IsRowWord(int32_t A) {
  return InRange(A, rtf_pa_Trowd, rtf_pa_RowWidthUnit) || A == rtf_pa_PrivateTableWidth;
}
constexpr bool IsCellWord(int32_t A) {
  // PrivateTableWidth lies between the cell constants but describes the whole row, so it is taken
  // out here and named in IsRowWord. The two padding words lie outside the range and are added.
  return (InRange(A, rtf_pa_CellVertMerge, rtf_pa_PrivateCellHeight) && A != rtf_pa_PrivateTableWidth) ||
         A == rtf_pa_CellPadding || A == rtf_pa_CellPaddingUnit;
}
constexpr bool IsHeaderTableWord(int32_t A) { return InRange(A, rtf_pa_FontFamily, rtf_pa_StyleHidden); }

// Words with a meaning only inside one kind of table, picture or marker group; Accepts turns them
// away in ordinary destinations. \ls (rtf_pa_ListOverride) is left out on purpose, since body text
// uses it too. The font family and charset words are also missing, because the font table goes
// through the default branch of Accepts and needs them there.
constexpr bool IsOwnWord(int32_t A) {
  return IsStyleWord(A) || IsPictureWord(A) || IsObjectWord(A) || IsColorWord(A) || IsNumberingWord(A) ||
         IsLevelWord(A) || A == rtf_pa_ListId || A == rtf_pa_ListSimple || A == rtf_pa_ListOverrideCount ||
         A == rtf_pa_ListOverrideStartAt;
}

// The member that ApplyProperty hands a word to, in the order it asks (the first group a word is
// in decides), and whether a table destination owns the word: looked up once per word read.
enum TWordGroup : uint8_t {
  wg_None,
  wg_Char,
  wg_Para,
  wg_Border,
  wg_Document,
  wg_Row,
  wg_Cell,
  wg_HeaderTable,
  wg_Picture,
  wg_Numbering,
  wg_List
};
struct TWordKind {
  TWordGroup Group = wg_None;
  bool Own = false;
};
// Built at compile time, so the chain of range tests below costs nothing while reading. A new word
// needs its constant below rtf_pa_Count and a place in one of the tests; otherwise its group stays
// wg_None and ApplyProperty answers rtf_rr_BadTable.
constexpr std::array<TWordKind, rtf_pa_Count> WordKinds = [] {
  std::array<TWordKind, rtf_pa_Count> T{};
  for (int32_t A = 0; A < rtf_pa_Count; ++A) {
    TWordGroup G = wg_None;
    // The order counts where groups overlap. The header-table range is asked before the list and
    // picture groups, and ApplyListWord sees just the words that no earlier test has claimed.
    if (IsCharWord(A))
      G = wg_Char;
    else if (IsParaWord(A))
      G = wg_Para;
    else if (IsBorderWord(A))
      G = wg_Border;
    else if (IsDocumentWord(A))
      G = wg_Document;
    else if (IsRowWord(A))
      G = wg_Row;
    else if (IsCellWord(A))
      G = wg_Cell;
    else if (IsHeaderTableWord(A))
      G = wg_HeaderTable;
    else if (IsPictureWord(A) || IsObjectWord(A))
      G = wg_Picture;
    else if (A == rtf_pa_PnSecLvl || IsNumberingWord(A))
      G = wg_Numbering;
    else if (IsListWord(A))
      G = wg_List;
    T[static_cast<size_t>(A)] = TWordKind{G, IsOwnWord(A)};
  }
  return T;
}();
// A number outside the table gets the default kind: no group and no owner. Accepts then lets it
// through in ordinary destinations, and ApplyProperty reports it as rtf_rr_BadTable.
TWordKind KindOfWord(int32_t A) { return A >= 0 && A < rtf_pa_Count ? WordKinds[static_cast<size_t>(A)] : TWordKind{}; }

// Returns the set with one bit switched and the others kept. Bold and underline (1 | 4 = 5) with
// underline switched off gives 5 & ~4 = 1.
uint8_t SetBit(uint8_t Set, uint8_t Bit, bool On) { return On ? (Set | Bit) : (Set & ~Bit); }

}  // namespace

// Tells whether a word has a meaning in the destination of the current group. The special
// destinations list what they take, and the default takes everything that no table destination
// owns. A word newly handled in one of the Apply members for a special destination has to be let
// in here as well.
bool TRVRTFReader::Accepts(int32_t A) const {
  switch (CurState.Destination) {
    case rtf_dk_Skip:
      return false;
    case rtf_dk_StyleEntry:
      // Besides its own words a style entry takes the font alone; ApplyCharWord stores that font
      // in the entry instead of in the current text.
      return IsStyleWord(A) || A == rtf_pa_Font;
    case rtf_dk_Picture:
      return IsPictureWord(A);
    case rtf_dk_Object:
      return IsObjectWord(A);
    case rtf_dk_ColorTable:
      return IsColorWord(A);
    case rtf_dk_Marker:
    case rtf_dk_SectionMarker:
      return IsNumberingWord(A);
    case rtf_dk_List:
      return A == rtf_pa_ListId || A == rtf_pa_ListSimple;
    case rtf_dk_ListLevel:
      // This list mirrors the cases of ApplyLevelMarkerWord, plus the level words that
      // ApplyListWord handles. The two have to change together.
      return A == rtf_pa_Bold || A == rtf_pa_Italic || A == rtf_pa_Underline || A == rtf_pa_UnderlineNone ||
             A == rtf_pa_Strike || A == rtf_pa_FontSize || A == rtf_pa_TextColor || A == rtf_pa_LeftIndent ||
             A == rtf_pa_FirstIndent || A == rtf_pa_Font || A == rtf_pa_TabPos || IsLevelWord(A);
    case rtf_dk_Override:
      return A == rtf_pa_ListId || A == rtf_pa_ListOverrideCount || A == rtf_pa_ListOverride;
    case rtf_dk_OverrideLevel:
      return A == rtf_pa_LevelStartAt || A == rtf_pa_ListOverrideStartAt;
    case rtf_dk_Info:
    case rtf_dk_Title:
      return A == rtf_pa_Unicode || A == rtf_pa_UnicodeSkip;
    default:
      return !KindOfWord(A).Own;
  }
}

// Out is written only when the index is in the table, and callers lean on that: a bad index leaves
// the colour that was in force. With three entries, 0 to 2 are found, while 3 and -1 return false.
bool TRVRTFReader::ColorAt(int32_t I, TColor& Out) const {
  if (I >= 0 && I < static_cast<int32_t>(ColorTable.size())) {
    Out = ColorTable[static_cast<size_t>(I)];
    return true;
  }
  return false;
}

// Hands one word to the member for its group. The destination matters here just for list levels;
// other differences between destinations are settled inside the members, which look at
// CurState.Destination themselves.
TRVRTFReadResult TRVRTFReader::ApplyProperty(int32_t A, int32_t V) {
  // A list level takes its own meaning of the character and indent words.
  if (CurState.Destination == rtf_dk_ListLevel && !IsLevelWord(A)) {
    ApplyLevelMarkerWord(A, V);
    // Ok is returned even for a word that ApplyLevelMarkerWord has no case for; such a word is
    // dropped without an error.
    return rtf_rr_Ok;
  }
  switch (KindOfWord(A).Group) {
    case wg_Char:
      return ApplyCharWord(A, V);
    case wg_Para:
      return ApplyParaWord(A, V);
    case wg_Border:
      return ApplyBorderWord(A, V);
    case wg_Document:
      return ApplyDocumentWord(A, V);
    case wg_Row:
      return ApplyRowWord(A, V);
    case wg_Cell:
      return ApplyCellWord(A, V);
    case wg_HeaderTable:
      return ApplyHeaderTableWord(A, V);
    case wg_Picture:
      return ApplyPictureWord(A, V);
    case wg_Numbering:
      return ApplyNumberingWord(A, V);
    case wg_List:
      return ApplyListWord(A, V);
    case wg_None:
      break;
  }
  return rtf_rr_BadTable;
}

// The character and indent words inside a list level describe that level's marker.
void TRVRTFReader::ApplyLevelMarkerWord(int32_t A, int32_t V) {
  auto& L = LastLevel();
  switch (A) {
    case rtf_pa_Bold:
      L.MarkerStyles = SetBit(L.MarkerStyles, rtf_fs_Bold, V != 0);
      break;
    case rtf_pa_Italic:
      L.MarkerStyles = SetBit(L.MarkerStyles, rtf_fs_Italic, V != 0);
      break;
    case rtf_pa_Underline:
      L.MarkerStyles = SetBit(L.MarkerStyles, rtf_fs_Underline, V != 0);
      break;
    case rtf_pa_UnderlineNone:
      L.MarkerStyles = SetBit(L.MarkerStyles, rtf_fs_Underline, false);
      break;
    case rtf_pa_Strike:
      L.MarkerStyles = SetBit(L.MarkerStyles, rtf_fs_StrikeOut, V != 0);
      break;
    case rtf_pa_FontSize:
      L.MarkerSizePt = RTFFontSizePt(V);
      // MarkerSizePt starts at 12, so the value alone cannot show whether the file gave a size.
      // The flag does.
      L.SizeGiven = true;
      break;
    case rtf_pa_TextColor:
      ColorAt(V, L.MarkerColor);
      break;
    case rtf_pa_LeftIndent:
      L.LevelLeftTw = V;
      break;
    case rtf_pa_FirstIndent:
      L.LevelFirstTw = V;
      break;
    case rtf_pa_TabPos:
      L.LevelTabTw = V;
      // A tab at 0 and no tab at all would look alike in LevelTabTw; the flag keeps them apart.
      L.TabGiven = true;
      break;
    case rtf_pa_Font:
      L.MarkerFontPos = FontTable.GetFontPos(V, DefaultFontNo_);
      L.MarkerFontUndefined = !FontTable.Defines(V);
      break;
    default:
      break;
  }
}

// Character formatting.
TRVRTFReadResult TRVRTFReader::ApplyCharWord(int32_t A, int32_t V) {
  TRVRTFReaderState& S = CurState;
  TRVRTFCharProperties& C = S.CharAttrs;
  const uint8_t Dest = S.Destination;
  switch (A) {
    case rtf_pa_Bold:
      C.Styles = SetBit(C.Styles, rtf_fs_Bold, V != 0);
      break;
    case rtf_pa_Italic:
      C.Styles = SetBit(C.Styles, rtf_fs_Italic, V != 0);
      break;
    case rtf_pa_Underline:
      C.Styles = SetBit(C.Styles, rtf_fs_Underline, V != 0);
      break;
    case rtf_pa_UnderlineNone:
      C.Styles = SetBit(C.Styles, rtf_fs_Underline, false);
      break;
    case rtf_pa_Strike:
      C.Styles = SetBit(C.Styles, rtf_fs_StrikeOut, V != 0);
      break;
    case rtf_pa_Caps:
      C.ExtraStyles = SetBit(C.ExtraStyles, rtf_es_Caps, V != 0);
      break;
    case rtf_pa_Hidden:
      return SetHidden(V != 0);
    case rtf_pa_CharScaleX:
      // A value of 0 or less gives 100, 250 stays 250, and 900 is cut to 600.
      C.CharWidthPct = V <= 0 ? 100 : std::min(V, MaxRTFCharScalePct);
      break;
    case rtf_pa_ExpndTw:
      C.SpacingTw = V;
      break;
    case rtf_pa_VShift:
      C.VShift = static_cast<TRVRTFVShift>(V);
      break;
    // LibreOffice writes its superscripts and subscripts as raised and lowered text.
    case rtf_pa_Raise:
      C.VShift = V > 0 ? rtf_vs_Superscript : V < 0 ? rtf_vs_Subscript : rtf_vs_None;
      break;
    case rtf_pa_Lower:
      C.VShift = V > 0 ? rtf_vs_Subscript : V < 0 ? rtf_vs_Superscript : rtf_vs_None;
      break;
    case rtf_pa_FontSize:
      C.SizePt = RTFFontSizePt(V);
      break;
    case rtf_pa_TextColor:
      ColorAt(V, C.TextColor);
      break;
    case rtf_pa_CharBackColor:
      // Entry 0 of the colour table is the automatic colour, a text colour that would paint a
      // solid background. It becomes clNone, so \cb0 removes the background. With an index outside
      // the table, the test after && is not reached and the old background stays.
      if (ColorAt(V, C.BackColor) && C.BackColor == rtf_AutoColor) C.BackColor = clNone;
      break;
    case rtf_pa_Highlight:
      // With fixed colours, RTFHighlightColor gives clNone outside 1-16, so \highlight0 ends a
      // highlight. With the colour table, entry 0 is automatic and is turned into clNone, which
      // has the same effect. Any other setting of ConvertHighlight leaves the background as it is.
      if (ConvertHighlight == rtf_hl_FixedColors)
        C.BackColor = RTFHighlightColor(V);
      else if (ConvertHighlight == rtf_hl_ColorTable && ColorAt(V, C.BackColor) && C.BackColor == rtf_AutoColor)
        C.BackColor = clNone;
      break;
    case rtf_pa_Lang:
      // LangId is unsigned, and a negative number would turn into a very large one.
      if (V < 0) throw ERTFWordError();
      C.LangId = static_cast<uint32_t>(V);
      break;
    case rtf_pa_Font:
      // \f means three things. In text it picks a font. In the font table it opens a new entry,
      // which the family and charset words after it fill in through LastFont. In a style entry it
      // sets the font of the newest style. In other destinations that reach this case it does
      // nothing.
      if (Dest == rtf_dk_Normal) {
        C.FontPos = FontTable.GetFontPos(V, DefaultFontNo_);
        C.FontUndefined = !FontTable.Defines(V);
      } else if (Dest == rtf_dk_FontTable) {
        TRVRTFFont F;
        F.FontNo = V;
        FontTable.Items.push_back(F);
      } else if (Dest == rtf_dk_StyleEntry) {
        if (StyleSheet.Items.empty()) throw ERTFWordError();
        StyleSheet.Items.back().StyleCharAttrs.FontPos = FontTable.GetFontPos(V, DefaultFontNo_);
      }
      break;
    case rtf_pa_Plain:
      // A negative position means that it has not been looked up yet. The lookup waits for the
      // first \plain because \deff gives only a number and stands in the header before the font
      // table that defines it.
      if (DefaultFontPos_ < 0) DefaultFontPos_ = FontTable.GetFontPos(DefaultFontNo_, DefaultFontNo_);
      C.Reset(static_cast<uint32_t>(S.DefaultLang), DefaultFontPos_);
      break;
    case rtf_pa_FontCharset:
      if (V < 0) throw ERTFWordError();
      // The field is one byte wide: 0 to 255 are stored as they are, and anything from 256 up is
      // stored as 77. Outside the font table the word is checked for a negative value and then
      // dropped.
      if (Dest == rtf_dk_FontTable) LastFont().FontCharset = V >= 256 ? 77 : static_cast<uint8_t>(V);
      break;
    default:
      return rtf_rr_BadTable;
  }
  return rtf_rr_Ok;
}

// Paragraph formatting and tab stops.
TRVRTFReadResult TRVRTFReader::ApplyParaWord(int32_t A, int32_t V) {
  TRVRTFReaderState& S = CurState;
  TRVRTFParaProperties& P = S.ParaAttrs;
  const uint8_t Dest = S.Destination;
  switch (A) {
    case rtf_pa_Pard:
      // The whole record goes back to its defaults, not just indents and alignment: borders, tabs,
      // marker, list override, shading and InTable go too. A table paragraph therefore has to
      // state \intbl again after \pard.
      P.Reset();
      break;
    case rtf_pa_LeftIndent:
      P.LeftIndentTw = V;
      break;
    case rtf_pa_RightIndent:
      P.RightIndentTw = V;
      break;
    case rtf_pa_FirstIndent:
      P.FirstIndentTw = V;
      break;
    case rtf_pa_SpaceBefore:
      P.SpaceBeforeTw = V;
      break;
    case rtf_pa_SpaceAfter:
      P.SpaceAfterTw = V;
      break;
    case rtf_pa_LineSpacing:
      P.LineSpacing = V;
      break;
    case rtf_pa_LineSpacingMult:
      P.LineSpacingMult = static_cast<uint8_t>(V & 0xFF);
      break;
    case rtf_pa_Align:
      P.Align = static_cast<TRVRTFAlign>(V);
      break;
    case rtf_pa_ParaBiDi:
      P.BiDiMode = static_cast<uint8_t>(V);
      break;
    case rtf_pa_ShiftedAtSize:
      // This belongs to the reader and not to the paragraph, so \pard does not clear it. The value
      // V plays no part; the word alone switches it on.
      ShiftedTextAtItsSize = true;
      break;
    case rtf_pa_Keep:
      P.KeepTogether = V != 0;
      break;
    case rtf_pa_KeepNext:
      P.KeepWithNext = V != 0;
      break;
    case rtf_pa_ParaBackColor:
      ColorAt(V, P.BackgroundColor);
      break;
    case rtf_pa_ParaPatternColor:
      ColorAt(V, P.PatternColor);
      break;
    case rtf_pa_Shading:
      // Shading is in hundredths of a percent: 2500 is a quarter and 10000 is full. The clamp
      // holds the value in the range that the mixing expects.
      P.ShadingValue = std::clamp(V, 0, 10000);
      break;
    case rtf_pa_ListOverride:
      // Inside the override table \ls numbers the override; in text it picks one.
      if (Dest == rtf_dk_Override) {
        if (ListOverrideTable.Items.empty()) throw ERTFWordError();
        ListOverrideTable.Items.back().OverrideNo = V;
      } else {
        // The paragraph keeps what FindOverride returns for the number, a position in the table,
        // and not the number itself. The override table must therefore have been read before the
        // text that uses it.
        P.OverrideIndex = ListOverrideTable.FindOverride(V);
      }
      break;
    case rtf_pa_ListLevel:
      P.ListLevelNo = V;
      break;
    case rtf_pa_AbsNoOverlap:
      P.KeepTablesOpen = V != 0;
      break;
    case rtf_pa_PageBreakBefore:
      P.PageBreakBefore = V != 0;
      break;
    case rtf_pa_TabPos:
      // The last tab in the list is the open one. Kind and leader words come before \tx and fill
      // it in; \tx gives its position and opens the next. \tqr\tx2880\tx4320 gives a tab at 2880
      // with the kind, one at 4320 with default kind, and an empty open one. The line after this
      // relies on OpenTab having made the list.
      P.OpenTab().TabPosTw = V;
      P.Tabs->emplace_back();
      break;
    case rtf_pa_TabKind:
      P.OpenTab().TabKind = static_cast<uint8_t>(V);
      break;
    case rtf_pa_TabLeader:
      P.OpenTab().TabLeader = static_cast<uint8_t>(V);
      break;
    case rtf_pa_ListTab:
      P.OpenTab().ListTab = true;
      break;
    default:
      return rtf_rr_BadTable;
  }
  return rtf_rr_Ok;
}

// Borders of paragraphs, rows and cells: a side word picks the side the next words describe.
TRVRTFReadResult TRVRTFReader::ApplyBorderWord(int32_t A, int32_t V) {
  TRVRTFReaderState& S = CurState;
  TRVRTFParaProperties& P = S.ParaAttrs;
  switch (A) {
    case rtf_pa_ParaBorderSide:
      // The target is remembered along with the side, because the type, width and colour words
      // after it do not say what they belong to. GetCurrentSide finds the record from these two. A
      // side word that set the side alone would send those words to the previous target.
      S.BorderTarget = rtf_bo_Para;
      P.BorderSide = static_cast<TRVRTFSide>(V);
      break;
    case rtf_pa_RowBorderSide:
      S.BorderTarget = rtf_bo_Row;
      S.GetRowAttrs().RowBorderSide = static_cast<TRVRTFSide>(V);
      break;
    case rtf_pa_CellBorderSide:
      S.BorderTarget = rtf_bo_Cell;
      S.GetRowAttrs().GetLastCell().CellBorderSide = static_cast<TRVRTFSide>(V);
      break;
    case rtf_pa_BorderType: {
      auto& Side = S.GetCurrentSide();
      // The first type other than 0 stays: once a side has a type, later type words change nothing
      // until the side is reset.
      if (Side.BorderType == 0) Side.BorderType = static_cast<uint8_t>(V);
      break;
    }
    case rtf_pa_BorderWidth:
      S.GetCurrentSide().WidthTw = V;
      break;
    case rtf_pa_BorderColor:
      // The colour is written straight into the side, so an index outside the table leaves the
      // side's colour unchanged.
      ColorAt(V, S.GetCurrentSide().SideColor);
      break;
    case rtf_pa_BorderSpace:
      if (!P.BorderObj) P.BorderObj.emplace();
      P.BorderObj->GetSide(P.BorderSide).SpaceTw = V;
      break;
    default:
      return rtf_rr_BadTable;
  }
  return rtf_rr_Ok;
}

// Document defaults, encoding, page setup and sections.
TRVRTFReadResult TRVRTFReader::ApplyDocumentWord(int32_t A, int32_t V) {
  TRVRTFReaderState& S = CurState;
  const uint8_t Dest = S.Destination;
  switch (A) {
    case rtf_pa_DefLang:
      if (V < 0) throw ERTFWordError();
      S.DefaultLang = V;
      break;
    case rtf_pa_DefFont:
      if (Dest == rtf_dk_Normal) DefaultFontNo_ = V;
      break;
    case rtf_pa_AnsiCodePage:
      CodePage = static_cast<unsigned>(V);
      break;
    case rtf_pa_Unicode:
      return ApplyUnicode(V);
    case rtf_pa_UnicodeSkip:
      S.UnicodeSkip = std::max(V, 0);
      break;
    case rtf_pa_Page:
      return PageBreak();
    case rtf_pa_Sectd:
      // The record is replaced as a whole, so the level markers collected for old-style numbering
      // are dropped along with columns, break kind and page number settings.
      S.SectionAttrs.Reset();
      break;
    case rtf_pa_Sect:
      // Section ends count in body text alone; in other destinations that let the word in, it does
      // nothing.
      if (Dest == rtf_dk_Normal) {
        // A section ends its paragraph; whether a page break follows is up to the next section.
        const TRVRTFReadResult R = PutChar(10);
        SectionBreakPending_ = true;
        return R;
      }
      break;
    case rtf_pa_Columns:
      S.SectionAttrs.Columns = V;
      break;
    case rtf_pa_SectionBreak:
      S.SectionAttrs.BreakKind = static_cast<TRVRTFSectionBreak>(V);
      break;
    case rtf_pa_PgNumX:
      S.SectionAttrs.PgNumX = V;
      break;
    case rtf_pa_PgNumY:
      S.SectionAttrs.PgNumY = V;
      break;
    case rtf_pa_PgNumFormat:
      S.SectionAttrs.PgNumFormat = static_cast<TRVRTFPageNumberFormat>(V);
      break;
    case rtf_pa_HeaderY:
      S.SectionAttrs.HeaderPosTw = V;
      break;
    case rtf_pa_FooterY:
      S.SectionAttrs.FooterPosTw = V;
      break;
    case rtf_pa_PaperWidth:
      S.DocAttrs.PaperWidthTw = V;
      // One of the two paper words is enough to set the flag; the other size then keeps its
      // default. A file with just \paperw11906 gets that width and the default height of 15480.
      // The four margin words share MarginsGiven in the same way.
      S.DocAttrs.PaperGiven = true;
      break;
    case rtf_pa_PaperHeight:
      S.DocAttrs.PaperHeightTw = V;
      S.DocAttrs.PaperGiven = true;
      break;
    case rtf_pa_MarginLeft:
      S.DocAttrs.MarginLeftTw = V;
      S.DocAttrs.MarginsGiven = true;
      break;
    case rtf_pa_MarginRight:
      S.DocAttrs.MarginRightTw = V;
      S.DocAttrs.MarginsGiven = true;
      break;
    case rtf_pa_MarginTop:
      S.DocAttrs.MarginTopTw = V;
      S.DocAttrs.MarginsGiven = true;
      break;
    case rtf_pa_MarginBottom:
      S.DocAttrs.MarginBottomTw = V;
      S.DocAttrs.MarginsGiven = true;
      break;
    case rtf_pa_PageNumStart:
      S.DocAttrs.FirstPageNo = V;
      break;
    case rtf_pa_FacingPages:
      S.DocAttrs.FacingPages = V != 0;
      break;
    case rtf_pa_Landscape:
      S.DocAttrs.Landscape = V != 0;
      break;
    default:
      return rtf_rr_BadTable;
  }
  return rtf_rr_Ok;
}

// Table rows: the row definition, its end and its cell ends.
TRVRTFReadResult TRVRTFReader::ApplyRowWord(int32_t A, int32_t V) {
  TRVRTFReaderState& S = CurState;
  TRVRTFParaProperties& P = S.ParaAttrs;
  const uint8_t Dest = S.Destination;
  switch (A) {
    case rtf_pa_Trowd:
      S.GetRowAttrs().Reset();
      break;
    case rtf_pa_Row:
      if (Dest != rtf_dk_Normal) break;
      // The row definition is completed before the row end is reported, so the event finds it
      // finished. CheckTables comes between them because the table structure has to match the
      // paragraph's nesting before a row in it can end.
      S.GetRowAttrs().FinishRow();
      CheckTables(true);
      DoTableEvent(rvf_tbl_RowEnd);
      break;
    case rtf_pa_Cell:
      if (Dest != rtf_dk_Normal) break;
      CheckTables(true);
      // The text gathered so far goes out first, so that it lands in the cell it belongs to. If
      // that fails, the cell end is not reported and the error goes to the caller.
      if (const auto R = AddChar(0, true, true); R != rtf_rr_Ok) return R;
      NextPosition_ = rtf_ts_NewPara;
      DoTableEvent(rvf_tbl_CellEnd);
      break;
    case rtf_pa_InTable:
      P.InTable = true;
      break;
    case rtf_pa_Itap:
      // Once set, the flag stays set, so nesting beyond the limit can still be told at the end of
      // the reading. The level itself is held to 0..MaxTableNesting: \itap2 gives level 2 and puts
      // the paragraph in a table, while \itap0 gives level 0 and leaves InTable alone.
      TablesTooDeep_ = TablesTooDeep_ || V > MaxTableNesting;
      P.NestingLevel = std::clamp(V, 0, MaxTableNesting);
      if (V > 0) P.InTable = true;
      break;
    case rtf_pa_RowAlign:
      RowAlign = static_cast<uint8_t>(V);
      RowAlignSet = true;
      S.GetRowAttrs().Align = static_cast<uint8_t>(V);
      // Align starts at 0, which is also a value the file can give. AlignSet shows that this row
      // stated its alignment.
      S.GetRowAttrs().AlignSet = true;
      break;
    case rtf_pa_RowGap:
      S.GetRowAttrs().GapTw = V;
      break;
    case rtf_pa_RowLeft:
      S.GetRowAttrs().RowLeftTw = V;
      break;
    case rtf_pa_RowHeight:
      S.GetRowAttrs().RowHeightTw = V;
      break;
    case rtf_pa_RowHeader:
      S.GetRowAttrs().IsHeaderRow = true;
      break;
    case rtf_pa_RowPadding:
      S.GetRowAttrs().Padding[WordSide_] = V;
      break;
    case rtf_pa_RowPaddingUnit:
      // Just unit 3 marks the padding as twips. The amount and its unit sit in separate arrays, so
      // the two words may come in either order. Spacing below works the same way.
      S.GetRowAttrs().PaddingInTwips[WordSide_] = V == 3;
      break;
    case rtf_pa_RowSpacing:
      S.GetRowAttrs().Spacing[WordSide_] = V;
      break;
    case rtf_pa_RowSpacingUnit:
      S.GetRowAttrs().SpacingInTwips[WordSide_] = V == 3;
      break;
    case rtf_pa_RowWidth: {
      auto& R = S.GetRowAttrs();
      // A width in percent is kept as a negative number, so one field holds both kinds. INT32_MIN
      // is stored as it is, because its negation does not fit in 32 bits.
      R.PreferredWidth = R.WidthInPercent && V != INT32_MIN ? -V : V;
      break;
    }
    case rtf_pa_RowWidthUnit: {
      auto& R = S.GetRowAttrs();
      if (V == 2) {
        // Width and unit may come in either order. Width 2500 followed by unit 2 is negated here
        // to -2500; unit 2 followed by width 2500 is negated in the RowWidth case, again to -2500.
        // The test of WidthInPercent keeps a repeated unit word from turning the value positive
        // again.
        if (!R.WidthInPercent && R.PreferredWidth != INT32_MIN) R.PreferredWidth = -R.PreferredWidth;
        R.WidthInPercent = true;
      } else if (V != 3) {
        // A unit other than 2 (percent) and 3 (twips) means that there is no preferred width, so
        // an amount read earlier is cleared.
        R.PreferredWidth = 0;
        R.WidthInPercent = false;
      }
      break;
    }
    case rtf_pa_PrivateTableWidth: {
      auto& R = S.GetRowAttrs();
      R.PreferredWidth = V;
      R.HasPrivateSizes = true;
      break;
    }
    default:
      return rtf_rr_BadTable;
  }
  return rtf_rr_Ok;
}

// The cell being defined in the current row definition.
TRVRTFReadResult TRVRTFReader::ApplyCellWord(int32_t A, int32_t V) {
  TRVRTFReaderState& S = CurState;
  switch (A) {
    case rtf_pa_CellVertMerge: {
      auto& Cl = S.GetRowAttrs().GetLastCell();
      // The first cell of a merge keeps that role: \clvmgf followed by \clvmrg stays rtf_mg_First,
      // while the reverse order ends as First too. The horizontal merge below follows the same
      // rule.
      if (Cl.VertMerge != rtf_mg_First) Cl.VertMerge = static_cast<TRVRTFMerge>(V);
      break;
    }
    case rtf_pa_CellHorzMerge: {
      auto& Cl = S.GetRowAttrs().GetLastCell();
      if (Cl.HorzMerge != rtf_mg_First) Cl.HorzMerge = static_cast<TRVRTFMerge>(V);
      break;
    }
    case rtf_pa_CellWidth: {
      auto& Cl = S.GetRowAttrs().GetLastCell();
      // Signs work as for the row width: negative is percent, positive is twips, and the unit word
      // may come before or after the amount.
      Cl.PreferredWidth = Cl.WidthInPercent && V != INT32_MIN ? -V : V;
      break;
    }
    case rtf_pa_CellWidthUnit: {
      auto& Cl = S.GetRowAttrs().GetLastCell();
      if (V == 2) {
        if (!Cl.WidthInPercent && Cl.PreferredWidth != INT32_MIN) Cl.PreferredWidth = -Cl.PreferredWidth;
        Cl.WidthInPercent = true;
      } else if (V != 3) {
        Cl.PreferredWidth = 0;
        Cl.WidthInPercent = false;
      }
      break;
    }
    case rtf_pa_CellBackColor: {
      auto& Cl = S.GetRowAttrs().GetLastCell();
      // As with text backgrounds, the automatic colour stands for no fill here and becomes clNone.
      if (ColorAt(V, Cl.FillColor) && Cl.FillColor == rtf_AutoColor) Cl.FillColor = clNone;
      break;
    }
    case rtf_pa_CellPatternColor:
      ColorAt(V, S.GetRowAttrs().GetLastCell().PatternColor);
      break;
    case rtf_pa_CellShading:
      S.GetRowAttrs().GetLastCell().ShadingValue = std::clamp(V, 0, 10000);
      break;
    case rtf_pa_CellVAlign:
      S.GetRowAttrs().GetLastCell().VertAlign = static_cast<TRVRTFVAlign>(V);
      break;
    case rtf_pa_CellPadding:
      S.GetRowAttrs().GetLastCell().Padding[WordSide_] = V;
      break;
    case rtf_pa_CellPaddingUnit:
      S.GetRowAttrs().GetLastCell().PaddingInTwips[WordSide_] = V == 3;
      break;
    case rtf_pa_CellX: {
      auto& R = S.GetRowAttrs();
      // Cell words describe the cell whose \cellx is still to come. \cellx gives the right edge,
      // completes that cell and opens the next, so \clvmgf\cellx2000\cellx4000 leaves a merged
      // cell ending at 2000, a plain one ending at 4000, and an open one. The edge must be set
      // before emplace_back, since GetLastCell answers with the new cell afterwards.
      R.GetLastCell().RightEdgeTw = V;
      R.CellList.emplace_back();
      R.LastCellOpen = true;
      break;
    }
    case rtf_pa_PrivateCellWidth: {
      auto& R = S.GetRowAttrs();
      R.GetLastCell().PreferredWidth = V;
      R.HasPrivateSizes = true;
      break;
    }
    case rtf_pa_PrivateCellHeight: {
      auto& R = S.GetRowAttrs();
      R.GetLastCell().PrivateHeight = V;
      R.HasPrivateSizes = true;
      break;
    }
    default:
      return rtf_rr_BadTable;
  }
  return rtf_rr_Ok;
}

// Entries of the font table, colour table and style sheet.
TRVRTFReadResult TRVRTFReader::ApplyHeaderTableWord(int32_t A, int32_t V) {
  const uint8_t Dest = CurState.Destination;
  switch (A) {
    case rtf_pa_FontFamily:
      // The family word is accepted in ordinary destinations as well, so it is tied to the font
      // table here; LastFont is then the entry that the latest \f opened.
      if (Dest == rtf_dk_FontTable) LastFont().FontFamily = static_cast<TRVRTFFontFamily>(V);
      break;
    case rtf_pa_Red:
    case rtf_pa_Green:
    case rtf_pa_Blue: {
      if (ColorTable.empty()) ColorTable.push_back(rtf_AutoColor);
      TColor& E = ColorTable.back();
      // An entry holds the automatic colour until its first component arrives. It has to become 0
      // first, or the components would be mixed into the bits of that colour.
      // \red255\green128\blue0 then gives 0x0080FF: red in the low byte, green 8 bits up, blue 16
      // bits up.
      if (E == rtf_AutoColor) E = 0;
      const int Shift = A == rtf_pa_Red ? 0 : A == rtf_pa_Green ? 8 : 16;
      // Components outside 0-255 would spill into the neighbouring bytes.
      E |= static_cast<TColor>(static_cast<uint32_t>(std::clamp(V, 0, 255)) << Shift);
      break;
    }

    // Style sheet.
    case rtf_pa_StyleNo:
    case rtf_pa_CharStyleNo:
    case rtf_pa_SectStyleNo: {
      // The three number words name the newest entry and set its kind. Without an entry the file
      // is damaged and reading the word throws, whereas the additive and hidden flags below are
      // merely ignored in that case.
      if (StyleSheet.Items.empty()) throw ERTFWordError();
      auto& E = StyleSheet.Items.back();
      E.StyleNo = V;
      E.StyleKind = A == rtf_pa_StyleNo ? rtf_sk_Para : A == rtf_pa_CharStyleNo ? rtf_sk_Char : rtf_sk_Section;
      break;
    }
    case rtf_pa_BasedOn:
      if (StyleSheet.Items.empty()) throw ERTFWordError();
      StyleSheet.Items.back().BasedOn = StyleSheet.FindEntry(V);
      break;
    case rtf_pa_NextStyle:
      if (StyleSheet.Items.empty()) throw ERTFWordError();
      StyleSheet.Items.back().NextStyle = StyleSheet.FindEntry(V);
      break;
    case rtf_pa_Additive:
      if (!StyleSheet.Items.empty()) StyleSheet.Items.back().Additive = true;
      break;
    case rtf_pa_StyleHidden:
      if (!StyleSheet.Items.empty()) StyleSheet.Items.back().StyleHidden = true;
      break;
    default:
      return rtf_rr_BadTable;
  }
  return rtf_rr_Ok;
}

// The picture or object being read.
TRVRTFReadResult TRVRTFReader::ApplyPictureWord(int32_t A, int32_t V) {
  switch (A) {
    case rtf_pa_PicW:
      // CurPicture_ is empty when nobody has asked for pictures: the group is still read as a
      // picture, and its words are dropped. The clamp works on both signs, so a negative extent
      // keeps its sign.
      if (CurPicture_) CurPicture_->SrcWidth = std::clamp(V, -MaxRTFPictureExtent, MaxRTFPictureExtent);
      break;
    case rtf_pa_PicH:
      if (CurPicture_) CurPicture_->SrcHeight = std::clamp(V, -MaxRTFPictureExtent, MaxRTFPictureExtent);
      break;
    case rtf_pa_PicScaleX:
      if (CurPicture_) CurPicture_->ScaleWPct = V;
      break;
    case rtf_pa_PicScaleY:
      if (CurPicture_) CurPicture_->ScaleHPct = V;
      break;
    case rtf_pa_PicWGoal:
      if (CurPicture_) CurPicture_->GoalWidthTw = V;
      break;
    case rtf_pa_PicHGoal:
      if (CurPicture_) CurPicture_->GoalHeightTw = V;
      break;
    case rtf_pa_PicWidthBytes:
      if (CurPicture_) CurPicture_->BmpWidthBytes = V;
      break;
    case rtf_pa_PicBitsPixel:
      if (CurPicture_) CurPicture_->BmpBitsPerPixel = V;
      break;
    case rtf_pa_PicPlanes:
      if (CurPicture_) CurPicture_->BmpPlanes = V;
      break;
    case rtf_pa_PicKind:
      if (CurPicture_) {
        CurPicture_->PicKind = static_cast<TRVRTFPictureKind>(V);
        // Room for the file header that the bitmap gets when the picture ends.
        if (V == rtf_pk_Dib && CurPicture_->PicData.size() < 14) CurPicture_->PicData.resize(14);
      }
      break;
    case rtf_pa_PicWmf:
      if (CurPicture_) {
        CurPicture_->PicKind = rtf_pk_Wmf;
        // Mapping modes 2 to 8 are kept; anything else, such as 0 or 9, becomes 1.
        CurPicture_->MetaMapMode = V >= 2 && V <= 8 ? V : 1;
      }
      break;
    case rtf_pa_PicBmp:
      if (CurPicture_) CurPicture_->IsPicBmp = V != 0;
      break;

    // Objects.
    case rtf_pa_ObjKind:
      // An object record exists only when OnNewObject is set; without it these words have nothing
      // to fill.
      if (CurObject_) CurObject_->ObjKind = static_cast<TRVRTFObjectKind>(V);
      break;
    case rtf_pa_ObjW:
      if (CurObject_) CurObject_->ObjWidthTw = V;
      break;
    case rtf_pa_ObjH:
      if (CurObject_) CurObject_->ObjHeightTw = V;
      break;
    default:
      return rtf_rr_BadTable;
  }
  return rtf_rr_Ok;
}

// Old-style paragraph numbering: the marker of a paragraph or of a section's levels.
TRVRTFReadResult TRVRTFReader::ApplyNumberingWord(int32_t A, int32_t V) {
  TRVRTFReaderState& S = CurState;
  switch (A) {
    case rtf_pa_PnSecLvl:
      // This property word also changes the destination: from here on the group describes the
      // marker of a section level, and the numbering words that follow are accepted as such. The
      // level number is kept for that marker.
      SectionLevelNo_ = V;
      S.Destination = rtf_dk_SectionMarker;
      break;
    case rtf_pa_PnLvl: {
      auto& M = MarkerTarget();
      if (S.SectionAttrs.LevelMarkers) {
        // Levels count from 1 and the array from 0: \pnlvl3 reads element 2, and 11 is the last
        // one allowed. The check is needed only when the section has level markers, because
        // otherwise nothing is indexed.
        if (V < 1 || V > 11) throw ERTFWordError();
        // Src is a copy, so the source cannot change while the marker is being merged from it.
        const auto Src = (*S.SectionAttrs.LevelMarkers)[static_cast<size_t>(V - 1)];
        M.Assign(Src, true);
      }
      // The number is set after the merge, so it is the one the word gave, whatever Assign took
      // over from the section's marker.
      M.LevelNo = V;
      break;
    }
    case rtf_pa_PnHang:
      MarkerTarget().HangingIndent = V != 0;
      break;
    case rtf_pa_PnKind:
      MarkerTarget().MarkerKind = static_cast<TRVRTFMarkerKind>(V);
      break;
    case rtf_pa_PnBold: {
      auto& M = MarkerTarget();
      M.MarkerStyles = SetBit(M.MarkerStyles, rtf_fs_Bold, V != 0);
      break;
    }
    case rtf_pa_PnItalic: {
      auto& M = MarkerTarget();
      M.MarkerStyles = SetBit(M.MarkerStyles, rtf_fs_Italic, V != 0);
      break;
    }
    case rtf_pa_PnStrike: {
      auto& M = MarkerTarget();
      M.MarkerStyles = SetBit(M.MarkerStyles, rtf_fs_StrikeOut, V != 0);
      break;
    }
    case rtf_pa_PnUnderline: {
      auto& M = MarkerTarget();
      M.MarkerStyles = SetBit(M.MarkerStyles, rtf_fs_Underline, V != 0);
      break;
    }
    case rtf_pa_PnUnderlineNone: {
      auto& M = MarkerTarget();
      M.MarkerStyles = SetBit(M.MarkerStyles, rtf_fs_Underline, false);
      break;
    }
    case rtf_pa_PnColor: {
      auto& M = MarkerTarget();
      ColorAt(V, M.MarkerColor);
      // The mask records that colour, font or size came from the marker's own words. Colour and
      // font together give 4 | 1 = 5.
      M.FixedMask |= rtf_mf_Color;
      break;
    }
    case rtf_pa_PnFont: {
      auto& M = MarkerTarget();
      M.MarkerFontPos = FontTable.GetFontPos(V, DefaultFontNo_);
      M.FixedMask |= rtf_mf_Font;
      break;
    }
    case rtf_pa_PnFontSize: {
      auto& M = MarkerTarget();
      M.MarkerSizePt = RTFFontSizePt(V);
      M.FixedMask |= rtf_mf_Size;
      break;
    }
    case rtf_pa_PnIndent:
      MarkerTarget().MarkerIndentTw = V;
      break;
    case rtf_pa_PnSpace:
      MarkerTarget().MarkerSpaceTw = V;
      break;
    case rtf_pa_PnAlign:
      MarkerTarget().MarkerAlign = static_cast<uint8_t>(V);
      break;
    case rtf_pa_PnStart:
      MarkerTarget().StartAt = V;
      break;
    default:
      return rtf_rr_BadTable;
  }
  return rtf_rr_Ok;
}

// The list table and the list-override table.
TRVRTFReadResult TRVRTFReader::ApplyListWord(int32_t A, int32_t V) {
  const uint8_t Dest = CurState.Destination;
  switch (A) {
    case rtf_pa_ListId:
      // In a list the number is the list's own id. In an override it refers to a list, and the
      // position found is stored, so the list table has to be read before the override table.
      if (Dest == rtf_dk_List) {
        LastList().ListIdNo = V;
      } else if (Dest == rtf_dk_Override) {
        if (ListOverrideTable.Items.empty()) throw ERTFWordError();
        ListOverrideTable.Items.back().ListPos = ListTable.FindList(V);
      }
      break;
    case rtf_pa_ListSimple:
      LastList().SimpleList = V != 0;
      break;
    case rtf_pa_ListOverrideCount:
      if (ListOverrideTable.Items.empty()) throw ERTFWordError();
      ListOverrideTable.Items.back().OverrideCount = V;
      break;
    case rtf_pa_LevelStartAt:
      // The same word gives the start of a list level or the replacement start in an override
      // level. In the override, StartOverridden is a separate flag set by its own word, so the
      // number alone does not show that it applies.
      if (Dest == rtf_dk_OverrideLevel) {
        if (ListOverrideTable.Items.empty() || ListOverrideTable.Items.back().Levels.empty()) throw ERTFWordError();
        ListOverrideTable.Items.back().Levels.back().OverrideStart = V;
      } else {
        LastLevel().StartAt = V;
      }
      break;
    case rtf_pa_ListOverrideStartAt:
      if (ListOverrideTable.Items.empty() || ListOverrideTable.Items.back().Levels.empty()) throw ERTFWordError();
      ListOverrideTable.Items.back().Levels.back().StartOverridden = V != 0;
      break;
    case rtf_pa_LevelNfc: {
      // Decimal is the answer for 0 and for every number format without a case below, so an
      // unfamiliar format still shows numbers.
      TRVRTFMarkerKind K = rtf_mk_Decimal;
      switch (V) {
        case 1:
          K = rtf_mk_UpperRoman;
          break;
        case 2:
          K = rtf_mk_LowerRoman;
          break;
        case 3:
          K = rtf_mk_UpperAlpha;
          break;
        case 4:
          K = rtf_mk_LowerAlpha;
          break;
        case 23:
          K = rtf_mk_Bullet;
          break;
        case 255:
          K = rtf_mk_None;
          break;
        default:
          break;
      }
      LastLevel().MarkerKind = K;
      break;
    }
    case rtf_pa_LevelJc:
      // The file counts left 0, centre 1, right 2, while MarkerAlign uses the order of TRVRTFAlign
      // with right 1 and centre 2, hence the swap. Other values leave the alignment as it was.
      if (V == 0)
        LastLevel().MarkerAlign = 0;
      else if (V == 1)
        LastLevel().MarkerAlign = 2;
      else if (V == 2)
        LastLevel().MarkerAlign = 1;
      break;
    case rtf_pa_LevelOld:
      LastLevel().OldStyleFlag = V != 0;
      break;
    case rtf_pa_LevelLegal:
      LastLevel().LegalFlag = V != 0;
      break;
    case rtf_pa_LevelNoRestart:
      LastLevel().NoRestartFlag = V != 0;
      break;
    case rtf_pa_LevelIndent:
      LastLevel().MarkerIndentTw = V;
      break;
    case rtf_pa_LevelSpace:
      LastLevel().MarkerSpaceTw = V;
      break;
    case rtf_pa_LevelFollow:
      // The low byte alone is kept, as the enum is one byte wide.
      LastLevel().FollowKind = static_cast<TRVRTFLevelFollow>(V & 0xFF);
      break;
    default:
      return rtf_rr_BadTable;
  }
  return rtf_rr_Ok;
}

// Sets what the rest of the current group means, and prepares the record or buffers that its
// content will fill. EndDestination does the closing work. A word without a case makes the group
// skipped, as does a table part outside its parent table in the cases that check for one.
TRVRTFReadResult TRVRTFReader::ChangeDestination(int32_t A) {
  TRVRTFReaderState& S = CurState;
  const uint8_t Dest = S.Destination;
  // Inside a skipped group nothing may switch reading back on, so destination words in it are
  // ignored, however deep they stand.
  if (Dest == rtf_dk_Skip) return rtf_rr_Ok;
  // Of the document information only the title is read; every other group in it is skipped.
  if ((Dest == rtf_dk_Info && A != rtf_da_Title) || Dest == rtf_dk_Title) {
    S.Destination = rtf_dk_Skip;
    return rtf_rr_Ok;
  }
  switch (A) {
    case rtf_da_ShpPict:
      S.Destination = rtf_dk_ShpPict;
      break;
    case rtf_da_NonShpPict:
      // \nonshppict holds a second form of the picture in \shppict. It is skipped if that picture
      // was inserted, so the picture does not appear twice, and read as ordinary text otherwise.
      S.Destination = ShpPictInserted_ ? rtf_dk_Skip : rtf_dk_Normal;
      break;
    case rtf_da_Pict:
      // A picture cannot stand inside another. The destination is tested too, because CurPicture_
      // stays empty when OnNewPicture is not set.
      if (CurPicture_ || Dest == rtf_dk_Picture) return rtf_rr_BadPicture;
      if (OnNewPicture) {
        CurPicture_ = std::make_unique<TRVRTFPicture>();
        CurPicture_->InShpPict = Dest == rtf_dk_ShpPict;
        CurPicture_->StartOffset = InputOffset();
      }
      S.Destination = rtf_dk_Picture;
      HexFirst_ = true;
      break;
    case rtf_da_FontTable:
      FontTable.Items.clear();
      S.Destination = rtf_dk_FontTable;
      break;
    case rtf_da_StyleSheet:
      StyleSheet.Items.clear();
      S.Destination = rtf_dk_StyleSheet;
      break;
    case rtf_da_ColorTable:
      ColorTable.clear();
      // Entry 0 is in place before any colour is read, so index 0 means automatic even if the
      // table turns out to be empty. A component read for this entry replaces the automatic
      // colour.
      ColorTable.push_back(rtf_AutoColor);
      S.Destination = rtf_dk_ColorTable;
      break;
    case rtf_da_Field:
      // Text gathered before the field is delivered first, so that it keeps its place ahead of
      // whatever the field produces.
      if (const auto R = AddChar(0, true, true); R != rtf_rr_Ok) return R;
      S.Destination = rtf_dk_Field;
      break;
    case rtf_da_FldInst:
      if (Dest == rtf_dk_Field) {
        // These members are shared by all fields, so leftovers of an earlier one must go before
        // new instruction text is gathered.
        FieldInstr_.clear();
        FieldInstrW_.clear();
        FieldInstrBytes_.clear();
        FieldPicDone_ = false;
        FieldFallbackPic_.reset();
        S.Destination = rtf_dk_FieldInstr;
      }
      break;
    case rtf_da_FldRslt:
    case rtf_da_NestTableProps:
      S.Destination = rtf_dk_Normal;
      break;
    case rtf_da_Object:
      if (OnNewObject) {
        CurObject_ = std::make_unique<TRVRTFObject>();
        S.Destination = rtf_dk_Object;
      } else {
        // Without a handler the object group is read as ordinary text. Its \objdata is then
        // skipped, since the destination is not rtf_dk_Object, and its \result supplies the
        // visible content.
        S.Destination = rtf_dk_Normal;
      }
      break;
    case rtf_da_ObjData:
      if (Dest == rtf_dk_Object) {
        S.Destination = rtf_dk_ObjData;
        // Cleared for each object's data, since \result below decides by it: the result is skipped
        // when the object itself was inserted, and read in its place when it was not.
        ObjectInserted_ = false;
        HexFirst_ = true;
      } else {
        S.Destination = rtf_dk_Skip;
      }
      break;
    case rtf_da_Result:
      S.Destination = ObjectInserted_ ? rtf_dk_Skip : rtf_dk_Normal;
      break;
    case rtf_da_Info:
      S.Destination = rtf_dk_Info;
      break;
    case rtf_da_Title:
      if (Dest == rtf_dk_Info) {
        Title_.clear();
        TitleBytes_.clear();
        S.Destination = rtf_dk_Title;
      } else {
        S.Destination = rtf_dk_Skip;
      }
      break;
    case rtf_da_BkmkStart:
      BookmarkNameW_.clear();
      BookmarkName_.clear();
      // A bookmark name is gathered only in body text and only when someone listens; elsewhere its
      // characters must not end up in the text, so the group is skipped.
      S.Destination = OnBookmark && Dest == rtf_dk_Normal ? rtf_dk_Bookmark : rtf_dk_Skip;
      break;
    case rtf_da_Header:
    case rtf_da_Footer: {
      S.HFKind = A == rtf_da_Header ? rtf_hf_Header : rtf_hf_Footer;
      // The handler has to say that it takes the header or footer; no handler, or one that leaves
      // this false, means that the group is skipped and noted as left out. When it is taken, the
      // destination stays as it was and the text is read under HFKind.
      bool Supported = false;
      if (OnHeaderFooter) OnHeaderFooter(*this, S.HFKind, true, Supported);
      if (!Supported) {
        S.Destination = rtf_dk_Skip;
        S.LeftOut = A == rtf_da_Header ? rtf_lo_Header : rtf_lo_Footer;
      }
      break;
    }
    case rtf_da_Footnote:
    case rtf_da_OtherHeader:
    case rtf_da_OtherFooter:
      S.Destination = rtf_dk_Skip;
      S.LeftOut = A == rtf_da_Footnote ? rtf_lo_Footnote : A == rtf_da_OtherHeader ? rtf_lo_Header : rtf_lo_Footer;
      break;
    case rtf_da_Pn:
      CurMarker_ = std::make_unique<TRVRTFMarkerProperties>();
      S.Destination = rtf_dk_Marker;
      break;
    case rtf_da_PnTxtA:
    case rtf_da_PnTxtB:
      if (Dest == rtf_dk_Marker)
        S.Destination = A == rtf_da_PnTxtA ? rtf_dk_MarkerTextAfter : rtf_dk_MarkerTextBefore;
      else
        S.Destination = rtf_dk_Skip;
      break;
    case rtf_da_ListTable:
      ListTable.Items.clear();
      S.Destination = rtf_dk_ListTable;
      break;
    case rtf_da_List:
      if (Dest == rtf_dk_ListTable) {
        ListTable.Items.emplace_back();
        S.Destination = rtf_dk_List;
      } else {
        S.Destination = rtf_dk_Skip;
      }
      break;
    case rtf_da_ListName:
      if (Dest == rtf_dk_List) S.Destination = rtf_dk_ListName;
      break;
    case rtf_da_ListLevel:
      // A level beyond the limit is skipped as a whole. Its words are then not accepted at all,
      // and so cannot change the last level that was kept.
      if (Dest == rtf_dk_List && LastList().Levels.size() < MaxTableEntries) {
        LastList().Levels.emplace_back();
        S.Destination = rtf_dk_ListLevel;
      } else {
        S.Destination = rtf_dk_Skip;
      }
      break;
    case rtf_da_LevelText:
    case rtf_da_LevelNumbers:
      if (Dest == rtf_dk_ListLevel)
        S.Destination = A == rtf_da_LevelText ? rtf_dk_LevelText : rtf_dk_LevelNumbers;
      else
        S.Destination = rtf_dk_Skip;
      break;
    case rtf_da_ListOverrideTable:
      ListOverrideTable.Items.clear();
      S.Destination = rtf_dk_OverrideTable;
      break;
    case rtf_da_ListOverride:
      if (Dest == rtf_dk_OverrideTable) {
        ListOverrideTable.Items.emplace_back();
        S.Destination = rtf_dk_Override;
      } else {
        S.Destination = rtf_dk_Skip;
      }
      break;
    case rtf_da_LfoLevel:
      if (Dest == rtf_dk_Override && !ListOverrideTable.Items.empty()) {
        ListOverrideTable.Items.back().Levels.emplace_back();
        S.Destination = rtf_dk_OverrideLevel;
      } else {
        S.Destination = rtf_dk_Skip;
      }
      break;
    default:
      S.Destination = rtf_dk_Skip;
      break;
  }
  return rtf_rr_Ok;
}

// Does the work that has to wait until the whole content of a destination is known, such as
// delivering a picture or cutting a level text. Dest names the destination being closed;
// destinations without a case need nothing.
TRVRTFReadResult TRVRTFReader::EndDestination(uint8_t Dest) {
  switch (Dest) {
    case rtf_dk_FontTable:
      FontTable.RemoveCharsetSuffixes();
      break;
    case rtf_dk_FieldInstr:
      // The instruction text is complete only now. Both calls look at it before the field ends and
      // clears it.
      DoIncludePicture();
      return DoSymbolField();
    case rtf_dk_Field: {
      TRVRTFReadResult R = rtf_rr_Ok;
      // The result is held instead of returned at once, so the field's members are cleared even
      // when delivery fails.
      if (OnNewPicture && FieldFallbackPic_) R = DeliverFieldGraphic(FieldFallbackPic_, std::string());
      FieldInstr_.clear();
      FieldInstrW_.clear();
      FieldInstrBytes_.clear();
      FieldPicDone_ = false;
      FieldFallbackPic_.reset();
      return R;
    }
    case rtf_dk_ObjData:
      // Pending text goes out ahead of the object, which keeps the two in document order; on
      // failure the object is not delivered.
      if (const auto R = AddChar(0, false, true); R != rtf_rr_Ok) return R;
      return DeliverObject();
    case rtf_dk_Object:
      CurObject_.reset();
      break;
    case rtf_dk_Picture:
      return EndPicture();
    case rtf_dk_Bookmark: {
      // The name is built before its buffers are cleared, and they are cleared before any of the
      // early exits below.
      const std::string Name = BookmarkName(BookmarkNameUtf8());
      BookmarkNameW_.clear();
      BookmarkName_.clear();
      if (Name.empty() || !OnBookmark) break;
      // The text before it is its own; the place is where the next text starts.
      if (const auto R = AddChar(0, false, true); R != rtf_rr_Ok) return R;
      try {
        OnBookmark(*this, Name);
      } catch (const EInputError&) {
        return rtf_rr_HandlerFailed;
      }
      break;
    }
    case rtf_dk_LevelText:
      if (!ListTable.Items.empty() && !ListTable.Items.back().Levels.empty()) {
        // The text starts with its own length, and what follows that many characters, such as the
        // closing semicolon, is cut off. A length of 2 followed by three characters makes 4
        // elements, cut to min(4, 2 + 1) = 3. The minimum keeps a text shorter than its stated
        // length from being padded, and the cast to uint8_t keeps lengths above 127 from turning
        // negative.
        auto& L = ListTable.Items.back().Levels.back();
        // The first element is the length of the text; an empty text has none to read.
        if (!L.LevelText.empty())
          L.LevelText.resize(std::min<size_t>(L.LevelText.size(), static_cast<uint8_t>(L.LevelText[0]) + 1u));
        if (!L.LevelTextW.empty())
          L.LevelTextW.resize(std::min<size_t>(L.LevelTextW.size(), static_cast<size_t>(L.LevelTextW[0]) + 1u));
      }
      break;
    default:
      break;
  }
  return rtf_rr_Ok;
}

}  // namespace quillamy
