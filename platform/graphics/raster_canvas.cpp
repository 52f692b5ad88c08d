/*
 * Draws figures, text and bitmaps with cairo on an RGB24 image surface. A figure goes through
 * Begin, which saves the context and sets the clip, adds its outline in device pixels, and is
 * filled and stroked by Paint before End restores the context. While a path is being recorded the
 * same methods only extend it, because Paint then returns at once. Text keeps a saved state of its
 * own open from call to call, and CloseText has to end it before a figure uses the context. Solid
 * fills and strokes under a mix mode other than copy are drawn as a coverage mask and combined
 * pixel by pixel.
 */
#include "platform/graphics/raster_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/base/exceptions.h"
#include "platform/fonts/glyph_runs.h"
#include "platform/graphics/cairo_font_faces.h"
#include "platform/graphics/cairo_library.h"
#include "platform/graphics/codecs/bmp_codec.h"
#include "platform/graphics/codecs/little_endian.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_player.h"
#include "platform/graphics/window_mapping.h"

namespace quillamy {

namespace {

constexpr double Pi = 3.14159265358979323846;

void SetColor(cairo_t* Cr, TColorRef C) {
  Cairo().set_source_rgb(Cr, GetRValue(C) / 255.0, GetGValue(C) / 255.0, GetBValue(C) / 255.0);
}

// A TColorRef has red in its low byte, the surface word has it in bits 16 to 23: pure red goes
// from 0x0000FF to 0xFF0000.
uint32_t ToSurface(TColorRef C) {
  return (uint32_t(GetRValue(C)) << 16) | (uint32_t(GetGValue(C)) << 8) | GetBValue(C);
}
TColorRef FromSurface(uint32_t P) { return static_cast<TColorRef>(RGB((P >> 16) & 0xFF, (P >> 8) & 0xFF, P & 0xFF)); }

// D is the destination and P the pen or brush colour, both as surface words. Complements also set
// the top byte, so the caller masks the result to 24 bits: R2_NOT on white gives 0xFF000000, which
// becomes 0. R2_COPYPEN is handled by the default case.
uint32_t Mix(uint32_t Rop2, uint32_t D, uint32_t P) {
  switch (Rop2) {
    case R2_BLACK:
      return 0;
    case R2_NOTMERGEPEN:
      return ~(D | P);
    case R2_MASKNOTPEN:
      return D & ~P;
    case R2_NOTCOPYPEN:
      return ~P;
    case R2_MASKPENNOT:
      return P & ~D;
    case R2_NOT:
      return ~D;
    case R2_XORPEN:
      return D ^ P;
    case R2_NOTMASKPEN:
      return ~(D & P);
    case R2_MASKPEN:
      return D & P;
    case R2_NOTXORPEN:
      return ~(D ^ P);
    case R2_NOP:
      return D;
    case R2_MERGENOTPEN:
      return D | ~P;
    case R2_MERGEPENNOT:
      return P | ~D;
    case R2_MERGEPEN:
      return D | P;
    case R2_WHITE:
      return 0xFFFFFF;
    default:
      return P;
  }
}

// Source-and-destination raster operations of bitmap copies.
bool Rop3(uint32_t Rop, uint32_t D, uint32_t S, uint32_t& Out) {
  // An unlisted code returns false and leaves Out unset, so the caller must supply a result
  // itself. As in Mix, complements set the top byte and need masking afterwards.
  switch (Rop) {
    case SRCCOPY:
      Out = S;
      return true;
    case SRCAND:
      Out = D & S;
      return true;
    case SRCPAINT:
      Out = D | S;
      return true;
    case SRCINVERT:
      Out = D ^ S;
      return true;
    case 0x00440328:
      Out = S & ~D;
      return true;  // SRCERASE
    case 0x00330008:
      Out = ~S;
      return true;  // NOTSRCCOPY
    case 0x001100A6:
      Out = ~(S | D);
      return true;  // NOTSRCERASE
    case 0x00BB0226:
      Out = ~S | D;
      return true;  // MERGEPAINT
    case DSTINVERT:
      Out = ~D;
      return true;
    case BLACKNESS:
      Out = 0;
      return true;
    case WHITENESS:
      Out = 0xFFFFFF;
      return true;
    default:
      return false;
  }
}

// Sizes in doubles: rectangles from metafiles may span more than an int holds.
double Extent(int32_t From, int32_t To) { return static_cast<double>(To) - From; }

// Scaling, mirroring and shifting pass; a quarter turn does not, because its factors sit in xy and
// yx.
bool AxisAligned(const cairo_matrix_t& M) { return M.xy == 0 && M.yx == 0; }

// Edges in device pixels, with X1 <= X2 and Y1 <= Y2 when it comes from DeviceBox.
struct TBox {
  double X1, Y1, X2, Y2;
};

// A logical rectangle in device space, normalised.
TBox DeviceBox(const cairo_matrix_t& M, const TRect& R) {
  // Two opposite corners are enough when the matrix is axis-aligned. The min and max undo a
  // mirrored mapping: with a horizontal scale of -2, the edges 0 and 10 become 0 and -20 and are
  // returned as -20 and 0.
  double X1 = R.Left, Y1 = R.Top, X2 = R.Right, Y2 = R.Bottom;
  Cairo().matrix_transform_point(&M, &X1, &Y1);
  Cairo().matrix_transform_point(&M, &X2, &Y2);
  return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

void EllipsePath(cairo_t* Cr, double X1, double Y1, double X2, double Y2) {
  double Rx = (X2 - X1) / 2, Ry = (Y2 - Y1) / 2;
  // A zero radius would make the scale below singular and put the cairo context into an error
  // state, after which it draws nothing more. A degenerate ellipse is therefore added as a flat
  // rectangle.
  if (Rx <= 0 || Ry <= 0) {
    Cairo().rectangle(Cr, X1, Y1, std::max(X2 - X1, 0.0), std::max(Y2 - Y1, 0.0));
    return;
  }
  // The scaling is undone before the caller strokes, so the pen is not stretched with the circle.
  // cairo's restore leaves the current path alone, so the outline stays.
  Cairo().save(Cr);
  Cairo().translate(Cr, X1 + Rx, Y1 + Ry);
  Cairo().scale(Cr, Rx, Ry);
  // Without a new sub-path, cairo would draw a line from the last point of a recorded path to the
  // start of the arc.
  Cairo().new_sub_path(Cr);
  Cairo().arc(Cr, 0, 0, 1, 0, 2 * Pi);
  Cairo().close_path(Cr);
  Cairo().restore(Cr);
}

}  // namespace

TRasterCanvas::TRasterCanvas(int Width, int Height, const TDeviceCaps& Device, TColorRef Background)
    : TCanvas([&] {
        // The base class needs its device before the surface exists, so a copy of the capabilities
        // with this canvas's size is passed up.
        TDeviceCaps D = Device;
        D.HorzRes = Width;
        D.VertRes = Height;
        return D;
      }()) {
  ResizeSurface(Width, Height, Background);
}

// Makes a second context on the target's surface, so both canvases paint the same pixels while
// clip and path state stay separate. The surface is reference counted and outlives either canvas,
// but if the target is resized it moves to a new surface and this canvas goes on drawing on the
// old one.
TRasterCanvas::TRasterCanvas(TRasterCanvas& Target, TShareSurface)
    : TCanvas(Target.Device()),
      Width_(Target.Width_),
      Height_(Target.Height_),
      Surface_(Cairo().surface_reference(Target.Surface_.get())),
      Cr_(Cairo().create(Surface_.get())) {
  if (Cairo().status(Cr_.get()) != CAIRO_STATUS_SUCCESS) throw EOutOfResources("Out of system resources");
}

TRasterCanvas::~TRasterCanvas() = default;

std::unique_ptr<TRasterCanvas> TRasterCanvas::CanvasOnSurface(const TRegion& Clip) {
  auto Canvas = std::make_unique<TRasterCanvas>(*this, TShareSurface{});
  Canvas->SelectClipRgn(&Clip);
  return Canvas;
}

void TRasterCanvas::ResizeSurface(int Width, int Height, TColorRef Background) {
  CheckGraphicSize(Width, Height, "Canvas is too large");
  // A width or height of 0 still gets a one-pixel surface, while Width_ and Height_ keep the 0, so
  // the pixel loops do nothing. The members are replaced at the end, so an exception here leaves
  // the canvas as it was.
  TCairoPtr<cairo_surface_t> S(
      Cairo().image_surface_create(CAIRO_FORMAT_RGB24, std::max(Width, 1), std::max(Height, 1)));
  if (Cairo().surface_status(S.get()) != CAIRO_STATUS_SUCCESS) throw EOutOfResources("Out of system resources");
  TCairoPtr<cairo_t> Cr(Cairo().create(S.get()));
  SetColor(Cr.get(), Background);
  Cairo().paint(Cr.get());
  // The old picture is kept unscaled at the top left. Growing from 100 to 150 columns leaves 100
  // to 149 in the background colour; shrinking cuts off the right and bottom.
  if (Surface_) {
    Cairo().set_source_surface(Cr.get(), Surface_.get(), 0, 0);
    Cairo().paint(Cr.get());
  }
  // The open text state was saved in the old context. If the flag stayed set, CloseText would call
  // restore on the new context without a matching save.
  TextOpen_ = false;
  Cr_ = std::move(Cr);
  Surface_ = std::move(S);
  Width_ = Width;
  Height_ = Height;
}

// The flush completes pending cairo drawing before the memory is read. The pointer is valid until
// ResizeSurface replaces the surface.
const uint8_t* TRasterCanvas::SurfaceBits() const {
  Cairo().surface_flush(Surface_.get());
  return Cairo().image_surface_get_data(Surface_.get());
}
int TRasterCanvas::SurfaceStride() const { return Cairo().image_surface_get_stride(Surface_.get()); }

// Moves the pixels inside the clip by Dx, Dy and drops what would leave it. With a clip of columns
// 0 to 100 and Dx = 10, Dest is 10 to 100 and its rows are read from column 0 on; columns 0 to 9
// keep their old pixels.
void TRasterCanvas::ScrollSurface(int Dx, int Dy, const TRect& Clip) {
  TRect C;
  if (!IntersectRect(C, Clip, Rect(0, 0, Width_, Height_))) return;
  // Destination rows and columns that receive pixels from inside the clip.
  TRect Dest;
  TRect Moved = C;
  OffsetRect(Moved, Dx, Dy);
  if (!IntersectRect(Dest, Moved, C)) return;
  Cairo().surface_flush(Surface_.get());
  uint8_t* Bits = Cairo().image_surface_get_data(Surface_.get());
  const size_t Stride = static_cast<size_t>(SurfaceStride());
  const size_t RowBytes = static_cast<size_t>(Dest.Width()) * 4;
  auto CopyRow = [&](int Y) {
    // memmove is needed because in a purely horizontal scroll the source and target overlap within
    // one row.
    memmove(Bits + static_cast<size_t>(Y) * Stride + static_cast<size_t>(Dest.Left) * 4,
            Bits + static_cast<size_t>(Y - Dy) * Stride + static_cast<size_t>(Dest.Left - Dx) * 4, RowBytes);
  };
  // Rows are copied in the order that never reads a row already overwritten.
  if (Dy > 0)
    for (int Y = Dest.Bottom - 1; Y >= Dest.Top; --Y) CopyRow(Y);
  else
    for (int Y = Dest.Top; Y < Dest.Bottom; ++Y) CopyRow(Y);
  // cairo has to be told that its pixels were changed directly, or it may go on using what it
  // derived from the old ones.
  Cairo().surface_mark_dirty(Surface_.get());
}

TColorRef TRasterCanvas::GetDevicePixel(int X, int Y) const {
  // The coordinates are device pixels, without mapping or clip. A point outside the surface gives
  // clNone, not an error.
  if (X < 0 || Y < 0 || X >= Width_ || Y >= Height_) return clNone;
  const uint8_t* Row = SurfaceBits() + static_cast<size_t>(Y) * SurfaceStride();
  uint32_t P;
  std::memcpy(&P, Row + X * 4, 4);
  return FromSurface(P);
}

TPixelBuffer TRasterCanvas::Snapshot() const {
  TPixelBuffer Out(Width_, Height_, pf24bit);
  const uint8_t* Bits = SurfaceBits();
  for (int Y = 0; Y < Height_; ++Y) {
    const uint8_t* S = Bits + static_cast<size_t>(Y) * SurfaceStride();
    uint8_t* D = Out.ScanLine(Y);
    // Takes the first three bytes of each four-byte pixel. On a little-endian machine these are
    // blue, green and red, the order of a 24-bit row.
    for (int X = 0; X < Width_; ++X) std::memcpy(D + X * 3, S + X * 4, 3);
  }
  return Out;
}

void TRasterCanvas::LoadPixels(const TPixelBuffer& Pixels) {
  if (Pixels.Width() != Width_ || Pixels.Height() != Height_) throw EInvalidGraphic("Canvas size mismatch");
  Cairo().surface_flush(Surface_.get());
  uint8_t* Bits = Cairo().image_surface_get_data(Surface_.get());
  const int Stride = SurfaceStride();
  for (int Y = 0; Y < Height_; ++Y) {
    uint8_t* D = Bits + static_cast<size_t>(Y) * Stride;
    for (int X = 0; X < Width_; ++X) {
      TColorRef C = Pixels.GetPixel(X, Y);
      int A = Pixels.GetAlpha(X, Y);
      uint8_t R = GetRValue(C), G = GetGValue(C), B = GetBValue(C);
      // The surface has no alpha, so translucent pixels are blended onto white. Black at alpha 128
      // becomes (0 * 128 + 255 * 127) / 255 = 127.
      if (A != 255) {
        R = static_cast<uint8_t>((R * A + 255 * (255 - A)) / 255);
        G = static_cast<uint8_t>((G * A + 255 * (255 - A)) / 255);
        B = static_cast<uint8_t>((B * A + 255 * (255 - A)) / 255);
      }
      uint32_t P = (uint32_t(R) << 16) | (uint32_t(G) << 8) | B;
      std::memcpy(D + X * 4, &P, 4);
    }
  }
  Cairo().surface_mark_dirty(Surface_.get());
}

// The world transform is applied first, then the window-to-viewport mapping; swapping the factors
// would scale world offsets wrongly. With window origin 10, viewport origin 0 and scale 2, the
// page offset is -20, so x = 15 lands on 15 * 2 - 20 = 10.
cairo_matrix_t TRasterCanvas::LogicalToDevice() const {
  const TCanvasState& S = State();
  cairo_matrix_t World, Page, Result;
  Cairo().matrix_init(&World, S.World.eM11, S.World.eM12, S.World.eM21, S.World.eM22, S.World.eDx, S.World.eDy);
  const TWindowScale Scale = WindowToViewportScale(S.MapMode, S.WindowExt, S.ViewportExt);
  const double Sx = Scale.X, Sy = Scale.Y;
  Cairo().matrix_init(&Page, Sx, 0, 0, Sy, S.ViewportOrg.X - S.WindowOrg.X * Sx, S.ViewportOrg.Y - S.WindowOrg.Y * Sy);
  Cairo().matrix_multiply(&Result, &World, &Page);
  return Result;
}

// Each cairo clip intersects with the one before, so the rectangles and the path clip both limit
// the drawing. Both are in device pixels and expect an identity matrix. The context's current path
// is lost, so this has to run before an outline is added.
void TRasterCanvas::ApplyClip(cairo_t* Cr) {
  const TCanvasState& S = State();
  if (S.HasClip) {
    Cairo().new_path(Cr);
    for (const TRect& R : S.Clip.Rects)
      Cairo().rectangle(Cr, R.Left, R.Top, Extent(R.Left, R.Right), Extent(R.Top, R.Bottom));
    // A clip without rectangles hides everything; the zero-size rectangle gives cairo an empty
    // area to clip to.
    if (S.Clip.Rects.empty()) Cairo().rectangle(Cr, 0, 0, 0, 0);
    Cairo().clip(Cr);
  }
  if (PathClip_.get()) {
    Cairo().new_path(Cr);
    Cairo().append_path(Cr, PathClip_.get());
    Cairo().clip(Cr);
  }
}

// Copies the outline of the main context to a mask of the canvas's size, lets Paint fill or stroke
// it there, and has CombineMask mix the covered pixels. The outline in the main context is not
// used up, so a stroke can follow a fill. The cost grows with the canvas, not with the figure.
void TRasterCanvas::PaintThroughMask(TColorRef Color, uint32_t Rop2, const std::function<void(cairo_t*)>& Paint) {
  // The figure is painted into a coverage mask, then each covered pixel is mixed.
  TCairoPtr<cairo_surface_t> Mask(Cairo().image_surface_create(CAIRO_FORMAT_A8, Width_, Height_));
  {
    TCairoPtr<cairo_t> Mc(Cairo().create(Mask.get()));
    Cairo().set_antialias(Mc.get(), CAIRO_ANTIALIAS_NONE);
    TCairoPtr<cairo_path_t> Path(Cairo().copy_path(Cr_.get()));
    // The clip must come before the outline is appended, because ApplyClip clears the current
    // path. CombineMask does no clipping, so the mask has to carry it.
    ApplyClip(Mc.get());
    Cairo().new_path(Mc.get());
    Cairo().append_path(Mc.get(), Path.get());
    Paint(Mc.get());
  }
  CombineMask(Mask.get(), Color, Rop2);
}

void TRasterCanvas::Begin() {
  // An open text state would otherwise lie beneath this save, and the figure would inherit its
  // clip and matrix.
  CloseText();
  BeforePaint();
  Cairo().save(Cr_.get());
  Cairo().identity_matrix(Cr_.get());
  Cairo().set_antialias(Cr_.get(), CAIRO_ANTIALIAS_NONE);
  // During path recording neither step may run, since both would erase the outline collected so
  // far.
  if (!InPath_) {
    ApplyClip(Cr_.get());
    Cairo().new_path(Cr_.get());
  }
}

void TRasterCanvas::End() {
  // The restore drops the clip, colours and line settings but not the current path, which is how a
  // recorded path lasts from one figure to the next.
  Cairo().restore(Cr_.get());
  AfterPaint();
}

void TRasterCanvas::OpenText() {
  const TCanvasState& S = State();
  // A cairo clip can be narrowed but not widened within one saved state, so a changed clip needs a
  // fresh one. The path clip is not compared here because the methods that change it call
  // CloseText themselves.
  if (TextOpen_ && (S.HasClip != TextHasClip_ || (S.HasClip && S.Clip.Rects != TextClip_))) CloseText();
  if (TextOpen_) return;
  // This save stays open after the text is drawn. Further texts under the same clip skip the setup
  // until CloseText issues the matching restore.
  Cairo().save(Cr_.get());
  TextOpen_ = true;
  Cairo().identity_matrix(Cr_.get());
  Cairo().set_antialias(Cr_.get(), CAIRO_ANTIALIAS_NONE);
  ApplyClip(Cr_.get());
  Cairo().new_path(Cr_.get());
  TextHasClip_ = S.HasClip;
  if (S.HasClip)
    TextClip_ = S.Clip.Rects;
  else
    TextClip_.clear();
}

void TRasterCanvas::CloseText() {
  // The flag pairs each save with one restore, so calling this with no text state open does
  // nothing.
  if (!TextOpen_) return;
  TextOpen_ = false;
  Cairo().restore(Cr_.get());
}

double TRasterCanvas::PenDeviceWidth() const {
  cairo_matrix_t M = LogicalToDevice();
  // The square root of the determinant is the mean scale of both axes: 2 across and 8 down give 4,
  // so a pen of width 3 becomes 12 pixels. The lower limit keeps a pen of width 0, or one scaled
  // almost to nothing, visible at one pixel.
  double Scale = std::sqrt(std::fabs(M.xx * M.yy - M.xy * M.yx));
  double W = Pen().GetWidth() * Scale;
  return std::max(1.0, std::round(W));
}

// Mixes Color into the surface wherever the mask is at least half covered. Mask and surface must
// have the same size, as both are indexed with the same X and Y.
void TRasterCanvas::CombineMask(cairo_surface_t* Mask, TColorRef Color, uint32_t Rop2) {
  Cairo().surface_flush(Mask);
  Cairo().surface_flush(Surface_.get());
  const uint8_t* M = Cairo().image_surface_get_data(Mask);
  int MStride = Cairo().image_surface_get_stride(Mask);
  uint8_t* D = Cairo().image_surface_get_data(Surface_.get());
  int DStride = SurfaceStride();
  uint32_t P = ToSurface(Color);
  for (int Y = 0; Y < Height_; ++Y)
    for (int X = 0; X < Width_; ++X) {
      if (M[static_cast<size_t>(Y) * MStride + X] < 128) continue;
      uint32_t Px;
      std::memcpy(&Px, D + static_cast<size_t>(Y) * DStride + X * 4, 4);
      // The unused top byte is removed before mixing and again afterwards, since the complementing
      // modes set it.
      Px = Mix(Rop2, Px & 0xFFFFFF, P) & 0xFFFFFF;
      std::memcpy(D + static_cast<size_t>(Y) * DStride + X * 4, &Px, 4);
    }
  Cairo().surface_mark_dirty(Surface_.get());
}

// The result also governs brush fills, because Paint passes it to FillWith: a pen set to pmXor
// makes a solid fill mix by XOR as well. With pmCopy, the canvas state's own mode applies.
uint32_t TRasterCanvas::MixMode() const {
  // The pen's mode is the device's mix mode, as when the class library selects the pen.
  return Pen().GetMode() != pmCopy ? Pen().PlatformMode() : State().Rop2;
}

// Fills the current path and leaves it in the context, so that Paint can stroke the same outline
// next. A hatch is copied whatever Rop2 says; only a solid colour goes through the mask.
void TRasterCanvas::FillWith(TColorRef Color, bool Hatch, uint32_t Rop2) {
  TCairoPtr<cairo_pattern_t> Pattern;
  if (Hatch) {
    // An 8x8 hatch tile; the gaps show the background colour when the mode is opaque.
    TCairoPtr<cairo_surface_t> Tile(Cairo().image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
    TCairoPtr<cairo_t> Owner(Cairo().create(Tile.get()));
    cairo_t* T = Owner.get();
    // A new ARGB32 tile is fully transparent, so without this paint the figure's gaps let the
    // destination show through.
    if (State().BkMode == OPAQUE) {
      SetColor(T, State().BkColor);
      Cairo().paint(T);
    }
    SetColor(T, Color);
    Cairo().set_antialias(T, CAIRO_ANTIALIAS_NONE);
    Cairo().set_line_width(T, 1);
    uint32_t H = Brush().PlatformHatch();
    // The coordinate 3.5 is the centre of pixel row or column 3, so the one-pixel line fills
    // exactly that row or column of the tile.
    if (H == HS_HORIZONTAL || H == HS_CROSS) Cairo().move_to(T, 0, 3.5), Cairo().line_to(T, 8, 3.5);
    if (H == HS_VERTICAL || H == HS_CROSS) Cairo().move_to(T, 3.5, 0), Cairo().line_to(T, 3.5, 8);
    if (H == HS_FDIAGONAL || H == HS_DIAGCROSS) Cairo().move_to(T, 0, 0), Cairo().line_to(T, 8, 8);
    if (H == HS_BDIAGONAL || H == HS_DIAGCROSS) Cairo().move_to(T, 8, 0), Cairo().line_to(T, 0, 8);
    Cairo().stroke(T);
    Owner.reset();
    Pattern.reset(Cairo().pattern_create_for_surface(Tile.get()));
    // The tile repeats from the device origin, not from the figure's corner, so the hatches of
    // adjoining figures line up.
    Cairo().pattern_set_extend(Pattern.get(), CAIRO_EXTEND_REPEAT);
  }
  if (Rop2 == R2_COPYPEN || Hatch) {
    if (Pattern)
      Cairo().set_source(Cr_.get(), Pattern.get());
    else
      SetColor(Cr_.get(), Color);
    Cairo().fill_preserve(Cr_.get());
  } else {
    // The mask has a context of its own, which starts with cairo's default rule, so the rule Paint
    // has set must be carried over.
    cairo_fill_rule_t Rule = Cairo().get_fill_rule(Cr_.get());
    PaintThroughMask(Color, Rop2, [&](cairo_t* Mc) {
      Cairo().set_fill_rule(Mc, Rule);
      Cairo().fill(Mc);
    });
  }
}

// Strokes the current path with the pen, directly in copy mode and through the mask in the others.
// The matrix is the identity here, so line width and dash lengths count in device pixels.
void TRasterCanvas::StrokeWithPen() {
  uint32_t Rop2 = MixMode();
  TColorRef Color = ColorToRGB(Pen().GetColor()) & 0xFFFFFF;
  double W = PenDeviceWidth();
  auto Setup = [&](cairo_t* Cr) {
    Cairo().set_line_width(Cr, W);
    // Lines wider than one pixel get round ends and joins; a one-pixel line ends flat, exactly at
    // its end point.
    Cairo().set_line_cap(Cr, W > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    Cairo().set_line_join(Cr, W > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    // Alternating drawn and skipped lengths: psDash draws 18 pixels and skips 6. They do not grow
    // with the pen width.
    static const double Dash[] = {18, 6}, Dot[] = {1, 1}, DashDot[] = {9, 6, 3, 6}, DashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (Pen().GetStyle()) {
      case psDash:
        Cairo().set_dash(Cr, Dash, 2, 0);
        break;
      case psDot:
        Cairo().set_dash(Cr, Dot, 2, 0);
        break;
      case psDashDot:
        Cairo().set_dash(Cr, DashDot, 4, 0);
        break;
      case psDashDotDot:
        Cairo().set_dash(Cr, DashDotDot, 6, 0);
        break;
      // Clears any dash pattern, so psSolid and psInsideFrame give an unbroken line.
      default:
        Cairo().set_dash(Cr, nullptr, 0, 0);
        break;
    }
  };
  bool Styled = Pen().GetStyle() >= psDash && Pen().GetStyle() <= psDashDotDot;
  if (Rop2 == R2_COPYPEN) {
    // An unbroken line in the background colour goes down first and the dashes over it.
    // Stroke_preserve keeps the path for the second pass.
    if (Styled && State().BkMode == OPAQUE) {
      // The gaps of a styled pen show the background colour.
      Cairo().set_line_width(Cr_.get(), W);
      Cairo().set_dash(Cr_.get(), nullptr, 0, 0);
      SetColor(Cr_.get(), State().BkColor);
      Cairo().stroke_preserve(Cr_.get());
    }
    Setup(Cr_.get());
    SetColor(Cr_.get(), Color);
    Cairo().stroke_preserve(Cr_.get());
    return;
  }
  PaintThroughMask(Color, Rop2, [&](cairo_t* Mc) {
    Setup(Mc);
    Cairo().stroke(Mc);
  });
}

void TRasterCanvas::Paint(int What) {
  // The outline must stay in the context while a path is being recorded; poFill, poStroke or
  // poStrokeAndFill paints it later.
  if (InPath_) return;
  Cairo().set_fill_rule(Cr_.get(),
                        State().PolyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  // The fill comes before the stroke, so the outline lies on top of the interior.
  if ((What & paFill) && Brush().GetStyle() != bsClear)
    FillWith(ColorToRGB(Brush().GetColor()) & 0xFFFFFF, Brush().GetStyle() != bsSolid, MixMode());
  if ((What & paStroke) && Pen().GetStyle() != psClear) StrokeWithPen();
  // FillWith and StrokeWithPen leave the outline in place, so it is cleared here or the next
  // figure would include it.
  Cairo().new_path(Cr_.get());
}

// Figures ------------------------------------------------------------------------------

void TRasterCanvas::DoMoveTo(TPoint P) {
  // Outside a path nothing needs doing, because DoLineTo reads its starting point from GetPenPos.
  if (!InPath_) return;
  CloseText();
  cairo_matrix_t M = LogicalToDevice();
  double X = P.X, Y = P.Y;
  Cairo().matrix_transform_point(&M, &X, &Y);
  // The half-pixel shift puts points on pixel centres: (10, 20) becomes (10.5, 20.5), and a
  // one-pixel line then covers whole pixels.
  Cairo().move_to(Cr_.get(), X + 0.5, Y + 0.5);
}

void TRasterCanvas::DoLineTo(TPoint P) {
  Begin();
  cairo_matrix_t M = LogicalToDevice();
  double X0 = GetPenPos().X, Y0 = GetPenPos().Y, X = P.X, Y = P.Y;
  Cairo().matrix_transform_point(&M, &X0, &Y0);
  Cairo().matrix_transform_point(&M, &X, &Y);
  // In a recorded path the line continues from the last point. A move here would begin a new
  // figure, and the segments would no longer close or fill as one.
  if (!InPath_ || !Cairo().has_current_point(Cr_.get())) Cairo().move_to(Cr_.get(), X0 + 0.5, Y0 + 0.5);
  Cairo().line_to(Cr_.get(), X + 0.5, Y + 0.5);
  Paint(paStroke);
  End();
}

void TRasterCanvas::DoPolyline(const std::vector<TPoint>& Points, bool To) {
  Begin();
  cairo_matrix_t M = LogicalToDevice();
  std::vector<TPoint> All;
  // With To set, the curve or line run starts at the pen position, which becomes the first point.
  if (To) All.push_back(GetPenPos());
  All.insert(All.end(), Points.begin(), Points.end());
  for (size_t I = 0; I < All.size(); ++I) {
    double X = All[I].X, Y = All[I].Y;
    Cairo().matrix_transform_point(&M, &X, &Y);
    // When a recorded path already has a current point, the first point is joined to it and does
    // not start a new figure.
    if (I == 0 && !(InPath_ && To && Cairo().has_current_point(Cr_.get())))
      Cairo().move_to(Cr_.get(), X + 0.5, Y + 0.5);
    else
      Cairo().line_to(Cr_.get(), X + 0.5, Y + 0.5);
  }
  Paint(paStroke);
  End();
}

void TRasterCanvas::DoPolygon(const std::vector<TPoint>& Points) { DoPolyPoly(Points, {int32_t(Points.size())}, true); }

void TRasterCanvas::DoPolyPoly(const std::vector<TPoint>& Points, const std::vector<int32_t>& Counts, bool Closed) {
  Begin();
  cairo_matrix_t M = LogicalToDevice();
  size_t At = 0;
  for (int32_t Count : Counts) {
    // A count that is not positive, or that asks for more points than remain, ends the loop, and
    // what was added before is still painted. With 5 points and counts 3 and 4, the first polygon
    // is drawn and the second dropped.
    if (Count <= 0 || At + static_cast<size_t>(Count) > Points.size()) break;
    for (int32_t I = 0; I < Count; ++I) {
      double X = Points[At + I].X, Y = Points[At + I].Y;
      Cairo().matrix_transform_point(&M, &X, &Y);
      if (I == 0)
        Cairo().move_to(Cr_.get(), X + 0.5, Y + 0.5);
      else
        Cairo().line_to(Cr_.get(), X + 0.5, Y + 0.5);
    }
    if (Closed) Cairo().close_path(Cr_.get());
    At += static_cast<size_t>(Count);
  }
  // All polygons are painted as one path, so the fill mode decides whether an inner one is a hole.
  Paint(Closed ? paFill | paStroke : paStroke);
  End();
}

void TRasterCanvas::DoPolyBezier(const std::vector<TPoint>& Points, bool To) {
  Begin();
  cairo_matrix_t M = LogicalToDevice();
  std::vector<TPoint> All;
  if (To) All.push_back(GetPenPos());
  All.insert(All.end(), Points.begin(), Points.end());
  std::vector<double> X(All.size()), Y(All.size());
  for (size_t I = 0; I < All.size(); ++I) {
    X[I] = All[I].X, Y[I] = All[I].Y;
    Cairo().matrix_transform_point(&M, &X[I], &Y[I]);
    X[I] += 0.5, Y[I] += 0.5;
  }
  if (!All.empty()) {
    if (!(InPath_ && To && Cairo().has_current_point(Cr_.get()))) Cairo().move_to(Cr_.get(), X[0], Y[0]);
    // One start point is followed by groups of three: two control points and an end point. An
    // incomplete last group is ignored; with 6 points, 1 to 3 make a curve, while 4 and 5 are left
    // over.
    for (size_t I = 1; I + 2 < All.size(); I += 3)
      Cairo().curve_to(Cr_.get(), X[I], Y[I], X[I + 1], Y[I + 1], X[I + 2], Y[I + 2]);
  }
  Paint(paStroke);
  End();
}

void TRasterCanvas::DoRectangle(const TRect& R) {
  Begin();
  cairo_matrix_t M = LogicalToDevice();
  // For edges 10 and 20 the path runs from 10.5 to 19.5, so a one-pixel pen covers columns 10 to
  // 19 and leaves out the right edge, as the platform does. Under a rotated or sheared matrix the
  // plain logical outline is used.
  if (AxisAligned(M)) {
    TBox B = DeviceBox(M, R);
    // The outline runs on the outermost pixels inside the rectangle.
    Cairo().rectangle(Cr_.get(), B.X1 + 0.5, B.Y1 + 0.5, B.X2 - B.X1 - 1, B.Y2 - B.Y1 - 1);
  } else {
    // The matrix is set just to add the outline. It is undone before Paint, or the pen width,
    // already in device pixels, would be scaled again.
    Cairo().save(Cr_.get());
    Cairo().set_matrix(Cr_.get(), &M);
    Cairo().rectangle(Cr_.get(), R.Left, R.Top, Extent(R.Left, R.Right), Extent(R.Top, R.Bottom));
    Cairo().restore(Cr_.get());
  }
  Paint(paFill | paStroke);
  End();
}

void TRasterCanvas::DoFillRect(const TRect& R) {
  Begin();
  cairo_matrix_t M = LogicalToDevice();
  // No half-pixel shift here: the area has no outline, and edges on pixel boundaries make 10 to 20
  // fill exactly columns 10 to 19.
  Cairo().save(Cr_.get());
  Cairo().set_matrix(Cr_.get(), &M);
  Cairo().rectangle(Cr_.get(), R.Left, R.Top, Extent(R.Left, R.Right), Extent(R.Top, R.Bottom));
  Cairo().restore(Cr_.get());
  // Calls FillWith directly and not Paint, since there is no pen involved. FillWith keeps the
  // path, so it has to be cleared here.
  if (!InPath_ && Brush().GetStyle() != bsClear) {
    // FillRect copies the brush whatever the mix mode.
    FillWith(ColorToRGB(Brush().GetColor()) & 0xFFFFFF, Brush().GetStyle() != bsSolid, R2_COPYPEN);
    Cairo().new_path(Cr_.get());
  }
  End();
}

void TRasterCanvas::DoEllipse(const TRect& R) {
  Begin();
  cairo_matrix_t M = LogicalToDevice();
  // The half-pixel inset keeps the outline within the rectangle: a box from 0 to 10 gives a centre
  // of 5 and a radius of 4.5.
  if (AxisAligned(M)) {
    TBox B = DeviceBox(M, R);
    EllipsePath(Cr_.get(), B.X1 + 0.5, B.Y1 + 0.5, B.X2 - 0.5, B.Y2 - 0.5);
  } else {
    Cairo().save(Cr_.get());
    Cairo().set_matrix(Cr_.get(), &M);
    EllipsePath(Cr_.get(), R.Left, R.Top, R.Right, R.Bottom);
    Cairo().restore(Cr_.get());
  }
  Paint(paFill | paStroke);
  End();
}

void TRasterCanvas::DoRoundRect(const TRect& R, TSize Corner) {
  Begin();
  cairo_matrix_t M = LogicalToDevice();
  Cairo().save(Cr_.get());
  Cairo().set_matrix(Cr_.get(), &M);
  // Swapped edges are put in order first, because the radius limits below need positive side
  // lengths.
  double X1 = std::min(R.Left, R.Right), X2 = std::max(R.Left, R.Right), Y1 = std::min(R.Top, R.Bottom),
         Y2 = std::max(R.Top, R.Bottom);
  // Corner holds the full width and height of the corner ellipse, so the radius is half of it and
  // at most half the side. A 30 by 30 corner on a 20 by 10 rectangle gives radii 10 and 5.
  double Rx = std::min(std::abs(static_cast<double>(Corner.cx)) / 2.0, (X2 - X1) / 2),
         Ry = std::min(std::abs(static_cast<double>(Corner.cy)) / 2.0, (Y2 - Y1) / 2);
  if (Rx <= 0 || Ry <= 0) {
    Cairo().rectangle(Cr_.get(), X1, Y1, X2 - X1, Y2 - Y1);
  } else {
    auto Corner1 = [&](double Cx, double Cy, double From) {
      Cairo().save(Cr_.get());
      Cairo().translate(Cr_.get(), Cx, Cy);
      Cairo().scale(Cr_.get(), Rx, Ry);
      Cairo().arc(Cr_.get(), 0, 0, 1, From, From + Pi / 2);
      Cairo().restore(Cr_.get());
    };
    // The four quarter arcs go clockwise on screen from the top right. cairo joins each arc to the
    // previous end point by a line, which forms the straight sides, so the order of the corners
    // matters.
    Cairo().new_sub_path(Cr_.get());
    Corner1(X2 - Rx, Y1 + Ry, -Pi / 2);
    Corner1(X2 - Rx, Y2 - Ry, 0);
    Corner1(X1 + Rx, Y2 - Ry, Pi / 2);
    Corner1(X1 + Rx, Y1 + Ry, Pi);
    Cairo().close_path(Cr_.get());
  }
  Cairo().restore(Cr_.get());
  Paint(paFill | paStroke);
  End();
}

// Kind 0 is an open arc, which is only stroked; 1 is a pie closed through the centre; any other
// value is a chord closed straight from end to start. Start and EndPoint need not lie on the
// ellipse, since only their direction from the centre counts.
void TRasterCanvas::DoArc(int Kind, const TRect& R, TPoint Start, TPoint EndPoint) {
  Begin();
  cairo_matrix_t M = LogicalToDevice();
  TBox B = DeviceBox(M, R);
  double Sx = Start.X, Sy = Start.Y, Ex = EndPoint.X, Ey = EndPoint.Y;
  Cairo().matrix_transform_point(&M, &Sx, &Sy);
  Cairo().matrix_transform_point(&M, &Ex, &Ey);
  double Cx = (B.X1 + B.X2) / 2, Cy = (B.Y1 + B.Y2) / 2, Rx = (B.X2 - B.X1) / 2, Ry = (B.Y2 - B.Y1) / 2;
  // A flat box has no angles and would divide by zero, so it adds nothing to the path.
  if (Rx > 0 && Ry > 0) {
    // Angles on the unit circle the ellipse is scaled from.
    double A1 = std::atan2((Sy - Cy) / Ry, (Sx - Cx) / Rx), A2 = std::atan2((Ey - Cy) / Ry, (Ex - Cx) / Rx);
    bool Clockwise = State().ArcDirection == AD_CLOCKWISE;
    // Screen y points down, so the platform's counter-clockwise is cairo's negative sense.
    Cairo().save(Cr_.get());
    Cairo().translate(Cr_.get(), Cx + 0.5, Cy + 0.5);
    Cairo().scale(Cr_.get(), Rx, Ry);
    if (Kind == 1) Cairo().move_to(Cr_.get(), 0, 0);
    // The end angle is moved a full turn when needed so that the arc runs in the chosen direction.
    // Clockwise from Pi / 2 to 0, the end becomes 2 * Pi, a three-quarter turn; equal angles give
    // the whole ellipse.
    if (Clockwise)
      Cairo().arc(Cr_.get(), 0, 0, 1, A1, A2 <= A1 ? A2 + 2 * Pi : A2);
    else
      Cairo().arc_negative(Cr_.get(), 0, 0, 1, A1, A2 >= A1 ? A2 - 2 * Pi : A2);
    if (Kind != 0) Cairo().close_path(Cr_.get());
    // Ends the ellipse's scaling before Paint, so the pen has the same width all round.
    Cairo().restore(Cr_.get());
  }
  Paint(Kind == 0 ? paStroke : paFill | paStroke);
  End();
}

void TRasterCanvas::DoSetPixel(TPoint P, TColorRef Color) {
  Begin();
  cairo_matrix_t M = LogicalToDevice();
  double X = P.X, Y = P.Y;
  Cairo().matrix_transform_point(&M, &X, &Y);
  // Rounding down selects the pixel cell that contains the mapped point: x = 3.7 fills column 3.
  // Pen, brush and mix mode play no part.
  Cairo().rectangle(Cr_.get(), std::floor(X), std::floor(Y), 1, 1);
  SetColor(Cr_.get(), Color & 0xFFFFFF);
  Cairo().fill(Cr_.get());
  End();
}

void TRasterCanvas::DoPath(TPathOp Op) {
  // A path is built in device space, outside the text state.
  CloseText();
  switch (Op) {
    case poBegin:
      Cairo().new_path(Cr_.get());
      InPath_ = true;
      break;
    case poEnd:
      // Ending the recording leaves the outline in the context, where a later fill, stroke or clip
      // selection picks it up.
      InPath_ = false;
      break;
    case poCloseFigure:
      if (InPath_) Cairo().close_path(Cr_.get());
      break;
    case poAbort:
      InPath_ = false;
      Cairo().new_path(Cr_.get());
      break;
    case poFill:
    case poStroke:
    case poStrokeAndFill: {
      InPath_ = false;
      // With InPath_ false, Begin clears the current path while it sets the clip, so the recorded
      // outline is copied out first and appended again afterwards.
      TCairoPtr<cairo_path_t> Path(Cairo().copy_path(Cr_.get()));
      Begin();
      Cairo().append_path(Cr_.get(), Path.get());
      Paint(Op == poFill ? paFill : Op == poStroke ? paStroke : paFill | paStroke);
      End();
      break;
    }
  }
}

void TRasterCanvas::DoSelectClipPath(uint32_t Mode) {
  CloseText();
  InPath_ = false;
  // The path is already in device pixels, so later changes of the mapping do not move the clip
  // made from it.
  TCairoPtr<cairo_path_t> Path(Cairo().copy_path(Cr_.get()));
  Cairo().new_path(Cr_.get());
  // Only the common modes: the path replaces the clip path or narrows it (both as AND with
  // the rectangle clip the canvas keeps).
  if (Mode == RGN_COPY || !PathClip_) PathClip_ = std::move(Path);
}

void TRasterCanvas::DoSaveDC() {
  CloseText();
  TCairoPtr<cairo_path_t> Copy;
  if (PathClip_) {
    // cairo paths cannot be copied directly; append to a scratch context and copy back.
    TCairoPtr<cairo_surface_t> S(Cairo().image_surface_create(CAIRO_FORMAT_A8, 1, 1));
    TCairoPtr<cairo_t> C(Cairo().create(S.get()));
    Cairo().append_path(C.get(), PathClip_.get());
    Copy.reset(Cairo().copy_path(C.get()));
  }
  // A null entry is pushed when there is no path clip. Each save thus has exactly one entry, and
  // restoring it brings back the unclipped state.
  SavedPathClips_.push_back(std::move(Copy));
}

void TRasterCanvas::DoRestoreDC(int32_t Relative) {
  CloseText();
  // Relative is negative and counts levels: -2 pops two entries, and the one popped last becomes
  // the clip. Zero or a positive value changes nothing, and an exhausted stack ends the loop.
  for (int32_t I = Relative; I < 0 && !SavedPathClips_.empty(); ++I) {
    PathClip_ = std::move(SavedPathClips_.back());
    SavedPathClips_.pop_back();
  }
}

// Text -----------------------------------------------------------------------------------

namespace {

// FreeType sizes a face in whole pixels below 65536; cairo fails to make a font beyond that
// and keeps what it allocated on the way. Such glyphs are larger than any surface anyway.
bool GlyphsFitFreeType(const cairo_matrix_t& FontMatrix, cairo_t* Cr) {
  cairo_matrix_t Ctm, Total;
  Cairo().get_matrix(Cr, &Ctm);
  Cairo().matrix_multiply(&Total, &FontMatrix, &Ctm);
  // The lengths of the transformed unit vectors are the glyph size in pixels along each axis,
  // whatever the rotation: an em of 1000 at scale 100 gives 100000 and is refused. isfinite also
  // rejects the results of an overflowed mapping.
  const double X = std::hypot(Total.xx, Total.yx), Y = std::hypot(Total.xy, Total.yy);
  return std::isfinite(X) && std::isfinite(Y) && X < 65536 && Y < 65536;
}

// Unhinted outlines, grey edges: the same for every text drawn, made once (cairo copies them).
const cairo_font_options_t* TextFontOptions() {
  static const TCairoPtr<cairo_font_options_t> Options = [] {
    TCairoPtr<cairo_font_options_t> O(Cairo().font_options_create());
    Cairo().font_options_set_hint_style(O.get(), CAIRO_HINT_STYLE_NONE);
    Cairo().font_options_set_hint_metrics(O.get(), CAIRO_HINT_METRICS_OFF);
    Cairo().font_options_set_antialias(O.get(), CAIRO_ANTIALIAS_GRAY);
    return O;
  }();
  return Options.get();
}

}  // namespace

// Paints in layers, each over the last: opaque rectangle, background cell, glyphs, underline and
// strike-out. The position is worked out in logical units relative to the origin as X0 and
// Baseline, and the matrix takes it to the device.
void TRasterCanvas::DoTextOut(TPoint P, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                              const std::vector<int32_t>& Dx) {
  if (InPath_) return;
  BeforePaint();
  OpenText();
  cairo_t* Cr = Cr_.get();
  const cairo_matrix_t M = LogicalToDevice();
  const TSizedFont& Font = CurrentFont();
  const TLogFont& LF = Font.LogFont();
  // A clipped or turned text gets a state of its own; the rest keeps the matrix as it is, so
  // cairo keeps its scaled font, and is placed by its coordinates.
  const bool Own = (Rect && (Options & ETO_CLIPPED)) || LF.lfEscapement != 0;
  if (Own) Cairo().save(Cr);
  // Without a state of its own, the text leaves this matrix set in the open text state. That does
  // no harm, because each text sets it again and CloseText restores the earlier one.
  Cairo().set_matrix(Cr, &M);
  const TCanvasState& S = State();
  // Filled before the rotation further down, so the rectangle stays upright when the text is
  // turned.
  if (Rect && (Options & ETO_OPAQUE)) {
    Cairo().rectangle(Cr, Rect->Left, Rect->Top, Extent(Rect->Left, Rect->Right), Extent(Rect->Top, Rect->Bottom));
    SetColor(Cr, S.BkColor);
    Cairo().fill(Cr);
  }
  if (Rect && (Options & ETO_CLIPPED)) {
    Cairo().rectangle(Cr, Rect->Left, Rect->Top, Extent(Rect->Left, Rect->Right), Extent(Rect->Top, Rect->Bottom));
    Cairo().clip(Cr);
  }
  const TTextMetric& TM = Font.GetTextMetrics();
  const bool Pairs = (Options & (ETO_GLYPH_INDEX | ETO_PDY)) == (ETO_GLYPH_INDEX | ETO_PDY);
  const int64_t Total = TotalAdvance(Dx, Text.size(), Pairs);
  double X0 = 0;
  // TA_CENTER contains the bit of TA_RIGHT, so it serves as the mask for the horizontal choice, as
  // TA_BASELINE does for the vertical one below. For a total advance of 80, X0 is -80 for right
  // and -40 for centred text.
  switch (S.TextAlign & TA_CENTER) {
    case TA_RIGHT:
      X0 = -static_cast<double>(Total);
      break;
    case TA_CENTER:
      X0 = -static_cast<double>(Total) / 2;
      break;
    default:
      break;
  }
  double Baseline = 0;
  switch (S.TextAlign & TA_BASELINE) {
    case TA_BASELINE:
      Baseline = 0;
      break;
    case TA_BOTTOM:
      Baseline = -TM.tmDescent;
      break;
    default:
      // With top alignment the point is the top of the cell, so the baseline lies the ascent below
      // it: y = 100 and an ascent of 12 give 112.
      Baseline = TM.tmAscent;
      break;
  }
  // The text's origin in the user space of the drawing.
  double Ox = 0, Oy = 0;
  if (Own) {
    Cairo().translate(Cr, P.X, P.Y);
    // lfEscapement counts tenths of a degree counter-clockwise, while cairo's positive angles turn
    // clockwise on a y-down surface, hence the minus: 900 becomes -Pi / 2.
    if (LF.lfEscapement != 0) Cairo().rotate(Cr, -static_cast<double>(LF.lfEscapement) * Pi / 1800.0);
  } else {
    Ox = P.X, Oy = P.Y;
  }
  // The text cell gets its background here unless the caller's opaque rectangle has already
  // supplied one.
  if (S.BkMode == OPAQUE && !(Rect && (Options & ETO_OPAQUE))) {
    Cairo().rectangle(Cr, Ox + X0, Oy + Baseline - TM.tmAscent, static_cast<double>(Total), TM.tmHeight);
    SetColor(Cr, S.BkColor);
    Cairo().fill(Cr);
  }
  const TFontFace& Face = Font.Face();
  // Bold and slant are imitated only when the font asks for them and the face lacks them;
  // otherwise a bold face would be thickened twice.
  bool Bold = IsBoldWeight(LF.lfWeight) && !IsBoldWeight(Face.WeightClass());
  bool Oblique = LF.lfItalic && Face.ItalicAngle() == 0;
  cairo_matrix_t FontMatrix;
  Cairo().matrix_init_scale(&FontMatrix, Font.EmX(), Font.EmY());
  // If the size is beyond the limit or no face is available, the glyphs are left out, but
  // background, underline and strike-out are still drawn.
  cairo_font_face_t* Cf = GlyphsFitFreeType(FontMatrix, Cr) ? CairoFontFaceFor(Face, Bold, Oblique) : nullptr;
  if (Cf) {
    // cairo keeps its scaled font while face, matrices and options stay the same.
    Cairo().set_font_matrix(Cr, &FontMatrix);
    Cairo().set_font_options(Cr, TextFontOptions());
    // Characters the face lacks are drawn by the face the font layer measured them with.
    const size_t Count = MakeGlyphRuns(Runs_, Font, Text, Dx, (Options & ETO_GLYPH_INDEX) != 0, X0, Pairs);
    SetColor(Cr, S.TextColor);
    for (size_t K = 0; K < Count; ++K) {
      const TGlyphRun& R = Runs_[K];
      cairo_font_face_t* RunFace = Cf;
      // A substitute face has its own weight and slant, so whether to imitate them is decided
      // again for each such run.
      if (R.Face != Font.SharedFace())
        RunFace = CairoFontFaceFor(*R.Face, IsBoldWeight(LF.lfWeight) && !IsBoldWeight(R.Face->WeightClass()),
                                   LF.lfItalic && R.Face->ItalicAngle() == 0);
      if (!RunFace) continue;
      Glyphs_.clear();
      // X0 was handed to MakeGlyphRuns, so only the origin and the baseline are added here.
      for (size_t I = 0; I < R.Glyphs.size(); ++I)
        Glyphs_.push_back({R.Glyphs[I], Ox + R.X[I], Oy + Baseline + R.Y[I]});
      Cairo().set_font_face(Cr, RunFace);
      Cairo().show_glyphs(Cr, Glyphs_.data(), static_cast<int>(Glyphs_.size()));
    }
  }
  if (LF.lfUnderline || LF.lfStrikeOut) {
    // Line measures are in font units. The fallback of 1000 avoids a division by zero for a face
    // that states no em size.
    double Em = Font.EmY(), Units = Face.UnitsPerEm() > 0 ? Face.UnitsPerEm() : 1000;
    SetColor(Cr, S.TextColor);
    if (LF.lfUnderline) {
      double Thick = std::max(1.0, Face.UnderlineThickness() * Em / Units);
      double Y = Baseline - Face.UnderlinePosition() * Em / Units;
      Cairo().rectangle(Cr, Ox + X0, Oy + Y - Thick / 2, static_cast<double>(Total), Thick);
      Cairo().fill(Cr);
    }
    if (LF.lfStrikeOut) {
      double Thick = std::max(1.0, Face.StrikeoutSize() * Em / Units);
      double Y = Baseline - Face.StrikeoutPosition() * Em / Units;
      Cairo().rectangle(Cr, Ox + X0, Oy + Y - Thick / 2, static_cast<double>(Total), Thick);
      Cairo().fill(Cr);
    }
  }
  if (Own) Cairo().restore(Cr);
  AfterPaint();
}

// Pictures -------------------------------------------------------------------------------

void TRasterCanvas::DoStretchDIBits(const TRect& Dest, const TRect& Src, const TDibData& Dib, uint32_t, uint32_t Rop) {
  if (InPath_) return;
  const uint8_t* Info = reinterpret_cast<const uint8_t*>(Dib.Info.data());
  int32_t InfoHeight = static_cast<int32_t>(GetU32LE(Info + 8));
  // Plain 24 and 32-bit pictures go straight into the surface's pixel layout; everything
  // else through the DIB reader.
  std::vector<uint32_t> Rgb;
  int W = 0, H = 0;
  // Widened to 64 bits because the lowest 32-bit height cannot be negated in its own type. A
  // negative height marks a picture stored top row first.
  int64_t Width = static_cast<int32_t>(GetU32LE(Info + 4)), Height = InfoHeight < 0 ? -int64_t(InfoHeight) : InfoHeight;
  uint16_t Bpp = GetU16LE(Info + 14);
  int64_t Stride = BytesPerScanLine(Width, Bpp);
  // The direct path needs a 40-byte header, no compression and enough bytes for all rows. The size
  // limits come before the resize below, so an absurd header cannot cause a huge allocation here.
  if (GetU32LE(Info) == 40 && GetU32LE(Info + 16) == 0 && (Bpp == 24 || Bpp == 32) && Width > 0 && Height > 0 &&
      Stride > 0 && Height <= MaxGraphicDimension && Width * Height <= MaxGraphicPixels &&
      static_cast<uint64_t>(Stride) * Height <= Dib.Bits.size()) {
    W = static_cast<int>(Width), H = static_cast<int>(Height);
    Rgb.resize(static_cast<size_t>(W) * H);
    const int Step = Bpp / 8;
    for (int Y = 0; Y < H; ++Y) {
      // Rgb always starts with the top row. In a bottom-up picture of 3 rows, row 0 is therefore
      // read from stored row 2.
      const uint8_t* S = reinterpret_cast<const uint8_t*>(Dib.Bits.data()) +
                         static_cast<size_t>(InfoHeight > 0 ? H - 1 - Y : Y) * Stride;
      uint32_t* D = Rgb.data() + static_cast<size_t>(Y) * W;
      for (int X = 0; X < W; ++X, S += Step) D[X] = uint32_t(S[0]) | (uint32_t(S[1]) << 8) | (uint32_t(S[2]) << 16);
    }
  } else {
    std::string Packed = Dib.Info + Dib.Bits;
    TDIBImage Image;
    try {
      Image = ReadPackedDIB(reinterpret_cast<const uint8_t*>(Packed.data()), Packed.size());
    } catch (const EInputError&) {
      return;  // a picture that cannot be read draws nothing, as on the platform
    }
    TPixelBuffer Pixels = Image.Pixels.Converted(pf32bit);
    W = Pixels.Width(), H = Pixels.Height();
    Rgb.resize(static_cast<size_t>(W) * H);
    for (int Y = 0; Y < H; ++Y) std::memcpy(Rgb.data() + static_cast<size_t>(Y) * W, Pixels.ScanLine(Y), size_t(W) * 4);
  }
  // Source rows count from the bottom in a bottom-up DIB.
  double SrcX = Src.Left, SrcW = Extent(Src.Left, Src.Right), SrcH = Extent(Src.Top, Src.Bottom);
  // Negative extents are kept, since they mirror the picture through the scale factors further
  // down.
  double DestW = Extent(Dest.Left, Dest.Right), DestH = Extent(Dest.Top, Dest.Bottom);
  // In doubles: a source edge read from a picture may be any 32-bit value.
  double SrcTop = InfoHeight > 0 ? static_cast<double>(H) - Src.Top - SrcH : Src.Top;
  // Leaves before the scale divides by a zero extent. In a bottom-up picture of 100 rows, a source
  // from 0 to 30 has SrcTop = 100 - 0 - 30 = 70, the lowest 30 rows as seen.
  if (SrcW == 0 || SrcH == 0 || DestW == 0 || DestH == 0) return;
  // The surface borrows the memory of Rgb without copying it, so Rgb must neither be resized nor
  // destroyed while Image32 is in use.
  TCairoPtr<cairo_surface_t> Image32(Cairo().image_surface_create_for_data(reinterpret_cast<unsigned char*>(Rgb.data()),
                                                                           CAIRO_FORMAT_RGB24, W, H, W * 4));
  Begin();
  cairo_matrix_t M = LogicalToDevice();
  bool Simple = Rop == SRCCOPY;
  TCairoPtr<cairo_surface_t> Target;
  TCairoPtr<cairo_t> TargetCr;
  cairo_t* Cr = Cr_.get();
  // Other raster operations first draw the picture on a transparent layer of the canvas's size,
  // using the same mapping, and combine it afterwards. The layer takes the clip itself, because
  // the pixel loop writes past cairo's clipping.
  if (!Simple) {
    Target.reset(Cairo().image_surface_create(CAIRO_FORMAT_ARGB32, Width_, Height_));
    TargetCr.reset(Cairo().create(Target.get()));
    Cr = TargetCr.get();
    ApplyClip(Cr);
  }
  Cairo().set_matrix(Cr, &M);
  Cairo().translate(Cr, Dest.Left, Dest.Top);
  Cairo().scale(Cr, DestW / SrcW, DestH / SrcH);
  // cairo fixes the source to the matrix in force at this call, so translate and scale must
  // precede it. The negative offset brings the corner of the source rectangle to the origin, where
  // the rectangle below starts.
  Cairo().set_source_surface(Cr, Image32.get(), -SrcX, -SrcTop);
  // The filter belongs to the source pattern, so it can be set only once the source is in place.
  Cairo().pattern_set_filter(Cairo().get_source(Cr),
                             State().StretchMode == HALFTONE ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  Cairo().rectangle(Cr, 0, 0, SrcW, SrcH);
  Cairo().fill(Cr);
  if (!Simple) {
    TargetCr.reset();
    Cairo().surface_flush(Target.get());
    Cairo().surface_flush(Surface_.get());
    const uint8_t* T = Cairo().image_surface_get_data(Target.get());
    uint8_t* D = Cairo().image_surface_get_data(Surface_.get());
    int TS = Cairo().image_surface_get_stride(Target.get()), DS = SurfaceStride();
    for (int Y = 0; Y < Height_; ++Y)
      for (int X = 0; X < Width_; ++X) {
        uint32_t Sp, Dp, Out;
        std::memcpy(&Sp, T + static_cast<size_t>(Y) * TS + X * 4, 4);
        // The layer's alpha tells where the picture landed; pixels outside it or outside the clip
        // keep the destination.
        if ((Sp >> 24) < 128) continue;
        std::memcpy(&Dp, D + static_cast<size_t>(Y) * DS + X * 4, 4);
        // A raster operation that Rop3 does not know falls back to a plain copy.
        if (!Rop3(Rop, Dp & 0xFFFFFF, Sp & 0xFFFFFF, Out)) Out = Sp;
        Out &= 0xFFFFFF;
        std::memcpy(D + static_cast<size_t>(Y) * DS + X * 4, &Out, 4);
      }
    Cairo().surface_mark_dirty(Surface_.get());
  }
  End();
}

void TRasterCanvas::DoPlayEnhMetaFile(const TMetafile& Metafile, const TRect& R) { PlayMetafile(Metafile, *this, R); }

// Limits the size where ResizeSurface would refuse it. A zero or negative side becomes 1, and the
// height is capped last, so that width times height stays within MaxGraphicPixels.
std::unique_ptr<TRasterCanvas> MakeWindowSurface(int Width, int Height) {
  const int W = std::clamp(Width, 1, MaxGraphicDimension);
  const int H =
      static_cast<int>(std::clamp<int64_t>(Height, 1, std::min<int64_t>(MaxGraphicDimension, MaxGraphicPixels / W)));
  return std::make_unique<TRasterCanvas>(W, H);
}

}  // namespace quillamy
