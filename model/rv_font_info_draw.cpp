// What a text style does with a canvas (font, colours, one run of text) and its CSS text.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "model/rv_font_info.h"
#include "model/rv_str_funcs.h"
#include "model/rv_style.h"
#include "model/rv_text_measure.h"
#include "model/rv_unicode.h"
#include "model/rv_write_helpers.h"
#include "platform/base/arith.h"
#include "platform/base/code_pages.h"
#include "platform/base/safe_format.h"
#include "platform/base/string_list.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

namespace {

// The style's own direction wins, and the default applies only when it states none.
TRVBiDiMode Effective(TRVBiDiMode Own, TRVBiDiMode Def) { return Own == rvbdUnspecified ? Def : Own; }

// Bytes of a face name that could end a CSS string or the style element or attribute it
// stands in ("&" would start an entity in XHTML).
std::string CSSSafeFontName(const std::string& Name) {
  // Unsafe bytes are dropped, not escaped, so "A'B" becomes "AB". Control characters go too.
  std::string R;
  for (char C : Name)
    if (static_cast<unsigned char>(C) >= 32 && C != '\'' && C != '"' && C != '\\' && C != '<' && C != '>' && C != ';' &&
        C != '&' && C != '{' && C != '}')
      R += C;
  return R;
}

// Unicode text is held as raw UTF-16 bytes in the string, while other text is decoded with the
// code page of its charset.
std::u16string TextAsWide(const std::string& Text, bool Unicode, uint8_t Charset) {
  if (Unicode) return RawUnicodeToWideString(Text);
  return CodePageToUnicode(Text, CharsetToCodePage(Charset));
}

}  // namespace

void TCustomRVFontInfo::GetLogFont(TLogFont& LogFont, const TCanvas& Canvas, bool UseStylePPI) const {
  GetLogFontAt(LogFont, Canvas, StylePPI(UseStylePPI));
}

void TCustomRVFontInfo::GetLogFontAt(TLogFont& LogFont, const TCanvas& Canvas, int PPI) const {
  LogFont = TLogFont();
  LogFont.lfWeight = 0;
  LogFont.lfCharSet = 0;
  // Zero asks for the canvas font's own resolution.
  if (PPI == 0) PPI = Canvas.Font().GetPixelsPerInch();
  // A negative height asks Windows for the character height without internal leading, which is
  // what a point size means. Size 12 at 96 PPI gives -16.
  LogFont.lfHeight = -MulDiv(Size, PPI, 72);
  LogFont.lfWeight = Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  LogFont.lfItalic = Style.Contains(fsItalic) ? 1 : 0;
  LogFont.lfUnderline = Style.Contains(fsUnderline) ? 1 : 0;
  LogFont.lfStrikeOut = Style.Contains(fsStrikeOut) ? 1 : 0;
  LogFont.lfCharSet = Charset;
  LogFont.lfFaceName = CodePageToUnicode(FontName, GetACP());
  // The Windows structure has room for LF_FACESIZE units including the terminating zero, so a
  // longer name is cut.
  if (LogFont.lfFaceName.size() > LF_FACESIZE - 1) LogFont.lfFaceName.resize(LF_FACESIZE - 1);
}

void TCustomRVFontInfo::Apply(TCanvas& Canvas, TRVBiDiMode DefBiDiMode, bool UseStylePPI) const {
  ApplyAt(Canvas, DefBiDiMode, StylePPI(UseStylePPI));
}

// An unscaled style is applied property by property, and each setter is called only when its value
// differs, so applying the same style again leaves the font alone. A scaled style needs a complete
// logical font, because its width can be given only there.
void TCustomRVFontInfo::ApplyAt(TCanvas& Canvas, TRVBiDiMode DefBiDiMode, int PPI) const {
  TFont& F = Canvas.Font();
  if (CharScale == 100) {
    // A width left from a scaled style would survive the property changes below.
    if (F.GetLogFont().lfWidth != 0) {
      TLogFont LF = F.GetLogFont();
      LF.lfWidth = 0;
      F.SetLogFont(LF);
    }
    if (F.GetStyle() != Style) F.SetStyle(Style);
    // With a given resolution the height is worked out here by the same formula as in
    // GetLogFontAt, so scaled and unscaled styles get the same height.
    if (PPI != 0) {
      const int32_t H = -MulDiv(Size, PPI, 72);
      if (F.GetHeight() != H) F.SetHeight(H);
    } else if (F.GetSize() != Size) {
      F.SetSize(Size);
    }
    if (!SameText(F.GetName(), FontName)) F.SetName(FontName);
    if (F.GetCharset() != Charset) F.SetCharset(Charset);
  } else {
    // The font is set twice. The first time it has no width of its own, so that the measurement
    // gives the natural average width. The second time it gets the scaled one: an average of 8 at
    // CharScale 150 becomes 12. Measuring after the width was set would apply the scale to itself.
    TLogFont LF;
    GetLogFontAt(LF, Canvas, PPI);
    F.SetLogFont(LF);
    TTextMetric TM;
    // In 64 bits: a document's scale may be far past what letters can be drawn at.
    const int64_t Width = Canvas.GetTextMetrics(TM) ? TM.tmAveCharWidth : Canvas.TextWidth("x");
    LF.lfWidth = static_cast<int32_t>(std::clamp<int64_t>(Width * CharScale / 100, INT32_MIN, INT32_MAX));
    F.SetLogFont(LF);
  }
  // The spacing is the style's whatever the reading order: a paragraph that states its
  // direction shows its text as one that does not.
  Canvas.SetTextCharacterExtra(CharSpacing);
  switch (Effective(BiDiMode, DefBiDiMode)) {
    case rvbdLeftToRight:
      Canvas.SetTextAlign(TA_LEFT | TA_TOP);
      break;
    case rvbdRightToLeft:
      // TA_LEFT and TA_TOP are zero in Windows, so this single flag still leaves the text aligned
      // to the left and top.
      Canvas.SetTextAlign(TA_RTLREADING);
      break;
    default:
      // No reading order of its own: not the one right-to-left text left on the canvas (the
      // layout measures every paragraph on the canvas it then draws with).
      if (Canvas.GetTextAlign() & TA_RTLREADING) Canvas.SetTextAlign(Canvas.GetTextAlign() & ~TA_RTLREADING);
      break;
  }
}

// Selection goes before hover, and hover before the printing colour modes, so a selected or
// hovered run ignores ColorMode. The result is left in the canvas font and brush, where Draw picks
// it up.
void TCustomRVFontInfo::ApplyColor(TCanvas& Canvas, const TRVStyle* RVStyle, TRVTextDrawStates DrawState, bool Printing,
                                   TRVColorMode ColorMode) const {
  TColor FontColor = Color, BrushColor = BackColor;
  // Selection colours come from the style sheet, so without one a selected run is coloured by the
  // later branches.
  if ((DrawState & rvtsSelected) && RVStyle) {
    const bool Focused = (DrawState & rvtsControlFocused) != 0;
    BrushColor = Focused ? RVStyle->SelColor : RVStyle->InactiveSelColor;
    FontColor = Focused ? RVStyle->SelTextColor : RVStyle->InactiveSelTextColor;
    // clNone as the selected text colour means that the run keeps its own.
    if (FontColor == clNone) FontColor = Color;
  } else if (DrawState & rvtsHover) {
    FontColor = RVStyle ? RVStyle->GetHoverColor(HoverColor) : HoverColor;
    if (FontColor == clNone) FontColor = Color;
    // clNone here gives no background at all while hovering, even if the style has a BackColor.
    BrushColor = HoverBackColor;
  } else if (Printing) {
    switch (ColorMode) {
      case rvcmColor:
        break;
      case rvcmPrinterColor:
        FontColor = ColorToPrinterColor(Color);
        BrushColor = ColorToPrinterColor(BackColor);
        break;
      case rvcmGrayScale:
        FontColor = ColorToGray(ColorToPrinterColor(Color));
        BrushColor = ColorToGray(ColorToPrinterColor(BackColor));
        break;
      case rvcmBlackAndWhite:
        // Without a background only text that is exactly white on the printer stays white, and
        // every other colour becomes black, light grey included.
        if (BackColor == clNone) {
          BrushColor = clNone;
          FontColor = ColorToPrinterColor(Color) == clWhite ? clWhite : clBlack;
        } else if (ColorToLuminance(ColorToPrinterColor(Color)) < ColorToLuminance(ColorToPrinterColor(BackColor))) {
          // Only the contrast is kept: the darker of the two becomes black and the lighter one
          // white.
          FontColor = clBlack;
          BrushColor = clWhite;
        } else {
          // Equal brightness also ends up here, so such text prints white on black.
          FontColor = clWhite;
          BrushColor = clBlack;
        }
        break;
      case rvcmBlackOnWhite:
        FontColor = clBlack;
        BrushColor = clNone;
        break;
    }
  }
  Canvas.Font().SetColor(FontColor);
  // A clear brush is how Draw learns that there is no background to fill.
  if (BrushColor == clNone) {
    Canvas.Brush().SetStyle(bsClear);
  } else {
    Canvas.Brush().SetColor(BrushColor);
    Canvas.Brush().SetStyle(bsSolid);
  }
}

// On screen the text output paints the run's background, and the space before the text is filled
// separately. In print the whole rectangle is filled first and the characters may be placed one by
// one to meet the layout's width. The lines the font does not draw itself come last. The font,
// brush, spacing and alignment must already be set, and the brush is clear on return.
void TFontInfo::Draw(const std::string& Text, TCanvas& Canvas, int32_t StyleNo, int32_t SpaceBefore, int32_t Left,
                     int32_t Top, int32_t Width, int32_t Height, TRVStyle* RVStyle, TRVTextDrawStates DrawState,
                     bool Printing, bool FitToWidth, TRVColorMode ColorMode, TRVBiDiMode DefBiDiMode) const {
  const TRVItemOptions ItemOptions = Unicode ? rvifUnicodeText : 0;
  // Counts UTF-16 units for Unicode text and bytes for other text.
  const int N = static_cast<int>(Unicode ? Text.size() / 2 : Text.size());
  const int32_t X0 = Left + SpaceBefore;
  // The reading order is the canvas's (Apply set it): the text shaped and ordered there takes
  // the same background, spacing and fitting as any other.
  (void)DefBiDiMode;

  // Cumulative extents of all N characters. (Measuring only up to a maximum extent would leave
  // the extents of the characters beyond it unset.)
  auto Extents = [&]() {
    std::vector<int32_t> Pos;
    int Fit = 0;
    MeasureItemTextFit(Canvas, Text, INT32_MAX, ItemOptions, &Pos, Fit);
    // Extents that are missing repeat the last known one, which gives those characters an advance
    // of zero.
    Pos.resize(N, Pos.empty() ? 0 : Pos.back());
    return Pos;
  };
  // Returns false when it has drawn nothing, and the caller then falls back on plain text output.
  // A run of one character or none has no gaps to adjust.
  auto DrawFitted = [&](bool Fitting, int32_t Extra) -> bool {
    if (N <= 1) return false;
    std::vector<int32_t> Pos = Extents();
    std::vector<int32_t> Adv(N);
    // Turns cumulative extents into single advances: 5, 12, 20 becomes 5, 7, 8.
    for (int K = 0; K < N; ++K) Adv[K] = Pos[K] - (K > 0 ? Pos[K - 1] : 0);
    if (Fitting) {
      const int32_t Total = GetItemTextWidth(Text, Canvas, ItemOptions);
      int32_t Delta = Width - SpaceBefore - Total;
      if (Delta == 0) return false;
      // Each step divides what remains by the characters left, so the rounding remainder is spread
      // and the sum comes out exact. A Delta of 7 over three characters adds 2, 2 and 3. A
      // negative Delta narrows them in the same way.
      for (int K = 0; K < N && Delta != 0; ++K) {
        const int32_t D = Delta / (N - K);
        Adv[K] += D;
        Delta -= D;
      }
    } else {
      for (int32_t& A : Adv) A += Extra;
    }
    if (Unicode)
      Canvas.ExtTextOutW(X0, Top, 0, nullptr, RawUnicodeToWideString(Text), Adv.data());
    else
      Canvas.ExtTextOutA(X0, Top, 0, nullptr, Text, Adv.data());
    return true;
  };

  bool Drawn = false;
  if (Printing) {
    // The fill covers the whole run, including the space before it. The brush is then cleared so
    // that the text does not paint its own background over the fill.
    if (Canvas.Brush().GetStyle() != bsClear) {
      const TPenStyle PS = Canvas.Pen().GetStyle();
      Canvas.Pen().SetStyle(psClear);
      Canvas.FillRect(Bounds(Left, Top, Width, Height));
      Canvas.Pen().SetStyle(PS);
      Canvas.Brush().SetStyle(bsClear);
    }
    if (FitToWidth) {
      Drawn = DrawFitted(true, 0);
    } else if (const int32_t E = Canvas.GetTextCharacterExtra(); E != 0) {
      // The spacing is switched off while measuring and drawing because it is added to each
      // advance here, and would otherwise count twice. It is restored afterwards, also for the
      // plain output that follows when DrawFitted declines.
      Canvas.SetTextCharacterExtra(0);
      Drawn = DrawFitted(false, E);
      Canvas.SetTextCharacterExtra(E);
    }
  }
  // Reached for all screen drawing, and in print when no fitting or spacing was needed or
  // DrawFitted declined.
  if (!Drawn) {
    if (Unicode)
      Canvas.TextOutW(X0, Top, RawUnicodeToWideString(Text));
    else
      Canvas.TextOut(X0, Top, Text);
    if ((DrawState & rvtsSpecialCharacters) && !Printing) DrawSpecialCharacters(Text, Canvas, X0, Top);
  }
  if (SpaceBefore != 0 && !Printing) {
    // With no text there is nothing selected to show, so the space takes the run's unselected
    // colours.
    if ((DrawState & rvtsSelected) && Text.empty() && RVStyle)
      RVStyle->ApplyStyleColor(Canvas, StyleNo, DrawState & ~rvtsSelected, Printing, ColorMode);
    if (Canvas.Brush().GetStyle() != bsClear) Canvas.FillRect(Bounds(Left, Top, SpaceBefore, Height));
  }
  Canvas.Brush().SetStyle(bsClear);
  // The outline metrics are asked for only when a line is drawn: most text draws none.
  const bool UnderlineSpace = SpaceBefore != 0 && Canvas.Font().GetStyle().Contains(fsUnderline);
  if (!UnderlineSpace && !(StyleEx & rvfsOverline)) return;
  TOutlineTextMetric OTM;
  // Windows has these metrics only for outline fonts. Without them the space gets no underline and
  // the overline is one pixel thick.
  const bool HasOTM = Canvas.GetOutlineTextMetrics(OTM);
  if (UnderlineSpace && HasOTM) {
    // The font underlines the text itself; the justification space before it needs our line.
    Canvas.Pen().SetColor(Canvas.Font().GetColor());
    Canvas.Pen().SetWidth(OTM.otmsUnderscoreSize);
    Canvas.Pen().SetStyle(psInsideFrame);
    // The underscore position is measured upwards from the baseline and is normally negative, so
    // subtracting it moves the line down. Top 100, ascent 20, position -3 and size 2 give 124.
    const int32_t Y = Top + OTM.otmTextMetrics.tmAscent - OTM.otmsUnderscorePosition + OTM.otmsUnderscoreSize / 2;
    Canvas.MoveTo(Left, Y);
    // LineTo leaves out its end point, so the extra pixel closes the gap to the font's own
    // underline.
    Canvas.LineTo(Left + SpaceBefore + 1, Y);
    Canvas.Pen().SetStyle(psSolid);
  }
  // The overline runs over the full Width, so the space before the text needs no line of its own.
  if (StyleEx & rvfsOverline) {
    Canvas.Pen().SetWidth(HasOTM ? OTM.otmsUnderscoreSize : 1);
    Canvas.Pen().SetColor(Canvas.Font().GetColor());
    Canvas.MoveTo(Left, Top);
    Canvas.LineTo(Left + Width, Top);
  }
}

// Draws the symbols over text that Draw has already put out. If character placement is available
// and gives one entry per character, it walks the run in display order, which keeps the symbols
// right in reordered text. Otherwise it falls back on measured extents in the order of the text.
void TFontInfo::DrawSpecialCharacters(const std::string& Text, TCanvas& Canvas, int32_t X0, int32_t Top) const {
  const int N = static_cast<int>(Unicode ? Text.size() / 2 : Text.size());
  if (N == 0) return;
  const std::u16string W = TextAsWide(Text, Unicode, Charset);
  // Half the difference in width centres the symbol on the character it covers. A space 8 wide and
  // a dot 4 wide give an offset of 2, and a wider symbol gives a negative one.
  auto SymbolOffset = [&](char16_t Covered, char16_t Symbol) {
    return static_cast<int32_t>(
        Round((Canvas.TextWidthW(std::u16string(1, Covered)) - Canvas.TextWidthW(std::u16string(1, Symbol))) / 2.0));
  };
  TGCPResults GCP;
  // The placement answers one entry per UTF-16 unit; a multi-byte 8-bit text does not match.
  if (IsWinNTPlatform && static_cast<int>(W.size()) == N &&
      Canvas.GetCharacterPlacementW(W, GCP_REORDER | GCP_USEKERNING | GCP_GLYPHSHAPE | GCP_DIACRITIC, GCP) != 0 &&
      GCP.Order.size() == W.size() && GCP.Dx.size() == W.size()) {
    // Order holds the display position of each character, and this inverts it. With Order {2, 1,
    // 0} the character shown first is number 2 of the text.
    std::vector<int> VisualToLogical(N, 0);
    for (int I = 0; I < N; ++I)
      if (GCP.Order[I] < static_cast<uint32_t>(N)) VisualToLogical[GCP.Order[I]] = I;
    int32_t DotOffset = 0, DegreeOffset = 0;
    bool HaveDot = false, HaveDegree = false;
    int32_t X = X0;
    for (int V = 0; V < N; ++V) {
      const char16_t C = W[VisualToLogical[V]];
      if (C == u' ' || C == u'\u00A0') {
        const TBrushStyle BS = Canvas.Brush().GetStyle();
        // The symbol must not paint a background over the text. The brush style is restored
        // afterwards because Draw still tests it to fill the space before the run.
        Canvas.Brush().SetStyle(bsClear);
        if (C == u' ') {
          // Measured once per call, and only if the run has such a character.
          if (!HaveDot) DotOffset = SymbolOffset(u' ', u'\u00B7'), HaveDot = true;
          Canvas.TextOutW(X + DotOffset, Top, u"\u00B7");
        } else {
          if (!HaveDegree) DegreeOffset = SymbolOffset(u'\u00A0', u'\u00B0'), HaveDegree = true;
          Canvas.TextOutW(X + DegreeOffset, Top, u"\u00B0");
        }
        Canvas.Brush().SetStyle(BS);
      }
      // The placement's advances already hold the canvas character extra.
      X += GCP.Dx[V];
    }
    return;
  }
  std::vector<int32_t> Pos;
  int Fit = 0;
  MeasureItemTextFit(Canvas, Text, INT32_MAX, Unicode ? rvifUnicodeText : 0, &Pos, Fit);
  // A character starts where the one before it ends, and the first one starts at X0. The dot goes
  // at the left edge of the space and is not centred as above. IsItemCharSpace counts characters
  // from 1.
  for (int K = 0; K < N; ++K)
    if (IsItemCharSpace(Text, K + 1, Unicode ? rvifUnicodeText : 0))
      Canvas.TextOutW(X0 + (K > 0 && K - 1 < static_cast<int>(Pos.size()) ? Pos[K - 1] : 0), Top, u"\u00B7");
}

// With a BaseStyle only the differences are written, so the output is right only where the base
// style's CSS is already in force. Without one, most properties are written in full.
void TCustomRVFontInfo::SaveCSSToStream(TStream& Stream, const TCustomRVFontInfo* BaseStyle, bool Multiline,
                                        bool UTF8) const {
  auto Decl = [&](const std::string& S) { WriteStrToStreamOptLine(Stream, S, Multiline); };
  const TCustomRVFontInfo* B = BaseStyle;
  if (!B || Size != B->Size) Decl(Format(" font-size: %dpt;", {int64_t(Size)}));
  if (!B || !SameText(FontName, B->FontName)) {
    std::string Family;
    // Symbol is replaced by a fixed list of general fonts, which needs neither filtering nor
    // conversion.
    if (SameText(FontName, "Symbol")) {
      Family = "'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial'";
    } else {
      Family = "'" + CSSSafeFontName(FontName) + "'";
      if (UTF8) Family = AnsiToUTF8(GetACP(), Family);
    }
    Decl(Format(" font-family: %s;", {Family}));
  }
  const bool Italic = Style.Contains(fsItalic), Bold = Style.Contains(fsBold);
  if (!B || Italic != B->Style.Contains(fsItalic))
    Decl(Format(" font-style: %s;", {std::string(Italic ? "italic" : "normal")}));
  if (!B || Bold != B->Style.Contains(fsBold))
    Decl(Format(" font-weight: %s;", {std::string(Bold ? "bold" : "normal")}));
  if (!B || Color != B->Color) Decl(Format(" color: %s;", {ColorToHTML(Color, false)}));
  // Against a base style a spacing of 0 is written too when it differs, as it has to undo the
  // inherited one. Without a base, 0 is simply left out.
  if (B ? CharSpacing != B->CharSpacing : CharSpacing != 0)
    Decl(Format(" letter-spacing: %dpx;", {int64_t(CharSpacing)}));
  const bool Caps = (StyleEx & rvfsAllCaps) != 0;
  if (Caps && (!B || !(B->StyleEx & rvfsAllCaps))) Decl(" text-transform: uppercase;");
  // Capitals inherited from the base have to be switched off explicitly.
  if (!Caps && B && (B->StyleEx & rvfsAllCaps)) Decl(" text-transform: none;");
  // Without a base, a missing background is written as transparent only in the single-line form.
  if (B ? BackColor != B->BackColor : (BackColor != clNone || !Multiline))
    Decl(Format(" background-color: %s;",
                {BackColor == clNone ? std::string("transparent") : ColorToHTML(BackColor, false)}));
  // CSS gets only the direction of the shift, so just the signs are compared. Against a base of
  // 50, a VShift of 20 writes nothing, -10 writes sub and 0 writes baseline.
  auto Sign = [](int32_t V) { return V > 0 ? 1 : V < 0 ? -1 : 0; };
  if (VShift != 0 && (!B || Sign(VShift) != Sign(B->VShift)))
    Decl(Format(" vertical-align: %s;", {std::string(VShift > 0 ? "super" : "sub")}));
  else if (VShift == 0 && B && B->VShift != 0)
    Decl(" vertical-align: baseline;");
  // All the lines share one CSS property, so they are built and compared as one string. Underline
  // with strikeout gives "underline line-through", and a change in one rewrites both.
  auto Decoration = [](const TCustomRVFontInfo& F) {
    std::string D;
    if (F.Style.Contains(fsUnderline)) D = "underline";
    if (F.Style.Contains(fsStrikeOut)) D += D.empty() ? "line-through" : " line-through";
    if (F.StyleEx & rvfsOverline) D += D.empty() ? "overline" : " overline";
    return D.empty() ? std::string("none") : D;
  };
  const std::string Dec = Decoration(*this);
  // For a link "none" is written even if the base has it too, because browsers underline links by
  // default.
  if (!B || Dec != Decoration(*B) || (Jump && Dec == "none")) Decl(Format(" text-decoration: %s;", {Dec}));
}

}  // namespace quillamy
