// What a command's edit repaints: the area it invalidated, painted onto the window's picture,
// gives the pixels of a whole repaint, and a command that changes a word paints the lines that
// changed, as a key does, not the whole window.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "commands/text_actions.h"
#include "platform/host/headless_window_host.h"
#include "tests/commands/command_test_doc.h"

namespace quillamy::test {
namespace {

constexpr int32_t Width = 150;
constexpr int32_t Height = 300;

std::vector<TColorRef> Picture(THeadlessWindowHost& Host) {
  std::vector<TColorRef> P;
  for (int32_t Y = 0; Y < Height; ++Y)
    for (int32_t X = 0; X < Width; ++X) P.push_back(Host.Canvas().GetDevicePixel(X, Y));
  return P;
}

std::vector<TColorRef> WholeRepaint(THeadlessWindowHost& Host) {
  Host.Invalidate();
  Host.Update();
  return Picture(Host);
}

bool RowInvalidated(const std::vector<TRect>& Invalidations, int32_t Y) {
  return std::any_of(Invalidations.begin(), Invalidations.end(),
                     [Y](const TRect& R) { return R.Top <= Y && Y < R.Bottom; });
}

// The middle row of draw item DrawItemNo in the window.
int32_t RowOf(TRVEditRVData& D, int DrawItemNo) {
  return D.DrawItems[DrawItemNo]->Top + D.DrawItems[DrawItemNo]->Height / 2 - D.GetVOffs();
}

// Bold from the toolbar over a word in the middle of a paragraph of many lines paints the lines
// that changed: the paragraph's first and last lines keep their pixels; the window shows what a
// whole repaint shows, after the command and after its undo.
TEST(CommandRepaint, BoldOverAWordInALongParagraphPaintsOnlyItsLines) {
  TCommandDoc Doc;
  Doc.Text({"aaaaaaaaaaaa bbbbbbbbbbbb cccccccccccc dddddddddddd eeeeeeeeeeee ffffffffffff gggggggggggg"});
  THeadlessWindowHost Host(Width, Height);
  Host.Attach(Doc.Doc.get());
  Doc.Doc->Format();
  Host.Update();
  TRVEditRVData& D = Doc.D();
  const int Lines = D.DrawItems.Count();
  ASSERT_GE(Lines, 5) << "a paragraph of many lines, a word a line";
  ASSERT_LT(D.DocumentHeight, Height - 20) << "the paragraph fits the window";
  const int Middle = Lines / 2;
  const int32_t FirstRow = RowOf(D, 0), LastRow = RowOf(D, Lines - 1);
  const int32_t From = D.DrawItems[Middle]->Offs;
  D.SetSelectionBounds(0, From, 0, From + 12);
  const std::vector<TColorRef> Before = WholeRepaint(Host);
  Host.Invalidations.clear();

  TrvActionFontBold Bold;
  ASSERT_TRUE(Bold.Execute(Doc.Doc.get()));
  Host.Update();
  ASSERT_EQ(D.GetItemCount(), 3) << "the word became an item of its own";
  ASSERT_FALSE(Host.Invalidations.empty());
  EXPECT_FALSE(RowInvalidated(Host.Invalidations, FirstRow));
  EXPECT_FALSE(RowInvalidated(Host.Invalidations, LastRow));
  const std::vector<TColorRef> Bolded = Picture(Host);
  EXPECT_NE(Bolded, Before);
  EXPECT_EQ(Bolded, WholeRepaint(Host));

  Doc.Doc->Undo();
  Host.Update();
  EXPECT_EQ(Picture(Host), WholeRepaint(Host));
}

}  // namespace
}  // namespace quillamy::test
