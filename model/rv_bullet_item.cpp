/*
 * Shows one picture of a shared image list within the text; the hotspot variant adds a second
 * picture for the hover state. Sizes come from the list, so an item without one has no content
 * size, draws nothing and reports itself invalid. Screen drawing goes through the virtual
 * GetImageIndex, where the hotspot switches pictures, while printing and export use ImageIndex.
 * RVF stores the list's Tag and the index, not the picture: on loading, RVData is asked for the
 * list with that Tag and the index is checked against it. The hotspot saves and loads by running
 * the bullet's step first, then handling its own index.
 */
#include "model/rv_bullet_item.h"

#include "model/rv_data.h"
#include "model/rv_html_bullet_image.h"
#include "model/rv_html_bullet_info.h"
#include "model/rv_image_list_rtf.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "model/rvf_funcs.h"
#include "model/rvf_item_header.h"
#include "model/rvf_lines.h"
#include "model/rvf_options.h"
#include "platform/base/arith.h"
#include "platform/base/safe_format.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/image_list.h"

namespace quillamy {

TRVBulletItemInfo::TRVBulletItemInfo(TCustomRVData* RVData) : TRVRectItemInfo(RVData) { StyleNo = rvsBullet; }

int32_t TRVBulletItemInfo::GetImageIndex(bool) const { return ImageIndex; }

bool TRVBulletItemInfo::TestTrait(TRVItemTrait Trait) const {
  // Validity depends on the list alone; the index is not looked at here.
  if (Trait == itValid) return ImageList != nullptr;
  if (Trait == itObjectLike) return true;
  return TRVRectItemInfo::TestTrait(Trait);
}

int32_t TRVBulletItemInfo::GetContentWidth(const TRVStyle*) const { return ImageList ? ImageList->GetWidth() : 0; }
int32_t TRVBulletItemInfo::GetContentHeight(const TRVStyle*) const { return ImageList ? ImageList->GetHeight() : 0; }
// Spacing counts on both sides: a 16 pixel image with Spacing 2 takes 20.
int32_t TRVBulletItemInfo::GetTotalWidth() const { return GetContentWidth(nullptr) + 2 * Spacing; }
int32_t TRVBulletItemInfo::GetTotalHeight() const { return GetContentHeight(nullptr) + 2 * Spacing; }

// Without Res the answer is in screen pixels. With it, 20 pixels on a 96 dpi screen become 125 at
// 600 dpi.
int32_t TRVBulletItemInfo::MeasureMinWidth(const TRVScreenDeviceRes* Res, TCanvas*, TCustomRVData*) {
  const int32_t W = GetTotalWidth();
  return Res ? MulDiv(W, Res->DevicePpiX, Res->ScreenPpiX) : W;
}

void TRVBulletItemInfo::CopyPropertiesFrom(const TCustomRVItemInfo& Source) {
  if (const auto* S = dynamic_cast<const TRVBulletItemInfo*>(&Source)) {
    // The copy points to the same list, so the list has to outlive both items.
    ImageList = S->ImageList;
    ImageIndex = S->ImageIndex;
    NoHTMLImageSize = S->NoHTMLImageSize;
  }
  TRVRectItemInfo::CopyPropertiesFrom(Source);
}

void TRVBulletItemInfo::DrawAt(int X, int Y, int, TCanvas& Canvas, TRVItemPaintState State, TRVStyle* RVStyle,
                               TRVDrawLineInfo*) {
  if (!ImageList) return;
  // Stays clNone unless the item is selected and a style is there to give the colour; the test
  // below then draws the image unblended.
  TColor Sel = clNone;
  if ((State & ipsSelected) && RVStyle)
    Sel = (State & ipsControlFocused) ? RVStyle->SelColor : RVStyle->InactiveSelColor;
  uint32_t DrawStyle = ILD_TRANSPARENT;
  TColorRef Fore = CLR_NONE;
  // clNone and everything above it mean no selection colour.
  if (static_cast<uint32_t>(Sel) < static_cast<uint32_t>(clNone)) {
    // ILD_BLEND50 mixes the image half and half with Fore, so a selected picture can still be
    // recognised.
    DrawStyle |= ILD_BLEND50;
    Fore = ColorToRGB(Sel);
  }
  ImageList->DrawEx(Canvas, X + Spacing, Y + Spacing, GetImageIndex((State & ipsHover) != 0), DrawStyle, Fore);
  // The frame of the current item encloses the spacing as well as the image. It comes after the
  // image and needs the clear brush, or Rectangle would fill over the picture.
  if ((State & ipsCurrent) && RVStyle && RVStyle->CurrentItemColor != clNone) {
    Canvas.Pen().SetWidth(1);
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetColor(RVStyle->CurrentItemColor);
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Rectangle(X, Y, X + ImageList->GetWidth() + 2 * Spacing, Y + ImageList->GetHeight() + 2 * Spacing);
  }
}

// The image goes to the corner of the bitmap without Spacing, which is not part of the picture.
// With no list the bitmap is left as it came and the answer is still true.
bool TRVBulletItemInfo::RenderToBitmap(TBitmap& Bitmap, bool, TCustomRVData*, TRVDrawLineInfo*, int, TRVColorMode) {
  // Printing never shows the hot image.
  if (ImageList) ImageList->Draw(Bitmap.Canvas(), 0, 0, ImageIndex, true);
  return true;
}

bool TRVBulletItemInfo::GetExtraIntProperty(TRVItemIntPropId PropId, int32_t& Value) const {
  if (PropId == rvipNoHTMLImageSize) {
    Value = NoHTMLImageSize ? 1 : 0;
    return true;
  }
  return TRVRectItemInfo::GetExtraIntProperty(PropId, Value);
}

bool TRVBulletItemInfo::SetExtraIntProperty(TRVItemIntPropId PropId, int32_t Value) {
  if (PropId == rvipNoHTMLImageSize) {
    NoHTMLImageSize = Value != 0;
    return true;
  }
  return TRVRectItemInfo::SetExtraIntProperty(PropId, Value);
}

// This number goes into the RVF header, so its condition must stay the same as the one in
// WriteRVFPropLines.
int TRVBulletItemInfo::CountRVFPropLines() const {
  return TRVRectItemInfo::CountRVFPropLines() + (NoHTMLImageSize ? 1 : 0);
}

void TRVBulletItemInfo::WriteRVFPropLines(TStream& Stream) const {
  TRVRectItemInfo::WriteRVFPropLines(Stream);
  if (NoHTMLImageSize) WriteRVFIntPropLine(Stream, rvipNoHTMLImageSize, 1);
}

// An item without a list writes Tag 0. Index 5 of a list with Tag 3 gives "3 5".
std::string TRVBulletItemInfo::GetRVFHeaderTail(const TCustomRVData*) const {
  return Format("%d %d", {int64_t{ImageList ? ImageList->Tag : 0}, int64_t{ImageIndex}});
}

// With no list there is nothing to check against, so the index is kept as read. Otherwise the
// warning is set even when the index is then corrected: with 4 images, index 7 becomes 0 if
// rvfoConvLargeImageIdxToZero is on and fails if it is off. Without RVData there are no options to
// consult, so a bad index fails.
bool TRVBulletItemInfo::CheckReadImageIndex(int32_t& Index, TCustomRVData* RVData) const {
  if (!ImageList || (Index >= 0 && Index < ImageList->Count())) return true;
  if (!RVData) return false;
  RVData->SetRVFWarnings(RVData->GetRVFWarnings() | rvfrwImageIndexTooLarge);
  if (!(RVData->GetRVFOptions() & rvfoConvLargeImageIdxToZero)) return false;
  Index = 0;
  return true;
}

bool TRVBulletItemInfo::ParseRVFHeaderTail(const std::string& Line, size_t& Cursor, TCustomRVData* RVData) {
  int32_t Tag = 0;
  if (RVFAtLineEnd(Line, Cursor) || !RVFReadInteger(Line, Cursor, Tag)) return false;
  if (RVFAtLineEnd(Line, Cursor) || !RVFReadInteger(Line, Cursor, ImageIndex)) return false;
  // The list has to be fetched before the check, which reads ImageList. ImageIndex already holds
  // the number from the file at this point, even if the check then fails.
  ImageList = RVData ? RVData->DoRVFImageListNeeded(Tag) : nullptr;
  return CheckReadImageIndex(ImageIndex, RVData);
}

// The first line is the name as it stands. A later line is tried as a name property, which
// replaces that name, and is read as an item property only if it is not one.
bool TRVBulletItemInfo::ReadRVFDataLine(const std::string& Line, TCustomRVData*, int, int LineIndex, int,
                                        std::string& Name, TRVFReadMode&, TRVFReadState&) {
  if (LineIndex == 0)
    Name = Line;
  else if (!RVFReadNameProperty(Line, Name))
    ReadRVFPropLine(Line);
  return true;
}

void TRVBulletItemInfo::WriteRVF(TStream& Stream, TCustomRVData* RVData, int, int ParaNo, const std::string& Name, int,
                                 bool ForceSameAsPrev) {
  // The count covers the property lines, any extra lines the name needs, and 1 for the name line
  // itself. It must equal what the three calls below write, or a reader would lose its place in
  // the stream.
  RVFWriteItemHeader(Stream, *this, RVData, CountRVFPropLines() + RVFNameExtraLines(Name) + 1, ParaNo, 0,
                     ForceSameAsPrev);
  RVFWriteNameLine(Stream, Name);
  RVFWriteNameProperty(Stream, Name);
  WriteRVFPropLines(Stream);
}

void TRVBulletItemInfo::WriteHTML(TStream& Stream, TCustomRVData* RVData, int ItemNo, const std::string&,
                                  const std::string& Path, const std::string& ImagesPrefix, int& ImageSaveNo,
                                  TColor CurrentFileColor, TRVSaveOptions SaveOptions, bool UseCSS,
                                  TRVList<TRVHTMLBulletInfo>* Bullets) {
  std::string Location;
  bool DoDefault = true;
  // RVData gets the first say: if it clears DoDefault, the Location it gave is used and no image
  // is saved here.
  if (RVData) RVData->DoHTMLSaveImage(RVData, ItemNo, Path, CurrentFileColor, Location, DoDefault);
  if (DoDefault)
    Location = SaveHTMLBulletImage(ImageList, ImageIndex, nullptr, Bullets, SaveOptions, CurrentFileColor, ImagesPrefix,
                                   Path, ImageSaveNo, RVData);
  const TRVStyle* RVStyle = RVData ? RVData->GetRVStyle() : nullptr;
  const std::string BorderAndSize =
      GetHTMLBorderAndSize(SaveOptions, GetContentWidth(RVStyle), GetContentHeight(RVStyle), NoHTMLImageSize, UseCSS);
  std::string Attrs;
  // The style and the empty alt text are written only in CSS mode; the hint below is added in both
  // modes.
  if (UseCSS) {
    const std::string Css = GetHTMLImageStyle(RVStyle, SaveOptions, UseCSS);
    if (!Css.empty()) AppendWithSpace(Attrs, "style=\"" + Css + "\"");
    AppendWithSpace(Attrs, "alt=\"\"");
  }
  if (!Hint.empty())
    AppendWithSpace(Attrs, HintToHTML(Hint, SaveOptions, RVData ? RVData->GetDefaultCodePage() : 1252));
  const std::string Blank = GetHTMLSpacingAttributes(SaveOptions, UseCSS);
  if (!Blank.empty()) AppendWithSpace(Attrs, Blank);
  // Blanks are put around the attributes only when there are some. With none, the blank before src
  // can come only from BorderAndSize.
  if (!Attrs.empty()) Attrs = " " + Attrs + " ";
  // A saved file's location is escaped by FileNameToHTML; the application's own goes verbatim.
  RVFWriteString(
      Stream, "<img" + BorderAndSize + Attrs + "src=\"" + Location + "\"" + HTMLEmptyTagEnd(SaveOptions, UseCSS) + ">");
}

void TRVBulletItemInfo::WriteRTF(TStream& Stream, const std::string&, TCustomRVData* RVData, int, const std::string&,
                                 double, int, TRVColorList&, TRVIntegerList*, TRVIntegerList*, TRVIntegerList*,
                                 TRVRTFFontTable*) {
  WriteImageListPictureRTF(Stream, ImageList, ImageIndex, RVData ? RVData->GetRTFOptions() : 0);
}

// ---------------------------------------------------------------------------------------------

TRVHotspotItemInfo::TRVHotspotItemInfo(TCustomRVData* RVData) : TRVBulletItemInfo(RVData) { StyleNo = rvsHotspot; }

int32_t TRVHotspotItemInfo::GetImageIndex(bool Hot) const { return Hot ? HotImageIndex : ImageIndex; }

// The link traits hold for a hotspot in whatever state it is. A redraw on hover is asked for only
// if the two indices differ, since equal ones would draw the same picture again.
bool TRVHotspotItemInfo::TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const {
  switch (Trait) {
    case stJump:
    case stTabStop:
    case stFocusFrame:
      return true;
    case stHoverRedraw:
      return ImageIndex != HotImageIndex;
    default:
      return TRVBulletItemInfo::TestStyledTrait(Trait, RVStyle);
  }
}

// A plain bullet as source fails the cast, so HotImageIndex keeps its value while the list and the
// normal index are still copied.
void TRVHotspotItemInfo::CopyPropertiesFrom(const TCustomRVItemInfo& Source) {
  if (const auto* S = dynamic_cast<const TRVHotspotItemInfo*>(&Source)) HotImageIndex = S->HotImageIndex;
  TRVBulletItemInfo::CopyPropertiesFrom(Source);
}

// The hot index is appended as a third number, as in "3 5 6", so the first two can be read by the
// bullet's parser.
std::string TRVHotspotItemInfo::GetRVFHeaderTail(const TCustomRVData* RVData) const {
  return TRVBulletItemInfo::GetRVFHeaderTail(RVData) + " " + IntToStr(HotImageIndex);
}

bool TRVHotspotItemInfo::ParseRVFHeaderTail(const std::string& Line, size_t& Cursor, TCustomRVData* RVData) {
  if (!TRVBulletItemInfo::ParseRVFHeaderTail(Line, Cursor, RVData)) return false;
  if (RVFAtLineEnd(Line, Cursor)) {
    // A tail with just two numbers is accepted. The hot image then equals the normal one, taken
    // after any correction to 0, and hovering changes nothing.
    HotImageIndex = ImageIndex;
    return true;
  }
  if (!RVFReadInteger(Line, Cursor, HotImageIndex)) return false;
  // The hot index gets the same check against the same list, so it can be set to 0 while
  // ImageIndex stays as read.
  return CheckReadImageIndex(HotImageIndex, RVData);
}

}  // namespace quillamy
