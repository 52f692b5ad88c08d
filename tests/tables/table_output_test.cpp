// Tables written as RTF, HTML (classic, CSS, XHTML) and plain text: exact strings of small
// tables, merged and nested cells, and what other programs (unrtf, pandoc, xmllint) read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "model/rv_html_bullet_info.h"
#include "model/rv_para_info.h"
#include "platform/graphics/bitmap.h"
#include "table_test_support.h"
#include "tests/support/run_tool.h"

namespace quillamy {
namespace {

namespace fs = std::filesystem;
using quillamy::testing::Quote;
using quillamy::testing::RunTool;
using quillamy::testing::TToolResult;
using test::TTableDoc;

// Markup, braces, backslashes and quotes of every format we write.
const std::string HostileText = "<b>&amp;\"x' {\\par}\\\\ \\'41 </td></table>";

std::string Trim(const std::string& S) {
  const size_t B = S.find_first_not_of(" \r\n\t");
  if (B == std::string::npos) return std::string();
  return S.substr(B, S.find_last_not_of(" \r\n\t") + 1 - B);
}

// An XPath answer of xmllint (HTML parser or XML), trimmed.
std::string XPath(const fs::path& F, const std::string& Expr, bool Html) {
  return Trim(RunTool(std::string("xmllint --nonet ") + (Html ? "--html " : "") + "--xpath '" + Expr + "' " + Quote(F) +
                      " 2>/dev/null")
                  .Output);
}

void SetText(TRVTableCellData* Cell, const std::string& Text) {
  Cell->Clear();
  Cell->AddText(Text, 0, 0);
}

class TableOutput : public ::testing::Test, public TTableDoc {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("quillamy_table_output_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  std::string RTF() {
    TMemoryStream M;
    EXPECT_TRUE(Data.SaveRTFToStream(M, "", false, 0, clWindow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    return M.DataString();
  }
  // The table's own RTF: from its first row group to its last row end.
  std::string TableRTF() {
    const std::string S = RTF();
    const size_t B = S.find("{\\trowd");
    const size_t E = S.rfind("\\row}");
    EXPECT_NE(B, std::string::npos) << S;
    EXPECT_NE(E, std::string::npos) << S;
    return S.substr(B, E + 5 - B);
  }
  std::string HTML(TRVSaveOptions Options = rvsoMiddleOnly | rvsoDefault0Style) {
    TMemoryStream M;
    int No = 0;
    EXPECT_TRUE(Data.SaveHTMLToStream(M, "", "", "img", Options, clNone, No, 0, 0, 0, 0, nullptr, nullptr));
    return M.DataString();
  }
  std::string HTMLEx(TRVSaveOptions Options = rvsoMiddleOnly) {
    TMemoryStream M;
    int No = 0;
    TColor FileColor = clNone;
    EXPECT_TRUE(Data.SaveHTMLToStreamEx(M, "", "", "img", "", "", "", Options, clNone, FileColor, No, 0, 0, 0, 0,
                                        nullptr, nullptr));
    return M.DataString();
  }
  // The table's own HTML: from "<table" to the last "</table>" line.
  static std::string TablePart(const std::string& S) {
    const size_t B = S.find("<table");
    const size_t E = S.rfind("</table>\r\n");
    EXPECT_NE(B, std::string::npos) << S;
    return S.substr(B, E + 10 - B);
  }
  std::string Text(bool Unicode = false) {
    TMemoryStream M;
    EXPECT_TRUE(Data.SaveTextToStream("", M, 80, false, false, Unicode, false));
    return M.DataString();
  }
  fs::path Write(const std::string& Name, const std::string& Bytes) {
    const fs::path F = Dir / Name;
    WriteFileAtomically(F, Bytes);
    return F;
  }
  // A 3 x 3 table: A1 spans two columns, C1 two rows, and cell B2 holds a 1 x 2 table.
  TRVTableItemInfo* MergedAndNested() {
    TRVTableItemInfo* T = AddTable(3, 3);
    T->Rows().MergeCells(0, 0, 2, 1, false, false);
    T->Rows().MergeCells(0, 2, 1, 2, false, false);
    SetText(T->GetCell(0, 0), "A1");
    SetText(T->GetCell(0, 2), "C1");
    SetText(T->GetCell(1, 0), "A2");
    SetText(T->GetCell(1, 1), "B2");
    TRVTableItemInfo* Inner = AddTable(1, 2, T->GetCell(1, 1));
    SetText(Inner->GetCell(0, 0), "N1");
    SetText(Inner->GetCell(0, 1), "N2");
    T->GetCell(1, 1)->AddText("B2 after", 0, 0);
    SetText(T->GetCell(2, 0), "A3");
    SetText(T->GetCell(2, 1), "B3");
    SetText(T->GetCell(2, 2), "C3");
    Data.AddText("after", 0, 0);
    return T;
  }

  fs::path Dir;
};

// ---------------------------------------------------------------------------------------------
// RTF

const std::string DefaultRowDef =
    "\\trowd\\trgaph30\\trleft0\\itap1\\trpaddl15\\trpaddt15\\trpaddr15\\trpaddb15"
    "\\trpaddfl3\\trpaddft3\\trpaddfr3\\trpaddfb3\\trspdl15\\trspdr15\\trspdfl3\\trspdfr3"
    "\\trspdt15\\trspdft3\\trspdb15\\trspdfb3\\trftsWidth1\\viruzovitbw0";

TEST_F(TableOutput, TheDefaultTableIsOneRowGroupInRTF) {
  Data.AddText("before", 0, 0);
  TRVTableItemInfo* T = AddTable(1, 1);
  SetText(T->GetCell(0, 0), "a");
  const std::string S = RTF();
  // The window colour (the table's) is the 18th colour: the 17 fixed ones come first.
  const std::string Expected = "{" + DefaultRowDef +
                               "\\clftsWidth1\\viruzovicbw0\\viruzovicbh0\\clcbpat17\\cellx8985"
                               "\\pard\\intbl\\itap1{{\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl "
                               "\\plain \\f0\\fs20 a\\cell}}\\pard\\intbl\\itap1\\row}";
  EXPECT_NE(S.find(Expected), std::string::npos) << S;
  // The paragraph before the table ends with \par; the row itself ends the table's paragraph.
  EXPECT_NE(S.find("before\r\n\\par \\pard"), std::string::npos) << S;
}

TEST_F(TableOutput, TheParagraphAfterATableOpensWithoutPar) {
  AddTable(1, 1);
  AddTable(1, 1);
  Data.AddText("after", 0, 0);
  const std::string S = RTF();
  // Between the tables and after the second: a new paragraph definition, no empty paragraph.
  const std::string Between = "\\row}\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 ";
  EXPECT_NE(S.find(Between + "{\\trowd"), std::string::npos) << S;
  EXPECT_NE(S.find(Between + "\\plain \\f0\\fs20 after}"), std::string::npos) << S;
  EXPECT_EQ(S.find("\\par "), std::string::npos) << S;
}

// A table without rows (a file may hold one) writes nothing and keeps its neighbours apart.
TEST_F(TableOutput, ATableWithoutRowsWritesNothing) {
  Data.AddText("before", 0, 0);
  AddTable(1, 1)->Rows().Reset(0, 0);
  Data.AddText("after", 0, 0);
  const std::string S = RTF();
  EXPECT_EQ(S.find("\\trowd"), std::string::npos) << S;
  EXPECT_NE(S.find("\\itap0 \r\n\\par \\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 after"),
            std::string::npos)
      << S;
  EXPECT_EQ(HTML().find("<table"), std::string::npos);
  const fs::path F = Write("empty.xhtml", HTMLEx(rvsoXHTML));
  const TToolResult R = RunTool("xmllint --noout --nonet --valid " + Quote(F));
  EXPECT_EQ(R.Status, 0) << R.Output;
  EXPECT_EQ(Text(), "before\r\n\r\nafter");
}

TEST_F(TableOutput, MergedCellsWriteOneDefinitionAndEmptyCoveredGroups) {
  TRVTableItemInfo* T = AddTable(2, 3);
  T->Rows().MergeCells(0, 0, 2, 1, false, false);  // two columns
  T->Rows().MergeCells(0, 2, 1, 2, false, false);  // two rows
  const std::string S = TableRTF();
  const std::regex Row("\\{\\\\trowd[^{]*");
  std::vector<std::string> Defs;
  for (auto It = std::sregex_iterator(S.begin(), S.end(), Row); It != std::sregex_iterator(); ++It)
    Defs.push_back(It->str());
  ASSERT_EQ(Defs.size(), 2u) << S;
  const auto Edges = [](const std::string& D) {
    std::vector<std::string> E;
    const std::regex X("\\\\cellx(\\d+)");
    for (auto It = std::sregex_iterator(D.begin(), D.end(), X); It != std::sregex_iterator(); ++It)
      E.push_back((*It)[1]);
    return E;
  };
  // Row 1: the merged pair (one edge, the second column's), then the top of the tall cell.
  const std::vector<std::string> E0 = Edges(Defs[0]), E1 = Edges(Defs[1]);
  ASSERT_EQ(E0.size(), 2u) << Defs[0];
  ASSERT_EQ(E1.size(), 3u) << Defs[1];
  EXPECT_EQ(E0[0], E1[1]);
  EXPECT_EQ(E0[1], E1[2]);
  EXPECT_NE(Defs[0].find("\\clvmgf"), std::string::npos);
  EXPECT_EQ(Defs[0].find("\\clvmrg"), std::string::npos);
  EXPECT_NE(Defs[1].find("\\clvmrg"), std::string::npos);
  EXPECT_LT(Defs[1].rfind("\\cellx"), Defs[1].find("\\clvmrg") + 80);
  // Row 2's covered slot is an empty cell group.
  EXPECT_NE(S.find("{\\cell}}\\pard\\intbl\\itap1\\row}"), std::string::npos) << S;
}

TEST_F(TableOutput, BordersWidthsAndHiddenSidesInRTF) {
  TRVTableItemInfo* T = AddTable(1, 2);
  T->BestWidth = -50;
  T->CellBorderWidth = 1;
  T->CellBorderStyle = rvtbColor;
  T->GetCell(0, 1)->VisibleBorders.Top = false;
  T->GetCell(0, 0)->BestWidth = 40;
  T->GetCell(0, 1)->BestWidth = -20;
  std::string S = TableRTF();
  EXPECT_EQ(S.find("\\trbrdr"), std::string::npos) << S;
  EXPECT_NE(S.find("\\trwWidth2500\\trftsWidth2\\viruzovitbw-50"), std::string::npos) << S;
  EXPECT_NE(S.find("\\clwWidth0\\viruzovicbw40\\viruzovicbh0\\clbrdrl\\brdrs\\brdrw15\\brdrcf0\\clbrdrt"),
            std::string::npos)
      << S;
  EXPECT_NE(S.find("\\clwWidth1000\\clftsWidth2\\viruzovicbw-20\\viruzovicbh0\\clbrdrl\\brdrs\\brdrw15\\brdrcf0"
                   "\\clbrdrr"),
            std::string::npos)
      << S;
  T->Options |= rvtoRTFSaveCellPixelBestWidth;
  T->BorderWidth = 2;
  T->BorderStyle = rvtbRaisedColor;
  T->BorderColor = clRed;
  T->BorderLightColor = clYellow;
  S = TableRTF();
  EXPECT_NE(S.find("\\clwWidth600\\clftsWidth3\\viruzovicbw40"), std::string::npos) << S;
  // (The cell borders above are in the automatic colour, clWindowText: entry 0.)
  // Light on the left and top, the colour on the right and bottom (yellow 7, red 6).
  EXPECT_NE(S.find("\\trbrdrl\\brdrs\\brdrw30\\brdrcf7\\trbrdrt\\brdrs\\brdrw30\\brdrcf7"
                   "\\trbrdrr\\brdrs\\brdrw30\\brdrcf6\\trbrdrb\\brdrs\\brdrw30\\brdrcf6"),
            std::string::npos)
      << S;
}

TEST_F(TableOutput, RowWordsFollowTheTableAndItsCells) {
  TParaInfo* Right = Style.ParaStyles().Add();
  Right->Alignment = rvaRight;
  TRVTableItemInfo* T = AddTable(2, 2);
  T->ParaNo = Style.ParaStyles().Count() - 1;
  T->HeadingRowCount = 1;
  T->Options |= rvtoRTFAllowAutofit;
  T->GetCell(0, 0)->BestHeight = 20;
  T->GetCell(0, 1)->VAlign = rvcMiddle;
  T->GetCell(0, 1)->Color = clYellow;
  T->Rows().GetRow(1)->VAlign = rvcBottom;
  T->GetCell(1, 0)->VAlign = rvcVDefault;
  const std::string S = TableRTF();
  const size_t Row2 = S.find("{\\trowd", 1);
  ASSERT_NE(Row2, std::string::npos) << S;
  const std::string R1 = S.substr(0, Row2), R2 = S.substr(Row2);
  EXPECT_EQ(R1.find("{\\trowd\\trqr\\trgaph30\\trleft0\\itap1\\trhdr\\trrh300\\trpaddl15"), 0u) << R1;
  EXPECT_EQ(R2.find("{\\trowd\\trqr\\trgaph30\\trleft0\\itap1\\trpaddl15"), 0u) << R2;
  EXPECT_NE(R1.find("\\trftsWidth1\\trautofit1\\viruzovitbw0"), std::string::npos) << R1;
  // The yellow cell in the middle; the other cells show the table's window colour.
  EXPECT_NE(R1.find("\\clcbpat7\\clvertalc\\cellx"), std::string::npos) << R1;
  EXPECT_NE(R2.find("\\clcbpat17\\clvertalb\\cellx"), std::string::npos) << R2;
  // Top by default: no vertical alignment word in the first row's first cell.
  EXPECT_EQ(R1.find("\\clvertal"), R1.find("\\clvertalc")) << R1;
}

TEST_F(TableOutput, ANestedTableEndsItsCellsAndRowsAsNested) {
  MergedAndNested();
  const std::string S = RTF();
  const size_t B2 = S.find("B2\r\n");
  const size_t Props = S.find("{\\*\\nesttableprops\\trowd");
  ASSERT_NE(B2, std::string::npos) << S;
  ASSERT_NE(Props, std::string::npos) << S;
  // The nested cells come first (level 2), the nested row's definition last.
  const size_t N1 = S.find("N1\\nestcell{\\nonesttables\\tab}}");
  const size_t N2 = S.find("N2\\nestcell{\\nonesttables\\tab}}");
  EXPECT_LT(B2, N1);
  EXPECT_LT(N1, N2);
  EXPECT_LT(N2, Props);
  EXPECT_NE(S.find("\\itap2", B2), std::string::npos);
  EXPECT_NE(S.find("\\nestrow}{\\nonesttables\\par}", Props), std::string::npos) << S;
  EXPECT_EQ(S.find("\\*\\nesttableprops\\trowd\\trgaph30\\trleft0\\itap2"), Props + 1);
  // ... all inside the outer cell, which ends after the text that follows the nested table.
  const size_t After = S.find("B2 after\\cell}");
  EXPECT_LT(Props, After);
}

// unrtf and pandoc read every cell's text in row order, nested cells included.
TEST_F(TableOutput, OtherReadersGetEveryCellOfMergedAndNestedTables) {
  MergedAndNested();
  const fs::path F = Write("nested.rtf", RTF());
  const std::vector<std::string> Order = {"A1", "C1", "A2", "B2", "N1", "N2", "B2 after", "A3", "B3", "C3", "after"};
  const auto ExpectInOrder = [&](const std::string& Out, const std::string& Who) {
    size_t At = 0;
    for (const std::string& W : Order) {
      const size_t P = Out.find(W, At);
      EXPECT_NE(P, std::string::npos) << Who << " lost or reordered " << W << ":\n" << Out;
      if (P != std::string::npos) At = P + W.size();
    }
  };
  if (RunTool("unrtf --version").Status == 0 || RunTool("which unrtf").Status == 0) {
    const TToolResult R = RunTool("unrtf --text " + Quote(F) + " 2>/dev/null");
    ExpectInOrder(R.Output, "unrtf");
    // Nested cells stay apart.
    EXPECT_EQ(R.Output.find("N1N2"), std::string::npos) << R.Output;
  }
  if (RunTool("pandoc --version").Status == 0) {
    const TToolResult R = RunTool("pandoc -f rtf -t plain --wrap=none " + Quote(F));
    EXPECT_EQ(R.Status, 0) << R.Output;
    ExpectInOrder(R.Output, "pandoc");
    EXPECT_EQ(R.Output.find("N1N2"), std::string::npos) << R.Output;
  }
}

// ---------------------------------------------------------------------------------------------
// HTML

TEST_F(TableOutput, TheDefaultTableInTheClassicWriter) {
  AddTable(1, 1);
  EXPECT_EQ(TablePart(HTML()),
            "<table border=0 cellpadding=1 cellspacing=2 bgcolor=\"#ffffff\">\r\n"
            "<tr valign=top>\r\n"
            "<td><br>\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "</table>\r\n");
}

TEST_F(TableOutput, TheDefaultTableInTheCSSWriter) {
  AddTable(1, 1);
  EXPECT_EQ(TablePart(HTMLEx()),
            "<table border=0 cellpadding=1 cellspacing=2 style=\"background-color: #ffffff;\">\r\n"
            "<tr valign=top>\r\n"
            "<td><br>\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "</table>\r\n");
}

TEST_F(TableOutput, TheDefaultTableInXHTML) {
  TRVTableItemInfo* T = AddTable(1, 2);
  T->GetCell(0, 1)->BestWidth = 120;
  T->GetCell(0, 1)->BestHeight = -10;
  EXPECT_EQ(TablePart(HTMLEx(rvsoMiddleOnly | rvsoXHTML)),
            "<table border=\"0\" cellpadding=\"1\" cellspacing=\"2\" style=\"background-color: #ffffff;\">\r\n"
            "<tr valign=\"top\">\r\n"
            "<td><br />\r\n"
            "</td>\r\n"
            "<td style=\"width: 120px; height: 10%;\"><br />\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "</table>\r\n");
}

TEST_F(TableOutput, SpansWidthsAndCellSpacing) {
  TRVTableItemInfo* T = AddTable(3, 3);
  T->Rows().MergeCells(0, 0, 2, 2, false, false);
  T->GetCell(0, 2)->BestWidth = -50;
  T->GetCell(2, 0)->BestWidth = 120;
  T->Color = clNone;
  const std::string S = TablePart(HTML());
  EXPECT_NE(S.find("<tr valign=top>\r\n<td colspan=2 rowspan=2><br>\r\n</td>\r\n<td width=\"50%\"><br>\r\n"),
            std::string::npos)
      << S;
  EXPECT_NE(S.find("<td width=120><br>"), std::string::npos) << S;
  // Two cells in the first row, one in the second, three in the third.
  EXPECT_EQ(std::count(S.begin(), S.end(), '<') - 2 * 6 - 2 * 3 - 2, 6) << S;
  EXPECT_NE(TablePart(HTMLEx(rvsoMiddleOnly | rvsoXHTML)).find("<td style=\"width: 50%;\">"), std::string::npos);
  // The spacing is the rounded mean of both spacings, halves to even.
  struct {
    int H, V;
    const char* Attr;
  } Cases[] = {{1, 2, "cellspacing=2"}, {0, 1, "cellspacing=0"}, {3, 4, "cellspacing=4"}, {2, 2, "cellspacing=2"}};
  for (const auto& C : Cases) {
    T->CellHSpacing = C.H;
    T->CellVSpacing = C.V;
    EXPECT_NE(HTML().find(C.Attr), std::string::npos) << C.H << " " << C.V;
  }
}

// No outer border but cell borders: one style attribute carries both the border width and
// the table's declarations (never two style attributes, never braces).
TEST_F(TableOutput, OneStyleAttributeWithPlainDeclarations) {
  TRVTableItemInfo* T = AddTable(1, 2);
  T->CellBorderWidth = 1;
  T->CellBorderStyle = rvtbColor;
  T->CellBorderColor = clRed;
  T->GetCell(0, 1)->VisibleBorders.Left = false;
  T->GetCell(0, 1)->Color = clYellow;
  const std::string S = TablePart(HTMLEx());
  EXPECT_NE(S.find("<table border=1 cellpadding=1 cellspacing=2 style=\"border-width: 0px; "
                   "background-color: #ffffff;\">"),
            std::string::npos)
      << S;
  EXPECT_NE(S.find("<td style=\"border-width : 1px; border-color: #ff0000; border-style: solid;\">"),
            std::string::npos)
      << S;
  EXPECT_NE(S.find("<td style=\"border-width : 1px; border-color: #ff0000; border-style: solid; "
                   "border-left: none; background-color: #ffff00;\">"),
            std::string::npos)
      << S;
  EXPECT_EQ(S.find('{'), std::string::npos) << S;
  const std::regex TwoStyles("<[^>]*style=[^>]*style=");
  EXPECT_FALSE(std::regex_search(S, TwoStyles)) << S;
  // The classic writer keeps attributes: a bordercolor, a bgcolor on the yellow cell.
  T->BorderStyle = rvtbColor;
  T->BorderColor = clBlue;
  const std::string C = TablePart(HTML());
  EXPECT_NE(C.find("<table border=0 cellpadding=1 bordercolor=\"#0000ff\" cellspacing=2 bgcolor=\"#ffffff\">"),
            std::string::npos)
      << C;
  EXPECT_NE(C.find("<td bgcolor=\"#ffff00\">"), std::string::npos) << C;
}

// Four-colour borders: the table's light colour on the left and top; a cell's own text has a
// blank before the colon and is left out when the table's border already says the same.
TEST_F(TableOutput, FourColourBordersInCSS) {
  TRVTableItemInfo* T = AddTable(1, 1);
  T->Color = clNone;
  T->CellBorderWidth = 2;
  T->CellBorderStyle = rvtbRaisedColor;
  T->CellBorderColor = clRed;
  T->CellBorderLightColor = clYellow;
  std::string S = TablePart(HTMLEx());
  EXPECT_NE(S.find("<td style=\"border-width : 2px; border-color : #ffff00 #ff0000 #ff0000 #ffff00; "
                   "border-style: solid;\">"),
            std::string::npos)
      << S;
  T->BorderStyle = rvtbLoweredColor;
  T->BorderColor = clRed;
  T->BorderLightColor = clYellow;
  T->BorderWidth = 2;
  S = TablePart(HTMLEx());
  EXPECT_NE(S.find("<table border=2 cellpadding=1 cellspacing=2 style=\"border-color: #ff0000 #ffff00 #ffff00 "
                   "#ff0000; border-style: solid;\">"),
            std::string::npos)
      << S;
  EXPECT_NE(S.find("<tr valign=top>\r\n<td style=\"border-width : 2px;\"><br>"), std::string::npos) << S;
}

// A background location that holds quotes, ampersands and apostrophes stays inside its
// attribute and its url().
TEST_F(TableOutput, BackgroundLocationsAreEscaped) {
  TRVTableItemInfo* T = AddTable(1, 1);
  TRVTableCellData* Cell = T->GetCell(0, 0);
  Cell->AdoptBackgroundImage(std::make_unique<TBitmap>(2, 2));
  Cell->SetBackgroundStyle(rvbsTiled);
  Cell->BackgroundImageFileName = "a\"b&c'd.png";
  const TRVSaveOptions O = rvsoMiddleOnly | rvsoUseItemImageFileNames;
  const std::string C = TablePart(HTML(O | rvsoDefault0Style));
  EXPECT_NE(C.find("<td background=\"a&quot;b&amp;c'd.png\">"), std::string::npos) << C;
  const std::string X = TablePart(HTMLEx(O));
  EXPECT_NE(X.find("<td style=\"background-image: url('a&quot;b&amp;c\\'d.png');\">"), std::string::npos) << X;
  // A location that looks like a style attribute stays the location; the tag's one style
  // attribute comes after it.
  Cell->BackgroundImageFileName = "x style=";
  Cell->Color = clYellow;
  const std::string F = TablePart(HTML(O | rvsoDefault0Style | rvsoForceNonTextCSS));
  EXPECT_NE(F.find("<td bgcolor=\"#ffff00\" background=\"x style=\" style=\"background-color: #ffff00;\">"),
            std::string::npos)
      << F;
}

// A table's background picture goes to an image file beside the page: an attribute for the
// classic writer, a url() in the style for the CSS writer.
TEST_F(TableOutput, TheTableBackgroundIsSavedBesideThePage) {
  TRVTableItemInfo* T = AddTable(1, 1);
  T->AdoptBackgroundImage(std::make_unique<TBitmap>(4, 4));
  T->SetBackgroundStyle(rvbsStretched);
  const std::string Path = Dir.string() + "/";
  TMemoryStream M;
  int No = 0;
  ASSERT_TRUE(Data.SaveHTMLToStream(M, Path, "", "img", rvsoMiddleOnly | rvsoDefault0Style, clNone, No, 0, 0, 0, 0,
                                    nullptr, nullptr));
  EXPECT_NE(M.DataString().find("cellspacing=2 bgcolor=\"#ffffff\" background=\"img1.jpg\">"), std::string::npos)
      << M.DataString();
  EXPECT_TRUE(fs::exists(Dir / "img1.jpg"));
  TMemoryStream X;
  TColor FileColor = clNone;
  ASSERT_TRUE(Data.SaveHTMLToStreamEx(X, Path, "", "img", "", "", "", rvsoMiddleOnly, clNone, FileColor, No, 0, 0, 0,
                                      0, nullptr, nullptr));
  EXPECT_NE(X.DataString().find("style=\"background-position: center center; background-repeat: no-repeat; "
                                "background-image: url('img2.jpg'); background-color: #ffffff;\">"),
            std::string::npos)
      << X.DataString();
  EXPECT_EQ(No, 2);
}

TEST_F(TableOutput, ClassicHTMLPassesTheHTMLParser) {
  MergedAndNested();
  SetText(AddTable(1, 1)->GetCell(0, 0), HostileText);
  const fs::path F = Write("page.html", HTML(0));
  const TToolResult R = RunTool("xmllint --html --noout " + Quote(F));
  EXPECT_EQ(R.Status, 0) << R.Output;
  EXPECT_EQ(R.Output, "");
  // The nested table sits inside the outer cell; the hostile text is text.
  EXPECT_EQ(XPath(F, "count(//table//td//table//td)", true), "2");
  EXPECT_EQ(XPath(F, "string((//table)[last()]//td)", true), HostileText);
}

TEST_F(TableOutput, XHTMLIsValidAgainstTheDTD) {
  MergedAndNested();
  TRVTableItemInfo* T = AddTable(1, 2);
  SetText(T->GetCell(0, 0), HostileText);
  T->GetCell(0, 1)->BestWidth = 100;
  T->GetCell(0, 1)->VAlign = rvcBottom;
  T->CellBorderWidth = 1;
  const fs::path F = Write("page.xhtml", HTMLEx(rvsoXHTML | rvsoUTF8));
  const TToolResult R = RunTool("xmllint --noout --nonet --valid " + Quote(F));
  EXPECT_EQ(R.Status, 0) << R.Output;
  EXPECT_EQ(R.Output, "");
  EXPECT_EQ(XPath(F, "count(//*[local-name()=\"td\"]//*[local-name()=\"table\"])", false), "1");
}

// ---------------------------------------------------------------------------------------------
// Plain text

TEST_F(TableOutput, PlainTextJoinsCellsWithTheSeparators) {
  TRVTableItemInfo* T = AddTable(2, 2);
  SetText(T->GetCell(0, 0), "a");
  SetText(T->GetCell(0, 1), "b");
  SetText(T->GetCell(1, 0), "c");
  SetText(T->GetCell(1, 1), "d");
  EXPECT_EQ(Text(), "a\r\nb\r\nc\r\nd\r\n");
  T->TextColSeparator = "\t";
  T->TextRowSeparator = "|\r\n";
  EXPECT_EQ(Text(), "a\tb|\r\nc\td|\r\n");
  EXPECT_EQ(Text(true), std::string("a\0\t\0b\0|\0\r\0\n\0c\0\t\0d\0|\0\r\0\n\0", 24));
  // A cell over two columns is followed by two column separators (one after the slot it covers).
  T->Rows().InsertCols(2, 1, 1, false);
  SetText(T->GetCell(0, 2), "e");
  T->Rows().MergeCells(0, 0, 2, 1, false, false);
  EXPECT_EQ(Text(), "a\r\nb\t\te|\r\nc\td\t|\r\n");
}

TEST_F(TableOutput, HostileCellTextStaysTextInEveryFormat) {
  TRVTableItemInfo* T = AddTable(1, 2);
  SetText(T->GetCell(0, 0), HostileText);
  SetText(T->GetCell(0, 1), "end");
  EXPECT_NE(Text().find(HostileText + "\r\nend"), std::string::npos);
  const fs::path F = Write("hostile.rtf", RTF());
  if (RunTool("which unrtf").Status == 0) {
    const std::string Out = RunTool("unrtf --text " + Quote(F) + " 2>/dev/null").Output;
    EXPECT_NE(Out.find(HostileText), std::string::npos) << Out;
    EXPECT_NE(Out.find("end"), std::string::npos) << Out;
  }
  if (RunTool("pandoc --version").Status == 0) {
    const std::string Out = RunTool("pandoc -f rtf -t plain --wrap=none " + Quote(F)).Output;
    EXPECT_NE(Out.find("end"), std::string::npos) << Out;
  }
  for (const std::string& Page : {HTML(0), HTMLEx(0)}) {
    const fs::path H = Write("hostile.html", Page);
    EXPECT_EQ(XPath(H, "string(//td)", true), HostileText);
  }
  const fs::path X = Write("hostile.xhtml", HTMLEx(rvsoXHTML));
  EXPECT_EQ(XPath(X, "string(//*[local-name()=\"td\"])", false), HostileText);
}

// The document that the rvf-tool test exports (tests/tools/rvf_tool_tables_test.sh): the
// merged and nested table, then a table whose first cell holds the hostile text.
// QUILLAMY_WRITE_TABLE_OUTPUT_FIXTURE=1 writes it anew.
TEST_F(TableOutput, TheExportFixtureIsCurrent) {
  MergedAndNested();
  TRVTableItemInfo* T = AddTable(1, 2);
  SetText(T->GetCell(0, 0), HostileText);
  SetText(T->GetCell(0, 1), "last cell");
  const std::string Rvf = test::SaveRVF(Data);
  const fs::path File = fs::path(QUILLAMY_TEST_DATA) / "tables" / "export_tables.rvf";
  if (const char* W = std::getenv("QUILLAMY_WRITE_TABLE_OUTPUT_FIXTURE"); W && *W == '1') {
    fs::create_directories(File.parent_path());
    std::ofstream(File, std::ios::binary) << Rvf;
  }
  std::ifstream F(File, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>()), Rvf);
}

}  // namespace
}  // namespace quillamy
