// The RTF control-word table: every word the reader knows, what kind of thing it is, the action
// the reader performs for it and the parameter it takes when it has none. Read-only and shared
// by all readers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace quillamy {

enum TRVRTFKeywordKind : uint8_t {
  rtf_kk_Char = 0,
  rtf_kk_TypoChar = 1,
  rtf_kk_Destination = 2,
  rtf_kk_Property = 3,
  rtf_kk_Special = 4
};

enum TRVRTFKeywordCategory : uint8_t { rtf_kc_Other = 0, rtf_kc_Char = 1, rtf_kc_Para = 2 };

// Destination actions.
enum TRVRTFDestAction : int32_t {
  rtf_da_ShpPict = 0,
  rtf_da_NonShpPict = 1,
  rtf_da_Pict = 2,
  rtf_da_Skip = 3,
  rtf_da_FontTable = 4,
  rtf_da_StyleSheet = 5,
  rtf_da_ColorTable = 6,
  rtf_da_Field = 10,
  rtf_da_FldInst = 11,
  rtf_da_FldRslt = 12,
  rtf_da_NestTableProps = 13,
  rtf_da_Header = 14,
  rtf_da_Footer = 15,
  rtf_da_PnTxtA = 16,
  rtf_da_PnTxtB = 17,
  rtf_da_Pn = 18,
  rtf_da_ListTable = 20,
  rtf_da_List = 21,
  rtf_da_ListName = 22,
  rtf_da_ListLevel = 23,
  rtf_da_LevelText = 24,
  rtf_da_LevelNumbers = 25,
  rtf_da_ListOverrideTable = 26,
  rtf_da_ListOverride = 27,
  rtf_da_LfoLevel = 28,
  rtf_da_Object = 29,
  rtf_da_ObjData = 30,
  rtf_da_Result = 31,
  rtf_da_BkmkStart = 32,
  rtf_da_Info = 33,
  rtf_da_Title = 34,
  // Text the reader does not place, skipped as rtf_da_Skip but counted: footnotes (and
  // endnotes), and the headers and footers of first, left and right pages.
  rtf_da_Footnote = 35,
  rtf_da_OtherHeader = 36,
  rtf_da_OtherFooter = 37
};

// Property actions, one per group of words that act alike.
enum TRVRTFPropAction : int32_t {
  // character
  rtf_pa_Bold,
  rtf_pa_Italic,
  rtf_pa_Underline,
  rtf_pa_UnderlineNone,
  rtf_pa_Strike,
  rtf_pa_Caps,
  rtf_pa_Hidden,
  rtf_pa_CharScaleX,
  rtf_pa_ExpndTw,
  rtf_pa_VShift,
  rtf_pa_FontSize,
  rtf_pa_TextColor,
  rtf_pa_CharBackColor,
  rtf_pa_Highlight,
  rtf_pa_Lang,
  rtf_pa_Font,
  rtf_pa_Plain,
  rtf_pa_FontCharset,
  // paragraph
  rtf_pa_Pard,
  rtf_pa_LeftIndent,
  rtf_pa_RightIndent,
  rtf_pa_FirstIndent,
  rtf_pa_SpaceBefore,
  rtf_pa_SpaceAfter,
  rtf_pa_LineSpacing,
  rtf_pa_LineSpacingMult,
  rtf_pa_Align,
  rtf_pa_Keep,
  rtf_pa_KeepNext,
  rtf_pa_ParaBackColor,
  rtf_pa_ParaPatternColor,
  rtf_pa_Shading,
  rtf_pa_ListOverride,
  rtf_pa_ListLevel,
  rtf_pa_AbsNoOverlap,
  rtf_pa_PageBreakBefore,
  rtf_pa_TabPos,
  rtf_pa_TabKind,
  rtf_pa_TabLeader,
  rtf_pa_ListTab,
  rtf_pa_ParaBorderSide,
  rtf_pa_RowBorderSide,
  rtf_pa_CellBorderSide,
  rtf_pa_BorderWidth,
  rtf_pa_BorderColor,
  rtf_pa_BorderSpace,
  rtf_pa_BorderType,
  // document and section
  rtf_pa_DefLang,
  rtf_pa_DefFont,
  rtf_pa_AnsiCodePage,
  rtf_pa_Unicode,
  rtf_pa_UnicodeSkip,
  rtf_pa_Page,
  rtf_pa_Sectd,
  rtf_pa_Sect,
  rtf_pa_Columns,
  rtf_pa_SectionBreak,
  rtf_pa_PgNumX,
  rtf_pa_PgNumY,
  rtf_pa_PgNumFormat,
  rtf_pa_HeaderY,
  rtf_pa_FooterY,
  rtf_pa_PaperWidth,
  rtf_pa_PaperHeight,
  rtf_pa_MarginLeft,
  rtf_pa_MarginRight,
  rtf_pa_MarginTop,
  rtf_pa_MarginBottom,
  rtf_pa_PageNumStart,
  rtf_pa_FacingPages,
  rtf_pa_Landscape,
  // tables
  rtf_pa_Trowd,
  rtf_pa_Row,
  rtf_pa_Cell,
  rtf_pa_InTable,
  rtf_pa_Itap,
  rtf_pa_RowAlign,
  rtf_pa_RowGap,
  rtf_pa_RowLeft,
  rtf_pa_RowHeight,
  rtf_pa_RowHeader,
  rtf_pa_RowPadding,
  rtf_pa_RowPaddingUnit,
  rtf_pa_RowSpacing,
  rtf_pa_RowSpacingUnit,
  rtf_pa_RowWidth,
  rtf_pa_RowWidthUnit,
  rtf_pa_CellVertMerge,
  rtf_pa_CellHorzMerge,
  rtf_pa_CellWidth,
  rtf_pa_CellWidthUnit,
  rtf_pa_CellBackColor,
  rtf_pa_CellPatternColor,
  rtf_pa_CellShading,
  rtf_pa_CellVAlign,
  rtf_pa_CellX,
  rtf_pa_PrivateTableWidth,
  rtf_pa_PrivateCellWidth,
  rtf_pa_PrivateCellHeight,
  // font and colour tables
  rtf_pa_FontFamily,
  rtf_pa_Red,
  rtf_pa_Green,
  rtf_pa_Blue,
  // style sheet
  rtf_pa_StyleNo,
  rtf_pa_CharStyleNo,
  rtf_pa_SectStyleNo,
  rtf_pa_BasedOn,
  rtf_pa_NextStyle,
  rtf_pa_Additive,
  rtf_pa_StyleHidden,
  // pictures
  rtf_pa_PicW,
  rtf_pa_PicH,
  rtf_pa_PicScaleX,
  rtf_pa_PicScaleY,
  rtf_pa_PicWGoal,
  rtf_pa_PicHGoal,
  rtf_pa_PicWidthBytes,
  rtf_pa_PicBitsPixel,
  rtf_pa_PicPlanes,
  rtf_pa_PicKind,
  rtf_pa_PicWmf,
  rtf_pa_PicBmp,
  // objects
  rtf_pa_ObjKind,
  rtf_pa_ObjW,
  rtf_pa_ObjH,
  // Word 6 numbering
  rtf_pa_PnSecLvl,
  rtf_pa_PnLvl,
  rtf_pa_PnHang,
  rtf_pa_PnKind,
  rtf_pa_PnBold,
  rtf_pa_PnItalic,
  rtf_pa_PnStrike,
  rtf_pa_PnUnderline,
  rtf_pa_PnUnderlineNone,
  rtf_pa_PnColor,
  rtf_pa_PnFont,
  rtf_pa_PnFontSize,
  rtf_pa_PnIndent,
  rtf_pa_PnSpace,
  rtf_pa_PnAlign,
  rtf_pa_PnStart,
  // Word 97 lists
  rtf_pa_ListId,
  rtf_pa_ListSimple,
  rtf_pa_LevelStartAt,
  rtf_pa_LevelNfc,
  rtf_pa_LevelJc,
  rtf_pa_LevelOld,
  rtf_pa_LevelIndent,
  rtf_pa_LevelSpace,
  rtf_pa_LevelFollow,
  rtf_pa_LevelLegal,
  rtf_pa_LevelNoRestart,
  rtf_pa_ListOverrideCount,
  rtf_pa_ListOverrideStartAt,
  // cell padding (table words, kept apart so that the ranges above stay as they are)
  rtf_pa_CellPadding,
  rtf_pa_CellPaddingUnit,
  // raised and lowered text (\up, \dn: half points)
  rtf_pa_Raise,
  rtf_pa_Lower,
  // reading order of the paragraph (\ltrpar 1, \rtlpar 2)
  rtf_pa_ParaBiDi,
  // our files: raised and lowered text is written at its own size (\viruzovishiftfs)
  rtf_pa_ShiftedAtSize,
  rtf_pa_Count
};

// Special words.
enum TRVRTFSpecialAction : int32_t { rtf_sa_Bin = 0, rtf_sa_Hex = 1, rtf_sa_Star = 2 };

struct TRVRTFsymbol {
  std::string_view KeyText;
  int32_t DefaultParam;
  bool ForceDefault;
  TRVRTFKeywordKind Kind;
  int32_t Action;
  TRVRTFKeywordCategory Category;
  // The side a padding or spacing word names by its last letter: 1 top (t), 2 right (r),
  // 3 bottom (b), 0 left (any other), as TRVRTFSide numbers them.
  uint8_t Side = SideOfWord(KeyText);

  static constexpr uint8_t SideOfWord(std::string_view W) {
    switch (W.empty() ? '\0' : W.back()) {
      case 't':
        return 1;
      case 'r':
        return 2;
      case 'b':
        return 3;
      default:
        return 0;
    }
  }
};

// The table indexed by the words' first eight letters (packed into a number, as ControlWordHead
// packs them) and their length: open addressing, at most half full, the first entry of a
// word winning. Built once, on first use; every control word of a document is looked up here.
struct TRVRTFWordIndex {
  struct TSlot {
    uint64_t Head = 0;
    size_t Length = 0;
    const TRVRTFsymbol* Symbol = nullptr;
  };
  std::vector<TSlot> Slots;
  uint32_t Mask = 0;
  int Shift = 64;

  uint32_t SlotOf(uint64_t Head, size_t Length) const {
    return static_cast<uint32_t>(((Head + Length) * 0x9E3779B97F4A7C15ull) >> Shift) & Mask;
  }
  // The entry of the word (exact, case-sensitive), or null; Head is ControlWordHead's.
  const TRVRTFsymbol* Find(std::string_view Word, uint64_t Head) const {
    for (uint32_t I = SlotOf(Head, Word.size());; I = (I + 1) & Mask) {
      const TSlot& S = Slots[I];
      if (!S.Symbol) return nullptr;
      // Words of eight letters or fewer are equal when their heads are.
      if (S.Head == Head && S.Length == Word.size() && (Word.size() <= 8 || S.Symbol->KeyText == Word)) return S.Symbol;
    }
  }
};
const TRVRTFWordIndex& ControlWordIndex();

// The first eight letters of a word packed into a number (the bytes after a shorter word do not
// count). Eight bytes are read from Letters: a shorter word must have bytes after it to read.
inline uint64_t ControlWordHead(const char* Letters, size_t Length) {
  uint64_t Head;
  std::memcpy(&Head, Letters, sizeof Head);
  return Length >= 8 ? Head : Head & ((uint64_t{1} << (8 * Length)) - 1);
}

}  // namespace quillamy
