/*
 * Places a live control in the document and keeps its parent, visibility and size in step with the
 * item. The control is hidden when it joins the document, loses its parent while in the undo list,
 * and is shown once MoveToPosition has placed it. Layout can set its width as a percentage of the
 * available width. Printing uses a bitmap of the control, either whole or in parts. RVF can store
 * the control's class and properties or leave its creation to RVData on loading; HTML, RTF and
 * plain text come entirely from RVData's save handler.
 */
#include "model/rv_control_item.h"

#include <algorithm>

#include "model/rv_data.h"
#include "model/rv_draw_lines.h"
#include "model/rv_graphic_item.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rvf_body_record.h"
#include "model/rvf_funcs.h"
#include "model/rvf_lines.h"
#include "model/rvf_options.h"
#include "model/rvf_picture_io.h"
#include "model/rvf_read_modes.h"
#include "platform/base/arith.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/host/control.h"

namespace quillamy {

TRVControlItemInfo::TRVControlItemInfo(TCustomRVData* RVData) : TRVRectItemInfo(RVData) { StyleNo = rvsComponent; }

TRVControlItemInfo::~TRVControlItemInfo() = default;

int32_t TRVControlItemInfo::GetContentWidth(const TRVStyle*) const { return Control ? Control->GetWidth() : 0; }
int32_t TRVControlItemInfo::GetContentHeight(const TRVStyle*) const { return Control ? Control->GetHeight() : 0; }

int32_t TRVControlItemInfo::MeasureMinWidth(const TRVScreenDeviceRes* Res, TCanvas*, TCustomRVData*) {
  // A control sized in percent follows the document's width, so it asks for only 20 pixels. A
  // fixed one 100 wide with Spacing 2 needs 104, which is 650 at 600 dpi against 96.
  const int32_t W = WidthPercent != 0 ? 20 : GetContentWidth(nullptr) + 2 * Spacing;
  return Res ? MulDiv(W, Res->DevicePpiX, Res->ScreenPpiX) : W;
}

bool TRVControlItemInfo::TestTrait(TRVItemTrait Trait) const {
  switch (Trait) {
    case itValid:
      return Control != nullptr;
    case itObjectLike:
    case itOwnsFocusControl:
    case itResizeHandlesOutside:
      return true;
    case itResizable:
      // Resizing by hand is refused for a percentage width, which the next layout would compute
      // again.
      return Resizable && WidthPercent == 0;
    default:
      return TRVRectItemInfo::TestTrait(Trait);
  }
}

bool TRVControlItemInfo::TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const {
  switch (Trait) {
    case stTabStop:
      // Tab stops here only if the control has a window, wants the tab stop and can take the focus
      // at this moment.
      return Control && Control->IsWindowed() && Control->GetTabStop() && Control->CanFocus();
    case stFocusFrame:
      return false;
    case stWidthDependent:
      // The same range as in MeasureForWidth, which resizes the control only for 1 to 100 percent.
      return WidthPercent >= 1 && WidthPercent <= 100;
    case stPrintAsBitmap:
      return true;
    default:
      return TRVRectItemInfo::TestStyledTrait(Trait, RVStyle);
  }
}

// The control itself is not copied. A newly made copy therefore has none, and reports itself
// invalid until it is given one.
void TRVControlItemInfo::CopyPropertiesFrom(const TCustomRVItemInfo& Source) {
  if (const auto* S = dynamic_cast<const TRVControlItemInfo*>(&Source)) {
    WidthPercent = S->WidthPercent;
    Resizable = S->Resizable;
  }
  TRVRectItemInfo::CopyPropertiesFrom(Source);
}

bool TRVControlItemInfo::GetExtraIntProperty(TRVItemIntPropId PropId, int32_t& Value) const {
  if (PropId == rvipMinHeightOnPage) {
    Value = MinHeightOnPage;
    return true;
  }
  if (PropId == rvipResizable) {
    Value = Resizable ? 1 : 0;
    return true;
  }
  return TRVRectItemInfo::GetExtraIntProperty(PropId, Value);
}

bool TRVControlItemInfo::SetExtraIntProperty(TRVItemIntPropId PropId, int32_t Value) {
  if (PropId == rvipMinHeightOnPage) {
    MinHeightOnPage = Value;
    return true;
  }
  if (PropId == rvipResizable) {
    Resizable = Value != 0;
    return true;
  }
  return TRVRectItemInfo::SetExtraIntProperty(PropId, Value);
}

// Hiding comes before the new parent, so the control does not appear in the window at its old
// coordinates. MoveToPosition shows it later.
void TRVControlItemInfo::AdoptControl(TCustomRVData* RVData) {
  if (!Control) return;
  Control->SetVisible(false);
  Control->SetParent(RVData ? RVData->GetParentWindow() : nullptr);
}

void TRVControlItemInfo::NotifyInserting(TCustomRVData* RVData, std::string& Text, bool Safe) {
  if (Control) {
    Control->SetVisible(false);
    // With Safe set the control gets no parent window yet, even when RVData could provide one.
    Control->SetParent(Safe || !RVData ? nullptr : RVData->GetParentWindow());
  }
  TRVRectItemInfo::NotifyInserting(RVData, Text, Safe);
}

// The parent is removed before the notification, and the way back notifies before setting the
// parent, so a handler meets a control without a parent in both directions.
void TRVControlItemInfo::NotifyMovingToUndoList(int ItemNo, TCustomRVData* RVData, TObject* ContainerUndoItem) {
  if (Control) Control->SetParent(nullptr);
  if (RVData) RVData->NotifyControlAction(rvcaMoveToUndoList, ItemNo, this);
  TRVRectItemInfo::NotifyMovingToUndoList(ItemNo, RVData, ContainerUndoItem);
}

void TRVControlItemInfo::NotifyMovingFromUndoList(int ItemNo, TCustomRVData* RVData) {
  if (RVData) RVData->NotifyControlAction(rvcaMoveFromUndoList, ItemNo, this);
  if (Control) Control->SetParent(RVData ? RVData->GetParentWindow() : nullptr);
}

void TRVControlItemInfo::MoveToPosition(int X, int Y, bool AdjustTop) {
  if (!Control) return;
  Control->SetLeft(X + Spacing);
  // The wanted top is kept in the control's Tag and applied now only if AdjustTop is set;
  // otherwise it waits there for a later SetTopFromTag. Other code must not keep values of its own
  // in that Tag.
  Control->Tag = Y + Spacing;
  if (AdjustTop) Control->SetTopFromTag();
  Control->SetVisible(true);
}

void TRVControlItemInfo::GiveFocus() {
  if (Control && Control->IsWindowed()) Control->SetFocus();
}

// Only frames are drawn here, as the live control paints itself in its own place.
void TRVControlItemInfo::DrawAt(int X, int Y, int, TCanvas& Canvas, TRVItemPaintState State, TRVStyle* RVStyle,
                                TRVDrawLineInfo*) {
  if (!RVStyle || !Control) return;
  const int W = Control->GetWidth(), H = Control->GetHeight(), S2 = 2 * Spacing;
  if ((State & ipsCurrent) && RVStyle->CurrentItemColor != clNone) {
    Canvas.Pen().SetWidth(1);
    Canvas.Pen().SetColor(RVStyle->CurrentItemColor);
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Brush().SetStyle(bsClear);
    // The current item's frame lies one pixel outside the selection frame, so both can be seen
    // together. With X 10, a width of 100 and Spacing 2 it runs from 9 to 115, the selection from
    // 10 to 114.
    Canvas.Rectangle(X - 1, Y - 1, X + W + S2 + 1, Y + H + S2 + 1);
  }
  if (State & ipsSelected) {
    const TColor C = (State & ipsControlFocused) ? RVStyle->SelColor : RVStyle->InactiveSelColor;
    if (C != clNone) {
      Canvas.Pen().SetWidth(1);
      Canvas.Pen().SetColor(C);
      Canvas.Pen().SetStyle(psSolid);
      Canvas.Brush().SetStyle(bsClear);
      Canvas.Rectangle(X, Y, X + W + S2, Y + H + S2);
    }
  }
}

void TRVControlItemInfo::MeasureForWidth(int Width, TRVDrawLineInfo* DrawItem, bool NoControlResize, TCanvas*,
                                         TCustomRVData*, const TRVScreenDeviceRes* Res, int& HShift, int& Descent,
                                         bool) {
  HShift = 0;
  auto ToDeviceY = [Res](int32_t V) { return Res ? ScreenToDeviceY(V, *Res) : V; };
  if (WidthPercent >= 1 && WidthPercent <= 100 && Control) {
    // The product is formed in 64 bits so that a large Width cannot overflow. Half of 601 gives
    // 300, and with Spacing 2 the control itself becomes 296 wide.
    const int Share = static_cast<int>(static_cast<int64_t>(Width) * WidthPercent / 100);
    // With NoControlResize the control keeps its width, but the draw item below still gets the
    // full share.
    if (!NoControlResize) Control->SetWidth(Share - 2 * Spacing);
    if (DrawItem) {
      DrawItem->Width = Share;
      // The height is read after the width is set, because a control may change its height when it
      // is resized. Heights are converted to device units; Share stays in the units of Width.
      DrawItem->Height = ToDeviceY(Control->GetHeight() + 2 * Spacing);
    }
    Descent = ToDeviceY(GetBelowBaseline());
  } else {
    Descent = GetBelowBaseline();
  }
}

void TRVControlItemInfo::CreatePrintLineInfo(TCustomRVData*, const TRVScreenDeviceRes& Res,
                                             std::unique_ptr<TRVDrawLineInfo>& Result) {
  // Zero leaves Result untouched, so the caller keeps its own kind of line info. Any other value
  // makes one that can hold several parts of the picture.
  if (MinHeightOnPage == 0) return;
  auto Info = std::make_unique<TRVMultiImagePrintInfo>(this, Res);
  Info->Width = MulDiv(GetTotalWidth(), Res.DevicePpiX, Res.ScreenPpiX);
  Info->Height = MulDiv(GetTotalHeight(), Res.DevicePpiY, Res.ScreenPpiY);
  Result = std::move(Info);
}

bool TRVControlItemInfo::RenderToBitmap(TBitmap& Bitmap, bool, TCustomRVData* RVData, TRVDrawLineInfo* DrawItem,
                                        int PartNo, TRVColorMode) {
  if (!Control) return false;
  // The application may supply the picture (a widget off screen may not paint well); when it
  // does not take part, the control paints its own.
  std::unique_ptr<TBitmap> Image;
  if (!RVData || !RVData->DoPrintComponent(Control.get(), Image)) Image = Control->RenderToBitmap();
  // There may be no picture even when RVData took part, since it can accept the request without
  // supplying one.
  if (!Image) return false;
  if (MinHeightOnPage > 0) {
    // For a control printed in parts the whole picture is moved up, so that this part's first row
    // lands at the top: a part that starts at row 300 is drawn at -300.
    Bitmap.Canvas().Draw(0, -PrintPartImageTop(DrawItem, PartNo), *Image);
    return true;
  }
  // The bitmap only ever grows here, so the offsets below cannot be negative. A picture 60 wide in
  // a bitmap of 100 starts at 20.
  if (Bitmap.GetWidth() < Image->GetWidth() || Bitmap.GetHeight() < Image->GetHeight())
    Bitmap.SetSize(std::max(Bitmap.GetWidth(), Image->GetWidth()), std::max(Bitmap.GetHeight(), Image->GetHeight()));
  Bitmap.Canvas().Draw((Bitmap.GetWidth() - Image->GetWidth()) / 2, (Bitmap.GetHeight() - Image->GetHeight()) / 2,
                       *Image);
  return true;
}

int TRVControlItemInfo::CountRVFPropLines() const {
  // The two conditions count as 0 or 1 each and must match those in WriteRVFPropLines, because the
  // count tells a reader how many lines to expect.
  return TRVRectItemInfo::CountRVFPropLines() + (MinHeightOnPage > 0) + Resizable;
}

void TRVControlItemInfo::WriteRVFPropLines(TStream& Stream) const {
  TRVRectItemInfo::WriteRVFPropLines(Stream);
  if (MinHeightOnPage > 0) WriteRVFIntPropLine(Stream, rvipMinHeightOnPage, MinHeightOnPage);
  if (Resizable) WriteRVFIntPropLine(Stream, rvipResizable, 1);
}

void TRVControlItemInfo::WriteRVF(TStream& Stream, TCustomRVData* RVData, int ItemNo, int ParaNo,
                                  const std::string& Name, int, bool ForceSameAsPrev) {
  const TRVFOptions Options = RVData ? RVData->GetRVFOptions() : 0;
  // Without the option or without a control, an empty class name is passed and no body is meant to
  // be written. The callback below dereferences Control, which is certain to exist only when Body
  // is true.
  const bool Body = (Options & rvfoSaveControlsBody) && Control;
  RVFWriteBodyRecord(Stream, *this, RVData, ParaNo, ForceSameAsPrev, Name, Body ? Control->ClassName() : std::string(),
                     (Options & rvfoSaveBinary) != 0, [&](TStream& S, bool Binary) {
                       // The two notifications enclose the saving, so a handler can prepare the
                       // control for it and put it back afterwards.
                       if (RVData) RVData->NotifyControlAction(rvcaBeforeRVFSave, ItemNo, this);
                       if (Binary)
                         RVFSaveControlBinary(S, *Control);
                       else
                         RVFWriteString(S, RVFSaveControl(*Control));
                       if (RVData) RVData->NotifyControlAction(rvcaAfterRVFSave, ItemNo, this);
                     });
}

// RVFBodyLineKind tells what each line holds. The class name must come before the data, because
// the data is loaded into the control that the class name created.
bool TRVControlItemInfo::ReadRVFDataLine(const std::string& Line, TCustomRVData* RVData, int BodyMode, int LineIndex,
                                         int LineCount, std::string& Name, TRVFReadMode& ReadMode,
                                         TRVFReadState& ReadState) {
  switch (RVFBodyLineKind(BodyMode, LineIndex, LineCount, ReadMode)) {
    case rvblName:
      Name = Line;
      // In this mode the control comes from RVData, which is asked by name and by the item's Tag.
      // An empty answer replaces the old control too and leaves the item without one.
      if (BodyMode == 1) {
        std::unique_ptr<TControl> C;
        if (RVData) RVData->DoRVFControlNeeded(Name, Tag, C);
        Control = std::move(C);
        AdoptControl(RVData);
      }
      return true;
    case rvblClassName:
      // Only classes the application allows; a name from the file never makes anything else.
      Control = CreateRegisteredControl(Line);
      AdoptControl(RVData);
      return true;
    case rvblData:
      ReadState = rstSkip;
      // A control whose data fails to load is dropped, so no half-loaded one stays in the
      // document.
      if (Control && !(BodyMode == 2 ? RVFLoadControlBinary(Line, *Control) : RVFLoadControl(Line, *Control)))
        Control.reset();
      if (Control) return true;
      if (RVData) RVData->SetRVFWarnings(RVData->GetRVFWarnings() | rvfrwControlNotLoaded);
      // Reached when the class was not created or its data failed. True lets reading go on past
      // the lost control, which needs rvfoIgnoreUnknownCtrls; without RVData the answer is false.
      return RVData && (RVData->GetRVFOptions() & rvfoIgnoreUnknownCtrls);
    case rvblProperty:
      // A line is tried as a name property first, and only if it is not one does it go to the
      // item's properties.
      if (!RVFReadNameProperty(Line, Name)) ReadRVFPropLine(Line);
      return true;
  }
  return true;
}

void TRVControlItemInfo::WriteHTML(TStream& Stream, TCustomRVData* RVData, int, const std::string&,
                                   const std::string& Path, const std::string&, int&, TColor, TRVSaveOptions, bool,
                                   TRVList<TRVHTMLBulletInfo>*) {
  if (!RVData || !Control) return;
  std::string S;
  // RVData's handler supplies the whole HTML text, which is written as it stands; if it leaves S
  // empty, the control adds nothing to the file.
  RVData->DoSaveComponentToFile(Path, Control.get(), rvsfHTML, S);
  if (!S.empty()) RVFWriteString(Stream, S);
}

void TRVControlItemInfo::WriteRTF(TStream& Stream, const std::string& Path, TCustomRVData* RVData, int,
                                  const std::string&, double, int, TRVColorList&, TRVIntegerList*, TRVIntegerList*,
                                  TRVIntegerList*, TRVRTFFontTable*) {
  if (!RVData || !Control) return;
  std::string S;
  RVData->DoSaveComponentToFile(Path, Control.get(), rvsfRTF, S);
  if (!S.empty()) RVFWriteString(Stream, S);
}

void TRVControlItemInfo::GetPlainText(int, TCustomRVData* RVData, const std::string&, const std::string& Path, bool,
                                      bool, std::string& Text) {
  // Cleared first, so that an item without a control, or a handler that adds nothing, does not
  // leave the caller's old text in place.
  Text.clear();
  if (RVData && Control) RVData->DoSaveComponentToFile(Path, Control.get(), rvsfText, Text);
}

}  // namespace quillamy
