// What lies under a point and what may happen there: draw items and offsets at document
// points, the word under a click, word/line/paragraph extension of a mouse selection, where a
// draw item stands in its line and paragraph, scrolling a rectangle into view, and the
// protection rules asked before a change.
//
// Text pieces of justified lines are drawn after their leading space (SpaceBefore), so every
// measurement here starts at Left + SpaceBefore.
#include <algorithm>

#include "layout/rv_formatted_data.h"
#include "layout/rv_printable_data.h"
#include "layout/rv_report_helper.h"
#include "layout/rv_soft_page_breaks.h"
#include "model/rv_style.h"
#include "model/rv_text_measure.h"
#include "model/rv_unicode.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

namespace {

// CharIndex counts characters of the whole item from 1, not of the draw item. The item's options
// go along because they tell how the raw bytes form characters.
bool IsDelimiterAt(const TCustomRVFormattedData& Data, int ItemNo, int CharIndex) {
  return Data.IsDelimiter(Data.GetItemTextRaw(ItemNo), CharIndex, Data.GetItem(ItemNo)->ItemOptions);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Points

void TCustomRVFormattedData::FindItemAtPos(int32_t X, int32_t Y, bool& OnSubDocBorder, bool Strict, int& ItemOffs,
                                           int& ItemNo, TCustomRVFormattedData*& RVData) {
  OnSubDocBorder = false;
  RVData = this;
  // Down through the documents inside items (table cells) to the innermost one.
  for (;;) {
    int DrawNo, Offs;
    // Each pass searches with X and Y in the coordinates of the current RVData, which is why the
    // point is moved at the end of the loop before going down a level.
    RVData->FindDrawItemAtPos(X, Y, Strict, DrawNo, Offs);
    if (DrawNo < 0) {
      // RVData stays at the innermost document reached, so a miss inside a cell yields ItemNo -1
      // together with that cell's document, not the outer one.
      ItemNo = -1;
      ItemOffs = 0;
      return;
    }
    RVData->DrawItemToItem(DrawNo, Offs, ItemNo, ItemOffs);
    TCustomRVItemInfo* Item = RVData->GetItem(ItemNo);
    int32_t L = 0, T = 0;
    TCustomRVFormattedData* Sub = nullptr;
    // GetSubRVDataAt takes a point relative to the item's top left corner. Text items, with
    // StyleNo of 0 or more, skip this and end the descent.
    if (Item->StyleNo < 0 && RVData->GetItemCoords(ItemNo, L, T))
      Sub = dynamic_cast<TCustomRVFormattedData*>(Item->GetSubRVDataAt(X - L, Y - T));
    if (!Sub || Sub == RVData) {
      // On an item with documents but in none of them: its border.
      OnSubDocBorder = Item->TestTrait(itHasSubRVData);
      return;
    }
    int32_t OX = 0, OY = 0, SX = 0, SY = 0;
    RVData->GetOriginEx(OX, OY);
    Sub->GetOriginEx(SX, SY);
    // The point is moved from the outer origin to the inner one. With an outer origin of 10, an
    // inner origin of 110 and X = 130, the new X is 130 + 10 - 110 = 30.
    X += OX - SX;
    Y += OY - SY;
    RVData = Sub;
  }
}

// X and Y come without the scroll offsets, which are added here. On false only RVData and ItemNo
// are set. WordOffs is written only when the point resolves to a text item; for other items
// ClickedWord holds the item's raw text.
bool TCustomRVFormattedData::HitTestItem(std::string& ClickedWord, int32_t X, int32_t Y,
                                         TCustomRVFormattedData*& RVData, int& WordOffs, int& ItemNo,
                                         int32_t& StyleNo) {
  RVData = this;
  ItemNo = -1;
  const int DrawNo = GetDrawItemAtPoint(X + GetHOffs(), Y + GetVOffs());
  if (DrawNo < 0) return false;
  const TRVDrawLineInfo* D = DrawItems[DrawNo];
  ItemNo = D->ItemNo;
  ClickedWord = GetItemTextRaw(ItemNo);
  StyleNo = GetItem(ItemNo)->StyleNo;
  if (StyleNo < 0) {
    // A document inside the item (a table cell) answers for the point itself.
    TCustomRVItemInfo* Item = GetItem(ItemNo);
    // The nested call below receives X and Y unchanged and adds its own offsets, so the origins of
    // the inner documents are refreshed before it runs.
    Item->RefreshSubRVDataOrigin();
    int32_t L = 0, T = 0;
    if (!GetItemClientCoords(ItemNo, L, T)) return true;
    auto* Sub = dynamic_cast<TCustomRVFormattedData*>(Item->GetSubRVDataAt(X - L, Y - T));
    // The comparison with this stops an item that answers with its own container from recursing
    // forever.
    if (!Sub || Sub == this) return true;
    return Sub->HitTestItem(ClickedWord, X, Y, RVData, WordOffs, ItemNo, StyleNo);
  }
  // The character under the point, measured on the text as shown (capitals are wider).
  int K = 0;
  TCanvas* Canvas = GetCanvas();
  const TRVItemOptions Opt = GetItem(ItemNo)->ItemOptions;
  if (Canvas && GetRVStyle()) {
    // Without a canvas or style K stays 0, and the word at the start of the draw item is taken.
    const std::string Shown = ApplyDrawItemText(DrawNo, *Canvas, IsDrawItemLineWrapEnd(DrawNo));
    const int32_t Rel = X + GetHOffs() - D->Left - D->SpaceBefore;
    std::vector<int32_t> Positions;
    if (GetItemBiDiMode(ItemNo) != rvbdUnspecified &&
        GetBiDiCharPositions(*Canvas, Shown, Positions, Opt, D->Width - D->SpaceBefore)) {
      // Right-to-left runs: the caret boundary nearest to the point, in logical order.
      K = NearestCaretPosition(Positions, Rel);
    } else {
      // K becomes the number of characters that fit before the point. A point in the leading space
      // gives a negative Rel, which is raised to 0 and so selects the first character.
      MeasureItemTextFit(*Canvas, Shown, std::max(0, Rel), Opt, nullptr, K);
    }
  }
  const std::string& Text = GetItemTextRaw(ItemNo);
  const int Len = GetItemTextLength(Text, Opt);
  // K characters lie before the point, so it falls on the next one: with D->Offs = 11 and K = 3
  // that is item character 14. The clamp catches points past the end of the text, and the inner
  // max keeps its upper bound from dropping below 1 for empty text.
  const int P = std::clamp(K + D->Offs, 1, std::max(1, Len));
  if (IsDelimiterAt(*this, ItemNo, P)) {
    WordOffs = P;
    ClickedWord.clear();
    return true;
  }
  // The search runs over the whole item, so a word wrapped onto two lines is found complete, but
  // it doesn't cross into neighbouring items. In "one two" with P = 6, S stops at 5 and E at 7,
  // giving "two" and WordOffs 5.
  int S = P;
  while (S > 1 && !IsDelimiterAt(*this, ItemNo, S - 1)) --S;
  int E = P;
  while (E < Len && !IsDelimiterAt(*this, ItemNo, E + 1)) ++E;
  // The raw text is a byte string, so character positions must be scaled before substr cuts it.
  const size_t CharSize = (Opt & rvifUnicodeText) ? 2 : 1;
  ClickedWord = Text.substr(static_cast<size_t>(S - 1) * CharSize, static_cast<size_t>(E - S + 1) * CharSize);
  WordOffs = S;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Words, lines and paragraphs

bool TCustomRVFormattedData::IsInsideWord(int DrawItemNo, int Offs) const {
  if (DrawItemNo < 0 || DrawItemNo >= DrawItems.Count()) return false;
  const TRVDrawLineInfo* D = DrawItems[DrawItemNo];
  if (GetItem(D->ItemNo)->StyleNo < 0) return false;
  // Both ends of the draw item are excluded, so a caret at a line wrap doesn't count as inside a
  // word even if the word goes on in the next draw item.
  if (Offs <= GetOffsBeforeDrawItem(DrawItemNo) || Offs >= GetOffsAfterDrawItem(DrawItemNo)) return false;
  const int Char = D->Offs + Offs - 1;  // item character at the offset
  // The caret is inside a word only if the characters on both sides belong to one. With D->Offs =
  // 5 and Offs = 3 these are item characters 6 and 7.
  return !IsDelimiterAt(*this, D->ItemNo, Char - 1) && !IsDelimiterAt(*this, D->ItemNo, Char);
}

// Call this only where IsInsideWord holds, since the two characters beside Offs are taken as part
// of the word without a test. The results are caret offsets within the draw item: for "one two" as
// a whole item and Offs = 6 they are 5 and 8.
void TCustomRVFormattedData::GetWordBounds(int DrawItemNo, int Offs, int& WordStart, int& WordEnd) const {
  const TRVDrawLineInfo* D = DrawItems[DrawItemNo];
  const int Base = D->Offs - 1;  // draw-item offset k is item character Base + k
  WordStart = Offs - 1;
  while (WordStart >= 2 && !IsDelimiterAt(*this, D->ItemNo, Base + WordStart - 1)) --WordStart;
  WordEnd = Offs;
  while (WordEnd <= D->Length && !IsDelimiterAt(*this, D->ItemNo, Base + WordEnd)) ++WordEnd;
}

bool TCustomRVFormattedData::ExtendSelectionWordMode(int32_t X, int32_t Y) {
  // The old ends are kept so that the result can tell the caller whether the selection really
  // changed.
  const int OldS = StartDrawItemNo, OldSO = StartDrawItemOffs, OldE = EndDrawItemNo, OldEO = EndDrawItemOffs;
  int DrawNo, Offs;
  FindDrawItemAtPos(X, Y, false, DrawNo, Offs);
  if (DrawNo < 0) return false;
  if (SelectingInfo && SelectingInfo->AnchorWordState == 3) {
    SelectingInfo->EndDrawItemNo = DrawNo;
    SelectingInfo->EndOffs = Offs;
    // The start is put back to the anchor on every move, because the paragraph expansion below
    // shifts it. Otherwise it would stay expanded after the mouse returns to the anchor's
    // paragraph.
    StartDrawItemNo = SelectingInfo->AnchorDrawItemNo;
    StartDrawItemOffs = SelectingInfo->AnchorOffs;
    EndDrawItemNo = DrawNo;
    EndDrawItemOffs = Offs;
    ExpandSelectionToParas(true);
  } else if (SelectingInfo) {
    TRVSelectingInfo& W = *SelectingInfo;
    bool Snap = true;
    // State 0 lasts while the mouse hasn't left the anchor word, and the selection then follows
    // single characters. On leaving, the start jumps to the far side of that word, its end when
    // going back and its start when going forward, so the whole word is included.
    if (W.AnchorWordState == 0) {
      if (W.IsBeforeAnchorWord(DrawNo, Offs)) {
        W.AnchorWordState = 1;
        StartDrawItemOffs = W.AnchorWordEnd;
      } else if (W.IsAfterAnchorWord(DrawNo, Offs)) {
        W.AnchorWordState = 1;
        StartDrawItemOffs = W.AnchorWordStart;
      } else {
        Snap = false;
      }
    } else if (W.AnchorWordState == 1 && W.IsInAnchorWord(DrawNo, Offs)) {
      // Coming back into the anchor word restores the exact anchor offset. State 2 is not left
      // again here, so the start no longer snaps, while the end still can.
      StartDrawItemOffs = W.AnchorOffs;
      W.AnchorWordState = 2;
      Snap = false;
    }
    if (Snap) {
      if (IsInsideWord(DrawNo, Offs)) {
        int WS, WE;
        GetWordBounds(DrawNo, Offs, WS, WE);
        if (W.IsEndWord(DrawNo, WS, WE)) {
          // Moving back inside the last word lets its end follow the mouse.
          if (W.EndWordState == 0) {
            // Once the point is reported as across the anchor, state 2 leaves the end at the raw
            // offset until the mouse enters another word or a place outside words.
            if (W.IsAcrossAnchor(DrawNo, Offs)) {
              W.EndWordState = 2;
              Snap = false;
            } else {
              W.EndOffs = Offs;
            }
          } else if (W.EndWordState == 2) {
            Snap = false;
          }
        } else {
          // A newly entered word starts in state 0, so its end snaps again whatever happened in
          // the previous word.
          W.EndWordState = 0;
          W.EndWordStart = WS;
          W.EndWordEnd = WE;
          W.EndOffs = Offs;
          W.EndDrawItemNo = DrawNo;
        }
        if (Snap) {
          // The end goes to the word's edge away from the anchor. Inside the anchor word neither
          // test holds and Offs stays exact.
          if (W.IsBeforeAnchorWord(DrawNo, Offs))
            Offs = WS;
          else if (W.IsAfterAnchorWord(DrawNo, Offs))
            Offs = WE;
        }
      } else {
        W.EndWordState = 0;
        W.EndWordStart = W.EndWordEnd = -1;
      }
    }
    EndDrawItemNo = DrawNo;
    EndDrawItemOffs = Offs;
  } else {
    EndDrawItemNo = DrawNo;
    EndDrawItemOffs = Offs;
  }
  return OldS != StartDrawItemNo || OldSO != StartDrawItemOffs || OldE != EndDrawItemNo || OldEO != EndDrawItemOffs;
}

bool TCustomRVFormattedData::ExtendSelectionLineMode(int32_t X, int32_t Y) {
  const int OldS = StartDrawItemNo, OldSO = StartDrawItemOffs, OldE = EndDrawItemNo, OldEO = EndDrawItemOffs;
  int DrawNo, Offs;
  FindDrawItemAtPos(X, Y, false, DrawNo, Offs);
  if (DrawNo < 0) return false;
  EndDrawItemNo = DrawNo;
  EndDrawItemOffs = Offs;
  // The direction is worked out again on each move. When the mouse crosses the anchor line, the
  // start switches to that line's other edge, so the line stays fully selected.
  ExpandSelectionToLines(false);
  const TRVStyle* Style = GetRVStyle();
  if (Style && Style->SelectionMode == rvsmParagraph) ExpandSelectionToParas(true);
  return OldS != StartDrawItemNo || OldSO != StartDrawItemOffs || OldE != EndDrawItemNo || OldEO != EndDrawItemOffs;
}

void TCustomRVFormattedData::ExpandSelectionToLines(bool CollapseToStart) {
  if (StartDrawItemNo < 0) return;
  bool Forward;
  // Collapsing selects just the line of the start. The old end offset doesn't matter, as the
  // forward branch overwrites it.
  if (CollapseToStart) {
    EndDrawItemNo = StartDrawItemNo;
    Forward = true;
  } else {
    Forward = IsSelectionForward();
  }
  int SFirst, SLast, EFirst, ELast;
  GetScreenLineBounds(StartDrawItemNo, SFirst, SLast);
  GetScreenLineBounds(EndDrawItemNo, EFirst, ELast);
  if (Forward) {
    StartDrawItemNo = SFirst;
    StartDrawItemOffs = GetOffsBeforeDrawItem(SFirst);
    EndDrawItemNo = ELast;
    EndDrawItemOffs = GetOffsAfterDrawItem(ELast);
  } else {
    // A backward selection keeps its direction: the start takes the end of its line and the moving
    // end takes the beginning of its own.
    StartDrawItemNo = SLast;
    StartDrawItemOffs = GetOffsAfterDrawItem(SLast);
    EndDrawItemNo = EFirst;
    EndDrawItemOffs = GetOffsBeforeDrawItem(EFirst);
  }
}

bool TCustomRVFormattedData::IsMultiParaSelection() const {
  if (StartDrawItemNo < 0) return false;
  const int From = std::min(StartDrawItemNo, EndDrawItemNo), To = std::max(StartDrawItemNo, EndDrawItemNo);
  // The first draw item is skipped because its own paragraph start isn't a crossing. For draw
  // items 4 to 7, only 5, 6 and 7 are checked.
  for (int I = From + 1; I <= To; ++I)
    if (IsDrawItemParaStart(I)) return true;
  return false;
}

// True means the expansion was applied, even if the ends were already at paragraph edges. An empty
// selection is left alone.
bool TCustomRVFormattedData::ExpandSelectionToParas(bool OnlyMultiPara) {
  if (StartDrawItemNo < 0 || EndDrawItemNo < 0) return false;
  if (StartDrawItemNo == EndDrawItemNo && StartDrawItemOffs == EndDrawItemOffs) return false;
  if (OnlyMultiPara && !IsMultiParaSelection()) return false;
  const auto ParaFirst = [this](int D) {
    while (D > 0 && !IsDrawItemParaStart(D)) --D;
    return D;
  };
  // This needs no bound of its own, since IsDrawItemParaEnd is true for the last draw item.
  const auto ParaLast = [this](int D) {
    while (!IsDrawItemParaEnd(D)) ++D;
    return D;
  };
  if (IsSelectionForward()) {
    StartDrawItemNo = ParaFirst(StartDrawItemNo);
    StartDrawItemOffs = GetOffsBeforeDrawItem(StartDrawItemNo);
    EndDrawItemNo = ParaLast(EndDrawItemNo);
    EndDrawItemOffs = GetOffsAfterDrawItem(EndDrawItemNo);
  } else {
    StartDrawItemNo = ParaLast(StartDrawItemNo);
    StartDrawItemOffs = GetOffsAfterDrawItem(StartDrawItemNo);
    EndDrawItemNo = ParaFirst(EndDrawItemNo);
    EndDrawItemOffs = GetOffsBeforeDrawItem(EndDrawItemNo);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Draw-item predicates

bool TCustomRVFormattedData::IsDrawItemItemStart(int D) const {
  // One item may be split into several draw items; only the first of them counts as its start.
  return D == 0 || DrawItems[D]->ItemNo != DrawItems[D - 1]->ItemNo;
}

bool TCustomRVFormattedData::IsDrawItemParaStart(int D) const {
  return D == 0 || (IsDrawItemItemStart(D) && IsParaStart(DrawItems[D]->ItemNo));
}

bool TCustomRVFormattedData::IsDrawItemFromNewLine(int D) const {
  return D == 0 || (IsDrawItemItemStart(D) && IsFromNewLine(DrawItems[D]->ItemNo));
}

bool TCustomRVFormattedData::IsDrawItemParaEnd(int D) const {
  return D == DrawItems.Count() - 1 || IsDrawItemParaStart(D + 1);
}

bool TCustomRVFormattedData::IsDrawItemLineWrapEnd(int D) const {
  // The next draw item begins a line though its item didn't ask for one, so the break came from
  // wrapping. HitTestItem passes this on to get the text as shown.
  return D < DrawItems.Count() - 1 && DrawItems[D + 1]->FromNewLine && !IsDrawItemFromNewLine(D + 1);
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void TCustomRVFormattedData::ShowRectangle(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  // The rectangle's left edge lands a quarter of the view from the left: with a width of 400 and
  // Left = 900 the view scrolls to 800.
  if (Left < GetHOffs() || GetHOffs() + GetWidth() < Left + Width) HScrollTo(Left - GetWidth() / 4);
  const int32_t V = GetVOffs(), H = GetHeight(), S = GetVSmallStep();
  if (V + H - 2 * S < Top + Height && V + S > Top) return;
  // The bottom edge is placed one small step above the view's lower edge. With H = 500, S = 10 and
  // a bottom at 1200, the view goes to 710 and ends at 1210.
  if (V + H < Top + Height)
    ScrollTo(Top + Height - H + S, true);
  else if (V > Top)
    ScrollTo(Top, true);
}

// ---------------------------------------------------------------------------------------------
// Protection

bool TCustomRVFormattedData::IsProtected(int ItemNo, TRVProtectOptions Option) const {
  // An index outside the items counts as unprotected.
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return false;
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  const TRVStyle* Style = GetRVStyle();
  if (Item->StyleNo < 0 && Option == rvprDeleteProtect) {
    if (auto* NonText = dynamic_cast<const TRVNonTextItemInfo*>(Item); NonText && NonText->Unremovable) return true;
  }
  // Non-text items take their protection from the text style associated with them; a negative
  // number means there is none.
  const int32_t TextStyle = Item->StyleNo >= 0 ? GetActualStyle(Item) : Item->GetAssociatedTextStyleNo();
  if (TextStyle < 0 || !Style || !Style->TextStyles().IsValidIndex(TextStyle)) return false;
  return (Style->TextStyles().Items(TextStyle)->Protection & Option) != 0;
}

bool TCustomRVFormattedData::HasParaOption(int32_t ParaNo, TRVParaOptions Option) const {
  const TRVStyle* Style = GetRVStyle();
  if (!Style || !Style->ParaStyles().IsValidIndex(ParaNo)) return false;
  return (Style->ParaStyles().Items(ParaNo)->Options & Option) != 0;
}

bool TCustomRVFormattedData::IsItemParaReadOnly(int ItemNo) const {
  return ItemNo >= 0 && ItemNo < GetItemCount() && HasParaOption(GetItem(ItemNo)->ParaNo, rvpaoReadOnly);
}

// ItemNo names the gap after that item, and -1 the gap before the first. An inner gap sticks only
// if the items on both sides have the sticking option, while the document's two ends have options
// of their own.
bool TCustomRVFormattedData::IsStickingAt(int ItemNo, bool Silent) const {
  const int Count = GetItemCount();
  // An empty document or a position outside the items has nothing to stick to.
  if (Count == 0 || ItemNo < -1 || ItemNo >= Count) return false;
  bool Result;
  if (ItemNo == -1)
    Result = IsProtected(0, rvprStickToTop);
  else if (ItemNo == Count - 1)
    Result = IsProtected(ItemNo, rvprStickToBottom);
  else
    Result = IsProtected(ItemNo, rvprSticking) && IsProtected(ItemNo + 1, rvprSticking);
  if (Result && !Silent) Beep();
  return Result;
}

bool TCustomRVFormattedData::CanInsertAt(int ItemNo, int ItemOffs) const {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return false;
  if (IsItemParaReadOnly(ItemNo)) return false;
  // The place before item 3 is gap 2 and the place after it is gap 3. Modify protection counts
  // only strictly inside the item, so text can still be inserted beside a protected one. The
  // checks are silent because this is only a query.
  if (ItemOffs <= GetOffsBeforeItem(ItemNo)) return !IsStickingAt(ItemNo - 1, true);
  if (ItemOffs >= GetOffsAfterItem(ItemNo)) return !IsStickingAt(ItemNo, true);
  return !IsProtected(ItemNo, rvprModifyProtect);
}

// ---------------------------------------------------------------------------------------------
// Soft page breaks

void TCustomRVFormattedData::AssignSoftPageBreaks(TCustomRVPrint& Print) {
  ClearSoftPageBreaks();
  SoftPageBreaks_ = std::make_unique<TRVSoftPageBreakList>();
  // A page starting inside a split item keeps the position the item resolves (a table's row),
  // not the number of the part. Page 1 starts the document, never inside an item, so no line
  // is drawn for it even when the document begins with a split table.
  for (int P = 1, Count = Print.GetPagesCount(); P <= Count; ++P) {
    // One entry is added per page, in order, so page P is found at index P - 1.
    TRVSoftPageBreakInfo Info;
    Print.GetFirstItemOnPage(P, Info.ItemNo, Info.Offset, Info.ExtraData);
    if (P == 1) Info.ExtraData = -1;
    SoftPageBreaks_->push_back(Info);
  }
  if (GetOptions() & rvoShowPageBreaks) InvalidateControl();
}

// The result tells whether a list existed. No repaint is requested here.
bool TCustomRVFormattedData::ClearSoftPageBreaks() {
  const bool Had = SoftPageBreaks_ != nullptr;
  SoftPageBreaks_.reset();
  return Had;
}

}  // namespace quillamy
