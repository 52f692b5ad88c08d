// What a key repaints: the window area an edit invalidated, painted straight onto the window's
// picture, leaves the same pixels as painting the whole window again, and the same as the
// bitmap path other canvases take.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "edit_test_doc.h"
#include "platform/graphics/bitmap.h"
#include "platform/host/headless_window_host.h"

namespace quillamy::test {
namespace {

constexpr int32_t Width = 200;
constexpr int32_t Height = 300;

struct TRepaintDoc : TEditTestDoc {
  TRepaintDoc() : TRepaintDoc([](TEditTestDoc& T) { T.Build(); }) {}
  explicit TRepaintDoc(const std::function<void(TEditTestDoc&)>& Fill) : Host(Width, Height) {
    Fill(*this);
    Host.Attach(Doc.get());
    Host.Update();
  }
  ~TRepaintDoc() { Host.Detach(); }
  std::vector<TColorRef> Picture() {
    std::vector<TColorRef> P;
    for (int32_t Y = 0; Y < Height; ++Y)
      for (int32_t X = 0; X < Width; ++X) P.push_back(Host.Canvas().GetDevicePixel(X, Y));
    return P;
  }
  // Places the caret, presses the key and paints what it invalidated; answers the picture
  // before the key.
  std::vector<TColorRef> PressAt(int Item, int Offs, uint16_t Key, TShiftState Shift, const std::u16string& Text,
                                 int SelFrom = -1) {
    D().SetCaretAtItem(Item, Offs, false, false);
    if (SelFrom >= 0) {
      D().SetSelectionBounds(Item, SelFrom, Item, Offs);
      Host.Invalidate();
    }
    Host.Update();
    std::vector<TColorRef> Before = Picture();
    Host.Invalidations.clear();
    Host.PressKey(Key, Shift, Text);
    Host.Update();
    return Before;
  }
  // The picture of a repaint of the whole window, which a partial repaint must equal.
  std::vector<TColorRef> WholeRepaint() {
    Host.Invalidate();
    Host.Update();
    return Picture();
  }
  THeadlessWindowHost Host;
};

struct TRepaintCase {
  const char* Name;
  int CaretItem;
  int CaretOffs;
  uint16_t Key;
  TShiftState Shift;
  std::u16string Text;
  bool WithinParagraph;
  // An item made a hyperlink first (-1: none).
  int LinkItem = -1;
  // Where a selection the key acts on starts, the caret ending it (-1: none).
  int SelItem = -1;
  int SelOffs = 0;
};

TEST(EditorRepaint, APartialRepaintAfterAKeyGivesTheFullRepaintsPixels) {
  const std::vector<TRepaintCase> Cases = {
      {"typed character", 2, 7, 0, 0, u"x", true},
      {"enter", 2, 7, VK_RETURN, 0, u"\r", false},
      {"line break", 2, 7, VK_RETURN, ssShift, u"\r", false},
      {"backspace joining paragraphs", 2, 1, VK_BACK, 0, u"\b", false},
      {"delete inside text", 4, 3, VK_DELETE, 0, u"", true},
      {"delete joining paragraphs", 4, 16, VK_DELETE, 0, u"", false},
      {"typed into a link", 6, 2, 0, 0, u"x", true, 6},
      {"typed before a link", 5, 2, 0, 0, u"x", true, 6},
      {"enter before a link", 5, 3, VK_RETURN, 0, u"\r", false, 6},
      {"backspace at a link's end", 7, 0, VK_BACK, 0, u"\b", true, 6},
      {"delete at a link's end", 6, 4, VK_DELETE, 0, u"", true, 6},
  };
  for (const TRepaintCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRepaintDoc T;
    if (C.LinkItem >= 0) {
      T.D().GetItem(C.LinkItem)->StyleNo = 2;
      T.Doc->Format();
      T.Host.Invalidate();
      T.Host.Update();
    }
    const std::vector<TColorRef> Before = T.PressAt(C.CaretItem, C.CaretOffs, C.Key, C.Shift, C.Text);
    // The area that changed was painted again; inside a paragraph, only that area.
    ASSERT_FALSE(T.Host.Invalidations.empty());
    if (C.WithinParagraph) {
      for (const TRect& R : T.Host.Invalidations) EXPECT_LT(R.Width() * R.Height(), Width * Height / 2);
    }
    const std::vector<TColorRef> Partial = T.Picture();
    EXPECT_NE(Partial, Before);
    EXPECT_EQ(Partial, T.WholeRepaint());
  }
}

// Enter asks for two repaints (the reformat's band, then the editor's own repaint): the window
// makes one of them, after the key, as of every other key.
TEST(EditorRepaint, AKeyPaintsTheWindowOnce) {
  const std::vector<TRepaintCase> Cases = {
      {"typed character", 2, 7, 0, 0, u"x", true},
      {"enter", 2, 7, VK_RETURN, 0, u"\r", false},
      {"enter at a paragraph's end", 4, 16, VK_RETURN, 0, u"\r", false},
      {"line break", 2, 7, VK_RETURN, ssShift, u"\r", false},
      {"backspace", 2, 7, VK_BACK, 0, u"\b", true},
      {"backspace joining paragraphs", 2, 1, VK_BACK, 0, u"\b", false},
      {"delete", 4, 3, VK_DELETE, 0, u"", true},
  };
  for (const TRepaintCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRepaintDoc T;
    T.D().SetCaretAtItem(C.CaretItem, C.CaretOffs, false, false);
    T.Host.Update();
    const int Painted = T.Host.PaintCount;
    T.Host.PressKey(C.Key, C.Shift, C.Text);
    EXPECT_EQ(T.Host.PaintCount, Painted + 1);
    EXPECT_TRUE(T.Host.InvalidRect().IsEmpty()) << "what the key invalidated is painted";
  }
}

// Enter's repaint joins what its reformat invalidated: the lines above the paragraph before the
// edited one (a reformat lays out one paragraph more) stay as they were painted, and the picture
// is the one a whole repaint gives.
TEST(EditorRepaint, EnterPaintsFromItsParagraphDown) {
  struct TCase {
    const char* Name;
    int CaretItem;
    int CaretOffs;
    TShiftState Shift;
  };
  for (const TCase& C : {TCase{"enter in the fourth paragraph", 5, 3, 0}, TCase{"line break there", 5, 3, ssShift},
                         TCase{"enter at the end", 10, 5, 0}}) {
    SCOPED_TRACE(C.Name);
    TRepaintDoc T;
    T.D().SetCaretAtItem(C.CaretItem, C.CaretOffs, false, false);
    T.Host.Update();
    const int Before = T.D().GetFirstParaItem(T.D().GetFirstParaItem(C.CaretItem) - 1);
    const int32_t BandTop = T.D().DrawItems[T.D().FirstDrawItemOf(Before)]->Top - 10;
    ASSERT_GT(BandTop, 20);
    T.Host.Invalidations.clear();
    T.Host.PressKey(VK_RETURN, C.Shift, u"\r");
    ASSERT_FALSE(T.Host.Invalidations.empty());
    for (const TRect& R : T.Host.Invalidations) EXPECT_GE(R.Top, BandTop - 1) << "above the edit";
    const std::vector<TColorRef> Partial = T.Picture();
    EXPECT_EQ(Partial, T.WholeRepaint());
  }
}

// Whether a key's invalidations cover row Y.
bool RowInvalidated(const std::vector<TRect>& Invalidations, int32_t Y) {
  return std::any_of(Invalidations.begin(), Invalidations.end(),
                     [Y](const TRect& R) { return R.Top <= Y && Y < R.Bottom; });
}

const std::vector<TRepaintCase>& MoveCases() {
  static const std::vector<TRepaintCase> Cases = {
      {"enter in the second paragraph", 2, 4, VK_RETURN, 0, u"\r", false},
      {"line break in the second paragraph", 2, 4, VK_RETURN, ssShift, u"\r", false},
      {"enter at the first paragraph's end", 1, 7, VK_RETURN, 0, u"\r", false},
      {"backspace joining the first paragraphs", 2, 1, VK_BACK, 0, u"\b", false},
      {"delete joining the first paragraphs", 1, 7, VK_DELETE, 0, u"", false},
      {"backspace on a selection inside a paragraph", 2, 10, VK_BACK, 0, u"\b", false, -1, 2, 3},
      {"delete on a selection across paragraphs", 2, 12, VK_DELETE, 0, u"", false, -1, 0, 3},
      {"a letter typed over a selection inside a paragraph", 2, 10, 'X', 0, u"x", false, -1, 2, 3},
      {"a letter typed over a selection across paragraphs", 2, 12, 'X', 0, u"x", false, -1, 0, 3},
  };
  return Cases;
}

// When the lines below an edit only move, their picture is moved in the window instead of
// being painted again: what the key paints is the edited paragraphs' band (and the strip a move
// up uncovers), and the window shows what a whole repaint shows. A selection deleted by
// Backspace, Delete or a letter typed over it paints no more than that either.
TEST(EditorRepaint, TheLinesBelowAnEditMoveInsteadOfBeingPainted) {
  for (const TRepaintCase& C : MoveCases()) {
    SCOPED_TRACE(C.Name);
    TRepaintDoc T;
    T.D().SetCaretAtItem(C.CaretItem, C.CaretOffs, false, false);
    if (C.SelItem >= 0) T.D().SetSelectionBounds(C.SelItem, C.SelOffs, C.CaretItem, C.CaretOffs);
    T.Host.Invalidate();
    T.Host.Update();
    const std::vector<TColorRef> Before = T.Picture();
    T.Host.Invalidations.clear();
    T.Host.Scrolls.clear();
    const int Painted = T.Host.PaintCount;
    T.Host.PressKey(C.Key, C.Shift, C.Text);
    EXPECT_EQ(T.Host.PaintCount, Painted + 1);
    ASSERT_EQ(T.Host.Scrolls.size(), 1u);
    EXPECT_EQ(T.Host.Scrolls[0].Dx, 0);
    EXPECT_NE(T.Host.Scrolls[0].Dy, 0);
    // The document's last line moved with the rest and was not painted again.
    const int32_t LastLine = T.D().DocumentHeight - 5;
    ASSERT_LT(LastLine, Height - 80);
    EXPECT_FALSE(RowInvalidated(T.Host.Invalidations, LastLine));
    const std::vector<TColorRef> Partial = T.Picture();
    EXPECT_NE(Partial, Before);
    EXPECT_EQ(Partial, T.WholeRepaint());
  }
}

// Enter that splits a paragraph of two lines into two paragraphs of a line each: what follows
// keeps its place (its items are numbered one more) and is neither moved nor painted again.
TEST(EditorRepaint, WhatAnEditOnlyRenumbersIsNotPaintedAgain) {
  TRepaintDoc T;
  T.D().SetCaretAtItem(0, 4, false, false);
  T.Host.Invalidate();
  T.Host.Update();
  const int32_t LastLine = T.D().DocumentHeight - 5;
  T.Host.Invalidations.clear();
  T.Host.Scrolls.clear();
  T.Host.PressKey(VK_RETURN, 0, u"\r");
  ASSERT_EQ(T.D().DocumentHeight - 5, LastLine) << "the case keeps the document's height";
  EXPECT_TRUE(T.Host.Scrolls.empty());
  EXPECT_FALSE(RowInvalidated(T.Host.Invalidations, LastLine));
  const std::vector<TColorRef> Partial = T.Picture();
  EXPECT_EQ(Partial, T.WholeRepaint());
}

// Pixels that do not move with the text stay painted: over a background picture the lines
// below an edit are painted again, not moved.
TEST(EditorRepaint, OverABackgroundPictureTheLinesBelowAnEditArePainted) {
  for (const TRepaintCase& C : MoveCases()) {
    SCOPED_TRACE(C.Name);
    TRepaintDoc T;
    TBitmap Tile(5, 7);
    Tile.Canvas().Brush().SetColor(clWindow);
    Tile.Canvas().FillRect(Rect(0, 0, 5, 7));
    Tile.Canvas().Brush().SetColor(clRed);
    Tile.Canvas().FillRect(Rect(0, 0, 2, 3));
    T.Doc->SetBackgroundBitmap(&Tile);
    T.Doc->SetBackgroundStyle(bsTiledAndScrolled);
    T.D().SetCaretAtItem(C.CaretItem, C.CaretOffs, false, false);
    if (C.SelItem >= 0) T.D().SetSelectionBounds(C.SelItem, C.SelOffs, C.CaretItem, C.CaretOffs);
    T.Host.Invalidate();
    T.Host.Update();
    T.Host.Scrolls.clear();
    T.Host.PressKey(C.Key, C.Shift, C.Text);
    EXPECT_TRUE(T.Host.Scrolls.empty());
    const std::vector<TColorRef> Partial = T.Picture();
    EXPECT_EQ(Partial, T.WholeRepaint());
  }
}

// Paragraphs of several lines: 0 a word of twelve letters a line; 1 short words, justified,
// in a box (background and border); 2 two words of eleven letters, a line each.
void BuildLongParagraphs(TEditTestDoc& T) {
  TParaInfo* Boxed = T.Style->ParaStyles().Add();  // 2
  Boxed->Alignment = rvaJustify;
  Boxed->Background().Color = clAqua;
  Boxed->Border().Style = rvbSingle;
  Boxed->Border().Color = clRed;
  T.D().AddTextTag("aaaaaaaaaaaa bbbbbbbbbbbb cccccccccccc dddddddddddd", 0, 0, 0);
  T.D().AddTextTag("ab cd ef gh ij kl mn op qr st uv wx yz ab cd ef gh ij kl mn op", 0, 2, 0);
  T.D().AddTextTag("fffffffffff ggggggggggg", 0, 0, 0);
  T.Doc->Format();
}

// The middle row of the first or the last line of item ItemNo.
int32_t LineRow(TRVEditRVData& D, int ItemNo, bool Last) {
  int I = D.FirstDrawItemOf(ItemNo);
  while (Last && I + 1 < D.DrawItems.Count() && D.DrawItems[I + 1]->ItemNo == ItemNo) ++I;
  return D.DrawItems[I]->Top + D.DrawItems[I]->Height / 2 - D.GetVOffs();
}

// A key typed or deleted inside a paragraph of several lines, with nothing selected or on a
// selection it deletes, paints the lines that changed, not the whole paragraph, and the window
// shows what a whole repaint shows, after the key and after its undo.
TEST(EditorRepaint, AKeyPaintsOnlyTheLinesItChanged) {
  struct TCase {
    const char* Name;
    int Item;
    int Offs;
    uint16_t Key;
    TShiftState Shift;
    std::u16string Text;
    bool FirstLineKept;
    bool LastLineKept;
    std::function<void(TEditTestDoc&)> Prepare = nullptr;
    int SelFrom = -1;  // where a selection the key acts on starts, the caret ending it
  };
  const auto Misspelt = [](TEditTestDoc& T) { T.D().GetItem(0)->AddMisspelling(40, 12); };
  const auto Marks = [](TEditTestDoc& T) { T.Doc->SetOptions(T.Doc->GetOptions() | rvoShowSpecialCharacters); };
  const std::vector<TCase> Cases = {
      {"delete in the second line", 0, 15, VK_DELETE, 0, u"", true, true},
      {"typed in the second line", 0, 15, 0, 0, u"x", true, true},
      {"backspace in the third line", 0, 30, VK_BACK, 0, u"\b", true, true},
      {"enter in the third line", 0, 30, VK_RETURN, 0, u"\r", true, false},
      {"line break in the third line", 0, 30, VK_RETURN, ssShift, u"\r", true, false},
      {"delete in a justified box", 1, 37, VK_DELETE, 0, u"", true, false},
      {"typed in a justified box", 1, 37, 0, 0, u"x", true, false},
      {"backspace at a justified line's start", 1, 30, VK_BACK, 0, u"\b", true, false},
      {"delete before a misspelt word", 0, 15, VK_DELETE, 0, u"", true, false, Misspelt},
      {"typed in the misspelt word", 0, 42, 0, 0, u"x", true, false, Misspelt},
      {"backspace joining paragraphs, marks shown", 2, 0, VK_BACK, 0, u"\b", false, false, Marks},
      {"delete joining paragraphs, marks shown", 1, 62, VK_DELETE, 0, u"", false, false, Marks},
      {"backspace on the word of the third line", 0, 38, VK_BACK, 0, u"\b", true, false, nullptr, 26},
      {"a letter key over a part of the second line", 0, 19, 'X', 0, u"x", true, true, nullptr, 16},
      {"typed over a part of the second line", 0, 19, 0, 0, u"x", false, false, nullptr, 16},
      {"delete on two lines of a justified box", 1, 40, VK_DELETE, 0, u"", false, false, nullptr, 16},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TRepaintDoc T([&C](TEditTestDoc& Doc) {
      BuildLongParagraphs(Doc);
      if (C.Prepare) {
        C.Prepare(Doc);
        Doc.Doc->Format();
      }
    });
    ASSERT_LT(T.D().DocumentHeight, Height - 20) << "the document fits the window";
    const int32_t FirstRow = LineRow(T.D(), C.Item, false), LastRow = LineRow(T.D(), C.Item, true);
    if (C.FirstLineKept || C.LastLineKept) {
      ASSERT_GT(LastRow, FirstRow + 40) << "a paragraph of several lines";
    }
    const std::vector<TColorRef> Before = T.PressAt(C.Item, C.Offs, C.Key, C.Shift, C.Text, C.SelFrom);
    ASSERT_FALSE(T.Host.Invalidations.empty());
    if (C.FirstLineKept) {
      EXPECT_FALSE(RowInvalidated(T.Host.Invalidations, FirstRow));
    }
    if (C.LastLineKept) {
      EXPECT_FALSE(RowInvalidated(T.Host.Invalidations, LastRow));
    }
    EXPECT_FALSE(T.D().RepaintChangedLinesOnly) << "only while the key is handled";
    const std::vector<TColorRef> Partial = T.Picture();
    EXPECT_NE(Partial, Before);
    EXPECT_EQ(Partial, T.WholeRepaint());
    T.Host.PressKey('Z', ssCtrl, u"");
    T.Host.Update();
    const std::vector<TColorRef> Undone = T.Picture();
    if (!C.Prepare && C.SelFrom < 0) {
      EXPECT_EQ(Undone, Before);  // misspelling marks and the selection are not part of what Undo gives back
    }
    EXPECT_EQ(Undone, T.WholeRepaint());
  }
}

TEST(EditorRepaint, TheWindowsPictureAndABitmapGetTheSamePixels) {
  TRepaintDoc T;
  T.D().SetCaretAtItem(4, 3, false, false);
  T.Host.PressKey(VK_RETURN, 0, u"\r");
  T.Host.Update();
  TBitmap Buffer(Width, Height);
  static_cast<TWindowClient&>(*T.Doc).HostPaint(Buffer.Canvas(), Rect(0, 0, Width, Height));
  int Differ = 0, Ink = 0;
  for (int32_t Y = 0; Y < Height; ++Y)
    for (int32_t X = 0; X < Width; ++X) {
      const TColorRef P = T.Host.Canvas().GetDevicePixel(X, Y);
      Differ += ColorToRGB(Buffer.GetPixel(X, Y)) != P;
      Ink += P != ColorToRGB(clWindow);
    }
  EXPECT_EQ(Differ, 0);
  EXPECT_GT(Ink, 100);  // text was drawn
}

// Placing the caret repaints a column one pixel wide; painted alone, it gets the pixels of a
// whole repaint, also where a selection and a link cross it.
TEST(EditorRepaint, AColumnPaintedAloneGetsTheWholeRepaintsPixels) {
  TRepaintDoc T;
  T.D().GetItem(6)->StyleNo = 2;
  T.Doc->Format();
  T.D().SetSelectionBounds(2, 3, 5, 2);
  const std::vector<TColorRef> Whole = T.WholeRepaint();
  for (int32_t X = 0; X < Width; X += 5) {
    SCOPED_TRACE(X);
    const TRect Column = Rect(X, 0, X + 1, Height);
    TRegion Clip;
    Clip.Rects.push_back(Column);
    // What was there is spoiled first, so only the column's repaint can mend it.
    std::unique_ptr<TRasterCanvas> Spoil = T.Host.Canvas().CanvasOnSurface(Clip);
    Spoil->Brush().SetColor(clFuchsia);
    Spoil->FillRect(Column);
    T.Host.InvalidateRect(Column);
    T.Host.Update();
    ASSERT_EQ(T.Picture(), Whole);
  }
}

}  // namespace
}  // namespace quillamy::test
