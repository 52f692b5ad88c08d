// The viewer under the mouse on the headless host: clicks, drags, double and triple-like
// (line margin) clicks, hyperlink hover and jumps, dragging the selection out; word bounds,
// protection and the soft page breaks of a pagination.
#include <gtest/gtest.h>

#include <sstream>

#include "layout/rv_print.h"
#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"
#include "layout_test_doc.h"
#include "model/rv_graphic_item.h"
#include "model/rv_state_bits.h"
#include "platform/graphics/bitmap.h"
#include "platform/host/headless_window_host.h"

namespace quillamy {
namespace {

// Item 0 "hello world foo", item 1 the hyperlink "click here", item 2 "second line text",
// each a paragraph; characters are 12 pixels wide.
struct MouseViewer {
  // Members are destroyed in reverse order, so the host goes first, then the viewer, and the style
  // that the viewer points to goes last. Keep the style declared above the viewer.
  std::unique_ptr<TRVStyle> Style = test::MakeLayoutStyle();
  TViruZovi Viewer;
  THeadlessWindowHost Host{300, 200};
  // Counts the selection events; in the sequence table below each press and release pair adds one.
  int Selects = 0;
  // Both hold hyperlink numbers in the order the events fired; Moves also gets -1 when the mouse
  // leaves a link.
  std::vector<int> Jumps, Moves;
  std::vector<std::string> DblWords;
  MouseViewer() {
    // Character mode makes a drag end exactly where the mouse is; the word and paragraph tests
    // change the mode on this style after the viewer is built.
    Style->SelectionMode = rvsmChar;
    Viewer.SetStyle(Style.get());
    Viewer.AddText("hello world foo", 0, 0);
    Viewer.AddText("click here", 2, 0);
    Viewer.AddText("second line text", 0, 0);
    Viewer.OnSelect = [this](TCustomViruZovi*) { ++Selects; };
    Viewer.OnJump = [this](TCustomViruZovi*, int Id) { Jumps.push_back(Id); };
    Viewer.OnRVMouseMove = [this](TCustomViruZovi*, int Id) { Moves.push_back(Id); };
    Viewer.OnRVDblClick = [this](TCustomViruZovi*, const std::string& W, int32_t) { DblWords.push_back(W); };
    // Attached last, with the text and handlers already in place. The tests read draw items right
    // after construction without a Format call of their own.
    Host.Attach(&Viewer);
  }
  // Detaching here, while all members are still alive, separates the host from the viewer before
  // either is destroyed.
  ~MouseViewer() { Host.Detach(); }
  TViruZoviRVData& D() { return *Viewer.RVData(); }
  // The client point on the left half of character Char (0-based) of item ItemNo.
  TPoint At(int ItemNo, int Char) {
    // Only the first draw item is used, so Char must lie on the item's first line. At most 16
    // characters of 12 pixels make 192, which fits the 300 pixel window.
    const int DI = D().FindFirstDrawItemOfItem(ItemNo);
    const TRVDrawLineInfo* L = D().DrawItems[DI];
    // Three pixels into a 12 pixel character is nearer its left edge, so the hit lands before it:
    // Char 3 gives the 1-based offset 4. No scroll offset is subtracted, so the point is right
    // only while the view is at the top.
    return {L->Left + Char * 12 + 3, L->Top + 3};
  }
  void Down(TPoint P, TShiftState Shift = 0) {
    // The host's cursor position is kept equal to the event's point, here and in Move and Up, so
    // that code asking the host for the mouse sees the same place.
    Host.CursorPos = P;
    // The left button is added to the shift state here, while Up leaves it out, because by then
    // the button is no longer held.
    Host.Client()->HostMouseDown(mbLeft, Shift | ssLeft, P.X, P.Y);
  }
  // The default state has the left button held, which makes a move a drag; hover tests must pass
  // 0.
  void Move(TPoint P, TShiftState Shift = ssLeft) {
    Host.CursorPos = P;
    Host.Client()->HostMouseMove(Shift, P.X, P.Y);
  }
  void Up(TPoint P, TShiftState Shift = 0) {
    Host.CursorPos = P;
    Host.Client()->HostMouseUp(mbLeft, Shift, P.X, P.Y);
  }
  // Plays a whole double click: a plain click, the double-click notice, then a second press marked
  // ssDouble and its release. Handlers therefore see two presses and two releases.
  void DoubleClick(TPoint P) {
    Down(P);
    Up(P);
    Host.CursorPos = P;
    Host.Client()->HostDblClick();
    Down(P, ssDouble);
    Up(P);
  }
  // "start item.offs-end item.offs", normalized; "none" without a selection.
  std::string Selection() {
    if (!D().SelectionExists(false, true)) return "none";
    int S, SO, E, EO;
    // The last argument asks for the start before the end, so a drag from 2.7 back to 0.13 still
    // reads "0.13-2.7".
    D().GetSelectionBounds(S, SO, E, EO, true);
    std::ostringstream Out;
    Out << S << "." << SO << "-" << E << "." << EO;
    return Out.str();
  }
};

TEST(Mouse, SequencesOnTheHeadlessHost) {
  struct Step {
    char Kind;  // D down, M move, U up, C double click
    int Item, Char;
    TShiftState Shift;
  };
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
    const char* Selection;
    int Selects;
  };
  // Steps name 0-based characters, results 1-based offsets: pressing at character 1 and moving to
  // 4 gives "0.2-0.5". In "hello world foo" character 7 lies in "world", which runs from offset 7
  // to 12, the end being one past the last letter. Character 5 is the space.
  const std::vector<Case> Cases = {
      {"click collapses", {{'D', 0, 3, 0}, {'U', 0, 3, 0}}, "none", 1},
      {"drag selects characters", {{'D', 0, 1, 0}, {'M', 0, 4, ssLeft}, {'U', 0, 4, 0}}, "0.2-0.5", 1},
      {"drag backwards", {{'D', 2, 6, 0}, {'M', 0, 12, ssLeft}, {'U', 0, 12, 0}}, "0.13-2.7", 1},
      {"shift-click extends from the anchor",
       {{'D', 0, 1, 0}, {'U', 0, 1, 0}, {'D', 2, 2, ssShift}, {'U', 2, 2, ssShift}},
       "0.2-2.3",
       2},
      {"shift-click without a selection is a click", {{'D', 0, 5, ssShift}, {'U', 0, 5, ssShift}}, "none", 1},
      {"double click selects the word", {{'C', 0, 7, 0}}, "0.7-0.12", 2},
      {"double click on a space selects nothing", {{'C', 0, 5, 0}}, "none", 2},
  };
  for (const Case& C : Cases) {
    // A new viewer for each case starts with no selection, no anchor and a zero event count.
    MouseViewer T;
    for (const Step& S : C.Steps) {
      const TPoint P = T.At(S.Item, S.Char);
      if (S.Kind == 'D') T.Down(P, S.Shift);
      if (S.Kind == 'M') T.Move(P, S.Shift);
      if (S.Kind == 'U') T.Up(P, S.Shift);
      if (S.Kind == 'C') T.DoubleClick(P);
    }
    EXPECT_EQ(T.Selection(), C.Selection) << C.Name;
    EXPECT_EQ(T.Selects, C.Selects) << C.Name;
  }
}

TEST(Mouse, DoubleClickReportsTheWordAndTheSpace) {
  MouseViewer T;
  T.DoubleClick(T.At(0, 7));
  T.DoubleClick(T.At(0, 5));
  // Character 5 is the space after "hello"; the event still fires there, with an empty word.
  EXPECT_EQ(T.DblWords, (std::vector<std::string>{"world", ""}));
}

TEST(Mouse, SingleClickOptionFiresTheDoubleClickEventAtMouseDown) {
  MouseViewer T;
  T.Viewer.SetOptions(T.Viewer.GetOptions() | rvoSingleClick);
  T.Down(T.At(2, 1));
  // Checked before the button is released, which shows that the press alone fired the event.
  EXPECT_EQ(T.DblWords, (std::vector<std::string>{"second"}));
  T.Up(T.At(2, 1));
  // A real double click fires twice: at its first mouse-down and through the word selection.
  T.DoubleClick(T.At(0, 13));
  EXPECT_EQ(T.DblWords, (std::vector<std::string>{"second", "foo", "foo"}));
  EXPECT_EQ(T.Selection(), "0.13-0.16");
}

TEST(Mouse, TheLeftMarginSelectsTheLine) {
  MouseViewer T;
  // X = 1 is left of the text, and the Y taken from item 2 picks which line the margin click
  // selects.
  const TPoint P{1, T.At(2, 0).Y};
  T.Move(P, 0);
  // The line cursor must appear on a plain hover, before any press.
  EXPECT_EQ(T.Host.Cursor, T.Style->LineSelectCursor);
  T.Down(P);
  T.Up(P);
  // "second line text" has 16 characters, so the offset after the last one is 17.
  EXPECT_EQ(T.Selection(), "2.1-2.17");
  // Dragged upwards the anchor line stays selected whole.
  T.Down(P);
  T.Move({1, T.At(1, 0).Y});
  T.Up({1, T.At(1, 0).Y});
  EXPECT_EQ(T.Selection(), "1.1-2.17");
}

TEST(Mouse, WordModeSnapsToWordsOnceTheMouseLeavesTheAnchorWord) {
  MouseViewer T;
  T.Style->SelectionMode = rvsmWord;
  T.Down(T.At(0, 2));
  T.Move(T.At(0, 4));  // still in "hello": characters
  // Character 4 gives offset 5, inside "hello" where the drag began, so the end has not snapped to
  // the word's end at 6.
  EXPECT_EQ(T.Viewer.RVData()->EndDrawItemOffs, 5);
  T.Move(T.At(0, 8));  // into "world": whole words
  T.Up(T.At(0, 8));
  // Once "world" is reached both ends snap outwards: the anchor goes from offset 3 back to 1, and
  // the end from 9 on to 12.
  EXPECT_EQ(T.Selection(), "0.1-0.12");
}

TEST(Mouse, ParagraphModeSelectsWholeParagraphsAcrossParagraphs) {
  MouseViewer T;
  T.Style->SelectionMode = rvsmParagraph;
  T.Down(T.At(0, 2));
  T.Move(T.At(0, 5));
  EXPECT_EQ(T.Selection(), "0.3-0.6");  // within one paragraph: characters
  T.Move(T.At(2, 3));
  T.Up(T.At(2, 3));
  // Reaching another paragraph widens both ends: the start moves from 0.3 to 0.1 and the end to
  // 2.17, after the last character of item 2.
  EXPECT_EQ(T.Selection(), "0.1-2.17");
}

TEST(Mouse, HyperlinkJumpsOnlyWhenPressedAndReleasedOverItWithoutASelection) {
  MouseViewer T;
  const TPoint Link = T.At(1, 2), Text = T.At(0, 2);
  T.Down(Link);
  T.Up(Link);
  // The list is never cleared in this test, so each later comparison with the single 0 shows that
  // no further jump fired.
  EXPECT_EQ(T.Jumps, std::vector<int>{0});
  T.Down(Link);
  T.Up(Text);  // released elsewhere
  EXPECT_EQ(T.Jumps, std::vector<int>{0});
  T.Down(Text);
  T.Up(Link);  // pressed elsewhere
  EXPECT_EQ(T.Jumps, std::vector<int>{0});
  T.Viewer.RVData()->SelectAll();
  T.Down(Link, ssShift);  // keeps the selection
  T.Up(Link, ssShift);
  EXPECT_EQ(T.Jumps, std::vector<int>{0});
  EXPECT_NE(T.Selection(), "none");
}

TEST(Mouse, OffHyperlinksTheCursorIsTheControls) {
  MouseViewer T;
  // This is the control's own cursor, expected wherever no hyperlink gives another.
  T.Viewer.Cursor = crRVFlipArrow;
  EXPECT_EQ(T.D().GetNormalCursor(), crRVFlipArrow);
  T.Move(T.At(1, 1), 0);
  EXPECT_EQ(T.Host.Cursor, crJump);
  T.Move(T.At(2, 1), 0);
  EXPECT_EQ(T.Host.Cursor, crRVFlipArrow);
}

TEST(Mouse, LayingOutAgainLeavesTheHoveredHyperlink) {
  MouseViewer T;
  T.Move(T.At(1, 1), 0);
  T.Down(T.At(1, 1));
  // Laid out while the link is both hovered and pressed, so both states have to be dropped: the
  // hover with a -1 event, the press with PressedJumpId back at -1.
  T.Viewer.Format();
  EXPECT_EQ(T.Moves, (std::vector<int>{0, -1}));
  EXPECT_EQ(T.D().LastJumpData, nullptr);
  EXPECT_EQ(T.D().PressedJumpId, -1);
  // A release after the new layout is no jump: the press was forgotten with the old areas.
  T.Up(T.At(1, 1));
  EXPECT_TRUE(T.Jumps.empty());
}

TEST(Mouse, AHyperlinkNumberLeadsToItsDocumentAndItem) {
  MouseViewer T;
  // The document has one hyperlink, so numbering from 10 makes 10 the only valid number; 9 and 11
  // probe just below and just above it.
  T.Viewer.RVData()->FirstJumpNo = 10;
  TCustomRVFormattedData* Data = nullptr;
  int ItemNo = -1;
  for (const auto& [Id, Item] : std::vector<std::pair<int, int>>{{10, 1}, {11, -1}, {9, -1}}) {
    // Data and ItemNo keep their values between rounds, so after the hit for 10 the misses must
    // actively reset them to null and -1.
    T.Viewer.GetJumpPointLocation(Id, Data, ItemNo);
    EXPECT_EQ(ItemNo, Item) << Id;
    EXPECT_EQ(Data, Item >= 0 ? T.Viewer.RVData() : nullptr) << Id;
  }
  EXPECT_EQ(T.D().GetJumpItemNo(10), 1);
}

TEST(Mouse, HoverEntersAndLeavesHyperlinks) {
  MouseViewer T;
  // The first number is not 0, so the events must carry the link's number and not its plain index.
  T.Viewer.RVData()->FirstJumpNo = 10;
  T.Move(T.At(0, 1), 0);
  T.Move(T.At(1, 1), 0);
  T.Move(T.At(1, 3), 0);  // same link: no second event
  EXPECT_EQ(T.Host.Cursor, crJump);
  T.Move(T.At(2, 1), 0);
  T.Move(T.At(1, 1), 0);
  // Leaving the window while over a link must count as leaving the link; it accounts for the last
  // -1.
  T.Host.Client()->HostMouseLeave();
  EXPECT_EQ(T.Moves, (std::vector<int>{10, -1, 10, -1}));
  T.Down(T.At(1, 1));
  T.Up(T.At(1, 1));
  EXPECT_EQ(T.Jumps, std::vector<int>{10});
}

// A link whose style shows a hover colour is drawn again, highlighted, while the mouse is over
// it; one without stays as it is.
TEST(Mouse, AHyperlinkWithAHoverColourIsHighlightedUnderTheMouse) {
  for (const TColor Hover : {clNone, clRed}) {
    SCOPED_TRACE(Hover);
    MouseViewer T;
    // Text style 2 is the one that "click here" was added with.
    T.Style->TextStyles().Items(2)->HoverColor = Hover;
    T.Move(T.At(1, 1), 0);
    EXPECT_EQ((T.D().StateFlags & rvstJumpHighlighted) != 0, Hover != clNone);
    T.Move(T.At(2, 1), 0);
    EXPECT_EQ(T.D().StateFlags & rvstJumpHighlighted, 0u);
  }
}

TEST(Mouse, PressingInsideTheSelectionDragsItOut) {
  MouseViewer T;
  T.Viewer.RVData()->SetSelectionBounds(0, 1, 0, 12);
  // The drop is set up to be refused, so the text stays and only the caret has to be settled
  // afterwards.
  T.Host.DragResult = DROPEFFECT_NONE;
  T.Down(T.At(0, 3));
  EXPECT_EQ(T.Selection(), "0.1-0.12");  // the mouse-down leaves it
  // The press only posts the start of the drag. Nothing is dragged until the deferred events are
  // dispatched, which is why the selection could be checked untouched above.
  ASSERT_EQ(T.Host.PendingDeferredEvents(), 1u);
  T.Host.DispatchDeferredEvents();
  ASSERT_TRUE(T.Host.LastDrag.has_value());
  EXPECT_TRUE(T.Host.LastDrag->Has(CF_TEXT));
  // Nothing took the drop: the caret lands where the mouse is.
  EXPECT_EQ(T.Selection(), "none");
  int S, SO, E, EO;
  T.D().GetSelectionBounds(S, SO, E, EO, true);
  // With nothing selected the bounds give the caret. The press was at character 3 of item 0, hence
  // offset 4.
  EXPECT_EQ(S, 0);
  EXPECT_EQ(SO, 4);
  // All the drag's state bits must be gone, or the next press would begin with leftovers of this
  // one.
  EXPECT_EQ(T.D().StateFlags & (rvstDragStartPosted | rvstDragging | rvstDragMayDelete), 0u);
}

TEST(Mouse, RightClickOutsideTheSelectionMovesTheCaretThere) {
  MouseViewer T;
  T.D().SetSelectionBounds(0, 1, 0, 6);
  const TPoint In = T.At(0, 2), Out = T.At(2, 2);
  T.Host.Client()->HostMouseDown(mbRight, ssRight, In.X, In.Y);
  T.Host.Client()->HostMouseUp(mbRight, 0, In.X, In.Y);
  // A right click inside the selection keeps it, so that a command can still act on the selected
  // text.
  EXPECT_EQ(T.Selection(), "0.1-0.6");
  T.Host.Client()->HostMouseDown(mbRight, ssRight, Out.X, Out.Y);
  T.Host.Client()->HostMouseUp(mbRight, 0, Out.X, Out.Y);
  EXPECT_EQ(T.Selection(), "none");
}

TEST(Selection, ItemNumbersAreRangeChecked) {
  MouseViewer T;
  // The items are 0 to 2, so 3 is the first number past the end.
  EXPECT_THROW(T.D().SetSelectionBounds(0, 1, 3, 1), std::out_of_range);
  EXPECT_THROW(T.D().SetSelectionBounds(-2, 1, 0, 1), std::out_of_range);
  // Item -1 at both ends is accepted and means no selection, unlike -2 above.
  EXPECT_NO_THROW(T.D().SetSelectionBounds(-1, 0, -1, 0));
  EXPECT_EQ(T.Selection(), "none");
  // Offsets are clamped into their draw items.
  T.D().SetSelectionBounds(0, -5, 0, 99);
  // Item 0 has 15 characters, so -5 is raised to 1 and 99 lowered to 16.
  EXPECT_EQ(T.Selection(), "0.1-0.16");
  EXPECT_TRUE(T.D().IsItemPosSelected(0, 16));
  EXPECT_FALSE(T.D().IsItemPosSelected(1, 1));
}

// ---------------------------------------------------------------------------------------------

TEST(HitTest, WordsEndAtDelimitersAndAtTheItem) {
  MouseViewer T;
  T.Viewer.AddTextTag("s", 0, -1, TRVTag());  // "text" goes on in another item
  // The new item has no draw item until the layout is redone, and the points below are computed
  // from draw items.
  T.Viewer.Format();
  struct Case {
    int Item, Char;
    const char* Word;
    int WordOffs;
  } Cases[] = {{0, 1, "hello", 1}, {0, 5, "", 6}, {0, 14, "foo", 13}, {2, 14, "text", 13}};
  // Offs is where the word starts, not where the click was: character 14 lies in "foo" and gives
  // 13. On the space it is the space's own offset, 6. The "s" after "text" belongs to another item
  // and is not joined to it.
  for (const Case& C : Cases) {
    std::string Word;
    TCustomRVFormattedData* Data = nullptr;
    int Offs = 0, ItemNo = -1;
    int32_t StyleNo = -1;
    const TPoint P = T.At(C.Item, C.Char);
    ASSERT_TRUE(T.D().HitTestItem(Word, P.X, P.Y, Data, Offs, ItemNo, StyleNo));
    EXPECT_EQ(Word, C.Word);
    EXPECT_EQ(Offs, C.WordOffs);
    EXPECT_EQ(ItemNo, C.Item);
  }
  std::string Word;
  TCustomRVFormattedData* Data = nullptr;
  int Offs = 0, ItemNo = 0;
  int32_t StyleNo = 0;
  // The window's bottom right corner is past all text. ItemNo starts at 0 here so that the -1
  // proves a miss writes it.
  EXPECT_FALSE(T.D().HitTestItem(Word, 299, 199, Data, Offs, ItemNo, StyleNo));
  EXPECT_EQ(ItemNo, -1);
}

TEST(HitTest, WordBoundsAndInsideWord) {
  MouseViewer T;
  const int D = T.D().FindFirstDrawItemOfItem(0);
  int S = 0, E = 0;
  // Offset 9 is between "o" and "r". The bounds are 1-based with the end one past the word, so
  // "world" gives 7 and 12.
  T.D().GetWordBounds(D, 9, S, E);  // "wo|rld"
  EXPECT_EQ(S, 7);
  EXPECT_EQ(E, 12);
  EXPECT_TRUE(T.D().IsInsideWord(D, 9));
  EXPECT_FALSE(T.D().IsInsideWord(D, 7));   // before "w": a space precedes
  EXPECT_FALSE(T.D().IsInsideWord(D, 1));   // the item's first offset
  EXPECT_FALSE(T.D().IsInsideWord(D, 16));  // its last
}

TEST(Protection, TruthTable) {
  test::TLayoutDoc Doc;
  TFontInfos& F = Doc.Style->TextStyles();
  F.Items(0)->Protection = 0;
  F.Items(1)->Protection = rvprSticking | rvprModifyProtect | rvprStickToTop;
  F.Items(3)->Protection = rvprSticking | rvprStickToBottom;
  int ReadOnly = 0;
  // AddPara hands the new paragraph's index back through its argument; item 3 below is added with
  // it.
  Doc.AddPara(ReadOnly).Options = rvpaoReadOnly;
  auto& D = *Doc.Data;
  D.AddTextRaw("ab", 1, 0, 0);         // 0: sticking, modify-protected, sticks to top
  D.AddTextRaw("cd", 3, 0, 0);         // 1: sticking
  D.AddTextRaw("ef", 0, 0, 0);         // 2: none
  D.AddTextRaw("gh", 0, ReadOnly, 0);  // 3: read-only paragraph
  auto Pic = TRVGraphicItemInfo::CreateWithGraphic(&D, std::make_unique<TBitmap>(5, 5), rvvaBaseline);
  Pic->Unremovable = true;
  D.AddItem("pic", std::move(Pic));  // 4: unremovable picture without a text style
  D.AddTextRaw("ij", 3, 0, 0);       // 5: sticks to bottom
  D.Format({.Force = true});
  EXPECT_TRUE(D.IsProtected(0, rvprModifyProtect));
  EXPECT_FALSE(D.IsProtected(2, rvprModifyProtect));
  // The picture has no text style to carry protection, so the answer comes from its Unremovable
  // flag, which guards against deletion but not modification.
  EXPECT_TRUE(D.IsProtected(4, rvprDeleteProtect));
  EXPECT_FALSE(D.IsProtected(4, rvprModifyProtect));
  EXPECT_FALSE(D.IsProtected(99, rvprModifyProtect));
  // Position N is the gap after item N, so -1 is the gap before the first item, closed because
  // item 0 sticks to the top.
  EXPECT_TRUE(D.IsStickingAt(-1, true));
  EXPECT_TRUE(D.IsStickingAt(0, true));   // both sticking
  EXPECT_FALSE(D.IsStickingAt(1, true));  // the next is not
  EXPECT_TRUE(D.IsStickingAt(5, true));   // last, sticks to bottom
  EXPECT_FALSE(D.IsStickingAt(-2, true));
  EXPECT_FALSE(D.IsStickingAt(6, true));
  // Offset 3 is the end of a two-letter item. Item 0 is closed at its start by the document's top,
  // inside by modify protection and at its end by sticking to item 1. Item 1's end is open because
  // item 2 does not stick; item 5's end is closed by the document's bottom. An item number out of
  // range gives false.
  struct Case {
    int Item, Offs;
    bool Can;
  } Cases[] = {{0, 1, false}, {0, 2, false}, {0, 3, false}, {1, 3, true},
               {2, 2, true},  {3, 2, false}, {5, 3, false}, {99, 1, false}};
  for (const Case& C : Cases) EXPECT_EQ(D.CanInsertAt(C.Item, C.Offs), C.Can) << C.Item << "." << C.Offs;
  // An empty document sticks nowhere.
  test::TLayoutDoc Empty;
  EXPECT_FALSE(Empty.Data->IsStickingAt(-1, true));
  EXPECT_FALSE(Empty.Data->IsStickingAt(0, true));
}

// A printer without a device: it offers a 300 by 200 page and one measuring canvas, and the job
// calls do nothing, which is enough for pagination.
class TPagePrinter : public TRVPrinter {
 public:
  TCanvas* CreateCanvas() override { return &Canvas_; }
  // The canvas handed out is a member of the printer, so there is nothing to free here.
  void DoneCanvas(TCanvas*) override {}
  int32_t PageWidth() override { return 300; }
  int32_t PageHeight() override { return 200; }
  int32_t PhysicalOffsetX() override { return 0; }
  TCanvas& Canvas() override { return Canvas_; }
  void SetTitle(const std::string&) override {}
  int GetCopies() override { return 1; }
  void SetCopies(int) override {}
  bool CanMakeCopies() override { return false; }
  void BeginDoc() override {}
  void NewPage() override {}
  void EndDoc() override {}
  void Abort() override {}

 private:
  TMeasuringCanvas Canvas_{TDeviceCaps::ForResolution(96)};
};

TEST(SoftPageBreaks, OneRecordPerPageFromPageOne) {
  test::TLayoutDoc Doc{96, 300};
  for (int I = 0; I < 20; ++I) Doc.Data->AddTextRaw("line", 0, 0, 0);
  Doc.Data->Format({.Force = true});
  TPagePrinter Printer;
  TRVPrint Print(&Printer);
  // With no margins the whole 200 pixel page height is available to the lines.
  Print.LeftMarginMM = Print.RightMarginMM = Print.TopMarginMM = Print.BottomMarginMM = 0;
  Print.AssignSource(*Doc.Data, *Doc.Style, 0, 0, 0, 0);
  // Eight lines fit on a page, so 20 lines split into 8, 8 and 4, and the pages start at items 0,
  // 8 and 16.
  ASSERT_EQ(Print.FormatPages(), 3);
  Doc.Data->AssignSoftPageBreaks(Print);
  const auto* Breaks = Doc.Data->GetSoftPageBreaks();
  ASSERT_NE(Breaks, nullptr);
  ASSERT_EQ(Breaks->size(), 3u);
  EXPECT_EQ((*Breaks)[0].ItemNo, 0);
  EXPECT_EQ((*Breaks)[1].ItemNo, 8);
  EXPECT_EQ((*Breaks)[2].ItemNo, 16);
  for (const auto& B : *Breaks) {
    // Each line is an item of its own, so a page starts at an item's first character.
    EXPECT_EQ(B.Offset, 1);
    EXPECT_EQ(B.ExtraData, -1);
  }
  // The result tells whether there were breaks to remove, so a second call answers false.
  EXPECT_TRUE(Doc.Data->ClearSoftPageBreaks());
  EXPECT_FALSE(Doc.Data->ClearSoftPageBreaks());
}

// A laid-out document whose words end at spaces, as a control's delimiters say.
class TSpacedData : public TRVFixedWidthData {
 public:
  using TRVFixedWidthData::TRVFixedWidthData;
  // Space is the only delimiter, so the words expected below do not depend on any other delimiter
  // set.
  std::string GetDelimiters() const override { return " "; }
};

test::TLayoutDoc SpacedDoc(int32_t Width) {
  test::TLayoutDoc Doc(96, Width);
  // The replacement shares the style and canvas that Doc owns. It is a fresh object, so the size
  // and margins have to be set on it again.
  Doc.Data = std::make_unique<TSpacedData>(Doc.Style.get(), Doc.Canvas.get());
  Doc.Data->ClientWidth = Width;
  Doc.Data->ClientHeight = 10000;
  Doc.Data->LeftMargin = Doc.Data->RightMargin = Doc.Data->TopMargin = Doc.Data->BottomMargin = 0;
  return Doc;
}

TEST(HitTest, RightToLeftTextMapsClicksToLogicalCharacters) {
  test::TLayoutDoc Doc = SpacedDoc(300);
  int P = 0;
  Doc.AddPara(P).BiDiMode = rvbdRightToLeft;
  // Two Hebrew words: the first (logical) word is drawn on the right.
  Doc.Data->AddTextRaw(test::U(u"\u05D0\u05D1 \u05D2\u05D3"), 1, P, 0);
  Doc.Data->FormatAll();
  // The reference points into the current layout and must not be used after another one.
  const TRVDrawLineInfo& D = *Doc.Data->DrawItems[0];
  struct Case {
    const char* Name;
    int32_t X;
    std::u16string Word;
    int WordOffs;
  } Cases[] = {
      {"right edge: the first word", D.Left + D.Width - 2, u"\u05D0\u05D1", 1},
      {"left edge: the second word", D.Left + 2, u"\u05D2\u05D3", 4},
  };
  // The Hebrew text has offsets 1 and 2 for the first word, 3 for the space, 4 and 5 for the
  // second. Drawn right to left, the right edge must answer offset 1 and the left edge offset 4.
  for (const Case& C : Cases) {
    std::string Word;
    TCustomRVFormattedData* Data = nullptr;
    int WordOffs = 0, ItemNo = -1;
    int32_t StyleNo = -1;
    ASSERT_TRUE(Doc.Data->HitTestItem(Word, C.X, D.Top + 3, Data, WordOffs, ItemNo, StyleNo)) << C.Name;
    EXPECT_EQ(Word, test::U(C.Word)) << C.Name;
    EXPECT_EQ(WordOffs, C.WordOffs) << C.Name;
  }
}

TEST(HitTest, CapitalsAreMeasuredAsShown) {
  test::TLayoutDoc Doc = SpacedDoc(600);
  TFontInfo* F = Doc.Style->TextStyles().GetItem(0);
  F->FontName = "Arial";
  F->StyleEx |= rvfsAllCaps;
  Doc.Data->AddTextRaw("aaaaaaaaaa bb", 0, 0, 0);
  Doc.Data->FormatAll();
  const TRVDrawLineInfo& D = *Doc.Data->DrawItems[0];
  // The style's font must be on the canvas before measuring, or the widths below would not match
  // the layout.
  Doc.Style->ApplyStyle(*Doc.Canvas, 0, rvbdUnspecified, true);
  // The capitals are spelled out because the text is stored in small letters and only shown in
  // capitals.
  const int32_t Shown = Doc.Canvas->TextWidthW(u"AAAAAAAAA");     // nine capitals
  const int32_t Stored = Doc.Canvas->TextWidthW(u"aaaaaaaaaa ");  // the first word and the space
  // The tenth capital lies where the small letters would already have ended.
  ASSERT_GT(Shown + 2, Stored);
  std::string Word;
  TCustomRVFormattedData* Data = nullptr;
  int WordOffs = 0, ItemNo = -1;
  int32_t StyleNo = -1;
  // Two pixels past nine capitals is inside the tenth, so the first word is hit. Measuring the
  // stored small letters would put the same point beyond the space, in "bb".
  ASSERT_TRUE(Doc.Data->HitTestItem(Word, D.Left + Shown + 2, D.Top + 3, Data, WordOffs, ItemNo, StyleNo));
  EXPECT_EQ(Word, "aaaaaaaaaa");
  EXPECT_EQ(WordOffs, 1);
}

TEST(Mouse, WordModeReleasesTheLastWordWhenMovingBackInsideIt) {
  MouseViewer T;
  T.Style->SelectionMode = rvsmWord;
  T.Down(T.At(0, 2));  // inside "hello"
  // All moves belong to one drag and each result depends on the one before: character 14 gives
  // "0.16" on entering "foo" but "0.15" after moving back inside it, so the order matters.
  const std::vector<std::pair<int, std::string>> Moves = {
      {14, "0.1-0.16"},  // into "foo": both words whole
      {13, "0.1-0.14"},  // back inside "foo": the end follows the mouse
      {14, "0.1-0.15"},  // and forwards again, still character by character
      {8, "0.1-0.12"},   // another word snaps again
  };
  for (const auto& [Char, Want] : Moves) {
    T.Move(T.At(0, Char));
    EXPECT_EQ(T.Selection(), Want) << "char " << Char;
  }
  T.Up(T.At(0, 8));
  EXPECT_EQ(T.Selection(), "0.1-0.12");
}

}  // namespace
}  // namespace quillamy
