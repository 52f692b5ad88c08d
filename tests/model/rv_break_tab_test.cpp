/*
 * Checks break and tab items: how they are created, what they write as RVF, plain text, HTML and
 * RTF, which RVF header tails they accept, and what they draw. Output tests write to a memory
 * stream and compare exact strings. Drawing tests record into a metafile, finish the canvas and
 * then walk the records, so they need no screen.
 */
#include <gtest/gtest.h>

#include "model/rv_break_item.h"
#include "model/rv_draw_lines.h"
#include "model/rv_item_kinds.h"
#include "model/rv_tab_item.h"
#include "platform/base/streams.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "test_rv_data.h"

namespace quillamy {
namespace {

using test::MakeStyle;
using test::TTestRVData;

// Passes the item's own ParaNo and an empty name. The last argument is true, yet the expected
// strings still hold the item's paragraph number.
std::string RVF(TCustomRVItemInfo& Item, TCustomRVData* Data) {
  TMemoryStream S;
  Item.WriteRVF(S, Data, 0, Item.ParaNo, "", -1, true);
  return S.DataString();
}

TEST(BreakItem, FactoryAndAddBreakItemMakeRealBreaks) {
  auto Style = MakeStyle();
  TTestRVData Data(Style.get());
  Data.AddBreakItem(3, bls3D, clRed, 0);
  auto* B = dynamic_cast<TRVBreakItemInfo*>(Data.GetItem(0));
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->LineWidth, 3);
  EXPECT_EQ(B->Style, bls3D);
  EXPECT_EQ(B->Color, clRed);
  EXPECT_TRUE(B->TestTrait(itFullLine));
  EXPECT_TRUE(B->TestTrait(itHasRVFLines));  // its hint travels as a property line
  // The tab kind must be known to the factory as well; a failed cast here means rvsTab created
  // nothing or another class.
  EXPECT_NE(dynamic_cast<TRVTabItemInfo*>(CreateItemForStyleNo(rvsTab, nullptr).get()), nullptr);
}

// In the expected header the second number counts the lines that follow, so it goes from 0 to 1
// once there is a hint. The last three are the tail: colour 0x0000FF as 255, style 1 for
// blsRectangle, width 2.
TEST(BreakItem, RVFTailAndHintRoundTrip) {
  TRVBreakItemInfo B(nullptr, 2, blsRectangle, 0x0000FF);
  B.ParaNo = 1;
  EXPECT_EQ(RVF(B, nullptr), "-1 0 1 0 0 0 255 1 2\r\n");  // ParaNo kept whatever ForceSameAsPrev says
  B.Hint = "a line";
  EXPECT_EQ(RVF(B, nullptr), "-1 1 1 0 0 0 255 1 2\r\nhint=a line\r\n");

  // One item parses all the rows. An empty tail is valid and gives the defaults; a short or
  // non-numeric one fails. Out-of-range values are repaired instead: style 9 becomes blsLine and
  // width 999 is cut to 255.
  TRVBreakItemInfo R(nullptr);
  struct TCase {
    std::string Tail;
    bool Ok;
    TColor Color;
    TRVBreakLineStyle Style;
    int Width;
  } Cases[] = {{"", true, clNone, blsLine, 1},
               {" 255 1 2", true, 255, blsRectangle, 2},
               {" 255 1", false, 0, blsLine, 0},
               {" x 1 2", false, 0, blsLine, 0},
               {" 0 9 999", true, 0, blsLine, 255}};
  for (const auto& C : Cases) {
    size_t Cursor = 0;
    // A width that no row expects, so the empty tail has to set 1 itself and can't pass by leaving
    // the old value.
    R.LineWidth = 7;
    EXPECT_EQ(R.ParseRVFHeaderTail(C.Tail, Cursor, nullptr), C.Ok) << C.Tail;
    // After a failed parse the item's fields are not checked, so the values in those rows are only
    // fillers.
    if (!C.Ok) continue;
    EXPECT_EQ(R.Color, C.Color) << C.Tail;
    EXPECT_EQ(R.Style, C.Style) << C.Tail;
    EXPECT_EQ(R.LineWidth, C.Width) << C.Tail;
  }
  R.ReadRVFPropLine("hint=a line");
  EXPECT_EQ(R.Hint, "a line");
}

TEST(BreakItem, PlainTextHtmlAndRtf) {
  std::string Text;
  TRVBreakItemInfo Thin(nullptr, 1, blsLine, clNone);
  // The first argument is the length in characters; 0 still gives one character. Width 1 is drawn
  // with hyphens, width 2 with equals signs.
  Thin.GetPlainText(5, nullptr, "", "", false, false, Text);
  EXPECT_EQ(Text, "-----");
  Thin.GetPlainText(0, nullptr, "", "", false, false, Text);
  EXPECT_EQ(Text, "-");
  TRVBreakItemInfo Thick(nullptr, 2, blsLine, 0x00FF00);
  Thick.GetPlainText(3, nullptr, "", "", false, false, Text);
  EXPECT_EQ(Text, "===");

  auto Html = [](TRVBreakItemInfo& B, bool UseCSS, TRVSaveOptions O) {
    TMemoryStream S;
    int N = 0;
    B.WriteHTML(S, nullptr, 0, "", "", "", N, clNone, O, UseCSS, nullptr);
    return S.DataString();
  };
  EXPECT_EQ(Html(Thin, false, 0), "<hr noshade size=1 >");
  EXPECT_EQ(Html(Thick, false, 0), "<hr noshade size=2 color=\"#00ff00\" >");
  Thick.Hint = "h";
  EXPECT_EQ(Html(Thick, true, 0), "<hr noshade size=2 title=\"h\" style=\"color: #00ff00\">");

  // Index 0 is taken beforehand. Thick adds its green as index 1, while Thin's clNone adds
  // nothing, hence a count of 2 and brdrcf1 against brdrcf0 below.
  TRVColorList Colors;
  Colors.Add(0);
  Thick.CollectRTFColors(Colors, nullptr, nullptr);
  Thin.CollectRTFColors(Colors, nullptr, nullptr);
  ASSERT_EQ(Colors.Count(), 2);
  TMemoryStream S;
  // 15 is the number of twips per pixel, so width 2 becomes brdrw30. The number after it is the
  // table nesting level: 0 writes no table words, 2 writes intbl and itap2 both before the line
  // and after it.
  Thick.WriteRTF(S, "", nullptr, 0, "", 15, 0, Colors, nullptr, nullptr, nullptr, nullptr);
  Thin.WriteRTF(S, "", nullptr, 0, "", 15, 2, Colors, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(S.DataString(),
            "\\pard\\plain\\fs6\\brdrb\\brdrs\\brdrw30\\brdrcf1\\par\\pard"
            "\\pard\\intbl\\itap2\\plain\\fs6\\brdrb\\brdrs\\brdrw15\\brdrcf0\\par\\pard\\intbl\\itap2");
}

// The lines a drawing leaves in the metafile, as (x1,y1)-(x2,y2) of MoveTo/LineTo pairs.
std::vector<std::string> Strokes(const TMetafile& M) {
  std::vector<std::string> Out;
  // A LineTo starts where the pen was left, so the position has to be carried from record to
  // record.
  TPoint Pen{};
  TEmfReader::Enumerate(M.Data().data(), M.Data().size(), [&](const TEmfRecord& R) {
    if (R.Type == 27) Pen = R.PointL(8);  // EMR_MOVETOEX
    if (R.Type == 54) {                   // EMR_LINETO
      const TPoint P = R.PointL(8);
      Out.push_back(std::to_string(Pen.X) + "," + std::to_string(Pen.Y) + "-" + std::to_string(P.X) + "," +
                    std::to_string(P.Y));
      // The end becomes the next start, so several LineTo records in a row come out as joined
      // strokes.
      Pen = P;
    }
    return true;
  });
  return Out;
}

// The break has no colour of its own (clNone), so the pen must take 0x123456 from text style 0.
// The line is drawn from 0 to 100 but inset by 5 at both ends.
TEST(BreakItem, DrawsOnTheRecorderInTheColourOfTextStyleZero) {
  auto Style = MakeStyle();
  Style->TextStyles().GetItem(0)->Color = 0x123456;
  TMetafile M;
  {
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(96));
    TRVBreakItemInfo B(nullptr, 3, blsLine, clNone);
    B.PaintLineWide(0, 100, 10, C, 0, Style.get(), rvcmColor, nullptr);
    // The recording is completed, and the canvas destroyed, before the records in M are read.
    C.Finish();
  }
  EXPECT_EQ(Strokes(M), std::vector<std::string>{"5,15-95,15"});
  bool SawPen = false;
  TEmfReader::Enumerate(M.Data().data(), M.Data().size(), [&](const TEmfRecord& R) {
    if (R.Type == 38 && R.UInt(12) != 5) {  // EMR_CREATEPEN, not a null pen
      // In this record the pen's width is at byte 16 and its colour at byte 24.
      SawPen = SawPen || (R.UInt(16) == 3 && R.UInt(24) == 0x123456);
    }
    return true;
  });
  EXPECT_TRUE(SawPen);
}

TEST(TabItem, HtmlLeadersAndRvf) {
  // With no leader, plain and non-breaking spaces alternate, since a browser would collapse a run
  // of plain ones. A leader is repeated up to the length, and length 0 counts as 8.
  EXPECT_EQ(TabToHTML("", 8), " &nbsp; &nbsp; &nbsp; &nbsp;");
  EXPECT_EQ(TabToHTML(".", 8), "........");
  EXPECT_EQ(TabToHTML("-=", 8), "-=-=-=-=");
  EXPECT_EQ(TabToHTML("", 0), TabToHTML("", 8));
  // Leaders keep clear of both ends: 0 is skipped, and so is 16, whose width of 4 would reach 20.
  EXPECT_EQ(TabLeaderPositions(0, 20, 4), (std::vector<int>{4, 8, 12}));
  EXPECT_TRUE(TabLeaderPositions(0, 20, 0).empty());

  TRVTabItemInfo T(nullptr);
  T.TextStyleNo = 2;
  T.ParaNo = 1;
  EXPECT_EQ(RVF(T, nullptr), "-12 0 1 0 0 0 2\r\n");
  // The parser takes the cursor by reference, so it goes back to 0 before each new tail. An empty
  // tail keeps the text style the item already has.
  size_t Cursor = 0;
  EXPECT_TRUE(T.ParseRVFHeaderTail("", Cursor, nullptr));
  EXPECT_EQ(T.TextStyleNo, 2);
  Cursor = 0;
  EXPECT_TRUE(T.ParseRVFHeaderTail(" 5", Cursor, nullptr));
  EXPECT_EQ(T.TextStyleNo, 5);
  Cursor = 0;
  EXPECT_FALSE(T.ParseRVFHeaderTail(" five", Cursor, nullptr));

  TMemoryStream S;
  TRVColorList Colors;
  T.WriteRTF(S, "", nullptr, 0, "", 15, 0, Colors, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(S.DataString(), "\\tab ");
  std::string Text;
  T.GetPlainText(0, nullptr, "", "", false, false, Text);
  EXPECT_EQ(Text, "\t");
}

TEST(TabItem, StyleUsageAndArrow) {
  TRVTabItemInfo T(nullptr);
  T.TextStyleNo = 3;
  T.ParaNo = 0;
  TRVIntegerList Text = TRVIntegerList::CreateEx(5, 0), Para = TRVIntegerList::CreateEx(1, 0), List;
  T.MarkUsedStyles(Text, Para, List);
  EXPECT_EQ(Text[3], 1);
  TRVIntegerList Shift;
  // Styles 1 and 2 hold 0 as unused. The entry for style 3 is one more than the places it moves: 3
  // - (3 - 1) = 1.
  for (int V : {1, 0, 0, 3, 3}) Shift.Add(V);
  T.RemapStyleIndices(Shift, TRVIntegerList::CreateEx(1, 1), List);
  EXPECT_EQ(T.TextStyleNo, 1);

  TMetafile M;
  {
    TMetafileCanvas C(M, TDeviceCaps::ForResolution(96));
    DrawTabArrow(C, TRect{0, 0, 30, 10}, false);  // Len 10
    C.Finish();
  }
  auto S = Strokes(M);
  ASSERT_FALSE(S.empty());
  // Length 10 centred in a width of 30 spans 10 to 20, at half the height. The stroke runs from
  // the right to 9, one past the tip, because LineTo leaves out its end point.
  EXPECT_EQ(S[0], "20,5-9,5");
}

}  // namespace
}  // namespace quillamy
