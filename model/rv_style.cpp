/*
 * Fills a new sheet with its starting styles, draws text and marks for a given style number, finds
 * tab stops and writes the styles as CSS. Style numbers are positions in the collections: drawing
 * looks items up by them, and the CSS builds its class names rvtsN and rvpsN from them, so
 * reordering a collection changes what existing numbers mean. Drawing goes from the sheet's event
 * to the style item or to plain canvas calls. Text and checkpoint events carry no document, so it
 * is passed beside them in the sheet's DrawnRVData and its companion fields.
 */
#include "model/rv_style.h"

#include "model/rv_str_funcs.h"
#include "model/rv_unicode.h"
#include "model/rv_write_helpers.h"
#include "platform/base/arith.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"
#include "platform/base/swallowed.h"
#include "platform/graphics/bad_picture.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"

namespace quillamy {

namespace {

// A style name inside a CSS comment, which may stand in an HTML style element: it must
// neither end the comment nor the element, nor start an entity in XHTML.
std::string CSSCommentText(const std::string& Name) {
  std::string S;
  for (char C : Name)
    if (C != '<' && C != '>' && C != '&') S += C;
  ReplaceAllFromStart(S, "*/", "* /");
  return S;
}

}  // namespace

// The factories ask the virtual Create methods, but while this constructor runs those calls reach
// TRVStyle's own versions, so the starting styles have the base item classes even in a descendant
// sheet. The fields' default values are already set when the body runs, which ResetTextStyles
// needs for JumpCursor.
TRVStyle::TRVStyle()
    : TextStyles_(
          std::make_unique<TFontInfos>(this, [this] { return std::unique_ptr<TCollectionItem>(CreateTextStyle()); })),
      ParaStyles_(
          std::make_unique<TParaInfos>(this, [this] { return std::unique_ptr<TCollectionItem>(CreateParaStyle()); })),
      ListStyles_(std::make_unique<TRVListInfos>(
          this, [this] { return std::unique_ptr<TCollectionItem>(CreateListStyle()); })) {
  ResetParaStyles();
  ResetTextStyles();
}

TRVStyle::~TRVStyle() = default;

// Leaves style 0 with the defaults of TParaInfo and makes style 1 the centred one. Clearing first
// is what makes the numbers start at 0.
void TRVStyle::ResetParaStyles() {
  ParaStyles_->Clear();
  ParaStyles_->Add();
  TParaInfo* Centered = ParaStyles_->Add();
  Centered->SetStyleName("Centered");
  Centered->Alignment = rvaCenter;
}

void TRVStyle::ResetTextStyles() {
  TextStyles_->Clear();
  struct TDef {
    const char* Name;
    TFontStyle Style;
    TColor Color;
    bool Jump;
  };
  // The row order gives the style numbers: 0 is the normal text that the CSS can use for the whole
  // page, 4 and 5 are the links.
  static const TDef Defs[] = {{"Normal text", TFontStyle(0), clWindowText, false},
                              {"Heading", fsBold, clBlue, false},
                              {"Subheading", fsBold, clNavy, false},
                              {"Keywords", fsItalic, clMaroon, false},
                              {"Jump 1", fsUnderline, clGreen, true},
                              {"Jump 2", fsUnderline, clGreen, true}};
  for (const TDef& D : Defs) {
    TFontInfo* F = TextStyles_->Add();
    F->SetStyleName(D.Name);
    if (D.Style) F->Style.Include(D.Style);
    F->Color = D.Color;
    if (D.Jump) {
      F->Jump = true;
      // Takes the sheet's cursor as it is now; a later change of the sheet's JumpCursor does not
      // reach these styles.
      F->JumpCursor = JumpCursor;
    }
  }
}

void TRVStyle::SetTextStyles(const TFontInfos& Value) {
  if (&Value != TextStyles_.get()) TextStyles_->Assign(&Value);
}
void TRVStyle::SetParaStyles(const TParaInfos& Value) {
  if (&Value != ParaStyles_.get()) ParaStyles_->Assign(&Value);
}
void TRVStyle::SetListStyles(const TRVListInfos& Value) {
  if (&Value != ListStyles_.get()) ListStyles_->Assign(&Value);
}
// Creates the picture on the first call and keeps it in a mutable member, so a const sheet can do
// it and later calls return the same object. The reference is good only while the sheet lives.
const TGraphic& TRVStyle::GetInvalidPicture() const {
  if (!InvalidPicture_) InvalidPicture_ = CreateBadPicture();
  return *InvalidPicture_;
}

void TRVStyle::ApplyStyle(TCanvas& Canvas, int32_t StyleNo, TRVBiDiMode DefBiDiMode, bool UseStylePPI) {
  bool DoDefault = true;
  if (OnApplyStyle) OnApplyStyle(this, Canvas, StyleNo, DoDefault);
  if (!DoDefault) return;
  const TFontInfo* Item = TextStyles_->GetItem(StyleNo);
  // A style of this sheet's sizes at the sheet's resolution: known without asking the style
  // which collection it is in, as every drawn text would.
  if (UseStylePPI && Item->Collection() == TextStyles_.get())
    Item->ApplyAt(Canvas, DefBiDiMode, TextStyles_->PixelsPerInch);
  else
    Item->Apply(Canvas, DefBiDiMode, UseStylePPI);
}

// The event receives neither Printing nor ColorMode; they affect only the default colouring.
void TRVStyle::ApplyStyleColor(TCanvas& Canvas, int32_t StyleNo, TRVTextDrawStates DrawState, bool Printing,
                               TRVColorMode ColorMode) {
  bool DoDefault = true;
  if (OnApplyStyleColor) OnApplyStyleColor(this, Canvas, StyleNo, DrawState, DoDefault);
  if (DoDefault) TextStyles_->GetItem(StyleNo)->ApplyColor(Canvas, this, DrawState, Printing, ColorMode);
}

void TRVStyle::DrawStyleText(const std::string& s, TCanvas& Canvas, int32_t ItemNo, int32_t OffsetInItem,
                             int32_t StyleNo, TCustomRVData* RVData, int32_t SpaceBefore, int32_t Left, int32_t Top,
                             int32_t Width, int32_t Height, TRVTextDrawStates DrawState, bool Printing, bool FitToWidth,
                             TRVColorMode ColorMode, TRVBiDiMode DefBiDiMode) {
  bool DoDefault = true;
  if (OnDrawStyleText) {
    // The event has no parameters for the item, so these are set just before it. A handler that
    // makes the sheet draw other text should read them first, because the nested call overwrites
    // them.
    DrawnItemNo = ItemNo;
    DrawnOffsetInItem = OffsetInItem;
    DrawnRVData = RVData;
    OnDrawStyleText(this, s, Canvas, StyleNo, SpaceBefore, Left, Top, Width, Height, DrawState, DoDefault);
  }
  if (DoDefault)
    TextStyles_->GetItem(StyleNo)->Draw(s, Canvas, StyleNo, SpaceBefore, Left, Top, Width, Height, this, DrawState,
                                        Printing, FitToWidth, ColorMode, DefBiDiMode);
}

bool TRVStyle::StyleHoverSensitive(int32_t StyleNo) const {
  const TFontInfo* F = TextStyles_->GetItem(StyleNo);
  // A style without a hover colour takes the sheet's, so setting the sheet's HoverColor makes all
  // styles sensitive here. With no hover colour in either place, a style still counts when its
  // hover background differs from its normal one. The handler then gets this answer and may turn
  // it either way.
  bool Sensitive = !(GetHoverColor(F->HoverColor) == clNone && F->HoverBackColor == F->BackColor);
  if (OnStyleHoverSensitive) OnStyleHoverSensitive(this, StyleNo, Sensitive);
  return Sensitive;
}

void TRVStyle::DrawTextBack(TCanvas& Canvas, int32_t ItemNo, int32_t StyleNo, TCustomRVData* RVData, int32_t Left,
                            int32_t Top, int32_t Width, int32_t Height, TRVTextDrawStates DrawState) {
  if (!OnDrawTextBack) return;
  DrawnItemNo = ItemNo;
  DrawnRVData = RVData;
  // There is no default background to draw, so the value is passed only because the event type has
  // it and is not read afterwards.
  bool DoDefault = true;
  OnDrawTextBack(this, Canvas, StyleNo, Left, Top, Width, Height, DrawState, DoDefault);
}

void TRVStyle::DrawCheckpoint(TCanvas& Canvas, int32_t X, int32_t Y, int32_t Left, int32_t Width, TCustomRVData* RVData,
                              int32_t ItemNo, int32_t XShift, bool RaiseEvent, TObject* Control) {
  bool DoDefault = true;
  if (OnDrawCheckpoint) {
    DrawnRVData = RVData;
    DrawnItemNo = ItemNo;
    OnDrawCheckpoint(this, Canvas, X, Y, ItemNo, XShift, RaiseEvent, Control, DoDefault);
  }
  if (DoDefault) {
    Canvas.Pen().SetWidth(1);
    Canvas.Pen().SetColor(RaiseEvent ? CheckpointEvColor : CheckpointColor);
    Canvas.Brush().SetStyle(bsClear);
    // Item number -1 means no item to mark: only the dotted line is drawn. The circle uses X as
    // given, whereas the line's ends are moved by XShift.
    if (ItemNo != -1) {
      Canvas.Pen().SetStyle(psSolid);
      Canvas.Ellipse(X - 2, Y - 2, X + 2, Y + 2);
    }
    Canvas.Pen().SetStyle(psDot);
    Canvas.MoveTo(Left - XShift, Y);
    Canvas.LineTo(Left + Width - XShift, Y);
  }
  // Runs after a handler too, so later drawing starts with a solid pen and a clear brush whoever
  // drew the mark. Pen colour and width are not restored.
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Brush().SetStyle(bsClear);
}

void TRVStyle::DrawPageBreak(TCanvas& Canvas, int32_t Y, int32_t XShift, TRVPageBreakType PageBreakType,
                             TObject* Control, int32_t ControlClientWidth) {
  bool DoDefault = true;
  if (OnDrawPageBreak) OnDrawPageBreak(this, Canvas, Y, XShift, PageBreakType, Control, DoDefault);
  if (DoDefault) {
    Canvas.Pen().SetStyle(psSolid);
    Canvas.Pen().SetWidth(1);
    Canvas.Pen().SetColor(PageBreakType == rvpbPageBreak ? PageBreakColor : SoftPageBreakColor);
    // Leaves 8 pixels for the triangle at the right edge. With a client width of 400 and XShift
    // 50, the line runs from -50 to 342 and the triangle reaches 350, which is the client edge
    // after the shift.
    const int32_t R = ControlClientWidth - XShift - 8;
    Canvas.MoveTo(-XShift, Y);
    Canvas.LineTo(R, Y);
    Canvas.Brush().SetStyle(bsSolid);
    Canvas.Brush().SetColor(clWindow);
    Canvas.Polygon({{R, Y}, {R + 8, Y + 8}, {R, Y + 8}});
  }
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Brush().SetStyle(bsClear);
}

void TRVStyle::DrawParaBack(TCanvas& Canvas, int32_t ParaNo, const TRect& Rect, bool Printing, TRVColorMode ColorMode) {
  bool DoDefault = true;
  if (OnDrawParaBack) OnDrawParaBack(this, Canvas, ParaNo, Rect, DoDefault);
  if (DoDefault) ParaStyles_->GetItem(ParaNo)->Background().Draw(Rect, Canvas, Printing, ColorMode);
}

// Works in device pixels from the left margin: X loses the margin first and Finish's callers add
// it back. Tab positions and DefTabWidth are converted from screen pixels, but the indents are
// compared unconverted, so they must come in device pixels.
void TRVStyle::GetNextTab(int32_t ParaNo, int32_t X, const TRVScreenDeviceRes& Res, int32_t& Position,
                          std::string& Leader, TRVTabAlign& Align, TRVBiDiMode BiDiMode, int32_t LeftIndent,
                          int32_t RightIndent) const {
  const TParaInfo& Para = *ParaStyles_->GetItem(ParaNo);
  if (BiDiMode == rvbdUnspecified) BiDiMode = Para.BiDiMode;
  auto D = [&](int32_t V) { return MulDiv(V, Res.DevicePpiX, Res.ScreenPpiX); };
  const int32_t M = Res.LeftMarginDev;
  X -= M;
  int32_t Indent = LeftIndent;
  // Right-to-left text measures from the other indent, and Finish undoes the move. With indents 10
  // and 30, X grows by 20 here and the found position shrinks by 20.
  if (BiDiMode == rvbdRightToLeft) {
    X += RightIndent - LeftIndent;
    Indent = RightIndent;
  }
  auto Finish = [&](int32_t Pos, const std::string& L, TRVTabAlign A) {
    Position = BiDiMode == rvbdRightToLeft ? Pos - RightIndent + LeftIndent : Pos;
    Leader = L;
    Align = A;
  };
  const TRVTabInfos& Tabs = Para.Tabs();
  for (int I = 0; I < Tabs.Count(); ++I) {
    const int32_t T = D(Tabs.Items(I)->GetPosition());
    // The indent acts as an extra left-aligned stop without a leader. With tabs at 40 and 100 and
    // an indent of 60, X = 50 gives 60, while X = 10 gives 40. A tab exactly at the indent wins,
    // with its own leader and alignment. Taking the first match relies on the tabs being in
    // ascending order.
    if (Indent > X && Indent < T) return Finish(Indent + M, "", rvtaLeft);
    if (T > X) return Finish(T + M, Tabs.Items(I)->Leader, Tabs.Items(I)->Align);
  }
  if (Indent > X && (Tabs.Count() == 0 || D(Tabs.Items(Tabs.Count() - 1)->GetPosition()) < Indent))
    return Finish(Indent + M, "", rvtaLeft);
  // At small device resolutions the converted width can come out 0 (or a bad resolution -1).
  const int32_t W = std::max<int32_t>(D(std::max<int32_t>(DefTabWidth, 1)), 1);
  // Past the last tab, stops lie on a grid counted from the margin, not from that tab. For W = 48,
  // X = 50 gives 96, and X = 48 also gives 96, since the stop must lie beyond X.
  Finish(((X + W) / W) * W + M, "", rvtaLeft);
}

void TRVStyle::SaveCSSToStream(TStream& Stream, TRVSaveCSSOptions Options) const {
  auto Comment = [&](const TCustomRVInfo& S) -> std::string {
    if (!S.GetStandard()) return "";
    std::string Name = CSSCommentText(S.GetStyleName());
    if (Options & cssUTF8) Name = AnsiToUTF8(DefCodePage, Name);
    return Format(" /* %s */", {Name});
  };
  const TFontInfos& TS = *TextStyles_;
  WriteLineToStream(Stream, "/* ========== Text Styles ========== */");
  WriteLineToStream(Stream, "hr { color: " + ColorToHTML(TS.GetItem(0)->Color, false) + "}");
  // Style 0 becomes the rule for body and table only if it is no link and has no background, which
  // would otherwise colour the whole page. If it does not qualify, it gets a class like the others
  // and no longer serves as their common base.
  const bool BodyDefault =
      TS.Count() > 0 && !TS.Items(0)->Jump && TS.Items(0)->BackColor == clNone && !(Options & cssNoDefaultStyle);
  for (int I = 0; I < TS.Count(); ++I) {
    const TFontInfo& F = *TS.Items(I);
    if (I == 0 && BodyDefault)
      WriteLineToStream(Stream, Format("body, table%s", {Comment(F)}));
    else if (F.Jump)
      WriteLineToStream(Stream, Format("a.rvts%d, span.rvts%d%s", {int64_t(I), int64_t(I), Comment(F)}));
    else
      WriteLineToStream(Stream, Format("span.rvts%d%s", {int64_t(I), Comment(F)}));
    const TFontInfo* Base = nullptr;
    // The style's own base is used only when its number exists: base 7 in a sheet of six falls
    // through to style 0, or to no base at all if style 0 is not the body rule.
    if ((Options & cssUseBaseStyles) && F.GetBaseStyleNo() >= 0 && F.GetBaseStyleNo() < TS.Count())
      Base = TS.Items(F.GetBaseStyleNo());
    else if (I > 0 && BodyDefault)
      Base = TS.Items(0);
    WriteLineToStream(Stream, "{");
    F.SaveCSSToStream(Stream, Base, true, (Options & cssUTF8) != 0);
    WriteLineToStream(Stream, "}");
    const TColor Hover = GetHoverColor(F.HoverColor);
    if (F.Jump && (Hover != clNone || F.HoverBackColor != clNone)) {
      WriteStrToStream(Stream, Format("a.rvts%d:hover {", {int64_t(I)}));
      // A base that is no link has no hover rule of its own, so this style's hover colour must be
      // written even when both are equal.
      const bool PlainBase = !Base || !Base->Jump;
      // No hover colour against a base that has one has no CSS value: nothing is written.
      if (Hover != clNone && (PlainBase || GetHoverColor(Base->HoverColor) != Hover))
        WriteStrToStream(Stream, Format(" color: %s;", {ColorToHTML(Hover, false)}));
      // A clNone background is written as well when the base has a hover background, because
      // leaving it out would let the base's show through.
      if ((PlainBase && F.HoverBackColor != clNone) || (Base && Base->HoverBackColor != F.HoverBackColor))
        WriteStrToStream(Stream, Format(" background-color: %s;", {ColorToHTMLOrTransparent(F.HoverBackColor)}));
      WriteLineToStream(Stream, " }");
    }
  }
  WriteLineToStream(Stream, "/* ========== Para Styles ========== */");
  const TParaInfos& PS = *ParaStyles_;
  for (int I = 0; I < PS.Count(); ++I) {
    const TParaInfo& P = *PS.Items(I);
    // Unlike text style 0, paragraph style 0 needs no further condition to become the default
    // rule; only cssNoDefaultStyle turns it into .rvps0, and then it is not the fallback base
    // below either.
    if (I == 0 && !(Options & cssNoDefaultStyle))
      WriteLineToStream(Stream, Format("p,ul,ol%s", {Comment(P)}));
    else
      WriteLineToStream(Stream, Format(".rvps%d%s", {int64_t(I), Comment(P)}));
    const TParaInfo* Base = nullptr;
    if ((Options & cssUseBaseStyles) && P.GetBaseStyleNo() >= 0 && P.GetBaseStyleNo() < PS.Count())
      Base = PS.Items(P.GetBaseStyleNo());
    else if (I > 0 && !(Options & cssNoDefaultStyle))
      Base = PS.Items(0);
    WriteLineToStream(Stream, "{");
    P.SaveCSSToStream(Stream, Base, true, (Options & cssOmitLeftAlign) != 0, false);
    WriteLineToStream(Stream, "}");
  }
}

}  // namespace quillamy
