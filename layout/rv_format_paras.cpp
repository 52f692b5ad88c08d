// Partial reformatting: after an edit only the paragraphs that hold the touched draw items are
// laid out again. Their new draw items refill the slots of the old ones, the draw items after
// them move by the change in height and take the new item numbers, and only the band that
// changed is repainted. The result is exactly what a whole pass would give.
#include <algorithm>
#include <functional>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "layout/rv_formatted_data.h"
#include "layout/rv_items_change.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "model/rv_word_painter.h"
#include "platform/base/arith.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

void TCustomRVFormattedData::BeginPass(TRVStyle* Style, TCanvas& Canvas, TRVScreenDeviceRes& Res) {
  Pass_->Style = Style;
  Pass_->Flags = GetFlags();
  Pass_->Options = GetOptions();
  GetScreenAndDeviceInfo(Canvas, Res);
  Res.LeftMarginDev = MulDiv(GetLeftMargin(), Res.DevicePpiX, Res.ScreenPpiX);
  Res.RightMarginDev = MulDiv(GetRightMargin(), Res.DevicePpiX, Res.ScreenPpiX);
  Pass_->Res = Res;
}

namespace {

uint64_t MixKey(uint64_t Key, uint64_t Value) {
  // splitmix64's finaliser over the running key and the next value.
  uint64_t Z = Key + 0x9E3779B97F4A7C15ULL + Value;
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
  return Z ^ (Z >> 31);
}

// What a draw item shows and where: two equal shots with known keys draw the same pixels.
struct TPieceShot {
  int32_t Left, Top, Width, Height, SpaceBefore, ExtraSpaceBelow;
  uint64_t Key;
  bool FromNewLine;
  bool operator==(const TPieceShot&) const = default;
};

TPieceShot ShotOf(const TRVDrawLineInfo& D) {
  return {D.Left, D.Top, D.Width, D.Height, D.SpaceBefore, D.ExtraSpaceBelow, D.PaintKey, D.FromNewLine};
}

// The screen lines of a run of shots: the index where each starts, and the run's end last.
std::vector<size_t> LineStarts(const std::vector<TPieceShot>& Shots) {
  std::vector<size_t> Starts;
  for (size_t I = 0; I < Shots.size(); ++I)
    if (I == 0 || Shots[I].FromNewLine) Starts.push_back(I);
  Starts.push_back(Shots.size());
  return Starts;
}

// Whether line A of one run and line B of another draw the same.
bool SameLine(const std::vector<TPieceShot>& Ra, const std::vector<size_t>& La, size_t A,
              const std::vector<TPieceShot>& Rb, const std::vector<size_t>& Lb, size_t B) {
  const size_t N = La[A + 1] - La[A];
  if (Lb[B + 1] - Lb[B] != N) return false;
  for (size_t K = 0; K < N; ++K) {
    const TPieceShot& X = Ra[La[A] + K];
    if (X.Key == 0 || !(X == Rb[Lb[B] + K])) return false;
  }
  return true;
}

int32_t LineTop(const std::vector<TPieceShot>& R, const std::vector<size_t>& L, size_t Line) {
  int32_t Top = R[L[Line]].Top;
  for (size_t K = L[Line]; K < L[Line + 1]; ++K) Top = std::min(Top, R[K].Top);
  return Top;
}

int32_t LineBottom(const std::vector<TPieceShot>& R, const std::vector<size_t>& L, size_t Line) {
  int32_t Bottom = CheckedAdd(R[L[Line]].Top, R[L[Line]].Height);
  for (size_t K = L[Line]; K < L[Line + 1]; ++K) Bottom = std::max(Bottom, CheckedAdd(R[K].Top, R[K].Height));
  return Bottom;
}

constexpr int32_t Overhang = 10;

// Leaves out of the band the lines the range starts and ends with that draw as before; the
// band still reaches Overhang into them, and over the gaps beside the changed lines.
void NarrowBandToChangedLines(TRect& Invalid, const std::vector<TPieceShot>& OldShots,
                              const std::vector<TPieceShot>& NewShots, int32_t VOffs) {
  const std::vector<size_t> OldLines = LineStarts(OldShots), NewLines = LineStarts(NewShots);
  const size_t OldN = OldLines.size() - 1, NewN = NewLines.size() - 1, Both = std::min(OldN, NewN);
  size_t Same = 0;
  while (Same < Both && SameLine(OldShots, OldLines, Same, NewShots, NewLines, Same)) ++Same;
  size_t SameAtEnd = 0;
  while (Same + SameAtEnd < Both &&
         SameLine(OldShots, OldLines, OldN - 1 - SameAtEnd, NewShots, NewLines, NewN - 1 - SameAtEnd))
    ++SameAtEnd;
  if (Same == OldN && Same == NewN) {
    Invalid.Bottom = Invalid.Top;  // nothing the range shows changed
    return;
  }
  if (Same > 0)
    Invalid.Top =
        std::max(Invalid.Top, CheckedSub(CheckedSub(LineBottom(OldShots, OldLines, Same - 1), VOffs), Overhang));
  if (SameAtEnd > 0)
    Invalid.Bottom = std::min(Invalid.Bottom,
                              CheckedAdd(CheckedSub(LineTop(OldShots, OldLines, OldN - SameAtEnd), VOffs), Overhang));
}

}  // namespace

void TCustomRVFormattedData::SetPaintKeys(int First, int Last) {
  const int ItemCount = GetItemCount();
  for (int I = std::max(First, 0); I <= Last && I < DrawItems.Count(); ++I) {
    TRVDrawLineInfo* D = DrawItems[I];
    D->PaintKey = 0;
    if (D->ItemNo < 0 || D->ItemNo >= ItemCount) continue;
    const TCustomRVItemInfo* Item = GetItem(D->ItemNo);
    if (Item->StyleNo < 0) continue;
    const std::string& Raw = GetItemTextRaw(D->ItemNo);
    const size_t Unit = (Item->ItemOptions & rvifUnicodeText) ? 2 : 1;
    const size_t From = std::min(Raw.size(), static_cast<size_t>(std::max(D->Offs - 1, 0)) * Unit);
    const size_t Bytes = std::min(Raw.size() - From, static_cast<size_t>(std::max(D->Length, 0)) * Unit);
    uint64_t Key = std::hash<std::string_view>()(std::string_view(Raw).substr(From, Bytes));
    Key = MixKey(Key, static_cast<uint32_t>(Item->StyleNo));
    Key = MixKey(Key, static_cast<uint32_t>(Item->ParaNo));
    // How an item starts a paragraph or a line shows in its first piece alone: the pieces after
    // it draw the same when a style change split the item before them.
    const bool FirstPiece = I == 0 || DrawItems[I - 1]->ItemNo != D->ItemNo;
    Key = MixKey(Key, FirstPiece ? Item->ItemOptions : Item->ItemOptions & rvifUnicodeText);
    Key = MixKey(Key, static_cast<uint32_t>(D->Length));
    // The last piece of an item shows how its line ends: a paragraph's end, a line break, or
    // text going on.
    const bool LastPiece = I + 1 >= DrawItems.Count() || DrawItems[I + 1]->ItemNo != D->ItemNo;
    if (LastPiece)
      Key = MixKey(Key, D->ItemNo + 1 < ItemCount ? GetItem(D->ItemNo + 1)->ItemOptions | 0x100000000ULL : 1);
    if (Item->WordPainters)
      for (int K = 0; K < Item->WordPainters->Count(); ++K) {
        const TRVWordPainter* P = Item->WordPainters->GetItem(K);
        const int64_t A = std::max<int64_t>(P->StartOffs, D->Offs),
                      B = std::min<int64_t>(int64_t(P->StartOffs) + P->Length, int64_t(D->Offs) + D->Length);
        if (A >= B) continue;
        Key = MixKey(Key, typeid(*P).hash_code());
        Key = MixKey(Key, static_cast<uint64_t>(A - D->Offs) << 32 | static_cast<uint32_t>(B - A));
      }
    D->PaintKey = Key ? Key : 1;
  }
}

void TCustomRVFormattedData::FormatWholeItem(int ItemNo, TCanvas& Canvas, const TRVScreenDeviceRes& Res,
                                             TRVFormatState& State, std::string& Display) {
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  if (Item->StartsParagraph()) State.ParaStartItemNo = ItemNo;
  if (Item->StyleNo < 0) {
    FormatItem(nullptr, nullptr, 0, GetItemTextLength(GetItemTextRaw(ItemNo), Item->ItemOptions), ItemNo, Canvas, Res,
               State);
  } else if (Pass_->Style->ParaStyles().GetItem(Item->ParaNo)->Alignment == rvaJustify) {
    FormatJustifiedItem(ItemNo, Canvas, State, Res);
  } else {
    const std::string& Raw = GetItemTextRaw(ItemNo);
    const std::string* Shown = MakeDisplayText(ItemNo, Raw, Display);
    FormatItem(Shown, &Raw, 0, GetItemTextLength(Raw, Item->ItemOptions), ItemNo, Canvas, Res, State);
  }
  State.LastCompleteItemNo = ItemNo;
  LastCompleteItemNo_ = ItemNo;
}

bool TCustomRVFormattedData::IsJumpItem(int ItemNo) const {
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  const TRVStyle* Style = GetRVStyle();
  if (Item->StyleNo >= 0)
    return Style->TextStyles().GetItem(Item->ResolveStyleNo(Style))->Jump && !GetItemTextRaw(ItemNo).empty();
  return Item->TestStyledTrait(stJump, Style);
}

TCursor TCustomRVFormattedData::JumpCursorOf(const TCustomRVItemInfo& Item) const {
  const TRVStyle* Style = GetRVStyle();
  return Item.StyleNo >= 0 ? Style->TextStyles().GetItem(Item.ResolveStyleNo(Style))->JumpCursor
                           : Item.GetJumpCursor(Style);
}

void TCustomRVFormattedData::NumberJump(int ItemNo, TCustomRVItemInfo& Item) {
  Item.JumpIndex = JumpCount++;
  if (JumpItemsWhole_) JumpItems_.push_back(ItemNo);
}

bool TCustomRVFormattedData::JumpDirectoryFits(int FirstItemNo, int OldLastItemNo, int ItemsAdded, size_t& Before,
                                               size_t& InRange) const {
  if (!JumpItemsWhole_ || JumpCount != static_cast<int32_t>(JumpItems_.size())) return false;
  Before =
      static_cast<size_t>(std::lower_bound(JumpItems_.begin(), JumpItems_.end(), FirstItemNo) - JumpItems_.begin());
  const size_t After =
      static_cast<size_t>(std::upper_bound(JumpItems_.begin(), JumpItems_.end(), OldLastItemNo) - JumpItems_.begin());
  InRange = After - Before;
  // A change the directory did not hear of shows at the range's edges.
  const auto Holds = [&](size_t Index, int ItemNo) {
    return ItemNo >= 0 && ItemNo < GetItemCount() && IsJumpItem(ItemNo) &&
           GetItem(ItemNo)->JumpIndex == static_cast<int32_t>(Index);
  };
  if (Before > 0 && !Holds(Before - 1, JumpItems_[Before - 1])) return false;
  if (After < JumpItems_.size() && !Holds(After, JumpItems_[After] + ItemsAdded)) return false;
  return true;
}

void TCustomRVFormattedData::RenumberJumps(int ItemNo) {
  const int Count = GetItemCount();
  ItemNo = std::max(ItemNo, 0);
  // From the first item the directory is made anew; from a later one its order is unknown.
  if (ItemNo == 0) {
    JumpCount = 0;
    JumpItems_.clear();
    JumpItemsWhole_ = true;
  } else {
    JumpItemsWhole_ = false;
  }
  for (int I = ItemNo; I < Count; ++I)
    if (IsJumpItem(I)) NumberJump(I, *GetItem(I));
  ClearJumps();
  if (!(GetFlags() & rvflUseJumps) || RebuildNestedJumps()) return;
  for (int I = 0; I < DrawItems.Count(); ++I) {
    const TRVDrawLineInfo* D = DrawItems[I];
    if (!IsJumpItem(D->ItemNo)) continue;
    const TCustomRVItemInfo* Item = GetItem(D->ItemNo);
    AddJump(I, Item->JumpIndex, JumpCursorOf(*Item));
  }
  AdjustJumpsCoords();
}

void TCustomRVFormattedData::ExpandDrawItemsToParas(int StartDrawItemNo, int EndDrawItemNo, int& NewEnd,
                                                    int& NewStart) const {
  const int Count = DrawItems.Count();
  NewStart = std::clamp(StartDrawItemNo, 0, std::max(Count - 1, 0));
  NewEnd = std::clamp(EndDrawItemNo, NewStart, std::max(Count - 1, 0));
  if (Count == 0) return;
  // The first draw item of an item that starts a paragraph.
  auto ParaStartsAt = [&](int I) {
    return (I == 0 || DrawItems[I - 1]->ItemNo != DrawItems[I]->ItemNo) &&
           GetItem(DrawItems[I]->ItemNo)->StartsParagraph();
  };
  while (NewStart > 0 && !ParaStartsAt(NewStart)) --NewStart;
  if (NewStart > 0) {
    --NewStart;
    while (NewStart > 0 && !ParaStartsAt(NewStart)) --NewStart;
  }
  const int EndItem = DrawItems[NewEnd]->ItemNo;
  int I = NewEnd + 1;
  while (I < Count && DrawItems[I]->ItemNo == EndItem) ++I;
  while (I < Count && !ParaStartsAt(I)) ++I;
  if (I < Count) {
    ++I;
    while (I < Count && !ParaStartsAt(I)) ++I;
  }
  NewEnd = I - 1;
}

void TCustomRVFormattedData::FormatParas(int StartDrawItemNo, int EndDrawItemNo, int ItemsAdded) {
  const int Count = DrawItems.Count();
  if (Count == 0 || GetItemCount() == 0) {
    FormatParasByDrawItems(0, -1, false, ItemsAdded);
    return;
  }
  StartDrawItemNo = std::clamp(StartDrawItemNo, 0, Count - 1);
  EndDrawItemNo = std::clamp(EndDrawItemNo, StartDrawItemNo, Count - 1);
  // Back to the first draw item of an item that does not continue the paragraph.
  while (StartDrawItemNo > 0) {
    const TRVDrawLineInfo* D = DrawItems[StartDrawItemNo];
    if (DrawItems[StartDrawItemNo - 1]->ItemNo != D->ItemNo && !GetItem(D->ItemNo)->GetContinuesPara()) break;
    --StartDrawItemNo;
  }
  const int ItemCount = GetItemCount();
  const int EndItem = DrawItems[EndDrawItemNo]->ItemNo;
  int Last = Count - 1;
  if (EndItem + ItemsAdded < ItemCount - 1) {
    int I = EndDrawItemNo + 1;
    while (I < Count && DrawItems[I]->ItemNo == EndItem) ++I;
    while (I < Count) {
      const int ItemNo = DrawItems[I]->ItemNo + ItemsAdded;
      if (ItemNo < 0 || ItemNo >= ItemCount || !GetItem(ItemNo)->GetContinuesPara()) break;
      ++I;
    }
    Last = I - 1;
  }
  FormatParasByDrawItems(StartDrawItemNo, Last, false, ItemsAdded);
}

// The state a partial reformat carries from one of its steps to the next.
struct TCustomRVFormattedData::TRangeReformat {
  TRVStyle* Style = nullptr;
  TCanvas* Canvas = nullptr;
  TRVScreenDeviceRes Res;
  bool NestedFlag = false;
  int ItemsAdded = 0;
  int Count = 0;  // draw items before the pass
  int StartDrawItemNo = 0, EndDrawItemNo = 0;
  int FirstItemNo = 0, LastItemNo = 0;
  bool ReachesEnd = false;
  const TCustomRVItemInfo* NextItem = nullptr;
  int32_t OldTop = 0, OldNextTop = -1, NewNextTop = 0;
  int32_t VOffs = 0, OldDocumentHeight = 0;
  int RangeEnd = 0;  // the range's new draw items end before it
  // What is painted again, and the controls placed again (-1: to the end).
  TRect Invalid;
  int ControlsFrom = 0, ControlsTo = -1;
  bool LaidOutWhole = false, WholeWindow = false;
  // What follows the range moved down on the screen by MovedBelow (possibly 0, its draw items
  // renumbered only) as one block, and the window is not painted whole.
  bool BlockMoved = false;
  int32_t MovedBelow = 0;
  // Lines of the range that come out as they were keep their pixels when the picture follows
  // the text alone; what they showed is taken before their draw items are freed.
  bool OnlyChangedLines = false;
  std::vector<TPieceShot> OldShots;
  // Hyperlink numbering across the range.
  bool LiveJumps = false, PatchJumps = false;
  int32_t OldJumpCount = 0;
  size_t JumpsBefore = 0, OldRangeJumps = 0;
  std::vector<int32_t> LaterJumps;
};

void TCustomRVFormattedData::FormatParasByDrawItems(int StartDrawItemNo, int EndDrawItemNo, bool NestedFlag,
                                                    int ItemsAdded) {
  TRangeReformat R;
  R.Style = GetRVStyle();
  R.Canvas = GetCanvas();
  if (!R.Style || !R.Canvas || IsFormatting()) return;
  R.Count = DrawItems.Count();
  R.NestedFlag = NestedFlag;
  R.ItemsAdded = ItemsAdded;
  // Nothing to patch (or draw items that no longer follow the items): lay everything out.
  if (R.Count == 0 || GetItemCount() == 0 || FullReformatNeeded_ || StartDrawItemNo < 0 || StartDrawItemNo >= R.Count ||
      EndDrawItemNo < StartDrawItemNo || EndDrawItemNo >= R.Count) {
    Format({.Force = true, .Canvas = R.Canvas, .NestedFlag = NestedFlag});
    InvalidateControlRect(Rect(0, 0, GetWidth(), GetHeight()));
    UpdateControl();
    return;
  }
  WidenRangeToWholeItems(R, StartDrawItemNo, EndDrawItemNo);
  MeasureRangeEdges(R);
  TFormatPassScope PassScope(Pass_);
  BeginPass(R.Style, *R.Canvas, R.Res);
  PrepareRangeJumps(R);
  LayOutRange(R);
  MoveWhatFollowsRange(R);
  RenumberJumpsAfterRange(R);
  AdjustControlsCoords(R.ControlsFrom, R.ControlsTo);
  LastFormattedItemNo = GetItemCount() - 1;
  ++PartialPasses_;
  RepaintRangeBand(R);
  DoAfterFormat(R.FirstItemNo, R.LastItemNo, true);
}

void TCustomRVFormattedData::WidenRangeToWholeItems(TRangeReformat& R, int StartDrawItemNo, int EndDrawItemNo) {
  // Whole items only: the pieces of an item are laid out together.
  while (StartDrawItemNo > 0 && DrawItems[StartDrawItemNo - 1]->ItemNo == DrawItems[StartDrawItemNo]->ItemNo)
    --StartDrawItemNo;
  while (EndDrawItemNo + 1 < R.Count && DrawItems[EndDrawItemNo + 1]->ItemNo == DrawItems[EndDrawItemNo]->ItemNo)
    ++EndDrawItemNo;
  R.StartDrawItemNo = StartDrawItemNo;
  R.EndDrawItemNo = EndDrawItemNo;
  R.FirstItemNo = DrawItems[StartDrawItemNo]->ItemNo;
  R.LastItemNo = DrawItems[EndDrawItemNo]->ItemNo + R.ItemsAdded;
  ClampItemNo(R.FirstItemNo);
  ClampItemNo(R.LastItemNo);
  R.LastItemNo = std::max(R.LastItemNo, R.FirstItemNo);
  R.ReachesEnd = R.LastItemNo == GetItemCount() - 1;
  R.NextItem = R.ReachesEnd ? nullptr : GetItem(R.LastItemNo + 1);
}

void TCustomRVFormattedData::MeasureRangeEdges(TRangeReformat& R) {
  TRVStyle* Style = R.Style;
  TCanvas* Canvas = R.Canvas;
  // The bottom of the line before the range. The full pass adds a line's spacing below it
  // except before a full-line item.
  const bool FullLineFirst = GetItem(R.FirstItemNo)->TestTrait(itFullLine);
  // With external leading, a text piece's line reaches below its height by that leading.
  const bool ExternalLeading = (GetFlags() & rvflUseExternalLeading) != 0;
  R.OldTop = GetTopMargin();
  if (R.StartDrawItemNo > 0) {
    int F = 0, L = 0;
    GetScreenLineBounds(R.StartDrawItemNo - 1, F, L);
    for (int I = F; I < R.StartDrawItemNo; ++I) {
      const TRVDrawLineInfo* D = DrawItems[I];
      int32_t Bottom = CheckedAdd(CheckedAdd(D->Top, D->Height), FullLineFirst ? 0 : D->ExtraSpaceBelow);
      const TCustomRVItemInfo* Item = GetItem(D->ItemNo);
      if (ExternalLeading && Item->StyleNo >= 0) {
        Style->ApplyStyle(*Canvas, Item->ResolveStyleNo(Style), GetParaBiDiMode(Item->ParaNo),
                          (GetFlags() & rvflCanUseStylePPI) != 0);
        TTextMetric Metric;
        Canvas->GetTextMetrics(Metric);
        Bottom = CheckedAdd(Bottom, Metric.tmExternalLeading);
      }
      R.OldTop = std::max(R.OldTop, Bottom);
    }
  }
  R.OldNextTop = -1;
  if (R.EndDrawItemNo + 1 < R.Count) {
    int F = 0, L = 0;
    GetScreenLineBounds(R.EndDrawItemNo + 1, F, L);
    R.OldNextTop = DrawItems[F]->Top;
    for (int I = F + 1; I <= L; ++I) R.OldNextTop = std::min(R.OldNextTop, DrawItems[I]->Top);
  }
  R.VOffs = GetVOffs();
  R.OldDocumentHeight = DocumentHeight;
  R.Invalid = Rect(0, CheckedSub(CheckedSub(R.OldTop, R.VOffs), 10), GetWidth(), 0);
  // What lies before the range keeps its place unless the view scrolls or all is laid out again.
  R.ControlsFrom = R.StartDrawItemNo;
  R.ControlsTo = -1;
  R.OnlyChangedLines = ChangedLinesOnly_ && MoveControlPicture(Rect(0, 0, 0, 0), 0);
  if (R.OnlyChangedLines) {
    R.OldShots.reserve(static_cast<size_t>(R.EndDrawItemNo - R.StartDrawItemNo + 1));
    for (int I = R.StartDrawItemNo; I <= R.EndDrawItemNo; ++I) R.OldShots.push_back(ShotOf(*DrawItems[I]));
  }
}

void TCustomRVFormattedData::PrepareRangeJumps(TRangeReformat& R) {
  // A partial pass leaves hyperlink areas alone; they are remade afterwards when there are any.
  R.LiveJumps = (Pass_->Flags & rvflUseJumps) != 0;
  Pass_->Flags &= static_cast<uint16_t>(~rvflUseJumps);
  R.OldJumpCount = JumpCount;
  // The range's links take the numbers after the last link before it. Without hyperlink
  // areas the directory tells which that is, and the links after the range keep theirs.
  R.PatchJumps = !R.LiveJumps && JumpDirectoryFits(R.FirstItemNo, DrawItems[R.EndDrawItemNo]->ItemNo, R.ItemsAdded,
                                                   R.JumpsBefore, R.OldRangeJumps);
  if (R.PatchJumps) {
    R.LaterJumps.assign(JumpItems_.begin() + static_cast<ptrdiff_t>(R.JumpsBefore + R.OldRangeJumps), JumpItems_.end());
    JumpItems_.resize(R.JumpsBefore);
    JumpCount = static_cast<int32_t>(R.JumpsBefore);
  } else {
    JumpItemsWhole_ = false;
    JumpCount = 0;
    if (R.OldJumpCount > 0)
      for (int I = R.FirstItemNo - 1; I >= 0; --I)
        if (IsJumpItem(I)) {
          JumpCount = GetItem(I)->JumpIndex + 1;
          break;
        }
  }
}

void TCustomRVFormattedData::LayOutRange(TRangeReformat& R) {
  TRVStyle* Style = R.Style;
  TCanvas* Canvas = R.Canvas;
  const TRVScreenDeviceRes& Res = R.Res;
  TRVFormatState State;
  State.BaseLine = R.OldTop;
  State.LineWidth = 0;
  State.NestedFlag = R.NestedFlag;
  State.DrawItemCount = R.StartDrawItemNo;
  State.LastCompleteItemNo = R.FirstItemNo - 1;
  LastCompleteItemNo_ = State.LastCompleteItemNo;
  PassFirstDrawItem_ = R.StartDrawItemNo;
  try {
    DrawItems.FreeRangeForReuse(R.StartDrawItemNo, R.EndDrawItemNo);
    std::string Display;
    for (int I = R.FirstItemNo; I <= R.LastItemNo; ++I) FormatWholeItem(I, *Canvas, Res, State, Display);
    FinishPendingTab(State);
    int32_t ExtraSpace = 0;
    FinishScreenLine(Res, CheckedAdd(State.LineWidth, State.LineLeft), *Canvas, State.SkipFinish, ExtraSpace,
                     R.ReachesEnd ? !(StateFlags & rvstLastParaAborted) : true, State.DrawItemCount);
    DrawItems.DropUnusedSlots();
    // The spacing the whole pass puts between the range and what follows it.
    auto SpaceAfter = [&](int ItemNo) {
      return ScaleY(Res, Style->ParaStyles().GetItem(GetItem(ItemNo)->ParaNo)->SpaceAfter);
    };
    const TCustomRVItemInfo* NextItem = R.NextItem;
    if (!NextItem || !NextItem->TestTrait(itFullLine)) State.BaseLine = CheckedAdd(State.BaseLine, ExtraSpace);
    if (!NextItem) {
      State.Descent = CheckedAdd(State.Descent, SpaceAfter(R.LastItemNo));
    } else if (NextItem->TestTrait(itFullLine) || NextItem->StartsParagraph()) {
      State.Descent = CheckedAdd(State.Descent, SpaceAfter(R.LastItemNo));
      State.Descent =
          CheckedAdd(State.Descent, ScaleY(Res, Style->ParaStyles().GetItem(NextItem->ParaNo)->SpaceBefore));
      if (NextItem->StyleNo == rvsBreak)
        State.Descent = CheckedAdd(State.Descent, ScaleY(Res, Style->ParaStyles().GetItem(0)->SpaceBefore));
    }
    R.NewNextTop = CheckedAdd(State.BaseLine, State.Descent);
  } catch (...) {
    // Freed slots may stand unfilled and later draw items carry old item numbers: nothing of
    // this layout can be trusted, so the document is laid out whole before the error goes on.
    DrawItems.DropUnusedSlots();
    FullReformatNeeded_ = true;
    JumpCount = R.OldJumpCount;
    JumpItemsWhole_ = false;
    try {
      Format({.Force = true, .Canvas = Canvas, .NestedFlag = R.NestedFlag});
    } catch (...) {
    }
    InvalidateControlRect(Rect(0, 0, GetWidth(), GetHeight()));
    throw;
  }
  R.RangeEnd = State.DrawItemCount;
}

void TCustomRVFormattedData::MoveWhatFollowsRange(TRangeReformat& R) {
  const int NewCount = DrawItems.Count();
  const bool SameHeight = R.OldNextTop < 0 ? false : R.NewNextTop == R.OldNextTop;
  if (R.ItemsAdded == 0 && NewCount == R.Count && SameHeight) {
    R.ControlsTo = R.RangeEnd - 1;  // nothing after the range moved
    R.Invalid.Bottom = std::min(GetHeight(), CheckedAdd(CheckedSub(R.NewNextTop, R.VOffs), 10));
    return;
  }
  const int32_t Shift = R.OldNextTop < 0 ? 0 : CheckedSub(R.NewNextTop, R.OldNextTop);
  // The rest moves as one block: by Shift down and by ItemsAdded in item numbers. The draw
  // lines take the move lazily; the later items' records of their first draw item are left
  // as hints, which FirstDrawItemOf checks and renews.
  if (Shift != 0 || R.ItemsAdded != 0) DrawItems.ShiftFrom(R.RangeEnd, Shift, R.ItemsAdded);
  R.BlockMoved = R.OldNextTop >= 0;
  R.MovedBelow = Shift;
  // The rest of the document moved as one block, so its bottom moved with it.
  const int32_t NewHeight =
      R.OldNextTop < 0 ? CheckedAdd(GetBottomMargin(), R.NewNextTop) : CheckedAdd(DocumentHeight, Shift);
  R.Invalid.Bottom = std::min(
      GetHeight(),
      CheckedAdd(CheckedSub(CheckedSub(std::max(NewHeight, R.OldDocumentHeight), GetBottomMargin()), R.VOffs), 10));
  if (NewHeight == DocumentHeight) return;
  DocumentHeight = NewHeight;
  AdjustVScrollUnits();
  const int32_t OldWidth = GetWidth();
  InAreaResize = true;
  {
    TScopeGuard Restore([&] { InAreaResize = false; });
    SetDocumentAreaSize(GetAreaWidth(), DocumentHeight, false);
  }
  const bool ScrollBarChanged = GetWidth() != OldWidth;
  if (!ScrollBarChanged && GetVOffs() == R.VOffs) return;
  if (ScrollBarChanged) {
    // A scroll bar came or went: the text width changed, so the whole document moves.
    Format({.KeepSelection = true, .Force = true, .Canvas = R.Canvas, .NestedFlag = R.NestedFlag});
    R.LaidOutWhole = true;
  }
  R.WholeWindow = true;
  R.Invalid = Rect(0, 0, GetWidth(), GetHeight());
  R.ControlsFrom = 0;
  R.ControlsTo = -1;
  R.BlockMoved = false;
}

void TCustomRVFormattedData::RenumberJumpsAfterRange(TRangeReformat& R) {
  if (R.LaidOutWhole) return;  // the whole pass numbered every link
  if (R.PatchJumps) {
    // The links after the range moved with their items; their numbers change only when the
    // range holds another count of links than before.
    const bool Renumber = JumpItems_.size() - R.JumpsBefore != R.OldRangeJumps;
    for (const int32_t ItemNo : R.LaterJumps) {
      const int32_t Now = ItemNo + R.ItemsAdded;
      if (Renumber) GetItem(Now)->JumpIndex = static_cast<int32_t>(JumpItems_.size());
      JumpItems_.push_back(Now);
    }
    JumpCount = static_cast<int32_t>(JumpItems_.size());
    // Hover and pressed states name links by number: forgotten as after any renumbering.
    if (R.OldJumpCount > 0 || JumpCount > 0) ClearJumps();
  } else if (R.OldJumpCount > 0 || JumpCount > 0) {
    // The hyperlink areas need every link's place; a directory out of step is made anew.
    RenumberJumps(R.LiveJumps ? R.LastItemNo + 1 : 0);
  }
}

void TCustomRVFormattedData::RepaintRangeBand(TRangeReformat& R) {
  // What follows the range moved as one block: its picture moves with it, and only the range's
  // band is painted. The band reaches Overhang beyond the range's old and new bottoms, which
  // text may draw over; the block's picture is taken from below both.
  TRect& Invalid = R.Invalid;
  if (R.BlockMoved && Invalid.Top < Invalid.Bottom) {
    const int32_t BandBottom = CheckedAdd(CheckedSub(R.NewNextTop, R.VOffs), Overhang);
    const int32_t ClipTop =
        std::max(CheckedAdd(CheckedSub(std::min(R.OldNextTop, R.NewNextTop), R.VOffs), Overhang), 0);
    if (BandBottom < Invalid.Bottom && ClipTop < GetHeight() &&
        MoveControlPicture(Rect(0, ClipTop, GetWidth(), GetHeight()), R.MovedBelow))
      Invalid.Bottom = BandBottom;
  }
  if (!R.LaidOutWhole) SetPaintKeys(R.StartDrawItemNo, R.RangeEnd - 1);
  if (R.OnlyChangedLines && !R.WholeWindow && Invalid.Top < Invalid.Bottom) {
    std::vector<TPieceShot> NewShots;
    NewShots.reserve(static_cast<size_t>(std::max(R.RangeEnd - R.StartDrawItemNo, 0)));
    for (int I = R.StartDrawItemNo; I < R.RangeEnd; ++I) NewShots.push_back(ShotOf(*DrawItems[I]));
    NarrowBandToChangedLines(Invalid, R.OldShots, NewShots, R.VOffs);
  }
  if (Invalid.Top < Invalid.Bottom) InvalidateControlRect(Invalid);
  UpdateControl();
}

// ---------------------------------------------------------------------------------------------
// The one way an edit reaches the layout

void TCustomRVFormattedData::ReformatAfterChange(const TRVItemsChange& Change) {
  const uint64_t WholeBefore = WholePasses_, PartialBefore = PartialPasses_;
  {
    const bool Outer = ChangedLinesOnly_;
    ChangedLinesOnly_ = Change.Repaint == rvrhChangedLines;
    TScopeGuard Restore([&] { ChangedLinesOnly_ = Outer; });
    LayOutChange(Change);
  }
  // Each partial pass invalidated the band it laid out and all that moved. A whole pass, no
  // pass at all, or a control whose bands do not show all the change is painted whole.
  if (Change.Repaint == rvrhAll || WholePasses_ != WholeBefore || PartialPasses_ == PartialBefore ||
      !BandsShowWholeChange())
    InvalidateControl();
}

void TCustomRVFormattedData::LayOutChange(const TRVItemsChange& Change) {
  TCanvas* Canvas = GetCanvas();
  bool Whole = Change.Scope == TRVItemsChange::rvcsAll || Change.Whole == TRVItemsChange::rvcwAlways;
  if (!Whole && Change.Whole == TRVItemsChange::rvcwIfWidthMoved)
    Whole = CalculateMinDocWidth(nullptr, Canvas) != TextWidth;
  if (!Whole && Change.Scope == TRVItemsChange::rvcsItem && Change.MinWidthBefore >= 0) {
    // The item's paragraph's minimal width crossed the text width: every line may wrap anew.
    const int32_t Now = GetMinParaWidthOnOwnCanvas(Change.ItemNo);
    Whole = Now != Change.MinWidthBefore && (Change.MinWidthBefore >= TextWidth || Now > TextWidth);
  }
  if (Whole) {
    const bool KeepSelection = Change.KeepSelection || Change.Scope == TRVItemsChange::rvcsItem;
    Format({.KeepSelection = KeepSelection, .Force = Change.Force, .Canvas = Canvas, .NestedFlag = Change.NestedFlag});
    return;
  }
  switch (Change.Scope) {
    case TRVItemsChange::rvcsParas:
      FormatParas(Change.FirstDrawItemNo, Change.LastDrawItemNo, Change.ItemsAdded);
      break;
    case TRVItemsChange::rvcsDrawItems:
      FormatParasByDrawItems(Change.FirstDrawItemNo, Change.LastDrawItemNo, Change.NestedFlag, Change.ItemsAdded);
      break;
    case TRVItemsChange::rvcsItem: {
      int DrawNo = Change.FirstDrawItemNo, DrawOffs = 0;
      if (DrawNo < 0) ItemToDrawItem(Change.ItemNo, 0, DrawOffs, DrawNo);
      if (DrawNo >= 0) FormatParas(DrawNo, DrawNo, 0);
      break;
    }
    case TRVItemsChange::rvcsAll:
      break;
  }
}

bool TCustomRVFormattedData::BandsShowWholeChange() {
  // A hovered hyperlink is forgotten by a reformat without being repainted.
  return !(GetFlags() & rvflUseJumps);
}

}  // namespace quillamy
