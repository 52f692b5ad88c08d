// RTF and HTML tables become table items: grids, spans, cell properties, nesting, fixtures of
// other programs, and hostile tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "import/html_importer.h"
#include "model/rv_marker_item.h"
#include "platform/base/arith.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "tables/rv_table_import.h"
#include "tables/rv_table_item.h"
#include "tests/import/rtf_import_helpers.h"
#include "tests/tables/table_layout_support.h"
#include "tests/tables/table_test_support.h"

namespace quillamy {
namespace {

using namespace rtf_test;
using test::GridShape;

struct TDoc {
  TDoc() { RegisterEngine(); }
  std::unique_ptr<TRVStyle> Style = NewStyle();
  TImportData D{Style.get()};
};

// The text of a cell or document, paragraphs split by "|", nested tables as "{...}".
std::string Text(TCustomRVData& D);

std::string TableText(TRVTableItemInfo& T) {
  std::string S = "{";
  for (int R = 0; R < T.RowCount(); ++R) {
    std::string Row;
    for (int C = 0; C < T.ColCount(); ++C)
      if (TRVTableCellData* Cell = T.GetCell(R, C)) Row += (Row.empty() ? "[" : " [") + Text(*Cell) + "]";
    S += (R ? " / " : "") + Row;
  }
  return S + "}";
}

std::string Text(TCustomRVData& D) {
  std::string S;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    TCustomRVItemInfo* It = D.GetItem(I);
    if (I > 0 && It->StartsParagraph()) S += "|";
    if (auto* T = dynamic_cast<TRVTableItemInfo*>(It))
      S += TableText(*T);
    else if (It->StyleNo >= 0)
      S += Utf16ToUtf8(D.GetItemTextW(I));
  }
  return S;
}

std::vector<TRVTableItemInfo*> TablesOf(TCustomRVData& D) {
  std::vector<TRVTableItemInfo*> R;
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (auto* T = dynamic_cast<TRVTableItemInfo*>(D.GetItem(I))) R.push_back(T);
  return R;
}

TRVTableItemInfo& OnlyTable(TCustomRVData& D) {
  auto T = TablesOf(D);
  EXPECT_EQ(T.size(), 1u) << Text(D);
  if (T.empty()) throw std::runtime_error("no table");
  return *T[0];
}

std::string Rtf(const std::string& Body) { return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + Body + "}"; }

std::string Row(const std::string& Defs, const std::vector<std::string>& Cells) {
  std::string S = "\\trowd" + Defs;
  for (const auto& C : Cells) S += "\\pard\\intbl " + C + "\\cell";
  return S + "\\row";
}

TEST(RtfTables, RowsBecomeOneTableWithItsCells) {
  TDoc Doc;
  ASSERT_EQ(Load(Doc.D, Rtf("Before\\par" + Row("\\cellx1000\\cellx2000", {"a", "b"}) +
                            Row("\\cellx1000\\cellx2000", {"c", "d"}) + "\\pard After\\par")),
            rtf_rr_Ok);
  EXPECT_EQ(Text(Doc.D), "Before|{[a] [b] / [c] [d]}|After");
  TRVTableItemInfo& T = OnlyTable(Doc.D);
  EXPECT_EQ(GridShape(T.Rows()), "1 1 / 1 1");
  EXPECT_EQ(T.Rows().CheckGrid(), "");
  EXPECT_TRUE(T.InDocument());
  // No widths given: a cell is as wide as its edges, in pixels (96 per inch here).
  EXPECT_EQ(T.GetCell(0, 0)->BestWidth, Round32(1000 * 96 / 1440.0));
}

// Cell edges of the rows and what the grid becomes.
TEST(RtfTables, CellEdgesMakeACommonGrid) {
  struct TCase {
    const char* Name;
    std::string Body;
    std::string Shape;
    std::string Text;
  } Cases[] = {
      {"a 1-twip difference is the same edge",
       Row("\\cellx1000\\cellx2000", {"a", "b"}) + Row("\\cellx1001\\cellx1999", {"c", "d"}), "1 1 / 1 1",
       "{[a] [b] / [c] [d]}"},
      {"a 2-twip difference splits the column; the earlier row spans both halves",
       Row("\\cellx1000\\cellx2000", {"a", "b"}) + Row("\\cellx1002\\cellx2000", {"c", "d"}), "1 2x1 - / 2x1 - 1",
       "{[a] [b] / [c] [d]}"},
      {"a wider later row adds a column, empty in the earlier rows",
       Row("\\cellx1000", {"a"}) + Row("\\cellx1000\\cellx2000", {"c", "d"}), "1 1 / 1 1", "{[a] [] / [c] [d]}"},
      {"a shorter row leaves empty cells on its right",
       Row("\\cellx1000\\cellx2000\\cellx3000", {"a", "b", "c"}) + Row("\\cellx1000", {"d"}), "1 1 1 / 1 1 1",
       "{[a] [b] [c] / [d] [] []}"},
      {"a row that starts left of the table adds a first column",
       Row("\\trleft500\\cellx1000", {"a"}) + Row("\\trleft0\\cellx1000", {"b"}), "1 1 / 2x1 -", "{[] [a] / [b]}"},
      {"a row that starts right of the table: a gap column, empty in every row",
       Row("\\cellx1000", {"a"}) + Row("\\trleft2000\\cellx3000", {"b"}), "1 1 1 / 2x1 - 1", "{[a] [] [] / [] [b]}"},
      {"vertically merged cells: the continuation's text is not kept",
       Row("\\clvmgf\\cellx1000\\cellx2000", {"top", "b"}) + Row("\\clvmrg\\cellx1000\\cellx2000", {"lost", "d"}),
       "1x2 1 / - 1", "{[top] [b] / [d]}"},
      {"horizontally merged cells",
       Row("\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000", {"wide", "", "c"}) +
           Row("\\cellx1000\\cellx2000\\cellx3000", {"d", "e", "f"}),
       "2x1 - 1 / 1 1 1", "{[wide] [c] / [d] [e] [f]}"},
      {"the last cell of a row splits the last column",
       Row("\\cellx1000\\cellx2000", {"a", "b"}) + Row("\\cellx1000\\cellx1500\\cellx2000", {"c", "d", "e"}),
       "1 2x1 - / 1 1 1", "{[a] [b] / [c] [d] [e]}"},
      {"cells beyond the definitions join the last cell", Row("\\cellx1000", {"a", "b", "c"}), "1", "{[a|b|c]}"},
      {"a row without definitions gets a column per cell", "\\pard\\intbl a\\cell b\\cell\\row", "1 1", "{[a] [b]}"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDoc Doc;
    ASSERT_EQ(Load(Doc.D, Rtf(C.Body)), rtf_rr_Ok);
    TRVTableItemInfo& T = OnlyTable(Doc.D);
    EXPECT_EQ(GridShape(T.Rows()), C.Shape);
    EXPECT_EQ(T.Rows().CheckGrid(), "");
    EXPECT_EQ(Text(Doc.D), C.Text);
  }
}

TEST(RtfTables, RowsAfterTheLastCellAreResetWithoutBorders) {
  TDoc Doc;
  ASSERT_EQ(
      Load(Doc.D, Rtf(Row("\\clbrdrt\\brdrs\\brdrw20\\cellx1000\\clbrdrt\\brdrs\\brdrw20\\cellx2000", {"a", "b"}) +
                      Row("\\clbrdrt\\brdrs\\brdrw20\\cellx1000", {"c"}))),
      rtf_rr_Ok);
  TRVTableItemInfo& T = OnlyTable(Doc.D);
  EXPECT_TRUE(T.GetCell(0, 1)->VisibleBorders.IsEqualToValues(false, true, false, false));
  EXPECT_TRUE(T.GetCell(1, 1)->VisibleBorders.IsAllEqual(false));
  EXPECT_EQ(T.GetCell(1, 1)->GetItemCount(), 1);
}

TEST(RtfTables, CellAndTablePropertiesAreConverted) {
  TDoc Doc;
  const std::string Colors = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
  const std::string Def =
      "\\trgaph108\\trleft0\\trqc\\trhdr\\trrh400"
      "\\trbrdrl\\brdrs\\brdrw30\\brdrcf2\\trbrdrt\\brdrs\\brdrw30\\brdrcf2"
      "\\trbrdrr\\brdrs\\brdrw30\\brdrcf2\\trbrdrb\\brdrs\\brdrw30\\brdrcf2"
      "\\trpaddl60\\trpaddt60\\trpaddr60\\trpaddb60\\trpaddfl3\\trpaddft3\\trpaddfr3\\trpaddfb3"
      "\\trwWidth2500\\trftsWidth2"
      "\\clcbpat1\\clvertalc\\clbrdrl\\brdrs\\brdrw15\\brdrcf1\\clbrdrr\\brdrs\\brdrw15\\brdrcf1"
      "\\clwWidth1440\\clftsWidth3\\cellx1500"
      "\\clvertalb\\clwWidth2500\\clftsWidth2\\cellx3000";
  ASSERT_EQ(Load(Doc.D, Rtf(Colors + Row(Def, {"a", "b"}) + Row(Def, {"c", "d"}))), rtf_rr_Ok);
  TRVTableItemInfo& T = OnlyTable(Doc.D);
  EXPECT_EQ(T.HeadingRowCount, 2);
  EXPECT_EQ(T.BestWidth, -50);
  EXPECT_EQ(T.CellPadding, 4);  // 60 twips
  EXPECT_EQ(T.BorderColor, 0xFF0000);
  EXPECT_EQ(T.BorderLightColor, 0xFF0000);
  EXPECT_EQ(T.BorderStyle, rvtbColor);
  EXPECT_EQ(T.BorderWidth, 2);  // 30 twips
  EXPECT_EQ(T.CellBorderWidth, 1);
  EXPECT_EQ(T.CellBorderStyle, rvtbColor);
  const TRVTableCellData& A = *T.GetCell(0, 0);
  EXPECT_EQ(A.Color, 0x0000FF);
  EXPECT_EQ(A.VAlign, rvcMiddle);
  EXPECT_EQ(A.BorderColor, 0x0000FF);
  EXPECT_TRUE(A.VisibleBorders.IsEqualToValues(true, false, true, false));
  EXPECT_EQ(A.BestWidth, 96 - 2 * 4);  // an inch less the padding on both sides
  EXPECT_EQ(A.BestHeight, Round32(400 * 96 / 1440.0));
  EXPECT_EQ(T.GetCell(0, 1)->BestWidth, -50);
  EXPECT_EQ(T.GetCell(0, 1)->VAlign, rvcBottom);
  EXPECT_EQ(T.GetCell(0, 1)->Color, clNone);
  // Centred rows centre the table.
  EXPECT_EQ(Doc.Style->ParaStyles().Items(T.ParaNo)->Alignment, rvaCenter);
  // One row is enough (its \trqc comes before the table starts); a nested row does not change
  // the alignment of the table around it.
  TDoc One;
  ASSERT_EQ(Load(One.D, Rtf(Row("\\trqr\\cellx1000", {"a"}))), rtf_rr_Ok);
  EXPECT_EQ(One.Style->ParaStyles().Items(OnlyTable(One.D).ParaNo)->Alignment, rvaRight);
  TDoc Nest;
  ASSERT_EQ(Load(Nest.D, Rtf("{\\trowd\\trqc\\cellx2000\\pard\\intbl\\itap1{{\\pard\\intbl\\itap2 n\\nestcell"
                             "{\\*\\nesttableprops\\trowd\\trqr\\cellx500\\nestrow}x\\cell}}\\row}")),
            rtf_rr_Ok);
  TRVTableItemInfo& Outer = OnlyTable(Nest.D);
  EXPECT_EQ(Nest.Style->ParaStyles().Items(Outer.ParaNo)->Alignment, rvaCenter);
  ASSERT_EQ(TablesOf(*Outer.GetCell(0, 0)).size(), 1u);
  EXPECT_EQ(Nest.Style->ParaStyles().Items(TablesOf(*Outer.GetCell(0, 0))[0]->ParaNo)->Alignment, rvaRight);
}

// A shown side without \brdrw is a thin line, as pandoc's rule under a table's heading row
// ("\clbrdrb\brdrs" alone) is drawn by other readers; a width given keeps its own rule.
TEST(RtfTables, BordersWithoutAWidthAreThinLines) {
  const struct {
    const char* Border;
    int CellBorderWidth;
  } Cases[] = {
      {"\\clbrdrb\\brdrs", 1},
      {"\\clbrdrb\\brdrs\\brdrw2", 0},  // a given width below a third of a pixel stays hidden
      {"\\clbrdrb\\brdrs\\brdrw45", 3},
      {"\\clbrdrb\\brdrnone", 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Border);
    TDoc Doc;
    ASSERT_EQ(Load(Doc.D, Rtf(Row(std::string(C.Border) + "\\cellx1000", {"a"}))), rtf_rr_Ok);
    EXPECT_EQ(OnlyTable(Doc.D).CellBorderWidth, C.CellBorderWidth);
  }
  TDoc Doc;
  auto P = EditorOptions();
  ASSERT_EQ(P.ReadFromFile(Data / "pandoc_tables.rtf", &Doc.D), rtf_rr_Ok);
  TRVTableItemInfo& T = OnlyTable(Doc.D);
  EXPECT_EQ(T.CellBorderWidth, 1);
  for (int Col = 0; Col < 3; ++Col) {
    EXPECT_TRUE(T.GetCell(0, Col)->VisibleBorders.IsEqualToValues(false, false, false, true)) << Col;
    EXPECT_TRUE(T.GetCell(1, Col)->VisibleBorders.IsAllEqual(false)) << Col;
  }
}

// Neighbours without spacing draw their shared edge on one line: the heavier side keeps it, the
// lighter one is hidden, so a red box or a double rule is not drawn over by the next thin line.
TEST(RtfTables, TheHeavierSideOfASharedEdgeIsTheOneDrawn) {
  const std::string Thin = "\\brdrs\\brdrw10";
  auto Box = [](const std::string& B) { return "\\clbrdrl" + B + "\\clbrdrt" + B + "\\clbrdrr" + B + "\\clbrdrb" + B; };
  const struct {
    std::string Rows;
    std::string Visible;  // left, top, right, bottom of each cell, row by row
  } Cases[] = {
      {Row(Box("\\brdrs\\brdrw30") + "\\cellx1000" + Box(Thin) + "\\cellx2000", {"a", "b"}) +
           Row(Box(Thin) + "\\cellx1000" + Box(Thin) + "\\cellx2000", {"c", "d"}),
       "1111 0111 / 1011 1111"},
      {Row(Box(Thin) + "\\cellx1000", {"a"}) +
           Row("\\clbrdrl" + Thin + "\\clbrdrt" + Thin + "\\clbrdrr" + Thin + "\\clbrdrb\\brdrdb\\brdrw10\\cellx1000",
               {"b"}) +
           Row(Box(Thin) + "\\cellx1000", {"c"}),
       "1111 / 1111 / 1011"},
      // Spacing keeps the edges apart: every side stays.
      {Row("\\trspdl60\\trspdfl3\\trspdt60\\trspdft3" + Box("\\brdrs\\brdrw30") + "\\cellx1000" + Box(Thin) +
               "\\cellx2000",
           {"a", "b"}),
       "1111 1111"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Rows);
    TDoc Doc;
    ASSERT_EQ(Load(Doc.D, Rtf(C.Rows)), rtf_rr_Ok);
    TRVTableItemInfo& T = OnlyTable(Doc.D);
    std::string Visible;
    for (int R = 0; R < T.RowCount(); ++R)
      for (int Col = 0; Col < T.ColCount(); ++Col)
        if (const TRVTableCellData* Cell = T.GetCell(R, Col)) {
          const TRVBooleanRect& V = Cell->VisibleBorders;
          Visible += std::string(Visible.empty() ? ""
                                 : Col           ? " "
                                                 : " / ") +
                     (V.Left ? "1" : "0") + (V.Top ? "1" : "0") + (V.Right ? "1" : "0") + (V.Bottom ? "1" : "0");
        }
    EXPECT_EQ(Visible, C.Visible);
  }
  TDoc Doc;
  auto P = EditorOptions();
  ASSERT_EQ(P.ReadFromFile(Data / "libreoffice_borders.rtf", &Doc.D), rtf_rr_Ok);
  TRVTableItemInfo& T = OnlyTable(Doc.D);
  EXPECT_TRUE(T.GetCell(0, 0)->VisibleBorders.IsAllEqual(true));
  EXPECT_EQ(T.GetCell(0, 0)->BorderColor, clRed);
  EXPECT_FALSE(T.GetCell(0, 1)->VisibleBorders.Left);
  EXPECT_FALSE(T.GetCell(1, 0)->VisibleBorders.Top);
  EXPECT_TRUE(T.GetCell(1, 0)->VisibleBorders.Bottom);
  EXPECT_FALSE(T.GetCell(2, 0)->VisibleBorders.Top);
}

// LibreOffice gives its rows no padding and every cell its own (\clpad with \clpadf3): the
// cells' padding is the table's, so the text does not touch the borders.
TEST(RtfTables, CellPaddingComesFromTheCellsThatGiveIt) {
  const std::string Row4 = "\\trpaddl60\\trpaddt60\\trpaddr60\\trpaddb60\\trpaddfl3\\trpaddft3\\trpaddfr3\\trpaddfb3";
  const std::string Cell4 = "\\clpadfl3\\clpadl90\\clpadft3\\clpadt90\\clpadfr3\\clpadr90\\clpadfb3\\clpadb90";
  const struct {
    std::string Def;
    int Padding;
  } Cases[] = {
      {Row4 + "\\cellx1000", 4},                             // the row's 60 twips
      {Row4 + Cell4 + "\\cellx1000", 6},                     // the cell's 90 twips win
      {"\\trpaddl0\\trpaddfl3" + Cell4 + "\\cellx1000", 6},  // LibreOffice's way
      {"\\clpadl90\\clpadt90\\cellx1000", 0},                // no unit word: not given
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Def);
    TDoc Doc;
    ASSERT_EQ(Load(Doc.D, Rtf(Row(C.Def, {"a"}))), rtf_rr_Ok);
    EXPECT_EQ(OnlyTable(Doc.D).CellPadding, C.Padding);
  }
  TDoc Doc;
  auto P = EditorOptions();
  ASSERT_EQ(P.ReadFromFile(Data / "libreoffice_tables.rtf", &Doc.D), rtf_rr_Ok);
  EXPECT_EQ(OnlyTable(Doc.D).CellPadding, 2);  // 28 twips
}

TEST(RtfTables, TablesWithoutBordersOrSpacingGetNoFrame) {
  TDoc Doc;
  ASSERT_EQ(Load(Doc.D, Rtf(Row("\\cellx1000", {"a"}))), rtf_rr_Ok);
  TRVTableItemInfo& T = OnlyTable(Doc.D);
  EXPECT_EQ(T.BorderWidth, 0);
  EXPECT_EQ(T.CellBorderWidth, 0);
  EXPECT_EQ(T.BorderHSpacing, 0);
  EXPECT_EQ(T.BorderVSpacing, 0);
  // No border to share: a negative spacing would lay each cell over its left neighbour's last
  // pixel, and over the text that reaches it.
  EXPECT_EQ(T.CellHSpacing, 0);
  EXPECT_EQ(T.CellVSpacing, -1);
  EXPECT_EQ(T.Options & rvtoHideGridLines, 0u);
  // Cells with borders share them on one line.
  TDoc Bordered;
  ASSERT_EQ(Load(Bordered.D,
                 Rtf(Row("\\clbrdrr\\brdrs\\brdrw15\\cellx1000\\clbrdrl\\brdrs\\brdrw15\\cellx2000", {"a", "b"}))),
            rtf_rr_Ok);
  EXPECT_EQ(OnlyTable(Bordered.D).CellBorderWidth, 1);
  EXPECT_EQ(OnlyTable(Bordered.D).CellHSpacing, -1);
  TDoc Hidden;
  auto P = EditorOptions();
  P.AutoHideTableGridLines = true;
  ASSERT_EQ(Load(Hidden.D, Rtf(Row("\\cellx1000", {"a"})), P), rtf_rr_Ok);
  EXPECT_NE(OnlyTable(Hidden.D).Options & rvtoHideGridLines, 0u);
}

TEST(RtfTables, NestedTablesLandInTheirCell) {
  TDoc Doc;
  const std::string Inner =
      "\\pard\\intbl\\itap2 x\\nestcell y\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\cellx900\\nestrow}";
  ASSERT_EQ(Load(Doc.D, Rtf("\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\par" + Inner +
                            "\\pard\\intbl\\itap1 after\\cell b\\cell\\row\\pard tail\\par")),
            rtf_rr_Ok);
  EXPECT_EQ(Text(Doc.D), "{[a|{[x] [y]}|after] [b]}|tail");
  TRVTableItemInfo& Outer = OnlyTable(Doc.D);
  auto Nested = TablesOf(*Outer.GetCell(0, 0));
  ASSERT_EQ(Nested.size(), 1u);
  EXPECT_EQ(Nested[0]->GetMainRVData(), Outer.GetCell(0, 0));
  EXPECT_EQ(Nested[0]->Rows().CheckGrid(), "");
}

// Some programs give a nested table's edges against the page: a nested table whose edges span
// more than its cell keeps its cells' proportions as percentages and fills the cell; one that
// fits keeps its widths.
TEST(RtfTables, NestedTablesWiderThanTheirCellFitIntoIt) {
  struct TCase {
    const char* Name;
    std::string NestedDefs;
    std::vector<int32_t> Widths;  // the nested cells' BestWidth
    int32_t TableWidth;
  } Cases[] = {
      {"against the page", "\\trautofit1\\cellx3000\\cellx9000", {-33, -67}, 0},
      {"against the page, a table width", "\\trftsWidth3\\trwWidth9000\\cellx4500\\cellx9000", {-50, -50}, 0},
      {"against its cell", "\\cellx600\\cellx1800", {40, 80}, 0},
      {"a percent table", "\\trftsWidth2\\trwWidth5000\\cellx4500\\cellx9000", {-50, -50}, -100},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDoc Doc;
    const std::string Inner =
        "\\pard\\intbl\\itap2 x\\nestcell y\\nestcell{\\*\\nesttableprops\\trowd" + C.NestedDefs + "\\nestrow}";
    ASSERT_EQ(Load(Doc.D, Rtf("\\trowd\\cellx1000\\cellx3000\\pard\\intbl a\\cell" + Inner +
                              "\\pard\\intbl\\itap1 b\\cell\\row\\pard tail\\par")),
              rtf_rr_Ok);
    TRVTableItemInfo& Outer = OnlyTable(Doc.D);
    EXPECT_EQ(Outer.GetCell(0, 0)->BestWidth, Round32(1000 * 96 / 1440.0));
    auto Nested = TablesOf(*Outer.GetCell(0, 1));
    ASSERT_EQ(Nested.size(), 1u);
    std::vector<int32_t> Widths;
    Nested[0]->Rows().ForEachCell([&](int, int, TRVTableCellData& Cell) { Widths.push_back(Cell.BestWidth); });
    EXPECT_EQ(Widths, C.Widths);
    EXPECT_EQ(Nested[0]->BestWidth, C.TableWidth);
  }
}

// An outermost table that would pass the page's right edge keeps its cells' proportions as
// percentages and fills the text width; one that ends inside the page (if in the right margin)
// keeps its widths.
TEST(RtfTables, TablesWiderThanThePageFitItsText) {
  struct TCase {
    const char* Name;
    std::string Page, Defs;
    std::vector<int32_t> Widths;
  } Cases[] = {
      // A4 with margins of 2 and 1 cm: the page ends 10772 twips right of the text's left edge.
      {"full width", "\\paperw11906\\margl1134\\margr567", "\\cellx13107\\cellx65535", {-20, -80}},
      {"into the margin",
       "\\paperw11906\\margl1134\\margr567",
       "\\cellx5000\\cellx10700",
       {Round32(5000 * 96 / 1440.0), Round32(5700 * 96 / 1440.0)}},
      // No page given: RTF's default page (12240 twips, margins of 1800) ends at 10440.
      {"the default page", "", "\\cellx6000\\cellx12000", {-50, -50}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDoc Doc;
    ASSERT_EQ(Load(Doc.D, Rtf(C.Page + Row(C.Defs, {"a", "b"}) + "\\pard tail\\par")), rtf_rr_Ok);
    TRVTableItemInfo& T = OnlyTable(Doc.D);
    std::vector<int32_t> Widths;
    T.Rows().ForEachCell([&](int, int, TRVTableCellData& Cell) { Widths.push_back(Cell.BestWidth); });
    EXPECT_EQ(Widths, C.Widths);
    EXPECT_EQ(T.BestWidth, 0);
  }
}

// AbiWord's table (its nested table's edges against the page) laid out on the page's text width:
// the outer table fits the page (its cells' edges give the widths, the cells' borders come on
// top) and the nested table its cell.
TEST(RtfTables, AbiWordsNestedTableFitsThePage) {
  RegisterEngine();
  const int32_t TextWidth = Round32(9025 * 96 / 1440.0);
  test::TFixedTableDoc Doc(TextWidth);
  auto P = EditorOptions();
  ASSERT_EQ(P.ReadFromFile(Data / "abiword_tables.rtf", Doc.Data.get()), rtf_rr_Ok);
  Doc.Format();
  TRVTableItemInfo& Outer = OnlyTable(*Doc.Data);
  EXPECT_LE(Outer.GetTotalWidth(), TextWidth + 2 * Outer.ColCount() * Outer.CellBorderWidth);
  auto Nested = TablesOf(*Outer.GetCell(2, 1));
  ASSERT_EQ(Nested.size(), 1u);
  EXPECT_LE(Nested[0]->GetTotalWidth(), Outer.GetCell(2, 1)->TextWidth);
  // The middle column is no wider than the others (the nested table no longer widens it).
  const auto& W = Outer.FormattingInfo().ColumnWidths;
  ASSERT_EQ(W.size(), 3u);
  EXPECT_LE(W[1], W[0] + 2);
}

TEST(RtfTables, UnclosedLastRowKeepsEveryCellsText) {
  // In-table text never closed by \row comes after the table as ordinary paragraphs.
  TDoc Doc;
  ASSERT_EQ(Load(Doc.D, Rtf(Row("\\cellx1000\\cellx2000", {"a", "b"}) + "\\pard\\intbl one\\cell two\\cell three")),
            rtf_rr_Ok);
  EXPECT_EQ(Text(Doc.D), "{[a] [b]}|one|two|three");
  TDoc NoRow;
  ASSERT_EQ(Load(NoRow.D, Rtf("\\trowd\\cellx1000\\cellx2000\\pard\\intbl one\\cell two\\cell three")), rtf_rr_Ok);
  EXPECT_EQ(Text(NoRow.D), "one|two|three");
  EXPECT_TRUE(TablesOf(NoRow.D).empty());
}

// A row after a wider one holds only its own cells' text, whatever way its cells end.
TEST(RtfTables, RowsAfterWiderRowsHoldOnlyTheirOwnText) {
  const std::string Wide = Row("\\cellx1000\\cellx2000\\cellx3000", {"a", "b", "c"});
  const struct {
    const char* Name;
    std::string Body;
    const char* Text;
  } Cases[] = {
      {"Narrower", Wide + Row("\\cellx1000\\cellx2000", {"d", "e"}), "{[a] [b] [c] / [d] [e] []}|after"},
      {"MoreCellsThanDefined", Wide + Row("\\cellx1000", {"x", "y", "z"}), "{[a] [b] [c] / [x|y|z] [] []}|after"},
      {"Unclosed", Wide + "\\pard\\intbl one\\cell two", "{[a] [b] [c]}|one|twoafter"},
      {"NoDefinitions", Wide + "\\trowd\\pard\\intbl p\\cell q\\cell\\row", "{[a] [b] [c] / [p] [q] []}|after"},
      {"Merged",
       Wide + Row("\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000", {"m", "", "n"}) +
           Row("\\clvmgf\\cellx1000\\cellx3000", {"v", "w"}) + Row("\\clvmrg\\cellx1000\\cellx3000", {"", "u"}),
       "{[a] [b] [c] / [m] [n] / [v] [w] / [u]}|after"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDoc Doc;
    ASSERT_EQ(Load(Doc.D, Rtf(C.Body + "\\pard after\\par")), rtf_rr_Ok);
    EXPECT_EQ(Text(Doc.D), C.Text);
  }
}

TEST(RtfTables, IgnoreTablesLeavesCellsAsParagraphs) {
  TDoc Doc;
  auto P = EditorOptions();
  P.IgnoreTables = true;
  ASSERT_EQ(Load(Doc.D, Rtf(Row("\\cellx1000\\cellx2000", {"a", "b"})), P), rtf_rr_Ok);
  EXPECT_TRUE(TablesOf(Doc.D).empty());
  EXPECT_EQ(Text(Doc.D), "a|b");
}

TEST(RtfTables, PageBreakBeforeATableGoesToTheTable) {
  TDoc Doc;
  ASSERT_EQ(Load(Doc.D, Rtf("x\\par\\page " + Row("\\cellx1000", {"a"}) + "\\pard y\\par")), rtf_rr_Ok);
  TRVTableItemInfo& T = OnlyTable(Doc.D);
  EXPECT_TRUE(T.GetPageBreakBefore());
  EXPECT_FALSE(Doc.D.GetItem(Doc.D.GetItemCount() - 1)->GetPageBreakBefore());
}

// A page break in a cell ends the paragraph there, as it does outside a table, so the words
// on either side stay apart; the page break itself waits for the item after the table.
TEST(RtfTables, APageBreakInACellEndsItsParagraph) {
  const struct {
    const char* Name;
    std::string Cell;
    const char* Text;
  } Cases[] = {
      {"inside a paragraph", "cellbreak\\page more", "{[cellbreak|more]}|after"},
      {"two breaks", "one\\page two\\page three", "{[one|two|three]}|after"},
      {"after a paragraph's end", "one\\par\\page two", "{[one|two]}|after"},
      {"at the cell's start", "\\page one two", "{[one two]}|after"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDoc Doc;
    ASSERT_EQ(Load(Doc.D, Rtf(Row("\\cellx2000", {C.Cell}) + "\\pard after\\par")), rtf_rr_Ok);
    EXPECT_EQ(Text(Doc.D), C.Text);
    EXPECT_TRUE(Doc.D.GetItem(Doc.D.GetItemCount() - 1)->GetPageBreakBefore());
  }
}

TEST(RtfTables, ListsInsideCellsKeepTheirMarkers) {
  TDoc Doc;
  const std::string Lists =
      "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
      "{\\levelnumbers\\'01;}}\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}";
  ASSERT_EQ(Load(Doc.D, Rtf(Lists + "\\trowd\\cellx2000\\pard\\intbl\\ls1 one\\par\\ls1 two\\cell\\row")), rtf_rr_Ok);
  TRVTableItemInfo& T = OnlyTable(Doc.D);
  TRVTableCellData& Cell = *T.GetCell(0, 0);
  int Markers = 0;
  for (int I = 0; I < Cell.GetItemCount(); ++I) Markers += Cell.GetItem(I)->StyleNo == rvsListMarker;
  EXPECT_EQ(Markers, 2);
  // Numbered within the document once the table is in it.
  auto* Second = dynamic_cast<TRVMarkerItemInfo*>(Cell.GetItem(2));
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(Second->DisplayString, "2.");
}

TEST(RtfTables, HostileTablesStayBounded) {
  // Edges past the column bound count as known ones; cells past it join the row's last cell.
  std::string Defs, Many;
  for (int I = 1; I <= MaxRTFTableColumns + 50; ++I) Defs += "\\cellx" + std::to_string(I * 10);
  for (int I = 0; I < MaxRTFTableColumns + 50; ++I) Many += "c\\cell ";
  TDoc Doc;
  ASSERT_EQ(Load(Doc.D, Rtf("\\trowd" + Defs + "\\pard\\intbl " + Many + "\\row" + Row("\\cellx5", {"z"}))), rtf_rr_Ok);
  TRVTableItemInfo& T = OnlyTable(Doc.D);
  EXPECT_LE(T.ColCount(), MaxRTFTableColumns);
  EXPECT_EQ(T.Rows().CheckGrid(), "");
  const std::string S = Text(Doc.D);
  EXPECT_EQ(static_cast<int>(std::count(S.begin(), S.end(), 'c')), MaxRTFTableColumns + 50);
  EXPECT_NE(S.find("[z]"), std::string::npos);
  // Edges that go backwards and absurd values make a sound grid.
  TDoc Odd;
  ASSERT_EQ(Load(Odd.D, Rtf(Row("\\cellx2000\\cellx1000\\cellx-5", {"a", "b", "c"}) +
                            Row("\\trleft-2147483647\\cellx2147483647", {"d"}) + Row("\\cellx0\\cellx0", {"e", "f"}))),
            rtf_rr_Ok);
  EXPECT_EQ(OnlyTable(Odd.D).Rows().CheckGrid(), "");
  const std::string OddText = Text(Odd.D);
  for (const char* W : {"a", "b", "c", "d", "e", "f"}) EXPECT_NE(OddText.find(W), std::string::npos) << W;
}

TEST(RtfTables, TheSlotBudgetTurnsFurtherRowsIntoParagraphs) {
  // A 4-byte \row repeats the row definition: past the import's slot budget rows come as text.
  TDoc Doc;
  constexpr int64_t Budget = 2000;
  RegisterRTFTableImport(Budget);
  std::string Defs;
  for (int I = 1; I <= 100; ++I) Defs += "\\cellx" + std::to_string(I * 10);
  std::string Body = "\\trowd" + Defs + "\\pard\\intbl ";
  for (int R = 0; R < 40; ++R) Body += "r" + std::to_string(R) + "\\cell\\row ";
  const int Status = Load(Doc.D, Rtf(Body));
  RegisterRTFTableImport();
  ASSERT_EQ(Status, rtf_rr_Ok);
  auto Tables = TablesOf(Doc.D);
  ASSERT_EQ(Tables.size(), 1u);
  EXPECT_EQ(Tables[0]->RowCount(), 20);
  // Rows past the budget keep their text, in order, after the table.
  const std::string S = Text(Doc.D);
  EXPECT_NE(S.find("[r19]"), std::string::npos);
  EXPECT_NE(S.find("}|r20|"), std::string::npos);
  EXPECT_EQ(S.substr(S.size() - 4), "|r39");
}

// ---- files written by other programs ----

struct TFixture {
  const char* File;
  std::vector<std::string> Shapes;  // outer table, then nested ones
  std::string Text;
};

// Every item of a document and of its tables' cells, with what a join of runs looks at.
std::string Items(TCustomRVData& D) {
  std::string S;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    TCustomRVItemInfo* It = D.GetItem(I);
    S += std::to_string(It->StyleNo) + "/" + std::to_string(It->ParaNo) + "/" + std::to_string(It->ItemOptions) + "/" +
         It->Hint.Str() + "/" + It->Tag.AsString() + "/" + (It->Checkpoint ? It->Checkpoint->Name : "") + ":" +
         D.Items().Text(I) + "\n";
    std::unique_ptr<TRVStoreSubRVData> Store;
    for (TCustomRVData* Sub = It->GetSubRVData(Store, 0); Sub; Sub = It->GetSubRVData(Store, 4))
      S += "{\n" + Items(*Sub) + "}\n";
  }
  return S;
}

// A file loaded joins the runs of one style and paragraph while it is read; the items are
// those that reading every run into an item of its own and joining them afterwards gives.
TEST(RtfTables, LoadingJoinsRunsAsTheJoinAfterTheReading) {
  const std::string Body =
      "{\\colortbl;\\red255\\green0\\blue0;}"
      "one {two }three{\\b four}{\\b  five}\\tab six\\line seven{\\cf1 red}{\\cf1  red}"
      " plain{\\*\\bkmkstart mark}{\\bkmkend mark} mark{ after}\\page broken{ page}\\par"
      "{\\field{\\*\\fldinst HYPERLINK \"http://a.example/\"}{\\fldrslt link{ text}}}{ after}\\par"
      "\\u1488?{\\u1489?}{ \\u1490?} x{ y}\\par" +
      Row("\\clvmgf\\cellx1000\\cellx2000", {"a{ b}{\\i c}{\\i  d}", "e{ f}"}) +
      Row("\\clvmrg\\cellx1000\\cellx2000", {"g{ h}", "i{ j}"}) + "\\pard tail{ end}\\par";
  // Unicode words with plain text between them (as LibreOffice writes Greek), in fonts and
  // places where the plain text goes into the Unicode run and where it does not.
  const std::string Words =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}"
      "{\\f2\\fcharset2 Symbol;}{\\f3\\fcharset128 MS Mincho;}}"
      "\\u945\\'3f\\u946\\'3f \\u947\\'3f, \\u948\\'3f.\\par "
      "caf\\u233\\'e9 au \\u945\\'3f lait\\par x \\u233\\'e9 y \\u945\\'3f z\\par "
      "{\\f1 \\u1078\\'e6\\u1080\\'e8 \\u1079\\'e7 abc \\u945\\'3f d}\\par "
      "{\\f1 \\u945\\'3f b \\u1078\\'e6 c}\\par {\\f2 \\u945\\'3f a \\u61473\\'21 b}\\par "
      "{\\f3 \\u945\\'3f a\\u946\\'3f}\\par {\\f9 \\u945\\'3f a \\u61623\\'b7 b}\\par "
      "{\\v \\u945\\'3f a}\\u946\\'3f b{\\b \\u947\\'3f c}\\par "
      "{\\field{\\*\\fldinst HYPERLINK \"http://b.example/\"}{\\fldrslt \\u945\\'3f a \\u946\\'3f}} c\\par "
      "\\u945\\'3f{\\*\\bkmkstart g}{\\*\\bkmkend g} a \\u946\\'3f b\\par "
      "\\page \\u945\\'3f a \\u946\\'3f\\par \\uc0\\u945 a\\u946  b\\{ c\\u947 \\tab d\\par " +
      Row("\\cellx1000\\cellx2000", {"\\u945\\'3f a \\u946\\'3f b", "\\page \\u945\\'3f a"}) +
      "\\pard \\u945\\'3f end}";
  std::vector<std::string> Documents{Rtf(Body), Words};
  for (const char* File : {"libreoffice_tables.rtf", "abiword_tables.rtf", "pandoc_tables.rtf",
                           "libreoffice_scripts.rtf", "pandoc_links.rtf", "libreoffice_lists.rtf", "hint_link.rtf"})
    Documents.push_back(ReadFileBytes(Data / File));
  for (const std::string& Document : Documents) {
    SCOPED_TRACE(Document.substr(0, 60));
    TDoc Loaded;
    Loaded.D.Props = std::make_unique<TRVRTFReaderPropertiesImpl>(EditorOptions());
    TMemoryStream M(Document);
    ASSERT_EQ(Loaded.D.LoadRTFFromStream(M, Data), rtf_rr_Ok);
    TDoc Joined;
    auto P = EditorOptions();
    P.BasePath = Data;
    TMemoryStream M2(Document);
    ASSERT_EQ(P.ReadFromStream(M2, &Joined.D), rtf_rr_Ok);
    const int Read = Joined.D.GetItemCount();
    Joined.D.NormalizeItems(0, Read - 1);
    if (&Document == &Documents.front()) {
      EXPECT_LT(Joined.D.GetItemCount(), Read);
    }
    EXPECT_EQ(Items(Loaded.D), Items(Joined.D));
    EXPECT_EQ(Loaded.Style->TextStyles().Count(), Joined.Style->TextStyles().Count());
    EXPECT_EQ(Loaded.Style->ParaStyles().Count(), Joined.Style->ParaStyles().Count());
  }
}

TEST(RtfTables, TablesOfOtherProgramsMapOntoGrids) {
  const TFixture Fixtures[] = {
      // Wide spans two columns (its edge lies between the next row's), Tall two rows; a nested
      // table in the third row.
      // LibreOffice writes the nested table into the cell of "Outer" and one \cell more than the
      // row defines (it joins the last cell).
      {"libreoffice_tables.rtf",
       {"2x1 - 1x2 / 1 1 - / 1 1 1", "1 1"},
       "Before the table.|{[Wide] [Tall] / [Left] [Right] / [Outer|{[In1] [In2]}] [] [End]}|After the table."},
      {"abiword_tables.rtf",
       {"2x1 - 1x2 / 1 1 - / 1 1 1", "1 1"},
       "Before the table.|{[Wide] [Tall] / [Left] [Right] / [Outer] [{[In1] [In2]}] [End]}|After the table."},
      {"pandoc_tables.rtf",
       {"1 1 1 / 1 1 1 / 1 1 1"},
       "Before the table.|{[Name] [Count] [Note] / [Apple] [3] [red] / [Pear] [12] [yellow]}|After the table."},
  };
  for (const auto& F : Fixtures) {
    SCOPED_TRACE(F.File);
    TDoc Doc;
    auto P = EditorOptions();
    ASSERT_EQ(P.ReadFromFile(Data / F.File, &Doc.D), rtf_rr_Ok);
    std::string S = Text(Doc.D);
    // Paragraphs of empty text (cells' trailing paragraphs) do not matter here.
    for (size_t I; (I = S.find("||")) != std::string::npos;) S.erase(I, 1);
    if (!S.empty() && S.back() == '|') S.pop_back();
    for (const char* Empty : {"[|", "|]", "{|"})
      for (size_t I; (I = S.find(Empty)) != std::string::npos;) S.erase(Empty[0] == '|' ? I : I + 1, 1);
    EXPECT_EQ(S, F.Text);
    TRVTableItemInfo& T = OnlyTable(Doc.D);
    std::vector<std::string> Shapes{GridShape(T.Rows())};
    T.Rows().ForEachCell([&](int, int, TRVTableCellData& Cell) {
      for (auto* N : TablesOf(Cell)) Shapes.push_back(GridShape(N->Rows()));
    });
    EXPECT_EQ(Shapes, F.Shapes);
    EXPECT_EQ(T.Rows().CheckGrid(), "");
  }
}

// ---- our own RTF ----

// A table with merged cells, a nested table, widths, colours and borders, written by our RTF
// writer and read back by our reader: the same spans, widths (the private words) and colours.
TEST(RtfTables, OurTablesComeBackFromOurRtf) {
  test::TTableDoc Src;
  RegisterEngine();
  TRVTableItemInfo* T = Src.AddTable(3, 3);
  T->Rows().MergeCells(0, 0, 2, 1, false, false);
  T->Rows().MergeCells(0, 2, 1, 2, false, false);
  T->BestWidth = 500;
  // Cells without a colour are written in the colour they show: the table's, else the page's.
  T->Color = clNone;
  Src.Style.Color = clNone;
  T->BorderWidth = 2;
  T->CellBorderWidth = 1;
  T->BorderColor = 0x123456;
  T->BorderLightColor = 0x123456;
  T->BorderStyle = rvtbColor;
  T->CellBorderColor = 0x00AA00;
  T->CellBorderLightColor = 0x00AA00;
  T->CellBorderStyle = rvtbColor;
  T->CellPadding = 3;
  T->CellHSpacing = T->CellVSpacing = 4;
  const char* Texts[3][3] = {{"A1", nullptr, "C1"}, {"A2", "B2", nullptr}, {"A3", "B3", "C3"}};
  const int32_t Widths[3][3] = {{200, 0, -30}, {100, 100, 0}, {-20, 50, 150}};
  const TColor Colors[3][3] = {{0x0000FF, 0, clNone}, {clNone, 0xFFFF00, 0}, {0x808080, clNone, 0x00FF00}};
  T->Rows().ForEachCell([&](int R, int C, TRVTableCellData& Cell) {
    Cell.Clear();
    Cell.AddText(Texts[R][C], 0, 0);
    Cell.BestWidth = Widths[R][C];
    Cell.Color = Colors[R][C];
    Cell.BestHeight = 10 * (R + 1);
  });
  T->GetCell(2, 2)->VisibleBorders.SetValues(true, false, true, false);
  T->GetCell(1, 0)->BorderColor = 0xFF00FF;
  T->GetCell(1, 0)->BorderLightColor = 0xFF00FF;
  TRVTableItemInfo* Inner = Src.AddTable(2, 2, T->GetCell(1, 1));
  Inner->Rows().MergeCells(0, 0, 1, 2, false, false);
  Inner->GetCell(0, 0)->BestWidth = 40;
  Inner->GetCell(0, 1)->Color = 0x00FFFF;
  Src.Data.AddText("after", 0, 0);
  TMemoryStream M;
  ASSERT_TRUE(
      Src.Data.SaveRTFToStream(M, "", false, 0, clWindow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));

  TDoc Doc;
  ASSERT_EQ(Load(Doc.D, M.DataString()), rtf_rr_Ok);
  TRVTableItemInfo& Back = OnlyTable(Doc.D);
  EXPECT_EQ(GridShape(Back.Rows()), GridShape(T->Rows()));
  EXPECT_EQ(Back.BestWidth, 500);
  EXPECT_EQ(Back.BorderWidth, 2);
  EXPECT_EQ(Back.CellBorderWidth, 1);
  EXPECT_EQ(Back.BorderColor, 0x123456);
  EXPECT_EQ(Back.BorderLightColor, 0x123456);
  EXPECT_EQ(Back.CellPadding, 3);
  EXPECT_EQ(Back.CellHSpacing, 4);
  EXPECT_EQ(Back.CellVSpacing, 4);
  T->Rows().ForEachCell([&](int R, int C, TRVTableCellData& Cell) {
    SCOPED_TRACE(std::to_string(R) + "," + std::to_string(C));
    const TRVTableCellData* B = Back.GetCell(R, C);
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->BestWidth, Cell.BestWidth);
    EXPECT_EQ(B->BestHeight, Cell.BestHeight);
    EXPECT_EQ(B->Color, Cell.Color);
    const TColor Border = Cell.BorderColor != clNone ? Cell.BorderColor : T->CellBorderColor;
    EXPECT_EQ(B->BorderColor == clNone ? Back.CellBorderColor : B->BorderColor, Border);
    EXPECT_TRUE(B->VisibleBorders.IsEqual(Cell.VisibleBorders));
  });
  auto Nested = TablesOf(*Back.GetCell(1, 1));
  ASSERT_EQ(Nested.size(), 1u);
  EXPECT_EQ(GridShape(Nested[0]->Rows()), GridShape(Inner->Rows()));
  EXPECT_EQ(Nested[0]->GetCell(0, 0)->BestWidth, 40);
  EXPECT_EQ(Nested[0]->GetCell(0, 1)->Color, 0x00FFFF);
  // The cell ends with its nested table, as it did.
  EXPECT_EQ(Text(Doc.D), "{[A1] [C1] / [A2] [B2|{[] [] / []}] / [A3] [B3] [C3]}|after");
}

// A nested table that is the last thing in its cell: the outer cell's end and the next cells
// stay in the outer table, at the top level and one level down.
TEST(RtfTables, ACellEndingInANestedTableKeepsTheNextCellsOutside) {
  struct TCase {
    const char* Name;
    bool InsideAnotherTable;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"top level", false, "{[A1] [B1] [C1] / [A2] [{[N1] [N2] / [N3] [N4]}] [C2]}|after"},
      {"one level down", true, "{[{[A1] [B1] [C1] / [A2] [{[N1] [N2] / [N3] [N4]}] [C2]}]}|after"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TTableDoc Src;
    RegisterEngine();
    TCustomRVData* Host = &Src.Data;
    if (C.InsideAnotherTable) {
      TRVTableItemInfo* Outer = Src.AddTable(1, 1);
      Outer->GetCell(0, 0)->Clear();
      Host = Outer->GetCell(0, 0);
    }
    TRVTableItemInfo* T = Src.AddTable(2, 3, Host);
    const char* Texts[2][3] = {{"A1", "B1", "C1"}, {"A2", nullptr, "C2"}};
    T->Rows().ForEachCell([&](int R, int Col, TRVTableCellData& Cell) {
      Cell.Clear();
      if (Texts[R][Col]) Cell.AddText(Texts[R][Col], 0, 0);
    });
    TRVTableItemInfo* Inner = Src.AddTable(2, 2, T->GetCell(1, 1));
    const char* InnerTexts[2][2] = {{"N1", "N2"}, {"N3", "N4"}};
    Inner->Rows().ForEachCell([&](int R, int Col, TRVTableCellData& Cell) {
      Cell.Clear();
      Cell.AddText(InnerTexts[R][Col], 0, 0);
    });
    Src.Data.AddText("after", 0, 0);
    TMemoryStream M;
    ASSERT_TRUE(
        Src.Data.SaveRTFToStream(M, "", false, 0, clWindow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0));
    TDoc Doc;
    ASSERT_EQ(Load(Doc.D, M.DataString()), rtf_rr_Ok);
    EXPECT_EQ(Text(Doc.D), C.Expected) << M.DataString();
  }
}

// ---- HTML ----

TEST(HtmlTables, TheImporterBuildsRealTableItems) {
  TDoc Doc;
  TRvHtmlImporter Imp;
  Imp.RVData = &Doc.D;
  Imp.LoadHtml(ReadFileBytes(Data / "tables.html"));
  TRVTableItemInfo& T = OnlyTable(Doc.D);
  EXPECT_EQ(GridShape(T.Rows()), "2x1 - 1x2 / 1 1 - / 1 1 1");
  EXPECT_EQ(T.Rows().CheckGrid(), "");
  EXPECT_EQ(T.BorderWidth, 1);
  EXPECT_EQ(T.CellBorderWidth, 1);
  EXPECT_EQ(T.GetCell(0, 0)->Color, 0x00FFFF);
  auto Nested = TablesOf(*T.GetCell(2, 1));
  ASSERT_EQ(Nested.size(), 1u);
  EXPECT_EQ(GridShape(Nested[0]->Rows()), "1 1");
  // Every cell has a paragraph, empty cells too.
  T.Rows().ForEachCell([](int, int, TRVTableCellData& C) { EXPECT_GE(C.GetItemCount(), 1); });
  SetHtmlTableFactory(nullptr);
}

TEST(HtmlTables, ARowSpanPastTheLastRowEndsAtIt) {
  struct TCase {
    const char* Html;
    const char* Shape;
  };
  const TCase Cases[] = {
      {"<table><tr><td rowspan=5>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "1x2 1 / - 1"},
      {"<table><tr><td colspan=3 rowspan=1000>a</td></tr></table>", "3x1 - -"},
      {"<table><tr><td>a</td><td rowspan=3>b</td></tr><tr><td rowspan=9>c</td></tr></table>", "1 1x2 / 1 -"},
      // A table the page leaves open ends at its last row too.
      {"<table><tr><td rowspan=1000>a<td>b", "1 1"},
      // Spans within the rows stay as written.
      {"<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td><td>e</td></tr></table>",
       "1x2 1 / - 1 / 1 1"},
  };
  for (const TCase& C : Cases) {
    TDoc Doc;
    TRvHtmlImporter Imp;
    Imp.RVData = &Doc.D;
    Imp.LoadHtml(C.Html);
    TRVTableItemInfo& T = OnlyTable(Doc.D);
    EXPECT_EQ(GridShape(T.Rows()), C.Shape) << C.Html;
    EXPECT_EQ(T.Rows().CheckGrid(), "") << C.Html;
  }
  // In a nested table as well.
  TDoc Doc;
  TRvHtmlImporter Imp;
  Imp.RVData = &Doc.D;
  Imp.LoadHtml("<table><tr><td><table><tr><td rowspan=40>a</td><td>b</td></tr></table></td></tr></table>");
  auto Nested = TablesOf(*OnlyTable(Doc.D).GetCell(0, 0));
  ASSERT_EQ(Nested.size(), 1u);
  EXPECT_EQ(GridShape(Nested[0]->Rows()), "1 1");
  SetHtmlTableFactory(nullptr);
}

TEST(HtmlTables, ListsInsideCellsAreNumberedOnADirectLoad) {
  TDoc Doc;
  TRvHtmlImporter Imp;
  Imp.RVData = &Doc.D;
  Imp.LoadHtml("<p>Before</p><table><tr><td><ol><li>one</li><li>two</li><li>three</li></ol></td></tr></table>");
  TRVTableItemInfo& T = OnlyTable(Doc.D);
  TRVTableCellData& Cell = *T.GetCell(0, 0);
  std::vector<std::string> Numbers;
  for (int I = 0; I < Cell.GetItemCount(); ++I)
    if (auto* M = dynamic_cast<TRVMarkerItemInfo*>(Cell.GetItem(I))) Numbers.push_back(M->DisplayString);
  EXPECT_EQ(Numbers, (std::vector<std::string>{"1.", "2.", "3."}));
  SetHtmlTableFactory(nullptr);
}

}  // namespace
}  // namespace quillamy
