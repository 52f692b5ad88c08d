// Positions in a laid-out document: selection bounds, conversions between item and
// draw-item positions, vertical searches, hyperlink and control coordinates after a pass, and
// the minimum widths that a document, a paragraph or a range of items needs.
#include <algorithm>

#include "layout/rv_formatted_data.h"
#include "model/rv_marker_item.h"
#include "model/rv_style.h"
#include "model/rv_text_measure.h"
#include "model/rv_unicode.h"
#include "platform/base/arith.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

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

void TCustomRVFormattedData::GetItemSelBounds(int& StartItemNo, int& StartItemOffs, bool Normalize, int& EndItemNo,
                                              int& EndItemOffs) const {
  int StartNo, EndNo, StartOffs, EndOffs;
  GetDrawItemSelBounds(StartNo, EndNo, Normalize, StartOffs, EndOffs);
  DrawItemToItem(StartNo, StartOffs, StartItemNo, StartItemOffs);
  DrawItemToItem(EndNo, EndOffs, EndItemNo, EndItemOffs);
}

void TCustomRVFormattedData::GetSelectionBounds(int& StartItemNo, int& StartItemOffs, int& EndItemNo,
                                                int& EndItemOffs, bool Normalize) {
  GetItemSelBounds(StartItemNo, StartItemOffs, Normalize, EndItemNo, EndItemOffs);
}

void TCustomRVFormattedData::StoreSelectionBounds(int StartItemNo, int StartItemOffs, int EndItemNo,
                                                  int EndItemOffs) {
  ItemToDrawItem(StartItemNo, StartItemOffs, StartDrawItemOffs, StartDrawItemNo);
  ItemToDrawItem(EndItemNo, EndItemOffs, EndDrawItemOffs, EndDrawItemNo);
}

void TCustomRVFormattedData::DrawItemToItem(int DrawItemNo, int DrawItemOffs, int& ItemNo, int& ItemOffs) const {
  if (DrawItemNo < 0 || DrawItemNo >= DrawItems.Count()) {
    ItemNo = -1;
    ItemOffs = 0;
    return;
  }
  const TRVDrawLineInfo* D = DrawItems[DrawItemNo];
  ItemNo = D->ItemNo;
  ItemOffs = GetItem(ItemNo)->StyleNo < 0 ? DrawItemOffs : DrawItemOffs + D->Offs - 1;
}

void TCustomRVFormattedData::ItemToDrawItem(int ItemNo, int ItemOffs, int& DrawItemOffs, int& DrawItemNo) const {
  DrawItemNo = -1;
  DrawItemOffs = 0;
  if (ItemNo < 0 || ItemNo >= GetItemCount() || DrawItems.Count() == 0) return;
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  // Shared items carry the indices of the other document's layout.
  int D = SharesItems() ? -1 : Item->FirstDrawLineNo;
  if (D < 0 || D >= DrawItems.Count() || DrawItems[D]->ItemNo != ItemNo) D = FindFirstDrawItemOfItem(ItemNo);
  if (D < 0) return;
  if (Item->StyleNo < 0) {
    DrawItemNo = D;
    DrawItemOffs = ItemOffs;
    return;
  }
  int I = D + 1;
  const int Count = DrawItems.Count();
  for (; I < Count && DrawItems[I]->ItemNo == ItemNo; ++I) {
    const TRVDrawLineInfo* Prev = DrawItems[I - 1];
    if (DrawItems[I]->Offs >= ItemOffs && Prev->Offs + Prev->Length >= ItemOffs) break;
  }
  DrawItemNo = I - 1;
  const TRVDrawLineInfo* Found = DrawItems[DrawItemNo];
  DrawItemOffs = ItemOffs - Found->Offs + 1;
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
    DrawItemNo = SharesItems() ? FindFirstDrawItemOfItem(ItemNo) : GetItem(ItemNo)->FirstDrawLineNo;
}

int TCustomRVFormattedData::FindFirstDrawItemOfItem(int ItemNo) const {
  if (ItemNo < 0) return -1;
  const int Count = DrawItems.Count();
  for (int I = 0; I < Count; ++I)
    if (DrawItems[I]->ItemNo == ItemNo) return I;
  return -1;
}

int TCustomRVFormattedData::FindDrawItemByY(int32_t Y, int Mode) const {
  const int Count = DrawItems.Count();
  if (Count == 0 || Y <= DrawItems[0]->Top) return 0;
  const int Last = Count - 1;
  if (Mode == 3 && DrawItems[Last]->Top < Y) return Last;
  // The first draw item whose Top is at or below Y.
  int Lo = 1, Hi = Last, Result = Last;
  while (Lo <= Hi) {
    const int Mid = (Lo + Hi) / 2;
    if (DrawItems[Mid]->Top < Y) {
      Lo = Mid + 1;
    } else if (DrawItems[Mid - 1]->Top < Y) {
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
    Result = LineStart(Result);
    if (Result > 0) --Result;
    Result = LineStart(Result);
    if (Result > 0) --Result;
    return Result;
  }
  while (Result < Last && DrawItems[Result]->Top < Y) ++Result;
  return Result;
}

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

int TCustomRVFormattedData::GetLastVisibleItemNo() {
  if (DrawItems.Count() == 0) return -1;
  return DrawItems[std::min(FindDrawItemByY(GetVOffs() + GetHeight(), 3), DrawItems.Count() - 1)]->ItemNo;
}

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

void TCustomRVFormattedData::AdjustControlsCoords() {
  if ((GetFlags() & rvflShareContents) || (StateFlags & rvstNoControlMoves) || !GetParentControl()) return;
  const int Count = DrawItems.Count();
  for (int I = 0; I < Count; ++I) {
    const TRVDrawLineInfo* D = DrawItems[I];
    TCustomRVItemInfo* Item = GetItem(D->ItemNo);
    if (Item->StyleNo < 0) Item->MoveToPosition(D->Left - GetHOffsScaled(), D->Top - GetVOffsScaled(), true);
  }
}

// Minimum widths.

int32_t TCustomRVFormattedData::CalculateMinDocWidth(const TRVScreenDeviceRes* Res, TCanvas* Canvas) {
  if (Res && Res->ScreenPpiX == Res->DevicePpiX && Res->ScreenPpiY == Res->DevicePpiY) Res = nullptr;
  if (GetItemCount() == 0) return 0;
  int ParaStart = -1;
  return CalculateMinParasWidth(0, GetItemCount() - 1, Canvas, Res, ParaStart);
}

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
  if (ParaStartItemNo >= 0)
    if (const auto* Marker = dynamic_cast<const TRVMarkerItemInfo*>(Data.GetItem(ParaStartItemNo)))
      Level = Marker->GetLevelInfo(Style);
  if (!Level && (Data.StateFlags & rvstFirstParaAborted) && ParaStartItemNo == 0) {
    int32_t ListNo = -1, LevelNo = -1;
    if (Data.GetFirstParaListLevel(ListNo, LevelNo)) Level = GetListLevel(Style, ListNo, LevelNo);
  }
  if (Level) {
    const int32_t W = CheckedAdd(Level->LeftIndent, std::max(0, Level->FirstIndent));
    return CheckedAdd(W, Data.GetParaBiDiMode(Item->ParaNo) == rvbdRightToLeft ? Para.LeftIndent : Para.RightIndent);
  }
  int32_t W = CheckedAdd(Para.LeftIndent, Para.RightIndent);
  if (Para.FirstIndent >= 1 && !Item->TestTrait(itFullLine)) W = CheckedAdd(W, Para.FirstIndent);
  return W;
}

}  // namespace

int32_t TCustomRVFormattedData::CalculateMinParaWidth(int ItemNo, int& ParaStartItemNo, TCanvas* Canvas,
                                                      const TRVScreenDeviceRes* Res) {
  if (!Canvas) Canvas = GetCanvas();
  int First = ItemNo, Last = ItemNo;
  ExpandToParaSection(ItemNo, ItemNo, First, Last);
  const TRVStyle* Style = GetRVStyle();
  if (!(Style->ParaStyles().GetItem(GetItem(First)->ParaNo)->Options & rvpaoNoWrap))
    return CalculateMinItemsWidth(First, Last, Canvas, Res, ParaStartItemNo);
  if (ParaStartItemNo < 0 || ParaStartItemNo > First) ParaStartItemNo = GetFirstParaItem(First);
  int32_t Indent = ParaIndentWidth(*this, First, ParaStartItemNo);
  int64_t W = Res ? MulDiv(Indent, Res->DevicePpiX, Res->ScreenPpiX) : Indent;
  for (int I = First; I <= Last; ++I) {
    TCustomRVItemInfo* Item = GetItem(I);
    if (Item->StyleNo < 0) {
      W += Item->MeasureMinWidth(Res, Canvas, this);
    } else if (Canvas) {
      Style->TextStyles().GetItem(Item->ResolveStyleNo(Style))->Apply(*Canvas, rvbdUnspecified,
                                                                         (GetFlags() & rvflCanUseStylePPI) != 0);
      W += GetItemTextWidth(GetItemTextRaw(I), *Canvas, Item->ItemOptions);
    }
  }
  return CheckedToInt32(W);
}

int32_t TCustomRVFormattedData::CalculateMinItemsWidth(int First, int Last, TCanvas* Canvas,
                                                       const TRVScreenDeviceRes* Res, int& ParaStartItemNo) {
  if (!Canvas) Canvas = GetCanvas();
  int32_t Result = 0, Indent = 0;
  for (int I = First; I <= Last; ++I) {
    TCustomRVItemInfo* Item = GetItem(I);
    if (Item->StartsParagraph()) ParaStartItemNo = I;
    if (!Item->GetContinuesPara() || I == First) {
      if (ParaStartItemNo < 0 || ParaStartItemNo > I) ParaStartItemNo = GetFirstParaItem(I);
      Indent = ParaIndentWidth(*this, I, ParaStartItemNo);
      if (Res) Indent = MulDiv(Indent, Res->DevicePpiX, Res->ScreenPpiX);
    }
    int32_t W = Item->MeasureMinWidth(Res, Canvas, this);
    if (I > 0 && Item->GetContinuesPara() && GetItem(I - 1)->StyleNo == rvsListMarker)
      W = CheckedAdd(W, GetItem(I - 1)->MeasureMinWidth(Res, Canvas, this));
    Result = std::max(Result, CheckedAdd(Indent, W));
  }
  return Result;
}

int32_t TCustomRVFormattedData::GetMinParaWidth(int ItemNo) {
  int ParaStart = -1;
  return CalculateMinParaWidth(ItemNo, ParaStart, nullptr, nullptr);
}

}  // namespace quillamy
