/*
 * Calls drawing methods on a page and compares the PDF operators they append to its content,
 * mostly through Lines, which returns what one call added. Calls such as MoveToPt take PDF points
 * with y going up, while MoveTo and its like take drawing units from the top left, which the page
 * scales and flips. The page also remembers the open text object, the dash and the save depth, so
 * the order of calls within a test matters. Most tests need no begun document; the one for images
 * begins a document and aborts it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "platform/base/exceptions.h"
#include "tests/pdf/pdf_test_support.h"

using namespace quillamy;
using namespace quillamy::testing;

namespace {

// The lines a call adds to the page.
template <class F>
std::vector<std::string> Lines(TPDFPage& P, F&& Call) {
  // Works because calls only append to the content. It is read once into All so that both
  // iterators belong to the same vector.
  const size_t Before = P.Content().size();
  Call();
  const std::vector<std::string> All = P.Content();
  return std::vector<std::string>(All.begin() + static_cast<long>(Before), All.end());
}

// The length is checked first because the unsigned subtraction would wrap on a shorter line.
// Callers pass a leading blank: " m" does not match a line ending in " cm".
int CountSuffix(const std::vector<std::string>& L, const std::string& Op) {
  int N = 0;
  for (const auto& S : L)
    if (S.size() >= Op.size() && S.compare(S.size() - Op.size(), Op.size(), Op) == 0) ++N;
  return N;
}

using V = std::vector<std::string>;

}  // namespace

TEST(PageContent, StartsWithQAndConvertsDrawingUnits) {
  TPDFDocument D;
  TPDFPage P(&D);
  EXPECT_EQ(P.Content(), V{"q"});
  EXPECT_FALSE(P.DrawingBegun());
  EXPECT_EQ(Lines(P, [&] { P.MoveTo(0, 0); }), V{"0 842 m"});
  EXPECT_TRUE(P.DrawingBegun());
  EXPECT_EQ(Lines(P, [&] { P.LineTo(595, 842); }), V{"595 0 l"});
  // The corners may come in any order: x starts at the smaller 10, the top edge 20 becomes 842 -
  // 20 = 822, and the height of 30 runs downwards as -30.
  EXPECT_EQ(Lines(P, [&] { P.Rectangle(30, 50, 10, 20); }), V{"10 822 20 -30 re"});
  EXPECT_EQ(P.ToDeviceY(842), 0);
}

TEST(PageContent, ScalesAtOtherResolutions) {
  TPDFDocument D;
  D.SetResolution(96);
  TPDFPage P(&D);
  // At 96 units per inch one unit is 0.75 points: 3 becomes 2.25, and y = 96 becomes 842 - 72 =
  // 770. The page size goes the other way and is rounded, 842 / 0.75 = 1122.67 to 1123.
  EXPECT_EQ(Lines(P, [&] { P.SetLineWidth(3); }), V{"2.25 w"});
  EXPECT_EQ(Lines(P, [&] { P.MoveTo(96, 96); }), V{"72 770 m"});
  EXPECT_EQ(P.Width(), 793);
  EXPECT_EQ(P.Height(), 1123);
}

TEST(PageContent, OperatorTable) {
  TPDFDocument D;
  TPDFPage P(&D);
  const struct {
    std::function<void()> Call;
    V Expected;
  } Cases[] = {
      {[&] { P.Concat(1, 0, 0, 1, 2.5, -3); }, {"1 0 0 1 2.5 -3 cm"}},
      {[&] { P.Translate(10, 20); }, {"1 0 0 1 10 20 cm"}},
      {[&] { P.Rotate(90); }, {"0 1 -1 0 0 0 cm"}},
      {[&] { P.SetRGBColor(1, 0.5, 0); }, {"1 0.5 0 rg", "1 0.5 0 RG"}},
      {[&] { P.SetRGBStrokeColor(0, 0, 1); }, {"0 0 1 RG"}},
      {[&] { P.CurveToPt(1, 2, 3, 4, 5, 6); }, {"1 2 3 4 5 6 c"}},
      {[&] { P.ClosePath(); }, {"h"}},
      {[&] { P.Stroke(); }, {"S"}},
      {[&] { P.Fill(); }, {"f"}},
      {[&] { P.EoFill(); }, {"f*"}},
      {[&] { P.FillAndStroke(); }, {"B"}},
      {[&] { P.EoFillAndStroke(); }, {"B*"}},
      {[&] { P.NewPath(); }, {"n"}},
      {[&] { P.Clip(); }, {"W"}},
      {[&] { P.EllipsePt(0, 0, 2, 2); },
       {"2 1 m", "2 1.5523 1.5523 2 1 2 c", "0.4477 2 0 1.5523 0 1 c", "0 0.4477 0.4477 0 1 0 c",
        "1.5523 0 2 0.4477 2 1 c"}},
  };
  // All cases share one page, so each starts from the state the earlier ones left. In the ellipse
  // of radius 1 the control points lie 0.5523 from the middle of each side, hence 1.5523 and
  // 0.4477.
  for (const auto& C : Cases) EXPECT_EQ(Lines(P, C.Call), C.Expected);
}

TEST(PageContent, TextObjectIsClosedByPathOperatorsButNotByColours) {
  TPDFDocument D;
  TPDFPage P(&D);
  // Sets the flag without writing BT, so the ET below comes from MoveToPt alone. PDF allows colour
  // operators inside a text object but not path construction.
  P.SetInText(true);
  EXPECT_EQ(Lines(P, [&] { P.SetRGBFillColor(0, 0, 0); }), V{"0 0 0 rg"});
  EXPECT_EQ(Lines(P, [&] { P.MoveToPt(1, 2); }), (V{"ET", "1 2 m"}));
  EXPECT_FALSE(P.InText());
}

TEST(PageContent, DashIsWrittenOnlyWhenItChanges) {
  TPDFDocument D;
  TPDFPage P(&D);
  // A new page counts as having the solid dash, PDF's own default, so asking for it writes
  // nothing.
  EXPECT_EQ(Lines(P, [&] { P.SetDash("[] 0"); }), V{});
  EXPECT_EQ(Lines(P, [&] { P.SetDash("[8 8] 0"); }), V{"[8 8] 0 d"});
  EXPECT_EQ(Lines(P, [&] { P.SetDash("[8 8] 0"); }), V{});
  EXPECT_EQ(Lines(P, [&] { P.SetDash("[] 0"); }), V{"[] 0 d"});
}

TEST(PageContent, RestoreForgetsTheInnerStateAndCannotCloseTheInitialSave) {
  TPDFDocument D;
  TPDFPage P(&D);
  // Only the page's opening q is in force here, and a restore must not undo it.
  EXPECT_EQ(Lines(P, [&] { P.GRestore(); }), V{});
  P.GSave();
  P.SetDash("[3 1] 0");
  const int Restores = P.RestoreCount();
  EXPECT_EQ(Lines(P, [&] { P.GRestore(); }), V{"Q"});
  EXPECT_EQ(P.RestoreCount(), Restores + 1);
  EXPECT_EQ(P.GraphicsDepth(), 1);
  // The dash in force is the outer one again; the same request must be written anew.
  EXPECT_EQ(Lines(P, [&] { P.SetDash("[3 1] 0"); }), V{"[3 1] 0 d"});
  P.GSave();
  P.GRestore();
  // The outer dash is still [3 1]. A restore that took the dash to be solid again would write
  // nothing here and leave the lines dashed.
  EXPECT_EQ(Lines(P, [&] { P.SetDash("[] 0"); }), V{"[] 0 d"});
}

TEST(PageContent, RestoreBelowTheFontDepthAsksForTheFontAgain) {
  TPDFDocument D;
  TPDFPage P(&D);
  P.GSave();
  // The save brings the depth to 2, where the font is said to be selected. The restore goes back
  // to 1 and PDF drops the font with the inner state, so it must be selected anew.
  P.FontDepth = 2;
  P.FontNeedsSelection = false;
  P.GRestore();
  EXPECT_TRUE(P.FontNeedsSelection);
}

TEST(PageContent, ArcOfHundredDegreesIsAQuarterAndTenDegrees) {
  TPDFDocument D;
  TPDFPage P(&D);
  const V L = Lines(P, [&] { P.ArcByAnglesPt(0, 0, 101, 101, 0, 100); });
  // One move and two curves, since a curve covers at most a quarter: 90 degrees, then 10.
  ASSERT_EQ(L.size(), 3u);
  EXPECT_EQ(CountSuffix(L, " m"), 1);
  EXPECT_EQ(CountSuffix(L, " c"), 2);
  EXPECT_EQ(L[0], "100.4999 50.4999 m");  // angle 0 on a radius of 50, less the 0.0001
  // The second curve ends at 100 degrees, which is clockwise as the parameter runs.
  const double A = 100 * 3.14159265358979 / 180;
  // The search starts before the blank in front of the final c, so it finds the one before the
  // last number and yields the end point's y with its operator, about 1.26 here.
  EXPECT_EQ(L[2].substr(L[2].rfind(' ', L[2].size() - 3) + 1), FormatNumber(50.5 - 50 * std::sin(A) - 0.0001) + " c");
}

TEST(PageContent, ArcWithEqualPointsIsAFullEllipseAndEqualAnglesAPoint) {
  TPDFDocument D;
  TPDFPage P(&D);
  const V Full = Lines(P, [&] { P.ArcByPointsPt(0, 0, 101, 51, 100, 25, 100, 25); });
  EXPECT_EQ(Full.size(), 5u);
  EXPECT_EQ(CountSuffix(Full, " c"), 4);
  const V Point = Lines(P, [&] { P.ArcByAnglesPt(0, 0, 101, 51, 30, 30); });
  ASSERT_EQ(Point.size(), 2u);
  // Without their last two characters both lines hold the same point: a move and a line of no
  // length.
  EXPECT_EQ(Point[0].substr(0, Point[0].size() - 2), Point[1].substr(0, Point[1].size() - 2));
  EXPECT_EQ(Point[1].back(), 'l');
}

TEST(PageContent, ArcsInDrawingUnitsRunCounterClockwiseAndAnswerTheirStart) {
  TPDFDocument D;
  TPDFPage P(&D);
  // A quarter from the right-hand point (angle 0) to the top point (angle 90) as the page is
  // seen: drawn from the top point back to the right-hand one.
  TExtPoint S;
  const V L = Lines(P, [&] { S = P.ArcByAngles(0, 0, 101, 101, 0, 90); });
  EXPECT_EQ(L.size(), 2u);
  EXPECT_NEAR(S.X, 50.5, 1e-9);
  EXPECT_NEAR(S.Y, 0.5, 1e-9);
  const V Pie = Lines(P, [&] { P.Pie(0, 0, 100, 100, 100, 50, 50, 0); });
  ASSERT_GE(Pie.size(), 3u);
  // Both straight sides are drawn towards the centre, 842 - 50 = 792: one from where the arc
  // stopped, the other after a move. Counting from the end leaves the number of curves open.
  EXPECT_EQ(Pie[Pie.size() - 3], "50 792 l");
  EXPECT_EQ(Pie[Pie.size() - 1], "50 792 l");
  EXPECT_EQ(Pie[Pie.size() - 2].back(), 'm');
}

TEST(PageContent, RoundRectIsClosed) {
  TPDFDocument D;
  TPDFPage P(&D);
  const V L = Lines(P, [&] { P.RoundRect(100, 100, 0, 0, 20, 10); });
  // Besides the move, four curves and the closing h, four lines remain for the straight sides. The
  // start x of 10 is half the corner width of 20.
  ASSERT_EQ(L.size(), 10u);
  EXPECT_EQ(L.front(), "10 842 m");
  EXPECT_EQ(L.back(), "h");
  EXPECT_EQ(CountSuffix(L, " c"), 4);
}

class PageImages : public TPdfTest {};

TEST_F(PageImages, ShowImageChecksTheIndexAndTurnsAboutTheLowerLeftCorner) {
  TPDFDocument D;
  D.SetFileName("img.pdf");
  D.BeginDoc();
  TPDFPage& P = *D.CurrentPage();
  try {
    P.ShowImage(-1, 0, 0, 10, 10, 0);
    FAIL();
  } catch (const TPDFException& E) {
    EXPECT_STREQ(E.what(), "Out of range");
  }
  EXPECT_THROW(P.ShowImagePt(0, 0, 0, 10, 10, 0), TPDFException);
  // Both refusals came before anything was written, so no unmatched q is left behind.
  EXPECT_EQ(P.Content(), V{"q"});
  D.AddImage(std::make_unique<TTestImage>(0, true));
  // An angle this small counts as none, so no rotation is written. The lower left corner is at 842
  // - 20 - 50 = 772.
  EXPECT_EQ(Lines(P, [&] { P.ShowImage(0, 10, 20, 100, 50, 0.0005); }),
            (V{"q", "1 0 0 1 10 772 cm", "100 0 0 50 0 0 cm", "/Im0 Do", "Q"}));
  // With a real angle a third matrix, the rotation, joins the translation and the scaling.
  EXPECT_EQ(CountSuffix(Lines(P, [&] { P.ShowImagePt(0, 0, 0, 1, 1, 30); }), " cm"), 3);
  // Shown twice, but listed once.
  EXPECT_EQ(P.UsedImages(), std::vector<int>{0});
  EXPECT_TRUE(P.ProcSetImageB);
  EXPECT_FALSE(P.ProcSetImageC);
  D.Abort();
}
