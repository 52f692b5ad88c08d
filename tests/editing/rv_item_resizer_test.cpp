// The item resizer's geometry (handle places, hit tests, the dragged rectangle) as tables, and
// its protocol in the editor: one undo group per resize, Escape cancelling, no handles where
// the editor does not allow resizing.
#include "editing/rv_item_resizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"
#include "tests/editing/clip_test_editor.h"

namespace quillamy::test {
namespace {

// A line of W x H at (100, 50), as the formatting makes one.
std::unique_ptr<TRVDrawLineInfo> LineOf(int32_t W, int32_t H) {
  // The line stands at (100, 50) rather than at the origin, so a test that mixes up item-relative
  // and client coordinates gets wrong numbers.
  auto D = std::make_unique<TRVDrawLineInfo>();
  D->InitAt(100, 50, W, H, 0, false);
  return D;
}

// Draw is declared before R because R is built on the pointer that Draw holds. Swapping the two
// would hand R a pointer that is not set yet. Item stays owned by the caller.
struct TResizerAt {
  TResizerAt(int32_t W, int32_t H, TCustomRVItemInfo* Item = nullptr) : Draw(LineOf(W, H)), R(Draw.get(), 0, Item) {}
  std::unique_ptr<TRVDrawLineInfo> Draw;
  TRVItemResizer R;
};

// Returns the handle's centre relative to the item's top-left corner, so callers that need a
// client point add the position of the line.
TPoint HandleAt(const TRVItemResizer& R, int Index, bool Shifted) {
  TPoint P;
  R.GetHandlePosition(Index, Shifted, P.X, P.Y);
  return P;
}

}  // namespace

// Indices 0 to 3 are the corners clockwise from the top left, 4 to 7 the top, right, bottom and
// left sides. For 40 by 20 in mode 0, handle 2 is at (40 - 3, 20 - 3) = (37, 17). The 11 by 31
// case shows that one short side is enough to push the handles out, and that middles round down:
// 11 / 2 = 5 and 31 / 2 = 15.
TEST(ItemResizer, HandlePlaces) {
  struct TCase {
    int32_t W, H;
    uint8_t Mode;
    TPoint Expected[8];
  } Cases[] = {
      // 3 pixels into the item.
      {40, 20, 0, {{3, 3}, {37, 3}, {37, 17}, {3, 17}, {20, 3}, {37, 10}, {20, 17}, {3, 10}}},
      // Outside handles, and any item smaller than 12 pixels: 3 pixels out of it.
      {40, 20, 1, {{-3, -3}, {43, -3}, {43, 23}, {-3, 23}, {20, -3}, {43, 10}, {20, 23}, {-3, 10}}},
      {11, 31, 0, {{-3, -3}, {14, -3}, {14, 34}, {-3, 34}, {5, -3}, {14, 15}, {5, 34}, {-3, 15}}},
      // On the border.
      {40, 20, 2, {{0, 0}, {40, 0}, {40, 20}, {0, 20}, {20, 0}, {40, 10}, {20, 20}, {0, 10}}},
  };
  for (const TCase& C : Cases) {
    TResizerAt A(C.W, C.H);
    A.R.HandleMode = C.Mode;
    for (int I = 0; I < 8; ++I) {
      EXPECT_EQ(HandleAt(A.R, I, true), C.Expected[I]) << C.W << "x" << C.H << " mode " << int(C.Mode) << " #" << I;
      EXPECT_EQ(TRVItemResizer::IsCornerHandle(I), I < 4);
    }
  }
  // Opposite handles share a cursor, since they stretch the item along the same line.
  const TCursor Cursors[8] = {crSizeNWSE, crSizeNESW, crSizeNWSE, crSizeNESW, crSizeNS, crSizeWE, crSizeNS, crSizeWE};
  for (int I = 0; I < 8; ++I) EXPECT_EQ(TRVItemResizer::GetHandleCursor(I), Cursors[I]);
}

// A handle reaches 3 pixels from its centre, the last one included. Handle 2 of the 40 by 20 item
// is centred at (137, 67), so it takes x from 134 to 140 and y from 64 to 70, while 141 and 71
// miss. On the 4 by 4 item, handles 0, 4 and 1 are centred at x 97, 102 and 107: x = 100 lies in
// both 0 and 4, x = 104 in both 4 and 1.
TEST(ItemResizer, HitTests) {
  struct TCase {
    int32_t W, H;
    TPoint Client;  // the item's top-left corner is at (100, 50); no scrolling
    int Expected;   // -1: no handle
  } Cases[] = {
      {40, 20, {137, 67}, 2},
      {40, 20, {140, 70}, 2},
      {40, 20, {134, 64}, 2},
      {40, 20, {141, 67}, -1},
      {40, 20, {137, 71}, -1},
      {40, 20, {120, 53}, 4},
      {40, 20, {103, 60}, 7},
      {40, 20, {120, 60}, -1},
      // A tiny item: its handles overlap and the lowest index wins.
      {4, 4, {100, 47}, 0},
      {4, 4, {102, 47}, 4},
      {4, 4, {104, 47}, 1},
  };
  for (const TCase& C : Cases) {
    TResizerAt A(C.W, C.H);
    int Index = -1;
    // Index counts only when HitTest answers true, so a miss is turned into -1 here.
    const bool Hit = A.R.HitTest(C.Client.X, C.Client.Y, 0, 0, Index);
    EXPECT_EQ(Hit ? Index : -1, C.Expected) << C.Client.X << "," << C.Client.Y;
  }
  // Scroll offsets move the client point into the document.
  TResizerAt A(40, 20);
  int Index = -1;
  // The vertical offset comes before the horizontal one: (107 + 30, -133 + 200) gives (137, 67),
  // the centre of handle 2.
  EXPECT_TRUE(A.R.HitTest(137 - 30, 67 - 200, 200, 30, Index));
  EXPECT_EQ(Index, 2);
}

// Expected rectangles are relative to the item's original corner. A plain corner drag only
// enlarges to restore proportions: 50 by 40 at 2:1 becomes 80 by 40, because the height asks for
// the greater width. Ctrl moves the opposite edge by the same amount, and Shift on a side derives
// the height from the width, with halves rounded to the even number.
TEST(ItemResizer, DraggedRectangles) {
  auto Spaced = TRVGraphicItemInfo::CreateWithGraphic(nullptr, std::make_unique<TBitmap>(30, 10), rvvaBaseline);
  // Spacing counts on both sides, so the 40 by 20 line holds 30 by 10 of content and the ratio is
  // 3:1. Dragging to 55 by 20 therefore widens to 20 * 3 = 60.
  Spaced->Spacing = 5;
  struct TCase {
    const char* Name;
    int Handle;
    TShiftState Shift;
    int32_t DX, DY;  // the mouse's move after pressing the handle's centre
    TRect Expected;
    TCustomRVItemInfo* Item;
  } Cases[] = {
      {"right side", 5, 0, 10, 0, {0, 0, 50, 20}, nullptr},
      {"right side past the left edge: 2 pixels", 5, 0, -100, 0, {0, 0, 2, 20}, nullptr},
      {"bottom side past the top edge: 2 pixels", 6, 0, 0, -50, {0, 0, 40, 2}, nullptr},
      {"left side past the right edge", 7, 0, 100, 0, {38, 0, 40, 20}, nullptr},
      {"left side with Ctrl mirrors", 7, ssCtrl, 10, 0, {10, 0, 30, 20}, nullptr},
      {"corner keeps proportions, height follows", 2, 0, 20, 0, {0, 0, 60, 30}, nullptr},
      {"corner keeps proportions, width follows", 2, 0, 10, 20, {0, 0, 80, 40}, nullptr},
      {"top-left corner", 0, 0, 10, 5, {10, 5, 40, 20}, nullptr},
      {"top-left corner, height follows upwards", 0, 0, -20, 0, {-20, -10, 40, 20}, nullptr},
      {"corner with Ctrl grows both ways", 2, ssCtrl, 10, 0, {-10, -5, 50, 25}, nullptr},
      {"side with Shift: 22.5 rounds to 22", 5, ssShift, 5, 0, {0, 0, 45, 22}, nullptr},
      {"side with Shift: 23.5 rounds to 24", 5, ssShift, 7, 0, {0, 0, 47, 24}, nullptr},
      {"proportions of the content without spacing", 2, 0, 15, 0, {0, 0, 60, 20}, Spaced.get()},
  };
  for (const TCase& C : Cases) {
    TResizerAt A(40, 20, C.Item);
    const TPoint H = HandleAt(A.R, C.Handle, true);
    // Pressing exactly on the centre makes the mouse's move equal to the edge's move, so DX and DY
    // can be read straight into the expected rectangle.
    ASSERT_TRUE(A.R.StartResize(100 + H.X, 50 + H.Y, 0, 0)) << C.Name;
    EXPECT_EQ(A.R.DraggedHandle, C.Handle) << C.Name;
    A.R.DragTo(C.Shift, 100 + H.X + C.DX, 50 + H.Y + C.DY, 0, 0);
    const TRect& N = A.R.NewRect;
    EXPECT_EQ((std::array<int32_t, 4>{N.Left, N.Top, N.Right, N.Bottom}),
              (std::array<int32_t, 4>{C.Expected.Left, C.Expected.Top, C.Expected.Right, C.Expected.Bottom}))
        << C.Name;
    // Only finishing takes the size of NewRect over into Width and Height.
    A.R.FinishResize();
    EXPECT_EQ(A.R.Width, C.Expected.Right - C.Expected.Left) << C.Name;
    EXPECT_EQ(A.R.Height, C.Expected.Bottom - C.Expected.Top) << C.Name;
    EXPECT_FALSE(A.R.Dragging);
  }
  // Cancelled: the size stays.
  TResizerAt A(40, 20);
  // Presses the centre of handle 2 and drags far enough to change the size, so the unchanged 40 by
  // 20 below comes from the cancelling. Finishing also leaves the cancelled state cleared.
  ASSERT_TRUE(A.R.StartResize(137, 67, 0, 0));
  A.R.DragTo(0, 160, 90, 0, 0);
  A.R.CancelResize();
  A.R.FinishResize();
  EXPECT_EQ(A.R.Width, 40);
  EXPECT_EQ(A.R.Height, 20);
  EXPECT_FALSE(A.R.Cancelled);
}

namespace {

// "ab", a 40x20 picture (42x22 with its spacing), "cd"; the picture selected.
struct TPictureEditor : TClipEditor {
  TPictureEditor() : TClipEditor("ab") {
    TRVEditRVData& D = Editor.EditData();
    auto Pic = TRVGraphicItemInfo::CreateWithGraphic(&D, std::make_unique<TBitmap>(40, 20), rvvaBaseline);
    // A paragraph number of -1 keeps the picture on the line of "ab" instead of starting a
    // paragraph.
    Pic->ParaNo = -1;
    D.AddItem("", std::move(Pic));
    D.AddTextTag("cd", 0, -1, 0);
    D.GetItem(2)->SetContinuesPara(true);
    // The resizer works on a draw line, so the added items must be laid out before one is created.
    Editor.Format();
  }
  // Offsets 0 and 1 of a picture are the places before and after it, so these bounds cover exactly
  // that item. CreateResizer looks at the selection and must come second.
  void SelectPicture() {
    Editor.EditData().SetSelectionBounds(1, 0, 1, 1);
    Editor.EditData().CreateResizer();
  }
  // The document keeps ownership. Fetch the pointer again after each CreateResizer, and expect
  // null where no handles are allowed.
  TRVItemResizer* Resizer() { return Editor.EditData().ItemResizer.get(); }
  // The client point of a handle's centre.
  TPoint Handle(int Index) {
    // Needs an existing resizer. The result serves as a client point because the editor is not
    // scrolled.
    const TPoint H = HandleAt(*Resizer(), Index, true);
    return {Resizer()->DrawItem->Left + H.X, Resizer()->DrawItem->Top + H.Y};
  }
  // Item 1 is the picture. V starts at 0, which is the answer if the property is not filled in.
  int32_t Prop(TRVItemIntPropId Id) {
    int32_t V = 0;
    Editor.EditData().GetItem(1)->GetExtraIntProperty(Id, V);
    return V;
  }
};

}  // namespace

// Goes through the host's mouse events, in the order hover, press, drag, release. The size is
// committed on release, and a single Undo must bring back the whole document and leave no group
// behind.
TEST(ItemResizer, ResizingAPictureIsOneUndoGroup) {
  TPictureEditor E;
  const std::string Before = E.RVF();
  E.SelectPicture();
  ASSERT_NE(E.Resizer(), nullptr);
  EXPECT_EQ(E.Resizer()->Width, 42);
  const TPoint P = E.Handle(2);
  E.Editor.HostMouseMove(0, P.X, P.Y);
  EXPECT_EQ(E.Host.Cursor, crSizeNWSE);
  E.Editor.HostMouseDown(mbLeft, ssLeft, P.X, P.Y);
  EXPECT_EQ(E.Host.Cursor, crCross);
  E.Editor.HostMouseMove(ssLeft, P.X + 10, P.Y);
  E.Editor.HostMouseUp(mbLeft, 0, P.X + 10, P.Y);
  // 52 by 22 dragged keeps the proportions of the 40 by 20 content: 52 by 26, less the spacing.
  EXPECT_EQ(E.Prop(rvipWidth), 50);
  EXPECT_EQ(E.Prop(rvipHeight), 24);
  EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugModifyItem);
  E.Editor.Undo();
  EXPECT_EQ(E.RVF(), Before);
  EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugNone);
}

// The first CancelItemResize ends the drag and answers true, the second finds none and answers
// false. The release that still follows must not commit the 30 pixels dragged before.
TEST(ItemResizer, EscapeCancelsAndNothingIsRecorded) {
  TPictureEditor E;
  const std::string Before = E.RVF();
  E.SelectPicture();
  const TPoint P = E.Handle(5);
  E.Editor.HostMouseDown(mbLeft, ssLeft, P.X, P.Y);
  E.Editor.HostMouseMove(ssLeft, P.X + 30, P.Y);
  EXPECT_TRUE(E.Editor.EditData().CancelItemResize());
  EXPECT_FALSE(E.Editor.EditData().CancelItemResize());
  E.Editor.HostMouseUp(mbLeft, 0, P.X + 30, P.Y);
  EXPECT_EQ(E.RVF(), Before);
  EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugNone);
  EXPECT_FALSE(E.Editor.GetModified());
}

// The handles are first shown to exist, otherwise the null checks after it would prove nothing.
TEST(ItemResizer, NoHandlesWhereResizingIsNotAllowed) {
  TPictureEditor E;
  E.SelectPicture();
  EXPECT_NE(E.Resizer(), nullptr);
  // The picture with one more character.
  E.Editor.EditData().SetSelectionBounds(1, 0, 2, 2);
  // Creating again with an unsuitable selection also has to remove the resizer left from the step
  // before.
  E.Editor.EditData().CreateResizer();
  EXPECT_EQ(E.Resizer(), nullptr);
  E.Editor.SetReadOnly(true);
  E.SelectPicture();
  EXPECT_EQ(E.Resizer(), nullptr);
  // Editing is allowed again so that the next refusal can come only from rvoNoImageResize.
  E.Editor.SetReadOnly(false);
  E.Editor.EditorOptions |= rvoNoImageResize;
  E.SelectPicture();
  EXPECT_EQ(E.Resizer(), nullptr);
}

}  // namespace quillamy::test
