// Tables written as RTF, HTML (classic, CSS, XHTML) and plain text: exact strings of small
// tables, merged and nested cells, and what other programs (unrtf, pandoc, xmllint) read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "model/rv_html_bullet_info.h"
#include "model/rv_para_info.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/bitmap.h"
#include "table_test_support.h"
#include "tests/support/run_tool.h"
#include "tests/support/swallowed_capture.h"

namespace quillamy {
namespace {

namespace fs = std::filesystem;
using quillamy::testing::Quote;
using quillamy::testing::RunTool;
using quillamy::testing::TToolResult;
using test::TTableDoc;

// Markup, braces, backslashes and quotes of every format we write.
const std::string HostileText = "<b>&amp;\"x' {\\par}\\\\ \\'41 </td></table>";

// Cuts blanks and line breaks at both ends and keeps those inside, so "\n 2 \n" becomes "2".
std::string Trim(const std::string& S) {
  const size_t B = S.find_first_not_of(" \r\n\t");
  // A text of blanks alone has no first character to keep, and substr would throw on npos as a
  // start.
  if (B == std::string::npos) return std::string();
  return S.substr(B, S.find_last_not_of(" \r\n\t") + 1 - B);
}

// An XPath answer of xmllint (HTML parser or XML), trimmed.
std::string XPath(const fs::path& F, const std::string& Expr, bool Html) {
  // Expr goes to the shell between apostrophes, so it must not contain one; strings inside the
  // expressions are written with double quotes. Parser messages are dropped so that only the
  // answer comes back.
  return Trim(RunTool(std::string("xmllint --nonet ") + (Html ? "--html " : "") + "--xpath '" + Expr + "' " + Quote(F) +
                      " 2>/dev/null")
                  .Output);
}

// Replaces the whole content of the cell, a nested table included, so the text must be set before
// a table is added to the cell.
void SetText(TRVTableCellData* Cell, const std::string& Text) {
  Cell->Clear();
  Cell->AddText(Text, 0, 0);
}

// Joins the gtest fixture with the table document, so each test starts from a new document, saves
// it to memory through the helpers below and compares the strings. Files are needed only where an
// outside tool reads the result or a picture is saved; they go to a directory that exists just for
// the test.
class TableOutput : public ::testing::Test, public TTableDoc {
 protected:
  void SetUp() override {
    // The process number keeps test processes that run side by side out of each other's directory.
    Dir = fs::temp_directory_path() / ("quillamy_table_output_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Saves the whole document with its header. A failed save marks the test as failed, but what was
  // written so far is still returned.
  std::string RTF() {
    TMemoryStream M;
    EXPECT_TRUE(
        Data.SaveRTFToStream(M, "", false, 0, clWindow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    return M.DataString();
  }
  // The document's RTF after the header.
  std::string RTFBody() {
    const std::string S = RTF();
    // The marker that ends the header is 8 bytes long with both line breaks. The rest still holds
    // the brace that closes the document, so expected strings end with one more brace than the
    // table needs.
    const size_t P = S.find("\r\n\\uc1\r\n");
    // EXPECT and not ASSERT, because ASSERT leaves with a plain return, which does not compile in
    // a function that returns a string.
    EXPECT_NE(P, std::string::npos) << S;
    return S.substr(P + 8);
  }
  // The table's own RTF: from its first row group to its last row end.
  std::string TableRTF() {
    const std::string S = RTF();
    // A nested row starts with {\*\nesttableprops and ends with \nestrow}, so neither search can
    // stop at one. The 5 below is the length of \row}.
    const size_t B = S.find("{\\trowd");
    const size_t E = S.rfind("\\row}");
    EXPECT_NE(B, std::string::npos) << S;
    EXPECT_NE(E, std::string::npos) << S;
    return S.substr(B, E + 5 - B);
  }
  // The default options give only the content without the page around it. An argument replaces
  // both defaults and is not added to them, so HTML(0) gives a whole page.
  std::string HTML(TRVSaveOptions Options = rvsoMiddleOnly | rvsoDefault0Style) {
    TMemoryStream M;
    // The save counts its pictures in this variable; starting from 0 each time keeps the generated
    // names the same from call to call.
    int No = 0;
    EXPECT_TRUE(Data.SaveHTMLToStream(M, "", "", "img", Options, clNone, No, 0, 0, 0, 0, nullptr, nullptr));
    return M.DataString();
  }
  // The same for the writer that puts looks into style declarations. Its default has no
  // rvsoDefault0Style, and here too an argument replaces the default.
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
    // Searching from the end keeps nested tables inside the part; with several tables the part
    // also holds what lies between them. The 10 below is the length of the end tag with its line
    // break.
    const size_t E = S.rfind("</table>\r\n");
    EXPECT_NE(B, std::string::npos) << S;
    return S.substr(B, E + 10 - B);
  }
  std::string Text(bool Unicode = false) {
    TMemoryStream M;
    EXPECT_TRUE(Data.SaveTextToStream("", M, 80, false, false, Unicode, false));
    return M.DataString();
  }
  // Returns the path, so that the result can go straight into a tool's command line.
  fs::path Write(const std::string& Name, const std::string& Bytes) {
    const fs::path F = Dir / Name;
    WriteFileAtomically(F, Bytes);
    return F;
  }
  // A 3 x 3 table: A1 spans two columns, C1 two rows, and cell B2 holds a 1 x 2 table.
  TRVTableItemInfo* MergedAndNested() {
    TRVTableItemInfo* T = AddTable(3, 3);
    // Spans are given as columns, then rows. The merges come before the texts because merging
    // filled cells joins their contents, as the plain text test shows.
    T->Rows().MergeCells(0, 0, 2, 1, false, false);
    T->Rows().MergeCells(0, 2, 1, 2, false, false);
    SetText(T->GetCell(0, 0), "A1");
    SetText(T->GetCell(0, 2), "C1");
    SetText(T->GetCell(1, 0), "A2");
    SetText(T->GetCell(1, 1), "B2");
    // The nested table is appended to the text already in B2, and "B2 after" is appended behind
    // it, so the cell holds text, table and text. Another SetText on this cell would delete the
    // table.
    TRVTableItemInfo* Inner = AddTable(1, 2, T->GetCell(1, 1));
    SetText(Inner->GetCell(0, 0), "N1");
    SetText(Inner->GetCell(0, 1), "N2");
    T->GetCell(1, 1)->AddText("B2 after", 0, 0);
    SetText(T->GetCell(2, 0), "A3");
    SetText(T->GetCell(2, 1), "B3");
    SetText(T->GetCell(2, 2), "C3");
    // This text belongs to the document and not to a cell, so it shows that output goes back to
    // the outer level after the table.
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

// A pixel is 15 twips in these strings, so the padding of 1 is written as 15. There is one pair of
// braces around the row, one around all its cells and one around each cell; the last brace of the
// expected text closes the document.
TEST_F(TableOutput, TheDefaultTableIsOneRowGroupInRTF) {
  Data.AddText("before", 0, 0);
  TRVTableItemInfo* T = AddTable(1, 1);
  SetText(T->GetCell(0, 0), "a");
  const std::string S = RTFBody();
  // The window colour (the table's) is the 18th colour: the 17 fixed ones come first.
  const std::string Expected = "{" + DefaultRowDef +
                               "\\clftsWidth1\\viruzovicbw0\\viruzovicbh0\\clcbpat17\\cellx8985"
                               "\\pard\\intbl\\itap1{{\r\n\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl "
                               "\\plain \\f0\\fs20 a\\cell}}\\pard\\intbl\\itap1\\row}";
  // The paragraph before the table ends with \par; the row itself ends the table's paragraph.
  EXPECT_EQ(S,
            "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 before\r\n"
            "\\par \\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 " +
                Expected + "}");
}

TEST_F(TableOutput, TheParagraphAfterATableOpensWithoutPar) {
  // Two tables in a row and a text behind them cover both joins. After \row} comes only a line
  // break and \pard, since the row has already ended the paragraph; a \par there would read back
  // as an empty line.
  AddTable(1, 1);
  AddTable(1, 1);
  Data.AddText("after", 0, 0);
  // Between the tables and after the second: a new paragraph definition, no empty paragraph.
  EXPECT_EQ(
      RTFBody(),
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 "
      "{\\trowd\\trgaph30\\trleft0\\itap1\\trpaddl15\\trpaddt15\\trpaddr15\\trpaddb15\\trpaddfl3\\trpaddft3\\trpaddfr3"
      "\\trpaddfb3\\trspdl15\\trspdr15\\trspdfl3\\trspdfr3\\trspdt15\\trspdft3\\trspdb15\\trspdfb3\\trftsWidth1\\viruzo"
      "vitbw0\\clftsWidth1\\viruzovicbw0\\viruzovicbh0\\clcbpat17\\cellx8985\\pard\\intbl\\itap1{{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 \\cell}}\\pard\\intbl\\itap1\\row}\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 "
      "{\\trowd\\trgaph30\\trleft0\\itap1\\trpaddl15\\trpaddt15\\trpaddr15\\trpaddb15\\trpaddfl3\\trpaddft3\\trpaddfr3"
      "\\trpaddfb3\\trspdl15\\trspdr15\\trspdfl3\\trspdfr3\\trspdt15\\trspdft3\\trspdb15\\trspdfb3\\trftsWidth1\\viruzo"
      "vitbw0\\clftsWidth1\\viruzovicbw0\\viruzovicbh0\\clcbpat17\\cellx8985\\pard\\intbl\\itap1{{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 \\cell}}\\pard\\intbl\\itap1\\row}\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 after}");
}

// A table without rows (a file may hold one) writes nothing and keeps its neighbours apart.
TEST_F(TableOutput, ATableWithoutRowsWritesNothing) {
  Data.AddText("before", 0, 0);
  // The table is made with one cell and then emptied, which leaves the item in its place between
  // the two texts.
  AddTable(1, 1)->Rows().Reset(0, 0);
  Data.AddText("after", 0, 0);
  // There is no row to end the table's paragraph, so \par does it and the table reads as one empty
  // paragraph. The HTML and the plain text below keep the same gap.
  EXPECT_EQ(RTFBody(),
            "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 before\r\n"
            "\\par \\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \r\n"
            "\\par \\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 after}");
  EXPECT_EQ(HTML(),
            "<div>before</div>\r\n"
            "<div></div>\r\n"
            "<div>after</div>\r\n");
  // Without rvsoMiddleOnly this is a whole page, which --valid needs for its document type. With
  // --nonet the DTD has to be found on the machine itself.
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
  // A definition runs from {\trowd to the next opening brace, where the cells start, so one match
  // stands for one row.
  const std::regex Row("\\{\\\\trowd[^{]*");
  std::vector<std::string> Defs;
  for (auto It = std::sregex_iterator(S.begin(), S.end(), Row); It != std::sregex_iterator(); ++It)
    Defs.push_back(It->str());
  // ASSERT, because both elements are read by index below.
  ASSERT_EQ(Defs.size(), 2u) << S;
  // Collects the right edges of one row definition from left to right. They stay text, which is
  // enough to compare them.
  const auto Edges = [](const std::string& D) {
    std::vector<std::string> E;
    const std::regex X("\\\\cellx(\\d+)");
    for (auto It = std::sregex_iterator(D.begin(), D.end(), X); It != std::sregex_iterator(); ++It)
      E.push_back((*It)[1]);
    return E;
  };
  // Row 1: the merged pair (one edge, the second column's), then the top of the tall cell.
  const std::vector<std::string> E0 = Edges(Defs[0]), E1 = Edges(Defs[1]);
  // The columns end at 3000, 5985 and 8970. Row 1 names only 5985 and 8970, as the merged pair
  // leaves out the edge inside it; row 2 names all three, the slot under the tall cell included.
  ASSERT_EQ(E0.size(), 2u) << Defs[0];
  ASSERT_EQ(E1.size(), 3u) << Defs[1];
  EXPECT_EQ(E0[0], E1[1]);
  EXPECT_EQ(E0[1], E1[2]);
  // The tall cell starts a vertical merge in row 1 and continues it in row 2, whose covered
  // slot is an empty cell group.
  EXPECT_EQ(S,
            "{\\trowd\\trgaph30\\trleft0\\itap1\\trpaddl15\\trpaddt15\\trpaddr15\\trpaddb15\\trpaddfl3\\trpaddft3\\trpa"
            "ddfr3\\trpaddfb3\\trspdl15\\trspdr15\\trspdfl3\\trspdfr3\\trspdt15\\trspdft3\\trspdb15\\trspdfb3\\trftsWid"
            "th1\\viruzovitbw0\\clftsWidth1\\viruzovicbw0\\viruzovicbh0\\clcbpat17\\cellx5985\\clvmgf\\clftsWidth1\\vir"
            "uzovicbw0\\viruzovicbh0\\clcbpat17\\cellx8970\\pard\\intbl\\itap1{{\r\n"
            "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 \\cell}{\r\n"
            "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 "
            "\\cell}}\\pard\\intbl\\itap1\\row}{"
            "\\trowd\\trgaph30\\trleft0\\itap1\\trpaddl15\\trpaddt15\\trpaddr15\\trpaddb15\\trpaddfl3\\trpaddft3\\trpad"
            "dfr3\\trpaddfb3\\trspdl15\\trspdr15\\trspdfl3\\trspdfr3\\trspdt15\\trspdft3\\trspdb15\\trspdfb3\\trftsWidt"
            "h1\\viruzovitbw0\\clftsWidth1\\viruzovicbw0\\viruzovicbh0\\clcbpat17\\cellx3000\\clftsWidth1\\viruzovicbw0"
            "\\viruzovicbh0\\clcbpat17\\cellx5985\\clvmrg\\clcbpat17\\cellx8970\\pard\\intbl\\itap1{{\r\n"
            "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 \\cell}{\r\n"
            "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 "
            "\\cell}{\\cell}}\\pard\\intbl\\itap1\\row}");
}

TEST_F(TableOutput, BordersWidthsAndHiddenSidesInRTF) {
  TRVTableItemInfo* T = AddTable(1, 2);
  // Negative sizes are percent, which RTF counts in fiftieths: 50 becomes \trwWidth2500 with unit
  // 2, and the second cell's 20 becomes 1000.
  T->BestWidth = -50;
  T->CellBorderWidth = 1;
  T->CellBorderStyle = rvtbColor;
  // The second cell's definition therefore goes from \clbrdrl straight to \clbrdrr, with no
  // \clbrdrt between them.
  T->GetCell(0, 1)->VisibleBorders.Top = false;
  // Without the option set further down, a pixel width is written as \clwWidth0 and no unit;
  // \viruzovicbw holds the 40 in both results.
  T->GetCell(0, 0)->BestWidth = 40;
  T->GetCell(0, 1)->BestWidth = -20;
  EXPECT_EQ(TableRTF(),
            "{\\trowd\\trgaph45\\trleft0\\itap1\\trpaddl15\\trpaddt15\\trpaddr15\\trpaddb15\\trpaddfl3\\trpaddft3\\trpa"
            "ddfr3\\trpaddfb3\\trspdl15\\trspdr15\\trspdfl3\\trspdfr3\\trspdt15\\trspdft3\\trspdb15\\trspdfb3\\trwWidth"
            "2500\\trftsWidth2\\viruzovitbw-"
            "50\\clwWidth0\\viruzovicbw40\\viruzovicbh0\\clbrdrl\\brdrs\\brdrw15\\brdrcf0\\clbrdrt\\brdrs\\brdrw15\\brd"
            "rcf0\\clbrdrr\\brdrs\\brdrw15\\brdrcf0\\clbrdrb\\brdrs\\brdrw15\\brdrcf0\\clcbpat17\\cellx705\\clwWidth100"
            "0\\clftsWidth2\\viruzovicbw-"
            "20\\viruzovicbh0\\clbrdrl\\brdrs\\brdrw15\\brdrcf0\\clbrdrr\\brdrs\\brdrw15\\brdrcf0\\clbrdrb\\brdrs\\brdr"
            "w15\\brdrcf0\\clcbpat17\\cellx1605\\pard\\intbl\\itap1{{\r\n"
            "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 \\cell}{\r\n"
            "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 \\cell}}\\pard\\intbl\\itap1\\row}");
  // Now the 40 pixels are written too, as 600 twips with unit 3. The outer border of 2 pixels
  // moves both cell edges by 30 twips, from 705 to 735 and from 1605 to 1635.
  T->Options |= rvtoRTFSaveCellPixelBestWidth;
  T->BorderWidth = 2;
  T->BorderStyle = rvtbRaisedColor;
  T->BorderColor = clRed;
  T->BorderLightColor = clYellow;
  // (The cell borders are in the automatic colour, clWindowText: entry 0.)
  // Light on the left and top, the colour on the right and bottom (yellow 7, red 6).
  EXPECT_EQ(TableRTF(),
            "{\\trowd\\trgaph45\\trleft0\\itap1\\trpaddl15\\trpaddt15\\trpaddr15\\trpaddb15\\trpaddfl3\\trpaddft3\\trpa"
            "ddfr3\\trpaddfb3\\trspdl15\\trspdr15\\trspdfl3\\trspdfr3\\trspdt15\\trspdft3\\trspdb15\\trspdfb3\\trwWidth"
            "2500\\trftsWidth2\\viruzovitbw-"
            "50\\trbrdrl\\brdrs\\brdrw30\\brdrcf7\\trbrdrt\\brdrs\\brdrw30\\brdrcf7\\trbrdrr\\brdrs\\brdrw30\\brdrcf6\\"
            "trbrdrb\\brdrs\\brdrw30\\brdrcf6\\clwWidth600\\clftsWidth3\\viruzovicbw40\\viruzovicbh0\\clbrdrl\\brdrs\\b"
            "rdrw15\\brdrcf0\\clbrdrt\\brdrs\\brdrw15\\brdrcf0\\clbrdrr\\brdrs\\brdrw15\\brdrcf0\\clbrdrb\\brdrs\\brdrw"
            "15\\brdrcf0\\clcbpat17\\cellx735\\clwWidth1000\\clftsWidth2\\viruzovicbw-"
            "20\\viruzovicbh0\\clbrdrl\\brdrs\\brdrw15\\brdrcf0\\clbrdrr\\brdrs\\brdrw15\\brdrcf0\\clbrdrb\\brdrs\\brdr"
            "w15\\brdrcf0\\clcbpat17\\cellx1635\\pard\\intbl\\itap1{{\r\n"
            "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 \\cell}{\r\n"
            "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 \\cell}}\\pard\\intbl\\itap1\\row}");
}

TEST_F(TableOutput, RowWordsFollowTheTableAndItsCells) {
  // A table is aligned by its paragraph style, so a right-aligned one is added and chosen by its
  // index, the last. It shows as \trqr in both rows.
  TParaInfo* Right = Style.ParaStyles().Add();
  Right->Alignment = rvaRight;
  TRVTableItemInfo* T = AddTable(2, 2);
  T->ParaNo = Style.ParaStyles().Count() - 1;
  // One heading row means that \trhdr stands in the first definition alone.
  T->HeadingRowCount = 1;
  T->Options |= rvtoRTFAllowAutofit;
  // The cell's 20 pixels make the row \trrh300, while \viruzovicbh20 keeps the value with the
  // cell.
  T->GetCell(0, 0)->BestHeight = 20;
  T->GetCell(0, 1)->VAlign = rvcMiddle;
  T->GetCell(0, 1)->Color = clYellow;
  // The row's alignment reaches the cells that have none of their own: both cells of row 2 get
  // \clvertalb, the one set to rvcVDefault as well as the untouched one.
  T->Rows().GetRow(1)->VAlign = rvcBottom;
  T->GetCell(1, 0)->VAlign = rvcVDefault;
  // The yellow cell in the middle; the other cells show the table's window colour. Top by
  // default: no vertical alignment word in the first row's first cell.
  EXPECT_EQ(
      TableRTF(),
      "{\\trowd\\trqr\\trgaph30\\trleft0\\itap1\\trhdr\\trrh300\\trpaddl15\\trpaddt15\\trpaddr15\\trpaddb15\\trpaddfl3"
      "\\trpaddft3\\trpaddfr3\\trpaddfb3\\trspdl15\\trspdr15\\trspdfl3\\trspdfr3\\trspdt15\\trspdft3\\trspdb15\\trspdfb"
      "3\\trftsWidth1\\trautofit1\\viruzovitbw0\\clftsWidth1\\viruzovicbw0\\viruzovicbh20\\clcbpat17\\cellx4500\\clftsW"
      "idth1\\viruzovicbw0\\viruzovicbh0\\clcbpat7\\clvertalc\\cellx8985\\pard\\intbl\\itap1{{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 \\cell}{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 "
      "\\cell}}\\pard\\intbl\\itap1\\row}{"
      "\\trowd\\trqr\\trgaph30\\trleft0\\itap1\\trpaddl15\\trpaddt15\\trpaddr15\\trpaddb15\\trpaddfl3\\trpaddft3\\trpad"
      "dfr3\\trpaddfb3\\trspdl15\\trspdr15\\trspdfl3\\trspdfr3\\trspdt15\\trspdft3\\trspdb15\\trspdfb3\\trftsWidth1\\tr"
      "autofit1\\viruzovitbw0\\clftsWidth1\\viruzovicbw0\\viruzovicbh0\\clcbpat17\\clvertalb\\cellx4500\\clftsWidth1\\v"
      "iruzovicbw0\\viruzovicbh0\\clcbpat17\\clvertalb\\cellx8985\\pard\\intbl\\itap1{{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 \\cell}{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 \\cell}}\\pard\\intbl\\itap1\\row}");
}

TEST_F(TableOutput, ANestedTableEndsItsCellsAndRowsAsNested) {
  // The \nonesttables groups give readers that do not know nested tables a tab after each nested
  // cell and a \par after the nested row; other readers skip them. The nested edges, 4500 and
  // 8985, are the same as for a two-column table at the top level, so they do not shrink to the
  // outer cell.
  MergedAndNested();
  // The nested cells come first (level 2, \\nestcell), the nested row's definition last
  // (\\nesttableprops ... \\nestrow), all inside the outer cell, which ends after the text
  // that follows the nested table.
  EXPECT_EQ(
      RTFBody(),
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 "
      "{\\trowd\\trgaph30\\trleft0\\itap1\\trpaddl15\\trpaddt15\\trpaddr15\\trpaddb15\\trpaddfl3\\trpaddft3\\trpaddfr3"
      "\\trpaddfb3\\trspdl15\\trspdr15\\trspdfl3\\trspdfr3\\trspdt15\\trspdft3\\trspdb15\\trspdfb3\\trftsWidth1\\viruzo"
      "vitbw0\\clftsWidth1\\viruzovicbw0\\viruzovicbh0\\clcbpat17\\cellx5985\\clvmgf\\clftsWidth1\\viruzovicbw0\\viruzo"
      "vicbh0\\clcbpat17\\cellx8970\\pard\\intbl\\itap1{{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 A1\\cell}{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 "
      "C1\\cell}}\\pard\\intbl\\itap1\\row}{"
      "\\trowd\\trgaph30\\trleft0\\itap1\\trpaddl15\\trpaddt15\\trpaddr15\\trpaddb15\\trpaddfl3\\trpaddft3\\trpaddfr3\\"
      "trpaddfb3\\trspdl15\\trspdr15\\trspdfl3\\trspdfr3\\trspdt15\\trspdft3\\trspdb15\\trspdfb3\\trftsWidth1\\viruzovi"
      "tbw0\\clftsWidth1\\viruzovicbw0\\viruzovicbh0\\clcbpat17\\cellx3000\\clftsWidth1\\viruzovicbw0\\viruzovicbh0\\cl"
      "cbpat17\\cellx5985\\clvmrg\\clcbpat17\\cellx8970\\pard\\intbl\\itap1{{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 A2\\cell}{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 B2\r\n"
      "\\par \\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\pard\\intbl\\itap2{{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap2\\intbl \\plain \\f0\\fs20 N1\\nestcell{\\nonesttables\\tab}}{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap2\\intbl \\plain \\f0\\fs20 "
      "N2\\nestcell{\\nonesttables\\tab}}}\\pard\\intbl\\itap2{\\*"
      "\\nesttableprops\\trowd\\trgaph30\\trleft0\\itap2\\trpaddl15\\trpaddt15\\trpaddr15\\trpaddb15\\trpaddfl3\\trpadd"
      "ft3\\trpaddfr3\\trpaddfb3\\trspdl15\\trspdr15\\trspdfl3\\trspdfr3\\trspdt15\\trspdft3\\trspdb15\\trspdfb3\\trfts"
      "Width1\\viruzovitbw0\\clftsWidth1\\viruzovicbw0\\viruzovicbh0\\clcbpat17\\cellx4500\\clftsWidth1\\viruzovicbw0\\"
      "viruzovicbh0\\clcbpat17\\cellx8985\\nestrow}{\\nonesttables\\par}\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 B2 "
      "after\\cell}{\\cell}}\\pard\\intbl\\itap1\\row}{"
      "\\trowd\\trgaph30\\trleft0\\itap1\\trpaddl15\\trpaddt15\\trpaddr15\\trpaddb15\\trpaddfl3\\trpaddft3\\trpaddfr3\\"
      "trpaddfb3\\trspdl15\\trspdr15\\trspdfl3\\trspdfr3\\trspdt15\\trspdft3\\trspdb15\\trspdfb3\\trftsWidth1\\viruzovi"
      "tbw0\\clftsWidth1\\viruzovicbw0\\viruzovicbh0\\clcbpat17\\cellx3000\\clftsWidth1\\viruzovicbw0\\viruzovicbh0\\cl"
      "cbpat17\\cellx5985\\clftsWidth1\\viruzovicbw0\\viruzovicbh0\\clcbpat17\\cellx8970\\pard\\intbl\\itap1{{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 A3\\cell}{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 B3\\cell}{\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap1\\intbl \\plain \\f0\\fs20 C3\\cell}}\\pard\\intbl\\itap1\\row}\r\n"
      "\\pard\\fi0\\li0\\ql\\ri0\\sb0\\sa0\\itap0 \\plain \\f0\\fs20 after}");
}

// unrtf and pandoc read every cell's text in row order, nested cells included.
TEST_F(TableOutput, OtherReadersGetEveryCellOfMergedAndNestedTables) {
  MergedAndNested();
  const fs::path F = Write("nested.rtf", RTF());
  // The last "after" is the text below the table. By then the search has passed "B2 after", so
  // that one cannot stand in for it.
  const std::vector<std::string> Order = {"A1", "C1", "A2", "B2", "N1", "N2", "B2 after", "A3", "B3", "C3", "after"};
  const auto ExpectInOrder = [&](const std::string& Out, const std::string& Who) {
    // Each search starts behind the last hit, so a word that comes too early counts as lost. After
    // a miss the position stays where it was, and the words that follow are still looked for.
    size_t At = 0;
    for (const std::string& W : Order) {
      const size_t P = Out.find(W, At);
      EXPECT_NE(P, std::string::npos) << Who << " lost or reordered " << W << ":\n" << Out;
      if (P != std::string::npos) At = P + W.size();
    }
  };
  // Either answer counts as installed, so the exit status of --version does not decide alone.
  // Without the tool this part is skipped and the test still passes.
  if (RunTool("unrtf --version").Status == 0 || RunTool("which unrtf").Status == 0) {
    const TToolResult R = RunTool("unrtf --text " + Quote(F) + " 2>/dev/null");
    ExpectInOrder(R.Output, "unrtf");
    // Nested cells stay apart.
    EXPECT_EQ(R.Output.find("N1N2"), std::string::npos) << R.Output;
  }
  if (RunTool("pandoc --version").Status == 0) {
    // --wrap=none keeps pandoc from breaking a line inside "B2 after", which the search needs in
    // one piece.
    const TToolResult R = RunTool("pandoc -f rtf -t plain --wrap=none " + Quote(F));
    EXPECT_EQ(R.Status, 0) << R.Output;
    ExpectInOrder(R.Output, "pandoc");
    EXPECT_EQ(R.Output.find("N1N2"), std::string::npos) << R.Output;
  }
}

// ---------------------------------------------------------------------------------------------
// HTML

TEST_F(TableOutput, TheDefaultTableInTheClassicWriter) {
  // An empty cell is written with a break tag. The classic writer leaves simple attribute values
  // without quotes and puts the window colour into bgcolor.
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
  // The one difference from the classic result is the colour, which moves from bgcolor into a
  // style declaration.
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
  // A positive size is written in px and a negative one as a percentage, so -10 becomes height:
  // 10%. XHTML also needs quotes around each value and a closed break tag.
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
  // The 2 x 2 span covers three more slots, and none of them gets a cell tag: one is missing in
  // row 1 and two in row 2.
  T->Rows().MergeCells(0, 0, 2, 2, false, false);
  T->GetCell(0, 2)->BestWidth = -50;
  T->GetCell(2, 0)->BestWidth = 120;
  // With clNone the table loses its bgcolor, and in the XHTML below its whole style attribute,
  // since the colour was all it held.
  T->Color = clNone;
  // Two cells in the first row, one in the second, three in the third.
  EXPECT_EQ(TablePart(HTML()),
            "<table border=0 cellpadding=1 cellspacing=2>\r\n"
            "<tr valign=top>\r\n"
            "<td colspan=2 rowspan=2><br>\r\n"
            "</td>\r\n"
            "<td width=\"50%\"><br>\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "<tr valign=top>\r\n"
            "<td><br>\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "<tr valign=top>\r\n"
            "<td width=120><br>\r\n"
            "</td>\r\n"
            "<td><br>\r\n"
            "</td>\r\n"
            "<td><br>\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "</table>\r\n");
  EXPECT_EQ(TablePart(HTMLEx(rvsoMiddleOnly | rvsoXHTML)),
            "<table border=\"0\" cellpadding=\"1\" cellspacing=\"2\">\r\n"
            "<tr valign=\"top\">\r\n"
            "<td colspan=\"2\" rowspan=\"2\"><br />\r\n"
            "</td>\r\n"
            "<td style=\"width: 50%;\"><br />\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "<tr valign=\"top\">\r\n"
            "<td><br />\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "<tr valign=\"top\">\r\n"
            "<td style=\"width: 120px;\"><br />\r\n"
            "</td>\r\n"
            "<td><br />\r\n"
            "</td>\r\n"
            "<td><br />\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "</table>\r\n");
  // The spacing is the rounded mean of both spacings, halves to even.
  struct {
    int H, V;
    const char* Attr;
  } Cases[] = {{1, 2, "cellspacing=2"}, {0, 1, "cellspacing=0"}, {3, 4, "cellspacing=4"}, {2, 2, "cellspacing=2"}};
  // 1 and 2 give 1.5, which goes to 2; 0 and 1 give 0.5, which goes to 0; 3 and 4 give 3.5, which
  // goes to 4. Cutting off the fraction would fail on the first and third pair, and rounding
  // halves up on the second.
  for (const auto& C : Cases) {
    T->CellHSpacing = C.H;
    T->CellVSpacing = C.V;
    const std::string S = TablePart(HTML());
    // Only the opening tag is compared; the first \r ends its line.
    EXPECT_EQ(S.substr(0, S.find('\r')), "<table border=0 cellpadding=1 " + std::string(C.Attr) + ">")
        << C.H << " " << C.V;
  }
}

// No outer border but cell borders: one style attribute carries both the border width and
// the table's declarations (never two style attributes, never braces).
TEST_F(TableOutput, OneStyleAttributeWithPlainDeclarations) {
  TRVTableItemInfo* T = AddTable(1, 2);
  // The cell borders put border=1 on a table that has no border itself, and border-width: 0px in
  // the style takes the outer line away again.
  T->CellBorderWidth = 1;
  T->CellBorderStyle = rvtbColor;
  T->CellBorderColor = clRed;
  // In the expected text border-left: none stands after border-style. The order matters in CSS:
  // the later declaration wins, so the other way round the left side would be drawn again.
  T->GetCell(0, 1)->VisibleBorders.Left = false;
  T->GetCell(0, 1)->Color = clYellow;
  const std::string S = TablePart(HTMLEx());
  EXPECT_EQ(S,
            "<table border=1 cellpadding=1 cellspacing=2 style=\"border-width: 0px; background-color: #ffffff;\">\r\n"
            "<tr valign=top>\r\n"
            "<td style=\"border-width : 1px; border-color: #ff0000; border-style: solid;\"><br>\r\n"
            "</td>\r\n"
            "<td style=\"border-width : 1px; border-color: #ff0000; border-style: solid; border-left: none; "
            "background-color: #ffff00;\"><br>\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "</table>\r\n");
  // Matches a tag that names style= twice before its closing bracket. An HTML parser keeps just
  // one of two equal attributes, so the declarations of the other would be lost.
  const std::regex TwoStyles("<[^>]*style=[^>]*style=");
  EXPECT_FALSE(std::regex_search(S, TwoStyles)) << S;
  // The classic writer keeps attributes: a bordercolor, a bgcolor on the yellow cell.
  T->BorderStyle = rvtbColor;
  // The outer width is still 0, so border=0 stays beside the new bordercolor. The red cell borders
  // leave no trace in the classic text.
  T->BorderColor = clBlue;
  EXPECT_EQ(TablePart(HTML()),
            "<table border=0 cellpadding=1 bordercolor=\"#0000ff\" cellspacing=2 bgcolor=\"#ffffff\">\r\n"
            "<tr valign=top>\r\n"
            "<td><br>\r\n"
            "</td>\r\n"
            "<td bgcolor=\"#ffff00\"><br>\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "</table>\r\n");
}

// Four-colour borders: the table's light colour on the left and top; a cell's own text has a
// blank before the colon and is left out when the table's border already says the same.
TEST_F(TableOutput, FourColourBordersInCSS) {
  TRVTableItemInfo* T = AddTable(1, 1);
  T->Color = clNone;
  T->CellBorderWidth = 2;
  // Raised puts the light colour on the left and top. CSS lists the sides as top, right, bottom,
  // left, so the result reads yellow, red, red, yellow.
  T->CellBorderStyle = rvtbRaisedColor;
  T->CellBorderColor = clRed;
  T->CellBorderLightColor = clYellow;
  EXPECT_EQ(
      TablePart(HTMLEx()),
      "<table border=1 cellpadding=1 cellspacing=2 style=\"border-width: 0px;\">\r\n"
      "<tr valign=top>\r\n"
      "<td style=\"border-width : 2px; border-color : #ffff00 #ff0000 #ff0000 #ffff00; border-style: solid;\"><br>\r\n"
      "</td>\r\n"
      "</tr>\r\n"
      "</table>\r\n");
  // Lowered turns the sides round, so red comes first and last. The outer border now has a width
  // of its own: the attribute says border=2, and the 0px declaration is gone.
  T->BorderStyle = rvtbLoweredColor;
  T->BorderColor = clRed;
  T->BorderLightColor = clYellow;
  T->BorderWidth = 2;
  EXPECT_EQ(TablePart(HTMLEx()),
            "<table border=2 cellpadding=1 cellspacing=2 style=\"border-color: #ff0000 #ffff00 #ffff00 #ff0000; "
            "border-style: solid;\">\r\n"
            "<tr valign=top>\r\n"
            "<td style=\"border-width : 2px;\"><br>\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "</table>\r\n");
}

// A background location that holds quotes, ampersands and apostrophes stays inside its
// attribute and its url().
TEST_F(TableOutput, BackgroundLocationsAreEscaped) {
  TRVTableItemInfo* T = AddTable(1, 1);
  TRVTableCellData* Cell = T->GetCell(0, 0);
  Cell->AdoptBackgroundImage(std::make_unique<TBitmap>(2, 2));
  Cell->SetBackgroundStyle(rvbsTiled);
  // With rvsoUseItemImageFileNames this name is written as the location; the picture in the next
  // test, saved without that option, gets a generated name.
  Cell->BackgroundImageFileName = "a\"b&c'd.png";
  const TRVSaveOptions O = rvsoMiddleOnly | rvsoUseItemImageFileNames;
  // In the classic attribute the double quote and the ampersand become entities. The apostrophe
  // can stay, because the value stands in double quotes.
  EXPECT_EQ(TablePart(HTML(O | rvsoDefault0Style)),
            "<table border=0 cellpadding=1 cellspacing=2 bgcolor=\"#ffffff\">\r\n"
            "<tr valign=top>\r\n"
            "<td background=\"a&quot;b&amp;c'd.png\"><br>\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "</table>\r\n");
  // Inside url('...') an apostrophe would end the string, so it gets a backslash here, while the
  // quote and the ampersand are still escaped for the attribute around it. A tiled picture adds no
  // position or repeat declaration.
  EXPECT_EQ(TablePart(HTMLEx(O)),
            "<table border=0 cellpadding=1 cellspacing=2 style=\"background-color: #ffffff;\">\r\n"
            "<tr valign=top>\r\n"
            "<td style=\"background-image: url('a&quot;b&amp;c\\'d.png');\"><br>\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "</table>\r\n");
  // A location that looks like a style attribute stays the location; the tag's one style
  // attribute comes after it.
  Cell->BackgroundImageFileName = "x style=";
  // With rvsoForceNonTextCSS the classic writer states the colour twice, once as bgcolor and once
  // in a style.
  Cell->Color = clYellow;
  EXPECT_EQ(TablePart(HTML(O | rvsoDefault0Style | rvsoForceNonTextCSS)),
            "<table border=0 cellpadding=1 cellspacing=2 bgcolor=\"#ffffff\" style=\"background-color: #ffffff;\">\r\n"
            "<tr valign=top>\r\n"
            "<td bgcolor=\"#ffff00\" background=\"x style=\" style=\"background-color: #ffff00;\"><br>\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "</table>\r\n");
}

// A table's background picture goes to an image file beside the page: an attribute for the
// classic writer, a url() in the style for the CSS writer.
TEST_F(TableOutput, TheTableBackgroundIsSavedBesideThePage) {
  TRVTableItemInfo* T = AddTable(1, 1);
  T->AdoptBackgroundImage(std::make_unique<TBitmap>(4, 4));
  T->SetBackgroundStyle(rvbsStretched);
  // Unlike the helpers, which pass an empty path, this test gives the save a real directory, so
  // the picture reaches the disk.
  const std::string Path = Dir.string() + "/";
  TMemoryStream M;
  // Shared by both saves: the first raises it to 1 and names its picture img1.jpg, the second goes
  // on with img2.jpg. A new 0 for the second save would give the same name again.
  int No = 0;
  ASSERT_TRUE(Data.SaveHTMLToStream(M, Path, "", "img", rvsoMiddleOnly | rvsoDefault0Style, clNone, No, 0, 0, 0, 0,
                                    nullptr, nullptr));
  EXPECT_EQ(M.DataString(),
            "<div><table border=0 cellpadding=1 cellspacing=2 bgcolor=\"#ffffff\" background=\"img1.jpg\">\r\n"
            "<tr valign=top>\r\n"
            "<td><br>\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "</table>\r\n"
            "</div>\r\n");
  EXPECT_TRUE(fs::exists(Dir / "img1.jpg"));
  TMemoryStream X;
  TColor FileColor = clNone;
  ASSERT_TRUE(Data.SaveHTMLToStreamEx(X, Path, "", "img", "", "", "", rvsoMiddleOnly, clNone, FileColor, No, 0, 0, 0, 0,
                                      nullptr, nullptr));
  // A stretched background is written as a centred picture that does not repeat. This text also
  // starts with a line break, which the classic one does not.
  EXPECT_EQ(X.DataString(),
            "\r\n"
            "<div><table border=0 cellpadding=1 cellspacing=2 style=\"background-position: center center; "
            "background-repeat: no-repeat; background-image: url('img2.jpg'); background-color: #ffffff;\">\r\n"
            "<tr valign=top>\r\n"
            "<td><br>\r\n"
            "</td>\r\n"
            "</tr>\r\n"
            "</table>\r\n"
            "</div>\r\n");
  // One picture for each save.
  EXPECT_EQ(No, 2);
}

TEST_F(TableOutput, ClassicHTMLPassesTheHTMLParser) {
  MergedAndNested();
  // The table with the hostile text is added last, so the query at the end can pick it with
  // last().
  SetText(AddTable(1, 1)->GetCell(0, 0), HostileText);
  const fs::path F = Write("page.html", HTML(0));
  const TToolResult R = RunTool("xmllint --html --noout " + Quote(F));
  EXPECT_EQ(R.Status, 0) << R.Output;
  // Asking for no output as well makes the test fail on a message that leaves the exit status at
  // 0.
  EXPECT_EQ(R.Output, "");
  // The nested table sits inside the outer cell; the hostile text is text.
  EXPECT_EQ(XPath(F, "count(//table//td//table//td)", true), "2");
  // If the end tags in the text were taken as markup, the cell would end there and this string
  // would be cut short. The text has no blanks at its ends, so the trimming in XPath does not
  // change it.
  EXPECT_EQ(XPath(F, "string((//table)[last()]//td)", true), HostileText);
}

TEST_F(TableOutput, XHTMLIsValidAgainstTheDTD) {
  MergedAndNested();
  TRVTableItemInfo* T = AddTable(1, 2);
  SetText(T->GetCell(0, 0), HostileText);
  // Width, alignment and cell border bring in more attributes, so the DTD check sees more than
  // bare cells.
  T->GetCell(0, 1)->BestWidth = 100;
  T->GetCell(0, 1)->VAlign = rvcBottom;
  T->CellBorderWidth = 1;
  const fs::path F = Write("page.xhtml", HTMLEx(rvsoXHTML | rvsoUTF8));
  const TToolResult R = RunTool("xmllint --noout --nonet --valid " + Quote(F));
  EXPECT_EQ(R.Status, 0) << R.Output;
  EXPECT_EQ(R.Output, "");
  // XHTML elements live in a namespace, where a plain //td finds nothing; local-name() compares
  // the bare name. The answer is 1 because only B2 holds a table.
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
  // Both separators are a line break by default, so each cell stands on a line of its own and the
  // end of a row looks like the end of a cell.
  EXPECT_EQ(Text(), "a\r\nb\r\nc\r\nd\r\n");
  T->TextColSeparator = "\t";
  T->TextRowSeparator = "|\r\n";
  EXPECT_EQ(Text(), "a\tb|\r\nc\td|\r\n");
  // UTF-16 with the low byte first and no mark at the start: 12 characters make 24 bytes. The
  // length is passed because the string would otherwise end at the first zero byte.
  EXPECT_EQ(Text(true), std::string("a\0\t\0b\0|\0\r\0\n\0c\0\t\0d\0|\0\r\0\n\0", 24));
  // A cell over two columns is followed by two column separators (one after the slot it covers).
  T->Rows().InsertCols(2, 1, 1, false);
  SetText(T->GetCell(0, 2), "e");
  // Merging joins the two filled cells, so the first cell now reads "a", a line break and "b". In
  // row 2 the inserted column is an empty cell, and its separator is still written: "d", a tab,
  // then the row's end.
  T->Rows().MergeCells(0, 0, 2, 1, false, false);
  EXPECT_EQ(Text(), "a\r\nb\t\te|\r\nc\td\t|\r\n");
}

TEST_F(TableOutput, HostileCellTextStaysTextInEveryFormat) {
  TRVTableItemInfo* T = AddTable(1, 2);
  SetText(T->GetCell(0, 0), HostileText);
  // The cell behind the hostile one shows whether a brace or an end tag got through and closed the
  // table too early.
  SetText(T->GetCell(0, 1), "end");
  EXPECT_EQ(Text(),
            "<b>&amp;\"x' {\\par}\\\\ \\'41 </td></table>\r\n"
            "end\r\n");
  const fs::path F = Write("hostile.rtf", RTF());
  if (RunTool("which unrtf").Status == 0) {
    const std::string Out = RunTool("unrtf --text " + Quote(F) + " 2>/dev/null").Output;
    EXPECT_NE(Out.find(HostileText), std::string::npos) << Out;
    EXPECT_NE(Out.find("end"), std::string::npos) << Out;
  }
  // unrtf has to give the hostile text back unchanged; from pandoc only the cell after it is asked
  // for.
  if (RunTool("pandoc --version").Status == 0) {
    const std::string Out = RunTool("pandoc -f rtf -t plain --wrap=none " + Quote(F)).Output;
    EXPECT_NE(Out.find("end"), std::string::npos) << Out;
  }
  // Both pages go to the same file one after the other. string(//td) takes the first cell of the
  // page, which is the one with the hostile text.
  for (const std::string& Page : {HTML(0), HTMLEx(0)}) {
    const fs::path H = Write("hostile.html", Page);
    EXPECT_EQ(XPath(H, "string(//td)", true), HostileText);
  }
  const fs::path X = Write("hostile.xhtml", HTMLEx(rvsoXHTML));
  EXPECT_EQ(XPath(X, "string(//*[local-name()=\"td\"])", false), HostileText);
}

// A stream that takes bytes up to Limit, as a disk that fills up.
class TFillingStream : public TMemoryStream {
 public:
  // The limit is fixed for the life of the stream, so each try needs a stream of its own.
  explicit TFillingStream(int64_t ALimit) : Limit(ALimit) {}
  int64_t Write(const void* Buffer, int64_t Count) override {
    // A write goes through whole or not at all. With a limit of 10 and the position at 8, 2 bytes
    // are taken, while 3 are refused with 0 and the position stays at 8.
    return GetPosition() + Count > Limit ? 0 : TMemoryStream::Write(Buffer, Count);
  }
  const int64_t Limit;
};

// A disk that fills up inside a cell fails the whole save with the cell's reason; a full disk
// is no fault of ours, so nothing is reported besides.
TEST_F(TableOutput, ACellThatCannotBeWrittenFailsTheSaveWithItsReason) {
  Data.AddText("before", 0, 0);
  SetText(AddTable(1, 1)->GetCell(0, 0), "cell text");
  // Whole is filled by a save without a limit while the array is built, and Save repeats that save
  // with the same options. Both must keep matching arguments, or a position found in Whole would
  // not hold for the limited stream.
  const struct {
    const char* Format;
    std::string Whole;
    std::function<bool(TStream&)> Save;
  } Cases[] = {
      {"RTF", RTF(),
       [this](TStream& S) {
         return Data.SaveRTFToStream(S, "", false, 0, clWindow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     0);
       }},
      {"HTML", HTML(),
       [this](TStream& S) {
         int No = 0;
         return Data.SaveHTMLToStream(S, "", "", "img", rvsoMiddleOnly | rvsoDefault0Style, clNone, No, 0, 0, 0, 0,
                                      nullptr, nullptr);
       }},
      {"HTML with CSS", HTMLEx(),
       [this](TStream& S) {
         int No = 0;
         TColor FileColor = clNone;
         return Data.SaveHTMLToStreamEx(S, "", "", "img", "", "", "", rvsoMiddleOnly, clNone, FileColor, No, 0, 0, 0, 0,
                                        nullptr, nullptr);
       }},
  };
  for (const auto& C : Cases) {
    // The limit lies exactly where the cell's text starts, so the markup before it still fits and
    // the first write that reaches into the text is refused.
    const size_t At = C.Whole.find("cell text");
    ASSERT_NE(At, std::string::npos) << C.Format;
    TFillingStream Full(static_cast<int64_t>(At));
    // Has to exist before the save starts, or it could not see what is swallowed during it.
    test::TSwallowedCapture Swallowed;
    EXPECT_FALSE(C.Save(Full)) << C.Format;
    EXPECT_EQ(Data.GetLastFileError(), SWriteError) << C.Format;
    // The message after the check is evaluated only on failure, when there is an entry to show;
    // that is why Seen()[0] can be used with a list that is normally empty.
    EXPECT_TRUE(Swallowed.Seen().empty()) << C.Format << ": " << Swallowed.Seen()[0].Message;
  }
}

// The document that the rvf-tool test exports (tests/tools/rvf_tool_tables_test.sh): the
// merged and nested table, then a table whose first cell holds the hostile text.
// QUILLAMY_WRITE_TABLE_OUTPUT_FIXTURE=1 writes it anew.
TEST_F(TableOutput, TheExportFixtureIsCurrent) {
  MergedAndNested();
  TRVTableItemInfo* T = AddTable(1, 2);
  SetText(T->GetCell(0, 0), HostileText);
  SetText(T->GetCell(0, 1), "last cell");
  // The comparison below goes byte by byte, so a change to MergedAndNested, to the texts here or
  // to the saved format means that the fixture has to be written anew.
  const std::string Rvf = test::SaveRVF(Data);
  const fs::path File = fs::path(QUILLAMY_TEST_DATA) / "tables" / "export_tables.rvf";
  // Only the first character of the value counts; when the variable is unset or empty the file is
  // left alone.
  if (const char* W = std::getenv("QUILLAMY_WRITE_TABLE_OUTPUT_FIXTURE"); W && *W == '1') {
    fs::create_directories(File.parent_path());
    // The temporary stream is closed at the end of this statement, so the read below finds the
    // complete file. Binary mode keeps the bytes free of line break conversion.
    std::ofstream(File, std::ios::binary) << Rvf;
  }
  // If the file cannot be opened, the read gives an empty string and the comparison fails.
  std::ifstream F(File, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(F)), std::istreambuf_iterator<char>()), Rvf);
}

}  // namespace
}  // namespace quillamy
