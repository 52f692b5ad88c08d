/*
 * Implements the picture item of a document and its clickable variant: measuring, drawing,
 * printing, and reading and writing it as RVF, HTML and RTF. The item owns its picture in Image,
 * and ApplyPalette may add ImageCopy, a second version that screen drawing and previews prefer
 * while saving and printing go back to Image. A display size of zero means the picture's own size,
 * and most paths get the effective size from GetContentWidth and GetContentHeight. Printing either
 * renders the picture whole, shrunk to the page area if needed, or hands out parts when
 * SplitsOverPages says so.
 */
#include "model/rv_graphic_item.h"

#include <algorithm>
#include <filesystem>

#include "model/rv_data.h"
#include "model/rv_draw_lines.h"
#include "model/rv_graphic_classes.h"
#include "model/rv_picture_rtf.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "model/rvf_body_record.h"
#include "model/rvf_funcs.h"
#include "model/rvf_lines.h"
#include "model/rvf_options.h"
#include "model/rvf_picture_io.h"
#include "model/rvf_read_modes.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/bad_picture.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic_class.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/jpeg_image.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/wmf_converter.h"

namespace quillamy {

namespace {

// A null G gives false, because dynamic_cast of a null pointer is null.
bool IsMetafile(const TGraphic* G) { return dynamic_cast<const TMetafile*>(G) != nullptr; }

// The folder part of Path (up to and including its last separator).
std::string ExtractFilePath(const std::string& Path) {
  // Both separators count, so "a/b.png" gives "a/", and a bare "b.png" gives an empty string.
  const size_t P = Path.find_last_of("/\\");
  return P == std::string::npos ? std::string() : Path.substr(0, P + 1);
}

// FileName relative to the folder of BaseName; FileName itself when no relative form exists.
std::string ExtractRelativePath(const std::string& BaseName, const std::string& FileName) {
  // With BaseName "/docs/out/page.html" and FileName "/docs/img/a.png" the base is "/docs/out/"
  // and the result "../img/a.png". The comparison is purely lexical: the disk is not consulted and
  // neither path has to exist.
  const std::string Base = ExtractFilePath(BaseName);
  if (Base.empty()) return FileName;
  const std::filesystem::path Rel =
      std::filesystem::path(FileName).lexically_relative(std::filesystem::path(Base).lexically_normal());
  // The relative form is empty when, for instance, one path is absolute and the other is not.
  // generic_string gives forward slashes, which suit a link.
  return Rel.empty() ? FileName : Rel.generic_string();
}

// X and Y are the corner of the picture itself, already moved in by Spacing. With X 10, W 20 and
// Spacing 2 the selection frame runs from 8 to 32 and the current-item frame from 7 to 33, so the
// two can show together. A colour of clNone turns a frame off.
void DrawSelectionFrames(TCanvas& Canvas, int X, int Y, int W, int H, int Spacing, TRVItemPaintState State,
                         const TRVStyle* RVStyle) {
  if (!RVStyle) return;
  if ((State & ipsCurrent) && RVStyle->CurrentItemColor != clNone) {
    Canvas.Pen().SetWidth(1);
    Canvas.Pen().SetColor(RVStyle->CurrentItemColor);
    Canvas.Pen().SetStyle(psSolid);
    // A clear brush leaves the inside of the rectangle alone; a solid one would paint over the
    // picture drawn before it.
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Rectangle(X - Spacing - 1, Y - Spacing - 1, X + W + Spacing + 1, Y + H + Spacing + 1);
  }
  if (State & ipsSelected) {
    const TColor C = (State & ipsControlFocused) ? RVStyle->SelColor : RVStyle->InactiveSelColor;
    if (C != clNone) {
      Canvas.Pen().SetColor(C);
      Canvas.Brush().SetStyle(bsClear);
      Canvas.Pen().SetStyle(psSolid);
      Canvas.Pen().SetWidth(1);
      Canvas.Rectangle(X - Spacing, Y - Spacing, X + W + Spacing, Y + H + Spacing);
    }
  }
}

// Whether the picture is printed in parts over pages: a bitmap with a minimum height on a page,
// unless it is scaled vertically (a vertically scaled picture is never split).
bool SplitsOverPages(const TRVGraphicItemInfo& Item) {
  // Both printing and measuring ask this function, so they must go on agreeing about which
  // pictures are split. A display height equal to the picture's own does not count as scaling: a
  // picture 300 high with ImageHeight 300 can be split, with ImageHeight 600 it cannot.
  if (!Item.TestStyledTrait(stPrintAsBitmap, nullptr) || Item.MinHeightOnPage == 0) return false;
  return !(Item.ImageHeight > 0 && Item.Image && Item.ImageHeight != Item.Image->GetHeight());
}

}  // namespace

// Gives the row of the picture at which part PartNo begins. It falls back to 0, the top of the
// picture, when DrawItem is null, is not a split picture, or has no such part.
int32_t PrintPartImageTop(const TRVDrawLineInfo* DrawItem, int PartNo) {
  const auto* Multi = dynamic_cast<const TRVMultiImagePrintInfo*>(DrawItem);
  const TRVImagePrintPart* Part = Multi ? Multi->ImagePart(PartNo) : nullptr;
  return Part ? Part->ImgTop : 0;
}

TRVGraphicItemInfo::TRVGraphicItemInfo(TCustomRVData* RVData) : TRVRectItemInfo(RVData) { StyleNo = rvsPicture; }

TRVGraphicItemInfo::~TRVGraphicItemInfo() = default;

// Takes over Graphic. The display size is not set here, and a null Graphic gives an item that
// fails the itValid trait.
std::unique_ptr<TRVGraphicItemInfo> TRVGraphicItemInfo::CreateWithGraphic(TCustomRVData* RVData,
                                                                          std::unique_ptr<TGraphic> Graphic,
                                                                          TRVVAlign VAlign) {
  auto Item = std::make_unique<TRVGraphicItemInfo>(RVData);
  Item->Image = std::move(Graphic);
  Item->VAlign = VAlign;
  return Item;
}

// Width and height fall back separately, without keeping proportions: a 100 x 50 picture with only
// ImageWidth set to 200 measures 200 x 50. The style is not used, so callers may pass null.
int32_t TRVGraphicItemInfo::GetContentWidth(const TRVStyle*) const {
  if (ImageWidth > 0) return ImageWidth;
  return Image ? Image->GetWidth() : 0;
}

int32_t TRVGraphicItemInfo::GetContentHeight(const TRVStyle*) const {
  if (ImageHeight > 0) return ImageHeight;
  return Image ? Image->GetHeight() : 0;
}

// The result includes Spacing on both sides and is in device pixels, or in screen pixels when Res
// is null. A picture 100 wide with Spacing 5 asks 110, which becomes 220 going from 96 to 192
// pixels per inch; giving way it asks 11, which becomes 22.
int32_t TRVGraphicItemInfo::MeasureMinWidth(const TRVScreenDeviceRes* Res, TCanvas*, TCustomRVData*) {
  // Giving way, a picture fitted to the room it gets asks a pixel; one split over pages keeps
  // its size.
  const int32_t W = (TGivingWay::On() && !SplitsOverPages(*this) ? 1 : GetContentWidth(nullptr)) + 2 * Spacing;
  return Res ? MulDiv(W, Res->DevicePpiX, Res->ScreenPpiX) : W;
}

bool TRVGraphicItemInfo::TestTrait(TRVItemTrait Trait) const {
  switch (Trait) {
    case itValid:
      return Image != nullptr;
    case itObjectLike:
    case itChangesFont:
      return true;
    case itResizable:
      // Icons and items without a picture refuse resizing.
      return Image && !dynamic_cast<const TIcon*>(Image.get());
    default:
      return TRVRectItemInfo::TestTrait(Trait);
  }
}

bool TRVGraphicItemInfo::TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const {
  // Metafiles alone answer no, which also keeps them from being split over pages. An item without
  // a picture answers yes, since a null pointer is not a metafile.
  if (Trait == stPrintAsBitmap) return !IsMetafile(Image.get());
  return TRVRectItemInfo::TestStyledTrait(Trait, RVStyle);
}

// Pictures are duplicated, not shared, so each item can change or free its own. A hot picture is
// accepted as a source too because it derives from this class; with other kinds of source the
// picture fields here stay as they were.
void TRVGraphicItemInfo::CopyPropertiesFrom(const TCustomRVItemInfo& Source) {
  if (const auto* S = dynamic_cast<const TRVGraphicItemInfo*>(&Source)) {
    Alt = S->Alt;
    ImageFileName = S->ImageFileName;
    ImageWidth = S->ImageWidth;
    ImageHeight = S->ImageHeight;
    NoHTMLImageSize = S->NoHTMLImageSize;
    Image = S->Image ? CopyGraphic(*S->Image) : nullptr;
    ImageCopy = S->ImageCopy ? CopyGraphic(*S->ImageCopy) : nullptr;
  }
  TRVRectItemInfo::CopyPropertiesFrom(Source);
}

bool TRVGraphicItemInfo::GetExtraIntProperty(TRVItemIntPropId PropId, int32_t& Value) const {
  // B is null both for other kinds of picture and for no picture. The three transparency
  // properties then return false and leave Value untouched.
  const auto* B = dynamic_cast<const TBitmap*>(Image.get());
  switch (PropId) {
    case rvipWidth:
      Value = ImageWidth;
      return true;
    case rvipHeight:
      Value = ImageHeight;
      return true;
    case rvipMinHeightOnPage:
      Value = MinHeightOnPage;
      return true;
    case rvipNoHTMLImageSize:
      Value = NoHTMLImageSize ? 1 : 0;
      return true;
    case rvipTransparent:
      if (!B) return false;
      Value = B->GetTransparent() ? 1 : 0;
      return true;
    case rvipTransparentMode:
      if (!B) return false;
      Value = B->GetTransparentMode();
      return true;
    case rvipTransparentColor:
      if (!B) return false;
      Value = B->GetTransparentColor();
      return true;
    default:
      return TRVRectItemInfo::GetExtraIntProperty(PropId, Value);
  }
}

// Sizes are stored as given, and a zero or negative one later reads as the picture's own size. The
// transparency settings live in the bitmap, not in the item, so the bitmap must already be in
// place when they are set and they are lost if Image is replaced.
bool TRVGraphicItemInfo::SetExtraIntProperty(TRVItemIntPropId PropId, int32_t Value) {
  auto* B = dynamic_cast<TBitmap*>(Image.get());
  switch (PropId) {
    case rvipWidth:
      ImageWidth = Value;
      return true;
    case rvipHeight:
      ImageHeight = Value;
      return true;
    case rvipMinHeightOnPage:
      MinHeightOnPage = Value;
      return true;
    case rvipNoHTMLImageSize:
      NoHTMLImageSize = Value != 0;
      return true;
    case rvipTransparent:
      if (!B) return false;
      B->SetTransparent(Value != 0);
      return true;
    case rvipTransparentMode:
      if (!B) return false;
      // Any number other than tmFixed becomes tmAuto, so a stray value cannot reach the bitmap as
      // a mode.
      B->SetTransparentMode(Value == tmFixed ? tmFixed : tmAuto);
      return true;
    case rvipTransparentColor:
      if (!B) return false;
      B->SetTransparentColor(static_cast<TColor>(Value));
      return true;
    default:
      return TRVRectItemInfo::SetExtraIntProperty(PropId, Value);
  }
}

bool TRVGraphicItemInfo::GetExtraStrProperty(TRVItemStrPropId PropId, std::string& Value) const {
  if (PropId == rvspAlt) {
    Value = Alt;
    return true;
  }
  if (PropId == rvspFileName) {
    Value = ImageFileName;
    return true;
  }
  return TRVRectItemInfo::GetExtraStrProperty(PropId, Value);
}

bool TRVGraphicItemInfo::SetExtraStrProperty(TRVItemStrPropId PropId, const std::string& Value) {
  if (PropId == rvspAlt) {
    Alt = Value;
    return true;
  }
  if (PropId == rvspFileName) {
    ImageFileName = Value;
    return true;
  }
  return TRVRectItemInfo::SetExtraStrProperty(PropId, Value);
}

// X and Y are the outer corner of the item, so Spacing is added before the picture and the frames
// are placed. Without a picture the frames are still drawn.
void TRVGraphicItemInfo::DrawAt(int X, int Y, int, TCanvas& Canvas, TRVItemPaintState State, TRVStyle* RVStyle,
                                TRVDrawLineInfo*) {
  X += Spacing;
  Y += Spacing;
  const int W = GetContentWidth(RVStyle), H = GetContentHeight(RVStyle);
  const TGraphic* G = ImageCopy ? ImageCopy.get() : Image.get();
  if (G) {
    const bool Scaled = ImageWidth != 0 || ImageHeight != 0;
    // Playing a metafile can paint beyond its bounds, so drawing is clipped to the area the
    // picture takes up.
    const bool Clip = IsMetafile(G);
    int Saved = 0;
    try {
      if (Clip) {
        Saved = Canvas.SaveDC();
        if (Scaled)
          Canvas.IntersectClipRect(X, Y, X + W, Y + H);
        else
          Canvas.IntersectClipRect(X, Y, X + G->GetWidth(), Y + G->GetHeight());
      }
      if (Scaled)
        Canvas.StretchDraw(Bounds(X, Y, W, H), *G);
      else
        Canvas.Draw(X, Y, *G);
    } catch (const EInputError&) {
      // A picture that cannot draw itself stays blank.
    } catch (const EOutOfResources&) {
      // Nor one too large for the system to draw.
    }
    // This stands after the handlers so that the clip is removed even when drawing failed;
    // otherwise it would cut off whatever is drawn next on this canvas.
    if (Clip) Canvas.RestoreDC(Saved);
  }
  DrawSelectionFrames(Canvas, X, Y, W, H, Spacing, State, RVStyle);
}

// Fills Bitmap with the picture in one of two ways, chosen by RendersAtOwnSize: at the size Bitmap
// already has, or resized to the picture's own dimensions for the caller to scale. Returns false
// when there is no picture.
bool TRVGraphicItemInfo::RenderToBitmap(TBitmap& Bitmap, bool Preview, TCustomRVData*, TRVDrawLineInfo* DrawItem,
                                        int PartNo, TRVColorMode) {
  if (!Image) return false;
  // Moving the picture up by the part's first row brings that part to the top of the bitmap: a
  // part that starts at row 400 is drawn at -400.
  const int Offset = -PrintPartImageTop(DrawItem, PartNo);
  const TGraphic& Shown = Preview && ImageCopy ? *ImageCopy : *Image;
  if (!RendersAtOwnSize(Preview)) {
    if (ImageWidth < 1 && ImageHeight < 1)
      Bitmap.Canvas().Draw(0, Offset, Shown);
    else
      Bitmap.Canvas().StretchDraw(Bounds(0, Offset, Bitmap.GetWidth(), Bitmap.GetHeight()), Shown);
    return true;
  }
  // The caller scales the bitmap to the display size: draw the picture at its own size.
  const bool Transparent = Image->GetTransparent();
  // Changing the size of Bitmap would disturb the background that the caller put there and that
  // shows through a transparent picture. It is saved here and stretched back over the new size
  // before the picture is drawn.
  TBitmap Behind;
  if (Transparent) Behind.Assign(&Bitmap);
  // A negative PartNo means the whole picture. For a part the height stays as the caller set it,
  // and just the width changes.
  if (PartNo < 0)
    Bitmap.SetSize(Image->GetWidth(), Image->GetHeight());
  else
    Bitmap.SetWidth(Image->GetWidth());
  if (Transparent && !Behind.GetEmpty())
    Bitmap.Canvas().StretchDraw(TRect{0, 0, Bitmap.GetWidth(), Bitmap.GetHeight()}, Behind);
  Bitmap.Canvas().Draw(0, Offset, *Image);
  return true;
}

// True when a display size differs from the picture's own. For a 100 x 50 picture, ImageWidth 200
// gives true, while ImageWidth 100 with ImageHeight 0 gives false. A preview that has an ImageCopy
// is excluded, because that copy is stretched straight into the bitmap.
bool TRVGraphicItemInfo::RendersAtOwnSize(bool Preview) const {
  if (!Image || (ImageWidth < 1 && ImageHeight < 1) || (Preview && ImageCopy)) return false;
  const bool NaturalW = ImageWidth < 1 || ImageWidth == Image->GetWidth();
  const bool NaturalH = ImageHeight < 1 || ImageHeight == Image->GetHeight();
  return !(NaturalW && NaturalH);
}

// Shrinks a picture that is too large for the page area, in device pixels, and does not enlarge.
// Width and Height are written only when it returns true.
bool TRVGraphicItemInfo::GetFittedPrintSize(TCustomRVData* RVData, const TRVScreenDeviceRes& Res, int32_t& Width,
                                            int32_t& Height) const {
  int32_t AreaW = 0, AreaH = 0;
  // A picture made to be split over pages keeps its size and is split.
  if (SplitsOverPages(*this) || !RVData || !RVData->GetPictureArea(AreaW, AreaH)) return false;
  // The sizes are held in 64 bits because they are multiplied together below, and such products
  // can exceed 32 bits.
  const int64_t W = MulDiv(GetContentWidth(nullptr), Res.DevicePpiX, Res.ScreenPpiX);
  const int64_t H = MulDiv(GetContentHeight(nullptr), Res.DevicePpiY, Res.ScreenPpiY);
  const int64_t RoomW =
      std::max<int64_t>(1, int64_t{AreaW} - 2 * int64_t{MulDiv(Spacing, Res.DevicePpiX, Res.ScreenPpiX)});
  const int64_t RoomH =
      std::max<int64_t>(1, int64_t{AreaH} - 2 * int64_t{MulDiv(Spacing, Res.DevicePpiY, Res.ScreenPpiY)});
  if (W <= 0 || H <= 0 || (W <= RoomW && H <= RoomH)) return false;
  // The smaller of the two scales keeps the proportions: W * RoomW / W against H * RoomH / H.
  if (RoomW * H <= RoomH * W) {
    Width = static_cast<int32_t>(RoomW);
    // A very thin picture could round down to zero here, so at least one pixel is kept.
    Height = static_cast<int32_t>(std::max<int64_t>(1, H * RoomW / W));
  } else {
    Height = static_cast<int32_t>(RoomH);
    Width = static_cast<int32_t>(std::max<int64_t>(1, W * RoomH / H));
  }
  return true;
}

// Prints the picture in one piece from Image, not from the screen copy, with X and Y as the outer
// corner before Spacing.
void TRVGraphicItemInfo::RenderForPrint(TCanvas& Canvas, int X, int Y, TCustomRVData* RVData,
                                        const TRVScreenDeviceRes& Res, TRVColorMode, TRVDrawLineInfo*, int) {
  if (!Image) return;
  const int Saved = Canvas.SaveDC();
  int32_t H = MulDiv(GetContentHeight(nullptr), Res.DevicePpiY, Res.ScreenPpiY);
  int32_t W = MulDiv(GetContentWidth(nullptr), Res.DevicePpiX, Res.ScreenPpiX);
  // The result can be ignored: when the picture fits or is to be split, W and H keep the values
  // computed above.
  GetFittedPrintSize(RVData, Res, W, H);
  const TRect R = Bounds(X + MulDiv(Spacing, Res.DevicePpiX, Res.ScreenPpiX),
                         Y + MulDiv(Spacing, Res.DevicePpiY, Res.ScreenPpiY), W, H);
  // The guard restores the canvas even if StretchDraw throws, so the clip does not carry over to
  // later output.
  TScopeGuard RestoreDC([&] { Canvas.RestoreDC(Saved); });
  Canvas.IntersectClipRect(R.Left, R.Top, R.Right, R.Bottom);
  Canvas.StretchDraw(R, *Image);
}

// Result is replaced just for a picture that is split over pages; otherwise the caller's value
// stays. The size is converted from screen to device pixels.
void TRVGraphicItemInfo::CreatePrintLineInfo(TCustomRVData*, const TRVScreenDeviceRes& Res,
                                             std::unique_ptr<TRVDrawLineInfo>& Result) {
  if (!SplitsOverPages(*this)) return;
  auto Info = std::make_unique<TRVMultiImagePrintInfo>(this, Res);
  Info->Width = MulDiv(GetTotalWidth(), Res.DevicePpiX, Res.ScreenPpiX);
  Info->Height = MulDiv(GetTotalHeight(), Res.DevicePpiY, Res.ScreenPpiY);
  Result = std::move(Info);
}

// Manages ImageCopy and leaves Image alone. An existing copy survives a request for copies unless
// a new one is forced or Palette is 0; other actions drop it.
void TRVGraphicItemInfo::ApplyPalette(TRVPaletteAction Action, bool ForceRecreateCopy, HPALETTE Palette,
                                      const TLogPalette* LogPalette) {
  const bool Copies = Action == rvpaCreateCopies || Action == rvpaCreateCopiesEx;
  if (!Copies || ForceRecreateCopy || Palette == 0) ImageCopy.reset();
  // Our pictures hold true colours, so assigning a palette changes nothing in them.
  if (!Copies || !LogPalette || ImageCopy || !Image) return;
  // With rvpaCreateCopiesEx a JPEG is copied into a bitmap; otherwise the copy has the same class
  // as the picture.
  if (Action == rvpaCreateCopiesEx && dynamic_cast<const TJPEGImage*>(Image.get()))
    ImageCopy = std::make_unique<TBitmap>();
  else
    ImageCopy = CreateGraphicOfClass(GraphicClassOf(*Image));
  ImageCopy->Assign(Image.get());
  if (auto* B = dynamic_cast<TBitmap*>(ImageCopy.get())) B->SetIgnorePalette(true);
}

void TRVGraphicItemInfo::NotifyMovingToUndoList(int ItemNo, TCustomRVData* RVData, TObject* ContainerUndoItem) {
  // The copy can be made again from Image by ApplyPalette, so an item waiting in the undo list
  // need not hold two pictures.
  ImageCopy.reset();
  TRVRectItemInfo::NotifyMovingToUndoList(ItemNo, RVData, ContainerUndoItem);
}

// Must count exactly the lines that WriteRVFPropLines writes, so a condition changed in one has to
// change in the other. A bitmap with ImageWidth 200, an Alt text and fixed transparency adds 1 + 1
// + 3 = 5 to the inherited count.
int TRVGraphicItemInfo::CountRVFPropLines() const {
  int N = TRVRectItemInfo::CountRVFPropLines();
  N += ImageWidth > 0;
  N += ImageHeight > 0;
  N += MinHeightOnPage > 0;
  N += NoHTMLImageSize;
  if (const auto* B = dynamic_cast<const TBitmap*>(Image.get()); B && B->GetTransparent())
    N += B->GetTransparentMode() == tmFixed ? 3 : 2;
  N += !ImageFileName.empty();
  N += !Alt.empty();
  return N;
}

// Values at their defaults are left out, under the same conditions that CountRVFPropLines uses.
void TRVGraphicItemInfo::WriteRVFPropLines(TStream& Stream) const {
  TRVRectItemInfo::WriteRVFPropLines(Stream);
  if (ImageWidth > 0) WriteRVFIntPropLine(Stream, rvipWidth, ImageWidth);
  if (ImageHeight > 0) WriteRVFIntPropLine(Stream, rvipHeight, ImageHeight);
  if (MinHeightOnPage > 0) WriteRVFIntPropLine(Stream, rvipMinHeightOnPage, MinHeightOnPage);
  if (NoHTMLImageSize) WriteRVFIntPropLine(Stream, rvipNoHTMLImageSize, 1);
  if (const auto* B = dynamic_cast<const TBitmap*>(Image.get()); B && B->GetTransparent()) {
    WriteRVFIntPropLine(Stream, rvipTransparent, 1);
    WriteRVFIntPropLine(Stream, rvipTransparentMode, B->GetTransparentMode());
    if (B->GetTransparentMode() == tmFixed) WriteRVFIntPropLine(Stream, rvipTransparentColor, B->GetTransparentColor());
  }
  if (!ImageFileName.empty()) WriteRVFStrPropLine(Stream, rvspFileName, ImageFileName);
  if (!Alt.empty()) WriteRVFStrPropLine(Stream, rvspAlt, Alt);
}

void TRVGraphicItemInfo::WriteRVF(TStream& Stream, TCustomRVData* RVData, int, int ParaNo, const std::string& Name, int,
                                  bool ForceSameAsPrev) {
  // Without RVData the options are 0, so neither the picture body nor the binary form is
  // requested.
  const TRVFOptions Options = RVData ? RVData->GetRVFOptions() : 0;
  // A picture without a graphic has no data to write.
  const bool Body = (Options & rvfoSavePicturesBody) && Image;
  // The class name is what lets ReadRVFDataLine create the right kind of picture before its data
  // arrives; it is passed empty when there is no body. The callback dereferences Image, so it may
  // run only when a body is written.
  RVFWriteBodyRecord(Stream, *this, RVData, ParaNo, ForceSameAsPrev, Name, Body ? Image->ClassName() : std::string(),
                     (Options & rvfoSaveBinary) != 0, [this](TStream& S, bool Binary) {
                       if (Binary)
                         RVFSavePictureBinary(S, *Image);
                       else
                         RVFWriteString(S, RVFSavePicture(*Image));
                     });
}

bool TRVGraphicItemInfo::ReadPictureData(const std::string& Line, TCustomRVData* RVData, int BodyMode) {
  try {
    std::string Bytes;
    // Body mode 2 carries the raw bytes; the other modes carry them as hexadecimal text.
    if (BodyMode != 2) {
      if (!RVFHexToString(Line, Bytes)) return false;
    } else {
      Bytes = Line;
    }
    RVFLoadPictureFromRaw(Bytes, *Image);
    // A Windows metafile that states no units to the inch (no placeable header, or one that
    // gives 0) is taken in twips, 1440 units to the inch, the unit RVF pictures are kept in.
    if (auto* Meta = dynamic_cast<TMetafile*>(Image.get()); Meta && !Meta->GetEnhanced()) {
      // The conversion starts again from the original bytes, not from what the metafile made of
      // them above.
      Meta->SetData(ConvertWmfToEmf(Bytes, nullptr, nullptr, 1440));
      Meta->SetEnhanced(false);  // new data counts as enhanced
    }
  } catch (const EInputError&) {
    // Damaged data: the style sheet's stand-in picture shows where the picture was.
    const TRVStyle* Style = RVData ? RVData->GetRVStyle() : nullptr;
    Image = Style ? CopyGraphic(Style->GetInvalidPicture()) : CreateBadPicture();
    if (RVData) RVData->SetRVFWarnings(RVData->GetRVFWarnings() | rvfrwPictureDataInvalid);
  }
  return true;
}

// Handles one line of the item's record, as classified by RVFBodyLineKind. The class-name line has
// to come before the data line, since it creates the picture that the data is loaded into.
bool TRVGraphicItemInfo::ReadRVFDataLine(const std::string& Line, TCustomRVData* RVData, int BodyMode, int LineIndex,
                                         int LineCount, std::string& Name, TRVFReadMode& ReadMode,
                                         TRVFReadState& ReadState) {
  switch (RVFBodyLineKind(BodyMode, LineIndex, LineCount, ReadMode)) {
    case rvblName:
      Name = Line;
      // In body mode 1 the picture is asked for by name and Tag through RVData instead of being
      // read. If nothing is supplied, Image becomes null and the item is not valid.
      if (BodyMode == 1) {
        std::unique_ptr<TGraphic> G;
        if (RVData) RVData->DoRVFPictureNeeded(Name, Tag, G);
        Image = std::move(G);
      }
      return true;
    case rvblClassName:
      Image = CreateGraphicByClassName(Line);
      if (Image) return true;
      if (RVData) RVData->SetRVFWarnings(RVData->GetRVFWarnings() | rvfrwPictureClassUnknown);
      // With rvfoIgnoreUnknownPicFmt reading continues with a null Image, and the data line that
      // follows is then passed over. Without the option, or without RVData, reading fails here.
      return RVData && (RVData->GetRVFOptions() & rvfoIgnoreUnknownPicFmt);
    case rvblData:
      ReadState = rstSkip;
      return Image ? ReadPictureData(Line, RVData, BodyMode) : true;
    case rvblProperty:
      // The line is first tried as the item's name, and just when it is not one is it read as a
      // property.
      if (!RVFReadNameProperty(Line, Name)) ReadRVFPropLine(Line);
      return true;
  }
  return true;
}

std::string TRVGraphicItemInfo::GetHTMLImageAttributes(TCustomRVData* RVData, TRVSaveOptions SaveOptions,
                                                       bool UseCSS) const {
  const unsigned CodePage = RVData ? RVData->GetDefaultCodePage() : 1252;
  std::string S;
  if (SaveOptions & rvsoNoHypertextImageBorders)
    AppendWithSpace(S, Format("border=%s", {HTMLIntAttrValue(0, SaveOptions, UseCSS)}));
  // An explicit display size is written even if the option is off or NoHTMLImageSize is set, since
  // a browser would otherwise show the picture at its own size. Both dimensions are written even
  // when only one was set.
  if (((SaveOptions & rvsoImageSizes) && !NoHTMLImageSize) || ImageWidth > 0 || ImageHeight > 0)
    AppendWithSpace(S,
                    Format("width=%s height=%s", {HTMLIntAttrValue(GetContentWidth(nullptr), SaveOptions, UseCSS),
                                                  HTMLIntAttrValue(GetContentHeight(nullptr), SaveOptions, UseCSS)}));
  // With UseCSS an empty alt attribute is written too.
  if (!Alt.empty() || UseCSS) AppendWithSpace(S, Format("alt=\"%s\"", {TextToHTML(Alt, SaveOptions, CodePage)}));
  const std::string Blank = GetHTMLSpacingAttributes(SaveOptions, UseCSS);
  if (!Blank.empty()) AppendWithSpace(S, Blank);
  if (!Hint.empty()) AppendWithSpace(S, HintToHTML(Hint, SaveOptions, CodePage));
  const std::string Css = GetHTMLImageStyle(RVData ? RVData->GetRVStyle() : nullptr, SaveOptions, UseCSS);
  if (!Css.empty()) AppendWithSpace(S, "style=\"" + Css + "\"");
  // The text is placed directly between the tag start and src=, so it must begin and end with a
  // space, and a single space stands for no attributes. Otherwise the tag would read "<imgsrc=".
  return S.empty() ? std::string(" ") : " " + S + " ";
}

void TRVGraphicItemInfo::WriteHTML(TStream& Stream, TCustomRVData* RVData, int ItemNo, const std::string&,
                                   const std::string& Path, const std::string& ImagesPrefix, int& ImageSaveNo,
                                   TColor CurrentFileColor, TRVSaveOptions SaveOptions, bool UseCSS,
                                   TRVList<TRVHTMLBulletInfo>*) {
  if (!RVData) return;
  // With the item's own file name in use, the tag links to that file and the picture is not saved
  // again.
  const bool ItemName = !ImageFileName.empty() && (SaveOptions & rvsoUseItemImageFileNames);
  std::string Location = ItemName ? ExtractRelativePath(Path, ImageFileName) : std::string();
  bool DoDefault = true;
  // The handler sees the proposed Location and may change it, or clear DoDefault to keep its own
  // value. If DoDefault stays set, the code below works the location out itself.
  RVData->DoHTMLSaveImage(RVData, ItemNo, Path, CurrentFileColor, Location, DoDefault);
  if (DoDefault) {
    if (ItemName)
      Location = ExtractRelativePath(Path, ImageFileName);
    else if (Image)
      Location = RVData->SaveImage(rvsfHTML, ImagesPrefix, Path, ImageSaveNo, (SaveOptions & rvsoOverrideImages) != 0,
                                   CurrentFileColor, Image.get());
  }
  // No location means no tag at all, as when the item has neither a usable file name nor a
  // picture.
  if (Location.empty()) return;
  const std::string Src = FileNameToHTML(Location, SaveOptions, RVData->GetDefaultCodePage());
  RVFWriteString(Stream, Format("<img%s%ssrc=\"%s\"%s>", {GetHTMLImageAlign(VAlign, SaveOptions, UseCSS),
                                                          GetHTMLImageAttributes(RVData, SaveOptions, UseCSS), Src,
                                                          HTMLEmptyTagEnd(SaveOptions, UseCSS)}));
}

// Passes the stored display size on unresolved, so a zero meaning the picture's own size reaches
// the writer as zero. A null picture is passed on as well.
void TRVGraphicItemInfo::WriteRTF(TStream& Stream, const std::string&, TCustomRVData* RVData, int, const std::string&,
                                  double TwipsPerPixel, int, TRVColorList&, TRVIntegerList*, TRVIntegerList*,
                                  TRVIntegerList*, TRVRTFFontTable*) {
  WritePictureRTF(Stream, Image.get(), ImageWidth, ImageHeight, RVData ? RVData->GetRTFOptions() : 0, TwipsPerPixel);
}

TRVHotGraphicItemInfo::TRVHotGraphicItemInfo(TCustomRVData* RVData) : TRVGraphicItemInfo(RVData) {
  // The base constructor has already set rvsPicture, so this assignment must follow it.
  StyleNo = rvsHotPicture;
}

// The base factory would build a plain picture item, so the hot one needs its own. Ownership of
// Graphic passes to the item in the same way.
std::unique_ptr<TRVHotGraphicItemInfo> TRVHotGraphicItemInfo::CreateWithGraphic(TCustomRVData* RVData,
                                                                                std::unique_ptr<TGraphic> Graphic,
                                                                                TRVVAlign VAlign) {
  auto Item = std::make_unique<TRVHotGraphicItemInfo>(RVData);
  Item->Image = std::move(Graphic);
  Item->VAlign = VAlign;
  return Item;
}

bool TRVHotGraphicItemInfo::TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const {
  // These three traits make the picture act as a link that can be reached by tabbing and shows
  // focus, whatever the style says. Other traits, stPrintAsBitmap among them, are answered as for
  // a plain picture.
  if (Trait == stJump || Trait == stTabStop || Trait == stFocusFrame) return true;
  return TRVGraphicItemInfo::TestStyledTrait(Trait, RVStyle);
}

}  // namespace quillamy
