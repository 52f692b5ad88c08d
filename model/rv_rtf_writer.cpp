// The RTF writer: header tables (fonts, colours, style sheet, lists, list overrides), then the
// paragraphs, runs, hyperlink fields, bookmarks and the items' own RTF.
#include "model/rv_rtf_writer.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "model/rv_data.h"
#include "model/rv_item.h"
#include "model/rv_marker_item.h"
#include "model/rv_marker_list.h"
#include "model/rv_marker_text.h"
#include "model/rv_rtf_font_table.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/arith.h"
#include "platform/base/code_pages.h"
#include "platform/base/link_targets.h"
#include "platform/base/random.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"
#include "platform/base/swallowed.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace {

constexpr const char* CRLF = "\r\n";
constexpr int32_t NoListLevelWritten = INT32_MIN;
// The longest level text that a one-byte length prefix can describe.
constexpr size_t MaxLevelTextLength = 255;

std::string IntStr(int64_t V) { return IntToStr(V); }

// "\'" and the number as two upper-case hexadecimal digits.
std::string HexEscape(size_t N) { return "\\'" + IntToHex(N, 2); }

// The default marker font of a level that has none of its own (the writer never creates one).
const TFont& LevelFont(const TRVListLevel& Level) {
  static const TRVMarkerFont DefaultFont;
  return Level.FontOrNull() ? static_cast<const TFont&>(*Level.FontOrNull()) : DefaultFont;
}

// A font name inside "{\fN ... name;}": braces and backslashes would end or open groups, a
// semicolon would end the entry early.
std::string MakeRTFFontName(const std::string& Name) {
  std::string R = MakeRTFText(Name, false);
  ReplaceAllForward(R, ";", "\\'3b");
  return R;
}

int LevelNumberFormat(TRVListType T) {
  switch (T) {
    case rvlstDecimal:
    case rvlstImageListCounter:
      return 0;
    case rvlstUpperRoman:
      return 1;
    case rvlstLowerRoman:
      return 2;
    case rvlstUpperAlpha:
      return 3;
    case rvlstLowerAlpha:
      return 4;
    default:
      return 23;
  }
}

int LevelJustification(TRVMarkerAlignment A) {
  switch (A) {
    case rvmaRight:
      return 2;
    case rvmaCenter:
      return 1;
    default:
      return 0;
  }
}

// RGB of a colour-table entry: system colours resolved, anything else from its low bytes.
TColorRef ColorTableRGB(TColor C) {
  if (IsSystemColor(C)) return ColorToRGB(C);
  return static_cast<TColorRef>(C) & 0xFFFFFF;
}

int ColorIndex(const TRVColorList& List, TColor C) {
  const int I = List.IndexOf(C);
  return I < 0 ? 0 : I;
}

// The list level a marker item stands for, with the marker's level number; null for items
// that are no markers or markers without a level.
const TRVListLevel* MarkerListLevel(const TCustomRVItemInfo* Item, const TRVStyle* Style, int32_t& LevelNo) {
  const auto* Marker = dynamic_cast<const TRVMarkerItemInfo*>(Item);
  LevelNo = Marker ? Marker->Level : -1;
  return Marker ? Marker->GetLevelInfo(Style) : nullptr;
}

// A marker that restarts the numbering of a counting level (these add to the override
// counts and get an override entry of their own).
bool RestartsNumbering(const TRVMarkerItemInfo& M, const TRVStyle* Style) {
  if (!M.Reset || M.ListNo < 0 || M.Level < 0) return false;
  const TRVListLevel* L = M.GetLevelInfo(Style);
  return L && L->HasTextNumbering();
}

// The level text and level numbers of a list level, each without the closing ";".
void MakeLevelText(const TRVListLevel& L, unsigned CodePage, bool DuplicateUnicode, std::string& Text,
                   std::string& Numbers) {
  Numbers.clear();
  switch (L.ListType) {
    case rvlstBullet: {
      const std::string S = L.FormatString.substr(0, MaxLevelTextLength);
      Text = HexEscape(S.size()) + MakeRTFText(S, false);
      break;
    }
    case rvlstDecimal:
    case rvlstLowerAlpha:
    case rvlstUpperAlpha:
    case rvlstLowerRoman:
    case rvlstUpperRoman:
    case rvlstImageListCounter: {
      // Formatted with the placeholders as codes 0..8, then each code becomes "\'0N" and every
      // other character is escaped as text.
      std::vector<std::string> Args;
      for (char C = 0; C < 9; ++C) Args.emplace_back(1, C);
      std::string Codes = FormatMarkerPattern(L.FormatString, Args);
      if (Codes.size() > MaxLevelTextLength) Codes.resize(MaxLevelTextLength);
      std::string Body;
      for (size_t P = 0; P < Codes.size(); ++P) {
        const auto B = static_cast<uint8_t>(Codes[P]);
        if (B < 9) {
          Body += HexEscape(B);
          Numbers += HexEscape(P + 1);
        } else {
          Body += MakeRTFText(std::string(1, Codes[P]), false);
        }
      }
      Text = HexEscape(Codes.size()) + Body;
      break;
    }
    case rvlstUnicodeBullet: {
      std::u16string W = L.FormatStringW.substr(0, MaxLevelTextLength);
      // Never cut a surrogate pair in two.
      if (W.size() == MaxLevelTextLength && W.back() >= 0xD800 && W.back() <= 0xDBFF) W.pop_back();
      TMemoryStream M;
      WriteRTFUnicodeText(M, Utf16ToRawLE(W), CodePage, DuplicateUnicode, false);
      Text = HexEscape(W.size()) +
             std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
      break;
    }
    default:
      Text = "\\'00";
      break;
  }
}

class TRVRTFWriter {
 public:
  TRVRTFWriter(TCustomRVData& AData, TStream& AStream, const std::string& APath, int ALevel, TRVColorList& AColors,
               TRVIntegerList& AFonts, TRVIntegerList& ARunning, TRVIntegerList& AFirst, TRVRTFFontTable& AFontTable,
               double ATwips)
      : D(AData),
        S(AStream),
        Path(APath),
        Level(ALevel),
        Colors(AColors),
        TextStyleFonts(AFonts),
        Running(ARunning),
        First(AFirst),
        FontTable(AFontTable),
        Twips(ATwips),
        Style(AData.GetRVStyle()),
        Options(AData.GetRTFOptions()) {}

  void Run(bool SelectionOnly, TColor Color, int StartItemNo, int EndItemNo, int StartOffs, int EndOffs);

 private:
  int64_t Tw(int32_t Pixels) const { return Round(Pixels * Twips); }
  void Write(const std::string& T) { S.WriteString(T); }
  void WriteLine(const std::string& T) {
    S.WriteString(T);
    S.WriteString(CRLF);
  }

  void WriteHeader(TColor Color, bool SelectionOnly, int StartItemNo);
  void WriteFontTable();
  void WriteColorTable();
  void WriteStyleSheet();
  void WriteListTables();
  void WriteListOverrideTable(const std::vector<int32_t>& ListIds);
  std::string ParaProps(int32_t ParaNo, bool InStyleSheet, const TCustomRVItemInfo* Marker);
  // "\pard", the style reference and the paragraph properties of the paragraph Item starts.
  std::string Pard(const TCustomRVItemInfo& Item);
  std::string CharProps(int32_t StyleNo, bool InStyleSheet);
  std::string ListLevelIndents(const TRVListLevel& L) const;
  void WriteBookmark(const TRVCPInfo& CP);
  void WriteItem(int ItemNo, int StartItemNo, int EndItemNo, int StartOffs, int EndOffs);

  TCustomRVData& D;
  TStream& S;
  const std::string& Path;
  const int Level;
  TRVColorList& Colors;
  TRVIntegerList& TextStyleFonts;
  TRVIntegerList& Running;
  TRVIntegerList& First;
  TRVRTFFontTable& FontTable;
  double Twips;
  const TRVStyle* Style;
  const TRVRTFOptions Options;

  int32_t LastTextStyle = -1;
  // Raised or lowered text may still be on: some readers lose the rest of the paragraph at a
  // "\\plain" that turns it off, and not at "\\nosupersub".
  bool ShiftOpen = false;
  // "\\plain", after "\\nosupersub" when raised or lowered text may be on.
  std::string Plain() {
    const bool Was = ShiftOpen;
    ShiftOpen = false;
    return Was ? "\\nosupersub\\plain" : "\\plain";
  }
  // The list marker written last with the character reset in front of it (-1: none).
  int PlainMarkerItemNo = -1;
  int32_t LastParaStyle = -1;
  int32_t LastListLevel = NoListLevelWritten;
  int CheckpointCounter = 0;
  // While set, the next paragraph opens without "\par ": before the first paragraph of a
  // body and after a table, whose rows already end their paragraphs.
  bool ParPending() const { return !(D.StateFlags & rvstRTFNoParBefore); }
  void SetNoParBefore(bool Value) {
    D.StateFlags = Value ? (D.StateFlags | rvstRTFNoParBefore) : (D.StateFlags & ~rvstRTFNoParBefore);
  }
};

std::string TRVRTFWriter::ListLevelIndents(const TRVListLevel& L) const {
  return Format("\\li%d\\fi%d\\jclisttab\\tx%d",
                {Tw(L.LeftIndent), Tw(L.MarkerIndent - L.LeftIndent), Tw(L.FirstIndent + L.LeftIndent)});
}

std::string TRVRTFWriter::CharProps(int32_t StyleNo, bool InStyleSheet) {
  const TFontInfos& Styles = Style->TextStyles();
  if (!InStyleSheet) LastTextStyle = StyleNo;
  if (StyleNo < 0 || StyleNo >= Styles.Count()) StyleNo = 0;
  const TFontInfo& F = *Styles.GetItem(StyleNo);
  std::string R;
  const int32_t FontNo = StyleNo < TextStyleFonts.Count() ? TextStyleFonts[StyleNo] : 0;
  R += "\\f" + IntStr(FontNo);
  if (F.Style.Contains(fsBold)) R += "\\b";
  if (F.Style.Contains(fsItalic)) R += "\\i";
  if (F.Style.Contains(fsUnderline)) R += "\\ul";
  if (F.Style.Contains(fsStrikeOut)) R += "\\strike";
  if (F.VShift < 0) R += "\\sub";
  if (F.VShift > 0) R += "\\super";
  if (F.CharScale != 100) R += "\\charscalex" + IntStr(F.CharScale);
  if (F.CharSpacing != 0) R += "\\expndtw" + IntStr(Tw(F.CharSpacing));
  if (F.StyleEx & rvfsAllCaps) R += "\\caps";
  if (F.BiDiMode == rvbdLeftToRight) R += "\\ltrch";
  if (F.BiDiMode == rvbdRightToLeft) R += "\\rtlch";
  const uint8_t Charset0 = Styles.GetItem(0)->Charset;
  if (F.Charset != DEFAULT_CHARSET && F.Charset != Charset0) {
    const uint16_t Lang = CharsetToLangID(F.Charset);
    if (Lang != 0) R += "\\lang" + IntStr(Lang);
  }
  // Raised and lowered text has the size it is shown in, as in every other run: other
  // readers show it no larger than that. (Files that say so in their header are read back
  // at that size; older ones had it doubled, which our reader still halves.)
  R += "\\fs" + IntStr(int64_t{F.Size} * 2);
  if (!InStyleSheet) ShiftOpen = ShiftOpen || F.VShift != 0;
  if (F.BackColor != clNone) R += "\\chcbpat" + IntStr(ColorIndex(Colors, F.BackColor));
  if (F.Color != clWindowText) R += "\\cf" + IntStr(ColorIndex(Colors, F.Color));
  std::string Code;
  D.DoSaveRTFExtra(rv_rtfs_TextStyle, const_cast<TFontInfo*>(&F), StyleNo, -1, InStyleSheet, Code);
  R += Code;
  R += ' ';
  return R;
}

std::string TRVRTFWriter::ParaProps(int32_t ParaNo, bool InStyleSheet, const TCustomRVItemInfo* Marker) {
  if (!InStyleSheet) LastParaStyle = ParaNo;
  const TParaInfo& P = *Style->ParaStyles().GetItem(ParaNo);
  std::string R;
  if (P.LineSpacingType == rvlsPercent && P.LineSpacing > 100)
    R += "\\sl" + IntStr(int64_t{P.LineSpacing} * 240 / 100) + "\\slmult1";
  if (P.Options & rvpaoKeepLinesTogether) R += "\\keep";
  if (P.Options & rvpaoKeepWithNext) R += "\\keepn";
  int32_t LevelNo = -1;
  const TRVListLevel* L = Marker ? MarkerListLevel(Marker, Style, LevelNo) : nullptr;
  int32_t TabLimit = 0;
  if (L) {
    R += ListLevelIndents(*L);
    if (!InStyleSheet) LastListLevel = LevelNo;
    TabLimit = L->FirstIndent + L->LeftIndent;
  } else {
    R += "\\fi" + IntStr(Tw(P.FirstIndent)) + "\\li" + IntStr(Tw(P.LeftIndent));
    if (!InStyleSheet) LastListLevel = NoListLevelWritten;
  }
  for (int I = 0; I < P.Tabs().Count(); ++I) {
    const TRVTabInfo& T = *P.Tabs().Items(I);
    if (T.GetPosition() <= TabLimit) continue;
    if (T.Align == rvtaRight) R += "\\tqr";
    if (T.Align == rvtaCenter) R += "\\tqc";
    if (!T.Leader.empty()) {
      switch (T.Leader[0]) {
        case '-':
          R += "\\tlhyph";
          break;
        case '=':
          R += "\\tleq";
          break;
        case '_':
          R += "\\tlul";
          break;
        case '\xB7':
          R += "\\tlmdot";
          break;
        default:
          R += "\\tldot";
          break;
      }
    }
    R += "\\tx" + IntStr(Tw(T.GetPosition()));
  }
  static const char* const AlignLetters[] = {"l", "r", "c", "j"};
  // Readers of RTF take \\ql and \\qr of a right-to-left paragraph as the reading's start and
  // end: a paragraph at the right is written \\ql there.
  int Align = P.Alignment & 3;
  if (P.BiDiMode == rvbdRightToLeft && (Align == rvaLeft || Align == rvaRight)) Align ^= 1;
  R += Format("\\q%s\\ri%d\\sb%d\\sa%d", {AlignLetters[Align], Tw(P.RightIndent), Tw(P.SpaceBefore), Tw(P.SpaceAfter)});
  if (P.BiDiMode == rvbdLeftToRight) R += "\\ltrpar";
  if (P.BiDiMode == rvbdRightToLeft) R += "\\rtlpar";
  if (P.Background().Color != clNone) R += "\\cbpat" + IntStr(ColorIndex(Colors, P.Background().Color));
  const TRVBorder& B = P.Border();
  if (B.Style != rvbNone && B.Color != clNone) {
    R += "\\brdrbtw";
    const char* LeftTop = "s";
    const char* RightBottom = "s";
    int64_t Width = B.Width;
    switch (B.Style) {
      case rvbDouble:
        LeftTop = RightBottom = "db";
        break;
      case rvbTriple:
        LeftTop = RightBottom = "triple";
        break;
      case rvbThickInside:
        LeftTop = "thtnmg";
        RightBottom = "tnthmg";
        Width *= 2;
        break;
      case rvbThickOutside:
        LeftTop = "tnthmg";
        RightBottom = "thtnmg";
        Width *= 2;
        break;
      default:
        break;
    }
    const std::string Tail = Format("\\brdrcf%d\\brdrw%d",
                                    {int64_t{ColorIndex(Colors, B.Color)}, Round(static_cast<double>(Width) * Twips)});
    const std::string KeyLT = std::string("\\brdr") + LeftTop + Tail;
    const std::string KeyRB = std::string("\\brdr") + RightBottom + Tail;
    const TRVBooleanRect& V = B.VisibleBorders();
    const TRVRect& O = B.BorderOffsets();
    std::string Sides;
    if (V.Left) Sides += "\\brdrl\\brsp" + IntStr(Tw(O.Left)) + KeyLT;
    if (V.Top) Sides += "\\brdrt\\brsp" + IntStr(Tw(O.Top)) + KeyLT;
    if (V.Right) Sides += "\\brdrr\\brsp" + IntStr(Tw(O.Right)) + KeyRB;
    if (V.Bottom) Sides += "\\brdrb\\brsp" + IntStr(Tw(O.Bottom)) + KeyRB;
    R += Sides;
  }
  if (!InStyleSheet) {
    R += "\\itap" + IntStr(Level);
    // Every paragraph of a cell is in a table, at any depth: \pard has just reset \intbl.
    if (Level >= 1) R += "\\intbl";
  }
  std::string Code;
  D.DoSaveRTFExtra(rv_rtfs_ParaStyle, const_cast<TParaInfo*>(&P), ParaNo, -1, InStyleSheet, Code);
  R += Code;
  R += ' ';
  return R;
}

void TRVRTFWriter::WriteFontTable() {
  FontTable.Clear();
  TextStyleFonts.Clear();
  const TFontInfos& Styles = Style->TextStyles();
  for (int I = 0; I < Styles.Count(); ++I)
    TextStyleFonts.Add(FontTable.AddUnique(Styles.Items(I)->FontName, Styles.Items(I)->Charset));
  const TRVListInfos& Lists = Style->ListStyles();
  for (int I = 0; I < Lists.Count(); ++I) {
    const TRVListLevelCollection& Levels = Lists.Items(I)->Levels();
    for (int J = 0; J < Levels.Count(); ++J) {
      const TRVListLevel& L = *Levels.Items(J);
      if (!L.UsesFont()) continue;
      const TFont& F = LevelFont(L);
      FontTable.AddUnique(F.GetName(), F.GetCharset());
    }
  }
}

void TRVRTFWriter::WriteStyleSheet() {
  std::string R = "{\\stylesheet";
  const TParaInfos& Paras = Style->ParaStyles();
  for (int I = 0; I < Paras.Count(); ++I) {
    if (!Paras.Items(I)->GetStandard()) continue;
    R += "{\\s" + IntStr(I) + ParaProps(I, true, nullptr) + MakeRTFStyleName(Paras.Items(I)->GetStyleName()) + ";}";
  }
  const TFontInfos& Texts = Style->TextStyles();
  for (int I = 0; I < Texts.Count(); ++I) {
    if (!Texts.Items(I)->GetStandard()) continue;
    R += "{\\*\\cs" + IntStr(int64_t{Paras.Count()} + I) + CharProps(I, true) +
         MakeRTFStyleName(Texts.Items(I)->GetStyleName()) + ";}";
  }
  R += "}";
  Write(R);
}

void TRVRTFWriter::WriteListTables() {
  const TRVListInfos& Lists = Style->ListStyles();
  if (Lists.Count() == 0) {
    Write(CRLF);
    return;
  }
  std::vector<int32_t> TemplateIds, ListIds;
  auto Drawn = [](const std::vector<int32_t>& Ids, int32_t Id) {
    for (int32_t X : Ids)
      if (X == Id) return true;
    return false;
  };
  const unsigned CodePage = Style->DefCodePage;
  const bool Dup = (Options & rvrtfDuplicateUnicode) != 0;
  Write("{\\*\\listtable");
  for (int I = 0; I < Lists.Count(); ++I) {
    const TRVListLevelCollection& Levels = Lists.Items(I)->Levels();
    int32_t Id;
    do {
      Id = RandomGenerator().Random(INT32_MAX);
    } while (Drawn(ListIds, Id));
    TemplateIds.push_back(Id);
    Write("{\\list\\listtemplateid" + IntStr(Id));
    if (Levels.Count() == 1) Write("\\listsimple1");
    WriteLine("");
    const int LevelCount = Levels.Count() > 1 ? 9 : Levels.Count();
    for (int J = 0; J < LevelCount; ++J) {
      const TRVListLevel& L = *Levels.Items(J < Levels.Count() ? J : Levels.Count() - 1);
      const int Nfc = LevelNumberFormat(L.ListType);
      std::string R = "{\\listlevel\\levelnfc" + IntStr(Nfc) + "\\leveljc" +
                      IntStr(LevelJustification(L.MarkerAlignment)) + ListLevelIndents(L);
      if (Nfc != 23) R += "\\levelstartat" + IntStr(L.StartFrom);
      if (L.Options & rvloLegalStyleNumbering) R += "\\levellegal1";
      if (!(L.Options & rvloLevelReset)) R += "\\levelnorestart1";
      std::string Text, Numbers;
      MakeLevelText(L, CodePage, Dup, Text, Numbers);
      R += "{\\leveltext" + Text + ";}{\\levelnumbers" + Numbers + ";}";
      Write(R);
      if (L.UsesFont()) WriteRTFMarkerFontProps(S, LevelFont(L), Colors, Style, &FontTable);
      WriteLine("}");
    }
    do {
      Id = RandomGenerator().Random(INT32_MAX);
    } while (Drawn(TemplateIds, Id));
    ListIds.push_back(Id);
    WriteLine("\\listid" + IntStr(Id) + "}");
  }
  WriteLine("}");
  WriteListOverrideTable(ListIds);
}

void TRVRTFWriter::WriteListOverrideTable(const std::vector<int32_t>& ListIds) {
  WriteLine("{\\*\\listoverridetable");
  int Next = 1;
  const int N = static_cast<int>(ListIds.size());
  const TRVMarkerList* Markers = D.GetMarkers(false);
  for (int J = 0; J < N; ++J) {
    WriteLine(Format("{\\listoverride\\listid%d\\listoverridecount0\\ls%d}", {int64_t{ListIds[J]}, int64_t{Next}}));
    ++Next;
    if (!Markers || J >= Running.Count() || Running[J] <= 1) continue;
    for (int K = 0; K < Markers->Count(); ++K) {
      const TRVMarkerItemInfo& M = *Markers->Items(K);
      if (M.ListNo != J || !RestartsNumbering(M, Style)) continue;
      std::string R =
          Format("{\\listoverride\\listid%d\\listoverridecount%d", {int64_t{ListIds[J]}, int64_t{M.Level} + 1});
      for (int32_t L = 0; L < std::min(M.Level, MaxMarkerLevel); ++L) R += "{\\lfolevel}";
      R += "{\\lfolevel\\listoverridestartat\\levelstartat" + IntStr(M.StartFrom) + "}\\ls" + IntStr(Next) + "}";
      WriteLine(R);
      ++Next;
    }
  }
  WriteLine("}");
  // Counts become the first override number of each list.
  int32_t Number = 1;
  for (int J = 0; J < N && J < Running.Count(); ++J) {
    const int32_t Count = Running[J];
    Running.SetItem(J, Number);
    Number += Count;
  }
}

void TRVRTFWriter::WriteColorTable() {
  std::string R = "{\\colortbl;";
  for (int I = 1; I < Colors.Count(); ++I) {
    const TColorRef C = ColorTableRGB(Colors[I]);
    R += Format("\\red%d\\green%d\\blue%d;", {int64_t{C & 0xFF}, int64_t{(C >> 8) & 0xFF}, int64_t{(C >> 16) & 0xFF}});
  }
  R += "}";
  Write(R);
}

void TRVRTFWriter::WriteHeader(TColor Color, bool SelectionOnly, int StartItemNo) {
  Twips = 1440.0 / GetScreenPixelsPerInch();
  WriteFontTable();
  D.MakeRTFTables(Colors, &Running, true);
  if (Color != clWindow) Colors.AddUniqueColor(Color);
  const TFontInfos& Texts = Style->TextStyles();
  // Other readers take \ansicpg0, \fcharset1 and \deflang0 literally: write the code page the
  // bytes are really in, and the charset and language of the system where the style sheet
  // leaves them to the system (the font table resolves the charset the same way).
  const uint8_t Charset0 = Texts.GetItem(0)->Charset;
  const int64_t Lang = CharsetToLangID(Charset0 == DEFAULT_CHARSET ? CodePageToCharset(CP_ACP) : Charset0);
  Write(Format("{\\rtf1\\ansi\\ansicpg%d\\uc1\\deff0\\deflang%d\\deflangfe%d",
               {int64_t{ResolveCodePage(Style->DefCodePage)}, Lang, Lang}));
  // Our reader halves the size of raised and lowered text in files without this word, as
  // older files of ours and other programs' files need.
  for (int I = 0; I < Texts.Count(); ++I)
    if (Texts.GetItem(I)->VShift != 0) {
      Write("\\viruzovishiftfs");
      break;
    }
  const TRVBiDiMode BiDi = D.GetBiDiMode();
  if (BiDi == rvbdLeftToRight) Write("\\ltrdoc");
  if (BiDi == rvbdRightToLeft) Write("\\rtldoc");
  std::string Fonts = "{\\fonttbl";
  for (int I = 0; I < FontTable.Count(); ++I) {
    const TRVRTFFontTableItem& F = *FontTable.GetItem(I);
    const int Charset = F.Charset == DEFAULT_CHARSET ? CodePageToCharset(CP_ACP) : F.Charset;
    Fonts += Format("{\\f%d\\fnil\\fcharset%d %s;}", {int64_t{I}, int64_t{Charset}, MakeRTFFontName(F.FontName)});
  }
  Fonts += "}";
  Write(Fonts);
  WriteColorTable();
  if (Options & rvrtfSaveStyleSheet) WriteStyleSheet();
  WriteListTables();
  First.Assign(Running);
  std::string Code;
  D.DoSaveRTFExtra(rv_rtfs_Doc, nullptr, -1, -1, false, Code);
  WriteLine(Code);
  // One fallback character follows every \uN (see WriteRTFUnicodeText).
  Write("\\uc1");
  if (SelectionOnly) {
    const int FirstItem = D.GetFirstParaItem(StartItemNo);
    if (FirstItem != StartItemNo && D.GetItem(FirstItem)->StyleNo == rvsListMarker) {
      // The marker's paragraph needs its properties (indents, list tab) as in the body; without
      // \pard other readers give the selection's first paragraph the defaults.
      Write(CRLF + Pard(*D.GetItem(FirstItem)) + Plain() + " ");
      LastTextStyle = -1;
      PlainMarkerItemNo = FirstItem;
      D.GetItem(FirstItem)->WriteRTF(S, Path, &D, FirstItem, D.GetItemTextRaw(FirstItem), Twips, Level, Colors,
                                     &TextStyleFonts, &Running, &First, &FontTable);
      SetNoParBefore(false);
    }
  }
}

std::string TRVRTFWriter::Pard(const TCustomRVItemInfo& Item) {
  std::string R = "\\pard";
  if ((Options & rvrtfSaveStyleSheet) && Style->ParaStyles().GetItem(Item.ParaNo)->GetStandard())
    R += "\\s" + IntStr(Item.ParaNo);
  return R + ParaProps(Item.ParaNo, false, Item.StyleNo == rvsListMarker ? &Item : nullptr);
}

void TRVRTFWriter::WriteBookmark(const TRVCPInfo& CP) {
  // The name as it is: links write "#name" in the same characters (MakeRTFHyperlinkTarget),
  // and readers take both back as the same text.
  std::string Name = MakeRTFUnicodeText(CP.Name);
  if (Name.empty()) Name = "ViruZoviCheckpoint" + IntStr(CheckpointCounter);
  Write("{\\*\\bkmkstart " + Name + "}{\\*\\bkmkend " + Name + "}");
}

void TRVRTFWriter::WriteItem(int ItemNo, int StartItemNo, int EndItemNo, int StartOffs, int EndOffs) {
  TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  const std::string& Raw = D.GetItemTextRaw(ItemNo);
  const bool IsText = Item->StyleNo >= 0;
  if (!(StartItemNo == EndItemNo && IsText)) {
    if (ItemNo == StartItemNo && StartOffs >= D.GetOffsAfterItem(ItemNo) && !Raw.empty()) return;
    if (ItemNo == EndItemNo && EndOffs <= D.GetOffsBeforeItem(ItemNo) && !Raw.empty()) return;
  }
  const bool FullLine = Item->TestTrait(itFullLine);
  if (!Item->GetContinuesPara()) {
    Write(CRLF);
    if (FullLine && Item->GetPageBreakBefore()) Write("\\page ");
    if (Item->GetLineBreakBefore()) {
      Write("\\line ");
    } else {
      if (ParPending()) {
        if (ItemNo > 0 && D.GetItem(D.GetFirstParaItem(ItemNo - 1))->StyleNo == rvsListMarker) {
          Write(Plain());
          LastTextStyle = -1;
        }
        Write("\\par ");
      }
      if (!FullLine && Item->GetPageBreakBefore()) Write("\\page ");
      const bool IsMarker = Item->StyleNo == rvsListMarker;
      int32_t MarkerLevel = NoListLevelWritten;
      if (IsMarker) MarkerListLevel(Item, Style, MarkerLevel);
      if (Item->ParaNo != LastParaStyle || !IsMarker || MarkerLevel != LastListLevel) Write(Pard(*Item));
    }
  }
  SetNoParBefore(false);
  if (Item->Checkpoint) {
    WriteBookmark(*Item->Checkpoint);
    ++CheckpointCounter;
  }
  bool FieldOpen = false;
  if (Item->TestStyledTrait(stJump, Style)) {
    std::string Target, Extras;
    D.DoWriteHyperlink(D.GetFirstJumpNo() + Item->JumpIndex, &D, ItemNo, rvsfRTF, Target, Extras);
    // A link that would run a script where the file is opened is left out, as the PDF and the
    // HTML page leave it out: its text is written without the field.
    const bool Script = IsScriptOrDataTarget(Target);
    Target = MakeRTFHyperlinkTarget(Target);
    // The hint of the switches is the link target's kind of text: UTF-8, or a code page's bytes.
    Extras = MakeRTFUnicodeText(Extras);
    if (!Script && (!Target.empty() || !Extras.empty())) {
      if (!Extras.empty()) Extras.insert(0, " ");
      // The instruction in a group of its own, as word processors write it: some readers drop a
      // field whose instruction is not grouped, its text with it; the blank before the field's
      // name keeps others from reading a grouped target as the field's text.
      Write("{\\field{\\*\\fldinst { HYPERLINK \"" + Target + "\"" + Extras + "}}{\\fldrslt ");
      LastTextStyle = -1;
      FieldOpen = true;
    }
  }
  // The character reset goes in front of a list marker rather than after its \ls: the text
  // that follows the marker then needs none, and readers that take \plain as the end of the
  // paragraph's list (pandoc) still see the paragraph as a list item.
  if (Item->StyleNo == rvsListMarker) {
    Write(Plain() + " ");
    LastTextStyle = -1;
    PlainMarkerItemNo = ItemNo;
  }
  int32_t RunStyle = -1;
  bool AsText = IsText;
  if (IsText) {
    RunStyle = D.GetActualStyle(Item);
    if (!D.ShouldSaveTextToRTF(RunStyle)) AsText = false;
  } else {
    RunStyle = Item->GetAssociatedTextStyleNo();
  }
  if (RunStyle >= 0 && (AsText || !IsText) && RunStyle != LastTextStyle) {
    const bool Reset = !(LastTextStyle == -1 && PlainMarkerItemNo >= 0 &&
                         (PlainMarkerItemNo == ItemNo || PlainMarkerItemNo == ItemNo - 1));
    std::string R = Reset ? Plain() + " " : "";
    if ((Options & rvrtfSaveStyleSheet) && Style->TextStyles().GetItem(RunStyle)->GetStandard())
      R += "\\cs" + IntStr(int64_t{Style->ParaStyles().Count()} + RunStyle);
    R += CharProps(RunStyle, false);
    Write(R);
  }
  std::string Own;
  if (AsText) {
    const TRVItemOptions Opt = Item->ItemOptions;
    const std::string Text = CopySavedItemText(Raw, Opt, ItemNo, StartItemNo, EndItemNo, StartOffs, EndOffs);
    if (D.DoSaveItemToFile(Path, &D, ItemNo, rvsfRTF, false, Own)) {
      Write(Own);
    } else {
      const bool CodeMode = (Style->TextStyles().GetItem(RunStyle)->Options & rvteoRTFCode) != 0;
      if (Opt & rvifUnicodeText)
        WriteRTFUnicodeText(S, Text, D.GetStyleCodePage(RunStyle), (Options & rvrtfDuplicateUnicode) != 0, CodeMode);
      else
        Write(MakeRTFText(Text, CodeMode));
    }
  } else if (D.DoSaveItemToFile(Path, &D, ItemNo, rvsfRTF, false, Own)) {
    Write(Own);
  } else {
    Item->WriteRTF(S, Path, &D, ItemNo, Raw, Twips, Level, Colors, &TextStyleFonts, &Running, &First, &FontTable);
    // A full-line item (break, table) resets the character properties in its own RTF: the
    // next run must write its own again.
    if (FullLine) LastTextStyle = -1;
  }
  if (FieldOpen) {
    Write("}}");
    LastTextStyle = -1;
  }
}

void TRVRTFWriter::Run(bool SelectionOnly, TColor Color, int StartItemNo, int EndItemNo, int StartOffs, int EndOffs) {
  SetNoParBefore(true);
  if (Level == 0) WriteHeader(Color, SelectionOnly, StartItemNo);
  for (int I = StartItemNo; I <= EndItemNo; ++I) WriteItem(I, StartItemNo, EndItemNo, StartOffs, EndOffs);
  if (const TRVCPInfo* End = D.PendingCheckpoint()) WriteBookmark(*End);
  if (Level == 0) {
    const TCustomRVItemInfo* Last = EndItemNo >= 0 ? D.GetItem(EndItemNo) : nullptr;
    if (Last && StartItemNo < EndItemNo && Last->StartsParagraph() && Last->StyleNo >= 0 &&
        D.GetItemTextRaw(EndItemNo).empty())
      Write("\\par");
    Write("}");
  }
}

}  // namespace

std::string MakeRTFInfoGroup(const std::string& Title) {
  return Title.empty() ? std::string() : "{\\info{\\title " + MakeRTFUnicodeText(Title) + "}}";
}

void WriteRTFMarkerFontProps(TStream& Stream, const TFont& MarkerFont, const TRVColorList& ColorList,
                             const TRVStyle* RVStyle, const TRVRTFFontTable* FontTable) {
  std::string R;
  if (FontTable) {
    const int F = FontTable->Find(MarkerFont.GetName(), MarkerFont.GetCharset());
    if (F >= 0) R += "\\f" + IntStr(F);
  }
  const TFontStyles St = MarkerFont.GetStyle();
  if (St.Contains(fsBold)) R += "\\b";
  if (St.Contains(fsItalic)) R += "\\i";
  if (St.Contains(fsUnderline)) R += "\\ul";
  if (St.Contains(fsStrikeOut)) R += "\\strike";
  R += "\\fs" + IntStr(int64_t{MarkerFont.GetSize()} * 2);
  const uint8_t Charset = MarkerFont.GetCharset();
  const uint8_t Charset0 =
      RVStyle && RVStyle->TextStyles().Count() > 0 ? RVStyle->TextStyles().Items(0)->Charset : uint8_t{DEFAULT_CHARSET};
  if (Charset != DEFAULT_CHARSET && Charset != Charset0) R += "\\lang" + IntStr(CharsetToLangID(Charset));
  if (MarkerFont.GetColor() != clWindowText) {
    const int C = ColorList.IndexOf(MarkerFont.GetColor());
    if (C >= 0) R += "\\cf" + IntStr(C);
  }
  Stream.WriteString(R);
}

bool TCustomRVData::ShouldSaveTextToRTF(int32_t StyleNo) const {
  const TRVStyle* S = GetRVStyle();
  if (!S) return true;
  const TRVTextOptions O = S->TextStyles().GetItem(StyleNo)->Options;
  return !((O & rvteoHTMLCode) && !(O & rvteoRTFCode));
}

void TCustomRVData::MakeRTFTables(TRVColorList& ColorList, TRVIntegerList* ListOverrideCounts, bool IncludeStyles) {
  if (IncludeStyles) {
    ColorList.Clear();
    if (ListOverrideCounts) ListOverrideCounts->Clear();
    static const TColor Fixed[] = {clWindowText, clBlack,  clBlue,  clAqua, clLime,  clFuchsia,
                                   clRed,        clYellow, clWhite, clNavy, clTeal,  clGreen,
                                   clPurple,     clMaroon, clOlive, clGray, clSilver};
    for (TColor C : Fixed) ColorList.Add(C);
    if (const TRVStyle* S = GetRVStyle()) {
      const TFontInfos& Texts = S->TextStyles();
      for (int I = 0; I < Texts.Count(); ++I) {
        const TFontInfo& F = *Texts.Items(I);
        ColorList.AddUniqueColor(F.Color);
        ColorList.AddUniqueColor(F.BackColor);
        ColorList.AddUniqueColor(F.HoverColor);
        ColorList.AddUniqueColor(F.HoverBackColor);
      }
      const TParaInfos& Paras = S->ParaStyles();
      for (int I = 0; I < Paras.Count(); ++I) {
        const TParaInfo& P = *Paras.Items(I);
        if (P.Border().Style != rvbNone) ColorList.AddUniqueColor(P.Border().Color);
        ColorList.AddUniqueColor(P.Background().Color);
      }
      const TRVListInfos& Lists = S->ListStyles();
      for (int I = 0; I < Lists.Count(); ++I) {
        if (ListOverrideCounts) ListOverrideCounts->Add(1);
        const TRVListLevelCollection& Levels = Lists.Items(I)->Levels();
        for (int J = 0; J < Levels.Count(); ++J)
          if (Levels.Items(J)->UsesFont()) ColorList.AddUniqueColor(LevelFont(*Levels.Items(J)).GetColor());
      }
    }
  }
  for (int I = 0; I < GetItemCount(); ++I) {
    TCustomRVItemInfo* Item = GetItem(I);
    if (Item->StyleNo < 0) Item->CollectRTFColors(ColorList, ListOverrideCounts, this);
  }
}

bool TCustomRVData::SaveRTFToStream(TStream& Stream, const std::string& Path, bool SelectionOnly, int Level,
                                    TColor Color, const TRVBackground* Background, TRVColorList* ColorList,
                                    TRVIntegerList* TextStyleFonts, TRVIntegerList* RunningOverrideNumbers,
                                    TRVIntegerList* FirstOverrideNumbers, TRVRTFFontTable* FontTable,
                                    double TwipsPerPixel) {
  try {
    if (SelectionOnly)
      if (TCustomRVData* Sub = GetActiveSubData())
        return Sub->SaveRTFToStream(Stream, Path, SelectionOnly, Level, Color, Background, ColorList, TextStyleFonts,
                                    RunningOverrideNumbers, FirstOverrideNumbers, FontTable, TwipsPerPixel);
    int StartItemNo = 0, EndItemNo = -1, StartOffs = 0, EndOffs = 0;
    GetSaveLimits(SelectionOnly ? rvsrSelection : rvsrWhole, StartItemNo, EndItemNo, StartOffs, EndOffs);
    if (StartItemNo < 0 || StartItemNo > EndItemNo || EndItemNo >= GetItemCount()) {
      // A nested document with nothing in range adds nothing to its caller, and an empty
      // selection has nothing to give. An empty document is still a document: it becomes a
      // file with its header and no paragraphs, which other programs open as an empty page.
      if (Level > 0) return true;
      if (SelectionOnly || GetItemCount() > 0) return false;
      StartItemNo = 0;
      EndItemNo = -1;
    }
    if (!GetRVStyle()) return false;
    // A whole file makes its own context; a nested document without one gets a private one.
    TRVColorList OwnColors;
    TRVIntegerList OwnFonts, OwnRunning, OwnFirst;
    TRVRTFFontTable OwnFontTable;
    const bool OwnContext =
        Level == 0 || !ColorList || !TextStyleFonts || !RunningOverrideNumbers || !FirstOverrideNumbers || !FontTable;
    if (OwnContext) {
      ColorList = &OwnColors;
      TextStyleFonts = &OwnFonts;
      RunningOverrideNumbers = &OwnRunning;
      FirstOverrideNumbers = &OwnFirst;
      FontTable = &OwnFontTable;
      if (Level > 0) {
        MakeRTFTables(OwnColors, &OwnRunning, true);
        TwipsPerPixel = 1440.0 / GetScreenPixelsPerInch();
      }
    }
    TRVRTFWriter W(*this, Stream, Path, Level, *ColorList, *TextStyleFonts, *RunningOverrideNumbers,
                   *FirstOverrideNumbers, *FontTable, TwipsPerPixel);
    W.Run(SelectionOnly, Color, StartItemNo, EndItemNo, StartOffs, EndOffs);
    return true;
  } catch (const std::exception& E) {
    ReportSwallowed(std::current_exception(), "save");
    SetLastFileError(E.what());
    return false;
  }
}

bool TCustomRVData::SaveRTF(const std::filesystem::path& FileName, bool SelectionOnly, TColor Color,
                            const TRVBackground* Background) {
  const std::string Path = FileName.parent_path().string();
  return SaveFileAtomically(FileName, [&](TStream& Stream) {
    return SaveRTFToStream(Stream, Path, SelectionOnly, 0, Color, Background, nullptr, nullptr, nullptr, nullptr,
                           nullptr, 0);
  });
}

}  // namespace quillamy
