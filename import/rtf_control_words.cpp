/*
 * Turns the text of an RTF control word, without its backslash, into the entry that says what kind
 * of word it is, which action or character code goes with it and which parameter it has by
 * default. Small constexpr builders fill the hand-written table Words, Sorted copies it into an
 * ordered vector, TWordIndex hashes that vector into slots that point at its elements, and
 * FindControlWord keeps one such index and searches it. The first lookup builds the whole chain
 * and nothing changes it afterwards, so the returned pointers stay valid while the program runs.
 * An unknown word gives null.
 */
#include "import/rtf_control_words.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quillamy {

namespace {

// The character code goes into Action, the field that holds an rtf_da_ or rtf_pa_ number for
// destinations and properties, so Action means nothing until Kind has been checked: par has Action
// 10 here, and rtf_da_Field is 10 too. Side is left to its default initializer, which looks only
// at the last letter, so it is filled even where it names no side (tab ends in b and gets 3).
constexpr TRVRTFsymbol Ch(std::string_view W, int32_t Code) { return {W, 0, false, rtf_kk_Char, Code, rtf_kc_Other}; }
// Both codes travel in fields that serve other purposes elsewhere: the Unicode value in
// DefaultParam and the plain substitute in Action. For emdash that is 8212 in DefaultParam and 45,
// the hyphen, in Action.
constexpr TRVRTFsymbol Typo(std::string_view W, int32_t Unicode, int32_t Fallback) {
  return {W, Unicode, false, rtf_kk_TypoChar, Fallback, rtf_kc_Other};
}
// Of the destinations below only listname sets Def, to 1. Many words share rtf_da_Skip, so the
// action alone does not tell which word was read.
constexpr TRVRTFsymbol Dest(std::string_view W, int32_t A, int32_t Def = 0) {
  return {W, Def, false, rtf_kk_Destination, A, rtf_kc_Other};
}
constexpr TRVRTFsymbol Spec(std::string_view W, int32_t A) { return {W, 0, false, rtf_kk_Special, A, rtf_kc_Other}; }
// A property word with its default parameter (not forced) and one that always takes its value.
constexpr TRVRTFsymbol P(std::string_view W, int32_t A, int32_t Def = 0, TRVRTFKeywordCategory C = rtf_kc_Other) {
  // Toggles such as b use this form with a default of 1, because in RTF the bare word switches the
  // format on and a written 0 switches it off; a forced value would lose that 0.
  return {W, Def, false, rtf_kk_Property, A, C};
}
// Def must be given here, because the value is what tells apart words that share an action: sub,
// super and nosupersub all give rtf_pa_VShift, with 1, 2 and 0.
constexpr TRVRTFsymbol F(std::string_view W, int32_t A, int32_t Def, TRVRTFKeywordCategory C = rtf_kc_Other) {
  return {W, Def, true, rtf_kk_Property, A, C};
}
// These two names shorten the category column of the table; a row without one falls in
// rtf_kc_Other. Inside P and F the name C still means their own parameter.
constexpr TRVRTFKeywordCategory C = rtf_kc_Char;
constexpr TRVRTFKeywordCategory Pa = rtf_kc_Para;

// Words are spelled exactly as in the RTF text, case included (trwWidth). The entries for the line
// feed and carriage return characters stand for a backslash before a real line end and carry the
// same code as par. The order of the rows is free, since Sorted rearranges them. Padding and
// spacing words share one action per group and differ only in Side: trpaddl, trpaddt, trpaddr and
// trpaddb all give rtf_pa_RowPadding, with Side 0, 1, 2 and 3.
const TRVRTFsymbol Words[] = {
    // characters
    Ch("par", 10),
    Ch("\n", 10),
    Ch("\r", 10),
    Ch("line", 13),
    Ch("tab", 9),
    Ch("bullet", 149),
    Ch("~", 160),
    Ch("\\", 92),
    Ch("{", 123),
    Ch("}", 125),
    // typographic characters (the last five are not in every table: without them their text is lost)
    Typo("ldblquote", 8220, 34),
    Typo("rdblquote", 8221, 34),
    Typo("lquote", 8216, 39),
    Typo("rquote", 8217, 39),
    Typo("endash", 8211, 45),
    Typo("emdash", 8212, 45),
    Typo("-", 173, 173),
    Typo("_", 8209, 45),
    Typo("emspace", 8195, 32),
    Typo("enspace", 8194, 32),
    Typo("qmspace", 8197, 32),
    // special
    Spec("bin", rtf_sa_Bin),
    Spec("'", rtf_sa_Hex),
    Spec("*", rtf_sa_Star),
    // destinations
    Dest("shppict", rtf_da_ShpPict),
    Dest("nonshppict", rtf_da_NonShpPict),
    Dest("pict", rtf_da_Pict),
    Dest("fonttbl", rtf_da_FontTable),
    Dest("stylesheet", rtf_da_StyleSheet),
    Dest("colortbl", rtf_da_ColorTable),
    Dest("field", rtf_da_Field),
    Dest("fldinst", rtf_da_FldInst),
    Dest("fldrslt", rtf_da_FldRslt),
    Dest("nesttableprops", rtf_da_NestTableProps),
    Dest("header", rtf_da_Header),
    Dest("footer", rtf_da_Footer),
    Dest("pntxta", rtf_da_PnTxtA),
    Dest("pntxtb", rtf_da_PnTxtB),
    Dest("pn", rtf_da_Pn),
    Dest("listtable", rtf_da_ListTable),
    Dest("list", rtf_da_List),
    Dest("listname", rtf_da_ListName, 1),
    Dest("listlevel", rtf_da_ListLevel),
    Dest("leveltext", rtf_da_LevelText),
    Dest("levelnumbers", rtf_da_LevelNumbers),
    Dest("listoverridetable", rtf_da_ListOverrideTable),
    Dest("listoverride", rtf_da_ListOverride),
    Dest("lfolevel", rtf_da_LfoLevel),
    Dest("object", rtf_da_Object),
    Dest("objdata", rtf_da_ObjData),
    Dest("result", rtf_da_Result),
    Dest("bkmkstart", rtf_da_BkmkStart),
    Dest("nonesttables", rtf_da_Skip),
    Dest("author", rtf_da_Skip),
    Dest("buptim", rtf_da_Skip),
    Dest("comment", rtf_da_Skip),
    Dest("creatim", rtf_da_Skip),
    Dest("doccomm", rtf_da_Skip),
    Dest("footerf", rtf_da_Skip),
    Dest("footerl", rtf_da_Skip),
    Dest("footerr", rtf_da_Skip),
    Dest("footnote", rtf_da_Skip),
    Dest("ftncn", rtf_da_Skip),
    Dest("ftnsep", rtf_da_Skip),
    Dest("ftnsepc", rtf_da_Skip),
    Dest("headerf", rtf_da_Skip),
    Dest("headerl", rtf_da_Skip),
    Dest("headerr", rtf_da_Skip),
    Dest("info", rtf_da_Info),
    Dest("keywords", rtf_da_Skip),
    Dest("operator", rtf_da_Skip),
    Dest("printim", rtf_da_Skip),
    Dest("private1", rtf_da_Skip),
    Dest("revtim", rtf_da_Skip),
    Dest("rxe", rtf_da_Skip),
    Dest("subject", rtf_da_Skip),
    Dest("tc", rtf_da_Skip),
    Dest("title", rtf_da_Title),
    Dest("txe", rtf_da_Skip),
    Dest("xe", rtf_da_Skip),
    Dest("pntext", rtf_da_Skip),
    Dest("listtext", rtf_da_Skip),
    // character formatting
    P("b", rtf_pa_Bold, 1, C),
    P("i", rtf_pa_Italic, 1, C),
    P("ul", rtf_pa_Underline, 1, C),
    F("ulnone", rtf_pa_UnderlineNone, 0, C),
    P("strike", rtf_pa_Strike, 1, C),
    P("caps", rtf_pa_Caps, 1, C),
    P("v", rtf_pa_Hidden, 1, C),
    P("charscalex", rtf_pa_CharScaleX, 100, C),
    P("expndtw", rtf_pa_ExpndTw, 0, C),
    F("sub", rtf_pa_VShift, 1, C),
    F("super", rtf_pa_VShift, 2, C),
    F("nosupersub", rtf_pa_VShift, 0, C),
    P("up", rtf_pa_Raise, 6, C),
    P("dn", rtf_pa_Lower, 6, C),
    P("fs", rtf_pa_FontSize, 24, C),
    P("cf", rtf_pa_TextColor, 0, C),
    P("chcbpat", rtf_pa_CharBackColor, 0, C),
    P("highlight", rtf_pa_Highlight, 0, C),
    P("lang", rtf_pa_Lang, 0, C),
    P("f", rtf_pa_Font, 0, C),
    P("plain", rtf_pa_Plain, 0, C),
    P("fcharset", rtf_pa_FontCharset, 0, C),
    // paragraph formatting
    P("pard", rtf_pa_Pard, 0, Pa),
    P("li", rtf_pa_LeftIndent, 0, Pa),
    P("ri", rtf_pa_RightIndent, 0, Pa),
    P("fi", rtf_pa_FirstIndent, 0, Pa),
    P("sb", rtf_pa_SpaceBefore, 0, Pa),
    P("sa", rtf_pa_SpaceAfter, 0, Pa),
    P("sl", rtf_pa_LineSpacing, 240, Pa),
    P("slmult", rtf_pa_LineSpacingMult, 1, Pa),
    F("ql", rtf_pa_Align, 0, Pa),
    F("qr", rtf_pa_Align, 1, Pa),
    F("qc", rtf_pa_Align, 2, Pa),
    F("qj", rtf_pa_Align, 3, Pa),
    F("ltrpar", rtf_pa_ParaBiDi, 1, Pa),
    F("rtlpar", rtf_pa_ParaBiDi, 2, Pa),
    F("keep", rtf_pa_Keep, 1, Pa),
    F("keepn", rtf_pa_KeepNext, 1, Pa),
    P("cbpat", rtf_pa_ParaBackColor, 0, Pa),
    P("cfpat", rtf_pa_ParaPatternColor, 0, Pa),
    P("shading", rtf_pa_Shading, 0, Pa),
    P("ls", rtf_pa_ListOverride, 1, Pa),
    P("ilvl", rtf_pa_ListLevel, 1, Pa),
    P("absnoovrlp", rtf_pa_AbsNoOverlap, 0, Pa),
    P("pagebb", rtf_pa_PageBreakBefore, 1, Pa),
    P("tx", rtf_pa_TabPos, 0, Pa),
    F("tqr", rtf_pa_TabKind, 1, Pa),
    F("tqc", rtf_pa_TabKind, 2, Pa),
    F("tqdec", rtf_pa_TabKind, 3, Pa),
    F("tldot", rtf_pa_TabLeader, 1, Pa),
    F("tlmdot", rtf_pa_TabLeader, 2, Pa),
    F("tlhyph", rtf_pa_TabLeader, 3, Pa),
    F("tlul", rtf_pa_TabLeader, 4, Pa),
    F("tlth", rtf_pa_TabLeader, 4, Pa),
    F("tleq", rtf_pa_TabLeader, 5, Pa),
    P("jclisttab", rtf_pa_ListTab, 0, Pa),
    F("brdrl", rtf_pa_ParaBorderSide, 0, Pa),
    F("brdrt", rtf_pa_ParaBorderSide, 1, Pa),
    F("brdrr", rtf_pa_ParaBorderSide, 2, Pa),
    F("brdrb", rtf_pa_ParaBorderSide, 3, Pa),
    F("trbrdrl", rtf_pa_RowBorderSide, 0, Pa),
    F("trbrdrt", rtf_pa_RowBorderSide, 1, Pa),
    F("trbrdrr", rtf_pa_RowBorderSide, 2, Pa),
    F("trbrdrb", rtf_pa_RowBorderSide, 3, Pa),
    F("clbrdrl", rtf_pa_CellBorderSide, 0, Pa),
    F("clbrdrt", rtf_pa_CellBorderSide, 1, Pa),
    F("clbrdrr", rtf_pa_CellBorderSide, 2, Pa),
    F("clbrdrb", rtf_pa_CellBorderSide, 3, Pa),
    P("brdrw", rtf_pa_BorderWidth, 1, Pa),
    P("brdrcf", rtf_pa_BorderColor, 0, Pa),
    P("brsp", rtf_pa_BorderSpace, 0, Pa),
    F("brdrnone", rtf_pa_BorderType, 0, Pa),
    F("brdrs", rtf_pa_BorderType, 1, Pa),
    F("brdrth", rtf_pa_BorderType, 2, Pa),
    F("brdrsh", rtf_pa_BorderType, 3, Pa),
    F("brdrdb", rtf_pa_BorderType, 4, Pa),
    F("brdrdot", rtf_pa_BorderType, 5, Pa),
    F("brdrdash", rtf_pa_BorderType, 6, Pa),
    F("brdrhair", rtf_pa_BorderType, 7, Pa),
    F("brdrdashsm", rtf_pa_BorderType, 8, Pa),
    F("brdrdashd", rtf_pa_BorderType, 9, Pa),
    F("brdrdashdd", rtf_pa_BorderType, 10, Pa),
    F("brdrtriple", rtf_pa_BorderType, 11, Pa),
    F("brdrtnthsg", rtf_pa_BorderType, 12, Pa),
    F("brdrthtnsg", rtf_pa_BorderType, 13, Pa),
    F("brdrtnthtnsg", rtf_pa_BorderType, 14, Pa),
    F("brdrtnthmg", rtf_pa_BorderType, 15, Pa),
    F("brdrthtnmg", rtf_pa_BorderType, 16, Pa),
    F("brdrtnthtnmg", rtf_pa_BorderType, 17, Pa),
    F("brdrtnthlg", rtf_pa_BorderType, 18, Pa),
    F("brdrthtnlg", rtf_pa_BorderType, 19, Pa),
    F("brdrtnthtnlg", rtf_pa_BorderType, 20, Pa),
    F("brdrwavy", rtf_pa_BorderType, 21, Pa),
    F("brdrwavydb", rtf_pa_BorderType, 22, Pa),
    F("brdrdashdotstr", rtf_pa_BorderType, 23, Pa),
    F("brdremboss", rtf_pa_BorderType, 24, Pa),
    F("brdrengrave", rtf_pa_BorderType, 25, Pa),
    F("brdrinset", rtf_pa_BorderType, 26, Pa),
    F("brdroutset", rtf_pa_BorderType, 27, Pa),
    // document and section
    P("deflang", rtf_pa_DefLang),
    P("deff", rtf_pa_DefFont),
    P("ansicpg", rtf_pa_AnsiCodePage),
    P("u", rtf_pa_Unicode),
    P("uc", rtf_pa_UnicodeSkip, 1),
    P("page", rtf_pa_Page),
    P("sectd", rtf_pa_Sectd),
    P("sect", rtf_pa_Sect),
    P("cols", rtf_pa_Columns, 1),
    F("sbknone", rtf_pa_SectionBreak, 0),
    F("sbkcol", rtf_pa_SectionBreak, 1),
    F("sbkeven", rtf_pa_SectionBreak, 2),
    F("sbkodd", rtf_pa_SectionBreak, 3),
    F("sbkpage", rtf_pa_SectionBreak, 4),
    P("pgnx", rtf_pa_PgNumX),
    P("pgny", rtf_pa_PgNumY),
    F("pgndec", rtf_pa_PgNumFormat, 0),
    F("pgnucrm", rtf_pa_PgNumFormat, 1),
    F("pgnlcrm", rtf_pa_PgNumFormat, 2),
    F("pgnucltr", rtf_pa_PgNumFormat, 3),
    F("pgnlcltr", rtf_pa_PgNumFormat, 4),
    P("headery", rtf_pa_HeaderY, 720),
    P("footery", rtf_pa_FooterY, 720),
    P("paperw", rtf_pa_PaperWidth, 12240),
    P("paperh", rtf_pa_PaperHeight, 15480),
    P("margl", rtf_pa_MarginLeft, 1800),
    P("margr", rtf_pa_MarginRight, 1800),
    P("margt", rtf_pa_MarginTop, 1440),
    P("margb", rtf_pa_MarginBottom, 1440),
    P("pgnstart", rtf_pa_PageNumStart, 1),
    F("facingp", rtf_pa_FacingPages, 1),
    F("landscape", rtf_pa_Landscape, 1),
    // tables
    P("trowd", rtf_pa_Trowd),
    F("row", rtf_pa_Row, 0),
    F("nestrow", rtf_pa_Row, 1),
    F("cell", rtf_pa_Cell, 0),
    F("nestcell", rtf_pa_Cell, 1),
    P("intbl", rtf_pa_InTable),
    P("itap", rtf_pa_Itap, 1),
    F("trql", rtf_pa_RowAlign, 0),
    F("trqr", rtf_pa_RowAlign, 1),
    F("trqc", rtf_pa_RowAlign, 2),
    P("trgaph", rtf_pa_RowGap),
    P("trleft", rtf_pa_RowLeft),
    P("trrh", rtf_pa_RowHeight),
    P("trhdr", rtf_pa_RowHeader, 1),
    P("trpaddl", rtf_pa_RowPadding),
    P("trpaddt", rtf_pa_RowPadding),
    P("trpaddr", rtf_pa_RowPadding),
    P("trpaddb", rtf_pa_RowPadding),
    P("trpaddfl", rtf_pa_RowPaddingUnit),
    P("trpaddft", rtf_pa_RowPaddingUnit),
    P("trpaddfr", rtf_pa_RowPaddingUnit),
    P("trpaddfb", rtf_pa_RowPaddingUnit),
    P("trspdl", rtf_pa_RowSpacing),
    P("trspdt", rtf_pa_RowSpacing),
    P("trspdr", rtf_pa_RowSpacing),
    P("trspdb", rtf_pa_RowSpacing),
    P("trspdfl", rtf_pa_RowSpacingUnit),
    P("trspdft", rtf_pa_RowSpacingUnit),
    P("trspdfr", rtf_pa_RowSpacingUnit),
    P("trspdfb", rtf_pa_RowSpacingUnit),
    P("trwWidth", rtf_pa_RowWidth),
    P("trftsWidth", rtf_pa_RowWidthUnit),
    F("clvmgf", rtf_pa_CellVertMerge, 1),
    F("clvmrg", rtf_pa_CellVertMerge, 2),
    F("clmgf", rtf_pa_CellHorzMerge, 1),
    F("clmrg", rtf_pa_CellHorzMerge, 2),
    P("clwWidth", rtf_pa_CellWidth),
    P("clftsWidth", rtf_pa_CellWidthUnit),
    P("clcbpat", rtf_pa_CellBackColor),
    P("clcfpat", rtf_pa_CellPatternColor),
    P("clshdng", rtf_pa_CellShading),
    F("clvertalt", rtf_pa_CellVAlign, 0),
    F("clvertalb", rtf_pa_CellVAlign, 1),
    F("clvertalc", rtf_pa_CellVAlign, 2),
    P("cellx", rtf_pa_CellX),
    P("viruzovitbw", rtf_pa_PrivateTableWidth),
    P("viruzovicbw", rtf_pa_PrivateCellWidth),
    P("viruzovicbh", rtf_pa_PrivateCellHeight),
    P("viruzovishiftfs", rtf_pa_ShiftedAtSize),
    P("clpadl", rtf_pa_CellPadding),
    P("clpadt", rtf_pa_CellPadding),
    P("clpadr", rtf_pa_CellPadding),
    P("clpadb", rtf_pa_CellPadding),
    P("clpadfl", rtf_pa_CellPaddingUnit),
    P("clpadft", rtf_pa_CellPaddingUnit),
    P("clpadfr", rtf_pa_CellPaddingUnit),
    P("clpadfb", rtf_pa_CellPaddingUnit),
    // font and colour tables
    F("fnil", rtf_pa_FontFamily, 0),
    F("froman", rtf_pa_FontFamily, 1),
    F("fswiss", rtf_pa_FontFamily, 2),
    F("fmodern", rtf_pa_FontFamily, 3),
    F("fscript", rtf_pa_FontFamily, 4),
    F("fdecor", rtf_pa_FontFamily, 5),
    F("ftech", rtf_pa_FontFamily, 6),
    F("fbidi", rtf_pa_FontFamily, 7),
    P("red", rtf_pa_Red),
    P("green", rtf_pa_Green),
    P("blue", rtf_pa_Blue),
    // style sheet
    P("s", rtf_pa_StyleNo),
    P("cs", rtf_pa_CharStyleNo),
    P("ds", rtf_pa_SectStyleNo),
    P("sbasedon", rtf_pa_BasedOn),
    P("snext", rtf_pa_NextStyle),
    P("additive", rtf_pa_Additive),
    P("shidden", rtf_pa_StyleHidden),
    // pictures
    P("picw", rtf_pa_PicW),
    P("pich", rtf_pa_PicH),
    P("picscalex", rtf_pa_PicScaleX, 100),
    P("picscaley", rtf_pa_PicScaleY, 100),
    P("picwgoal", rtf_pa_PicWGoal),
    P("pichgoal", rtf_pa_PicHGoal),
    P("wbmwidthbytes", rtf_pa_PicWidthBytes),
    P("wbmbitspixel", rtf_pa_PicBitsPixel, 1),
    P("wbmplanes", rtf_pa_PicPlanes, 1),
    F("emfblip", rtf_pa_PicKind, 0),
    F("pngblip", rtf_pa_PicKind, 1),
    F("jpegblip", rtf_pa_PicKind, 2),
    F("macpict", rtf_pa_PicKind, 3),
    F("pmmetafile", rtf_pa_PicKind, 4),
    F("dibitmap", rtf_pa_PicKind, 6),
    F("wbitmap", rtf_pa_PicKind, 7),
    P("wmetafile", rtf_pa_PicWmf, 1),
    P("picbmp", rtf_pa_PicBmp, 1),
    // objects
    F("objemb", rtf_pa_ObjKind, 0),
    F("objlink", rtf_pa_ObjKind, 1),
    F("objautlink", rtf_pa_ObjKind, 2),
    F("objsub", rtf_pa_ObjKind, 3),
    F("objpub", rtf_pa_ObjKind, 4),
    F("objicemb", rtf_pa_ObjKind, 5),
    F("objhtml", rtf_pa_ObjKind, 6),
    F("objocx", rtf_pa_ObjKind, 7),
    P("objw", rtf_pa_ObjW),
    P("objh", rtf_pa_ObjH),
    // Word 6 numbering
    P("pnseclvl", rtf_pa_PnSecLvl, 1),
    P("pnlvl", rtf_pa_PnLvl, 1),
    F("pnlvlbody", rtf_pa_PnLvl, 10),
    F("pnlvlblt", rtf_pa_PnLvl, 11),
    P("pnhang", rtf_pa_PnHang, 1),
    F("pndec", rtf_pa_PnKind, 1),
    F("pnlcltr", rtf_pa_PnKind, 2),
    F("pnucltr", rtf_pa_PnKind, 3),
    F("pnlcrm", rtf_pa_PnKind, 4),
    F("pnucrm", rtf_pa_PnKind, 5),
    P("pnb", rtf_pa_PnBold, 1),
    P("pni", rtf_pa_PnItalic, 1),
    P("pnstrike", rtf_pa_PnStrike, 1),
    P("pnul", rtf_pa_PnUnderline, 1),
    P("pnuld", rtf_pa_PnUnderline, 1),
    P("pnuldb", rtf_pa_PnUnderline, 1),
    P("pnuldash", rtf_pa_PnUnderline, 1),
    P("pnuldashd", rtf_pa_PnUnderline, 1),
    P("pnuldashdd", rtf_pa_PnUnderline, 1),
    P("pnulhair", rtf_pa_PnUnderline, 1),
    P("pnulth", rtf_pa_PnUnderline, 1),
    P("pnulwave", rtf_pa_PnUnderline, 1),
    P("pnulw", rtf_pa_PnUnderline, 1),
    F("pnulnone", rtf_pa_PnUnderlineNone, 0),
    P("pncf", rtf_pa_PnColor),
    P("pnf", rtf_pa_PnFont),
    P("pnfs", rtf_pa_PnFontSize),
    P("pnindent", rtf_pa_PnIndent),
    P("pnsp", rtf_pa_PnSpace),
    F("pnql", rtf_pa_PnAlign, 0),
    F("pnqr", rtf_pa_PnAlign, 1),
    F("pnqc", rtf_pa_PnAlign, 2),
    P("pnstart", rtf_pa_PnStart, 1),
    // Word 97 lists
    P("listid", rtf_pa_ListId),
    P("listsimple", rtf_pa_ListSimple, 1),
    P("levelstartat", rtf_pa_LevelStartAt, 1),
    P("levelnfc", rtf_pa_LevelNfc),
    P("leveljc", rtf_pa_LevelJc),
    P("levelold", rtf_pa_LevelOld, 1),
    P("levelindent", rtf_pa_LevelIndent),
    P("levelspace", rtf_pa_LevelSpace),
    P("levelfollow", rtf_pa_LevelFollow),
    P("levellegal", rtf_pa_LevelLegal, 1),
    P("levelnorestart", rtf_pa_LevelNoRestart, 1),
    P("listoverridecount", rtf_pa_ListOverrideCount),
    P("listoverridestartat", rtf_pa_ListOverrideStartAt, 1),
};

// Sorted by plain byte order once, on first use.
const std::vector<TRVRTFsymbol>& Sorted() {
  // The initialization of a local static runs once even when several threads arrive together. The
  // vector must stay const afterwards: TWordIndex keeps the addresses of its elements, and growing
  // or reordering it would leave those slots pointing at the wrong place.
  static const std::vector<TRVRTFsymbol> Table = [] {
    std::vector<TRVRTFsymbol> T(std::begin(Words), std::end(Words));
    // Characters compare as unsigned bytes, and a word comes before the longer ones that begin
    // with it, so b precedes blue. The sort is not stable: if a word stood twice in Words, either
    // row could come first, and the index would keep that one. Each word should therefore have a
    // single row.
    std::sort(T.begin(), T.end(), [](const TRVRTFsymbol& A, const TRVRTFsymbol& B) { return A.KeyText < B.KeyText; });
    return T;
  }();
  return Table;
}

}  // namespace

namespace {

// The first eight letters of a word packed into a number: with the length they tell almost
// every word apart, and compare as one number.
uint64_t WordHead(std::string_view Word) {
  uint64_t Head = 0;
  // Letters past the eighth do not count, so brdrdashdd and brdrdashsm, both ten letters long, get
  // the same head and the same length. Find has to compare the full text for such words.
  const size_t N = std::min<size_t>(Word.size(), 8);
  // The first letter lands in the lowest byte, so par becomes 0x726170, and the unused high bytes
  // of a short word stay zero. The cast to unsigned char has to come before the widening: where
  // char is signed, a byte above 127 would be sign-extended and set all the bits above it.
  for (size_t I = 0; I < N; ++I) Head |= static_cast<uint64_t>(static_cast<unsigned char>(Word[I])) << (8 * I);
  return Head;
}

// An open-addressing index of the sorted table (the first entry of a word wins), at most
// half full. Every control word of a document is looked up here.
struct TWordIndex {
  struct TSlot {
    uint64_t Head = 0;
    // Needed beside the head, because the zero bytes after a short word look like NUL characters:
    // b, and b followed by a NUL byte, have equal heads and differ only in length.
    size_t Length = 0;
    // Points into the vector of Sorted and is not owned. Null marks a free slot, which is what
    // ends a search.
    const TRVRTFsymbol* Symbol = nullptr;
  };
  std::vector<TSlot> Slots;
  // The number of slots less one. It works as a mask only because that number is a power of two,
  // and it makes a walk past the last slot continue at slot 0.
  uint32_t Mask = 0;
  // 64 is just the value the constructor counts down from. SlotOf must not be called while it
  // stands, since shifting a 64-bit number by 64 is undefined.
  int Shift = 64;

  uint32_t SlotOf(uint64_t Head, size_t Length) const {
    // The product wraps at 64 bits, and the multiplication carries the influence of the low bytes
    // up into the high bits; the shift then keeps only as many top bits as it takes to number the
    // slots. With 1024 slots Shift is 54 and the result runs from 0 to 1023. Filling and searching
    // must both use this function, or a stored word would be looked for in the wrong place.
    return static_cast<uint32_t>(((Head + Length) * 0x9E3779B97F4A7C15ull) >> Shift) & Mask;
  }

  TWordIndex() {
    size_t Size = 16;
    // At least twice as many slots as words leaves free slots, and the loops that walk the slots,
    // here and in Find, rely on meeting one to end. For 300 words Size doubles six times, from 16
    // to 1024, while Shift goes from 64 to 58.
    while (Size < Sorted().size() * 2) {
      Size *= 2;
      --Shift;
    }
    // Takes off the four bits of the 16 slots the loop began with: 58 becomes 54, which is 64 less
    // the 10 bits that number 1024 slots. Shift and Mask must both be final before the first call
    // of SlotOf below.
    Shift -= 4;
    Slots.assign(Size, TSlot());
    Mask = static_cast<uint32_t>(Size - 1);
    // E has to be a reference, because its address is stored in the slot; the address of a copy
    // would dangle after each turn of the loop.
    for (const auto& E : Sorted()) {
      const uint64_t Head = WordHead(E.KeyText);
      // Starting at its home slot, a word moves on to the next free one when others are in the
      // way: brdrdashsm has the same home as brdrdashdd, which sorts first, and so ends up behind
      // it. The walk also stops at an equal word, and then the slot is taken and the later entry
      // is dropped.
      uint32_t I = SlotOf(Head, E.KeyText.size());
      while (Slots[I].Symbol && Slots[I].Symbol->KeyText != E.KeyText) I = (I + 1) & Mask;
      if (!Slots[I].Symbol) Slots[I] = TSlot{Head, E.KeyText.size(), &E};
    }
  }

  const TRVRTFsymbol* Find(std::string_view Word) const {
    const uint64_t Head = WordHead(Word);
    // Follows the same path as the filling loop, so a stored word is met before any free slot, and
    // a free slot proves that the word is unknown. This holds because no entry is ever removed. An
    // empty word matches no entry and also ends in null.
    for (uint32_t I = SlotOf(Head, Word.size());; I = (I + 1) & Mask) {
      const TSlot& S = Slots[I];
      if (!S.Symbol) return nullptr;
      // Words of eight letters or fewer are equal when their heads are.
      if (S.Head == Head && S.Length == Word.size() && (Word.size() <= 8 || S.Symbol->KeyText == Word)) return S.Symbol;
    }
  }
};

}  // namespace

const TRVRTFsymbol* FindControlWord(std::string_view Word) {
  // Building the index calls Sorted, so the table is finished before the index and destroyed after
  // it, and the slots do not outlive what they point at.
  static const TWordIndex Index;
  return Index.Find(Word);
}

}  // namespace quillamy
