// The caret line on a document of fixed advances (12 pixels a character): the stops of every
// kind of draw item, the requested positions they answer, the system caret a focused window
// shows, and a click that puts the caret where hit testing says.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "edit_test_doc.h"
#include "platform/base/exceptions.h"
#include "platform/host/headless_window_host.h"

namespace quillamy::test {
namespace {

// "XPos:DrawItemNo:DrawItemOffset:CaretShift" per stop; "*" marks the current one.
std::string Stops(const TRVEditRVData& D) {
  // Builds the whole line as one string, so a wrong stop, a missing one or a misplaced star all
  // show up in a single comparison. If CaretOffs is not the index of a stop, no star is written
  // and the comparison with a starred string fails.
  std::ostringstream S;
  for (int I = 0; I < D.CharPositions.Count(); ++I) {
    const TRVCharPos* P = D.CharPositions.GetItem(I);
    if (I) S << " ";
    S << (I == D.CaretOffs ? "*" : "") << P->XPos << ":" << P->DrawItemNo << ":" << P->DrawItemOffset << ":"
      << P->CaretShift;
  }
  return S.str();
}

// The bitmap is 10 pixels wide and its spacing is set to 0, so the picture takes exactly 10
// pixels: after two characters it runs from 24 to 34. ParaNo has to be -1 before the item is
// handed over, because that is what keeps the picture in the paragraph of the item before it.
void AddPicture(TRVEditRVData& D, bool Continues) {
  auto Pic = TRVGraphicItemInfo::CreateWithGraphic(&D, std::make_unique<TBitmap>(10, 20), rvvaBaseline);
  Pic->SetExtraIntProperty(rvipSpacing, 0);
  if (Continues) Pic->ParaNo = -1;
  D.AddItem("", std::move(Pic));
}

// The text is added as the start of paragraph style 0 and is then, as the last item of the
// document, turned into a continuation. This has to happen before Format, which lays the items out
// in lines.
void AddContinuing(TEditTestDoc& T, const std::string& Text, int32_t Style = 0) {
  T.D().AddTextTag(Text, Style, 0, 0);
  T.D().GetItem(T.D().GetItemCount() - 1)->SetContinuesPara(true);
}

// Build only fills the document; the test formats it afterwards. Each case therefore describes
// content and a request, and needs no layout calls of its own.
struct TStopCase {
  const char* Name;
  std::function<void(TEditTestDoc&)> Build;
  int DrawItemNo;  // the caret's draw item
  // The request is two less than the draw item offset it stands for: -1 is offset 1, the start of
  // a text, and 0 is offset 2, after its first character. For a picture -2 is the side before it
  // and -1 the side after it. A request that hits no stop moves on to the next one, and one past
  // the end takes the last.
  int Requested;   // what BuildCaretLine is asked for
  const char* Expected;
};

// Where two draw items meet, the stop is listed once, under the earlier item: with "ab" before a
// picture, position 24 is offset 3 of item 0. Offsets count UTF-16 units, so a surrogate pair
// jumps from 2 to 4 and a combining sequence from 1 to 3. In the line wrapped at a space, the last
// stop lies before the trailing space: 14 characters of 12 pixels give 168.
TEST(CaretLine, StopsOfEveryKindOfDrawItem) {
  const std::vector<TStopCase> Cases = {
      {"plain text", [](TEditTestDoc& T) { T.D().AddText("abc", 0, 0); }, 0, -1, "*0:0:1:1 12:0:2:1 24:0:3:1 36:0:4:1"},
      {"a request inside the text", [](TEditTestDoc& T) { T.D().AddText("abc", 0, 0); }, 0, 0,
       "0:0:1:1 *12:0:2:1 24:0:3:1 36:0:4:1"},
      {"past the end", [](TEditTestDoc& T) { T.D().AddText("abc", 0, 0); }, 0, 50,
       "0:0:1:1 12:0:2:1 24:0:3:1 *36:0:4:1"},
      {"a picture between two texts",
       [](TEditTestDoc& T) {
         T.D().AddText("ab", 0, 0);
         AddPicture(T.D(), true);
         AddContinuing(T, "cd");
       },
       1, -2, "0:0:1:1 12:0:2:1 *24:0:3:1 34:1:1:2 46:2:2:1 58:2:3:1"},
      {"after the picture",
       [](TEditTestDoc& T) {
         T.D().AddText("ab", 0, 0);
         AddPicture(T.D(), true);
         AddContinuing(T, "cd");
       },
       1, -1, "0:0:1:1 12:0:2:1 24:0:3:1 *34:1:1:2 46:2:2:1 58:2:3:1"},
      {"a picture alone", [](TEditTestDoc& T) { AddPicture(T.D(), false); }, 0, -1, "0:0:0:1 *10:0:1:2"},
      {"a list marker is never a stop",
       [](TEditTestDoc& T) {
         T.D().AddText("ab", 0, 0);
         T.D().SetListMarker(0, 0, 0, 1, 0, false);
       },
       0, -2, "*34:1:1:1 46:1:2:1 58:1:3:1"},
      {"a surrogate pair is one character", [](TEditTestDoc& T) { T.D().AddTextTag(U(u"a\U0001D400b"), 1, 0, 0); }, 0,
       1, "0:0:1:1 12:0:2:1 *26:0:4:1 38:0:5:1"},
      {"a combining sequence is one character", [](TEditTestDoc& T) { T.D().AddTextTag(U(u"e\u0301x"), 1, 0, 0); }, 0,
       0, "0:0:1:1 *12:0:3:1 24:0:4:1"},
      {"an empty paragraph", [](TEditTestDoc& T) { T.D().AddText("", 0, 0); }, 0, -1, "*0:0:1:1"},
      {"a line wrapped inside a word", [](TEditTestDoc& T) { T.D().AddText("abcdefghijklmnopqrstuvwxyz", 0, 0); }, 1,
       -1, "*0:1:1:1 12:1:2:1 24:1:3:1 36:1:4:1 48:1:5:1 60:1:6:1 72:1:7:1 84:1:8:1 96:1:9:1 108:1:10:1 120:1:11:1"},
      {"a line wrapped at a space", [](TEditTestDoc& T) { T.D().AddText("aaaa bbbb cccc dddd", 0, 0); }, 0, 100,
       "0:0:1:1 12:0:2:1 24:0:3:1 36:0:4:1 48:0:5:1 60:0:6:1 72:0:7:1 84:0:8:1 96:0:9:1 108:0:10:1 120:0:11:1 "
       "132:0:12:1 144:0:13:1 156:0:14:1 *168:0:15:1"},
  };
  for (const TStopCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TEditTestDoc T;
    C.Build(T);
    T.Doc->Format();
    TRVEditRVData& D = T.D();
    // BuildCaretLine works on the line that holds this draw item, so it must be set first, and
    // only after Format has created the draw items.
    D.CaretDrawItemNo = C.DrawItemNo;
    D.BuildCaretLine(C.Requested);
    // The layout dump is printed only on a mismatch, to show whether the draw items or the stops
    // differ from what was expected.
    EXPECT_EQ(Stops(D), C.Expected) << DumpLayout(D);
  }
}

// The stops stay in logical order, so the offsets rise while the x positions fall. Code that walks
// CharPositions cannot assume that a higher index lies further to the right.
TEST(CaretLine, RightToLeftRunsStopAtEveryBoundaryWithoutShift) {
  TEditTestDoc T;
  // The new style is addressed by its index, 2, in AddTextTag below, which relies on the style
  // sheet starting with two paragraph styles.
  TParaInfo* P = T.Style->ParaStyles().Add();  // 2: right to left
  P->BiDiMode = rvbdRightToLeft;
  T.D().AddTextTag(U(u"\u05D0\u05D1\u05D2"), 1, 2, 0);
  T.Doc->Format();
  TRVEditRVData& D = T.D();
  D.CaretDrawItemNo = 0;
  D.BuildCaretLine(0);
  // Four boundaries, logical order, from the right edge leftwards; the request for offset 2
  // selects the boundary after the first letter.
  ASSERT_EQ(D.CharPositions.Count(), 4) << Stops(D);
  EXPECT_EQ(D.CaretOffs, 1);
  std::vector<int> Offsets;
  for (int I = 0; I < 4; ++I) {
    EXPECT_EQ(D.CharPositions.GetItem(I)->CaretShift, 0);
    Offsets.push_back(D.CharPositions.GetItem(I)->DrawItemOffset);
  }
  EXPECT_EQ(Offsets, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_GT(D.CharPositions.GetItem(0)->XPos, D.CharPositions.GetItem(3)->XPos);
}

// The caret is requested at the start of draw item 1, yet the starred stop names draw item 0 with
// offset 3. The stop itself, not CaretDrawItemNo, tells which item the position is expressed in.
TEST(CaretLine, TwoTextDrawItemsShareTheStopBetweenThem) {
  TEditTestDoc T;
  T.D().AddText("ab", 0, 0);
  AddContinuing(T, "cd");
  T.Doc->Format();
  TRVEditRVData& D = T.D();
  D.CaretDrawItemNo = 1;
  D.BuildCaretLine(-1);
  EXPECT_EQ(Stops(D), "0:0:1:1 12:0:2:1 *24:0:3:1 36:1:2:1 48:1:3:1");
}

TEST(Caret, AnEmptyDocumentGetsAnEmptyTextItemAtTheFirstQuery) {
  TEditTestDoc T;
  // Set before the first query because the item is created by that query and takes the current
  // style; the check on StyleNo below depends on it.
  T.D().CurTextStyleNo = 1;
  T.Doc->Format();
  EXPECT_EQ(T.D().GetCaretItemNo(), 0);
  EXPECT_EQ(T.D().GetCaretOffset(), 1);
  ASSERT_EQ(T.D().GetItemCount(), 1);
  EXPECT_EQ(T.D().GetItem(0)->StyleNo, 1);
  EXPECT_EQ(T.D().GetItemLength(0), 0);
}

// Setting the caret and reading it back need not return the same pair. At a boundary between two
// items on one line the answer is the end of the earlier item, so (7, 0) comes back as (6, 4),
// after the three letters of "six".
TEST(Caret, ItemCoordinatesFollowTheStop) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  D.SetCaretAtItem(8, 3, false, false);  // "eight", before "g"
  EXPECT_EQ(D.GetCaretItemNo(), 8);
  EXPECT_EQ(D.GetCaretOffset(), 3);
  int SI, SO, EI, EO;
  // Without a selection both bounds fall on the caret, so start and end are the same pair.
  D.GetSelectionBounds(SI, SO, EI, EO, true);
  EXPECT_EQ(std::vector<int>({SI, SO, EI, EO}), std::vector<int>({8, 3, 8, 3}));
  D.SetCaretAtItem(7, 0, false, false);  // before the picture
  EXPECT_EQ(D.GetCaretItemNo(), 6);      // the end of "six" is the same stop
  EXPECT_EQ(D.GetCaretOffset(), 4);
}

TEST(Caret, TheCaretFollowsTheEndOfTheSelection) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  // The bounds are set first and the caret is checked after AfterSelectionChanged. The end of the
  // range, offset 7, decides the caret, not its start at offset 1.
  D.SetSelectionBounds(2, 1, 2, 7);
  D.AfterSelectionChanged(false);
  EXPECT_EQ(D.GetCaretItemNo(), 2);
  EXPECT_EQ(D.GetCaretOffset(), 7);
}

TEST(Caret, FormattingKeepsTheCaretInItemCoordinates) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  D.SetCaretAtItem(4, 6, false, false);
  T.Doc->Reformat();
  EXPECT_EQ(D.GetCaretItemNo(), 4);
  EXPECT_EQ(D.GetCaretOffset(), 6);
  T.Doc->Format();  // without keeping the selection: the start of the document
  EXPECT_EQ(D.GetCaretItemNo(), 0);
  EXPECT_EQ(D.GetCaretOffset(), 1);
}

TEST(Caret, AnInvalidStopIsRepairedAndReported) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  D.SetCaretAtItem(4, 6, false, false);
  // No line has that many stops here, so the index points outside CharPositions. UpdateCaret has
  // to throw and still leave a usable caret, at the start of the document.
  D.CaretOffs = 999;
  EXPECT_THROW(D.UpdateCaret(false, false, false), EViruZoviError);
  EXPECT_EQ(D.GetCaretItemNo(), 0);
  EXPECT_EQ(D.GetCaretOffset(), 1);
}

TEST(Caret, PredicatesOfLineStartAndEnd) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  D.SetCaretAtItem(4, 1, false, false);
  EXPECT_TRUE(D.CaretAtLineStart());
  EXPECT_FALSE(D.CaretAtLineEnd());
  // Offsets in a text item run from 1 to its length plus one, so the end of a line is the offset
  // after the last character.
  D.SetCaretAtItem(4, 16, false, false);
  EXPECT_TRUE(D.CaretAtLineEnd());
  D.SetCaretAtItem(6, 1, false, false);  // "six" continues "five": not a line start
  EXPECT_FALSE(D.CaretAtLineStart());
  D.SetCaretAtItem(10, 5, false, false);
  EXPECT_TRUE(D.CaretInLastLine());
}

TEST(Caret, CurrentStylesFollowTheCaret) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  D.SetCaretAtItem(9, 2, false, false);
  EXPECT_EQ(D.CurTextStyleNo, 1);
  D.SetCaretAtItem(2, 2, false, false);
  EXPECT_EQ(D.CurTextStyleNo, 0);
  // A style that does not switch automatically keeps the last automatic one.
  T.Style->TextStyles().GetItem(1)->Protection |= rvprDoNotAutoSwitch;
  // The same move as the first one of this test, which gave style 1. With the flag set, the
  // current style stays at 0, left there by item 2.
  D.SetCaretAtItem(9, 2, false, false);
  EXPECT_EQ(D.CurTextStyleNo, 0);
}

// The window-less editor shown by the headless host.
struct THostedDoc : TEditTestDoc {
  // The base class has already created Doc when Host is constructed, so it can be attached here.
  // Attaching comes before Build, so the document is filled and formatted with its host in place.
  THostedDoc() : Host(200, 300) {
    Host.Attach(Doc.get());
    Build();
  }
  // Runs while both Host and Doc still exist. Host, a member of the derived struct, is destroyed
  // before the Doc of the base, so without this the document would outlive a host it is still
  // attached to.
  ~THostedDoc() { Host.Attach(nullptr); }
  THeadlessWindowHost Host;
};

TEST(SystemCaret, AFocusedWindowShowsTheCaretAtTheStop) {
  THostedDoc T;
  TRVEditRVData& D = T.D();
  D.SetCaretAtItem(2, 3, false, false);
  EXPECT_FALSE(T.Host.CaretCreated);  // no focus, no caret
  T.Host.FocusIn(frOther);
  D.UpdateCaret(false, false, false);
  ASSERT_TRUE(T.Host.CaretCreated);
  EXPECT_TRUE(T.Host.CaretVisible);
  // The draw item is taken from the current stop rather than from CaretDrawItemNo, since a stop
  // shared by two draw items belongs to the earlier one.
  const TRVDrawLineInfo* Draw = D.DrawItems[D.CharPositions.GetItem(D.CaretOffs)->DrawItemNo];
  EXPECT_EQ(T.Host.CaretSize.cx, 1);
  EXPECT_EQ(T.Host.CaretSize.cy, Draw->Height + 2);
  EXPECT_EQ(D.CaretHeight, Draw->Height + 2);
  // Two pixels above the draw item's top down to its bottom; x one pixel left of the stop,
  // plus its shift.
  EXPECT_EQ(T.Host.CaretPos.Y, Draw->Top - 2 - T.Doc->GetVPos() * T.Doc->GetVSmallStep());
  // Two characters of 12 pixels put the stop at 24; one pixel to the left plus the shift of 1 for
  // text gives 24 again.
  EXPECT_EQ(T.Host.CaretPos.X, 24);
}

TEST(SystemCaret, AClickPutsTheCaretWhereHitTestingSays) {
  THostedDoc T;
  TRVEditRVData& D = T.D();
  T.Host.FocusIn(frOther);
  for (int32_t X : {3, 17, 30, 41, 100}) {
    SCOPED_TRACE(X);
    const int32_t Y = D.DrawItems[2]->Top + 3;
    int DrawNo = -1, Offs = -1;
    // Hit testing is asked before the click, and its answer is the expectation. The test thus ties
    // the click to FindDrawItemAtPos without fixing how a position inside a character is rounded.
    D.FindDrawItemAtPos(X, Y, false, DrawNo, Offs);
    T.Doc->HostMouseDown(mbLeft, ssLeft, X, Y);
    // The button is released in every round, so the next press is a new click and not part of a
    // drag that would select text.
    T.Doc->HostMouseUp(mbLeft, 0, X, Y);
    const TRVCharPos* P = D.CharPositions.GetItem(D.CaretOffs);
    EXPECT_EQ(P->DrawItemNo, DrawNo);
    EXPECT_EQ(P->DrawItemOffset, Offs);
    EXPECT_EQ(T.Host.CaretPos.X, P->XPos - 1 + P->CaretShift);
    EXPECT_TRUE(T.Host.CaretVisible);
  }
}

}  // namespace
}  // namespace quillamy::test
