// The caret keys: Left and Right by stop or by word, Up and Down by screen line keeping the
// caret's X, Page Up and Page Down by three quarters of the window, Home and End. They move
// the caret only; the editor keeps the selection around them. Left, Right, Up and Down answer
// True at the document's edge in their direction, for the editor's get-out event.
#include "editing/rv_edit_data.h"
#include "model/rv_item_kinds.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"

namespace quillamy {

namespace {

// A selecting key moves by whole paragraphs only in paragraph mode and once the selection spans
// several paragraphs; until then it takes its normal step.
bool ParagraphSelectionStep(TRVEditRVData& D, bool Select) {
  const TRVStyle* Style = D.GetRVStyle();
  return Select && Style && Style->SelectionMode == rvsmParagraph && D.IsMultiParaSelection();
}

// The caret line of a draw item, at Offs (a list marker is stepped over forwards).
void MoveCaretToDrawItem(TRVEditRVData& D, int DrawItemNo, int Offs) {
  // The draw item is stored first, because the adjuster and the line builder take only an offset
  // and work on CaretDrawItemNo. BuildCaretLine wants the offset less 2: offset 1, before the
  // first character, becomes -1 and selects the start.
  D.CaretDrawItemNo = DrawItemNo;
  D.AdjustCaretOffMarker(true, Offs);
  D.BuildCaretLine(Offs - 2);
}

// The caret line of an item position (a list marker is stepped over in the direction given).
void MoveCaretToItemPos(TRVEditRVData& D, int ItemNo, int Offs, bool ToRight) {
  int DOffs = 0;
  D.ItemToDrawItem(ItemNo, Offs, DOffs, D.CaretDrawItemNo);
  D.AdjustCaretOffMarker(ToRight, DOffs);
  D.BuildCaretLine(DOffs - 2);
}

}  // namespace

bool TRVEditRVData::MoveCaretLeft(bool Select, bool Ctrl) {
  CheckCaret();
  bool Result = false;
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  const TRVDrawLineInfo* D = DrawItems[P->DrawItemNo];
  const int ItemNo = D->ItemNo;
  const bool IsText = GetItemStyle(ItemNo) >= 0;
  // The number of item characters before the caret: offset 3 in a draw item that starts at
  // character 11 gives 12, so character 12 is the one to its left.
  const int Pos = P->DrawItemOffset + D->Offs - 2;
  if (ParagraphSelectionStep(*this, Select)) {
    MoveCaretToPrevParaStart();
    return false;
  }
  if (Ctrl && IsText && Pos > 0) {
    const std::string Text = GetItemTextRaw(ItemNo);
    const TRVItemOptions Options = GetItem(ItemNo)->ItemOptions;
    int Count = 0;
    int Q = Pos;
    // From the end of "one two", Pos 7, this counts 3 and stops at the space, which leaves the
    // caret before the t. The test waits for Count > 0 so that a caret already at a word's start
    // goes on to the word before.
    do {
      if (Count > 0 && IsItemCharSpace(Text, Q, Options) && !IsItemCharSpace(Text, Q + 1, Options)) break;
      ++Count;
      --Q;
    } while (Q > 0);
    // Each counted character is taken as one stop of this line. When the word starts on an earlier
    // screen line of a wrapped item, the line is rebuilt there instead: Pos 7 and Count 3 give
    // item offset 5.
    if (Count <= CaretOffs)
      CaretOffs -= Count;
    else
      MoveCaretToItemPos(*this, ItemNo, Pos - Count + 1, false);
  } else if (CaretOffs > 0) {
    // A plain Left is offered to the caret's item first; when the item takes it, the caret keeps
    // its stop.
    if (!Select && !Ctrl && GetItem(ItemNo)->ExtendPartialSelection(1, 0)) {
      UpdateCaret(true, false, false);
      return false;
    }
    --CaretOffs;
  } else if (CaretDrawItemNo == 0 || P->DrawItemNo == 0) {
    Result = true;
  } else {
    const int OldDraw = CaretDrawItemNo;
    const int OldOffs = CaretOffs;
    const int Prev = P->DrawItemNo - 1;
    CaretDrawItemNo = Prev;
    int Offs = GetOffsAfterDrawItem(Prev);
    if (Prev == 0 && GetItemStyle(DrawItems[0]->ItemNo) == rvsListMarker) {
      // The document starts with a list: nothing is before the first item's start.
      CaretDrawItemNo = OldDraw;
      BuildCaretLine(GetOffsBeforeDrawItem(OldDraw) - 2);
      // The rebuild picks a stop of its own, so the old index is put back.
      CaretOffs = OldOffs;
      Result = true;
    } else {
      AdjustCaretOffMarker(false, Offs);
      BuildCaretLine(Offs - 2);
    }
  }
  UpdateCaret(true, false, false);
  return Result;
}

bool TRVEditRVData::MoveCaretRight(bool Select, bool Ctrl) {
  CheckCaret();
  if (ParagraphSelectionStep(*this, Select)) {
    MoveCaretToNextParaEnd();
    return false;
  }
  // Next must be worked out before the rebuild. The caret line covers the whole screen line, so
  // the draw item after the last stop's begins the next line.
  const auto ToNextDrawItem = [this] {
    const int Next = CharPositions.GetItem(CharPositions.Count() - 1)->DrawItemNo + 1;
    MoveCaretToDrawItem(*this, Next, GetOffsBeforeDrawItem(Next));
  };
  const bool LastStop = CaretOffs == CharPositions.Count() - 1;
  const bool LastDraw = CharPositions.GetItem(CharPositions.Count() - 1)->DrawItemNo == DrawItems.Count() - 1;
  if (!Ctrl) {
    if (!LastStop) {
      // The item right of the caret can be another one than the caret's, so the next stop's item
      // is offered the key.
      const TRVDrawLineInfo* N = DrawItems[CharPositions.GetItem(CaretOffs + 1)->DrawItemNo];
      if (!Select && GetItem(N->ItemNo)->ExtendPartialSelection(0, 0)) {
        UpdateCaret(true, false, false);
        return false;
      }
      ++CaretOffs;
    } else if (LastDraw) {
      UpdateCaret(true, false, false);
      return true;
    } else {
      ToNextDrawItem();
    }
    UpdateCaret(true, false, false);
    return false;
  }
  // Word right.
  if (LastStop) {
    if (LastDraw) return true;
    ToNextDrawItem();
  } else {
    ++CaretOffs;
  }
  // Read only after the first step, since a rebuilt line has new stops. That step is taken
  // whatever the text, so a caret at an item's end gets past it.
  const TRVCharPos* P = CharPositions.GetItem(CaretOffs);
  const TRVDrawLineInfo* D = DrawItems[P->DrawItemNo];
  const int ItemNo = D->ItemNo;
  if (GetItemStyle(ItemNo) >= 0) {
    const std::string Text = GetItemTextRaw(ItemNo);
    const TRVItemOptions Options = GetItem(ItemNo)->ItemOptions;
    const int Len = GetItemLength(ItemNo);
    // Q is the 1-based character right of the caret. From the start of "one two" the first step
    // gives Q 2, the scan stops at the space with Count 2, and Target is 5, before the t.
    int Q = P->DrawItemOffset + D->Offs - 1;
    int Count = 0;
    while (Q < Len) {
      if (IsItemCharSpace(Text, Q, Options) && !IsItemCharSpace(Text, Q + 1, Options)) break;
      ++Count;
      ++Q;
    }
    if (Count > 0 || Q <= Len) {
      const int Target = P->DrawItemOffset + D->Offs - 1 + Count + 1;
      if (CaretOffs + Count + 1 < CharPositions.Count() &&
          CharPositions.GetItem(CaretOffs + Count + 1)->DrawItemNo == P->DrawItemNo)
        CaretOffs += Count + 1;
      else
        MoveCaretToItemPos(*this, ItemNo, std::min(Target, Len + 1), true);
    }
  }
  UpdateCaret(true, false, false);
  return false;
}

bool TRVEditRVData::MoveCaretUp(bool Select, bool Ctrl) {
  CheckCaret();
  const int F = CharPositions.GetItem(0)->DrawItemNo;
  bool AtTop = F == 0;
  if (!AtTop) {
    if (ParagraphSelectionStep(*this, Select)) {
      MoveCaretToPrevParaStart();
      return false;
    }
    const int32_t X = CharPositions.GetItem(CaretOffs)->XPos;
    // This is the last draw item of the line above, unless it is the list marker in front of the
    // caret's own line. Then the line above ends one draw item further back, and a marker at 0
    // means there is none.
    int T = F - 1;
    if (GetItemStyle(DrawItems[T]->ItemNo) == rvsListMarker) {
      AtTop = T == 0;
      if (!AtTop) --T;
    }
    if (!AtTop) {
      int DrawNo = -1, Offs = 0;
      FindDrawItemAtPos(X, DrawItems[T]->Top + 1, false, DrawNo, Offs);
      if (DrawNo >= 0) {
        const TRVDrawLineInfo* D = DrawItems[DrawNo];
        if (!Select && !Ctrl && X >= D->Left && X < D->Left + D->Width &&
            GetItem(D->ItemNo)->ExtendPartialSelection(3, X - D->Left))
          return false;
        MoveCaretToDrawItem(*this, DrawNo, Offs);
        UpdateCaret(true, false, false);
        return false;
      }
    }
  }
  // Reached on the top line or when nothing was found above. A selecting key first takes in the
  // line up to its start; otherwise the view scrolls to the top and the caret stays.
  if (Select && CaretOffs != 0) {
    CaretOffs = 0;
    UpdateCaret(true, false, false);
  } else {
    ScrollTo(0, true);
  }
  return true;
}

bool TRVEditRVData::MoveCaretDown(bool Select, bool Ctrl) {
  CheckCaret();
  const bool AtBottom = CaretInLastLine();
  if (!AtBottom) {
    if (ParagraphSelectionStep(*this, Select)) {
      MoveCaretToNextParaEnd();
      return false;
    }
    const int32_t X = CharPositions.GetItem(CaretOffs)->XPos;
    // The draw item that starts the next line; it exists because the last line was ruled out
    // above.
    const int B = CharPositions.GetItem(CharPositions.Count() - 1)->DrawItemNo + 1;
    int DrawNo = -1, Offs = 0;
    FindDrawItemAtPos(X, DrawItems[B]->Top + 1, false, DrawNo, Offs);
    if (DrawNo >= 0) {
      const TRVDrawLineInfo* D = DrawItems[DrawNo];
      if (!Select && !Ctrl && X >= D->Left && X < D->Left + D->Width &&
          GetItem(D->ItemNo)->ExtendPartialSelection(2, X - D->Left))
        return false;
      MoveCaretToDrawItem(*this, DrawNo, Offs);
      UpdateCaret(true, false, false);
    }
    return false;
  }
  if (Select && CaretOffs != CharPositions.Count() - 1) {
    CaretOffs = CharPositions.Count() - 1;
    UpdateCaret(true, false, false);
  } else {
    ScrollTo(DocumentHeight, true);
  }
  return true;
}

bool TRVEditRVData::MoveCaretPageUp() {
  CheckCaret();
  const int32_t X = CharPositions.GetItem(CaretOffs)->XPos;
  const int32_t H = GetHeight();
  const int Current = CharPositions.GetItem(CaretOffs)->DrawItemNo;
  // Probes start from the scroll position, not the caret: with an offset of 1000 and H 400 they
  // fall at 700, 500, 300 and 100. Only a draw item before the caret's is accepted, and without
  // one the caret goes to the document's start. The max keeps Y moving when H is below 2.
  for (int32_t Y = GetVOffs() - (3 * H) / 4; Y > 0; Y -= std::max(H / 2, 1)) {
    int DrawNo = -1, Offs = 0;
    FindDrawItemAtPos(X, Y, false, DrawNo, Offs);
    if (DrawNo >= 0 && DrawNo < Current) {
      MoveCaretToDrawItem(*this, DrawNo, Offs);
      UpdateCaret(true, false, false);
      return false;
    }
  }
  MoveCaretHome(true);
  return false;
}

bool TRVEditRVData::MoveCaretPageDown() {
  CheckCaret();
  const int32_t X = CharPositions.GetItem(CaretOffs)->XPos;
  const int32_t H = GetHeight();
  const int Current = CharPositions.GetItem(CaretOffs)->DrawItemNo;
  for (int32_t Y = GetVOffs() + (3 * H) / 4; Y < DocumentHeight; Y += std::max(H / 2, 1)) {
    int DrawNo = -1, Offs = 0;
    FindDrawItemAtPos(X, Y, false, DrawNo, Offs);
    if (DrawNo > Current) {
      MoveCaretToDrawItem(*this, DrawNo, Offs);
      // No scrolling here, because the next call sets the view by the caret's draw item.
      UpdateCaret(false, false, false);
      ScrollTo(DrawItems[CaretDrawItemNo]->Top, true);
      return false;
    }
  }
  MoveCaretEnd(true);
  return false;
}

bool TRVEditRVData::MoveCaretHome(bool DocumentStart) {
  CheckCaret();
  if (DocumentStart) {
    MoveCaretToDrawItem(*this, 0, GetOffsBeforeItem(DrawItems[0]->ItemNo));
  }
  CaretOffs = 0;
  CaretDrawItemNo = CharPositions.GetItem(0)->DrawItemNo;
  UpdateCaret(true, false, false);
  return DocumentStart;
}

bool TRVEditRVData::MoveCaretEnd(bool DocumentEnd) {
  CheckCaret();
  if (DocumentEnd) {
    CaretDrawItemNo = DrawItems.Count() - 1;
    BuildCaretLine(GetOffsAfterDrawItem(CaretDrawItemNo) - 2);
  }
  CaretOffs = CharPositions.Count() - 1;
  CaretDrawItemNo = CharPositions.GetItem(CaretOffs)->DrawItemNo;
  UpdateCaret(true, false, false);
  return DocumentEnd;
}

// Goes to the start of the paragraph before the caret's, not of its own. With paragraphs starting
// at draw items 0, 3 and 7, a caret in 8 goes back to 7 and then to 3; one in the first paragraph
// goes to 0.
void TRVEditRVData::MoveCaretToPrevParaStart() {
  int D = CharPositions.GetItem(CaretOffs)->DrawItemNo;
  while (D > 0 && !IsDrawItemParaStart(D)) --D;
  if (D > 0) {
    --D;
    while (D > 0 && !IsDrawItemParaStart(D)) --D;
  }
  MoveCaretToDrawItem(*this, D, GetOffsBeforeDrawItem(D));
  UpdateCaret(true, false, false);
}

// With the same paragraphs and 9 as the last draw item, a caret in 4 passes 6, the end of its own
// paragraph, and lands at the end of 9.
void TRVEditRVData::MoveCaretToNextParaEnd() {
  const int LastDraw = DrawItems.Count() - 1;
  int D = CharPositions.GetItem(CaretOffs)->DrawItemNo;
  while (D < LastDraw && !IsDrawItemParaStart(D + 1)) ++D;
  if (D < LastDraw) {
    ++D;
    while (D < LastDraw && !IsDrawItemParaStart(D + 1)) ++D;
  }
  CaretDrawItemNo = D;
  BuildCaretLine(GetOffsAfterDrawItem(D) - 2);
  UpdateCaret(true, false, false);
}

}  // namespace quillamy
