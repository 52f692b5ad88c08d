/*
 * Lays a document out at a given width and cuts it into pages whose heights the caller chooses one
 * by one, then draws them on a canvas of the same resolution. The document is either shared with
 * another data or loaded into the report's own list. Init must run first, then FormatNextPage
 * until it returns false; DrawPage can draw the pages found so far. The data reads its settings
 * from the report control and passes events on to the control's or the helper's handlers. The
 * shared print base remembers which items were laid out and drops the pages once these have
 * changed.
 */
#include "layout/rv_report_helper.h"

#include <algorithm>
#include <cstdint>

#include "layout/rv_viewer.h"
#include "model/rv_item_kinds.h"
#include "model/rv_layout_info.h"
#include "model/rv_rtf_reader_properties.h"
#include "model/rv_str_funcs.h"
#include "model/rvf_options.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/base/thread_scope.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/device_caps.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/graphic.h"
#include "platform/host/control.h"

namespace quillamy {

// ---- what the print component and the report helper share ----

TCustomRVPrint::~TCustomRVPrint() {
  // A notice may take other notices back; each runs from a list of its own.
  auto Notices = std::move(FreeNotices_);
  // A moved-from container need not be empty, so it is cleared explicitly. A notice that calls
  // RemoveFreeNotification then searches an empty list and leaves the one being walked alone.
  FreeNotices_.clear();
  for (auto& [Watcher, Notice] : Notices)
    if (Notice) Notice();
}

// The earlier notice of the same watcher is removed first, so each watcher has one notice at most
// and the latest one counts.
void TCustomRVPrint::AddFreeNotification(const TObject* Watcher, std::function<void()> Notice) {
  RemoveFreeNotification(Watcher);
  FreeNotices_.emplace_back(Watcher, std::move(Notice));
}

void TCustomRVPrint::RemoveFreeNotification(const TObject* Watcher) {
  std::erase_if(FreeNotices_, [Watcher](const auto& N) { return N.first == Watcher; });
}

// Both the list's address and its version are kept, since another list could happen to have the
// same version number. This has to be called after each layout, or DropStalePages compares with an
// older one.
void TCustomRVPrint::NoteLayout() {
  const TRVItemList& Items = PrintableData().Items();
  LayoutItems_ = &Items;
  LayoutVersion_ = Items.Version();
}

// Draw items refer to items by number, so after an edit they could name the wrong item or none.
// Pages, draw items and both ready flags therefore go together, and the document has to be laid
// out again before it can be paged or drawn.
void TCustomRVPrint::DropStalePages() {
  TCustomMainPtblRVData& D = PrintableData();
  // Ready_ is tested as well as the page count, because between Init and the first FormatNextPage
  // there is a layout without pages, and it can go stale too.
  if (!Ready_ && D.Pages.Count() == 0) return;
  const TRVItemList& Items = D.Items();
  if (&Items == LayoutItems_ && Items.Version() == LayoutVersion_) return;
  D.Pages.Clear();
  D.ClearDrawItems();
  D.LastPageEnd = 0;
  D.Ready = false;
  Ready_ = false;
  ++Generation_;
}

void TCustomRVPrint::GetFirstItemOnPage(int PageNo, int& ItemNo, int& OffsetInItem, int& PartInfo) {
  // Stale pages go before the number is checked, so that the check sees the pages that really
  // remain.
  DropStalePages();
  TCustomMainPtblRVData& D = PrintableData();
  D.CheckPageNo(PageNo);
  const TRVPageInfo& Page = D.Pages[PageNo - 1];
  const TRVDrawLineInfo* Draw = D.DrawItems[Page.StartDrawItemNo];
  // Text items have a style number of zero or more. Their offsets start at 1, while other items
  // are asked for at offset 0.
  const bool Text = D.GetItemStyle(Draw->ItemNo) >= 0;
  D.DrawItemToItem(Page.StartDrawItemNo, Text ? 1 : 0, ItemNo, OffsetInItem);
  // PartInfo stays -1 unless the page starts inside a split item. StartPart counts from 1 with 0
  // for a whole item, so a StartPart of 3 reads Parts[2].
  PartInfo = -1;
  const auto* Multi = dynamic_cast<const TRVMultiDrawItemInfo*>(Draw);
  if (Page.StartPart > 0 && Multi && Page.StartPart <= static_cast<int>(Multi->Parts.size()))
    PartInfo = Multi->Parts[static_cast<size_t>(Page.StartPart - 1)]->GetSoftPageBreakInfo();
}

int32_t TCustomRVPrint::FullPageWidth() {
  const TCustomMainPtblRVData& D = PrintableData();
  return CheckedAdd(ClientWidth(), CheckedAdd(D.PrnLeft, D.PrnRight));
}

int32_t TCustomRVPrint::FullPageHeight() {
  const TCustomMainPtblRVData& D = PrintableData();
  return CheckedAdd(ClientHeight(), CheckedAdd(D.PrnTop, D.PrnBottom));
}

// The full page, margins included, is scaled by the ratio of the resolutions: 5100 device pixels
// at 600 per inch become 816 at 96 per inch.
int32_t TCustomRVPrint::GetScreenPageWidth() {
  const TRVScreenDeviceRes& R = PrintableData().PrnSaD;
  return MulDiv(FullPageWidth(), R.ScreenPpiX, R.DevicePpiX);
}

int32_t TCustomRVPrint::GetScreenPageHeight() {
  const TRVScreenDeviceRes& R = PrintableData().PrnSaD;
  return MulDiv(FullPageHeight(), R.ScreenPpiY, R.DevicePpiY);
}

void TCustomRVPrint::DrawPreview(int PageNo, TCanvas& Canvas, const TRect& PreviewRect) {
  DropStalePages();
  TCustomMainPtblRVData& D = PrintableData();
  // PreviewRect is in plain canvas pixels, so the fill needs MM_TEXT. It comes before the page
  // test, so a page number out of range still shows blank paper.
  Canvas.SetMapMode(MM_TEXT);
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(clWhite);
  Canvas.Pen().SetColor(clWhite);
  Canvas.FillRect(PreviewRect);
  if (PageNo < 1 || PageNo > D.Pages.Count()) return;
  // The mapping comes back also when drawing fails.
  struct TRestore {
    TCanvas& C;
    ~TRestore() {
      // Going back to MM_TEXT resets the scale but not the viewport origin, which is why the
      // origin is set separately. A mapping the caller had before is not brought back.
      C.SetMapMode(MM_TEXT);
      C.SetViewportOrgEx(0, 0);
    }
  } Restore{Canvas};
  // The window is the full page in device pixels and the viewport is the preview rectangle, so the
  // page is drawn in its own coordinates and scaled by the canvas. With a page 5100 wide in a
  // rectangle 510 wide, x 1000 lands 100 pixels from the rectangle's left. The mode must be set
  // first, as the extents are ignored in MM_TEXT.
  Canvas.SetMapMode(MM_ANISOTROPIC);
  Canvas.SetWindowExtEx(FullPageWidth(), FullPageHeight());
  Canvas.SetViewportExtEx(PreviewRect.Right - PreviewRect.Left, PreviewRect.Bottom - PreviewRect.Top);
  Canvas.SetViewportOrgEx(PreviewRect.Left, PreviewRect.Top);
  // One logical unit is now a device pixel of the layout, so fonts take the layout's resolution
  // and not the canvas's own.
  Canvas.Font().SetPixelsPerInch(D.PrnSaD.DevicePpiY);
  D.DrawPage(PageNo, Canvas, PreviewCorrection, true);
}

// Works in the pixels of PreviewRect without a mapping, using the canvas's current pen and brush.
// Each edge is scaled on its own: in a rectangle 510 wide for a page 5100 wide, a left margin of
// 600 and a text area of 3900 give edges at 60 and 450.
void TCustomRVPrint::DrawMarginsRect(TCanvas& Canvas, const TRect& PreviewRect, int PageNo) {
  TCustomMainPtblRVData& D = PrintableData();
  const int32_t W = PreviewRect.Right - PreviewRect.Left, H = PreviewRect.Bottom - PreviewRect.Top;
  const int32_t FW = FullPageWidth(), FH = FullPageHeight();
  const int32_t Left = D.GetPrintableAreaLeft(PageNo);
  Canvas.Rectangle(PreviewRect.Left + MulDiv(Left, W, FW), PreviewRect.Top + MulDiv(D.PrnTop, H, FH),
                   PreviewRect.Left + MulDiv(CheckedAdd(Left, ClientWidth()), W, FW),
                   PreviewRect.Top + MulDiv(CheckedAdd(ClientHeight(), D.PrnTop), H, FH));
}

// ---- the report's data ----

TReportRVData::~TReportRVData() {
  // The items go before the markers they may reach.
  TCustomMainPtblRVData::Clear();
}

// The layout of the old items is dropped before the list is exchanged, as its draw items and pages
// have no meaning for the new one. A null Source returns the data to a list of its own.
void TReportRVData::ShareItemsOf(TCustomRVData* Source) {
  ClearDrawItems();
  Pages.Clear();
  Clear();
  Source_ = Source;
  if (Source)
    ShareItemsFrom(Source);
  else
    UseOwnItems();
}

// The settings are kept only in the control and read anew at each call. A change that affects line
// breaking therefore shows only after the next Init.
TRVStyle* TReportRVData::GetRVStyle() const { return Control_.Style; }
TRVOptions TReportRVData::GetOptions() const { return Control_.Options; }
void TReportRVData::SetOptions(TRVOptions Value) { Control_.Options = Value; }
TRVFOptions TReportRVData::GetRVFOptions() const { return Control_.RVFOptions; }
void TReportRVData::SetRVFOptions(TRVFOptions Value) { Control_.RVFOptions = Value; }
uint16_t TReportRVData::GetFlags() const { return Control_.Flags; }
void TReportRVData::SetFlags(uint16_t Value) { Control_.Flags = Value; }
TRVBiDiMode TReportRVData::GetBiDiMode() const { return Control_.BiDiMode; }
int32_t TReportRVData::GetLeftMargin() { return Control_.LeftMargin; }
int32_t TReportRVData::GetRightMargin() { return Control_.RightMargin; }
int32_t TReportRVData::GetTopMargin() { return Control_.TopMargin; }
int32_t TReportRVData::GetBottomMargin() { return Control_.BottomMargin; }
int32_t TReportRVData::GetMinTextWidth() { return Control_.MinTextWidth; }
int32_t TReportRVData::GetMaxTextWidth() { return Control_.MaxTextWidth; }
int32_t TReportRVData::GetWidth() { return Control_.ClientWidth; }
// A transparent report gives clNone whatever colour the control has.
TColor TReportRVData::GetColor() { return TransparentBackground ? clNone : Control_.Color; }
TRVBackground* TReportRVData::GetPageBackground() { return &Control_.Background; }

std::string TReportRVData::GetDelimiters() const { return Control_.Delimiters; }
TRVRTFOptions TReportRVData::GetRTFOptions() const { return Control_.RTFOptions; }
void TReportRVData::SetRTFOptions(TRVRTFOptions Value) { Control_.RTFOptions = Value; }
TRVRTFReaderProperties* TReportRVData::GetRTFReadProperties() { return Control_.GetRTFReadProperties(); }
TRVFReaderStyleMode TReportRVData::GetRVFTextStylesReadMode() const { return Control_.RVFTextStylesReadMode; }
TRVFReaderStyleMode TReportRVData::GetRVFParaStylesReadMode() const { return Control_.RVFParaStylesReadMode; }

void TReportRVData::DoURLNeeded(int Id, std::string& URL) {
  // The output is emptied before the handler is asked, so without a handler the caller gets an
  // empty URL and not its own old text. The picture, control and component events below do the
  // same.
  URL.clear();
  if (Control_.OnURLNeeded) Control_.OnURLNeeded(&Control_, Id, URL);
}

void TReportRVData::DoControlAction(TRVControlAction ControlAction, int ItemNo, TControl*& Control) {
  if (Control_.OnControlAction) Control_.OnControlAction(&Control_, ControlAction, ItemNo, Control);
}

void TReportRVData::DoRVFPictureNeeded(const std::string& Name, const TRVTag& Tag, std::unique_ptr<TGraphic>& Graphic) {
  Graphic.reset();
  if (Control_.OnRVFPictureNeeded) Control_.OnRVFPictureNeeded(&Control_, Name, Tag, Graphic);
}

void TReportRVData::DoRVFControlNeeded(const std::string& Name, const TRVTag& Tag, std::unique_ptr<TControl>& Control) {
  Control.reset();
  if (Control_.OnRVFControlNeeded) Control_.OnRVFControlNeeded(&Control_, Name, Tag, Control);
}

TCustomImageList* TReportRVData::DoRVFImageListNeeded(int ImageListTag) {
  TCustomImageList* List = nullptr;
  if (Control_.OnRVFImageListNeeded) Control_.OnRVFImageListNeeded(&Control_, ImageListTag, List);
  return List;
}

void TReportRVData::DoHTMLSaveImage(TCustomRVData* RVData, int ItemNo, const std::string& Path, TColor BackgroundColor,
                                    std::string& Location, bool& DoDefault) {
  // Set before the handler runs: without one the default saving goes ahead, and a handler can turn
  // it off.
  DoDefault = true;
  if (Control_.OnHTMLSaveImage)
    Control_.OnHTMLSaveImage(&Control_, RVData, ItemNo, Path, BackgroundColor, Location, DoDefault);
}

void TReportRVData::DoSaveComponentToFile(const std::string& Path, TPersistent* SaveMe, TRVSaveFormat SaveFormat,
                                          std::string& OutStr) {
  OutStr.clear();
  if (Control_.OnSaveComponentToFile) Control_.OnSaveComponentToFile(&Control_, Path, SaveMe, SaveFormat, OutStr);
}

void TReportRVData::DoReadHyperlink(const std::string& Target, const std::string& Extras, TRVLoadFormat DocFormat,
                                    int32_t& StyleNo, TRVTag& ItemTag, std::string& ItemName) {
  // As in the viewer: a link around a bullet or a picture makes the item's clickable kind.
  StyleNo = HyperlinkKindOf(StyleNo);
  // The tag holds the link target before the handler runs, so links keep their targets without
  // one. A handler may still replace the tag, the style number and the name.
  ItemTag = TRVTag(Target);
  if (Control_.OnReadHyperlink)
    Control_.OnReadHyperlink(&Control_, Target, Extras, DocFormat, StyleNo, ItemTag, ItemName);
}

void TReportRVData::DoWriteHyperlink(int Id, TCustomRVData* RVData, int ItemNo, TRVSaveFormat SaveFormat,
                                     std::string& Target, std::string& Extras) {
  // The tag is read from RVData, which may be a sub-document with item numbers of its own. A tag
  // that is not a string gives an empty target, which the handler can fill in.
  const TRVTag& Tag = RVData->GetItemTag(ItemNo);
  Target = Tag.IsString() ? Tag.AsString() : std::string();
  if (Control_.OnWriteHyperlink) Control_.OnWriteHyperlink(&Control_, Id, RVData, ItemNo, SaveFormat, Target, Extras);
}

// Drawing events go to the helper's handlers with the helper as sender, unlike the loading and
// saving events, which belong to the control.
void TReportRVData::DoDrawHyperlink(TCustomRVData* RVData, int ItemNo, const TRect& R) {
  TRVReportHelper& Helper = Control_.Owner();
  if (Helper.OnDrawHyperlink) Helper.OnDrawHyperlink(&Helper, RVData, ItemNo, R);
}

bool TReportRVData::DoPrintComponent(TControl* PrintMe, std::unique_ptr<TBitmap>& Image) {
  return Control_.Owner().PrintComponent(PrintMe, Image);
}

void TReportRVData::DoDrawCheckpoint(TCustomRVData* RVData, int ItemNo, int X, int Y) {
  TRVReportHelper& Helper = Control_.Owner();
  if (Helper.OnDrawCheckpoint) Helper.OnDrawCheckpoint(&Helper, RVData, ItemNo, X, Y);
}

// ---- the control ----

TReportViruZovi::TReportViruZovi(TRVReportHelper& Owner)
    : Delimiters(RVDefaultDelimiters),
      RTFOptions(RVDefaultRTFOptions),
      RVFOptions(rvfoIgnoreUnknownPicFmt | rvfoIgnoreUnknownCtrls | rvfoConvUnknownStylesToZero | rvfoLoadBack |
                 rvfoLoadLayout | rvfoLoadDocProperties),
      Owner_(Owner),
      Data_(std::make_unique<TReportRVData>(*this)) {}

TReportViruZovi::~TReportViruZovi() = default;

TRVRTFReaderProperties* TReportViruZovi::GetRTFReadProperties() {
  if (!RTFReadProperties_) RTFReadProperties_ = CreateRTFReaderProperties();
  return RTFReadProperties_.get();
}

// The style is kept as a pointer and not copied, so SourceStyle must stay alive until StopSharing
// or until another style is set.
void TReportViruZovi::ShareDocument(TCustomRVData& Source, TRVStyle& SourceStyle) {
  Style = &SourceStyle;
  Flags |= rvflShareContents;
  Data_->ShareItemsOf(&Source);
  // An earlier load may have marked the document as cut inside a paragraph. Those marks belong to
  // the old contents, so they are taken back together with the list number and level, where -1
  // means none.
  Data_->StateFlags &= ~(rvstFirstParaAborted | rvstLastParaAborted);
  Data_->FirstParaListNo = Data_->FirstParaLevel = -1;
}

void TReportViruZovi::StopSharing() {
  // A report with its own document is left alone, which also keeps the style set for it. After
  // sharing, the control has no style until one is given.
  if (!Data_->SharesItems()) return;
  Data_->ShareItemsOf(nullptr);
  Flags &= ~rvflShareContents;
  Style = nullptr;
}

bool TReportViruZovi::LoadRVFFromStream(TStream& Stream) {
  TReportRVData& D = *Data_;
  // Sharing ends before anything is read, so that loading fills the report's own list and not the
  // source's. The old contents are gone even if loading then fails.
  D.ShareItemsOf(nullptr);
  Flags &= ~rvflShareContents;
  D.Clear();
  TRVLayoutInfo Layout;
  // The colour is read into a local, so a failed load leaves the control's colour as it was.
  // Background is passed directly and has no such protection.
  TColor NewColor = Color;
  if (!D.LoadRVFFromStream(Stream, NewColor, &Background, &Layout)) return false;
  Color = NewColor;
  // A stream without a layout record leaves the margins, widths, text direction and paragraph
  // marks at their present values.
  if (Layout.WasRead) {
    LeftMargin = Layout.LeftMargin;
    RightMargin = Layout.RightMargin;
    TopMargin = Layout.TopMargin;
    BottomMargin = Layout.BottomMargin;
    MinTextWidth = Layout.MinTextWidth;
    MaxTextWidth = Layout.MaxTextWidth;
    BiDiMode = Layout.BiDiMode;
    // A document cut from a longer one may start or end inside a paragraph.
    if (Layout.StartsMidParagraph) {
      D.StateFlags |= rvstFirstParaAborted;
      // The list number and level of the paragraph that began before the cut are kept with the
      // mark; a document that starts at a paragraph's beginning has -1 for both.
      D.FirstParaListNo = Layout.StartListNo;
      D.FirstParaLevel = Layout.StartListLevel;
    } else {
      D.StateFlags &= ~rvstFirstParaAborted;
      D.FirstParaListNo = D.FirstParaLevel = -1;
    }
    if (Layout.EndsMidParagraph)
      D.StateFlags |= rvstLastParaAborted;
    else
      D.StateFlags &= ~rvstLastParaAborted;
  }
  return true;
}

// ---- the helper ----

TRVReportHelper::TRVReportHelper() : ViruZovi_(std::make_unique<TReportViruZovi>(*this)) {
  ViruZovi_->RVData().ColorMode = rvcmColor;
}

TRVReportHelper::~TRVReportHelper() = default;

TCustomMainPtblRVData& TRVReportHelper::PrintableData() { return ViruZovi_->RVData(); }

// Lays out the whole document for the given width in device pixels of Canvas but makes no pages
// yet. Canvas is used only during this call, though its resolution binds later DrawPage calls.
void TRVReportHelper::Init(TCanvas& Canvas, int32_t Width) {
  TReportViruZovi& V = *ViruZovi_;
  TReportRVData& D = V.RVData();
  AdvanceFormatCounter();
  Ready_ = false;
  D.Ready = false;
  D.Pages.Clear();
  // Page breaking starts again at the first draw item; without this, FormatNextPage would go on
  // from where the previous layout stopped.
  State_ = TRVPaginationState();
  D.LastPageEnd = 0;
  D.PrnLeft = D.PrnTop = D.PrnRight = D.PrnBottom = D.MirroredLeft = 0;
  // Both margins must be saved before they are zeroed below, because TRestore copies these fields
  // back, also when Format throws.
  D.SavedTopMargin = V.TopMargin;
  D.SavedBottomMargin = V.BottomMargin;
  // The canvas serves this layout only; the margins come back whatever happens.
  struct TRestore {
    TReportViruZovi& V;
    TReportRVData& D;
    ~TRestore() {
      D.FormattingCanvas = nullptr;
      V.TopMargin = D.SavedTopMargin;
      V.BottomMargin = D.SavedBottomMargin;
    }
  } Restore{V, D};
  V.TopMargin = V.BottomMargin = 0;
  D.FormattingCanvas = &Canvas;
  // Fonts sized in points come out at the canvas's own resolution.
  Canvas.Font().SetPixelsPerInch(Canvas.GetDeviceCaps(LOGPIXELSY));
  D.CalculatePageMetrics();
  V.ClientWidth = Width;
  // Page heights arrive later, one with each FormatNextPage call, so the width stands in for the
  // height here.
  V.ClientHeight = Width;
  // The margins come from the document's layout record and may be any numbers: in 64 bits, and
  // at least one pixel is left (a width under one means "no limit").
  const int64_t TextWidth = int64_t{DeviceToScreenX(Width, D.PrnSaD)} - V.LeftMargin - V.RightMargin;
  // The limit is in screen pixels: a width of 768 with margins of 5 and 5 gives 758, while 30 with
  // margins of 20 and 20 gives -10 and is raised to 1.
  V.MaxTextWidth = static_cast<int32_t>(std::clamp<int64_t>(TextWidth, 1, INT32_MAX));
  D.Format({.Force = true, .Canvas = &Canvas});
  // Noted after Format, so that changes made to the items during layout do not count as later
  // edits. The ready flags come last: if Format throws they stay false, and FormatNextPage refuses
  // to work.
  NoteLayout();
  Ready_ = true;
  D.Ready = true;
}

// Places the next page and returns true, or returns false when there is no valid layout, the
// document is empty or all draw items are placed. Callers can loop on the result and give each
// page another height.
bool TRVReportHelper::FormatNextPage(int32_t PageHeight) {
  DropStalePages();
  TReportRVData& D = ViruZovi_->RVData();
  const int Count = D.DrawItems.Count();
  if (!Ready_ || Count == 0 || State_.NextDrawItemNo >= Count) return false;
  // Only the room between the document's top and bottom margins takes content: a page of 3000 with
  // bands of 100 and 100 leaves 2800.
  const int32_t Height = CheckedSub(PageHeight, CheckedAdd(D.TopBand, D.BottomBand));
  // The part of a split item still to place is measured against the new page height.
  if (State_.Splitting)
    State_.SplitHeightLeft = CheckedAdd(State_.SplitHeightLeft, CheckedSub(Height, State_.PageHeight));
  // Replaced only after the correction above, which needs the previous height. If 500 were left on
  // a height of 2800 and the new height is 3300, the split item now has 1000 left.
  State_.PageHeight = Height;
  D.FormatNextPage(State_);
  return true;
}

namespace {
// The height of the page the helper draws on this thread.
struct TDrawnPageHeight {
  int32_t Height;
};
}  // namespace

bool TReportRVData::GetPictureArea(int32_t& Width, int32_t& Height) {
  return PictureHeight >= 0 && TCustomMainPtblRVData::GetPictureArea(Width, Height);
}

int32_t TReportRVData::GetHeight() {
  // During DrawPage the height comes from the drawing thread's own scope, so threads drawing pages
  // of different heights do not disturb each other. Elsewhere it is the height last passed to
  // DrawPage.
  const TDrawnPageHeight* Drawn = TThreadScope<TDrawnPageHeight>::Find(this);
  return Drawn ? Drawn->Height : PageHeight.load(std::memory_order_relaxed);
}

void TRVReportHelper::DrawPage(int PageNo, TCanvas& Canvas, bool Preview, int32_t PageHeight) {
  TReportRVData& D = ViruZovi_->RVData();
  // Relaxed order is enough because the number stands alone and announces no other data. Drawings
  // running at once overwrite it, so the scope below holds the value that counts for this one.
  D.PageHeight.store(PageHeight, std::memory_order_relaxed);
  const TThreadScope<TDrawnPageHeight> Height(&D, {PageHeight});
  // If the items were edited since Init, this empties the page list and the test below returns
  // without drawing.
  DropStalePages();
  if (PageNo < 1 || PageNo > D.Pages.Count()) return;
  // The layout is not redone for the canvas, so only its resolution will do.
  if (Canvas.GetDeviceCaps(LOGPIXELSX) != D.PrnSaD.DevicePpiX ||
      Canvas.GetDeviceCaps(LOGPIXELSY) != D.PrnSaD.DevicePpiY)
    throw EViruZoviError("The canvas does not have the resolution the pages were formatted for");
  // The caller may have changed the font's resolution since the layout; text must be drawn at the
  // one it was measured with to fit its lines.
  Canvas.Font().SetPixelsPerInch(D.PrnSaD.DevicePpiY);
  D.DrawPage(PageNo, Canvas, PreviewCorrection, Preview);
}

}  // namespace quillamy
