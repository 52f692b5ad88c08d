// Placing items into screen lines: opening lines with their indents and paragraph spacing,
// the running vertical metrics of a line, text pieces, inline non-text items, tabs and
// full-line items, and hyperlink areas.
#include <algorithm>

#include "layout/rv_formatted_data.h"
#include "model/rv_graphic_item.h"
#include "model/rv_marker_item.h"
#include "model/rv_style.h"
#include "model/rv_tab_item.h"
#include "model/rv_unicode.h"
#include "platform/base/arith.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

// The paragraph's own direction wins over the document's. Pass_ must be set, as the styles are
// read through it.
TRVBiDiMode TCustomRVFormattedData::ParaBiDiMode(int32_t ParaNo) const {
  const TRVBiDiMode M = Pass_->Style->ParaStyles().GetItem(ParaNo)->BiDiMode;
  return M != rvbdUnspecified ? M : GetBiDiMode();
}

void TCustomRVFormattedData::RecordFirstDrawLine(TCustomRVItemInfo* Item, int32_t DrawItemNo) {
  // A printable copy shares the editor's items: their indices belong to the editor's layout.
  if (!SharesItems()) Item->FirstDrawLineNo = DrawItemNo;
}

// The draw item must already be in DrawItems with its extent set, since the size is copied from
// it. Its position is not copied: RaiseLine or a pending tab may still move it.
void TCustomRVFormattedData::AddJump(int32_t DrawItemNo, int32_t Id, TCursor Cursor, TRVJumpList* List) {
  auto J = std::make_unique<TRVJumpInfo>();
  const TRVDrawLineInfo* D = DrawItems[DrawItemNo];
  J->RVData = this;
  J->Width = D->Width;
  J->Height = D->Height;
  J->Id = Id;
  J->DrawItemNo = DrawItemNo;
  J->Cursor = Cursor;
  (List ? *List : Jumps).push_back(std::move(J));
}

void TCustomRVFormattedData::ApplyTextStyle(int32_t StyleNo, int ItemNo, TCanvas& Canvas, const TRVScreenDeviceRes& Res,
                                            TRVFormatState& State) {
  // Code that changes the canvas font by other means must set LastTextStyleNo to -1, or the next
  // text of the same style would be measured with the wrong font.
  if (StyleNo == State.LastTextStyleNo) return;
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  Pass_->Style->ApplyStyle(Canvas, StyleNo, ParaBiDiMode(Item->ParaNo), (Pass_->Flags & rvflCanUseStylePPI) != 0);
  const TFontInfo& Font = *Pass_->Style->TextStyles().GetItem(StyleNo);
  // Spacing is given in screen pixels: 4 at 96 ppi becomes 25 on a 600 ppi device. At equal
  // resolutions nothing needs converting.
  if (Font.CharSpacing != 0 && Res.ScreenPpiX != Res.DevicePpiX)
    Canvas.SetTextCharacterExtra(MulDiv(Font.CharSpacing, Res.DevicePpiX, Res.ScreenPpiX));
  Canvas.GetTextMetrics(State.TextMetric);
  // The shift is a percentage of the text height: height 20 and VShift 30 give 6.
  State.VShiftOffset = MulDiv(State.TextMetric.tmHeight, Font.VShift, 100);
  State.LastTextStyleNo = StyleNo;
  // The width cache is selected last, once the canvas has its final font and spacing.
  Pass_->TextWidths.Select(Canvas);
  Pass_->WidthsStyleNo = StyleNo;
}

// Returns the indents in the units of the styles; callers scale them. LineIndent is for the line
// being opened, while LeftIndent stays the paragraph's.
void TCustomRVFormattedData::GetIndents(int ItemNo, bool IsParaStart, int32_t& LeftIndent, int32_t& RightIndent,
                                        int32_t& LineIndent, int& ParaStartItemNo) {
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  const TParaInfo& Para = *Pass_->Style->ParaStyles().GetItem(Item->ParaNo);
  // ParaStartItemNo is a cache kept by the caller. An index at or before ItemNo is taken as valid,
  // so it has to be reset when a new paragraph begins.
  if (ParaStartItemNo < 0 || ParaStartItemNo > ItemNo) ParaStartItemNo = GetFirstParaItem(ItemNo);
  const TRVListLevel* Level = nullptr;
  const TCustomRVItemInfo* First = GetItem(ParaStartItemNo);
  if (const auto* Marker = AsMarker(First)) Level = Marker->GetLevelInfo(Pass_->Style);
  // The paragraph at the top of this document does not begin here: its list level may come from
  // GetFirstParaListLevel, and its first line gets neither the marker indent nor the first-line
  // indent.
  if ((StateFlags & rvstFirstParaAborted) && ParaStartItemNo == 0) {
    int32_t ListNo = -1, LevelNo = -1;
    if (!Level && GetFirstParaListLevel(ListNo, LevelNo)) Level = GetListLevel(Pass_->Style, ListNo, LevelNo);
    IsParaStart = false;
  }
  if (Level) {
    // Only the marker that opens the paragraph uses MarkerIndent. With 24 for the marker and 48
    // for the level, the marker's line starts at 24 and wrapped lines at 48. In right-to-left text
    // this value goes to the right side instead.
    const int32_t Base = IsParaStart && Item->StyleNo == rvsListMarker ? Level->MarkerIndent : Level->LeftIndent;
    if (ParaBiDiMode(Item->ParaNo) == rvbdRightToLeft) {
      RightIndent = Base;
      LineIndent = LeftIndent = Para.LeftIndent;
    } else {
      LineIndent = LeftIndent = Base;
      RightIndent = Para.RightIndent;
    }
    return;
  }
  LeftIndent = LineIndent = Para.LeftIndent;
  RightIndent = Para.RightIndent;
  // List paragraphs have returned above, so FirstIndent never applies to them, nor to items that
  // fill the whole line.
  if (IsParaStart && Item->StartsParagraph() && !Item->TestTrait(itFullLine))
    LineIndent = CheckedAdd(LineIndent, Para.FirstIndent);
}

// Indents (device units) that would put a line of Width off the paper, left of its area (a
// cell, the window) or leave it less than a quarter of Width, at most an inch, to set text
// in are cut down: the line keeps that much room, as near where the indents put it as the area
// lets. The paragraph keeps its indents; True when they were cut.
bool TCustomRVFormattedData::FitIndents(const TRVScreenDeviceRes& Res, int32_t Width, int32_t& LineIndent,
                                        int32_t& RightIndent) {
  int32_t PaperLeft = -1, PaperRight = -1;
  GetPaperRoom(PaperLeft, PaperRight);
  // A negative width counts as 0, which keeps the lower bound of both clamps at or below the upper
  // one.
  const int64_t Room = std::max<int64_t>(0, Width);
  // With Width 400 at 96 ppi, min(100, 96) = 96 is kept free. A line indent of 350 is cut to 304,
  // and a right indent of 50 then to 0, since the left side is settled first.
  const int64_t MinWidth = std::min<int64_t>(Room / 4, std::max(0, Res.DevicePpiX));
  const int64_t Left =
      std::clamp<int64_t>(LineIndent, -std::max(0, PaperLeft >= 0 ? PaperLeft : Res.LeftMarginDev), Room - MinWidth);
  const int64_t Right =
      std::clamp<int64_t>(RightIndent, -std::max(0, PaperRight >= 0 ? PaperRight : Res.RightMarginDev),
                          std::max<int64_t>(0, Room - MinWidth - Left));
  if (Left == LineIndent && Right == RightIndent) return false;
  LineIndent = CheckedToInt32(Left);
  RightIndent = CheckedToInt32(Right);
  return true;
}

// Makes room above the baseline for a taller piece by moving the pieces already on the line down.
// From ascent 12 to 20, their tops and the baseline each move by 8, so the top of the line stays
// put.
void TCustomRVFormattedData::RaiseLine(TRVFormatState& State, int32_t NewAscent) {
  if (State.Ascent >= NewAscent) return;
  const int32_t D = CheckedSub(NewAscent, State.Ascent);
  // Walks back to the piece that opened the line, but not into draw items from before this pass.
  for (int I = State.DrawItemCount - 1; I >= PassFirstDrawItem_; --I) {
    TRVDrawLineInfo* L = DrawItems[I];
    L->Top = CheckedAdd(L->Top, D);
    if (L->FromNewLine) break;
  }
  State.BaseLine = CheckedAdd(State.BaseLine, D);
  State.Ascent = NewAscent;
}

// Ends the current line and sets up indents, width and left edge for the next. X, BaseLine and
// Ascent are left to the caller, who knows the height of the first piece.
void TCustomRVFormattedData::StartNewLine(int ItemNo, bool Wrapped, TCanvas& Canvas, const TRVScreenDeviceRes& Res,
                                          TRVFormatState& State) {
  // These three steps read the old line's width and left edge, so they must run before the values
  // are replaced below.
  if (Wrapped) CloseWrappedLine(Canvas, State);
  FinishPendingTab(State);
  FinishScreenLine(Res, CheckedAdd(State.LineWidth, State.LineLeft), Canvas, State.SkipFinish, State.ExtraSpace,
                   State.ExplicitBreak, State.DrawItemCount);
  int32_t LineIndent = 0;
  GetIndents(ItemNo, State.ExplicitBreak, State.LeftIndent, State.RightIndent, LineIndent, State.ParaStartItemNo);
  State.LeftIndent = ScaleX(Res, State.LeftIndent);
  State.RightIndent = ScaleX(Res, State.RightIndent);
  LineIndent = ScaleX(Res, LineIndent);
  const TCustomRVItemInfo* Item = GetItem(ItemNo);
  const TParaInfo& Para = *Pass_->Style->ParaStyles().GetItem(Item->ParaNo);
  // Paragraph spacing is added to the old line's descent, because the next top is put at baseline
  // plus descent: descent 4, space after 10 and space before 6 make 20. A line break inside a
  // paragraph and a wrapped line add none.
  if (State.ExplicitBreak && !Item->GetLineBreakBefore()) {
    if (ItemNo > 0)
      State.Descent = CheckedAdd(
          State.Descent, ScaleY(Res, Pass_->Style->ParaStyles().GetItem(GetItem(ItemNo - 1)->ParaNo)->SpaceAfter));
    State.Descent = CheckedAdd(State.Descent, ScaleY(Res, Para.SpaceBefore));
  }
  const int32_t Width = (Para.Options & rvpaoNoWrap) ? DocumentWidth : TextWidth;
  // A tab stop at the left indent stays on the line.
  if (FitIndents(Res, Width, LineIndent, State.RightIndent))
    State.LeftIndent = std::min(State.LeftIndent, CheckedSub(Width, State.RightIndent));
  // Width 600 with indents 30 and 20 gives a line width of 550; with a left margin of 5 the line
  // starts at 35. State.X counts from there.
  State.LineWidth = CheckedSub(Width, CheckedAdd(State.RightIndent, LineIndent));
  State.LineLeft = CheckedAdd(Res.LeftMarginDev, LineIndent);
}

// The text after a right or center tab is first placed directly behind it. Once its end is known,
// the tab is widened and the text moved to meet the stop. Must run before another tab or a new
// line.
void TCustomRVFormattedData::FinishPendingTab(TRVFormatState& State) {
  if (State.PendingTab < 0) return;
  // A stop beyond the line's right edge counts as that edge.
  State.PendingTabPos = std::min(State.PendingTabPos, CheckedAdd(State.LineWidth, State.LineLeft));
  const TRVDrawLineInfo* Last = DrawItems[State.DrawItemCount - 1];
  const int64_t End = int64_t(Last->Left) + Last->Width;
  TRVDrawLineInfo* Tab = DrawItems[State.PendingTab];
  const int64_t Pos = State.PendingTabPos;
  // For a stop at 300, right-aligned text ending at 250 moves by 50. Centered text from 200 to 260
  // moves by (100 + 40) / 2 = 70, to 270 to 330.
  int64_t Shift = State.PendingTabAlign == rvtaCenter ? ((Pos - Tab->Left - Tab->Width) + Pos - End) / 2 : Pos - End;
  // Text already too long for the stop stays where it is rather than moving back over the tab.
  if (Shift < 0) Shift = 0;
  const int32_t S = CheckedToInt32(Shift);
  Tab->Width = CheckedAdd(Tab->Width, S);
  for (int I = State.PendingTab + 1; I < State.DrawItemCount; ++I)
    DrawItems[I]->Left = CheckedAdd(DrawItems[I]->Left, S);
  // The next piece must follow the moved text.
  State.X = CheckedAdd(State.X, S);
  State.PendingTab = -1;
}

int32_t TCustomRVFormattedData::CenterTabWidth(int32_t Width, const TRVFormatState& State, int32_t TabPos) {
  // Less the distance from the stop to the line's right edge, not below 0.
  const int64_t W = int64_t(Width) - (int64_t(State.LineLeft) + State.LineWidth - TabPos);
  return W > 0 ? static_cast<int32_t>(W) : 0;
}

void TCustomRVFormattedData::FormatItem(const std::string* DisplayText, const std::string* RawText, int32_t StartOffs,
                                        int32_t Length, int ItemNo, TCanvas& Canvas, const TRVScreenDeviceRes& Res,
                                        TRVFormatState& State) {
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  // Only the item's first part opens a paragraph; a later part (StartOffs above 0) must not bring
  // in paragraph spacing again.
  if (!Item->GetContinuesPara() && StartOffs == 0) {
    State.ExplicitBreak = true;
    State.SpaceAbsorbed = false;
  }
  if (Item->StyleNo >= 0) {
    if (!RawText) RawText = &GetItemTextRaw(ItemNo);
    FormatTextItem(DisplayText ? *DisplayText : *RawText, *RawText, StartOffs, Length, ItemNo, Canvas, Res, State);
  } else if (Item->TestTrait(itFullLine)) {
    FormatFullLineItem(ItemNo, Canvas, Res, State);
  } else {
    FormatRectItem(ItemNo, Canvas, Res, State);
  }
}

// Measures the item, decides whether it fits the current line, then either lifts that line to the
// item's height or opens a new one. The draw item is inserted last, when its place and size are
// known.
void TCustomRVFormattedData::FormatRectItem(int ItemNo, TCanvas& Canvas, const TRVScreenDeviceRes& Res,
                                            TRVFormatState& State) {
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  const TParaInfo& Para = *Pass_->Style->ParaStyles().GetItem(Item->ParaNo);
  auto* Rect = dynamic_cast<TRVRectItemInfo*>(Item);
  auto* NonText = dynamic_cast<TRVNonTextItemInfo*>(Item);
  std::unique_ptr<TRVDrawLineInfo> D;
  if (Pass_->Flags & rvflPrintingLayout) Item->CreatePrintLineInfo(this, Res, D);
  // Painting reads a marker's glyph shift from its own kind of draw item.
  if (!D && AsMarker(Item)) D = std::make_unique<TRVMarkerDrawLineInfo>();
  if (!D) D = std::make_unique<TRVDrawLineInfo>();
  int XShift = 0, Descent0 = 0;
  const int32_t Indents = CheckedAdd(CheckedAdd(Para.LeftIndent, Para.RightIndent), Para.FirstIndent);
  // Room is what the item may fill, with the first-line indent taken off too; when the indents
  // have to be cut, it follows the cut ones.
  int32_t Room = CheckedSub(TextWidth, ScaleX(Res, Indents));
  if (int32_t Left = ScaleX(Res, CheckedAdd(Para.LeftIndent, Para.FirstIndent)), Right = ScaleX(Res, Para.RightIndent);
      FitIndents(Res, TextWidth, Left, Right))
    Room = CheckedSub(TextWidth, CheckedAdd(Left, Right));
  Item->MeasureForWidth(Room, D.get(), (Pass_->Flags & rvflPrintingMeasure) != 0, &Canvas, this, &Res, XShift, Descent0,
                        State.NestedFlag);
  // Forces ApplyTextStyle to set the font again for the next text.
  if (Item->TestTrait(itChangesFont)) State.LastTextStyleNo = -1;
  int32_t W = 0, H = 0;
  // Items laid out to a width have left their size in D; the others report screen pixels, which
  // are scaled here.
  if (Item->TestStyledTrait(stWidthDependent, Pass_->Style)) {
    W = D->Width;
    H = D->Height;
  } else {
    W = NonText ? ScaleX(Res, NonText->GetTotalWidth()) : 0;
    H = NonText ? ScaleY(Res, NonText->GetTotalHeight()) : 0;
    Descent0 = ScaleY(Res, Descent0);
    // A picture larger than the page's text area is laid out scaled down to fit it.
    if (const auto* Picture = dynamic_cast<const TRVGraphicItemInfo*>(Item);
        Picture && (Pass_->Flags & rvflPrintingLayout) && Picture->GetFittedPrintSize(this, Res, W, H)) {
      // The fitted size is that of the picture alone, so the spacing is added for both sides.
      W = CheckedAdd(W, 2 * ScaleX(Res, Picture->Spacing));
      H = CheckedAdd(H, 2 * ScaleY(Res, Picture->Spacing));
    }
  }
  const bool IsTab = Item->StyleNo == rvsTab;
  int32_t TabPos = 0;
  std::string Leader;
  TRVTabAlign TabAlign = rvtaLeft;
  if (IsTab) {
    // An earlier tab is settled first, as this moves State.X, from which the next stop is looked
    // up.
    FinishPendingTab(State);
    Pass_->Style->GetNextTab(Item->ParaNo, State.X + State.LineLeft, Res, TabPos, Leader, TabAlign, rvbdUnspecified,
                             State.LeftIndent, State.RightIndent);
    // A right tab's text ends at the line's right edge when its stop lies past it, on this line
    // as on the next, which has no more room: the tab stays on its line. A stop at a document's
    // own text width lands past the edge by its rounding to device units and the page's.
    if (TabAlign == rvtaRight)
      TabPos = CheckedToInt32(std::min<int64_t>(TabPos, int64_t(State.LineLeft) + State.LineWidth));
    W = CheckedSub(TabPos, CheckedAdd(State.X, State.LineLeft));
    // A right or center tab that fits gives its width up to the text behind it. One that does not
    // fit keeps its full width, so the test below sends it to the next line.
    if (int64_t(State.X) + W <= State.LineWidth) {
      if (TabAlign == rvtaRight)
        W = 0;
      else if (TabAlign == rvtaCenter)
        W = CenterTabWidth(W, State, TabPos);
    }
  }
  // A positive shift raises the item: height 40 at 25 percent gives 10, while an absolute shift is
  // in screen pixels.
  int32_t Shift = 0;
  const int32_t AssociatedStyle = Item->GetAssociatedTextStyleNo();
  if (AssociatedStyle >= 0)
    Shift = CheckedToInt32(int64_t(H) * Pass_->Style->TextStyles().GetItem(AssociatedStyle)->VShift / 100);
  else if (Rect)
    Shift = Rect->VShiftAbs ? ScaleY(Res, Rect->VShift) : CheckedToInt32(int64_t(H) * Rect->VShift / 100);
  const bool Middle = Rect && Rect->VAlign == rvvaMiddle;
  // What follows a list marker stays on its line even when too wide, or the marker would stand
  // alone.
  const bool AfterMarker = ItemNo > 0 && GetItem(ItemNo - 1)->StyleNo == rvsListMarker;
  const bool MultiPart = dynamic_cast<TRVMultiDrawItemInfo*>(D.get()) != nullptr;
  bool FromNewLine = false;
  int32_t Top = 0;
  if (Item->GetContinuesPara() && !MultiPart &&
      (int64_t(State.X) + W <= State.LineWidth || (Para.Options & rvpaoNoWrap) || AfterMarker)) {
    // Above is the part over the baseline. With H 40 and no descent or shift it is 40: on a line
    // with baseline 100 and ascent 12 the baseline moves to 128, and Top is 88, the line's old
    // top. A middle-aligned item has 20 above and 20 below.
    const int32_t Above = CheckedAdd(Middle ? H / 2 : CheckedSub(H, Descent0), Shift);
    RaiseLine(State, Above);
    Top = CheckedSub(State.BaseLine, Above);
    State.Descent = std::max(State.Descent, CheckedSub(H, Above));
  } else {
    // Must be cleared before StartNewLine, which would otherwise treat the wrapped line as a new
    // paragraph with its spacing and first-line indent.
    if (Item->GetContinuesPara()) State.ExplicitBreak = false;
    StartNewLine(ItemNo, Item->GetContinuesPara(), Canvas, Res, State);
    FromNewLine = true;
    State.X = 0;
    State.BaseLine = CheckedAdd(State.BaseLine, State.ExtraSpace);
    State.ExtraSpace = 0;
    // BaseLine and Descent still belong to the line above. With 100 and 20, an item 40 high gets
    // Top 120 and baseline 160; Descent may be replaced only after both are computed.
    Top = CheckedAdd(State.BaseLine, State.Descent);
    State.Ascent = CheckedAdd(Middle ? H / 2 : CheckedSub(H, Descent0), Shift);
    State.BaseLine = CheckedAdd(State.BaseLine, CheckedAdd(State.Descent, State.Ascent));
    State.Descent = CheckedSub(H, State.Ascent);
  }
  const int32_t Left = CheckedAdd(CheckedAdd(State.X, State.LineLeft), XShift);
  // The stop is looked up again because a new line may have changed both the position and the
  // indents.
  if (IsTab) {
    Pass_->Style->GetNextTab(Item->ParaNo, Left, Res, TabPos, Leader, TabAlign, rvbdUnspecified, State.LeftIndent,
                             State.RightIndent);
    static_cast<TRVTabItemInfo*>(Item)->Leader = Leader;
    W = CheckedSub(TabPos, Left);
    if (TabAlign == rvtaRight) {
      W = 0;
    } else if (TabAlign == rvtaCenter) {
      W = CenterTabWidth(W, State, TabPos);
    }
    // Remembers the index this tab is about to get in DrawItems, so that FinishPendingTab can
    // widen it once the text behind it is placed.
    if (TabAlign != rvtaLeft) {
      State.PendingTab = State.DrawItemCount;
      State.PendingTabAlign = TabAlign;
      State.PendingTabPos = TabPos;
    }
  }
  State.X = CheckedAdd(State.X, CheckedAdd(W, XShift));
  D->SetPlace(Left, Top, ItemNo, FromNewLine);
  D->Offs = 0;
  D->Length = 0;
  D->SetExtent(W, H);
  RecordFirstDrawLine(Item, State.DrawItemCount);
  DrawItems.InsertLine(State.DrawItemCount, std::move(D));
  // AddJump needs the inserted draw item and takes JumpCount before NumberJump runs. NumberJump is
  // called even when no hyperlink areas are recorded.
  if (Item->TestStyledTrait(stJump, Pass_->Style)) {
    if (Pass_->Flags & rvflUseJumps) AddJump(State.DrawItemCount, JumpCount, Item->GetJumpCursor(Pass_->Style));
    NumberJump(ItemNo, *Item);
  }
  ++State.DrawItemCount;
  State.ExplicitBreak = false;
}

// Ends the line above and puts the item on one of its own, whether or not the paragraph continues.
void TCustomRVFormattedData::FormatFullLineItem(int ItemNo, TCanvas& Canvas, const TRVScreenDeviceRes& Res,
                                                TRVFormatState& State) {
  TCustomRVItemInfo* Item = GetItem(ItemNo);
  const TParaInfo& Para = *Pass_->Style->ParaStyles().GetItem(Item->ParaNo);
  FinishPendingTab(State);
  int32_t Unused = 0;
  FinishScreenLine(Res, CheckedAdd(State.LineWidth, State.LineLeft), Canvas, State.SkipFinish, Unused, true,
                   State.DrawItemCount);
  State.ExtraSpace = 0;
  if (ItemNo > 0)
    State.Descent = CheckedAdd(
        State.Descent, ScaleY(Res, Pass_->Style->ParaStyles().GetItem(GetItem(ItemNo - 1)->ParaNo)->SpaceAfter));
  State.Descent = CheckedAdd(State.Descent, ScaleY(Res, Para.SpaceBefore));
  std::unique_ptr<TRVDrawLineInfo> D;
  if (Item->StyleNo == rvsBreak) {
    // A break also gets the space before of paragraph style 0, on top of its own paragraph's.
    State.Descent = CheckedAdd(State.Descent, ScaleY(Res, Pass_->Style->ParaStyles().GetItem(0)->SpaceBefore));
    // Five screen pixels in device units. With H = 5 the break is 11 high: the baseline lies 6
    // below its top, and the remaining 5 are the descent.
    const int32_t H = MulDiv(5, Res.DevicePpiY, Res.ScreenPpiY);
    D = std::make_unique<TRVDrawLineInfo>();
    D->InitAt(Res.LeftMarginDev, CheckedAdd(State.BaseLine, State.Descent), TextWidth, 2 * H + 1, ItemNo, true);
    State.BaseLine = CheckedAdd(State.BaseLine, CheckedAdd(State.Descent, H + 1));
    State.Descent = State.Ascent = H;
  } else {
    // The first-line indent plays no part here; only the left and right indents narrow the line.
    int32_t LineWidth = CheckedSub(TextWidth, ScaleX(Res, CheckedAdd(Para.LeftIndent, Para.RightIndent)));
    int32_t X0 = CheckedAdd(Res.LeftMarginDev, ScaleX(Res, Para.LeftIndent));
    if (int32_t Left = ScaleX(Res, Para.LeftIndent), Right = ScaleX(Res, Para.RightIndent);
        FitIndents(Res, TextWidth, Left, Right)) {
      LineWidth = CheckedSub(TextWidth, CheckedAdd(Left, Right));
      X0 = CheckedAdd(Res.LeftMarginDev, Left);
    }
    if (Pass_->Flags & rvflPrintingLayout) Item->CreatePrintLineInfo(this, Res, D);
    if (!D) D = std::make_unique<TRVDrawLineInfo>();
    int XShift = 0, Descent0 = 0;
    Item->MeasureForWidth(LineWidth, D.get(), (Pass_->Flags & rvflPrintingMeasure) != 0, &Canvas, this, &Res, XShift,
                          Descent0, State.NestedFlag);
    if (Item->TestTrait(itChangesFont)) State.LastTextStyleNo = -1;
    auto* NonText = dynamic_cast<TRVNonTextItemInfo*>(Item);
    D->SetExtent(NonText ? ScaleX(Res, NonText->GetTotalWidth()) : 0,
                 NonText ? ScaleY(Res, NonText->GetTotalHeight()) : 0);
    // A print record that keeps the size of its own device layout (a table's) decides.
    const int32_t W = D->Width, H = D->Height;
    // With a line of 500 and an item of 300, right alignment adds 200 and centering 100. An item
    // 600 wide sticks out to the left by 100 when right-aligned, but stays at the left indent when
    // centered.
    if (Para.Alignment == rvaRight)
      X0 = CheckedAdd(X0, CheckedSub(LineWidth, W));
    else if (Para.Alignment == rvaCenter)
      X0 = CheckedAdd(X0, CheckedToInt32(std::max<int64_t>(0, (int64_t(LineWidth) - W) / 2)));
    D->SetPlace(CheckedAdd(X0, XShift), CheckedAdd(State.BaseLine, State.Descent), ItemNo, true);
    // The baseline is the item's bottom edge and nothing hangs below it, so the next line's top
    // starts from there.
    State.BaseLine = CheckedAdd(State.BaseLine, CheckedAdd(State.Descent, H));
    State.Ascent = H;
    State.Descent = 0;
  }
  RecordFirstDrawLine(Item, State.DrawItemCount);
  DrawItems.InsertLine(State.DrawItemCount, std::move(D));
  ++State.DrawItemCount;
  // Whatever follows starts a line of its own.
  State.X = 0;
  // Even an item of zero width fails the fit test against this value, since 0 <= -1 is false.
  State.LineWidth = -1;
  State.ExplicitBreak = false;
}

}  // namespace quillamy
