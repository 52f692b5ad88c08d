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
    Key = MixKey(Key, Item->ItemOptions);
    Key = MixKey(Key, static_cast<uint32_t>(D->Length));
    // The last piece of an item shows how its line ends: a paragraph's end, a line break, or
    // text going on.
    const bool LastPiece = I + 1 >= DrawItems.Count() || DrawItems[I + 1]->ItemNo != D->ItemNo;
    if (LastPiece) Key = MixKey(Key, D->ItemNo + 1 < ItemCount ? GetItem(D->ItemNo + 1)->ItemOptions | 0x100000000ULL : 1);
    if (Item->WordPainters)
      for (int K = 0; K < Item->WordPainters->Count(); ++K) {
        const TRVWordPainter* P = Item->WordPainters->GetItem(K);
        const int64_t A = std::max<int64_t>(P->StartOffs, D->Offs), B = std::min<int64_t>(
                                                                         int64_t(P->StartOffs) + P->Length, int64_t(D->Offs) + D->Length);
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
  Before = static_cast<size_t>(std::lower_bound(JumpItems_.begin(), JumpItems_.end(), FirstItemNo) - JumpItems_.begin());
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

void TCustomRVFormattedData::FormatParasByDrawItems(int StartDrawItemNo, int EndDrawItemNo, bool NestedFlag,
                                                    int ItemsAdded) {
  TRVStyle* Style = GetRVStyle();
  TCanvas* Canvas = GetCanvas();
  if (!Style || !Canvas || IsFormatting()) return;
  const int Count = DrawItems.Count();
  const int ItemCount = GetItemCount();
  // Nothing to patch (or draw items that no longer follow the items): lay everything out.
  if (Count == 0 || ItemCount == 0 || FullReformatNeeded_ || StartDrawItemNo < 0 || StartDrawItemNo >= Count ||
      EndDrawItemNo < StartDrawItemNo || EndDrawItemNo >= Count) {
    Format({.Force = true, .Canvas = Canvas, .NestedFlag = NestedFlag});
    InvalidateControlRect(Rect(0, 0, GetWidth(), GetHeight()));
    UpdateControl();
    return;
  }
  // Whole items only: the pieces of an item are laid out together.
  while (StartDrawItemNo > 0 && DrawItems[StartDrawItemNo - 1]->ItemNo == DrawItems[StartDrawItemNo]->ItemNo)
    --StartDrawItemNo;
  while (EndDrawItemNo + 1 < Count && DrawItems[EndDrawItemNo + 1]->ItemNo == DrawItems[EndDrawItemNo]->ItemNo)
    ++EndDrawItemNo;

  int FirstItemNo = DrawItems[StartDrawItemNo]->ItemNo;
  int LastItemNo = DrawItems[EndDrawItemNo]->ItemNo + ItemsAdded;
  ClampItemNo(FirstItemNo);
  ClampItemNo(LastItemNo);
  LastItemNo = std::max(LastItemNo, FirstItemNo);
  const bool ReachesEnd = LastItemNo == ItemCount - 1;
  const TCustomRVItemInfo* NextItem = ReachesEnd ? nullptr : GetItem(LastItemNo + 1);

  // The bottom of the line before the range. The full pass adds a line's spacing below it
  // except before a full-line item.
  const bool FullLineFirst = GetItem(FirstItemNo)->TestTrait(itFullLine);
  // With external leading, a text piece's line reaches below its height by that leading.
  const bool ExternalLeading = (GetFlags() & rvflUseExternalLeading) != 0;
  int32_t OldTop = GetTopMargin();
  if (StartDrawItemNo > 0) {
    int F = 0, L = 0;
    GetScreenLineBounds(StartDrawItemNo - 1, F, L);
    for (int I = F; I < StartDrawItemNo; ++I) {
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
      OldTop = std::max(OldTop, Bottom);
    }
  }
  int32_t OldNextTop = -1;
  if (EndDrawItemNo + 1 < Count) {
    int F = 0, L = 0;
    GetScreenLineBounds(EndDrawItemNo + 1, F, L);
    OldNextTop = DrawItems[F]->Top;
    for (int I = F + 1; I <= L; ++I) OldNextTop = std::min(OldNextTop, DrawItems[I]->Top);
  }
  const int32_t VOffs = GetVOffs();
  const int32_t OldDocumentHeight = DocumentHeight;
  TRect Invalid = Rect(0, CheckedSub(CheckedSub(OldTop, VOffs), 10), GetWidth(), 0);
  // Lines of the range that come out as they were keep their pixels when the picture follows
  // the text alone; what they showed is taken before their draw items are freed.
  const bool OnlyChangedLines = RepaintChangedLinesOnly && MoveControlPicture(Rect(0, 0, 0, 0), 0);
  std::vector<TPieceShot> OldShots;
  if (OnlyChangedLines) {
    OldShots.reserve(static_cast<size_t>(EndDrawItemNo - StartDrawItemNo + 1));
    for (int I = StartDrawItemNo; I <= EndDrawItemNo; ++I) OldShots.push_back(ShotOf(*DrawItems[I]));
  }

  TRVScreenDeviceRes Res;
  TFormatPassScope PassScope(Pass_);
  BeginPass(Style, *Canvas, Res);
  // A partial pass leaves hyperlink areas alone; they are remade afterwards when there are any.
  const bool LiveJumps = (Pass_->Flags & rvflUseJumps) != 0;
  Pass_->Flags &= static_cast<uint16_t>(~rvflUseJumps);
  const int32_t OldJumpCount = JumpCount;
  // The range's links take the numbers after the last link before it. Without hyperlink
  // areas the directory tells which that is, and the links after the range keep theirs.
  size_t JumpsBefore = 0, OldRangeJumps = 0;
  const bool PatchJumps = !LiveJumps && JumpDirectoryFits(FirstItemNo, DrawItems[EndDrawItemNo]->ItemNo, ItemsAdded,
                                                          JumpsBefore, OldRangeJumps);
  std::vector<int32_t> LaterJumps;
  if (PatchJumps) {
    LaterJumps.assign(JumpItems_.begin() + static_cast<ptrdiff_t>(JumpsBefore + OldRangeJumps), JumpItems_.end());
    JumpItems_.resize(JumpsBefore);
    JumpCount = static_cast<int32_t>(JumpsBefore);
  } else {
    JumpItemsWhole_ = false;
    JumpCount = 0;
    if (OldJumpCount > 0)
      for (int I = FirstItemNo - 1; I >= 0; --I)
        if (IsJumpItem(I)) {
          JumpCount = GetItem(I)->JumpIndex + 1;
          break;
        }
  }

  TRVFormatState State;
  State.BaseLine = OldTop;
  State.LineWidth = 0;
  State.NestedFlag = NestedFlag;
  State.DrawItemCount = StartDrawItemNo;
  State.LastCompleteItemNo = FirstItemNo - 1;
  LastCompleteItemNo_ = State.LastCompleteItemNo;
  PassFirstDrawItem_ = StartDrawItemNo;
  // What lies before the range keeps its place unless the view scrolls or all is laid out again.
  int ControlsFrom = StartDrawItemNo, ControlsTo = -1;
  int32_t NewNextTop = 0;
  try {
    DrawItems.FreeRangeForReuse(StartDrawItemNo, EndDrawItemNo);
    std::string Display;
    for (int I = FirstItemNo; I <= LastItemNo; ++I) FormatWholeItem(I, *Canvas, Res, State, Display);
    FinishPendingTab(State);
    int32_t ExtraSpace = 0;
    FinishScreenLine(Res, CheckedAdd(State.LineWidth, State.LineLeft), *Canvas, State.SkipFinish, ExtraSpace,
                     ReachesEnd ? !(StateFlags & rvstLastParaAborted) : true, State.DrawItemCount);
    DrawItems.DropUnusedSlots();
    // The spacing the whole pass puts between the range and what follows it.
    auto SpaceAfter = [&](int ItemNo) { return ScaleY(Res, Style->ParaStyles().GetItem(GetItem(ItemNo)->ParaNo)->SpaceAfter); };
    if (!NextItem || !NextItem->TestTrait(itFullLine)) State.BaseLine = CheckedAdd(State.BaseLine, ExtraSpace);
    if (!NextItem) {
      State.Descent = CheckedAdd(State.Descent, SpaceAfter(LastItemNo));
    } else if (NextItem->TestTrait(itFullLine) || NextItem->StartsParagraph()) {
      State.Descent = CheckedAdd(State.Descent, SpaceAfter(LastItemNo));
      State.Descent = CheckedAdd(State.Descent, ScaleY(Res, Style->ParaStyles().GetItem(NextItem->ParaNo)->SpaceBefore));
      if (NextItem->StyleNo == rvsBreak)
        State.Descent = CheckedAdd(State.Descent, ScaleY(Res, Style->ParaStyles().GetItem(0)->SpaceBefore));
    }
    NewNextTop = CheckedAdd(State.BaseLine, State.Descent);
  } catch (...) {
    // Freed slots may stand unfilled and later draw items carry old item numbers: nothing of
    // this layout can be trusted, so the document is laid out whole before the error goes on.
    DrawItems.DropUnusedSlots();
    FullReformatNeeded_ = true;
    JumpCount = OldJumpCount;
    JumpItemsWhole_ = false;
    try {
      Format({.Force = true, .Canvas = Canvas, .NestedFlag = NestedFlag});
    } catch (...) {
    }
    InvalidateControlRect(Rect(0, 0, GetWidth(), GetHeight()));
    throw;
  }

  const int NewCount = DrawItems.Count();
  const int RangeEnd = State.DrawItemCount;  // the range's new draw items end before it
  bool LaidOutWhole = false;
  bool WholeWindow = false;
  // What follows the range moved down on the screen by MovedBelow (possibly 0, its draw items
  // renumbered only) as one block, and the window is not painted whole.
  bool BlockMoved = false;
  int32_t MovedBelow = 0;
  const bool SameHeight = OldNextTop < 0 ? false : NewNextTop == OldNextTop;
  if (ItemsAdded == 0 && NewCount == Count && SameHeight) {
    ControlsTo = State.DrawItemCount - 1;  // nothing after the range moved
    Invalid.Bottom = std::min(GetHeight(), CheckedAdd(CheckedSub(NewNextTop, VOffs), 10));
  } else {
    const int32_t Shift = OldNextTop < 0 ? 0 : CheckedSub(NewNextTop, OldNextTop);
    // The rest moves as one block: by Shift down and by ItemsAdded in item numbers. The draw
    // lines take the move lazily; the later items' records of their first draw item are left
    // as hints, which FirstDrawItemOf checks and renews.
    if (Shift != 0 || ItemsAdded != 0) DrawItems.ShiftFrom(State.DrawItemCount, Shift, ItemsAdded);
    BlockMoved = OldNextTop >= 0;
    MovedBelow = Shift;
    // The rest of the document moved as one block, so its bottom moved with it.
    const int32_t NewHeight =
        OldNextTop < 0 ? CheckedAdd(GetBottomMargin(), NewNextTop) : CheckedAdd(DocumentHeight, Shift);
    Invalid.Bottom = std::min(GetHeight(), CheckedAdd(CheckedSub(CheckedSub(std::max(NewHeight, OldDocumentHeight),
                                                                            GetBottomMargin()),
                                                                 VOffs),
                                                      10));
    if (NewHeight != DocumentHeight) {
      DocumentHeight = NewHeight;
      AdjustVScrollUnits();
      const int32_t OldWidth = GetWidth();
      InAreaResize = true;
      {
        TScopeGuard Restore([&] { InAreaResize = false; });
        SetDocumentAreaSize(GetAreaWidth(), DocumentHeight, false);
      }
      if (GetWidth() != OldWidth) {
        // A scroll bar came or went: the text width changed, so the whole document moves.
        Format({.KeepSelection = true, .Force = true, .Canvas = Canvas, .NestedFlag = NestedFlag});
        LaidOutWhole = true;
        WholeWindow = true;
        Invalid = Rect(0, 0, GetWidth(), GetHeight());
        ControlsFrom = 0;
        ControlsTo = -1;
        BlockMoved = false;
      } else if (GetVOffs() != VOffs) {
        WholeWindow = true;
        Invalid = Rect(0, 0, GetWidth(), GetHeight());
        ControlsFrom = 0;
        ControlsTo = -1;
        BlockMoved = false;
      }
    }
  }
  if (LaidOutWhole) {
    // The whole pass numbered every link.
  } else if (PatchJumps) {
    // The links after the range moved with their items; their numbers change only when the
    // range holds another count of links than before.
    const bool Renumber = JumpItems_.size() - JumpsBefore != OldRangeJumps;
    for (const int32_t ItemNo : LaterJumps) {
      const int32_t Now = ItemNo + ItemsAdded;
      if (Renumber) GetItem(Now)->JumpIndex = static_cast<int32_t>(JumpItems_.size());
      JumpItems_.push_back(Now);
    }
    JumpCount = static_cast<int32_t>(JumpItems_.size());
    // Hover and pressed states name links by number: forgotten as after any renumbering.
    if (OldJumpCount > 0 || JumpCount > 0) ClearJumps();
  } else if (OldJumpCount > 0 || JumpCount > 0) {
    // The hyperlink areas need every link's place; a directory out of step is made anew.
    RenumberJumps(LiveJumps ? LastItemNo + 1 : 0);
  }
  AdjustControlsCoords(ControlsFrom, ControlsTo);
  LastFormattedItemNo = GetItemCount() - 1;
  ++PartialPasses_;
  // What follows the range moved as one block: its picture moves with it, and only the range's
  // band is painted. The band reaches Overhang beyond the range's old and new bottoms, which
  // text may draw over; the block's picture is taken from below both.
  constexpr int32_t Overhang = 10;
  if (BlockMoved && Invalid.Top < Invalid.Bottom) {
    const int32_t BandBottom = CheckedAdd(CheckedSub(NewNextTop, VOffs), Overhang);
    const int32_t ClipTop = std::max(CheckedAdd(CheckedSub(std::min(OldNextTop, NewNextTop), VOffs), Overhang), 0);
    if (BandBottom < Invalid.Bottom && ClipTop < GetHeight() &&
        MoveControlPicture(Rect(0, ClipTop, GetWidth(), GetHeight()), MovedBelow))
      Invalid.Bottom = BandBottom;
  }
  if (!LaidOutWhole) SetPaintKeys(StartDrawItemNo, RangeEnd - 1);
  if (OnlyChangedLines && !WholeWindow && Invalid.Top < Invalid.Bottom) {
    // The lines the range starts and ends with that draw as before are left out of the band;
    // the band still reaches Overhang into them, and over the gaps beside the changed lines.
    std::vector<TPieceShot> NewShots;
    NewShots.reserve(static_cast<size_t>(std::max(RangeEnd - StartDrawItemNo, 0)));
    for (int I = StartDrawItemNo; I < RangeEnd; ++I) NewShots.push_back(ShotOf(*DrawItems[I]));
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
    } else {
      if (Same > 0)
        Invalid.Top = std::max(Invalid.Top, CheckedSub(CheckedSub(LineBottom(OldShots, OldLines, Same - 1), VOffs),
                                                       Overhang));
      if (SameAtEnd > 0)
        Invalid.Bottom = std::min(Invalid.Bottom, CheckedAdd(CheckedSub(LineTop(OldShots, OldLines, OldN - SameAtEnd),
                                                                        VOffs),
                                                             Overhang));
    }
  }
  if (Invalid.Top < Invalid.Bottom) InvalidateControlRect(Invalid);
  UpdateControl();
  DoAfterFormat(FirstItemNo, LastItemNo, true);
}

}  // namespace quillamy
