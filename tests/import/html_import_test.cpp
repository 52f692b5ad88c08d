// HTML pages into documents: the model the importer builds from small pages, pages other
// programs wrote, the clipboard's HTML, pictures, and hostile pages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "import/document_normaliser.h"
#include "import/html_importer.h"
#include "import/rtf_reader_properties.h"
#include "model/rv_clipboard_formats.h"
#include "model/rv_font_info.h"
#include "model/rv_graphic_item.h"
#include "model/rv_list_info.h"
#include "model/rv_marker_item.h"
#include "model/rv_para_info.h"
#include "model/rv_style.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"
#include "platform/host/headless_window_host.h"
#include "tests/model/test_rv_data.h"

namespace quillamy {
namespace {

const std::filesystem::path Data = std::filesystem::path(QUILLAMY_TEST_DATA) / "import" / "html";

struct TDoc {
  TDoc() : Style(std::make_unique<TRVStyle>()), D(Style.get(), rvoTagsArePChars) { Style->DefCodePage = 1252; }
  std::unique_ptr<TRVStyle> Style;
  test::TTestRVData D;
};

// One document as text: paragraphs on lines, markers as [kind start], pictures as [pic],
// breaks as [hr], links as {text|target}.
std::string Describe(TCustomRVData& D) {
  std::string S;
  const TRVStyle* St = D.GetRVStyle();
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const auto* It = D.GetItem(I);
    if (I > 0 && It->StartsParagraph()) S += "\n";
    if (I > 0 && It->GetLineBreakBefore()) S += "/";
    if (It->StyleNo == rvsListMarker) {
      const auto* M = static_cast<const TRVMarkerItemInfo*>(It);
      const TRVListLevel* L = St->ListStyles().Items(M->ListNo)->Levels().Items(M->Level);
      std::string Kind = L->FormatString == "\xB7"   ? "disc"
                         : L->FormatString == "o"    ? "circle"
                         : L->FormatString == "\xA7" ? "square"
                         : L->FormatString.empty()   ? "none"
                                                     : "";
      if (L->ListType == rvlstDecimal) Kind = "1";
      if (L->ListType == rvlstLowerAlpha) Kind = "a";
      S += "[" + Kind + (L->HasNumbering() ? " " + std::to_string(M->StartFrom) : "") + " L" +
           std::to_string(M->Level) + "]";
    } else if (It->StyleNo == rvsPicture || It->StyleNo == rvsHotPicture) {
      S += "[pic]";
    } else if (It->StyleNo == rvsBreak) {
      S += "[hr]";
    } else if (It->StyleNo >= 0) {
      const std::string T = Utf16ToUtf8(D.GetItemTextW(I));
      if (St->TextStyles().Items(It->StyleNo)->Jump)
        S += "{" + T + "|" + It->Tag.AsString() + "}";
      else
        S += T;
    }
  }
  return S;
}

std::string ReadFile(const std::string& Name) { return ReadFileBytes(Data / Name); }

std::string Import(TDoc& Doc, const std::string& Html, bool Normalize = true) {
  TRvHtmlImporter Imp;
  Imp.RVData = &Doc.D;
  Imp.LoadHtml(Html);
  if (Normalize) NormalizeRVData(&Doc.D);
  return Describe(Doc.D);
}

const TFontInfo& StyleOf(TDoc& Doc, int ItemNo) {
  return *Doc.Style->TextStyles().Items(Doc.D.GetItem(ItemNo)->StyleNo);
}

int FindItem(TCustomRVData& D, const std::string& Utf8) {
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (D.GetItem(I)->StyleNo >= 0 && Utf16ToUtf8(D.GetItemTextW(I)) == Utf8) return I;
  return -1;
}

TEST(HtmlImport, FixturesBuildTheExpectedModel) {
  struct Case {
    const char* File;
    const char* Expected;
  };
  const Case Cases[] = {
      {"lists.html", "[disc L0]disc \n[circle L1]circle \n[square L2]square \n[a 3 L0]third \n[a 4 L0]fourth "},
      {"pre.html", "\n  two  spaces\nline\ttab\n\n\nend"},
      {"headings.html", "\nTitle\n\nBody bold struck still bold plain\n\nCentred"},
      {"entities.html",
       "\n\xE2\x82\xAC"
       "5 \xE2\x80\x94 it\xE2\x80\x99s \xE2\x80\xA6 'q' \xE2\x98\xBA \xE2\x98\x83 AT&T \xC2\xA9 2026 "
       "\xC3\x9B ? ? a < b &<>\" x"},
      {"cyrillic_1251.html",
       "\n\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80 "
       "\xE2\x80\x94 \xC2\xA9"},
      // Without a table item the cells are paragraphs of the document, in reading order.
      {"table_spans.html", "wide\ntall\nleft\nright\n\nafter"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.File);
    TDoc Doc;
    EXPECT_EQ(Import(Doc, ReadFile(C.File)), C.Expected);
  }
}

TEST(HtmlImport, TextStylesFollowInlineTagsAndHeadings) {
  TDoc Doc;
  Import(Doc, ReadFile("headings.html"));
  const TFontInfo& Title = StyleOf(Doc, FindItem(Doc.D, "Title"));
  EXPECT_EQ(Title.Size, 36);
  EXPECT_EQ(Title.Style, TFontStyles(fsBold));
  EXPECT_TRUE(Title.Unicode);
  // Closing bold restores the style before it, also after strike-out inside it.
  TDoc Doc2;
  TRvHtmlImporter Imp;
  Imp.RVData = &Doc2.D;
  Imp.LoadHtml("a<b>b<strike>c</strike>d</b>e");
  ASSERT_EQ(Doc2.D.GetItemCount(), 5);
  EXPECT_EQ(Doc2.D.GetItem(0)->StyleNo, Doc2.D.GetItem(4)->StyleNo);
  EXPECT_EQ(Doc2.D.GetItem(1)->StyleNo, Doc2.D.GetItem(3)->StyleNo);
  EXPECT_EQ(StyleOf(Doc2, 2).Style, TFontStyles(fsBold) | TFontStyles(fsStrikeOut));
  EXPECT_EQ(StyleOf(Doc2, 2).Size, 12);
  EXPECT_EQ(StyleOf(Doc2, 0).FontName, "Times New Roman");
  // The centred heading has a centred paragraph style; preformatted text its own font.
  const int C = FindItem(Doc.D, "Centred");
  EXPECT_EQ(Doc.Style->ParaStyles().Items(Doc.D.GetItem(C)->ParaNo)->Alignment, rvaCenter);
  TDoc Doc3;
  Import(Doc3, ReadFile("pre.html"));
  EXPECT_EQ(StyleOf(Doc3, FindItem(Doc3.D, "  two  spaces")).FontName, "Courier New");
}

TEST(HtmlImport, ParagraphsBreaksAndAlignment) {
  struct Case {
    const char* Html;
    const char* Expected;
  };
  const Case Cases[] = {
      {"<p>one</p><p>two</p>", "\none\n\ntwo"},  // a paragraph gives an empty line before it
      {"a<br>b", "a\nb"},                        // text after br starts a paragraph
      {"<br><br>x", "\n\nx"},
      {"x<hr>y", "x\n[hr]\ny"},
      {"<a name=top></a>t", "t"},
      {"<a href=\"u.html\">go <b>now</b></a> later", "{go |u.html}{now|u.html} later"},
      {"<a href=\"#sec\">in page</a>", "{in page|#sec}"},
      // A later paragraph of an item continues the item on a new line, without a marker.
      {"<ul><li><p>a</p><p>b</p></ul>", "[disc L0]a/b"},
      {"<ol><li>a<ul><li>b</ul>c<li>d</ol>", "[1 1 L0]a\n[circle L1]b/c\n[1 2 L0]d"},
      {"<li>orphan", "[disc L0]orphan"},
      {"<ol><li value=7>x<li>y</ol>", "[1 7 L0]x\n[1 8 L0]y"},
      {"<ol start=99999999999><li>x</ol>", "[1 99999 L0]x"},  // bounded
      {"<title>T &amp; C</title>body", "body"},
      {"<script>if (a<b) x();</script><style>p{}</style>s", "s"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Html);
    TDoc Doc;
    EXPECT_EQ(Import(Doc, C.Html), C.Expected);
  }
}

// dir="rtl"/"ltr" and the style's direction set the reading order of the paragraphs of p, div,
// body and td, which blocks inside inherit; a right-to-left block without an alignment of its
// own is right-aligned. Each page has the paragraphs "a" and "b" (in a table for td).
TEST(HtmlImport, ParagraphReadingOrder) {
  struct TCase {
    const char* Html;
    TRVBiDiMode A, B;
    TRVAlignment AlignA, AlignB;
  };
  const TCase Cases[] = {
      {"<p>a</p><p>b</p>", rvbdUnspecified, rvbdUnspecified, rvaLeft, rvaLeft},
      {"<p dir=\"rtl\">a</p><p>b</p>", rvbdRightToLeft, rvbdUnspecified, rvaRight, rvaLeft},
      {"<p dir=RTL align=left>a</p><p dir=ltr>b</p>", rvbdRightToLeft, rvbdLeftToRight, rvaLeft, rvaLeft},
      {"<p style=\"color: red; direction : rtl\">a</p><p style=\"direction:ltr\" dir=rtl>b</p>", rvbdRightToLeft,
       rvbdLeftToRight, rvaRight, rvaLeft},
      {"<div dir=rtl><p>a</p><p dir=ltr>b</p></div>", rvbdRightToLeft, rvbdLeftToRight, rvaRight, rvaLeft},
      {"<div dir=rtl align=center><p>a</p></div><p>b</p>", rvbdRightToLeft, rvbdUnspecified, rvaCenter, rvaLeft},
      {"<body dir=rtl><p>a</p><p align=left>b</p></body>", rvbdRightToLeft, rvbdRightToLeft, rvaRight, rvaLeft},
      {"<table><tr><td dir=rtl>a</td><td>b</td></tr></table>", rvbdRightToLeft, rvbdUnspecified, rvaRight, rvaLeft},
      {"<body dir=rtl><table><tr><td>a</td><td dir=ltr>b</td></tr></table></body>", rvbdRightToLeft, rvbdLeftToRight,
       rvaRight, rvaLeft},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Html);
    TDoc Doc;
    Import(Doc, C.Html);
    // Without a table item the cells are paragraphs of the document.
    const auto ParaOf = [&](const std::string& Letter) -> const TParaInfo* {
      const int Item = FindItem(Doc.D, Letter);
      return Item >= 0 ? Doc.Style->ParaStyles().Items(Doc.D.GetItem(Item)->ParaNo) : nullptr;
    };
    const TParaInfo* A = ParaOf("a");
    const TParaInfo* B = ParaOf("b");
    ASSERT_TRUE(A && B);
    EXPECT_EQ(A->BiDiMode, C.A);
    EXPECT_EQ(B->BiDiMode, C.B);
    EXPECT_EQ(A->Alignment, C.AlignA);
    EXPECT_EQ(B->Alignment, C.AlignB);
  }
}

TEST(HtmlImport, TitleBodyColoursAndComments) {
  TDoc Doc;
  TRvHtmlImporter Imp;
  Imp.RVData = &Doc.D;
  std::vector<std::string> Comments;
  Imp.OnComment = [&](TRvHtmlImporter&, const std::string& C) { Comments.push_back(C); };
  int Lines = 0;
  Imp.OnNewLine = [&](TRvHtmlImporter&) { ++Lines; };
  Imp.LoadHtml("<title>T &amp; C</title><body bgcolor=#00ff00 text=red><!--c-->x\ny\nz");
  EXPECT_EQ(Lines, 2);
  EXPECT_EQ(Imp.Title, "T & C");
  EXPECT_EQ(Doc.Style->Color, 0x00FF00);
  EXPECT_EQ(Doc.Style->TextStyles().Items(0)->Color, 0x0000FF);
  EXPECT_EQ(Comments, std::vector<std::string>{"<!--c-->"});
}

// The title is the text up to its end tag, as a browser shows it: tags in it are text,
// references decode, blanks collapse, and the page's first title is its title. Without an end
// tag there is no title and its text and all after it stay the page's, with a warning.
TEST(HtmlImport, TitleIsTheTextABrowserShows) {
  const struct {
    const char* Html;
    const char* Title;
    const char* Text;
    size_t Warnings;
  } Cases[] = {
      {"<title>Foo <i>bar</i> &amp; baz</title>body", "Foo <i>bar</i> & baz", "body", 0},
      {"<TITLE>\n  a&#32;&#x42;&lt;p&gt; \t&eacute;\n</TiTlE>x", "a B<p> \xc3\xa9", "x", 0},
      {"<title>First</title>a<title>Second</title>b", "First", "ab", 0},
      {"<title>Never ends<p>kept", "", "Never ends\n\nkept", 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Html);
    TDoc Doc;
    TRvHtmlImporter Imp;
    Imp.RVData = &Doc.D;
    Imp.LoadHtml(C.Html);
    EXPECT_EQ(Imp.Title, C.Title);
    EXPECT_EQ(Describe(Doc.D), C.Text);
    EXPECT_EQ(Imp.Warnings.size(), C.Warnings);
  }
}

// A table item stand-in: a grid of cell documents, merges recorded.
class TFakeTable : public THtmlTableBuilder {
 public:
  explicit TFakeTable(TCustomRVData* Owner, std::vector<std::string>* Log) : Owner_(Owner), Log_(Log) {
    Grid_.resize(1);
    Grid_[0].push_back(NewCell());
  }
  int RowCount() const override { return static_cast<int>(Grid_.size()); }
  int ColCount() const override { return static_cast<int>(Grid_[0].size()); }
  void AddRow() override {
    Grid_.emplace_back();
    for (int C = 0; C < ColCount(); ++C) Grid_.back().push_back(NewCell());
  }
  void AddColumn() override {
    for (auto& R : Grid_) R.push_back(NewCell());
  }
  TCustomRVData* Cell(int Row, int Col) override { return Grid_[Row][Col].get(); }
  void SetCellProps(int Row, int Col, THtmlCellProps& P) override {
    Log_->push_back("props " + std::to_string(Row) + "," + std::to_string(Col) + " w" + std::to_string(P.BestWidth));
  }
  void MergeCells(int Row, int Col, int ColSpan, int RowSpan) override {
    Log_->push_back("merge " + std::to_string(Row) + "," + std::to_string(Col) + " " + std::to_string(ColSpan) + "x" +
                    std::to_string(RowSpan));
    for (int R = Row; R < Row + RowSpan; ++R)
      for (int C = Col; C < Col + ColSpan; ++C)
        if (R != Row || C != Col) Grid_[R][C].reset();
  }
  void DeleteRowsFrom(int Row) override {
    Log_->push_back("rows " + std::to_string(Row));
    Grid_.resize(static_cast<size_t>(Row));
  }
  std::unique_ptr<TCustomRVItemInfo> TakeItem() override {
    auto T = std::make_unique<test::TTestTableItem>(Owner_);
    std::string Cells;
    for (auto& R : Grid_) {
      for (auto& C : R) {
        Cells += C ? "[" + Describe(*C) + "]" : "-";
        if (C) T->Cells.push_back(std::move(C));
      }
      Cells += "/";
    }
    Log_->push_back("table " + Cells);
    return T;
  }

 private:
  std::unique_ptr<test::TTestRVData> NewCell() { return std::make_unique<test::TTestRVData>(Owner_->GetRVStyle()); }
  TCustomRVData* Owner_;
  std::vector<std::string>* Log_;
  std::vector<std::vector<std::unique_ptr<test::TTestRVData>>> Grid_;
};

struct TFakeTables {
  explicit TFakeTables(std::vector<std::string>& Log, std::vector<THtmlTableProps>* Props = nullptr) {
    SetHtmlTableFactory([&Log, Props](TCustomRVData* Owner, THtmlTableProps& P) {
      if (Props) Props->push_back(std::move(P));
      return std::make_unique<TFakeTable>(Owner, &Log);
    });
  }
  ~TFakeTables() { SetHtmlTableFactory(nullptr); }
};

int Tables(const std::vector<std::string>& Log) {
  return static_cast<int>(
      std::count_if(Log.begin(), Log.end(), [](const std::string& L) { return L.rfind("table", 0) == 0; }));
}

TEST(HtmlImport, TablesThroughTheTableHook) {
  std::vector<std::string> Log;
  std::vector<THtmlTableProps> Props;
  TFakeTables Fake(Log, &Props);
  TDoc Doc;
  Import(Doc, ReadFile("table_spans.html"));
  EXPECT_EQ(Log, (std::vector<std::string>{"props 0,0 w0", "merge 0,0 2x1", "props 0,2 w0", "merge 0,2 1x2",
                                           "props 1,0 w0", "props 1,1 w0", "table [wide]-[tall]/[left][right]-/"}));
  ASSERT_EQ(Props.size(), 1u);
  EXPECT_EQ(Props[0].BorderWidth, 1);
  EXPECT_EQ(Props[0].CellBorderWidth, 1);
  EXPECT_EQ(Props[0].CellSpacing, 3);
  EXPECT_EQ(Doc.D.GetItemCount(), 3);  // the table, then the paragraph after it
  EXPECT_TRUE(Doc.D.GetItem(0)->TestTrait(itFullLine));
  // Text between a table tag and its first cell lands before the table.
  TDoc Doc2;
  Log.clear();
  EXPECT_EQ(Import(Doc2, "<table>x<tr><td>y</table>z"), "x\n\nz");
  EXPECT_EQ(Log.back(), "table [y]/");
}

TEST(HtmlImport, HostileTableAttributesAreBounded) {
  std::vector<std::string> Log;
  std::vector<THtmlTableProps> Props;
  TFakeTables Fake(Log, &Props);
  TDoc Doc;
  Import(Doc,
         "<table border=99999 cellspacing=-5 cellpadding=100000 width=150%><tr>"
         "<td colspan=99999 rowspan=99999 width=123456789>x</td></tr></table>");
  ASSERT_EQ(Props.size(), 1u);
  EXPECT_EQ(Props[0].BorderWidth, MaxHtmlBorder);
  EXPECT_EQ(Props[0].CellSpacing, 0);
  EXPECT_EQ(Props[0].CellPadding, MaxHtmlSpacing);
  EXPECT_EQ(Props[0].BestWidth, -100);
  ASSERT_GE(Log.size(), 2u);
  EXPECT_EQ(Log[0], "props 0,0 w" + std::to_string(MaxHtmlLength));
  // The span keeps within the table's bound of cells.
  EXPECT_EQ(Log[1], "merge 0,0 " + std::to_string(MaxHtmlColSpan) + "x" +
                        std::to_string(std::min(MaxHtmlRowSpan, MaxHtmlTableCells / MaxHtmlColSpan)));
}

TEST(HtmlImport, CellsPastATablesBoundsFollowItAndAreSaid) {
  // Cells "cK" from K = From to To; the words they hold, one a line.
  auto Tds = [](int From, int To) {
    std::string R;
    for (int C = From; C <= To; ++C) R += "<td>c" + std::to_string(C) + "</td>";
    return R;
  };
  auto Lines = [](int From, int To) {
    std::string R;
    for (int C = From; C <= To; ++C) R += "\nc" + std::to_string(C);
    return R;
  };
  const int Max = MaxHtmlTableColumns;
  auto Said = [](int N, int Bound, const char* Of) {
    return std::to_string(N) + " cells past the " + std::to_string(Bound) + " " + Of +
           " a table may have follow the table as paragraphs";
  };
  std::string Slots(100, '-');
  std::string Row;
  for (int C = 1; C <= 101; ++C) Row += "[c" + std::to_string(C) + "]";
  std::string Tall = "<tr><td>c0";
  for (int R = 1; R < MaxHtmlTableCells; ++R) Tall += "<tr><td>";
  struct TCase {
    std::string Html, Text, Table;
    std::vector<std::string> Warnings;
  } Cases[] = {
      // A page saved from a spreadsheet of 101 columns, with a title over all of them: the
      // table holds every cell.
      {"<tr><td colspan=101>title</td><tr>" + Tds(1, 101), "", "[title]" + Slots + "/" + Row + "/", {}},
      // Past the bound of columns: those cells follow the table in their order, those of later
      // rows too, and a line says how many.
      {"<tr>" + Tds(1, Max + 2) + "<tr><td>x<td>y" + Tds(1, Max + 1),
       Lines(Max + 1, Max + 2) + Lines(Max - 1, Max + 1),
       "",
       {Said(5, Max, "columns")}},
      // Past the bound of cells: the rows that do not fit follow the table.
      {Tall + "<tr><td>c1<td>c2<tr><td>c3", Lines(1, 3), "", {Said(3, MaxHtmlTableCells, "cells")}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Html.substr(0, 60));
    std::vector<std::string> Log;
    TFakeTables Fake(Log);
    TDoc Doc;
    TRvHtmlImporter Imp;
    Imp.RVData = &Doc.D;
    Imp.LoadHtml("before<table>" + C.Html + "</table>after");
    EXPECT_EQ(Describe(Doc.D), "before\n" + C.Text + "\nafter");
    ASSERT_EQ(Tables(Log), 1);
    if (!C.Table.empty()) {
      EXPECT_EQ(Log.back(), "table " + C.Table);
    }
    EXPECT_EQ(Imp.Warnings, C.Warnings);
  }
}

TEST(HtmlImport, DeepNestingFailsCalmly) {
  // Lists past nine levels share the deepest; tables nest up to the program's limit.
  std::vector<std::string> Log;
  TFakeTables Fake(Log);
  std::string Html;
  for (int I = 0; I < MaxTableNesting; ++I) Html += "<table><tr><td>";
  for (int I = 0; I < 500; ++I) Html += "<ul><li><b><div>";
  Html += "deep";
  TDoc Doc;
  Import(Doc, Html);
  EXPECT_EQ(Tables(Log), MaxTableNesting);
  EXPECT_LE(Doc.Style->ListStyles().Items(0)->Levels().Count(), MaxHtmlListLevels);
}

TEST(HtmlImport, TablesNestedBeyondTheLimitAreRefused) {
  std::vector<std::string> Log;
  TFakeTables Fake(Log);
  std::string Html;
  for (int I = 0; I < 500; ++I) Html += "<table><tr><td>";
  TDoc Doc;
  try {
    Import(Doc, Html + "deep");
    ADD_FAILURE() << "read";
  } catch (const EReadError& E) {
    EXPECT_EQ(std::string(E.what()), TablesNestedTooDeeplyText);
  }
}

TEST(HtmlImport, UnclosedNestedTablesAreKept) {
  std::vector<std::string> Log;
  TFakeTables Fake(Log);
  TDoc Doc;
  Import(Doc, "<table><tr><td>a<table><tr><td>b");
  ASSERT_EQ(Tables(Log), 2);
  EXPECT_EQ(Log[2], "table [b]/");
  EXPECT_EQ(Doc.D.GetItemCount(), 1);
}

TEST(HtmlImport, PagesOtherProgramsWrote) {
  struct Case {
    const char* File;
  };
  for (const char* File : {"pandoc_from_markdown.html", "libreoffice_from_docx.html"}) {
    SCOPED_TRACE(File);
    TDoc Doc;
    const std::string Text = Import(Doc, ReadFile(File));
    for (const char* Expected :
         {"Quarterly report", "Prices rose by 5 % \xE2\x80\x94 see the ",
          "{project page|https://example.org/report?year=2026&part=2}", "Nested point", "Second point", "One",
          "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80: \xE2\x80\x9Cquoted\xE2\x80\x9D "
          "text & more.",
          "Alpha", "Beta", "second line"})
      EXPECT_NE(Text.find(Expected), std::string::npos) << Expected << "\n" << Text;
    EXPECT_NE(Text.find("[disc L0]First point"), std::string::npos) << Text;
    EXPECT_NE(Text.find("[1 2 L0]Two"), std::string::npos) << Text;
  }
}

// Sub- and superscripts (LibreOffice's page, and our own HTML writes them so) and the other
// strike-out tags.
TEST(HtmlImport, SubscriptsSuperscriptsAndStrikeOutTags) {
  TDoc Doc;
  EXPECT_NE(Import(Doc, ReadFile("libreoffice_scripts.html")).find("Water is H2O and E = mc2."), std::string::npos);
  std::vector<int32_t> Shifts;
  for (int I = 0; I < Doc.D.GetItemCount(); ++I)
    if (Doc.D.GetItem(I)->StyleNo >= 0 && Utf16ToUtf8(Doc.D.GetItemTextW(I)) == "2")
      Shifts.push_back(StyleOf(Doc, I).VShift);
  EXPECT_EQ(Shifts, (std::vector<int32_t>{-25, 45}));
  EXPECT_EQ(StyleOf(Doc, FindItem(Doc.D, "O and E = mc")).VShift, 0);
  TDoc B;
  Import(B, "<s>a</s>c<del>b</del>");
  EXPECT_EQ(StyleOf(B, FindItem(B.D, "a")).Style, TFontStyles(fsStrikeOut));
  EXPECT_EQ(StyleOf(B, FindItem(B.D, "b")).Style, TFontStyles(fsStrikeOut));
  EXPECT_EQ(StyleOf(B, FindItem(B.D, "c")).Style, TFontStyles());
}

// Lists of different kinds nested in turn under one list keep their own markers, and the
// outer items count on.
TEST(HtmlImport, NestedListsOfOtherKindsKeepTheirMarkers) {
  TDoc Doc;
  EXPECT_EQ(Import(Doc, ReadFile("pandoc_mixed_lists.html")),
            "\nMixed lists\n[1 1 L0]One \n[1 1 L1]Inner number \n[1 2 L0]Two \n[circle L1]Inner bullet \n"
            "[circle L1]Second bullet \n[1 3 L0]Three \n[1 1 L1]Numbered again ");
  // Every list style has one level per depth and no more.
  for (int I = 0; I < Doc.Style->ListStyles().Count(); ++I)
    EXPECT_LE(Doc.Style->ListStyles().Items(I)->Levels().Count(), 2) << I;
}

// XHTML's empty elements end where they start: an empty span inside a heading (LibreOffice's
// bookmark) does not carry the heading's font on to the rest of the page, an empty script or
// title does not swallow the text after it.
TEST(HtmlImport, SelfClosedElementsEndWhereTheyStart) {
  TDoc Doc;
  Import(Doc, ReadFile("libreoffice_xhtml_heading.html"));
  const int Heading = FindItem(Doc.D, "Findings");
  const int After = FindItem(Doc.D, "Plain text after the heading.");
  ASSERT_GE(Heading, 0);
  ASSERT_GT(After, Heading);
  EXPECT_EQ(StyleOf(Doc, Heading).Style, TFontStyles(fsBold));
  EXPECT_EQ(StyleOf(Doc, After).Style, TFontStyles());
  EXPECT_EQ(StyleOf(Doc, After).Size, 12);
  const struct {
    const char* Html;
    const char* Text;
  } Cases[] = {
      {"<head><title/></head><body>kept</body>", "kept"},
      {"<head><script src=\"x.js\"/><style/></head><body>kept</body>", "kept"},
      {"a<br/>b", "a\nb"},
      {"<p>a<span/>b</p>", "\nab"},
      {"<b>a<i/>b</b>c", "abc"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Html);
    TDoc D;
    EXPECT_EQ(Import(D, C.Html), C.Text);
  }
  // An empty bold element leaves the text after it plain.
  TDoc B;
  Import(B, "<b/>plain");
  EXPECT_EQ(StyleOf(B, FindItem(B.D, "plain")).Style, TFontStyles());
}

std::string ClipboardData(const std::string& Before, const std::string& Fragment, const std::string& After,
                          const std::string& SourceURL) {
  const std::string Header =
      "Version:0.9\r\nStartHTML:AAAAAAAAAA\r\nEndHTML:BBBBBBBBBB\r\nStartFragment:CCCCCCCCCC\r\n"
      "EndFragment:DDDDDDDDDD\r\nSourceURL:" +
      SourceURL + "\r\n";
  auto Num = [](size_t V) {
    std::string S = std::to_string(V);
    return std::string(10 - S.size(), '0') + S;
  };
  std::string R = Header + Before + Fragment + After;
  const size_t H = Header.size();
  R.replace(R.find("AAAAAAAAAA"), 10, Num(H));
  R.replace(R.find("BBBBBBBBBB"), 10, Num(R.size()));
  R.replace(R.find("CCCCCCCCCC"), 10, Num(H + Before.size()));
  R.replace(R.find("DDDDDDDDDD"), 10, Num(H + Before.size() + Fragment.size()));
  return R;
}

TEST(HtmlImport, ClipboardFragmentKeepsUnicodeAndBasePath) {
  TDoc Doc;
  TRvHtmlImporter Imp;
  Imp.RVData = &Doc.D;
  Imp.ParseHTMLFormat(ClipboardData("<html><body>before <!--StartFragment-->",
                                    "<b>\xE6\x97\xA5\xE6\x9C\xAC \xD0\x9F</b> <a href=\"sub/page.html\">link</a>",
                                    "<!--EndFragment--> after</body></html>", "file:///home/u/docs/page.html"));
  EXPECT_EQ(Imp.BasePath, "/home/u/docs/");
  TCustomRVData* FD = nullptr;
  int First = -1, Last = -1;
  ASSERT_TRUE(Imp.GetFragmentRange(FD, First, Last));
  EXPECT_EQ(FD, &Doc.D);
  std::string Fragment;
  for (int I = First; I <= Last; ++I) Fragment += Utf16ToUtf8(Doc.D.GetItemTextW(I)) + "|";
  EXPECT_EQ(Fragment, "\xE6\x97\xA5\xE6\x9C\xAC \xD0\x9F| link|");
  EXPECT_EQ(Doc.D.GetItem(Last)->Tag.AsString(), "/home/u/docs/sub/page.html");
}

// The clipboard's "HTML Format" data is read when the clipboard has it; else nothing happens.
TEST(HtmlImport, ImportFromTheClipboard) {
  RegisterRVClipboardFormats();
  THeadlessClipboard Clipboard;
  TDoc Doc;
  TRvHtmlImporter Imp;
  Imp.RVData = &Doc.D;
  TDataObject Text;
  Text.Set(RVClipboardFormatRTF, "{\\rtf1 x}");
  Clipboard.SetData(Text);
  Imp.ImportFromClipboard(Clipboard);
  EXPECT_EQ(Doc.D.GetItemCount(), 0);
  TDataObject Html;
  Html.Set(RVClipboardFormatHTML, ClipboardData("<p>", "copied", "</p>", ""));
  Clipboard.SetData(Html);
  Imp.ImportFromClipboard(Clipboard);
  EXPECT_EQ(Describe(Doc.D), "\ncopied");
}

TEST(HtmlImport, BadClipboardOffsetsEndSilently) {
  const std::string Good = ClipboardData("<p>", "x", "</p>", "");
  struct Case {
    std::string Data;
  };
  std::vector<std::string> Bad = {
      "nothing",
      "Version:1.0\r\nStartHTML:0\r\n",
      "Version:1.0\r\nStartHTML:0\r\nEndHTML:99999999999\r\nStartFragment:0\r\nEndFragment:0\r\n",
      "Version:1.0\r\nStartHTML:40\r\nEndHTML:50\r\nStartFragment:45\r\nEndFragment:44\r\n",
      "Version:1.0\r\nStartHTML:5\r\nEndHTML:50\r\nStartFragment:2\r\nEndFragment:44\r\n",
  };
  for (const auto& B : Bad) {
    TDoc Doc;
    TRvHtmlImporter Imp;
    Imp.RVData = &Doc.D;
    EXPECT_THROW(Imp.ParseHTMLFormat(B), EAbort) << B;
    EXPECT_EQ(Doc.D.GetItemCount(), 0);
  }
  TDoc Doc;
  TRvHtmlImporter Imp;
  Imp.RVData = &Doc.D;
  EXPECT_THROW(Imp.ParseHTMLFormat("Version:1.0\r\nStartHTML:\r\nEndHTML:1\r\nStartFragment:1\r\nEndFragment:1"),
               EConvertError);
  Imp.ParseHTMLFormat(Good);
  EXPECT_EQ(Describe(Doc.D), "\nx");
}

TEST(HtmlImport, SeparateLinesAndSuppliedPictures) {
  TDoc Doc;
  TRvHtmlImporter Imp;
  Imp.RVData = &Doc.D;
  Imp.SeparateLines = true;
  std::vector<std::string> Asked;
  Imp.OnImageRequired2 = [&](TRvHtmlImporter&, const std::string& Src, int W, int H, std::unique_ptr<TGraphic>& G) {
    Asked.push_back(Src + " " + std::to_string(W) + "x" + std::to_string(H));
    auto B = std::make_unique<TBitmap>();
    B->SetSize(6, 3);
    G = std::move(B);
  };
  Imp.LoadHtml("one\ntwo <a href=\"t.html\"><img src=\"mem:1\" height=6></a>");
  EXPECT_EQ(Asked, std::vector<std::string>{"mem:1 0x6"});
  ASSERT_EQ(Doc.D.GetItemCount(), 3);  // a text item per token, then the picture
  auto* G = dynamic_cast<TRVGraphicItemInfo*>(Doc.D.GetItem(2));
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->StyleNo, rvsHotPicture);
  EXPECT_EQ(G->Tag.AsString(), "t.html");
  int32_t W = 0;
  G->GetExtraIntProperty(rvipWidth, W);
  EXPECT_EQ(W, 12);  // the other side follows the picture's proportions
}

// The title of a link is the hint of the text and pictures inside it; a picture's own title is
// its hint. Anchors without a target and text outside links get none, and a link that ends
// with the same target as the next keeps its own hint.
TEST(HtmlImport, LinksAndPicturesKeepTheirTitlesAsHints) {
  struct TCase {
    const char* Html;
    const char* Hints;  // item text or [pic], "=" and the hint, items joined by " / "
  } Cases[] = {
      {"<a href=\"x\" title=\"Caf&eacute; &amp; &#1078;\">go</a> on", "go=Caf\xc3\xa9 & \xd0\xb6 /  on="},
      {"<a href=\"x\" title=\"two lines\">one<br>two</a>", "one=two lines / two=two lines"},
      {"<a href=\"x\" title=\"A\">one</a><a href=\"x\" title=\"B\">two</a>", "one=A / two=B"},
      {"<a name=\"n\" title=\"none\">anchor</a>", "anchor="},
      {"<img src=\"mem:1\" title=\"Bild &#1046;\">", "[pic]=Bild \xd0\x96"},
      {"<a href=\"x\" title=\"link\"><img src=\"mem:1\"></a>", "[pic]=link"},
      {"<a href=\"x\" title=\"link\"><img src=\"mem:1\" title=\"own\"></a>", "[pic]=own"},
      {"<a href=\"x\">go</a><img src=\"mem:1\">", "go= / [pic]="},
  };
  for (const TCase& C : Cases) {
    TDoc Doc;
    TRvHtmlImporter Imp;
    Imp.RVData = &Doc.D;
    Imp.OnImageRequired2 = [](TRvHtmlImporter&, const std::string&, int, int, std::unique_ptr<TGraphic>& G) {
      auto B = std::make_unique<TBitmap>();
      B->SetSize(4, 4);
      G = std::move(B);
    };
    Imp.LoadHtml(C.Html);
    NormalizeRVData(&Doc.D);
    std::string Got;
    for (int I = 0; I < Doc.D.GetItemCount(); ++I) {
      std::string Hint;
      Doc.D.GetItemExtraStrProperty(I, rvspHint, Hint);
      const bool Picture = Doc.D.GetItem(I)->StyleNo == rvsPicture || Doc.D.GetItem(I)->StyleNo == rvsHotPicture;
      Got += (I ? " / " : "") + (Picture ? std::string("[pic]") : Utf16ToUtf8(Doc.D.GetItemTextW(I))) + "=" + Hint;
    }
    EXPECT_EQ(Got, C.Hints) << C.Html;
  }
}

// A link to "#name" finds its anchor as written, else percent-decoded, as a browser does,
// whether the anchor comes before or after it; a name that neither finds stays as written.
TEST(HtmlImport, LinksFindTheirAnchorsAsWrittenOrDecoded) {
  struct TCase {
    const char* Html;
    const char* Target;
  } Cases[] = {
      {"<a href=\"#t%D0%B6\">go</a> <a name=\"t&#1078;\">here</a>", "#t\xd0\xb6"},
      {"<a name=\"t\xd0\xb6\">here</a> <a href=\"#t%d0%b6\">go</a>", "#t\xd0\xb6"},
      {"<a href=\"#50%25\">go</a> <a name=\"50%25\">here</a> <a name=\"50%\">there</a>", "#50%25"},
      {"<a href=\"#50%25\">go</a> <a name=\"50%\">there</a>", "#50%"},
      {"<a href=\"#a%20b\">go</a> <a name=\"ab\">here</a>", "#a%20b"},
      {"<a href=\"x%20y.html\">go</a> <a name=\"x y.html\">here</a>", "x%20y.html"},
  };
  for (const TCase& C : Cases) {
    TDoc Doc;
    TRvHtmlImporter Imp;
    Imp.RVData = &Doc.D;
    Imp.LoadHtml(C.Html);
    std::string Got;
    for (int I = 0; I < Doc.D.GetItemCount(); ++I)
      if (Utf16ToUtf8(Doc.D.GetItemTextW(I)) == "go") Got = Doc.D.GetItem(I)->Tag.AsString();
    EXPECT_EQ(Got, C.Target) << C.Html;
  }
}

class HtmlPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = std::filesystem::temp_directory_path() / ("quillamy_html_pics_" + std::to_string(::getpid()));
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root / "page" / "img");
    std::filesystem::copy_file(std::filesystem::path(QUILLAMY_TEST_DATA) / "import" / "rtf" / "red.png",
                               Root / "page" / "img" / "p.png");
    std::filesystem::copy_file(Root / "page" / "img" / "p.png", Root / "outside.png");
    std::filesystem::create_symlink(Root / "outside.png", Root / "page" / "link.png");
    std::filesystem::create_symlink("/dev/zero", Root / "page" / "zero.png");
  }
  void TearDown() override { std::filesystem::remove_all(Root); }

  // Whether the img source loaded a real picture (the invalid picture does not count).
  bool Loads(const std::string& Src, std::string* Text = nullptr, int64_t Cap = MaxHtmlPictureBytes) {
    TDoc Doc;
    TRvHtmlImporter Imp;
    Imp.RVData = &Doc.D;
    Imp.BasePath = (Root / "page").string() + "/";
    Imp.MaxPictureBytes = Cap;
    Imp.LoadHtml("<img src=\"" + Src + "\" width=8>");
    if (Text) *Text = Describe(Doc.D);
    for (int I = 0; I < Doc.D.GetItemCount(); ++I)
      if (auto* G = dynamic_cast<TRVGraphicItemInfo*>(Doc.D.GetItem(I))) {
        int32_t W = 0;
        G->GetExtraIntProperty(rvipWidth, W);
        return W == 8 && G->Image && G->Image->ClassName() == "TPNGObject" && G->Image->GetWidth() > 0;
      }
    return false;
  }
  std::filesystem::path Root;
};

TEST_F(HtmlPictures, OnlyRegularFilesInsideThePageFolder) {
  EXPECT_TRUE(Loads("img/p.png"));
  EXPECT_TRUE(Loads("img/%70.png"));
  EXPECT_TRUE(Loads("file://" + (Root / "page" / "img" / "p.png").string()));
  EXPECT_FALSE(Loads("../outside.png"));
  EXPECT_FALSE(Loads((Root / "outside.png").string()));
  EXPECT_FALSE(Loads("link.png"));  // a link that leads out of the folder
  EXPECT_FALSE(Loads("zero.png"));  // a device
  EXPECT_FALSE(Loads("/dev/zero"));
  EXPECT_FALSE(Loads("http://example.org/p.png"));
  EXPECT_FALSE(Loads("img/p.png", nullptr, 10));  // above the size cap
  std::string Text;
  EXPECT_FALSE(Loads("missing.png", &Text));
  EXPECT_EQ(Text, "[pic]");  // the invalid picture stands in
}

}  // namespace
}  // namespace quillamy
