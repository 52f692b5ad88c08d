// Positions in a laid-out document: selection bounds, conversions between item and
// draw-item positions, vertical searches, hyperlink and control coordinates after a pass, and
// the minimum widths that a document, a paragraph or a range of items needs.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "layout/rv_formatted_data.h"
#include "model/rv_marker_item.h"
#include "model/rv_style.h"
#include "model/rv_text_measure.h"
#include "model/rv_unicode.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

// Reads the stored selection, which keeps whatever direction it was made in, so the end can
// precede the start. With Normalize the two ends are ordered by draw item first and by offset only
// inside the same draw item: (7, 2)-(4, 9) becomes (4, 9)-(7, 2), the offsets travelling with
// their draw items.
void TCustomRVFormattedData::GetDrawItemSelBounds(int& StartNo, int& EndNo, bool Normalize, int& StartOffs,
                                                  int& EndOffs) const {
  StartNo = StartDrawItemNo;
  EndNo = EndDrawItemNo;
  StartOffs = StartDrawItemOffs;
  EndOffs = EndDrawItemOffs;
  if (!Normalize) return;
  if (EndNo < StartNo) {
    std::swap(StartNo, EndNo);
    std::swap(StartOffs, EndOffs);
  } else if (EndNo == StartNo && EndOffs < StartOffs) {
    std::swap(StartOffs, EndOffs);
  }
}

// Ordering happens on draw-item positions, before the conversion, so the item positions inherit
// it. Note that Normalize sits between the start and end outputs here, while GetSelectionBounds
// takes it last.
void TCustomRVFormattedData::GetItemSelBounds(int& StartItemNo, int& StartItemOffs, bool Normalize, int& EndItemNo,
                                              int& EndItemOffs) const {
  int StartNo, EndNo, StartOffs, EndOffs;
  GetDrawItemSelBounds(StartNo, EndNo, Normalize, StartOffs, EndOffs);
  DrawItemToItem(StartNo, StartOffs, StartItemNo, StartItemOffs);
  DrawItemToItem(EndNo, EndOffs, EndItemNo, EndItemOffs);
}

void TCustomRVFormattedData::GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo, int& EndItemOffs,
                                                bool Normalize) {
  GetItemSelBounds(StartItemNo, StartItemOffs, Normalize, EndItemNo, EndItemOffs);
}

// The reverse of GetSelectionBounds without Normalize: the direction is stored as given, and an
// item number out of range is stored as draw item -1 with offset 0.
void TCustomRVFormattedData::StoreSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo, int EndItemOffs) {
  ItemToDrawItem(StartItemNo, StartItemOffs, StartDrawItemOffs, StartDrawItemNo);
  ItemToDrawItem(EndItemNo, EndItemOffs, EndDrawItemOffs, EndDrawItemNo);
}

// Text offsets are 1-based in both systems. A piece whose Offs is 11 turns draw-item offset 3 into
// item offset 3 + 11 - 1 = 13. Items with a negative StyleNo are not split into pieces of text, so
// their offset passes through unchanged.
void TCustomRVFormattedData::DrawItemToItem(int DrawItemNo, int DrawItemOffs, int& ItemNo, int& ItemOffs) const {
  // A draw item of -1, as stored for an absent position, comes back as item -1 with offset 0, so
  // callers must test the item number before using it.
  if (DrawItemNo < 0 || DrawItemNo >= DrawItems.Count()) {
    ItemNo = -1;
    ItemOffs = 0;
    return;
  }
  const TRVDrawLineInfo* D = DrawItems[DrawItemNo];
  ItemNo = D->ItemNo;
  ItemOffs = GetItem(ItemNo)->StyleNo < 0 ? DrawItemOffs : DrawItemOffs + D->Offs - 1;
}

// Finds the piece of the item that holds the offset. The outputs come offset first and number
// second, the opposite of DrawItemToItem. Both are set before the first test, so an item out of
// range or not laid out gives -1 and 0.
void TCustomRVFormattedData::ItemToDrawItem(int ItemNo, int ItemOffs, int& DrawItemOffs, int& DrawItemNo) const {
  DrawItemNo = -1;
  DrawItemOffs = 0;
  if (ItemNo < 0 || ItemNo >= GetItemCount() || DrawItems.Count() == 0) return;
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  const int D = FirstDrawItemOf(ItemNo);
  if (D < 0) return;
  if (Item->StyleNo < 0) {
    DrawItemNo = D;
    DrawItemOffs = ItemOffs;
    return;
  }
  // The scan starts at the second piece because the first is the fallback: if no later piece stops
  // the loop, the last piece of the item is taken.
  int I = D + 1;
  const int Count = DrawItems.Count();
  // Stop at the first piece starting at or after the position: the position then lies in the
  // piece before, or in text hidden between the two (a space absorbed at the wrap).
  for (; I < Count && DrawItems[I]->ItemNo == ItemNo; ++I)
    if (DrawItems[I]->Offs >= ItemOffs) break;
  // A position on the border of two pieces goes to the end of the earlier one. With pieces at Offs
  // 1 (Length 10) and Offs 11, item offset 11 gives the first piece with offset 11, while 12 gives
  // the second with offset 2.
  DrawItemNo = I - 1;
  const TRVDrawLineInfo* Found = DrawItems[DrawItemNo];
  DrawItemOffs = ItemOffs - Found->Offs + 1;
  // Length + 1 is the caret place after the last character, so only a larger offset falls in
  // hidden text. It then moves to the end of this piece if the item continues, to the start of the
  // next item's draw item if there is one, and otherwise to the end of the layout.
  if (DrawItemOffs > Found->Length + 1) {
    // Text that no draw item shows (a space absorbed at a wrap).
    if (DrawItemNo + 1 < Count && DrawItems[DrawItemNo + 1]->ItemNo == ItemNo) {
      DrawItemOffs = GetOffsAfterDrawItem(DrawItemNo);
    } else if (DrawItemNo + 1 < Count) {
      ++DrawItemNo;
      DrawItemOffs = GetOffsBeforeDrawItem(DrawItemNo);
    } else {
      DrawItemOffs = GetOffsAfterDrawItem(DrawItemNo);
    }
  }
}

void TCustomRVFormattedData::GetItemDrawItemNo(int ItemNo, int& DrawItemNo) const {
  if (ItemNo < 0)
    DrawItemNo = -1;
  else
    DrawItemNo = FirstDrawItemOf(ItemNo);
}

int TCustomRVFormattedData::FindFirstDrawItemOfItem(int ItemNo) const { return DrawItems.FindFirstOfItem(ItemNo); }

// FirstDrawLineNo on the item is only a hint, checked before use and refreshed after a search.
// This method is const, yet it can write to the item.
int TCustomRVFormattedData::FirstDrawItemOf(int ItemNo) const {
  if (ItemNo < 0 || ItemNo >= GetItemCount()) return -1;
  // Shared items carry the indices of the other document's layout.
  if (SharesItems()) return DrawItems.FindFirstOfItem(ItemNo);
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  const int Hint = Item->FirstDrawLineNo;
  // The hint holds only if it points at a draw item of this very item and the draw item before
  // belongs to another; otherwise it could name a middle piece. While the list reports deleted
  // entries the hint is not used at all.
  if (Hint >= 0 && Hint < DrawItems.Count() && DrawItems.DeletedCount() == 0 && DrawItems.ItemNoOf(Hint) == ItemNo &&
      (Hint == 0 || DrawItems.ItemNoOf(Hint - 1) != ItemNo))
    return Hint;
  const int Found = DrawItems.FindFirstOfItem(ItemNo);
  if (Found >= 0) Item->FirstDrawLineNo = Found;
  return Found;
}

// Mode 1 looks for the place to start from at the top of a view, Mode 3 for the last draw item
// needed at its bottom; other modes throw. An empty layout returns 0, which is no valid index, so
// callers check Count first.
int TCustomRVFormattedData::FindDrawItemByY(int32_t Y, int Mode) const {
  if (Mode != 1 && Mode != 3) throw EInvalidOperation("Unsupported draw-item search mode");
  const int Count = DrawItems.Count();
  if (Count == 0 || Y <= DrawItems.TopOf(0)) return 0;
  const int Last = Count - 1;
  if (Mode == 3 && DrawItems.TopOf(Last) < Y) return Last;
  // The first draw item whose Top is at or below Y.
  int Lo = 1, Hi = Last, Result = Last;
  // Looks for a draw item with Top >= Y whose predecessor has Top < Y. For Tops 0, 0, 20, 20, 40
  // and Y = 30 it ends at index 4. Lo starts at 1 so that Mid - 1 is a valid index.
  while (Lo <= Hi) {
    const int Mid = (Lo + Hi) / 2;
    if (DrawItems.TopOf(Mid) < Y) {
      Lo = Mid + 1;
    } else if (DrawItems.TopOf(Mid - 1) < Y) {
      Result = Mid;
      break;
    } else {
      Hi = Mid - 1;
      Result = Mid;
    }
  }
  Result = std::min(Result, Last);
  if (Mode == 1) {
    // Back two lines, so that a tall item of the lines above is never missed.
    auto LineStart = [&](int I) {
      while (I > 0 && !DrawItems[I]->FromNewLine) --I;
      return I;
    };
    // Each round goes to the start of a line and steps onto the last draw item of the line above.
    // From index 4 in the example, with lines starting at 0, 2 and 4, this gives 3, then 2, then
    // 1, so the result need not be the first of its line.
    Result = LineStart(Result);
    if (Result > 0) --Result;
    Result = LineStart(Result);
    if (Result > 0) --Result;
    return Result;
  }
  while (Result < Last && DrawItems[Result]->Top < Y) ++Result;
  return Result;
}

// Both loops rely on FromNewLine marking the first draw item of a line. First and Last are
// inclusive, and DrawItemNo must be a valid index.
void TCustomRVFormattedData::GetScreenLineBounds(int DrawItemNo, int& First, int& Last) const {
  First = DrawItemNo;
  while (First > 0 && !DrawItems[First]->FromNewLine) --First;
  Last = DrawItemNo;
  while (Last + 1 < DrawItems.Count() && !DrawItems[Last + 1]->FromNewLine) ++Last;
}

int TCustomRVFormattedData::GetFirstVisibleItemNo() {
  if (DrawItems.Count() == 0) return -1;
  return DrawItems[std::min(FindDrawItemByY(GetVOffs(), 1), DrawItems.Count() - 1)]->ItemNo;
}

// Uses the bottom edge of the view, the scroll offset plus the height, where GetFirstVisibleItemNo
// uses the offset alone. Both return -1 for an empty layout.
int TCustomRVFormattedData::GetLastVisibleItemNo() {
  if (DrawItems.Count() == 0) return -1;
  return DrawItems[std::min(FindDrawItemByY(GetVOffs() + GetHeight(), 3), DrawItems.Count() - 1)]->ItemNo;
}

// A jump can belong to another RVData than this one, so its draw item is read from that object's
// own list and moved by that object's origin. The vertical alignment shift is taken from this
// document. DrawItemNo must still match the layout, so this has to follow the formatting.
void TCustomRVFormattedData::AdjustJumpsCoords() {
  for (auto& J : Jumps) {
    int32_t X = 0, Y = 0;
    J->RVData->GetOrigin(X, Y);
    Y -= GetVAlignShift();
    const TRVDrawLineInfo* D = J->RVData->DrawItems[J->DrawItemNo];
    J->Left = D->Left + X;
    J->Top = D->Top + Y;
  }
}

// Moves items to their place in the view, which is the layout position less the scaled scroll
// offsets. Both bounds are inclusive; a negative LastDrawItemNo means up to the end, and bounds
// outside the list are cut to it.
void TCustomRVFormattedData::AdjustControlsCoords(int FirstDrawItemNo, int LastDrawItemNo) {
  if ((GetFlags() & rvflShareContents) || (StateFlags & rvstNoControlMoves) || !GetParentControl() ||
      !Items().MayHoldControls())
    return;
  const int Count = LastDrawItemNo < 0 ? DrawItems.Count() : std::min(LastDrawItemNo + 1, DrawItems.Count());
  // The pieces of one text item follow each other: its item is looked at once.
  int Seen = -1;
  for (int I = std::max(FirstDrawItemNo, 0); I < Count; ++I) {
    const TRVDrawLineInfo* D = DrawItems[I];
    if (D->ItemNo == Seen) continue;
    Seen = D->ItemNo;
    TCustomRVItemInfo* Item = GetItem(D->ItemNo);
    if (Item->StyleNo < 0) Item->MoveToPosition(D->Left - GetHOffsScaled(), D->Top - GetVOffsScaled(), true);
  }
}

// Minimum widths.

int32_t TCustomRVFormattedData::CalculateMinDocWidth(const TRVScreenDeviceRes* Res, TCanvas* Canvas) {
  // When screen and device have the same resolution in both directions, no scaling is needed, and
  // a null Res tells the methods below to work in screen units.
  if (Res && Res->ScreenPpiX == Res->DevicePpiX && Res->ScreenPpiY == Res->DevicePpiY) Res = nullptr;
  if (GetItemCount() == 0) return 0;
  int ParaStart = -1;
  return CalculateMinParasWidth(0, GetItemCount() - 1, Canvas, Res, ParaStart);
}

// The range is first widened to whole paragraph sections, then each section is measured once and
// the widest wins. ParaStartItemNo follows the walk, since the indent of a section depends on
// whether its paragraph starts with a list marker.
int32_t TCustomRVFormattedData::CalculateMinParasWidth(int First, int Last, TCanvas* Canvas,
                                                       const TRVScreenDeviceRes* Res, int& ParaStartItemNo) {
  int F = First, L = Last;
  ExpandToParaSection(First, Last, F, L);
  int32_t Result = 0;
  for (int I = F; I <= L; ++I) {
    const TCustomRVItemInfo* Item = GetItem(I);
    if (Item->StartsParagraph()) ParaStartItemNo = I;
    if (!Item->GetContinuesPara()) {
      int S = F, E = L;
      ExpandToParaSection(I, I, S, E);
      Result = std::max(Result, CalculateMinParaWidth(I, ParaStartItemNo, Canvas, Res));
      // Jumps to the end of the measured section; the loop increment then lands on the next one.
      I = E;
    }
  }
  return Result;
}

namespace {

// Indents of a line section (screen pixels).
int32_t ParaIndentWidth(TCustomRVFormattedData& Data, int ItemNo, int ParaStartItemNo) {
  const TRVStyle* Style = Data.GetRVStyle();
  const TCustomRVItemInfo* Item = Data.GetItem(ItemNo);
  const TParaInfo& Para = *Style->ParaStyles().GetItem(Item->ParaNo);
  const TRVListLevel* Level = nullptr;
  // The list level comes from a marker at the start of the paragraph, which may lie before the
  // section being measured.
  if (ParaStartItemNo >= 0)
    if (const auto* Marker = AsMarker(Data.GetItem(ParaStartItemNo))) Level = Marker->GetLevelInfo(Style);
  if (!Level && (Data.StateFlags & rvstFirstParaAborted) && ParaStartItemNo == 0) {
    int32_t ListNo = -1, LevelNo = -1;
    if (Data.GetFirstParaListLevel(ListNo, LevelNo)) Level = GetListLevel(Style, ListNo, LevelNo);
  }
  // A level replaces the paragraph's indent on the side where the marker stands, and the paragraph
  // keeps only the opposite one. With a level LeftIndent of 24 and FirstIndent of -12, and a
  // paragraph RightIndent of 10, the left-to-right result is 24 + 0 + 10 = 34.
  if (Level) {
    const int32_t W = CheckedAdd(Level->LeftIndent, std::max(0, Level->FirstIndent));
    return CheckedAdd(W, Data.GetParaBiDiMode(Item->ParaNo) == rvbdRightToLeft ? Para.LeftIndent : Para.RightIndent);
  }
  int32_t W = CheckedAdd(Para.LeftIndent, Para.RightIndent);
  // A negative first-line indent does not reduce the width, because the other lines still need the
  // full left indent.
  if (Para.FirstIndent >= 1 && !Item->TestTrait(itFullLine)) W = CheckedAdd(W, Para.FirstIndent);
  return W;
}

}  // namespace

// A paragraph that may wrap needs only its widest unbreakable part, while one with rvpaoNoWrap
// needs all its items side by side. A null Canvas is replaced by the document's own.
int32_t TCustomRVFormattedData::CalculateMinParaWidth(int ItemNo, int& ParaStartItemNo, TCanvas* Canvas,
                                                      const TRVScreenDeviceRes* Res) {
  if (!Canvas) Canvas = GetCanvas();
  int First = ItemNo, Last = ItemNo;
  ExpandToParaSection(ItemNo, ItemNo, First, Last);
  const TRVStyle* Style = GetRVStyle();
  if (!(Style->ParaStyles().GetItem(GetItem(First)->ParaNo)->Options & rvpaoNoWrap))
    return CalculateMinItemsWidth(First, Last, Canvas, Res, ParaStartItemNo);
  return CheckedToInt32(CalculateOneLineWidth(First, Last, Canvas, Res, ParaStartItemNo));
}

// Measures each section as if nothing wrapped, whatever its paragraph options say, and returns the
// longest. Sums are kept in 64 bits and cut to INT32_MAX at the end, whereas CalculateMinParaWidth
// uses a checked conversion.
int32_t TCustomRVFormattedData::CalculateUnwrappedDocWidth(const TRVScreenDeviceRes* Res, TCanvas* Canvas) {
  if (Res && Res->ScreenPpiX == Res->DevicePpiX && Res->ScreenPpiY == Res->DevicePpiY) Res = nullptr;
  if (!Canvas) Canvas = GetCanvas();
  int64_t Result = 0;
  int ParaStart = -1;
  for (int I = 0; I < GetItemCount(); ++I) {
    if (GetItem(I)->StartsParagraph()) ParaStart = I;
    if (GetItem(I)->GetContinuesPara()) continue;
    int First = I, Last = I;
    ExpandToParaSection(I, I, First, Last);
    Result = std::max(Result, CalculateOneLineWidth(First, Last, Canvas, Res, ParaStart));
    I = Last;
  }
  // A paragraph longer than any page asks what no page has.
  return static_cast<int32_t>(std::min<int64_t>(Result, INT32_MAX));
}

int64_t TCustomRVFormattedData::CalculateOneLineWidth(int First, int Last, TCanvas* Canvas,
                                                      const TRVScreenDeviceRes* Res, int& ParaStartItemNo) {
  const TRVStyle* Style = GetRVStyle();
  // A known paragraph start is reused only if it does not lie after First; otherwise it is looked
  // up. The parameter is a reference, so the caller sees the corrected value.
  if (ParaStartItemNo < 0 || ParaStartItemNo > First) ParaStartItemNo = GetFirstParaItem(First);
  int32_t Indent = ParaIndentWidth(*this, First, ParaStartItemNo);
  // Indents are stored in screen pixels and must be scaled before they are added to device widths:
  // 48 at 96 ppi becomes 300 at 600 ppi.
  int64_t W = Res ? MulDiv(Indent, Res->DevicePpiX, Res->ScreenPpiX) : Indent;
  for (int I = First; I <= Last; ++I) {
    TCustomRVItemInfo* Item = GetItem(I);
    if (Item->StyleNo < 0) {
      // Non-text items take Res and return their own width, so they are not scaled again here.
      // Text is measured with the canvas and adds nothing when there is none.
      W += Item->MeasureMinWidth(Res, Canvas, this);
    } else if (Canvas) {
      // The style must be applied first, since the text width depends on the font currently set on
      // the canvas.
      Style->TextStyles()
          .GetItem(Item->ResolveStyleNo(Style))
          ->Apply(*Canvas, rvbdUnspecified, (GetFlags() & rvflCanUseStylePPI) != 0);
      W += GetItemTextWidth(GetItemTextRaw(I), *Canvas, Item->ItemOptions);
    }
  }
  return W;
}

// Returns the largest single item width plus indent, not a sum, because a line can break between
// items. The exception is a list marker, which stays with the item after it: indent 10, marker 20
// and a following item of 50 need 80.
int32_t TCustomRVFormattedData::CalculateMinItemsWidth(int First, int Last, TCanvas* Canvas,
                                                       const TRVScreenDeviceRes* Res, int& ParaStartItemNo) {
  if (!Canvas) Canvas = GetCanvas();
  int32_t Result = 0, Indent = 0;
  // The minimum width of the item before, when this walk measured it: a list marker counts
  // again with the item after it, and measuring a marker sets its font and measures its text.
  int32_t PrevW = 0;
  for (int I = First; I <= Last; ++I) {
    TCustomRVItemInfo* Item = GetItem(I);
    if (Item->StartsParagraph()) ParaStartItemNo = I;
    // The indent is constant within a section, so it is worked out only when a section begins, or
    // at First when the range starts in the middle of one.
    if (!Item->GetContinuesPara() || I == First) {
      if (ParaStartItemNo < 0 || ParaStartItemNo > I) ParaStartItemNo = GetFirstParaItem(I);
      Indent = ParaIndentWidth(*this, I, ParaStartItemNo);
      if (Res) Indent = MulDiv(Indent, Res->DevicePpiX, Res->ScreenPpiX);
    }
    const int32_t Own = Item->MeasureMinWidth(Res, Canvas, this);
    int32_t W = Own;
    // For I == First the item before was not measured in this walk, so PrevW is still 0 and the
    // marker has to be measured here.
    if (I > 0 && Item->GetContinuesPara() && GetItem(I - 1)->StyleNo == rvsListMarker)
      W = CheckedAdd(W, I > First ? PrevW : GetItem(I - 1)->MeasureMinWidth(Res, Canvas, this));
    PrevW = Own;
    Result = std::max(Result, CheckedAdd(Indent, W));
  }
  return Result;
}

int32_t TCustomRVFormattedData::GetMinParaWidth(int ItemNo) {
  int ParaStart = -1;
  return CalculateMinParaWidth(ItemNo, ParaStart, nullptr, nullptr);
}

int32_t TCustomRVFormattedData::GetMinParasWidth(int First, int Last) {
  int ParaStart = -1;
  return CalculateMinParasWidth(First, Last, nullptr, nullptr, ParaStart);
}

int32_t TCustomRVFormattedData::GetMinParaWidthOnOwnCanvas(int ItemNo) {
  int ParaStart = -1;
  return CalculateMinParaWidth(ItemNo, ParaStart, GetCanvas(), nullptr);
}

// Splits the range into the part in the first section, the part in the last one and the whole
// sections between, and returns the widest. The partial ends count only the items inside the
// range, except in a no-wrap paragraph, whose full line is needed in either case. An invalid range
// gives 0.
int32_t TCustomRVFormattedData::GetMinItemsRangeWidth(int First, int Last) {
  if (Last < First || First < 0 || Last >= GetItemCount()) return 0;
  const TRVStyle* Style = GetRVStyle();
  auto NoWrap = [&](int ItemNo) {
    return (Style->ParaStyles().GetItem(GetItem(ItemNo)->ParaNo)->Options & rvpaoNoWrap) != 0;
  };
  int ParaStart = -1;
  int S1 = First, E1 = First;
  ExpandToParaSection(First, First, S1, E1);
  int32_t Result = NoWrap(S1) ? GetMinParaWidth(First)
                              : CalculateMinItemsWidth(First, std::min(E1, Last), nullptr, nullptr, ParaStart);
  // The whole range lies in one section, so there is no separate tail or middle to measure.
  if (Last <= E1) return Result;
  int S2 = Last, E2 = Last;
  ExpandToParaSection(Last, Last, S2, E2);
  // Resetting to -1 makes the callee look up the paragraph start afresh instead of keeping the one
  // found for the first section.
  ParaStart = -1;
  Result = std::max(Result, NoWrap(S2) ? CalculateMinParaWidth(Last, ParaStart, nullptr, nullptr)
                                       : CalculateMinItemsWidth(S2, Last, nullptr, nullptr, ParaStart));
  // Neighbouring sections leave nothing between them; without this test the call would get a
  // reversed range.
  if (E1 + 1 <= S2 - 1) {
    ParaStart = -1;
    Result = std::max(Result, CalculateMinParasWidth(E1 + 1, S2 - 1, nullptr, nullptr, ParaStart));
  }
  return Result;
}

// Searches by point.

namespace {

// Binary search over draw items 1..last for the last one whose Top is at or above Y; 0 when
// none is.
int LastTopAtOrAbove(const TRVDrawLines& DrawItems, int32_t Y) {
  int Result = 0, Lo = 1, Hi = DrawItems.Count() - 1;
  while (Lo <= Hi) {
    const int Mid = Lo + (Hi - Lo) / 2;
    if (DrawItems[Mid]->Top <= Y) {
      Result = Mid;
      Lo = Mid + 1;
    } else {
      Hi = Mid - 1;
    }
  }
  return Result;
}

}  // namespace

// Works in three steps: choose the screen line, then the draw item in it, then the caret offset
// inside that item. Strict accepts only a point inside a draw item's rectangle and otherwise
// leaves both outputs at -1; without it the closest place in the line is taken, so a non-empty
// layout gives a result.
void TCustomRVFormattedData::FindDrawItemAtPos(int32_t X, int32_t Y, bool Strict, int& DrawItemNo, int& Offs) {
  DrawItemNo = -1;
  Offs = -1;
  const int Count = DrawItems.Count();
  if (Count == 0) return;
  // The screen line.
  const int Hit = int64_t(Y) >= int64_t(DrawItems[0]->Top) + DrawItems[0]->Height ? LastTopAtOrAbove(DrawItems, Y) : 0;
  int First = 0, Last = 0;
  GetScreenLineBounds(Hit, First, Last);
  if (Last + 1 < Count) {
    // Items of different heights give the lines of one band differing Tops: the lower line
    // wins as soon as the point reaches any of its items.
    int NextFirst = 0, NextLast = 0;
    GetScreenLineBounds(Last + 1, NextFirst, NextLast);
    for (int I = NextFirst; I <= NextLast; ++I)
      if (DrawItems[I]->Top <= Y) {
        First = NextFirst;
        Last = NextLast;
        break;
      }
  }
  TRVStyle* Style = GetRVStyle();
  const TCustomRVItemInfo* LineItem = GetItem(DrawItems[First]->ItemNo);
  const TRVBiDiMode ParaMode = GetParaBiDiMode(LineItem->ParaNo);
  // The line in visual order (sorted by Left) when the paragraph has a direction.
  std::vector<int> Order;
  Order.reserve(static_cast<size_t>(Last - First + 1));
  for (int I = First; I <= Last; ++I) Order.push_back(I);
  // In a paragraph with a direction, document order need not match left-to-right order, and the
  // search for neighbours below needs ascending Left values. The stable sort keeps document order
  // for equal ones.
  if (ParaMode != rvbdUnspecified)
    std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) { return DrawItems[A]->Left < DrawItems[B]->Left; });
  int Found = -1;
  if (Strict) {
    for (int I = First; I <= Last; ++I) {
      const TRVDrawLineInfo* D = DrawItems[I];
      if (D->Left <= X && int64_t(X) < int64_t(D->Left) + D->Width && D->Top <= Y &&
          int64_t(Y) <= int64_t(D->Top) + D->Height) {
        Found = I;
        break;
      }
    }
    if (Found < 0) return;
  } else {
    // The last item is the default for points right of the line, and points left of it take the
    // first. In between, a gap belongs to the item on its left: with Lefts 0, 50 and 120, X = 110
    // picks the second even if that is only 40 wide.
    Found = Order.back();
    if (X < DrawItems[Order.front()]->Left) {
      Found = Order.front();
    } else {
      for (size_t K = 0; K + 1 < Order.size(); ++K)
        if (X >= DrawItems[Order[K]]->Left && X < DrawItems[Order[K + 1]]->Left) {
          Found = Order[K];
          break;
        }
    }
  }
  DrawItemNo = Found;
  const TRVDrawLineInfo* D = DrawItems[Found];
  TCustomRVItemInfo* Item = GetItem(D->ItemNo);
  if (Item->StyleNo < 0) {
    // A non-text item has two caret places, 0 before and 1 after. The nearer half decides, and in
    // a right-to-left paragraph the sides swap.
    const bool RightHalf = int64_t(X) > int64_t(D->Left) + D->Width / 2;
    Offs = (ParaMode == rvbdRightToLeft) ? (RightHalf ? 0 : 1) : (RightHalf ? 1 : 0);
    if (!Strict && Item->StyleNo == rvsListMarker && Found + 1 < Count) {
      // A click on a list marker puts the caret at the start of the text after it.
      DrawItemNo = Found + 1;
      Offs = GetOffsBeforeDrawItem(DrawItemNo);
    }
    return;
  }
  TCanvas* Canvas = GetCanvas();
  if (!Canvas || !Style) {
    Offs = 1;
    return;
  }
  // True when the item's text goes on in the next line, which changes how the display text of this
  // piece is prepared.
  const bool EndsWrappedLine = Found == Last && Found + 1 < Count && DrawItems[Found + 1]->ItemNo == D->ItemNo;
  // This call also sets the font on the canvas, so it must come before the measuring below.
  const std::string Text = ApplyDrawItemText(Found, *Canvas, EndsWrappedLine);
  const bool Unicode = (Item->ItemOptions & rvifUnicodeText) != 0;
  const int32_t TextLength = GetItemTextLength(Text, Item->ItemOptions);
  if (TextLength == 0) {
    Offs = 1;
    return;
  }
  const int64_t RelX = int64_t(X) - D->Left - D->SpaceBefore;
  int K = 0;
  std::vector<int32_t> Positions;
  // Bidirectional text has no simple left-to-right run of character ends, so caret positions are
  // asked for directly. Entry K is the place after K characters; if the call fails, the plain
  // measurement is used.
  if (GetItemBiDiMode(D->ItemNo) != rvbdUnspecified &&
      GetBiDiCharPositions(*Canvas, Text, Positions, Item->ItemOptions, D->Width - D->SpaceBefore)) {
    K = NearestCaretPosition(Positions, RelX);
  } else {
    int Fit = 0;
    Positions.clear();
    // The limit is ten times the drawn width, so that the limit does not cut off the piece's last
    // characters. The product is formed in 64 bits and capped before it is narrowed.
    MeasureItemTextFit(*Canvas, Text, CheckedToInt32(std::min<int64_t>(int64_t(D->Width) * 10, INT32_MAX)),
                       Item->ItemOptions, &Positions, Fit);
    int64_t Best = std::abs(int64_t(X) - D->Left);
    const bool RightToLeft = ParaMode == rvbdRightToLeft;
    // Positions[I - 1] is the end of character I, so K counts the characters left of the caret.
    // With Left 100, no SpaceBefore, ends at 8, 16, 24 and X = 113, the distances are 5, 3 and 11:
    // K becomes 2 and Offs 3.
    for (int I = 1; I <= Fit && I <= static_cast<int>(Positions.size()); ++I) {
      const int64_t Point = Positions[static_cast<size_t>(I - 1)];
      const int64_t Distance = std::abs(RelX - Point);
      // On a tie between two rising positions, the left one stays in a left-to-right paragraph and
      // the right one wins in a right-to-left one: RelX = 12 between 8 and 16 gives K = 1 or K =
      // 2.
      if (Distance < Best || (Distance == Best && (RightToLeft ? RelX < Point : RelX > Point))) {
        Best = Distance;
        K = I;
      }
    }
  }
  if (Unicode && K > 0 && K < TextLength) {
    // Never inside a character of two UTF-16 units.
    const auto Unit = [&](int I) {
      return static_cast<char16_t>(static_cast<uint8_t>(Text[2 * static_cast<size_t>(I)]) |
                                   (static_cast<uint8_t>(Text[2 * static_cast<size_t>(I) + 1]) << 8));
    };
    if (Unit(K) >= 0xDC00 && Unit(K) <= 0xDFFF && Unit(K - 1) >= 0xD800 && Unit(K - 1) <= 0xDBFF) --K;
  }
  // K counts from 0 and Offs from 1. The upper bound, Length + 1, is the place after the last
  // character, and it holds even if the display text is longer than the stored piece.
  Offs = std::max(1, std::min(K + 1, D->Length + 1));
}

// A Best of -1 means nothing has been compared yet. The first of equal distances is kept, so {0,
// 8, 16} with X = 12 gives 1, and an empty list gives 0.
int TCustomRVFormattedData::NearestCaretPosition(const std::vector<int32_t>& Positions, int64_t X) {
  int K = 0;
  int64_t Best = -1;
  for (size_t I = 0; I < Positions.size(); ++I) {
    const int64_t Distance = std::abs(X - Positions[I]);
    if (Best < 0 || Distance < Best) {
      Best = Distance;
      K = static_cast<int>(I);
    }
  }
  return K;
}

// Does two things that belong together: sets the piece's style on the canvas and returns the text
// as it is displayed, so the caller can measure at once with the right font.
std::string TCustomRVFormattedData::ApplyDrawItemText(int DrawItemNo, TCanvas& Canvas, bool EndsWrappedLine) {
  const TRVDrawLineInfo* D = DrawItems[DrawItemNo];
  const TCustomRVItemInfo* Item = GetItem(D->ItemNo);
  TRVStyle* Style = GetRVStyle();
  const int32_t StyleNo = Item->ResolveStyleNo(Style);
  Style->ApplyStyle(Canvas, StyleNo, GetParaBiDiMode(Item->ParaNo), (GetFlags() & rvflCanUseStylePPI) != 0);
  return PrepareDisplayText(CopyItemText(GetItemTextRaw(D->ItemNo), D->Offs, D->Length, Item->ItemOptions),
                            *Style->TextStyles().GetItem(StyleNo), EndsWrappedLine, false,
                            (GetOptions() & rvoShowSpecialCharacters) != 0);
}

// Returns the draw item whose rectangle contains the point, or -1; it never falls back to a nearby
// one. Right and bottom edges are outside, so touching rectangles do not both match.
int TCustomRVFormattedData::GetDrawItemAtPoint(int32_t X, int32_t Y) const {
  const int Count = DrawItems.Count();
  if (Count == 0) return -1;
  auto Contains = [&](int I) {
    const TRVDrawLineInfo* D = DrawItems[I];
    return D->Left <= X && int64_t(X) < int64_t(D->Left) + D->Width && D->Top <= Y &&
           int64_t(Y) < int64_t(D->Top) + D->Height;
  };
  if (Contains(0)) return 0;
  if (Count == 1) return -1;
  int Cur = LastTopAtOrAbove(DrawItems, Y);
  // Back to the start of the band this draw item shares with the ones before it.
  while (Cur > 0 && int64_t(DrawItems[Cur - 1]->Top) + DrawItems[Cur - 1]->Height > DrawItems[Cur]->Top) --Cur;
  for (int Band = 0; Band < 2 && Cur < Count; ++Band) {
    // A band takes in the draw items that start above the bottom of its first one: Top 100 and
    // Height 20 admit Tops up to 119. The test I == Cur lets the scan advance even when that first
    // item has no height.
    const int64_t Bottom = int64_t(DrawItems[Cur]->Top) + DrawItems[Cur]->Height;
    int I = Cur;
    for (; I < Count && (I == Cur || DrawItems[I]->Top <= Bottom - 1); ++I)
      if (Contains(I)) return I;
    Cur = I;
  }
  return -1;
}

void TCustomRVFormattedData::InvalidateDrawItem(int DrawItemNo, int32_t Grow) {
  if (DrawItemNo < 0 || DrawItemNo >= DrawItems.Count()) return;
  // Coordinates must be brought up to date before Left and Top are read below.
  UpdateCoords();
  const TRVDrawLineInfo* D = DrawItems[DrawItemNo];
  // Turns layout coordinates into view coordinates. With Left 100, a horizontal offset of 30,
  // Width 50 and Grow 2, the rectangle runs from 68 to 122.
  const int32_t X = CheckedSub(D->Left, GetHOffs()), Y = CheckedSub(D->Top, GetVOffs());
  InvalidateControlRect(Rect(CheckedSub(X, Grow), CheckedSub(Y, Grow), CheckedAdd(CheckedAdd(X, D->Width), Grow),
                             CheckedAdd(CheckedAdd(Y, D->Height), Grow)));
}

}  // namespace quillamy
