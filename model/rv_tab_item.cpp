/*
 * Measures, draws and writes out a tab that stands in the text as an item of its own. TextStyleNo
 * picks the font for both measuring and drawing, while the width is not decided here:
 * MeasureForWidth reports 0, and DrawTab fills whatever width its DrawItem holds by then. Screen
 * and print drawing both end in DrawTab, with print leaving out selection and the arrow. Leader
 * has to be set before drawing.
 */
#include "model/rv_tab_item.h"

#include <algorithm>

#include "model/rv_data.h"
#include "model/rv_draw_lines.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "model/rvf_item_header.h"
#include "model/rvf_lines.h"
#include "platform/base/safe_format.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

namespace {

// Falls back to style 0 for an index out of range; null means there is no sheet or it has no text
// styles, and callers must cope with that.
const TFontInfo* TextStyleOf(const TRVStyle* RVStyle, int32_t StyleNo) {
  if (!RVStyle || RVStyle->TextStyles().Count() == 0) return nullptr;
  const TFontInfos& T = RVStyle->TextStyles();
  return T.GetItem(T.IsValidIndex(StyleNo) ? StyleNo : 0);
}

// The text style's font on the canvas (the style sheet's own drawing takes this over when it
// applies its styles).
void ApplyTabFont(TCanvas& Canvas, const TFontInfo* Style) {
  if (!Style) return;
  Canvas.Font().SetName(Style->FontName);
  Canvas.Font().SetSize(Style->Size);
  Canvas.Font().SetStyle(Style->Style);
  Canvas.Font().SetCharset(Style->Charset);
  Canvas.Font().SetColor(Style->Color);
}

}  // namespace

TRVTabItemInfo::TRVTabItemInfo(TCustomRVData* RVData) : TRVRectItemInfo(RVData) { StyleNo = rvsTab; }

bool TRVTabItemInfo::TestTrait(TRVItemTrait Trait) const {
  switch (Trait) {
    case itChangesFont:
    case itInTextOnlyOutput:
    case itTakesAssociatedStyle:
      return true;
    default:
      return TRVRectItemInfo::TestTrait(Trait);
  }
}

bool TRVTabItemInfo::TestStyledTrait(TRVItemStyledTrait Trait, const TRVStyle* RVStyle) const {
  if (Trait == stPrintAsBitmap) return false;
  if (Trait == stWidthDependent) return true;
  return TRVRectItemInfo::TestStyledTrait(Trait, RVStyle);
}

void TRVTabItemInfo::MeasureForWidth(int, TRVDrawLineInfo* DrawItem, bool, TCanvas* Canvas, TCustomRVData* RVData,
                                     const TRVScreenDeviceRes*, int&, int& Descent, bool) {
  // Without a canvas nothing is measured, and Descent and DrawItem keep what the caller put in
  // them.
  if (!Canvas) return;
  ApplyTabFont(*Canvas, TextStyleOf(RVData ? RVData->GetRVStyle() : nullptr, TextStyleNo));
  TTextMetric TM{};
  Canvas->GetTextMetrics(TM);
  Descent = TM.tmDescent;
  if (DrawItem) {
    DrawItem->Height = TM.tmHeight;
    DrawItem->Width = 0;
  }
}

void DrawTabArrow(TCanvas& Canvas, const TRect& Rect, bool RightToLeft) {
  // For a rectangle from 0 to 40, Len is 10 and Cx 25, so the shaft runs from 25 left to 14. A tab
  // narrower than 5 still gets a Len of 5, and the arrow sticks out of it.
  const int Len = std::clamp(Rect.Right - Rect.Left, 5, 10);
  Canvas.Pen().SetColor(Canvas.Font().GetColor());
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetStyle(psSolid);
  const int Cx = (Rect.Left + Rect.Right + Len) / 2;
  const int Cy = (Rect.Top + Rect.Bottom) / 2;
  Canvas.MoveTo(Cx, Cy);
  Canvas.LineTo(Cx - Len - 1, Cy);
  auto Stroke = [&](int X, int Half) {
    Canvas.MoveTo(X, Cy - Half);
    Canvas.LineTo(X, Cy + Half + 1);
  };
  if (!RightToLeft) {
    Stroke(Cx - 1, 1);
    Stroke(Cx - 2, 2);
    Stroke(Cx - 3, 2);
  } else {
    const int H = Cx - Len;
    Stroke(H + 1, 1);
    Stroke(H + 2, 2);
    Stroke(H + 3, 2);
  }
}

std::vector<int> TabLeaderPositions(int X, int Width, int L) {
  std::vector<int> Result;
  // With a width of 0 or less, Pos would never reach the end of the loop.
  if (L <= 0) return Result;
  // At least one leader width stays free at each end: X 0, Width 50 and L 10 give 10, 20 and 30,
  // and a tab under three leader widths gets none.
  for (int Pos = X + L; Pos + L <= X + Width - L; Pos += L) Result.push_back(Pos);
  return Result;
}

void TRVTabItemInfo::DrawTab(TCanvas& Canvas, int X, int Y, const TRVDrawLineInfo& DrawItem, const TRVStyle* RVStyle,
                             TRVItemPaintState State, bool Printing, TRVColorMode ColorMode) const {
  const TFontInfo* Style = TextStyleOf(RVStyle, TextStyleNo);
  ApplyTabFont(Canvas, Style);
  TColor Back = clNone;
  if (Style) {
    Canvas.Font().SetColor(ConvertTextColor(Style->Color, ColorMode));
    Back = Style->BackColor;
  }
  // The selection colour overrides the style's background. The fill comes before the other
  // drawing, so that underline, arrow and leader lie on top of it.
  if ((State & ipsSelected) && RVStyle && !Printing)
    Back = (State & ipsControlFocused) ? RVStyle->SelColor : RVStyle->InactiveSelColor;
  const TRect R{X, Y, X + DrawItem.Width, Y + DrawItem.Height};
  if (Back != clNone) {
    Canvas.Brush().SetColor(ConvertBackColor(Back, ColorMode));
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.FillRect(R);
  }
  // The tab's blank width has no glyphs to carry the font's underline, so a line is drawn,
  // overlapping each side by one unit.
  if (Canvas.Font().GetStyle().Contains(fsUnderline)) {
    TOutlineTextMetric OTM{};
    if (Canvas.GetOutlineTextMetrics(OTM)) {
      Canvas.Pen().SetColor(Canvas.Font().GetColor());
      Canvas.Pen().SetWidth(OTM.otmsUnderscoreSize);
      Canvas.Pen().SetStyle(psInsideFrame);
      // The underscore position is relative to the baseline and usually negative: ascent 16,
      // position -2 and size 2 put the line at Y + 19.
      const int UY = Y + OTM.otmTextMetrics.tmAscent - OTM.otmsUnderscorePosition + OTM.otmsUnderscoreSize / 2;
      Canvas.MoveTo(X - 1, UY);
      Canvas.LineTo(X + DrawItem.Width + 1, UY);
      Canvas.Pen().SetStyle(psSolid);
    }
  }
  if ((State & ipsShowSpecialCharacters) && !Printing) DrawTabArrow(Canvas, R, (State & ipsRightToLeft) != 0);
  if (!Leader.empty()) {
    // A clear brush keeps the text from painting over the background, underline and arrow beneath
    // it.
    Canvas.Brush().SetStyle(bsClear);
    const int L = Canvas.TextWidth(Leader);
    for (int Pos : TabLeaderPositions(X, DrawItem.Width, L)) Canvas.TextOut(Pos, Y, Leader);
  }
}

void TRVTabItemInfo::DrawAt(int X, int Y, int, TCanvas& Canvas, TRVItemPaintState State, TRVStyle* RVStyle,
                            TRVDrawLineInfo* DrawItem) {
  if (DrawItem) DrawTab(Canvas, X, Y, *DrawItem, RVStyle, State, false, rvcmColor);
}

void TRVTabItemInfo::RenderForPrint(TCanvas& Canvas, int X, int Y, TCustomRVData* RVData, const TRVScreenDeviceRes&,
                                    TRVColorMode ColorMode, TRVDrawLineInfo* DrawItem, int) {
  if (DrawItem) DrawTab(Canvas, X, Y, *DrawItem, RVData ? RVData->GetRVStyle() : nullptr, 0, true, ColorMode);
}

void TRVTabItemInfo::GetPlainText(int, TCustomRVData*, const std::string&, const std::string&, bool, bool Unicode,
                                  std::string& Text) {
  // The explicit length 2 keeps the zero byte, which a plain literal conversion would drop; the
  // pair is a tab in little-endian UTF-16.
  Text = Unicode ? std::string("\t\0", 2) : std::string("\t");
}

std::string TabToHTML(const std::string& Leader, int32_t SpacesInTab) {
  const int N = SpacesInTab > 0 ? SpacesInTab : 8;
  std::string Unit = " &nbsp;";
  int UnitLen = 2;
  if (!Leader.empty()) {
    Unit = MakeHTMLText(Leader, false);
    UnitLen = static_cast<int>(Leader.size());
  }
  std::string Result;
  // Rounds up to whole units: 8 columns take 4 copies of the blank pair, and a leader of 3
  // characters is repeated 3 times, giving 9. UnitLen counts the leader before escaping.
  for (int I = 0, Times = (N + UnitLen - 1) / UnitLen; I < Times; ++I) Result += Unit;
  return Result;
}

void TRVTabItemInfo::WriteHTML(TStream& Stream, TCustomRVData* RVData, int, const std::string&, const std::string&,
                               const std::string&, int&, TColor, TRVSaveOptions, bool, TRVList<TRVHTMLBulletInfo>*) {
  const TRVStyle* S = RVData ? RVData->GetRVStyle() : nullptr;
  RVFWriteString(Stream, TabToHTML(Leader, S ? S->SpacesInTab : 0));
}

void TRVTabItemInfo::WriteRTF(TStream& Stream, const std::string&, TCustomRVData*, int, const std::string&, double, int,
                              TRVColorList&, TRVIntegerList*, TRVIntegerList*, TRVIntegerList*, TRVRTFFontTable*) {
  // The space ends the control word and is not part of the text.
  RVFWriteString(Stream, "\\tab ");
}

std::string TRVTabItemInfo::GetRVFHeaderTail(const TCustomRVData*) const { return std::to_string(TextStyleNo); }

bool TRVTabItemInfo::ParseRVFHeaderTail(const std::string& Line, size_t& Cursor, TCustomRVData*) {
  // A header without the number is accepted and leaves TextStyleNo as it was.
  if (RVFAtLineEnd(Line, Cursor)) return true;
  return RVFReadInteger(Line, Cursor, TextStyleNo);
}

void TRVTabItemInfo::WriteRVF(TStream& Stream, TCustomRVData* RVData, int, int ParaNo, const std::string&, int, bool) {
  RVFWriteItemHeader(Stream, *this, RVData, 0, ParaNo, 0, false);
}

void TRVTabItemInfo::MarkUsedStyles(TRVIntegerList& UsedTextStyles, TRVIntegerList& UsedParaStyles,
                                    TRVIntegerList& UsedListStyles) {
  TRVRectItemInfo::MarkUsedStyles(UsedTextStyles, UsedParaStyles, UsedListStyles);
  // Without this mark, a text style that tabs alone use would look unused.
  MarkStyleUsed(UsedTextStyles, TextStyleNo);
}

void TRVTabItemInfo::RemapStyleIndices(const TRVIntegerList& TextShift, const TRVIntegerList& ParaShift,
                                       const TRVIntegerList& ListShift) {
  TRVRectItemInfo::RemapStyleIndices(TextShift, ParaShift, ListShift);
  // Has to follow any renumbering of the text styles, or the tab would point at a different one.
  RemapStyleIndex(TextShift, TextStyleNo);
}

}  // namespace quillamy
