/*
 * Breaks a formatted document into pages and draws a page onto a canvas. FormatPages lays the
 * document out against the printer canvas, then calls FormatNextPage until the draw items run out;
 * a page record holds its first draw item, the part of that item it opens with and the document Y
 * its top stands for. DrawPage turns the record back into a range of draw items and draws the
 * background, the paragraph backgrounds and then the items. The state of the running drawing sits
 * in a scope found by object, so DrawBackToBitmap can tell what lies under the current item. Page
 * positions are device pixels, bitmaps screen pixels.
 */
#include "layout/rv_printable_data.h"

#include <algorithm>
#include <cstdint>

#include "model/rv_background.h"
#include "model/rv_graphic_funcs.h"
#include "model/rv_graphic_item.h"
#include "model/rv_item.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/base/thread_scope.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/device_caps.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/metafile_canvas.h"

namespace quillamy {

namespace {

// Heights left on a page, kept in range whatever the page height given.
int32_t Clamp32(int64_t V) { return static_cast<int32_t>(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); }

// A JPEG picture shown whole on a device that takes JPEG data is drawn as itself, so the page
// keeps the picture's own file; a part of one split over pages prints through a bitmap.
bool DrawsJpegAsItself(const TCustomRVItemInfo& Item, const TCanvas& Canvas, int Part) {
  const auto* Recorder = dynamic_cast<const TMetafileCanvas*>(&Canvas);
  // Part counts from 0, and -1 stands for an item drawn whole, so a value of 0 or more rules the
  // picture out here.
  if (Part >= 0 || !Recorder || !Recorder->GetTakesJpeg()) return false;
  const auto* Picture = dynamic_cast<const TRVGraphicItemInfo*>(&Item);
  return Picture && dynamic_cast<const TJPEGImage*>(Picture->Image.get());
}

}  // namespace

// ---- page drawing ----

TCustomPrintableRVData::TCustomPrintableRVData() = default;
TCustomPrintableRVData::~TCustomPrintableRVData() = default;

// Finds the state that DrawPageWith put in scope for this object. It is null when this object is
// not drawing a page, so callers test it before use.
TRVPageDrawing* TCustomPrintableRVData::Drawing() const { return TThreadScope<TRVPageDrawing>::Find(this); }

bool TCustomPrintableRVData::DrawingPreview() const {
  const TRVPageDrawing* D = Drawing();
  return D && D->Preview;
}

bool TCustomPrintableRVData::DrawingPreviewCorrection() const {
  const TRVPageDrawing* D = Drawing();
  return D && D->PreviewCorrection;
}

// Page numbers start at 1, so 0 tells the caller that no page is being drawn.
int TCustomPrintableRVData::GetPageBeingDrawn() const {
  const TRVPageDrawing* D = Drawing();
  return D ? D->PageNo : 0;
}

// Gives the inclusive range of draw items on a page, with PageNo counted from 1 and not checked
// here. StartPart counts from 1 with 0 for "not split", Part from 0 with -1: StartPart 3 gives
// Part 2. Without pages the whole document is one range.
void TCustomPrintableRVData::GetDrawItemsRange(int PageNo, int& First, int& Part, int& Last) {
  if (Pages.Count() == 0) {
    First = 0;
    Part = -1;
    Last = DrawItems.Count() - 1;
    return;
  }
  const TRVPageInfo& P = Pages[PageNo - 1];
  First = P.StartDrawItemNo;
  Part = P.StartPart - 1;
  if (PageNo == Pages.Count()) {
    Last = DrawItems.Count() - 1;
  } else {
    const TRVPageInfo& Next = Pages[PageNo];
    Last = Next.StartDrawItemNo - 1;
    // When the next page opens with a second or later part, an earlier part of that item ends this
    // page. If the next page starts at item 7 with StartPart 2, Last is 7; with StartPart 0 or 1
    // it is 6.
    if (Next.StartPart >= 2) ++Last;
  }
}

// A background picture is rendered at screen resolution and then printed scaled to the page; a
// plain colour is filled directly. The bitmap stays in Page.PageBack, because DrawBackToBitmap
// later copies from it what lies under an item.
void TCustomPrintableRVData::DrawPageBackground(TCanvas& Canvas, TRVPageDrawing& Page, const TRVScreenDeviceRes& Res,
                                                int32_t AreaLeft) {
  const TColor Color = GetColor();
  const int32_t Top = GetPrintableAreaTop();
  const TRVBackground* Back = GetPageBackground();
  if (Back && Back->Style != bsNoBitmap && Back->GetImage() && !Back->GetImage()->GetEmpty()) {
    const int32_t W = DeviceToScreenX(GetWidth(), Res), H = DeviceToScreenY(GetHeight(), Res);
    if (W > 0 && H > 0) {
      // Drawn unscrolled, so a tiled-and-scrolled background tiles from the page's corner; the
      // background object itself is left as it is.
      Page.PageBack = std::make_unique<TBitmap>(W, H);
      // The bitmap needs some fill around or behind the picture, so a document without a colour
      // gets white here, while the plain fill below is simply left out.
      const TColor Fill = Color == clNone ? clWhite : ConvertBackColor(Color, GetColorMode());
      Back->Draw(Page.PageBack->Canvas(), TRect{0, 0, W, H}, false, Fill, H, W, 0, 0, 0, 0);
      PrintGraphic(Canvas, AreaLeft, Top, true, *Page.PageBack, Res, H, W);
      return;
    }
  }
  // NoFill holds back the plain colour only; a background picture has been drawn by now.
  if (NoFill || Color == clNone) return;
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(ConvertBackColor(Color, GetColorMode()));
  // The clear pen keeps an outline off the filled area. Afterwards the pen is left solid and the
  // brush clear, as DrawPageWith set it before the background.
  Canvas.Pen().SetStyle(psClear);
  Canvas.FillRect(TRect{AreaLeft, Top, CheckedAdd(AreaLeft, GetWidth()), CheckedAdd(Top, GetHeight())});
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Brush().SetStyle(bsClear);
}

// Draws the background and border of the paragraph that draw item i belongs to, as far as it lies
// on this page. The box is the union of the vertical extents of its draw items from i to the next
// paragraph or to Last, so a paragraph running over two pages gets a box on both.
void TCustomPrintableRVData::DrawParaBackOnPage(TCanvas& Canvas, int i, int First, int Part, int Last, int32_t TopY,
                                                int32_t TopYAfterSplit, int32_t AreaLeft,
                                                const TRVScreenDeviceRes& Res) {
  TRVStyle* Style = GetRVStyle();
  const TCustomRVItemInfo* Item = GetItem(DrawItems[i]->ItemNo);
  const TParaInfo& Para = *Style->ParaStyles().GetItem(Item->ParaNo);
  // With a handler for OnDrawParaBack the paragraph goes on even without border and colour, since
  // the handler may draw something.
  if (Para.Border().Style == rvbNone && Para.Background().Color == clNone && !Style->OnDrawParaBack) return;

  int32_t Left = CheckedAdd(AreaLeft, ScreenToDeviceX(CheckedAdd(GetLeftMargin(), Para.LeftIndent), Res));
  // A hanging first line reaches left of the paragraph's indent, and the box must cover it:
  // LeftIndent 40 and FirstIndent -20 start the box 20 screen pixels from the margin.
  if (Para.FirstIndent < 0) Left = CheckedAdd(Left, ScreenToDeviceX(Para.FirstIndent, Res));
  const int32_t Right = CheckedSub(CheckedAdd(AreaLeft, GetWidth()),
                                   ScreenToDeviceX(CheckedAdd(GetRightMargin(), Para.RightIndent), Res));

  // The vertical extent of one draw item on the page (page coordinates), where the page draws
  // it: a part at the top of the page lies at -TopY, and what follows that part is placed from
  // the document Y after it.
  const bool StartsWithPart = i == First && Part >= 0;
  auto Extent = [&](int j, int32_t& T, int32_t& B) {
    const TRVDrawLineInfo* D = DrawItems[j];
    const auto* M = dynamic_cast<const TRVMultiDrawItemInfo*>(D);
    if (StartsWithPart && j == First && M && Part < static_cast<int>(M->Parts.size())) {
      T = -TopY;
      B = CheckedSub(M->Parts[static_cast<size_t>(Part)]->Height, TopY);
      return;
    }
    // For a paragraph further down the page, TopY already holds the value after the split, because
    // DrawPageWith switches it once the part at the top is drawn.
    const int32_t Shift = StartsWithPart ? TopYAfterSplit : TopY;
    T = CheckedSub(D->Top, Shift);
    // A split item that ends the page shows only its first part here, so its full height would
    // stretch the box past the page's content.
    if (j == Last && j != First && M && !M->Parts.empty())
      B = CheckedAdd(T, M->Parts.front()->Height);
    else
      B = CheckedAdd(CheckedAdd(T, D->Height), D->ExtraSpaceBelow);
  };
  int32_t Top, Bottom;
  Extent(i, Top, Bottom);
  for (int j = i + 1; j <= Last; ++j) {
    // Pieces of one item never start a new paragraph, so the item is asked only when the item
    // number changes.
    if (DrawItems[j]->ItemNo != DrawItems[j - 1]->ItemNo && GetItem(DrawItems[j]->ItemNo)->StartsParagraph()) break;
    int32_t T, B;
    Extent(j, T, B);
    Top = std::min(Top, T);
    Bottom = std::max(Bottom, B);
  }
  TRect R{Left, Top, Right, Bottom};
  // PrepareDrawScaled adjusts the rectangle it is given, so it gets a copy and the border is drawn
  // from the unchanged box.
  TRect Back = R;
  Para.Background().PrepareDrawScaled(Back, Res);
  Style->DrawParaBack(Canvas, Item->ParaNo, Back, true, GetColorMode());
  Para.Border().DrawScaled(R, Canvas, Res, GetColorMode());
}

// Fills Bitmap with what the page shows under the current item. Left and Top say where the
// bitmap's corner lies in the print area, in screen pixels; with Convert they are replaced by the
// current item's own position. Outside a page drawing, or before an item is current, the bitmap
// stays untouched.
void TCustomPrintableRVData::DrawBackToBitmap(int32_t Left, int32_t Top, bool Convert, int Part,
                                              const TRVScreenDeviceRes& Res, TBitmap& Bitmap) {
  const TRVPageDrawing* D = Drawing();
  if (!D || !D->CurrentDrawItem) return;
  if (Convert) {
    Left = DeviceToScreenX(D->CurrentDrawItem->Left, Res);
    Top = DeviceToScreenY(CheckedSub(D->CurrentY, GetPrintableAreaTop()), Res);
  }
  TCustomRVItemInfo* Item = GetItem(D->CurrentDrawItem->ItemNo);
  TColor Color = GetRVStyle()->ParaStyles().GetItem(Item->ParaNo)->Background().Color;
  TCanvas& C = Bitmap.Canvas();
  if (Color == clNone && D->PageBack) {
    // The page picture is shifted so that its pixel at Left, Top lands in the bitmap's corner: for
    // 30 and 50 it is drawn at -30, -50. A paragraph colour hides the picture and so takes the
    // other branch.
    C.Draw(-Left, -Top, *D->PageBack);
  } else {
    if (Color == clNone) Color = GetColor();
    if (Color == clNone) Color = clWhite;
    C.Brush().SetStyle(bsSolid);
    C.Brush().SetColor(ConvertBackColor(Color, GetColorMode()));
    C.FillRect(TRect{0, 0, Bitmap.GetWidth(), Bitmap.GetHeight()});
  }
  // Part 0 leaves out the item's own background; DrawNonTextItem passes -1 and gets it.
  if (Part != 0) PaintCurrentItemBackground(Left, Top, Res, Bitmap);
}

void TCustomPrintableRVData::PaintCurrentItemBackground(int32_t Left, int32_t Top, const TRVScreenDeviceRes& Res,
                                                        TBitmap& Bitmap) {
  const TRVPageDrawing* D = Drawing();
  if (!D || !D->CurrentDrawItem) return;
  const TRVDrawLineInfo& Current = *D->CurrentDrawItem;
  // The item's position relative to the bitmap's corner. After a converting DrawBackToBitmap both
  // offsets are 0, since Left and Top were computed from the same values.
  const int32_t L = DeviceToScreenX(Current.Left, Res) - Left;
  const int32_t T = DeviceToScreenY(CheckedSub(D->CurrentY, GetPrintableAreaTop()), Res) - Top;
  GetItem(Current.ItemNo)
      ->PaintBackgroundPart(Bitmap.Canvas(), L, T, L + DeviceToScreenX(Current.Width, Res),
                            T + DeviceToScreenY(Current.Height, Res), GetColorMode());
}

// Draws an item that is not text, either through the Work bitmap and then scaled onto the page, or
// by letting the item draw itself in device pixels. Y is the page position chosen by the caller,
// which for a part at the top differs from the item's document position.
void TCustomPrintableRVData::DrawNonTextItem(TCanvas& Canvas, TRVPageDrawing& Page, TRVDrawLineInfo& D,
                                             TCustomRVItemInfo& Item, int32_t Y, int Part, int32_t AreaLeft,
                                             const TRVScreenDeviceRes& Res, TBitmap& Work) {
  TRVStyle* Style = GetRVStyle();
  const int32_t X = CheckedAdd(D.Left, AreaLeft);
  if (Item.TestStyledTrait(stPrintAsBitmap, Style) && !DrawsJpegAsItself(Item, Canvas, Part)) {
    const auto* M = dynamic_cast<const TRVMultiDrawItemInfo*>(&D);
    int32_t H = Item.GetContentHeight(Style);
    if (Part >= 0 && M && Part < static_cast<int>(M->Parts.size()))
      H = DeviceToScreenY(M->Parts[static_cast<size_t>(Part)]->Height, Res);
    // An item that takes the full line is as wide as the space from its left edge to the right
    // margin; W is in screen pixels, like the bitmap.
    const int32_t W =
        Item.TestTrait(itFullLine)
            ? DeviceToScreenX(CheckedSub(CheckedSub(GetWidth(), ScreenToDeviceX(GetRightMargin(), Res)), D.Left), Res)
            : Item.GetContentWidth(Style);
    // Nothing can be shown in an empty area, and the bitmap is not sized to zero or less.
    if (W <= 0 || H <= 0) return;
    const int32_t Left = CheckedAdd(X, ScreenToDeviceX(Item.GetHorzMargin(), Res));
    const int32_t Top = CheckedAdd(Y, ScreenToDeviceY(Item.GetVertMargin(), Res));
    // A picture larger than the page's text area is drawn scaled down to it (device pixels).
    int32_t FitW = 0, FitH = 0;
    const auto* Picture = Part < 0 ? dynamic_cast<const TRVGraphicItemInfo*>(&Item) : nullptr;
    const bool Fitted = Picture && Picture->GetFittedPrintSize(this, Res, FitW, FitH);
    // A picture shown at another size than its own is drawn into the bitmap at its own size: a
    // bitmap of the size shown would cost the area shown, however small the picture.
    int32_t BitmapW = W, BitmapH = H;
    if (const auto* P = dynamic_cast<const TRVGraphicItemInfo*>(&Item); P && P->RendersAtOwnSize(Page.Preview)) {
      const TGraphic& Own = *P->Image;
      if (!Own.GetTransparent()) {
        // It covers the bitmap: only that much of what lies under it is needed.
        BitmapW = Own.GetWidth();
        if (Part < 0) BitmapH = Own.GetHeight();
      } else if (Part < 0 && int64_t{W} * H > int64_t{Own.GetWidth()} * Own.GetHeight()) {
        // What lies under a transparent picture shown larger shows through it on the page.
        Canvas.StretchDraw(Fitted ? Bounds(Left, Top, FitW, FitH)
                                  : Bounds(Left, Top, ScreenToDeviceX(W, Res), ScreenToDeviceY(H, Res)),
                           Own);
        return;
      }
    }
    Work.SetSize(BitmapW, BitmapH);
    // The current item and its Y must be set before DrawBackToBitmap, which reads them from the
    // page state to find the colours and background under the item.
    Page.CurrentDrawItem = &D;
    Page.CurrentY = Y;
    // The corner passed includes the item's margins, as the bitmap holds only its content; hence
    // no conversion to the item's bare position.
    DrawBackToBitmap(CheckedAdd(DeviceToScreenX(D.Left, Res), Item.GetHorzMargin()),
                     CheckedAdd(DeviceToScreenY(CheckedSub(Y, GetPrintableAreaTop()), Res), Item.GetVertMargin()),
                     false, -1, Res, Work);
    // An item that reports it rendered nothing leaves the page as it is, without even the
    // background prepared in the bitmap.
    if (!Item.RenderToBitmap(Work, Page.Preview, this, &D, Part, GetColorMode())) return;
    if (Fitted)
      Canvas.StretchDraw(Bounds(Left, Top, FitW, FitH), Work);
    else
      PrintGraphic(Canvas, Left, Top, true, Work, Res, H, W);
    return;
  }
  // Documents printed inside the item (table cells) ask what lies under them.
  Page.CurrentDrawItem = &D;
  Page.CurrentY = Y;
  Item.RenderForPrint(Canvas, X, Y, this, Res, GetColorMode(), &D, Part);
}

// Draws one piece of a text item: colours and font of its style first, then the optional handler
// for the background, then the text over it.
void TCustomPrintableRVData::DrawTextItem(TCanvas& Canvas, int i, TRVDrawLineInfo& D, TCustomRVItemInfo& Item,
                                          int32_t TopY, int32_t AreaLeft, bool PreviewCorrection, bool Preview,
                                          const TRVScreenDeviceRes& Res) {
  TRVStyle* Style = GetRVStyle();
  const int32_t StyleNo = Item.ResolveStyleNo(Style);
  const TFontInfo& Font = *Style->TextStyles().GetItem(StyleNo);
  const TRVBiDiMode ParaBiDi = GetParaBiDiMode(Item.ParaNo);
  Style->ApplyStyleColor(Canvas, StyleNo, 0, true, GetColorMode());
  Style->ApplyStyle(Canvas, StyleNo, ParaBiDi, UseCustomPixelsPerInch());
  // Character spacing is stored in screen pixels and has to grow with the device resolution, as
  // the text positions do.
  if (Font.CharSpacing != 0) Canvas.SetTextCharacterExtra(ScreenToDeviceX(Font.CharSpacing, Res));
  const int32_t X = CheckedAdd(D.Left, AreaLeft);
  const int32_t Y = CheckedSub(D.Top, TopY);
  if (Style->OnDrawTextBack) Style->DrawTextBack(Canvas, D.ItemNo, StyleNo, this, X, Y, D.Width, D.Height, 0);
  // The piece ends a wrapped line when the item goes on in the next line.
  const bool WrapEnd =
      i + 1 < DrawItems.Count() && DrawItems[i + 1]->ItemNo == D.ItemNo && DrawItems[i + 1]->FromNewLine;
  const std::string Text = PrepareDisplayText(DrawItems.GetLineText(i, Items()), Font, WrapEnd, true, false);
  Style->DrawStyleText(Text, Canvas, D.ItemNo, D.Offs, StyleNo, this, D.SpaceBefore, X, Y, D.Width, D.Height, 0, true,
                       Preview && PreviewCorrection, GetColorMode(), ParaBiDi);
}

void TCustomPrintableRVData::DrawPage(int PageNo, TCanvas& Canvas, bool PreviewCorrection, bool Preview) {
  TRVPageDrawing State;
  State.PageNo = PageNo;
  State.Preview = Preview;
  State.PreviewCorrection = PreviewCorrection;
  DrawPageWith(std::move(State), Canvas);
}

// Takes the state by value and moves it into the scope, where the item callbacks find it for the
// length of this call. Throws when no style is assigned, before anything is drawn.
void TCustomPrintableRVData::DrawPageWith(TRVPageDrawing State, TCanvas& Canvas) {
  TThreadScope<TRVPageDrawing> Scope(this, std::move(State));
  TRVPageDrawing& Page = Scope.Value();
  const int PageNo = Page.PageNo;
  const bool Preview = Page.Preview, PreviewCorrection = Page.PreviewCorrection;
  TRVStyle* Style = GetRVStyle();
  if (!Style) throw EViruZoviError("Style of printable TViruZovi component is not assigned");
  TRVScreenDeviceRes Res;
  GetScreenAndDeviceInfo(Canvas, Res);
  int First = 0, Part = -1, Last = -1;
  GetDrawItemsRange(PageNo, First, Part, Last);
  // The document Y that falls on the canvas's top edge; subtracting it from an item's Top gives
  // the position on the page.
  int32_t TopY = GetPageTopY(PageNo);
  // Where the items that follow a part at the top of the page are placed from.
  const int32_t TopYAfterSplit = Part >= 0 ? GetPageTopYAfterSplit(PageNo) : TopY;
  const int32_t AreaLeft = GetPrintableAreaLeft(PageNo);
  Canvas.Brush().SetStyle(bsClear);

  DrawPageBackground(Canvas, Page, Res, AreaLeft);
  // The prepaint hook runs over the background but under the items, the postpaint hook after the
  // last item.
  DoPagePrepaint(Canvas, PageNo, PreviewCorrection, Preview);
  TBitmap Work;
  TCustomRVData* Source = GetSourceRVDataForPrinting();
  // Hyperlinks and checkpoints are reported against the source document if there is one, otherwise
  // against this one.
  if (!Source) Source = this;
  for (int i = First; i <= Last; ++i) {
    TRVDrawLineInfo& D = *DrawItems[i];
    TCustomRVItemInfo& Item = *GetItem(D.ItemNo);
    // Only the last piece of a page asks whether it is split (a type test per piece costs).
    if (i == Last && i != First)
      if (const auto* M = dynamic_cast<const TRVMultiDrawItemInfo*>(&D); M && !M->Parts.empty()) Part = 0;
    // The first draw item of the page gets the paragraph background even in the middle of a
    // paragraph, so one continued from the previous page keeps its box. Breaks get none.
    if (Item.StyleNo != rvsBreak && (i == First || (DrawItems[i - 1]->ItemNo != D.ItemNo && Item.StartsParagraph())))
      DrawParaBackOnPage(Canvas, i, First, Part, Last, TopY, TopYAfterSplit, AreaLeft, Res);
    if (Item.TestStyledTrait(stJump, Style))
      DoDrawHyperlink(Source, D.ItemNo,
                      Bounds(CheckedAdd(D.Left, AreaLeft), CheckedSub(D.Top, TopY), D.Width, D.Height));
    const bool FirstOfItem = i == 0 || DrawItems[i - 1]->ItemNo != D.ItemNo;
    // A part lies at the top of the page if it is a later part or the page's first draw item. Part
    // 0 of an item that ends the page begins lower down, at its ordinary position.
    const bool PartAtTop = Part > 0 || (Part == 0 && i == First);
    // The checkpoint belongs to the start of the item, so it is drawn with the first piece only
    // and not repeated where a later part opens a page.
    if (Item.Checkpoint && FirstOfItem && Part < 1) {
      const int32_t CY = PartAtTop ? -TopY : CheckedSub(D.Top, TopY);
      const int32_t CX = CheckedAdd(D.Left, AreaLeft);
      DoDrawCheckpoint(Source, D.ItemNo, CX, CY);
      // The mark and its dotted line across the print area, as on the screen.
      if (GetOptions() & rvoShowCheckpoints)
        Style->DrawCheckpoint(Canvas, CX, CY, AreaLeft, GetWidth(), Source, D.ItemNo, 0, Item.Checkpoint->RaiseEvent,
                              GetPaintControl());
    }
    const int32_t Y = PartAtTop ? -TopY : CheckedSub(D.Top, TopY);
    if (Item.StyleNo < 0) {
      DrawNonTextItem(Canvas, Page, D, Item, Y, Part, AreaLeft, Res, Work);
      if (Part != -1) {
        // What follows the part at the top is placed from the document Y after it, and Part goes
        // back to -1 so that the following items are drawn whole.
        if (i == First) TopY = TopYAfterSplit;
        Part = -1;
      }
    } else {
      DrawTextItem(Canvas, i, D, Item, TopY, AreaLeft, PreviewCorrection, Preview, Res);
    }
  }
  DoPagePostpaint(Canvas, PageNo, Preview);
}

// ---- the main printable data ----

void TCustomMainPtblRVData::Clear() {
  TCustomPrintableRVData::Clear();
  // A negative list number means that no list is remembered; GetFirstParaListLevel then asks the
  // base class.
  FirstParaListNo = -1;
  FirstParaLevel = -1;
  // Emptied, not freed: the document's marker list may still name it as its predecessor.
  if (PrevMarkers_) PrevMarkers_->Clear();
}

// Created at the first request and owned by this object; callers get a plain pointer and must not
// delete it.
TRVMarkerList* TCustomMainPtblRVData::GetPrevMarkers() {
  if (!PrevMarkers_) PrevMarkers_ = std::make_unique<TRVMarkerList>();
  return PrevMarkers_.get();
}

bool TCustomMainPtblRVData::GetFirstParaListLevel(int32_t& ListNo, int32_t& Level) {
  if ((StateFlags & rvstFirstParaAborted) && FirstParaListNo >= 0) {
    ListNo = FirstParaListNo;
    Level = FirstParaLevel;
    return true;
  }
  return TCustomPrintableRVData::GetFirstParaListLevel(ListNo, Level);
}

// Answers with the resolution taken at formatting, whatever the canvas, so that a page drawn on
// another device keeps the scale its positions were computed in.
void TCustomMainPtblRVData::GetScreenAndDeviceInfo(TCanvas& Canvas, TRVScreenDeviceRes& Res) {
  (void)Canvas;
  Res = PrnSaD;
}

void TCustomMainPtblRVData::CalculatePageMetrics() {
  // Calls the base version by name: the override above only hands back PrnSaD, which is being
  // filled here. FormattingCanvas must be set.
  TCustomRVFormattedData::GetScreenAndDeviceInfo(*FormattingCanvas, PrnSaD);
  // The margins are kept in screen pixels: 48 at 96 ppi become 48 * 600 / 96 = 300 on a 600 ppi
  // device.
  TopBand = MulDiv(SavedTopMargin, PrnSaD.DevicePpiY, PrnSaD.ScreenPpiY);
  BottomBand = MulDiv(SavedBottomMargin, PrnSaD.DevicePpiY, PrnSaD.ScreenPpiY);
}

void TCustomMainPtblRVData::CheckPageNo(int PageNo) {
  if (PageNo < 1 || PageNo > Pages.Count()) throw EViruZoviError("Invalid page number is specified for printing");
}

int32_t TCustomMainPtblRVData::GetPrintableAreaLeft(int PageNo) {
  return MirrorMargins && PageNo % 2 == 0 ? MirroredLeft : PrnLeft;
}

// The page's text area: the width between the margins and the height of a page.
bool TCustomMainPtblRVData::GetPictureArea(int32_t& Width, int32_t& Height) {
  Width = CheckedSub(GetWidth(),
                     CheckedAdd(ScreenToDeviceX(GetLeftMargin(), PrnSaD), ScreenToDeviceX(GetRightMargin(), PrnSaD)));
  // A PictureHeight of 0 or more takes the place of the document's own height; a negative one
  // means it is not set.
  Height = CheckedSub(PictureHeight >= 0 ? PictureHeight : GetHeight(), CheckedAdd(TopBand, BottomBand));
  return Width > 0 && Height > 0;
}

// With StartY 3000, PrnTop 100 and TopBand 50 the result is 2850, so an item whose Top is 3000 is
// drawn at 150, just below the top margin.
int32_t TCustomMainPtblRVData::GetPageTopY(int PageNo) { return Pages[PageNo - 1].StartY - PrnTop - TopBand; }

int32_t TCustomMainPtblRVData::GetPageTopYAfterSplit(int PageNo) {
  return Pages[PageNo - 1].StartY2 - PrnTop - TopBand;
}

void TCustomMainPtblRVData::DrawPage(int PageNo, TCanvas& Canvas, bool PreviewCorrection, bool Preview) {
  // An unknown page draws nothing, unlike CheckPageNo, which throws. The test also covers a
  // document not yet paged, where GetPageTopY would index an empty list.
  if (PageNo < 1 || PageNo > Pages.Count()) return;
  TCustomPrintableRVData::DrawPage(PageNo, Canvas, PreviewCorrection, Preview);
}

// Lays the document out for the printer and breaks it into pages; returns their number, or 0 when
// there is no printer canvas or nothing to show.
int TCustomMainPtblRVData::FormatPages() {
  DoFormatting(0, rvpsStarting);
  FormattingCanvas = InitPrinterCanvas();
  Ready = FormattingCanvas != nullptr;
  if (Ready) {
    // Gives the printer canvas back at the end of this block, also when formatting throws. Page
    // breaking below therefore runs without FormattingCanvas, on the measured positions alone.
    struct TRelease {
      TCustomMainPtblRVData& D;
      ~TRelease() {
        D.DonePrinterCanvas(D.FormattingCanvas);
        D.FormattingCanvas = nullptr;
      }
    } Release{*this};
    // Must come before the text width, which is converted with the PrnSaD filled here.
    CalculatePageMetrics();
    SetMaxTextWidth(DeviceToScreenX(GetWidth(), PrnSaD) - GetLeftMargin() - GetRightMargin());
    Format({.Force = true, .Canvas = FormattingCanvas});
  } else {
    // Without a printer canvas an earlier layout must not be paged, so it is dropped and the
    // method ends with 0 pages.
    ClearDrawItems();
  }
  Pages.Clear();
  if (DrawItems.Count() == 0) return 0;
  TRVPaginationState State;
  // The bands at the top and bottom take their share of every page, so only the rest is available
  // to the content.
  State.PageHeight = GetHeight() - (TopBand + BottomBand);
  DoFormatting(0, rvpsProceeding);
  do {
    FormatNextPage(State);
  } while (State.NextDrawItemNo < DrawItems.Count());
  DoFormatting(Pages.Count(), rvpsFinished);
  return Pages.Count();
}

// ---- page breaking ----

int32_t TCustomPrintableRVData::SpaceBeforeOf(int DrawItemNo) {
  const TCustomRVItemInfo* Item = GetItem(DrawItems[DrawItemNo]->ItemNo);
  // Spacing is stored in screen pixels, while the draw items and pages are measured in device
  // pixels.
  return ScreenToDeviceY(GetRVStyle()->ParaStyles().GetItem(Item->ParaNo)->SpaceBefore, PagingRes());
}

int32_t TCustomPrintableRVData::SpaceAfterOf(int DrawItemNo) {
  const TCustomRVItemInfo* Item = GetItem(DrawItems[DrawItemNo]->ItemNo);
  return ScreenToDeviceY(GetRVStyle()->ParaStyles().GetItem(Item->ParaNo)->SpaceAfter, PagingRes());
}

// Each call fills the current page and either opens the next one and returns, or reaches the end
// and sets NextDrawItemNo to the count. S carries the page top, the next draw item and an
// unfinished split from call to call.
void TCustomPrintableRVData::FormatNextPage(TRVPaginationState& S) {
  const int Count = DrawItems.Count();
  if (Pages.Count() == 0) {
    Pages.Add();
    S.NextDrawItemNo = 0;
    S.PageTop = 0;
    S.Splitting = false;
  }
  auto StartsWith = [&](int DrawItemNo) { return Pages.Last().StartDrawItemNo == DrawItemNo; };
  auto AddPage = [&](int DrawItemNo, int32_t StartY, int32_t StartPart) {
    TRVPageInfo& P = Pages.Add();
    P.StartDrawItemNo = DrawItemNo;
    P.StartY = StartY;
    P.StartPart = StartPart;
    // The page just added is still empty, so the progress reported is the number of pages already
    // filled.
    DoFormatting(Pages.Count() - 1, rvpsProceeding);
  };
  // Goes on with the split item at the next draw item; true when the call is over.
  auto ContinueSplit = [&]() -> bool {
    const int i = S.NextDrawItemNo;
    // The cast holds because Splitting is set only for a draw item whose StartPageSplit answered
    // true.
    auto* D = static_cast<TRVMultiDrawItemInfo*>(DrawItems[i]);
    const int32_t SB = SpaceBeforeOf(i), SA = SpaceAfterOf(i);
    if (D->BreakAtHeight(S.SplitHeightLeft)) {
      const int Previous = Pages.Count() - 1;
      const bool PreviousStartsWithD = StartsWith(i);
      // The new page opens with the newest part, counted from 1. For an item with two parts
      // StartPart is 2, which makes GetDrawItemsRange include the item in the previous page as
      // well.
      AddPage(i, -SB, static_cast<int32_t>(D->Parts.size()));
      if (PreviousStartsWithD)
        Pages[Previous].StartY2 = D->Top + D->Height - D->Parts[D->Parts.size() - 2]->Height - SB;
      S.PageTop = 0;
      S.SplitHeightLeft = Clamp32(int64_t{S.PageHeight} - SB - SA);
      return true;
    }
    if (StartsWith(i)) {
      // The document Y from which the items after the last part are placed. For an item with Top
      // 1000, Height 900, a last part of 200 and spacing 10 it is 1690: the part ends 210 below
      // the page top, and an item at 1900 follows at 1900 - 1690 = 210.
      S.PageTop = D->Top + D->Height - D->Parts.back()->Height - SB;
      Pages.Last().StartY2 = S.PageTop;
    }
    ++S.NextDrawItemNo;
    S.Splitting = false;
    return false;
  };
  if (S.Splitting && ContinueSplit()) return;

  // The spacing after the paragraph of the piece looked at, looked up again only when the
  // paragraph style changes (the pieces of a paragraph share it).
  bool SpaceAfterKnown = false;
  int32_t SpaceAfterParaNo = 0, SpaceAfter = 0;
  // The draw item looked at last (LastNo), its item number and its item: the next piece
  // mostly shows the same item.
  int LastNo = -1, LastItemNo = -1;
  const TCustomRVItemInfo* Item = nullptr;
  for (int i = S.NextDrawItemNo; i < Count; ++i) {
    TRVDrawLineInfo* D = DrawItems[i];
    const int PrevItemNo = i == 0 ? -1 : LastNo == i - 1 ? LastItemNo : DrawItems[i - 1]->ItemNo;
    if (!Item || D->ItemNo != LastItemNo) Item = GetItem(D->ItemNo);
    LastNo = i;
    LastItemNo = D->ItemNo;
    // A break before an item counts only at its first draw item. It is ignored when the page
    // already starts there, as otherwise the same item would ask for a new page on each call.
    const bool Forced = i > 0 && SupportsPageBreaks() && PrevItemNo != D->ItemNo &&
                        (Item->ItemOptions & rvifPageBreakBefore) != 0 && !StartsWith(i);
    // Asked of every piece (a virtual call, not a cast): only pieces split over pages
    // (TRVMultiDrawItemInfo) answer true.
    if (D->StartPageSplit()) {
      const int32_t SB = SpaceBeforeOf(i), SA = SpaceAfterOf(i);
      if (StartsWith(i)) {
        Pages.Last().StartPart = 1;
        // The page top lies the paragraph's spacing above the part, which is placed relative to
        // the page and not by its document Y.
        Pages.Last().StartY = -SB;
      }
      // The room from the item's top to the end of the page, less the spacing after it: page top
      // 0, page height 1000, Top 700 and spacing 20 leave 280.
      S.SplitHeightLeft = Clamp32(int64_t{S.PageTop} + S.PageHeight - D->Top - SA);
      S.NextDrawItemNo = i;
      S.Splitting = true;
      // An item that already opens the page is split in any case, since moving it on would gain no
      // room. Another one is split here only if it can break at this height.
      if (!Forced && (StartsWith(i) || D->CanBreakAtHeight(S.SplitHeightLeft))) {
        if (ContinueSplit()) return;
        // The loop's own increment then leads to the draw item after the split one, on the same
        // page.
        i = S.NextDrawItemNo - 1;
        continue;
      }
      // The item moves to a new page as its part 1. Splitting stays set, so the next call begins
      // by breaking it there.
      AddPage(i, -SB, 1);
      S.PageTop = 0;
      S.SplitHeightLeft = Clamp32(int64_t{S.PageHeight} - SB - SA);
      return;
    }
    if (!SpaceAfterKnown || Item->ParaNo != SpaceAfterParaNo) {
      SpaceAfterKnown = true;
      SpaceAfterParaNo = Item->ParaNo;
      SpaceAfter = SpaceAfterOf(i);
    }
    const int64_t Bottom = int64_t{D->Top} + D->Height + SpaceAfter;
    // A piece may end exactly at the page's end: with page top 1000 and height 800 a bottom of
    // 1800 stays and 1801 breaks. The sums are 64-bit so that they cannot overflow.
    if (int64_t{S.PageTop} + S.PageHeight < Bottom || Forced) {
      SearchBreak(S, i);
      // SearchBreak may find no later line to start a page with; the document then ends on this
      // page.
      if (S.NextDrawItemNo < Count) return;
      break;
    }
  }

  // The end of the document: where the content ends on the last page.
  if (Count > 0) {
    const TRVPageInfo& P = Pages.Last();
    // On a page that opens with a part, the content below it is measured from StartY2, as the
    // drawing does.
    LastPageEnd = ContentEnd() - (P.StartPart > 0 ? P.StartY2 : P.StartY);
  }
  DoFormatting(Pages.Count(), rvpsProceeding);
  S.NextDrawItemNo = Count;
}

// The bottom of the last line plus the spacing after its paragraph. The pieces of a line can
// differ in height, so the loop goes back to the piece that began the line and keeps the lowest
// bottom.
int32_t TCustomPrintableRVData::ContentEnd() {
  const int Count = DrawItems.Count();
  if (Count == 0) return 0;
  int32_t End = 0;
  for (int j = Count - 1; j >= 0; --j) {
    End = std::max(End, DrawItems[j]->Top + DrawItems[j]->Height);
    if (DrawItems[j]->FromNewLine) break;
  }
  return End + SpaceAfterOf(Count - 1);
}

// Chooses the draw item that starts the next page, given the one that no longer fits. It goes back
// to the start of the line, to the start of a paragraph kept together, and over preceding
// paragraphs kept with the next; if that reaches the page's own start, it gives up the keeping.
void TCustomPrintableRVData::SearchBreak(TRVPaginationState& S, int DrawItemNo) {
  const int Count = DrawItems.Count();
  auto StartsPara = [&](int j) {
    return j == 0 ||
           (DrawItems[j]->ItemNo != DrawItems[j - 1]->ItemNo && GetItem(DrawItems[j]->ItemNo)->StartsParagraph());
  };
  auto ParaOf = [&](int j) -> const TParaInfo& {
    return *GetRVStyle()->ParaStyles().GetItem(GetItem(DrawItems[j]->ItemNo)->ParaNo);
  };
  const int32_t PageStart = Pages.Last().StartDrawItemNo;
  int B = DrawItemNo;
  int KeepStart = -1;
  for (;;) {
    int LineStart = -1;
    for (int j = B; j >= 0; --j)
      if (DrawItems[j]->FromNewLine) {
        LineStart = j;
        break;
      }
    if (LineStart >= 0) {
      B = LineStart;
      if (ParaOf(LineStart).Options & rvpaoKeepLinesTogether)
        for (int j = LineStart; j >= 0; --j)
          if (DrawItems[j]->FromNewLine && StartsPara(j)) {
            B = j;
            break;
          }
      if (PageStart >= B) {
        // Moving the paragraph or the chain would leave the page empty.
        B = KeepStart >= 0 ? KeepStart : LineStart;
        break;
      }
    }
    if (PageStart >= B || B < 1) break;
    if (StartsPara(B) && (ParaOf(B - 1).Options & rvpaoKeepWithNext)) {
      // KeepStart remembers where the chain was entered. With a page from 10 and an overflow at
      // paragraph start 20, a one-line paragraph 17 to 19 kept with the next moves the break to
      // 17; if the chain runs back to 10, the break returns to 20.
      if (KeepStart < 0) KeepStart = B;
      --B;
      continue;
    }
    break;
  }
  // The overflowing line is the first on the page, so a new page would not help: it stays, and the
  // next line opens the next page. Without a next line B is the count and no page is added.
  if (PageStart >= B) {
    B = Count;
    for (int j = DrawItemNo + 1; j < Count; ++j)
      if (DrawItems[j]->FromNewLine) {
        B = j;
        break;
      }
  }
  S.NextDrawItemNo = B;
  if (B == Count) return;
  int32_t Top = DrawItems[B]->Top;
  // A taller piece later in the line can begin above the first one, so the page must start at the
  // smallest Top of the line or that piece would be cut.
  for (int j = B + 1; j < Count && !DrawItems[j]->FromNewLine; ++j) Top = std::min(Top, DrawItems[j]->Top);
  const int32_t StartY = Top - SpaceBeforeOf(B);
  TRVPageInfo& P = Pages.Add();
  P.StartDrawItemNo = B;
  P.StartY = StartY;
  S.PageTop = StartY;
  DoFormatting(Pages.Count() - 1, rvpsProceeding);
}

}  // namespace quillamy
