// RTF numbering into list styles and markers, HYPERLINK fields into hyperlink items, table cells
// read as paragraphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/rv_list_info.h"
#include "model/rv_marker_item.h"
#include "platform/base/unicode_strings.h"
#include "platform/fonts/log_font.h"
#include "platform/fonts/sized_font.h"
#include "tests/import/rtf_import_helpers.h"

namespace quillamy {
namespace {
using namespace rtf_test;

// One line per paragraph: "[list.level start reset] text" for list paragraphs, the text otherwise.
std::vector<std::string> Paragraphs(TCustomRVData& D) {
  std::vector<std::string> R;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const auto* It = D.GetItem(I);
    if (It->StartsParagraph() || R.empty()) R.emplace_back();
    if (const auto* M = dynamic_cast<const TRVMarkerItemInfo*>(It)) {
      R.back() += "[" + std::to_string(M->ListNo) + "." + std::to_string(M->Level) + " " +
                  std::to_string(M->StartFrom) + (M->Reset ? " r" : "") + "] ";
    } else if (It->StyleNo >= 0) {
      R.back() += Utf16ToUtf8(D.GetItemTextW(I));
    }
  }
  return R;
}

// "type pattern left/marker/first start font", level by level.
std::string Levels(const TRVStyle& S, int ListNo) {
  std::string R;
  const TRVListInfo& L = *S.ListStyles().Items(ListNo);
  for (int I = 0; I < L.Levels().Count(); ++I) {
    const TRVListLevel& V = *L.Levels().Items(I);
    const std::string Pattern = V.ListType == rvlstUnicodeBullet ? Utf16ToUtf8(V.FormatStringW) : V.FormatString;
    R += (I ? " | " : "") + std::to_string(V.ListType) + " " + Pattern + " " + std::to_string(V.LeftIndent) + "/" +
         std::to_string(V.MarkerIndent) + "/" + std::to_string(V.FirstIndent) + " " + std::to_string(V.StartFrom) +
         " " + (V.FontOrNull() ? V.FontOrNull()->GetName() : std::string("-"));
  }
  return R;
}

const char* const ListTableRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}\n"
    "{\\*\\listtable\n"
    "{\\list{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}\\f0\\li720\\fi-360}"
    "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'03\\'00.\\'01;}{\\levelnumbers\\'01\\'03;}\\li1440\\fi-360}"
    "\\listid10}\n"
    // A level text with a percent sign and a placeholder of a level the list does not have.
    "{\\list{\\listlevel\\levelnfc2\\levelstartat5{\\leveltext\\'03\\'00%\\'01;}{\\levelnumbers\\'01;}\\li720\\fi-360}"
    "\\listid20}\n"
    "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}\\f1\\li360}\\listid30}}\n"
    "{\\*\\listoverridetable{\\listoverride\\listid10\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid20\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat3}\\ls2}"
    // An override without its \\listid numbers nothing.
    "{\\listoverride\\listoverridecount0\\ls3}{\\listoverride\\listid30\\listoverridecount0\\ls4}}\n"
    "{\\listtext \\'95\\tab}\\pard\\ls1\\ilvl0 One\\par\n"
    "{\\listtext 1.1\\tab}\\pard\\ls1\\ilvl1 Two\\par\n"
    "\\pard\\ls2 Three\\par\n"
    "\\pard\\ls3 Four\\par\n"
    "\\pard\\ls4 Five\\par\n"
    "\\pard Plain\\par}";

TEST(RTFImportLists, ListTableBecomesListStylesAndMarkers) {
  auto S = NewStyle();
  TImportData D(S.get());
  ASSERT_EQ(Load(D, ListTableRtf), 0);
  EXPECT_EQ(Paragraphs(D), (std::vector<std::string>{"[0.0 1] One", "[0.1 1] Two", "[1.0 3 r] Three", "Four",
                                                     "[2.0 1] Five", "Plain"}));
  ASSERT_EQ(S->ListStyles().Count(), 3);
  // Without a list tab, the tab after a hanging marker goes to the hanging indent (first indent 0).
  EXPECT_EQ(Levels(*S, 0), "9 \u2022 48/24/0 1 Arial | 3 %s.%1:s 96/72/0 1 Arial");
  // "%" is literal text of the pattern; the level-1 placeholder of a one-level list is dropped.
  EXPECT_EQ(Levels(*S, 1), "6 %s%% 48/24/0 5 Arial");
  // The Symbol font's private-use bullet becomes its 8-bit character.
  EXPECT_EQ(Levels(*S, 2), "0 \xB7 24/24/-24 1 Symbol");
  auto* Three = dynamic_cast<TRVMarkerItemInfo*>(D.GetItem(4));
  ASSERT_TRUE(Three);
  EXPECT_EQ(Three->DisplayString, "iii%");
}

// A Symbol-font bullet, as its private-use code point or as the Latin-1 one of the same code (as
// a converter writes a document's list), is the font's 8-bit bullet, not a middle dot.
TEST(RTFImportLists, ASymbolFontBulletIsTheFontsBulletHoweverWritten) {
  for (const char* Bullet : {"\\u-3913 ?", "\\u183 ?", "\\u183\\'b7"}) {
    const std::string Rtf = std::string(
                                "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}{\\*\\listtable"
                                "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01") +
                            Bullet +
                            ";}\\f1\\li360}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
                            "\\pard\\ls1 A\\par}";
    auto S = NewStyle();
    TImportData D(S.get());
    ASSERT_EQ(Load(D, Rtf), 0) << Bullet;
    ASSERT_EQ(S->ListStyles().Count(), 1) << Bullet;
    EXPECT_EQ(Levels(*S, 0), "0 \xB7 24/24/-24 1 Symbol") << Bullet;
  }
}

// The first-line indent of a level: from its list tab when it has one; without one, the tab after a
// hanging marker stops at the hanging indent; a space or nothing after the marker keeps the text
// right after it.
TEST(RTFImportLists, FirstIndentFollowsTheListTabOrTheHangingIndent) {
  const struct {
    const char* Words;
    int32_t FirstIndent;
  } Cases[] = {
      {"\\li720\\fi-360", 0},  // no list tab (as LibreOffice writes)
      {"\\levelfollow0\\li720\\fi-360", 0},
      {"\\li720\\fi-360\\tx1080", 24},         // a list tab right of the hanging indent
      {"\\li720\\fi-360\\tx0", -48},           // a list tab of 0 is kept as written
      {"\\levelfollow1\\li720\\fi-360", -48},  // a space after the marker
      {"\\levelfollow2\\li720\\fi-360", -48},  // nothing after the marker
      {"\\li720\\fi0", -48},                   // the marker is not left of the text
  };
  for (const auto& C : Cases) {
    const std::string Rtf = std::string(
                                "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list{\\listlevel"
                                "\\levelnfc0{\\leveltext\\'02\\'00.;}") +
                            C.Words +
                            "}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\pard\\ls1 A\\par}";
    auto S = NewStyle();
    TImportData D(S.get());
    ASSERT_EQ(Load(D, Rtf), 0) << C.Words;
    ASSERT_EQ(S->ListStyles().Count(), 1) << C.Words;
    EXPECT_EQ(S->ListStyles().Items(0)->Levels().Items(0)->FirstIndent, C.FirstIndent) << C.Words;
  }
}

// Bullets and dashes written as symbol words, in a font without a charset of its own: the drawing
// reads each item's bytes in its style's charset and must get the named characters.
TEST(RTFImportLists, SymbolWordsOfTextListsDrawAsTheirCharacters) {
  for (const char* Head : {"{\\rtf1\\ansi", "{\\rtf1\\ansi\\ansicpg1252"}) {
    const std::string Rtf = std::string(Head) +
                            "\\deff0{\\fonttbl{\\f0 \\fswiss Helvetica;}}\n"
                            "{\\pard \\f0 \\li360 \\fi-360 \\bullet \\tx360\\tab Apple\\par}\n"
                            "{\\pard \\f0 \\li360 \\fi-360 \\endash \\emdash \\lquote \\rquote \\ldblquote "
                            "\\rdblquote \\tab B\\par}}";
    auto S = NewStyle();
    TImportData D(S.get());
    ASSERT_EQ(Load(D, Rtf), 0) << Head;
    std::u16string Drawn;
    for (int I = 0; I < D.GetItemCount(); ++I) {
      if (I > 0 && D.GetItem(I)->StartsParagraph()) Drawn += u"\n";
      if (D.GetItem(I)->StyleNo == rvsTab) Drawn += u"\t";
      if (D.GetItem(I)->StyleNo < 0) continue;
      const TFontInfo& F = StyleOf(D, I);
      if (F.Unicode) {
        Drawn += D.GetItemTextW(I);
      } else {
        TLogFont L;
        L.lfFaceName = u"Arial";
        L.lfHeight = -16;
        L.lfCharSet = static_cast<uint8_t>(F.Charset);
        Drawn += TSizedFont::Get(L)->DecodeBytes(D.GetItemTextRaw(I));
      }
    }
    EXPECT_EQ(Drawn, u"\u2022\tApple\n\u2013\u2014\u2018\u2019\u201C\u201D\tB") << Head;
  }
}

TEST(RTFImportLists, ListStylesAreTakenOncePerImportAndReusedByTheNext) {
  const std::string Twice =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable"
      "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}\\li720\\fi-360}\\listid1}"
      "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}\\li720\\fi-360}\\listid2}}"
      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}}"
      "\\pard\\ls1 A\\par\\pard\\ls2 B\\par}";
  auto S = NewStyle();
  TImportData D(S.get());
  ASSERT_EQ(Load(D, Twice), 0);
  EXPECT_EQ(S->ListStyles().Count(), 2);
  ASSERT_EQ(Load(D, Twice), 0);
  EXPECT_EQ(S->ListStyles().Count(), 2);
  EXPECT_EQ(Paragraphs(D), (std::vector<std::string>{"[0.0 1] A", "[1.0 1] B", "[0.0 1] A", "[1.0 1] B"}));
}

TEST(RTFImportLists, OlderParagraphNumbering) {
  const std::string Rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}\n"
      "{\\pntext 3.\\tab}\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart3\\pnindent360{\\pntxta .}}\\li720\\fi-360 "
      "First\\par\n"
      "{\\pntext 4.\\tab}\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart3\\pnindent360{\\pntxta .}}\\li720\\fi-360 "
      "Second\\par\n"
      "\\pard{\\*\\pn\\pnlvlblt\\pnf1\\pnindent360{\\pntxtb\\'b7}}\\li720\\fi-360 Bullet\\par\n"
      "\\pard Plain\\par\n"
      "\\pard{\\*\\pn\\pnlvlbody\\pnucrm{\\pntxtb 100%}{\\pntxta )}}Roman\\par}";
  auto S = NewStyle();
  TImportData D(S.get());
  ASSERT_EQ(Load(D, Rtf), 0);
  EXPECT_EQ(Paragraphs(D), (std::vector<std::string>{"[0.0 3 r] First", "[0.0 3] Second", "[1.0 1 r] Bullet", "Plain",
                                                     "[2.0 1 r] Roman"}));
  ASSERT_EQ(S->ListStyles().Count(), 3);
  EXPECT_EQ(Levels(*S, 0), "3 %s. 48/24/0 1 Arial");
  EXPECT_EQ(Levels(*S, 1), "0 \xB7 48/24/0 1 Symbol");
  EXPECT_EQ(Levels(*S, 2), "7 100%%%s) 0/0/0 1 Arial");
  EXPECT_EQ(static_cast<TRVMarkerItemInfo*>(D.GetItem(2))->DisplayString, "4.");
  EXPECT_EQ(static_cast<TRVMarkerItemInfo*>(D.GetItem(7))->DisplayString, "100%I)");
}

// AbiWord writes two numbered lists one after the other with the older numbering (one level
// for both) and as two lists of the list table: the second list numbers from 1 again.
TEST(RTFImportLists, AnotherListOfTheListTableRestartsTheOlderNumbering) {
  auto S = NewStyle();
  TImportData D(S.get());
  TMemoryStream M;
  M.LoadFromFile(Data / "abiword_two_lists.rtf");
  int Index = 0;
  ASSERT_EQ(EditorOptions().InsertFromStream(M, &D, Index), 0);
  std::vector<std::string> Shown;
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (const auto* Mk = dynamic_cast<const TRVMarkerItemInfo*>(D.GetItem(I)))
      Shown.push_back(Mk->DisplayString + " " + Utf16ToUtf8(D.GetItemTextW(I + 1)));
  EXPECT_EQ(Shown, (std::vector<std::string>{"1. First", "2. Second", "1. Again one", "2. Again two"}));
}

TEST(RTFImportLists, OnlyAddedParagraphStylesGetMarkers) {
  for (TRVReaderStyleMode Mode : {rvrsUseClosest, rvrsUseSpecified}) {
    auto S = NewStyle();
    TImportData D(S.get());
    TRVRTFReaderPropertiesImpl P = EditorOptions();
    P.ParaStyleMode = Mode;
    ASSERT_EQ(Load(D, ListTableRtf, P), 0);
    EXPECT_EQ(S->ListStyles().Count(), 0);
    EXPECT_EQ(Paragraphs(D), (std::vector<std::string>{"One", "Two", "Three", "Four", "Five", "Plain"}));
  }
}

// Our writer's lists read back: the same list styles, levels, restarts and numbers.
TEST(RTFImportLists, OurWriterRoundTrips) {
  auto S = NewStyle();
  TRVListInfo& L = *S->ListStyles().Add();
  for (const char* Pattern : {"%0:s.", "%0:s.%1:s."}) {
    TRVListLevel& V = *L.Levels().Add();
    V.ListType = rvlstDecimal;
    V.FormatString = Pattern;
    V.LeftIndent = 24 * L.Levels().Count();
    V.FirstIndent = 0;
  }
  TImportData Src(S.get());
  const struct {
    int Level, Start;
    bool Reset;
  } Items[] = {{0, 1, false}, {1, 1, false}, {0, 1, false}, {0, 7, true}};
  for (const auto& I : Items) {
    Src.SetListMarker(Src.GetItemCount(), 0, I.Level, I.Start, 0, I.Reset);
    Src.AddText("item", 0, -1);
  }
  TMemoryStream Out;
  ASSERT_TRUE(
      Src.SaveRTFToStream(Out, "", false, 0, clWindow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));

  auto S2 = NewStyle();
  TImportData D(S2.get());
  ASSERT_EQ(Load(D, Out.DataString()), 0) << Out.DataString();
  std::vector<std::string> Shown;
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (const auto* M = dynamic_cast<const TRVMarkerItemInfo*>(D.GetItem(I))) Shown.push_back(M->DisplayString);
  EXPECT_EQ(Shown, (std::vector<std::string>{"1.", "1.1.", "2.", "7."}));
  ASSERT_GE(S2->ListStyles().Count(), 1);
  const TRVListInfo& L2 = *S2->ListStyles().Items(0);
  ASSERT_GE(L2.Levels().Count(), 2);
  EXPECT_EQ(L2.Levels().Items(1)->LeftIndent, 48);
}

struct THyperlinkCase {
  const char* Name;
  std::string Instr;  // as written in the RTF
  std::string BasePath;
  std::string Target, Hint;
};

const THyperlinkCase HyperlinkCases[] = {
    {"Web", "HYPERLINK \"https://example.com/a?b=1\"", "", "https://example.com/a?b=1", ""},
    {"Hint", " HYPERLINK \"https://example.com/\" \\\\o \"Go there\"", "", "https://example.com/", "Go there"},
    {"UnquotedHint", "HYPERLINK \"https://example.com/\" \\\\o tip", "", "https://example.com/", "tip"},
    {"SwitchInsideQuotesIsText", "HYPERLINK \"https://example.com/\" \\\\t \"a \\\\o b\"", "", "https://example.com/",
     ""},
    {"RelativeFileInFolder", "HYPERLINK \"docs/my%20file.rtf\"", "/base/", "/base/docs/my file.rtf", ""},
    {"WithColonKeepsNoFolder", "HYPERLINK \"mailto:a@example.com\"", "/base/", "mailto:a@example.com", ""},
    {"WebAddressWithoutSchemeKeepsNoFolder", "HYPERLINK \"www.example.com\"", "/base/", "www.example.com", ""},
    {"LeadingBackslash", "\\\\HYPERLINK \"https://example.com/\"", "", "https://example.com/", ""},
    {"PlaceInThisDocument", "HYPERLINK \"#moorings\"", "/base/", "#moorings", ""},
    {"PlaceByItsSwitch", "HYPERLINK \\\\l \"moorings\"", "/base/", "#moorings", ""},
    {"PlaceByItsSwitchWithAHint", "HYPERLINK \\\\l moorings \\\\o \"tip\"", "", "#moorings", "tip"},
    {"PlaceInAnotherFile", "HYPERLINK \"other.rtf\" \\\\l \"moorings\"", "/base/", "/base/other.rtf#moorings", ""},
    // Blanks around a quoted argument are no part of the address, as around a bookmark's name.
    {"BlanksAroundAnAddress", "HYPERLINK \" https://example.com/a b \"", "/base/", "https://example.com/a b", ""},
    {"BlanksAroundAPlace", "HYPERLINK \" #moorings \"", "/base/", "#moorings", ""},
    // A hint is kept in UTF-8, whether the file wrote its letters in its code page or as \u.
    {"HintInTheCodePage", "HYPERLINK \"https://example.com/\" \\\\o \"Caf\\'e9\"", "", "https://example.com/",
     "Caf\xc3\xa9"},
    {"HintInUnicode", "HYPERLINK \"https://example.com/\" \\\\o \"\\u1078?\\u1080?\"", "", "https://example.com/",
     "\xd0\xb6\xd0\xb8"},
};

class RTFImportHyperlinks : public ::testing::TestWithParam<THyperlinkCase> {};

TEST_P(RTFImportHyperlinks, FieldResultBecomesAHyperlinkWithItsTarget) {
  const auto& C = GetParam();
  auto S = NewStyle();
  TImportData D(S.get());
  TRVRTFReaderPropertiesImpl P = EditorOptions();
  P.BasePath = C.BasePath;
  const std::string Rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Before {\\field{\\*\\fldinst " + C.Instr + "}{\\fldrslt link}} after\\par}";
  ASSERT_EQ(Load(D, Rtf, P), 0);
  EXPECT_EQ(DocText(D), u"Before link after");
  const int Link = FindText(D, u"link");
  ASSERT_GE(Link, 0);
  const auto* It = D.GetItem(Link);
  EXPECT_TRUE(StyleOf(D, Link).Jump);
  EXPECT_EQ(It->Tag.AsString(), C.Target);
  EXPECT_EQ(It->Hint, C.Hint);
  EXPECT_FALSE(StyleOf(D, FindText(D, u" after")).Jump);
  EXPECT_TRUE(D.GetItem(FindText(D, u" after"))->Tag.IsEmpty());
}

TEST(RTFImportHyperlinks2, PictureInAFieldTakesTheTarget) {
  auto S = NewStyle();
  TImportData D(S.get());
  const std::string Rtf =
      "{\\rtf1\\ansi{\\field{\\*\\fldinst HYPERLINK \"https://example.com/\"}{\\fldrslt "
      "{\\pict\\pngblip " +
      PictureRtf() + "}}} after\\par}";
  ASSERT_EQ(Load(D, Rtf), 0);
  ASSERT_EQ(DocText(D), u"[pic] after");
  EXPECT_EQ(D.GetItem(0)->Tag.AsString(), "https://example.com/");
  EXPECT_TRUE(D.GetItem(1)->Tag.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, RTFImportHyperlinks, ::testing::ValuesIn(HyperlinkCases),
                         [](const auto& I) { return std::string(I.param.Name); });

// A bookmark is a checkpoint of its name on the text that follows it; a bookmark without a
// name marks nothing.
TEST(RTFImportHyperlinks2, BookmarksBecomeCheckpointsOnTheTextAfterThem) {
  auto S = NewStyle();
  TImportData D(S.get());
  const std::string Rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Before \\par{\\*\\bkmkstart moorings}{\\*\\bkmkend moorings}"
      "Moorings are here.\\par In {\\*\\bkmkstart  mid place }the middle{\\*\\bkmkstart}\\par}";
  ASSERT_EQ(Load(D, Rtf), 0);
  EXPECT_EQ(DocText(D), u"Before \nMoorings are here.\nIn the middle");
  std::vector<std::string> Names;
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (const TRVCPInfo* C = D.GetItemCheckpoint(I)) Names.push_back(C->Name + "@" + Utf16ToUtf8(D.GetItemTextW(I)));
  EXPECT_EQ(Names, (std::vector<std::string>{"moorings@Moorings are here.", "mid place@the middle"}));
}

// Bookmark names and the places links give are read in the same UTF-8, whether the file wrote
// them in bytes of its code page or as \u characters.
TEST(RTFImportHyperlinks2, BookmarkNamesAreTheTextLinksGiveThem) {
  auto S = NewStyle();
  TImportData D(S.get());
  const std::string Rtf =
      "{\\rtf1\\ansi\\ansicpg1251\\uc1{\\fonttbl{\\f0 Arial;}}"
      "{\\field{\\*\\fldinst HYPERLINK \\\\l \"t\\'e6\"}{\\fldrslt one}} "
      "{\\field{\\*\\fldinst HYPERLINK \"#t\\u1078?x\"}{\\fldrslt two}}\\par "
      "{\\*\\bkmkstart t\\'e6}{\\*\\bkmkend t\\'e6}First\\par "
      "{\\*\\bkmkstart t\\u1078?x}{\\*\\bkmkend t\\u1078?x}Second\\par}";
  ASSERT_EQ(Load(D, Rtf), 0);
  EXPECT_EQ(D.GetItem(FindText(D, u"one"))->Tag.AsString(), "#t\u0436");
  EXPECT_EQ(D.GetItem(FindText(D, u"two"))->Tag.AsString(), "#t\u0436x");
  std::vector<std::string> Names;
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (const TRVCPInfo* C = D.GetItemCheckpoint(I)) Names.push_back(C->Name + "@" + Utf16ToUtf8(D.GetItemTextW(I)));
  EXPECT_EQ(Names, (std::vector<std::string>{"t\u0436@First", "t\u0436x@Second"}));
}

// A link finds the bookmark it names: the place it gives is cut and trimmed as the bookmark's
// own name is, and it is the name as written when that is a bookmark of the file and the
// decoded name is none (writers that leave "%" as it is, ours among them).
struct TBookmarkLinkCase {
  const char* Name;
  std::string Header;                  // after \rtf1\ansi
  std::vector<std::string> Bookmarks;  // names as the file writes them, each on a paragraph of its own
  std::string Instr;                   // of the link, which comes first
  std::string Place;                   // the bookmark that the link leads to (UTF-8)
};

std::string Repeated(const std::string& S, int N) {
  std::string R;
  for (int I = 0; I < N; ++I) R += S;
  return R;
}

const TBookmarkLinkCase BookmarkLinkCases[] = {
    {"BlanksAroundTheSwitchsPlace", "", {"moorings"}, "HYPERLINK \\\\l \" moorings \"", "moorings"},
    {"BlanksAroundBothNames", "", {" moorings "}, "HYPERLINK \"# moorings \"", "moorings"},
    {"BlanksAroundTheTarget", "", {"moorings"}, "HYPERLINK \" #moorings \"", "moorings"},
    {"LongNameBySwitch",
     "",
     {Repeated("x", 1100)},
     "HYPERLINK \\\\l \"" + Repeated("x", 1100) + "\"",
     Repeated("x", 1024)},
    {"LongNameAsTarget", "", {Repeated("x", 1100)}, "HYPERLINK \"#" + Repeated("x", 1100) + "\"", Repeated("x", 1024)},
    // Cut inside blanks: what is left ends without them, on both sides.
    {"LongNameCutInsideBlanks",
     "",
     {Repeated("x", 1020) + "      y"},
     "HYPERLINK \"#" + Repeated("x", 1020) + "      y\"",
     Repeated("x", 1020)},
    // Bytes of the code page on one side, \u characters on the other.
    {"LongNameOfLettersBeyondAscii",
     "\\ansicpg1251\\uc1",
     {Repeated("\\'e6", 1100)},
     "HYPERLINK \"#" + Repeated("\\u1078?", 1100) + "\"",
     Repeated("\u0436", 1024)},
    {"NameInADoubleByteCodePage",
     "\\ansicpg936\\uc1",
     {Repeated("\\'d6\\'d0", 600)},
     "HYPERLINK \\\\l \"" + Repeated("\\u20013?", 600) + "\"",
     Repeated("\u4e2d", 600)},
    // Percent-encoded or not, the place is a bookmark's name.
    {"EncodedPlaceOfADecodedName", "", {"a b"}, "HYPERLINK \"#a%20b\"", "a b"},
    {"EncodedPercentOfADecodedName", "", {"50%"}, "HYPERLINK \"#50%25\"", "50%"},
    {"PercentThatEncodesNothing", "", {"100%"}, "HYPERLINK \"#100%\"", "100%"},
    {"NameWithAnEscapeAsWritten", "", {"a%20b"}, "HYPERLINK \"#a%20b\"", "a%20b"},
    {"NameWithAnEscapeBySwitch", "", {"50%25 off"}, "HYPERLINK \\\\l \"50%25 off\"", "50%25 off"},
    {"NameWithAnEscapeAndBlanks", "", {"a%20b"}, "HYPERLINK \"# a%20b \"", "a%20b"},
    // Both names are bookmarks: the decoded one, as it always was.
    {"DecodedNameFirst", "", {"a%20b", "a b"}, "HYPERLINK \"#a%20b\"", "a b"},
};

class RTFImportBookmarkLinks : public ::testing::TestWithParam<TBookmarkLinkCase> {};

TEST_P(RTFImportBookmarkLinks, LinkLeadsToTheBookmarkItNames) {
  const auto& C = GetParam();
  auto S = NewStyle();
  TImportData D(S.get());
  std::string Rtf = "{\\rtf1\\ansi" + C.Header + "{\\fonttbl{\\f0 Arial;}}{\\field{\\*\\fldinst " + C.Instr +
                    "}{\\fldrslt link}} after\\par ";
  for (const std::string& B : C.Bookmarks) Rtf += "{\\*\\bkmkstart " + B + "}{\\*\\bkmkend " + B + "}Place\\par ";
  ASSERT_EQ(Load(D, Rtf + "}"), 0);
  std::vector<std::string> Names;
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (const TRVCPInfo* Cp = D.GetItemCheckpoint(I)) Names.push_back(Cp->Name);
  ASSERT_EQ(Names.size(), C.Bookmarks.size());
  EXPECT_NE(std::find(Names.begin(), Names.end(), C.Place), Names.end());
  const int Link = FindText(D, u"link");
  ASSERT_GE(Link, 0);
  EXPECT_EQ(D.GetItem(Link)->Tag.AsString(), "#" + C.Place);
}

INSTANTIATE_TEST_SUITE_P(Table, RTFImportBookmarkLinks, ::testing::ValuesIn(BookmarkLinkCases),
                         [](const auto& I) { return std::string(I.param.Name); });

TEST(RTFImport, EveryCellOfAnUnclosedLastRowIsKept) {
  auto S = NewStyle();
  TImportData D(S.get());
  ASSERT_EQ(Load(D, "{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl A\\cell B\\cell C\\cell}"), 0);
  EXPECT_EQ(DocText(D), u"A\nB\nC");
  auto S2 = NewStyle();
  TImportData D2(S2.get());
  ASSERT_EQ(Load(D2, "{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B}"), 0);
  EXPECT_EQ(DocText(D2), u"A\nB");
}

TEST(RTFImport, HeaderAndFooterGoToTheirTargetsOrAreSkipped) {
  const std::string Rtf =
      "{\\rtf1\\ansi\\headery360\\footery1440{\\header\\pard Head\\par}{\\footer\\pard Foot 1\\par Foot 2\\par}"
      "\\pard Body\\par}";
  auto S = NewStyle();
  TImportData D(S.get()), Header(S.get()), Footer(S.get());
  Header.AddText("old header", 0, 0);
  ASSERT_EQ(Load(D, Rtf), 0);
  EXPECT_EQ(DocText(D), u"Body");
  TImportData D2(S.get());
  TRVRTFReaderPropertiesImpl P = EditorOptions();
  P.HeaderTarget = &Header;
  P.FooterTarget = &Footer;
  TMemoryStream M(Rtf);
  int Index = 0;
  ASSERT_EQ(P.InsertFromStream(M, &D2, Index), 0);
  EXPECT_EQ(DocText(D2), u"Body");
  EXPECT_EQ(DocText(Header), u"Head");
  EXPECT_EQ(DocText(Footer), u"Foot 1\nFoot 2");
  EXPECT_EQ(P.HeaderY, 24);
  EXPECT_EQ(P.FooterY, 96);
}

// Lists and hyperlinks in files other programs wrote (see the README beside them).
struct TListFixture {
  const char* File;
  std::vector<std::string> Paragraphs;
  // The first level of some list styles: list number and its description.
  std::vector<std::pair<int, std::string>> FirstLevels;
};

const std::vector<std::string> NumberedShown = {"1.", "2.", "1.", "2.", "3.", "1.", "2."};

const TListFixture ListFixtures[] = {
    // A list per nesting, level 1 for the nested items; the restarted list is a list of its own.
    {"libreoffice_lists.rtf",
     {"Bullets:", "[1.0 1] Apple", "[1.0 1] Banana", "[2.1 1] Nested one", "[2.1 1] Nested two", "[1.0 1] Cherry",
      "Numbers:", "[3.0 1] First", "[3.0 1] Second", "[3.1 1] Sub one", "[3.1 1] Sub two", "[3.0 1] Third",
      "Again:", "[4.0 1] Restart one", "[4.0 1] Restart two", "See the example site and mail us."},
     {{1, "9 \u2022 48/24/0 1 Times New Roman"}, {3, "3 %s. 48/24/0 1 Times New Roman"}}},
    // The older paragraph numbering (read before the list table): one level per list style.
    {"abiword_lists.rtf",
     {"Bullets:", "[0.0 0 r] Apple", "[0.0 0] Banana ", "[1.0 0] Nested one", "[1.0 0] Nested two", "[0.0 0] Cherry",
      "Numbers:", "[2.0 1 r] First", "[2.0 1] Second ", "[3.0 1 r] Sub one", "[3.0 1] Sub two", "[2.0 1] Third",
      "Again:", "[2.0 1 r] Restart one", "[2.0 1] Restart two", "See the example site and mail us.",
      // AbiWord ends with empty paragraphs around a section break.
      "", "", ""},
     {{0, "0 \x95 48/19/0 1 Liberation Serif"},
      {2, "3 %s. 48/19/0 1 Liberation Serif"},
      {3, "3 %s. 96/67/0 1 Liberation Serif"}}},
    // Numbers and bullets written as text: nothing to number.
    {"pandoc_lists.rtf",
     {"Bullets:", "\u2022Apple", "\u2022Banana", "\u2013Nested one", "\u2013Nested two", "\u2022Cherry",
      "Numbers:", "1.First", "2.Second", "1.Sub one", "2.Sub two", "3.Third", "Again:", "1.Restart one",
      "2.Restart two", "See the example site and mail us."},
     {}},
};

class RTFImportListFixtures : public ::testing::TestWithParam<TListFixture> {};

TEST_P(RTFImportListFixtures, ListsAndHyperlinksMapToStylesMarkersAndTargets) {
  const auto& C = GetParam();
  auto S = NewStyle();
  TImportData D(S.get());
  TMemoryStream M;
  M.LoadFromFile(Data / C.File);
  int Index = 0;
  ASSERT_EQ(EditorOptions().InsertFromStream(M, &D, Index), 0);
  EXPECT_EQ(Paragraphs(D), C.Paragraphs);
  for (const auto& [List, Level] : C.FirstLevels) {
    ASSERT_LT(List, S->ListStyles().Count());
    const std::string All = Levels(*S, List);
    EXPECT_EQ(All.substr(0, All.find(" | ")), Level) << List;
  }
  std::vector<std::string> Shown, Links;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const auto* It = D.GetItem(I);
    if (const auto* Mk = dynamic_cast<const TRVMarkerItemInfo*>(It)) {
      const TRVListLevel* L = Mk->GetLevelInfo(S.get());
      if (L && L->HasNumbering()) Shown.push_back(Mk->DisplayString);
    }
    if (!It->Tag.IsEmpty()) Links.push_back(Utf16ToUtf8(D.GetItemTextW(I)) + " -> " + It->Tag.AsString());
  }
  EXPECT_EQ(Shown, C.FirstLevels.empty() ? std::vector<std::string>() : NumberedShown);
  EXPECT_EQ(Links, (std::vector<std::string>{"the example site -> https://example.com/path?q=1",
                                             "mail us -> mailto:team@example.org"}));
}

INSTANTIATE_TEST_SUITE_P(Programs, RTFImportListFixtures, ::testing::ValuesIn(ListFixtures), [](const auto& I) {
  std::string N = I.param.File;
  return N.substr(0, N.find('_'));
});

}  // namespace
}  // namespace quillamy
