/*
 * Draws and exports a horizontal line from three fields: thickness, shape and colour. Screen
 * painting and page rendering choose among the same three shapes, but the page version first
 * scales its distances from screen to device pixels. The RVF header tail stores the fields as
 * three integers, which the parser reads back in the same order. A colour of clNone means none was
 * set: drawing resolves it through GetLineColor, while HTML omits it and RTF writes index 0.
 * CollectRTFColors has to run before WriteRTF, which only looks the colour up.
 */
#include "model/rv_break_item.h"

#include <algorithm>

#include "model/rv_data.h"
#include "model/rv_draw_lines.h"
#include "model/rv_item_kinds.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "model/rvf_item_header.h"
#include "model/rvf_lines.h"
#include "platform/base/arith.h"
#include "platform/base/safe_format.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

TRVBreakItemInfo::TRVBreakItemInfo(TCustomRVData* RVData) : TRVFullLineItemInfo(RVData) { StyleNo = rvsBreak; }

TRVBreakItemInfo::TRVBreakItemInfo(TCustomRVData* RVData, uint8_t ALineWidth, TRVBreakLineStyle AStyle, TColor AColor)
    : TRVBreakItemInfo(RVData) {
  LineWidth = ALineWidth;
  Style = AStyle;
  Color = AColor;
}

std::unique_ptr<TRVBreakItemInfo> TRVBreakItemInfo::CreateWithLine(TCustomRVData* RVData, uint8_t LineWidth,
                                                                   TRVBreakLineStyle Style, TColor Color) {
  return std::make_unique<TRVBreakItemInfo>(RVData, LineWidth, Style, Color);
}

// RenderForPrint draws the line straight on the page canvas, so the bitmap route is refused
// whatever the base class would answer.
bool TRVBreakItemInfo::TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const {
  if (Trait == stPrintAsBitmap) return false;
  return TRVFullLineItemInfo::TestStyledTrait(Trait, RVStyle);
}

// The base call stands outside the test, so a source of another kind still passes on the
// properties that the base classes share.
void TRVBreakItemInfo::CopyPropertiesFrom(const TCustomRVItemInfo& Source) {
  if (const auto* S = dynamic_cast<const TRVBreakItemInfo*>(&Source)) {
    LineWidth = S->LineWidth;
    Color = S->Color;
    Style = S->Style;
  }
  TRVNonTextItemInfo::CopyPropertiesFrom(Source);
}

// A missing style or an empty text style list ends at clWindowText; without the count check,
// GetItem(0) would be asked for an entry that does not exist.
TColor TRVBreakItemInfo::GetLineColor(const TRVStyle* RVStyle) const {
  if (Color != clNone) return Color;
  if (RVStyle && RVStyle->TextStyles().Count() > 0) return RVStyle->TextStyles().GetItem(0)->Color;
  return clWindowText;
}

// Each pass strokes left and top in the first colour, then right and bottom in the second, ending
// where it began, and moves the rectangle one pixel inwards for the next pass.
void DrawBreak3DFrame(TCanvas& Canvas, TRect Rect, TColor TopLeftColor, int Thickness, TColor BottomRightColor) {
  if (Thickness < 1) Thickness = 1;
  // Decided once from the full height, because Rect shrinks in the loop. A frame lower than
  // Thickness gets just the left and top strokes and keeps its left and right ends: a screen break
  // of LineWidth 1 has height 0 and comes out as a single shadow line.
  const bool HighEnough = Rect.Bottom - Rect.Top >= Thickness;
  for (int I = 0; I < Thickness; ++I) {
    Canvas.Pen().SetColor(TopLeftColor);
    Canvas.MoveTo(Rect.Left, Rect.Bottom);
    Canvas.LineTo(Rect.Left, Rect.Top);
    Canvas.LineTo(Rect.Right, Rect.Top);
    if (HighEnough) {
      Canvas.Pen().SetColor(BottomRightColor);
      Canvas.LineTo(Rect.Right, Rect.Bottom);
      Canvas.LineTo(Rect.Left, Rect.Bottom);
      ++Rect.Left;
      --Rect.Right;
    }
    ++Rect.Top;
    --Rect.Bottom;
  }
}

void TRVBreakItemInfo::PaintLineWide(int Left, int Right, int Top, TCanvas& Canvas, TRVItemPaintState State,
                                     TRVStyle* RVStyle, TRVColorMode ColorMode, TCustomRVData* RVData) {
  (void)ColorMode;
  (void)RVData;
  Canvas.Pen().SetColor(GetLineColor(RVStyle));
  Canvas.Pen().SetStyle(psInsideFrame);
  Left += 5;
  Right -= 5;
  // The line is centred 5 pixels below Top and, like its two ends, keeps that distance whatever
  // LineWidth is.
  const int Y = Top + 5;
  switch (Style) {
    case blsRectangle:
      Canvas.Pen().SetWidth(1);
      Canvas.Rectangle(Left, Y - LineWidth / 2, Right, Y - LineWidth / 2 + LineWidth);
      break;
    case bls3D:
      Canvas.Pen().SetWidth(1);
      // DrawBreak3DFrame strokes along the Right and Bottom coordinates themselves, hence one less
      // on each. With LineWidth 5 and Y 20 the frame runs from 18 to 22, where the rectangle above
      // is given 18 to 23.
      DrawBreak3DFrame(Canvas, TRect{Left, Y - LineWidth / 2, Right - 1, Y - LineWidth / 2 + LineWidth - 1},
                       clBtnShadow, 1, clBtnHighlight);
      break;
    default:
      Canvas.Pen().SetWidth(LineWidth);
      Canvas.MoveTo(Left, Y);
      Canvas.LineTo(Right, Y);
      break;
  }
  // Selection is a plain stroke of LineWidth over the finished shape, so a selected rectangle or
  // 3D break looks like a selected simple line. A selection colour of clNone leaves the shape as
  // drawn.
  if ((State & ipsSelected) && RVStyle) {
    const TColor Sel = (State & ipsControlFocused) ? RVStyle->SelColor : RVStyle->InactiveSelColor;
    if (Sel != clNone) {
      Canvas.Pen().SetColor(Sel);
      Canvas.Pen().SetWidth(LineWidth);
      Canvas.MoveTo(Left, Y);
      Canvas.LineTo(Right, Y);
    }
  }
  // Whoever draws next on this canvas gets a one pixel solid pen again; the pen colour is not
  // restored.
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetStyle(psSolid);
}

void TRVBreakItemInfo::RenderForPrint(TCanvas& Canvas, int X, int Y, TCustomRVData* RVData,
                                      const TRVScreenDeviceRes& Res, TRVColorMode ColorMode, TRVDrawLineInfo* DrawItem,
                                      int PartNo) {
  (void)PartNo;
  // A screen resolution of zero or less counts as 96, which keeps the divisions below from
  // dividing by zero.
  const int ScreenX = Res.ScreenPpiX > 0 ? Res.ScreenPpiX : 96;
  const int ScreenY = Res.ScreenPpiY > 0 ? Res.ScreenPpiY : 96;
  // At 600 dpi against a 96 dpi screen the 5 pixel inset becomes 3000 / 96 = 31 device pixels.
  const int Inset = 5 * Res.DevicePpiX / ScreenX;
  const int Left = X + Inset;
  const int Right = X + (DrawItem ? DrawItem->Width : 0) - Inset;
  const int Top = Y + 5 * Res.DevicePpiY / ScreenY;
  const int Thick = LineWidth * Res.DevicePpiY / ScreenY;
  const TRVStyle* RVStyle = RVData ? RVData->GetRVStyle() : nullptr;
  Canvas.Pen().SetColor(ConvertTextColor(GetLineColor(RVStyle), ColorMode));
  Canvas.Pen().SetStyle(psInsideFrame);
  Canvas.Pen().SetMode(pmCopy);
  // One screen pixel in device pixels, rounded and at least 1: 600 / 96 = 6.25 gives 6. It serves
  // as the outline width, so borders look as heavy on paper as on screen.
  const int Unit = std::max(1, static_cast<int>(Round(static_cast<double>(Res.DevicePpiY) / ScreenY)));
  switch (Style) {
    case blsRectangle:
      Canvas.Pen().SetWidth(Unit);
      Canvas.Rectangle(Left, Top - Thick / 2, Right, Top - Thick / 2 + Thick);
      break;
    case bls3D:
      // The pen stays at 1 because the weight comes from Unit nested passes. At 600 dpi a break of
      // LineWidth 1 has Thick 6 and a frame height of 5, less than Unit 6, so it prints in the
      // shadow colour alone.
      Canvas.Pen().SetWidth(1);
      DrawBreak3DFrame(Canvas, TRect{Left, Top - Thick / 2, Right - 1, Top - Thick / 2 + Thick - 1},
                       ConvertTextColor(clBtnShadow, ColorMode), Unit, ConvertTextColor(clBtnHighlight, ColorMode));
      break;
    default:
      Canvas.Pen().SetWidth(Thick);
      Canvas.MoveTo(Left, Top);
      Canvas.LineTo(Right, Top);
      break;
  }
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetStyle(psSolid);
}

void TRVBreakItemInfo::GetPlainText(int LineWidthChars, TCustomRVData*, const std::string&, const std::string&, bool,
                                    bool Unicode, std::string& Text) {
  // At least one character is written, since a negative count would turn into a huge string size.
  // Thickness 0 or 1 gives hyphens, 2 and more gives equals signs.
  const std::string Line(std::max(LineWidthChars, 1), LineWidth < 2 ? '-' : '=');
  Text = Unicode ? AnsiToRawUnicode(1252, Line) : Line;
}

void TRVBreakItemInfo::WriteHTML(TStream& Stream, TCustomRVData* RVData, int, const std::string&, const std::string&,
                                 const std::string&, int&, TColor, TRVSaveOptions SaveOptions, bool UseCSS,
                                 TRVList<TRVHTMLBulletInfo>*) {
  std::string HintPart;
  if (!Hint.empty()) {
    // The trailing blank separates the hint from the attribute or tag end after it; the formats
    // below put nothing between them.
    HintPart = HintToHTML(Hint, SaveOptions, RVData ? RVData->GetDefaultCodePage() : 1252) + ' ';
  }
  const std::string NoShade = HTMLBoolAttr("noshade", SaveOptions, UseCSS);
  const std::string Size = HTMLIntAttrValue(LineWidth, SaveOptions, UseCSS);
  const std::string End = HTMLEmptyTagEnd(SaveOptions, UseCSS);
  std::string Tag;
  if (((SaveOptions & rvsoForceNonTextCSS) || UseCSS) && Color != clNone)
    Tag = Format("<hr %s size=%s %sstyle=\"color: %s\"%s>", {NoShade, Size, HintPart, ColorToHTML(Color, false), End});
  else if (Color == clNone)
    Tag = Format("<hr %s size=%s %s%s>", {NoShade, Size, HintPart, End});
  else
    Tag = Format("<hr %s size=%s color=%s %s%s>", {NoShade, Size, ColorToHTML(Color, true), HintPart, End});
  RVFWriteString(Stream, Tag);
}

void TRVBreakItemInfo::CollectRTFColors(TRVColorList& ColorList, TRVIntegerList*, TCustomRVData*) {
  if (Color != clNone) ColorList.AddUniqueColor(Color);
}

std::string RTFNestingText(int NestingLevel) {
  if (NestingLevel <= 0) return std::string();
  if (NestingLevel == 1) return "\\intbl\\itap1";
  return Format("\\intbl\\itap%d", {int64_t{NestingLevel}});
}

void TRVBreakItemInfo::WriteRTF(TStream& Stream, const std::string&, TCustomRVData*, int, const std::string&,
                                double TwipsPerPixel, int NestingLevel, TRVColorList& ColorList, TRVIntegerList*,
                                TRVIntegerList*, TRVIntegerList*, TRVRTFFontTable*) {
  // A colour that is not in the table falls back to index 0, the default colour in RTF.
  const int ColorIndex = Color == clNone ? 0 : std::max(0, ColorList.IndexOf(Color));
  const std::string Nest = RTFNestingText(NestingLevel);
  // The line is an empty paragraph with a bottom border. The nesting text is written twice because
  // each \pard resets the paragraph's table membership. LineWidth 2 at 15 twips per pixel gives
  // \brdrw30.
  RVFWriteString(Stream, Format("\\pard%s\\plain\\fs6\\brdrb\\brdrs\\brdrw%d\\brdrcf%d\\par\\pard%s",
                                {Nest, Round(LineWidth * TwipsPerPixel), int64_t{ColorIndex}, Nest}));
}

std::string TRVBreakItemInfo::GetRVFHeaderTail(const TCustomRVData*) const {
  return Format("%d %d %d", {int64_t{static_cast<int32_t>(Color)}, int64_t{Style}, int64_t{LineWidth}});
}

bool TRVBreakItemInfo::ParseRVFHeaderTail(const std::string& Line, size_t& Cursor, TCustomRVData*) {
  // A header without a tail is valid and gives the same values as a newly made item.
  if (RVFAtLineEnd(Line, Cursor)) {
    Color = clNone;
    Style = blsLine;
    LineWidth = 1;
    return true;
  }
  // The numbers go into locals first, so a damaged tail returns false with the item's fields
  // unchanged.
  int32_t C = 0, S = 0, W = 0;
  if (!RVFReadInteger(Line, Cursor, C) || !RVFReadInteger(Line, Cursor, S) || !RVFReadInteger(Line, Cursor, W))
    return false;
  // Out-of-range values are clamped instead of wrapping into the byte fields.
  Color = static_cast<TColor>(C);
  // An unknown style number such as 7 becomes a simple line, and below a width of 300 becomes 255,
  // not 44.
  Style = S == blsRectangle || S == bls3D ? static_cast<TRVBreakLineStyle>(S) : blsLine;
  LineWidth = static_cast<uint8_t>(std::clamp(W, 0, 255));
  return true;
}

void TRVBreakItemInfo::WriteRVF(TStream& Stream, TCustomRVData* RVData, int, int ParaNo, const std::string&, int,
                                bool) {
  // The header announces how many property lines follow, so CountRVFPropLines must match what
  // WriteRVFPropLines writes. The caller's ForceSameAsPrev is ignored and false is passed.
  RVFWriteItemHeader(Stream, *this, RVData, CountRVFPropLines(), ParaNo, 0, false);
  WriteRVFPropLines(Stream);
}

}  // namespace quillamy
