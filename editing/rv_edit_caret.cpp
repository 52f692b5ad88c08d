// The caret of the editing data: a draw item and one stop of the caret line, the stops of the
// screen line that holds it measured the way hit testing measures (from the draw item's left
// edge plus its justification space, on the text as shown), so a click and the caret agree.
// Unicode text has a stop only between grapheme clusters. Also what follows the caret (the
// current styles, the current object, the hyperlink at the caret), reformatting that keeps the
// caret, jump mode and the caret predicates of the editing operations.
#include <algorithm>
#include <vector>

#include "editing/rv_edit_data.h"
#include "model/rv_style.h"
#include "model/rv_text_measure.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/canvas.h"
#include "platform/host/window_host.h"

namespace quillamy {

namespace {

inline constexpr const char* errRVInvalidCaret =
    "Invalid caret position. Please contact the developer, if you can reproduce this problem";

// The system caret: 1 pixel wide, no extra height, at most 1000 pixels tall.
constexpr int32_t CaretWidth = 1;
constexpr int32_t CaretExtraHeight = 0;
constexpr int32_t CaretMaxHeight = 1000;

// The system caret of the control's window is hidden.
void HideSystemCaret(TRVEditRVData& D) {
  if (TWindowHost* Host = D.GetWindowHost()) Host->ShowCaret(false);
}

// The editor's OnCaretMove.
void ReportCaretMove(TRVEditRVData& D) {
  if (TRVEditOwner* Ed = D.Editor()) Ed->DoCaretMove();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The caret line

// BuildCaretLine's steps: the stops of one draw item of the screen line, the one that matches
// the requested offset (see BuildCaretLine) made the current one.
struct TRVEditRVData::TCaretLine {
  // Left-to-right text and every non-text item; right-to-left text (false: it could not be
  // measured so, and takes the left-to-right stops).
  void AddCaretStopsLTR(int DrawItemNo);
  bool AddCaretStopsRTL(int DrawItemNo);
  // Appends one stop to D.CharPositions. With Current set it also becomes the caret's stop, so
  // when several stops of a line are marked, the last one added wins.
  TRVCharPos* AddCaretStop(int32_t XPos, int DrawItemNo, int DrawItemOffset, int32_t CaretShift, bool Current);

  TRVEditRVData& D;
  // The line's first draw item after a list marker; the requested offset.
  int FirstInLine;
  // Holds the draw item offset minus 2, so a text offset of 1 (before the first character) arrives
  // as -1 and an offset of 3 as 1. A negative value asks for the start of the draw item, or for
  // the end of a non-text item, whose offset 1 also gives -1.
  int Requested;
};

TRVCharPos* TRVEditRVData::TCaretLine::AddCaretStop(int32_t XPos, int DrawItemNo, int DrawItemOffset,
                                                    int32_t CaretShift, bool Current) {
  TRVCharPos* P = D.CharPositions.Add();
  P->XPos = XPos;
  P->DrawItemNo = DrawItemNo;
  P->DrawItemOffset = DrawItemOffset;
  P->CaretShift = CaretShift;
  if (Current) D.CaretOffs = D.CharPositions.Count() - 1;
  return P;
}

// Rebuilds CharPositions for the whole screen line around CaretDrawItemNo and picks CaretOffs
// among the new stops. Callers set CaretDrawItemNo first and pass the draw item offset minus 2. An
// index out of range leaves no caret: both fields become -1 and the list stays empty.
void TRVEditRVData::BuildCaretLine(int Requested) {
  CharPositions.Clear();
  if (CaretDrawItemNo < 0 || CaretDrawItemNo >= DrawItems.Count()) {
    CaretDrawItemNo = -1;
    CaretOffs = -1;
    return;
  }
  // Stays in place when no stop matches the requested offset; CheckCaret treats any value outside
  // the list as invalid.
  CaretOffs = CaretNotFound;
  int First = 0, Last = 0;
  GetScreenLineBounds(CaretDrawItemNo, First, Last);
  if (GetItemStyle(DrawItems[First]->ItemNo) == rvsListMarker) {
    if (First == Last && Last + 1 < DrawItems.Count()) {
      // A marker alone on its line: the caret goes to the start of the next line.
      CaretDrawItemNo = Last + 1;
      // The call repeats for the next draw item, so several markers standing alone are passed one
      // after another; the index grows each time, which ends the recursion. A lone marker at the
      // very end of the document falls through and gets stops like other non-text items.
      BuildCaretLine(GetOffsBeforeDrawItem(CaretDrawItemNo) - 2);
      return;
    }
    if (First < Last) {
      if (CaretDrawItemNo == First) {
        CaretDrawItemNo = First + 1;
        Requested = GetOffsBeforeDrawItem(CaretDrawItemNo) - 2;
      }
      // The marker gets no stops, and the draw item after it now counts as the first of the line,
      // which gives it a start stop.
      ++First;
    }
  }
  TCaretLine Line{*this, First, Requested};
  for (int D = First; D <= Last; ++D) {
    // AddCaretStopsRTL refuses before it adds its first stop, so falling back to the left-to-right
    // stops cannot leave duplicates.
    if (GetItemBiDiMode(DrawItems[D]->ItemNo) != rvbdUnspecified && Line.AddCaretStopsRTL(D)) continue;
    Line.AddCaretStopsLTR(D);
  }
}

// Adds a start stop only for the first draw item of the line; elsewhere the end stop of the
// previous draw item stands for the same place. An empty text draw item gets just its end stop, at
// offset 1. Without a canvas or style, text has no inner stops, only its ends.
void TRVEditRVData::TCaretLine::AddCaretStopsLTR(int DrawItemNo) {
  const TRVDrawLineInfo* A = D.DrawItems[DrawItemNo];
  const int ItemNo = A->ItemNo;
  const TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  const bool IsText = D.GetItemStyle(ItemNo) >= 0;
  const bool Empty = IsText && A->Length == 0;
  const bool RightToLeft = D.GetParaBiDiMode(Item->ParaNo) == rvbdRightToLeft;
  const int32_t S = A->SpaceBefore;
  const bool CaretHere = D.CaretDrawItemNo == DrawItemNo;
  const bool CaretOnNext = D.CaretDrawItemNo == DrawItemNo + 1;
  // The offset asked for; the last stop made so far in this draw item.
  const int64_t Wanted = int64_t(Requested) + 2;
  // Grows with each inner stop. The end stop takes any wanted offset beyond it, so the caret still
  // lands in the draw item when measuring stopped early.
  int LastOffs = IsText && !Empty ? 1 : 0;

  if (DrawItemNo == FirstInLine && !Empty) {
    // In a right-to-left paragraph a non-text item is entered from its right edge, so its start
    // stop is on the right and its end stop on the left.
    if (!IsText && RightToLeft)
      AddCaretStop(A->Left + A->Width, DrawItemNo, 0, 2, CaretHere && Requested < 0);
    else
      AddCaretStop(A->Left, DrawItemNo, IsText ? 1 : 0, 1, CaretHere && Requested < 0);
  }

  if (IsText && !Empty) {
    TCanvas* Canvas = D.GetCanvas();
    if (Canvas && D.GetRVStyle()) {
      // Measured as hit testing measures the draw item (its text as shown, from Left + S).
      const bool EndsWrappedLine = DrawItemNo + 1 < D.DrawItems.Count() && D.DrawItems[DrawItemNo + 1]->FromNewLine &&
                                   D.DrawItems[DrawItemNo + 1]->ItemNo == ItemNo;
      const std::string Shown = D.ApplyDrawItemText(DrawItemNo, *Canvas, EndsWrappedLine);
      std::vector<int32_t> E;
      int Fit = 0;
      // The product is formed in 64 bits and then capped, since ten times a large width would
      // overflow 32 bits.
      const int32_t MaxExtent = static_cast<int32_t>(std::min<int64_t>(int64_t(std::max(A->Width, 0)) * 10, INT32_MAX));
      MeasureItemTextFit(*Canvas, Shown, MaxExtent, Item->ItemOptions, &E, Fit);
      Fit = std::min(Fit, static_cast<int>(E.size()));
      // One stop after every measured character but the last (the end stop stands for it);
      // Unicode text steps by grapheme clusters, so no stop falls inside one.
      const std::string Raw = CopyItemText(D.GetItemTextRaw(ItemNo), A->Offs, A->Length, Item->ItemOptions);
      int Offs = 1;
      while (Offs <= A->Length) {
        // For "abc" (Length 3) Offs 1 gives Next 2, a stop at E[0], the extent of "a"; then Next 3
        // gives a stop at E[1]. Next 4 is past Length and ends the loop, leaving offset 4 to the
        // end stop.
        const int Next = std::min(D.NextCharOffs(Raw, ItemNo, Offs), A->Length + 1);
        if (Next > A->Length || Next - 2 >= Fit) break;
        // An offset inside a cluster goes to the cluster's end: if the first cluster takes two
        // units, Offs is 1 and Next is 3, so a wanted offset of 2 or 3 selects the stop at 3.
        const bool Current = CaretHere && Wanted > Offs && Wanted <= Next;
        AddCaretStop(A->Left + E[static_cast<size_t>(Next - 2)] + S, DrawItemNo, Next, 1, Current);
        LastOffs = Next;
        Offs = Next;
      }
    }
  }

  // The end stop.
  const int EndOffs = IsText ? A->Length + 1 : 1;
  // The start of a draw item that is not first in its line is shown by the end stop of the one
  // before it, hence the test of CaretOnNext. For offset 1 of a non-text item both that stop and
  // the item's own end stop are marked, and the later one holds.
  const bool Current = (CaretOnNext && Requested < 0) || (CaretHere && Wanted > LastOffs);
  if (!IsText && RightToLeft)
    AddCaretStop(A->Left, DrawItemNo, EndOffs, 1, Current);
  else
    AddCaretStop(A->Left + A->Width, DrawItemNo, EndOffs, IsText ? 1 : 2, Current);
}

// Takes the position of every character boundary from the bidirectional measurement instead of
// summing extents. Stops are added in text order, so XPos need not grow with the stop index.
bool TRVEditRVData::TCaretLine::AddCaretStopsRTL(int DrawItemNo) {
  const TRVDrawLineInfo* A = D.DrawItems[DrawItemNo];
  const int ItemNo = A->ItemNo;
  if (D.GetItemStyle(ItemNo) < 0 || A->Length == 0) return false;
  TCanvas* Canvas = D.GetCanvas();
  if (!Canvas || !D.GetRVStyle()) return false;
  const TCustomRVItemInfo* Item = D.GetItem(ItemNo);
  const bool EndsWrappedLine = DrawItemNo + 1 < D.DrawItems.Count() && D.DrawItems[DrawItemNo + 1]->FromNewLine &&
                               D.DrawItems[DrawItemNo + 1]->ItemNo == ItemNo;
  const std::string Shown = D.ApplyDrawItemText(DrawItemNo, *Canvas, EndsWrappedLine);
  const int32_t S = A->SpaceBefore;
  std::vector<int32_t> E;
  if (!GetBiDiCharPositions(*Canvas, Shown, E, Item->ItemOptions, A->Width - S)) return false;
  const int Len = A->Length;
  // Boundaries run from 0 to Len, both included, so Len + 1 positions are needed.
  if (static_cast<int>(E.size()) < Len + 1) return false;
  const bool CaretHere = D.CaretDrawItemNo == DrawItemNo;
  const bool CaretOnNext = D.CaretDrawItemNo == DrawItemNo + 1;
  const std::string Raw = CopyItemText(D.GetItemTextRaw(ItemNo), A->Offs, A->Length, Item->ItemOptions);
  // Boundaries at cluster ends (unit index P; the boundary before the first character only
  // for the line's first draw item).
  int Prev = 0;
  // A boundary index is the draw item offset minus 1, that is Requested + 1: offset 3 arrives as
  // Requested 1 and matches P 2. A request past the end takes P == Len, and one between Prev and
  // P, inside a cluster, takes the cluster's end.
  auto Add = [&](int P) {
    bool Current = false;
    if (CaretHere)
      Current = (Requested < 0 && P == 0) || P == Requested + 1 || (Requested > Len - 2 && P == Len) ||
                (Prev < Requested + 1 && Requested + 1 < P);
    if (CaretOnNext && Requested < 0 && P == Len) Current = true;
    AddCaretStop(A->Left + E[static_cast<size_t>(P)] + S, DrawItemNo, P + 1, 0, Current);
    Prev = P;
  };
  if (DrawItemNo == FirstInLine) Add(0);
  int Offs = 1;
  while (Offs <= Len) {
    const int Next = std::min(D.NextCharOffs(Raw, ItemNo, Offs), Len + 1);
    Add(Next - 1);
    Offs = Next;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The system caret and what follows it

void TRVEditRVData::CheckCaret() {
  // A valid caret passes without change. Otherwise the state is made usable before the exception
  // is thrown, so that the next call does not fail on the same broken caret.
  if (CaretDrawItemNo >= 0 && CaretDrawItemNo < DrawItems.Count() && CaretOffs >= 0 &&
      CaretOffs < CharPositions.Count())
    return;
  // Repaired to the start of the document, then reported.
  if (DrawItems.Count() > 0) {
    CaretDrawItemNo = 0;
    int Offs = GetOffsBeforeDrawItem(0);
    AdjustCaretOffMarker(true, Offs);
    BuildCaretLine(Offs - 2);
    // The rebuilt line may hold no stop for the requested offset; its first stop is used then.
    if (CaretOffs < 0 || CaretOffs >= CharPositions.Count()) CaretOffs = 0;
  } else {
    CaretDrawItemNo = -1;
    CaretOffs = -1;
    CharPositions.Clear();
  }
  throw EViruZoviError(errRVInvalidCaret);
}

// Brings everything that depends on the caret in line with CaretOffs: the system caret, then
// current styles and object through FollowCaret, then scrolling, and last the OnCaretMove event.
// The stops must already be built for the present layout.
void TRVEditRVData::UpdateCaret(bool ScrollToCaret, bool KeepCurrentStyles, bool UpdateResizerFirst) {
  if (UpdateResizerFirst) {
    UpdateResizer();
    UpdateControl();
  }
  TWindowHost* Host = GetWindowHost();
  // While a cell, an inner editor or a whole-document selection has the focus of editing, this
  // data shows no caret of its own and leaves the current styles alone, but the move is still
  // reported.
  if (GetActiveSubData() || PartialSelectedItem || GetInplaceEditor() || (StateFlags & rvstCompletelySelected)) {
    HideSystemCaret(*this);
    ReportCaretMove(*this);
    return;
  }
  int32_t X = 0, Y = 0;
  if (ItemResizer) {
    HideSystemCaret(*this);
    ReportCaretMove(*this);
  } else {
    int32_t H = 0;
    if (CaretDrawItemNo != -1) {
      CheckCaret();
      const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
      // The stop may belong to the draw item before the one asked for: the start of the second
      // item in a line is the end stop of the first. Height and styles must come from the draw
      // item that owns the stop.
      CaretDrawItemNo = P->DrawItemNo;
      const TRVDrawLineInfo* D = DrawItems[CaretDrawItemNo];
      H = std::min(D->Height + 2, CaretMaxHeight);
      X = P->XPos - 1 + P->CaretShift;
      Y = D->Top - 1;
    }
    const bool Focused = Host && Host->Focused();
    // CaretHeight still holds the height from the previous call here; zero means there was no
    // caret to take down.
    if (CaretHeight != 0 && Focused) {
      Host->ShowCaret(false);
      Host->DestroyCaret();
    }
    TRVEditOwner* Ed = Editor();
    const bool Hidden = Ed && Ed->GetReadOnly() && (Ed->GetEditorOptions() & rvoHideReadOnlyCaret);
    if (H != 0 && !GetDragDropCaretInfo() && !Hidden && Focused) {
      const TRVDrawLineInfo* D = DrawItems[CaretDrawItemNo];
      Host->CreateCaret(CaretWidth, H + 2 * CaretExtraHeight);
      // The bottom of the caret stays at the bottom of the draw item even when its height is
      // capped. With Top 100, Height 20 and no scrolling, H is 22 and Y is 99, so the caret starts
      // at 98 and ends at 120. With Height 1500, H is 1000 and the caret runs from 600 to 1600.
      Host->SetCaretPos(X - GetHOffs() - CaretWidth / 2, Y - GetVOffs() + D->Height + 1 - CaretExtraHeight - H);
      Host->ShowCaret(true);
    }
    // Stored even if no system caret was created, for lack of focus or in read-only mode, because
    // the scrolling below relies on it.
    CaretHeight = H;
  }
  if (CaretDrawItemNo != -1) FollowCaret(KeepCurrentStyles);
  if (ScrollToCaret && !ItemResizer && CaretHeight != 0 && !CaptureMouseItem) ShowRectangle(X, Y, 5, CaretHeight);
  ReportCaretMove(*this);
}

// Takes the current paragraph style, text style, object and highlighted hyperlink from the item at
// the caret. CaretDrawItemNo must be a valid index. KeepCurrentStyles protects only the two
// styles; the object and the hyperlink are updated in either case.
void TRVEditRVData::FollowCaret(bool KeepCurrentStyles) {
  int ItemNo = DrawItems[CaretDrawItemNo]->ItemNo;
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (!KeepCurrentStyles) SetCurParaStyleNo(Item->ParaNo);

  if (Item->TestTrait(itObjectLike)) {
    CurrentItem = Item;
    InvalidateControl();
  } else if (CurrentItem) {
    CurrentItem = nullptr;
    InvalidateControl();
  }

  // A backward selection ending at the end of its draw item takes the style of what follows on
  // the same line.
  if (StartDrawItemNo >= 0 && EndDrawItemNo >= 0 &&
      (EndDrawItemNo < StartDrawItemNo || (EndDrawItemNo == StartDrawItemNo && EndDrawItemOffs < StartDrawItemOffs)) &&
      EndDrawItemNo < DrawItems.Count() && EndDrawItemOffs >= GetOffsAfterDrawItem(EndDrawItemNo) &&
      EndDrawItemNo + 1 < DrawItems.Count() && GetItem(DrawItems[EndDrawItemNo + 1]->ItemNo)->GetContinuesPara()) {
    // From here on only the text style and the hyperlink use the new item; the paragraph style and
    // the current object were already taken from the item at the caret.
    ItemNo = DrawItems[EndDrawItemNo + 1]->ItemNo;
    Item = GetItem(ItemNo);
  }

  const TRVStyle* Style = GetRVStyle();
  if (!KeepCurrentStyles && Style) {
    int32_t N = -1;
    if (Item->StyleNo >= 0)
      N = GetActualStyle(Item);
    else if (Item->GetAssociatedTextStyleNo() >= 0 && Item->TestTrait(itTakesAssociatedStyle))
      N = Item->GetAssociatedTextStyleNo();
    if (N >= 0 && N < Style->TextStyles().Count()) {
      const auto NoAutoSwitch = [&](int32_t No) {
        return No >= 0 && No < Style->TextStyles().Count() &&
               (Style->TextStyles().GetItem(No)->Protection & rvprDoNotAutoSwitch) != 0;
      };
      // A style marked against automatic switching is not picked up by moving into it. If the
      // caret comes from style 2 into such a style 5, the current style goes back to 2, the last
      // one that was picked up, unless that one is now marked as well.
      if (NoAutoSwitch(N)) {
        if (!NoAutoSwitch(LastAutoTextStyleNo)) SetCurTextStyleNo(LastAutoTextStyleNo);
      } else {
        // Items with the no-style value keep it as the current style.
        SetCurTextStyleNo(Item->StyleNo >= 0 ? Item->StyleNo : N);
        LastAutoTextStyleNo = N;
      }
    }
  }

  TRVEditOwner* Ed = Editor();
  const bool HighlightJumps = !(Ed && (Ed->GetEditorOptions() & rvoNoCaretHighlightJumps));
  if (HighlightJumps && Item->TestStyledTrait(stHoverRedraw, Style)) {
    LastJumpMovedAbove = Item->JumpIndex;
    StateFlags |= rvstCaretJumpHighlighted;
    // The flag records that the highlight came from the caret. The branch below clears
    // LastJumpMovedAbove only when it is set, so a value stored by other code is left alone.
    InvalidateControl();
  } else if (StateFlags & rvstCaretJumpHighlighted) {
    LastJumpMovedAbove = -1;
    StateFlags &= ~rvstCaretJumpHighlighted;
    InvalidateControl();
  }
}

// Gives an empty document one empty text item, so that there is a draw item to hold the caret. It
// does nothing once an item exists, which lets the caret queries and Format call it freely; the
// item is added before reformatting, so a nested call returns at once.
void TRVEditRVData::PrepareForEdit() {
  if (GetItemCount() != 0 || !GetRVStyle()) return;
  AddText("", CurTextStyleNo, CurParaStyleNo);
  ReformatAfterChange(TRVItemsChange::All());
  if (DrawItems.Count() > 0) {
    CaretDrawItemNo = 0;
    BuildCaretLine(-1);
    CaretOffs = 0;
  }
}

void TRVEditRVData::GetCaretClientPos(TPoint& Point) {
  PrepareForEdit();
  Point = {0, 0};
  if (CaretDrawItemNo < 0 || CaretOffs < 0 || CaretOffs >= CharPositions.Count()) return;
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  // The same horizontal formula as in UpdateCaret, so the two must change together. XPos 50 with
  // CaretShift 1 and a scroll offset of 10 gives 40.
  Point.X = P->XPos + P->CaretShift - 1 - GetHOffs();
  Point.Y = DrawItems[P->DrawItemNo]->Top - GetVOffs() - 1;
}

// ---------------------------------------------------------------------------------------------
// The caret in item coordinates

int TRVEditRVData::GetCaretItemNo() {
  PrepareForEdit();
  if (PartialSelectedItem) return GetItemNo(PartialSelectedItem);
  if (TCustomRVItemInfo* Sub = GetActiveSubItem()) return GetItemNo(Sub);
  if (CaretDrawItemNo < 0 || CaretDrawItemNo >= DrawItems.Count()) return -1;
  if (CaretOffs >= 0 && CaretOffs < CharPositions.Count())
    return DrawItems[CharPositions.GetItem(CaretOffs)->DrawItemNo]->ItemNo;
  return DrawItems[CaretDrawItemNo]->ItemNo;
}

int TRVEditRVData::GetCaretOffset() {
  PrepareForEdit();
  if (PartialSelectedItem) return 1;
  // Without a valid stop there is no offset, although GetCaretItemNo can still name an item from
  // CaretDrawItemNo alone; callers have to test both results.
  if (CaretDrawItemNo < 0 || CaretDrawItemNo >= DrawItems.Count() || CaretOffs < 0 ||
      CaretOffs >= CharPositions.Count())
    return -1;
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  int ItemNo = -1, Offs = -1;
  DrawItemToItem(P->DrawItemNo, P->DrawItemOffset, ItemNo, Offs);
  return Offs;
}

void TRVEditRVData::CaretDrawPosition(int ItemNo, int Offs, int& DrawOffs, int& DrawNo) const {
  ItemToDrawItem(ItemNo, Offs, DrawOffs, DrawNo);
  if (DrawNo < 0) return;
  const int Next = DrawNo + 1;
  // Where text wraps, one item offset names both the end of a line and the start of the next; the
  // caret takes the next line. If the first draw item covers offsets 1 to 5 and the second has
  // Offs 6, item offset 6 becomes offset 1 of the second. The switch needs the second to begin
  // exactly at the requested offset.
  if (GetItemStyle(ItemNo) >= 0 && DrawOffs >= GetOffsAfterDrawItem(DrawNo) && Next < DrawItems.Count() &&
      DrawItems[Next]->ItemNo == ItemNo && DrawItems[Next]->Offs == Offs && DrawItems[Next]->FromNewLine) {
    DrawNo = Next;
    DrawOffs = GetOffsBeforeDrawItem(Next);
  }
}

void TRVEditRVData::SetCaretAtItem(int ItemNo, int Offs, bool ScrollToCaret, bool KeepCurrentStyles) {
  int DrawOffs = 0;
  // CaretDrawItemNo is passed by reference and receives the result. When the position has no draw
  // item it turns negative, and BuildCaretLine then clears the stops and CaretOffs too.
  CaretDrawPosition(ItemNo, Offs, DrawOffs, CaretDrawItemNo);
  if (CaretDrawItemNo < 0) {
    BuildCaretLine(-1);
    return;
  }
  AdjustCaretOffMarker(true, DrawOffs);
  BuildCaretLine(DrawOffs - 2);
  UpdateCaret(ScrollToCaret, KeepCurrentStyles, false);
}

// ---------------------------------------------------------------------------------------------
// Selection and caret

void TRVEditRVData::AfterSelectionChanged(bool MakeVisible) {
  if (TRVEditOwner* Ed = Editor()) Ed->NotifySelectionChanged();
  if (EndDrawItemNo >= 0 && EndDrawItemNo < DrawItems.Count() &&
      GetItemStyle(DrawItems[EndDrawItemNo]->ItemNo) == rvsListMarker && EndDrawItemNo + 1 < DrawItems.Count()) {
    // A selection may end on a list marker, but the caret has no stop there, so the end moves to
    // the start of the draw item after it.
    ++EndDrawItemNo;
    EndDrawItemOffs = GetOffsBeforeDrawItem(EndDrawItemNo);
  }
  if (EndDrawItemNo >= 0 && EndDrawItemNo < DrawItems.Count()) {
    CaretDrawItemNo = EndDrawItemNo;
    BuildCaretLine(EndDrawItemOffs - 2);
  }
  // Must come before UpdateCaret, which hides the system caret and does not scroll while a resizer
  // exists.
  CreateResizer();
  UpdateCaret(MakeVisible, false, false);
}

void TRVEditRVData::GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs,
                                       bool Normalize) {
  GetItemSelBounds(StartItemNo, StartItemOffs, Normalize, EndItemNo, EndItemOffs);
  // An empty selection stays where the last click or command left it while typing and caret
  // keys move on: without a selection the commands work at the caret. A block of cells or an
  // open cell editor keeps the table's own bounds.
  const bool Stored = StartItemNo >= 0 && EndItemNo >= 0;
  if (Stored && (StartItemNo != EndItemNo || StartItemOffs != EndItemOffs || PartialSelectedItem || GetActiveSubItem()))
    return;
  const int AtItemNo = GetCaretItemNo(), AtOffs = GetCaretOffset();
  if (Stored && (AtItemNo < 0 || AtOffs < 0)) return;  // no caret yet
  StartItemNo = EndItemNo = AtItemNo;
  StartItemOffs = EndItemOffs = AtOffs;
}

void TRVEditRVData::GetSelectionStartDrawItem(int& DrawItemNo, int& Offs) {
  TViruZoviRVData::GetSelectionStartDrawItem(DrawItemNo, Offs);
  // An empty selection is where the last click left it; typing and caret keys have moved on
  // since, so Shift+click extends from the caret, as when nothing is stored.
  const bool Empty = DrawItemNo == -1 || (DrawItemNo == EndDrawItemNo && Offs == EndDrawItemOffs &&
                                          !PartialSelectedItem && !GetActiveSubItem());
  if (!Empty || CaretDrawItemNo < 0 || CaretOffs < 0 || CaretOffs >= CharPositions.Count()) return;
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  DrawItemNo = P->DrawItemNo;
  Offs = P->DrawItemOffset;
}

// Finds where a search begins, stepping to the neighbouring item when the caret stands at the edge
// it would search towards: searching down from the end of item 3 starts before item 4. ItemNo can
// come back as -1 or as the item count, with Offs left from the old item, so callers must check
// the range.
void TRVEditRVData::GetSearchStart(bool Down, int& ItemNo, int& Offs) {
  ItemNo = GetCaretItemNo();
  Offs = GetCaretOffset();
  if (ItemNo < 0) return;
  if (Down && Offs >= GetOffsAfterItem(ItemNo)) {
    ++ItemNo;
    if (ItemNo < GetItemCount()) Offs = GetOffsBeforeItem(ItemNo);
  } else if (!Down && Offs <= GetOffsBeforeItem(ItemNo)) {
    --ItemNo;
    if (ItemNo >= 0) Offs = GetOffsAfterItem(ItemNo);
  }
}

void TRVEditRVData::SelectTextInItem(int ItemNo, int StartOffs, int Len, bool Backward) {
  // Runs first, while the caret is still where it was; AfterSelectionChanged moves it further
  // down.
  LiveSpellingCheckCurrentWord();
  DeselectPartialSelectedItem(nullptr);
  // The caret follows the end bound, so the order of the bounds decides its side. StartOffs 4 with
  // Len 3 stores 4 to 7 and puts the caret at 7, or 7 to 4 backwards with the caret at 4.
  if (Backward)
    StoreSelectionBounds(ItemNo, StartOffs + Len, ItemNo, StartOffs);
  else
    StoreSelectionBounds(ItemNo, StartOffs, ItemNo, StartOffs + Len);
  InvalidateControl();
  AfterSelectionChanged(true);
  DoSelect();
}

void TRVEditRVData::DeselectPartialSelectedItem(TCustomRVItemInfo* NewPartiallySelected) {
  const bool Had = PartialSelectedItem != nullptr;
  TViruZoviRVData::DeselectPartialSelectedItem(NewPartiallySelected);
  if (!Had) return;
  // No caret move is reported while this data or any data that contains it is being cleared.
  for (TCustomRVData* D = this; D; D = D->GetAbsoluteParentData())
    if (D->StateFlags & rvstClearing) return;
  ReportCaretMove(*this);
}

void TRVEditRVData::DoAfterFormat(int FirstItemNo, int LastItemNo, bool Partial) {
  TViruZoviRVData::DoAfterFormat(FirstItemNo, LastItemNo, Partial);
  // An open inner editor is placed at its item's client coordinates, which a new layout can
  // change, so it is moved along.
  if (!GetInplaceEditor()) return;
  TCustomRVItemInfo* Sub = GetActiveSubItem();
  const int ItemNo = Sub ? GetItemNo(Sub) : -1;
  int32_t Left = 0, Top = 0;
  if (ItemNo >= 0 && DrawItems.Count() > 0 && GetItemClientCoords(ItemNo, Left, Top))
    Sub->MoveToPosition(Left, Top, true);
}

void TRVEditRVData::SetPartialSelectedItem(TCustomRVItemInfo* Item) {
  TCustomRVItemInfo* Old = PartialSelectedItem;
  TViruZoviRVData::SetPartialSelectedItem(Item);
  if (PartialSelectedItem != Old) ReportCaretMove(*this);
}

// Puts both selection bounds at the caret, so that a later ExtendSelectionToCaret, called after
// the caret has moved, has its anchor here. That method changes only the end bound before any
// widening to paragraphs.
void TRVEditRVData::ResetSelectionToCaret() {
  // An empty selection still has bounds (where the last click was); the anchor is the caret
  // unless something is really selected.
  if (SelectionExists(false, true)) return;
  if (CaretOffs < 0 || CaretOffs >= CharPositions.Count()) return;
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  StartDrawItemNo = EndDrawItemNo = P->DrawItemNo;
  StartDrawItemOffs = EndDrawItemOffs = P->DrawItemOffset;
}

void TRVEditRVData::ExtendSelectionToCaret() {
  if (CaretOffs < 0 || CaretOffs >= CharPositions.Count()) return;
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  EndDrawItemNo = P->DrawItemNo;
  EndDrawItemOffs = P->DrawItemOffset;
  const TRVStyle* Style = GetRVStyle();
  // Widening comes before AfterSelectionChanged, which sets the caret from the end bound and so
  // puts it at the end of the widened selection.
  if (Style && Style->SelectionMode == rvsmParagraph) ExpandSelectionToParas(false);
  AfterSelectionChanged(true);
  DoSelect();
}

// ---------------------------------------------------------------------------------------------
// Formatting with the caret kept

void TRVEditRVData::Format(const TRVFormatRequest& Request) {
  PrepareForEdit();
  // The flag swallows a single request: it is reset here, and the next call formats as usual.
  if (InAreaResize) {
    InAreaResize = false;
    return;
  }
  // Only the outermost request touches the caret; a nested one, with Depth above 0, just formats.
  const bool CaretHandling = Request.Depth == 0 && GetRVStyle();
  bool Remembered = false;
  int CaretItemNo = -1, CaretItemOffs = 0;
  if (CaretHandling && (Request.KeepSelection || Request.OnlyTail) && CaretDrawItemNo >= 0 && CaretOffs >= 0 &&
      CaretOffs < CharPositions.Count()) {
    const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
    CaretDrawItemNo = P->DrawItemNo;
    // Formatting rebuilds the draw items, so draw item numbers would not survive it. The caret is
    // kept as item and offset and turned back into a draw position afterwards.
    DrawItemToItem(CaretDrawItemNo, P->DrawItemOffset, CaretItemNo, CaretItemOffs);
    Remembered = CaretItemNo >= 0;
  }
  // Read before formatting and used in the final UpdateCaret: after a clear the current styles are
  // taken from the item at the caret, otherwise they are kept. The guard resets the flag on every
  // way out from here, an exception included.
  const bool Cleared = (StateFlags & rvstCleared) != 0;
  TScopeGuard ClearFlag([this] { StateFlags &= ~rvstCleared; });
  TViruZoviRVData::Format(Request);
  if (!CaretHandling) return;
  if (Remembered && CaretItemNo < GetItemCount()) {
    int DrawOffs = 0;
    CaretDrawPosition(CaretItemNo, CaretItemOffs, DrawOffs, CaretDrawItemNo);
    BuildCaretLine(DrawOffs - 2);
  } else {
    // A chosen table cell (its editor may be open) stays chosen: the new layout does not
    // change what the control works in.
    Deselect(GetActiveSubItem(), false);
    if (DrawItems.Count() == 0) {
      CaretDrawItemNo = -1;
      CaretOffs = -1;
      CharPositions.Clear();
    } else {
      CaretDrawItemNo = 0;
      BuildCaretLine(GetOffsBeforeItem(DrawItems[0]->ItemNo) - 2);
      CaretOffs = 0;
    }
  }
  CreateResizer();
  UpdateCaret(false, !Cleared, false);
}

void TRVEditRVData::ReformatAfterChange(const TRVItemsChange& Change) {
  if (Change.Scope != TRVItemsChange::rvcsItem) {
    TViruZoviRVData::ReformatAfterChange(Change);
    return;
  }
  // An item changed in place: the caret keeps its place in the items and is shown.
  int CaretItemNo = -1, CaretItemOffs = 0;
  if (CaretOffs >= 0 && CaretOffs < CharPositions.Count()) {
    const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
    DrawItemToItem(P->DrawItemNo, P->DrawItemOffset, CaretItemNo, CaretItemOffs);
  }
  TRVItemsChange AtCaret = Change;
  // When the changed item holds the caret, the caret's draw item goes along as the starting draw
  // item for the formatter.
  if (CaretItemNo == Change.ItemNo && CaretDrawItemNo >= 0) AtCaret.FirstDrawItemNo = CaretDrawItemNo;
  TViruZoviRVData::ReformatAfterChange(AtCaret);
  if (CaretItemNo < 0 || CaretItemNo >= GetItemCount()) return;
  int DrawOffs = 0;
  CaretDrawPosition(CaretItemNo, CaretItemOffs, DrawOffs, CaretDrawItemNo);
  BuildCaretLine(DrawOffs - 2);
  // The resizer is brought up to date first because it refers to a draw item that the formatting
  // may have replaced.
  UpdateCaret(true, false, true);
}

int32_t TRVEditRVData::StartItemModification(int ItemNo) { return GetMinParaWidthOnOwnCanvas(ItemNo); }

// ---------------------------------------------------------------------------------------------
// Jump mode

int TRVEditRVData::EnableJumps(bool Force) {
  TRVEditOwner* Ed = Editor();
  if (!Force && Ed && Ed->GetReadOnly()) return 0;
  if (CaptureMouseItem) return 0;
  ClearJumps();
  int FirstNo = 0;
  BuildJumpList(FirstNo, nullptr);
  SetFlags(GetFlags() | rvflUseJumps);
  StateFlags &= ~rvstCaretJumpHighlighted;
  InvalidateControl();
  return FirstNo;
}

void TRVEditRVData::DisableJumps() {
  TRVEditOwner* Ed = Editor();
  if ((Ed && Ed->GetReadOnly()) || CaptureMouseItem || !(GetFlags() & rvflUseJumps)) return;
  ClearJumps();
  SetFlags(GetFlags() & ~rvflUseJumps);
  StateFlags &= ~rvstCaretJumpHighlighted;
  // Lets FollowCaret highlight the hyperlink at the caret again, now that jump mode is off,
  // without changing the current styles.
  if (CaretDrawItemNo >= 0) UpdateCaret(false, true, false);
  InvalidateControl();
}

// ---------------------------------------------------------------------------------------------
// Caret predicates and adjusters

namespace {

bool ValidStop(const TRVEditRVData& D) { return D.CaretOffs >= 0 && D.CaretOffs < D.CharPositions.Count(); }

}  // namespace

bool TRVEditRVData::CaretInLastLine() {
  if (CharPositions.Count() == 0) return false;
  // CharPositions covers only the caret's screen line, so the caret is in the last line when the
  // final stop belongs to the last draw item.
  return CharPositions.GetItem(CharPositions.Count() - 1)->DrawItemNo == DrawItems.Count() - 1;
}

// Tests for the start of a paragraph or of a line after a line break, not of a wrapped line. It
// also sets CaretDrawItemNo to the owner of the current stop, so it is not a pure query.
bool TRVEditRVData::CaretAtLineStart() {
  if (!ValidStop(*this)) return false;
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  CaretDrawItemNo = P->DrawItemNo;
  if (CaretOffs != 0) return false;
  const TRVDrawLineInfo* D = DrawItems[CaretDrawItemNo];
  const int ItemNo = D->ItemNo;
  // Turns the draw item offset into an item offset: a wrapped part with Offs 6 and the caret at
  // offset 1 gives 6, which is past the start of the item, so the answer is false.
  const int ItemOffs = GetItemStyle(ItemNo) < 0 ? P->DrawItemOffset : P->DrawItemOffset + D->Offs - 1;
  if (ItemOffs > GetOffsBeforeItem(ItemNo)) return false;
  if (!GetItem(ItemNo)->GetContinuesPara() || GetItem(ItemNo)->GetLineBreakBefore()) return true;
  // Text right after a list marker continues the marker's paragraph, yet it is the first place the
  // caret can take there.
  return ItemNo > 0 && GetItemStyle(ItemNo - 1) == rvsListMarker;
}

bool TRVEditRVData::CaretAtLineEnd() {
  if (!ValidStop(*this)) return false;
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  CaretDrawItemNo = P->DrawItemNo;
  if (CaretOffs != CharPositions.Count() - 1) return false;
  const TRVDrawLineInfo* D = DrawItems[CaretDrawItemNo];
  const int ItemNo = D->ItemNo;
  // If the next item goes on in the same paragraph without a line break, the end of this screen
  // line is only a wrap or a border between items.
  if (ItemNo + 1 < GetItemCount() && GetItem(ItemNo + 1)->GetContinuesPara() &&
      !GetItem(ItemNo + 1)->GetLineBreakBefore())
    return false;
  if (GetItemStyle(ItemNo) < 0) return true;
  // With an item of 10 characters whose last part has Offs 6 and Length 5, the end stop has offset
  // 6, which gives 11 and passes; the end of the first part gives 6 and does not.
  return P->DrawItemOffset + D->Offs - 1 > GetItemLength(ItemNo);
}

// Moves the caret from a list marker to the neighbour on the wanted side. The first draw item has
// none to its left, so it goes right in either case. A marker that ends the document is left as it
// is. The caller has to rebuild the stops, as only the draw item and the offset change here.
void TRVEditRVData::AdjustCaretOffMarker(bool ToRight, int& Offs) {
  if (CaretDrawItemNo < 0 || CaretDrawItemNo >= DrawItems.Count()) return;
  if (GetItemStyle(DrawItems[CaretDrawItemNo]->ItemNo) != rvsListMarker) return;
  if (CaretDrawItemNo > 0 && !ToRight) {
    --CaretDrawItemNo;
    Offs = GetOffsAfterDrawItem(CaretDrawItemNo);
  } else if (CaretDrawItemNo + 1 < DrawItems.Count()) {
    ++CaretDrawItemNo;
    Offs = GetOffsBeforeDrawItem(CaretDrawItemNo);
  }
}

void TRVEditRVData::AdjustItemPosOffMarker(int& ItemNo, int& Offs, bool ToRight) {
  if (ItemNo < 0 || ItemNo >= GetItemCount() || GetItemStyle(ItemNo) != rvsListMarker) return;
  // Offset 1 is the place after the marker, so from there the position goes to the following item
  // even when ToRight is false.
  if (ItemNo > 0 && !ToRight && Offs != 1) {
    --ItemNo;
    Offs = GetOffsAfterItem(ItemNo);
  } else if (ItemNo + 1 < GetItemCount()) {
    ++ItemNo;
    Offs = GetOffsBeforeItem(ItemNo);
  }
}

// ---------------------------------------------------------------------------------------------
// The item resizer

int TRVEditRVData::GetSingleSelectedItem() {
  if (StartDrawItemNo < 0 || EndDrawItemNo < 0) return -1;
  int SI = -1, SO = 0, EI = -1, EO = 0;
  // The qualified call reads the stored bounds; this class's own version would replace an empty
  // selection by the caret position.
  TCustomRVFormattedData::GetSelectionBounds(SI, SO, EI, EO, true);
  if (SI < 0 || EI < 0) return -1;
  // Bounds touching the edges of neighbours are pulled inwards: a selection from the end of item 2
  // to the start of item 4 becomes exactly item 3.
  if (SO >= GetOffsAfterItem(SI)) {
    if (SI + 1 >= GetItemCount()) return -1;
    ++SI;
    SO = GetOffsBeforeItem(SI);
  }
  if (EO <= GetOffsBeforeItem(EI)) {
    if (EI == 0) return -1;
    --EI;
    EO = GetOffsAfterItem(EI);
  }
  if (SI != EI || SO != GetOffsBeforeItem(SI) || EO != GetOffsAfterItem(SI)) return -1;
  return SI;
}

void TRVEditRVData::CreateResizer() {
  if (StateFlags & rvstNoResizer) return;
  // Dropped before the tests, so each early return below leaves no resizer; only rvstNoResizer
  // above keeps the present one.
  ItemResizer.reset();
  TRVEditOwner* Ed = Editor();
  if (Ed && (Ed->GetReadOnly() || (Ed->GetEditorOptions() & rvoNoImageResize))) return;
  const int ItemNo = GetSingleSelectedItem();
  if (ItemNo < 0) return;
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (Item->StyleNo >= 0 || !Item->TestTrait(itResizable) || IsItemParaReadOnly(ItemNo)) return;
  int DrawNo = -1, DrawOffs = 0;
  ItemToDrawItem(ItemNo, 0, DrawOffs, DrawNo);
  if (DrawNo < 0) return;
  ItemResizer = std::make_unique<TRVItemResizer>(DrawItems[DrawNo], DrawNo, Item);
  if (Item->TestTrait(itResizeHandlesOutside)) ItemResizer->HandleMode = 1;
}

void TRVEditRVData::UpdateResizer() {
  if (!ItemResizer) return;
  const int D = ItemResizer->DrawItemNo;
  // A draw item number can stay in range after formatting and yet mean another object, so the
  // stored pointer is compared as well.
  if (D < 0 || D >= DrawItems.Count() || DrawItems[D] != ItemResizer->DrawItem) CreateResizer();
}

}  // namespace quillamy
