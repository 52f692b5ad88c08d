/*
 * Holds the parts a paragraph style is built from: side offsets, side switches, a frame of one to
 * three lines and a filled background. Frame and background own their rectangles and pass copying,
 * comparison and INI work down to them, with a separate mask property for each side. To draw a
 * frame, Draw and DrawScaled widen the given rectangle by the offsets and DoDraw lays the lines
 * from the inside out. The INI key pattern grows at each hand-over, so saving and loading must
 * agree on names and defaults.
 */
#include "model/rv_para_parts.h"

#include "model/rv_ini_funcs.h"
#include "model/rv_str_funcs.h"
#include "model/similarity_weights.h"
#include "platform/base/safe_format.h"
#include "platform/graphics/canvas.h"
#include "platform/settings/ini_file.h"

namespace quillamy {

namespace {
// Called with "Offsets%s", it returns a pattern that still has a %s, ready for the side's name.
std::string Key(const std::string& KeyFormat, const char* Name) { return Format(KeyFormat, {std::string(Name)}); }
}  // namespace

// TRVRect

void TRVRect::Assign(const TPersistent* Source) {
  // A source of another class goes to the base Assign, with the four sides left unchanged here.
  if (const auto* S = dynamic_cast<const TRVRect*>(Source)) {
    Top = S->Top;
    Left = S->Left;
    Right = S->Right;
    Bottom = S->Bottom;
    return;
  }
  TPersistent::Assign(Source);
}

// Sides whose flag is false keep their present value, so a partly known rectangle can be laid over
// a complete one.
void TRVRect::AssignValidProperties(const TRVRect& Source, bool ValidLeft, bool ValidTop, bool ValidRight,
                                    bool ValidBottom) {
  if (ValidLeft) Left = Source.Left;
  if (ValidTop) Top = Source.Top;
  if (ValidRight) Right = Source.Right;
  if (ValidBottom) Bottom = Source.Bottom;
}

// Sides of R are raised, not lowered, so R ends as the side-by-side maximum: 2, 5 against own
// sides 4, 3 gives 4, 5. Merging several rectangles this way works in whatever order they come.
void TRVRect::AssignToRectIfGreater(TRect& R) const {
  if (R.Left < Left) R.Left = Left;
  if (R.Top < Top) R.Top = Top;
  if (R.Right < Right) R.Right = Right;
  if (R.Bottom < Bottom) R.Bottom = Bottom;
}

// Positive offsets push the sides outwards: 10..50 with offsets of 2 becomes 8..52. Negative ones
// shrink R.
void TRVRect::InflateRect(TRect& R) const {
  R.Left -= Left;
  R.Top -= Top;
  R.Right += Right;
  R.Bottom += Bottom;
}

// Left and right use the horizontal scale, top and bottom the vertical one, since a device may
// differ in the two.
void TRVRect::InflateRectScaled(TRect& R, const TRVScreenDeviceRes& Res) const {
  R.Left -= ScreenToDeviceX(Left, Res);
  R.Top -= ScreenToDeviceY(Top, Res);
  R.Right += ScreenToDeviceX(Right, Res);
  R.Bottom += ScreenToDeviceY(Bottom, Res);
}

bool TRVRect::IsEqual(const TRVRect& V) const {
  return Left == V.Left && Top == V.Top && Right == V.Right && Bottom == V.Bottom;
}

bool TRVRect::IsSameExcept(const TRVRect& V, bool IgnoreLeft, bool IgnoreTop, bool IgnoreRight,
                           bool IgnoreBottom) const {
  return (IgnoreLeft || Left == V.Left) && (IgnoreTop || Top == V.Top) && (IgnoreRight || Right == V.Right) &&
         (IgnoreBottom || Bottom == V.Bottom);
}

// Weight goes into the score of each side and is not divided among the four.
int32_t TRVRect::SimilarityValue(const TRVRect& V, int32_t Weight) const {
  return IntSimilarityWeight(Left, V.Left, Weight) + IntSimilarityWeight(Top, V.Top, Weight) +
         IntSimilarityWeight(Right, V.Right, Weight) + IntSimilarityWeight(Bottom, V.Bottom, Weight);
}

void TRVRect::SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const {
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Left"), Left, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Right"), Right, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Top"), Top, 0);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Bottom"), Bottom, 0);
}

void TRVRect::LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) {
  Left = Ini.ReadInteger(Section, Key(KeyFormat, "Left"), 0);
  Right = Ini.ReadInteger(Section, Key(KeyFormat, "Right"), 0);
  Top = Ini.ReadInteger(Section, Key(KeyFormat, "Top"), 0);
  Bottom = Ini.ReadInteger(Section, Key(KeyFormat, "Bottom"), 0);
}

// TRVBooleanRect

void TRVBooleanRect::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TRVBooleanRect*>(Source)) {
    Top = S->Top;
    Left = S->Left;
    Right = S->Right;
    Bottom = S->Bottom;
    return;
  }
  TPersistent::Assign(Source);
}

// The order is left, top, right, bottom. Four bools in a row let a swapped pair compile unnoticed.
void TRVBooleanRect::SetValues(bool ALeft, bool ATop, bool ARight, bool ABottom) {
  Left = ALeft;
  Top = ATop;
  Right = ARight;
  Bottom = ABottom;
}

void TRVBooleanRect::AssignValidProperties(const TRVBooleanRect& Source, bool ValidLeft, bool ValidTop, bool ValidRight,
                                           bool ValidBottom) {
  if (ValidLeft) Left = Source.Left;
  if (ValidTop) Top = Source.Top;
  if (ValidRight) Right = Source.Right;
  if (ValidBottom) Bottom = Source.Bottom;
}

bool TRVBooleanRect::IsEqual(const TRVBooleanRect& V) const {
  return IsEqualToValues(V.Left, V.Top, V.Right, V.Bottom);
}

bool TRVBooleanRect::IsEqualToValues(bool ALeft, bool ATop, bool ARight, bool ABottom) const {
  return Left == ALeft && Top == ATop && Right == ARight && Bottom == ABottom;
}

bool TRVBooleanRect::IsSameExcept(const TRVBooleanRect& V, bool IgnoreLeft, bool IgnoreTop, bool IgnoreRight,
                                  bool IgnoreBottom) const {
  return (IgnoreLeft || Left == V.Left) && (IgnoreTop || Top == V.Top) && (IgnoreRight || Right == V.Right) &&
         (IgnoreBottom || Bottom == V.Bottom);
}

// The default is true, unlike the 0 of TRVRect: without these keys the four sides are visible.
void TRVBooleanRect::SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const {
  IniWriteBool(Ini, Section, Key(KeyFormat, "Left"), Left, true);
  IniWriteBool(Ini, Section, Key(KeyFormat, "Right"), Right, true);
  IniWriteBool(Ini, Section, Key(KeyFormat, "Top"), Top, true);
  IniWriteBool(Ini, Section, Key(KeyFormat, "Bottom"), Bottom, true);
}

void TRVBooleanRect::LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) {
  Left = IniReadBool(Ini, Section, Key(KeyFormat, "Left"), true);
  Right = IniReadBool(Ini, Section, Key(KeyFormat, "Right"), true);
  Top = IniReadBool(Ini, Section, Key(KeyFormat, "Top"), true);
  Bottom = IniReadBool(Ini, Section, Key(KeyFormat, "Bottom"), true);
}

// TRVBorder

void TRVBorder::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TRVBorder*>(Source)) {
    Color = S->Color;
    Style = S->Style;
    Width = S->Width;
    InternalWidth = S->InternalWidth;
    VisibleBorders_.Assign(&S->VisibleBorders_);
    BorderOffsets_.Assign(&S->BorderOffsets_);
    return;
  }
  TPersistent::Assign(Source);
}

// Valid names what to copy, the opposite sense of the set in IsSameExcept, which names what to
// pass over.
void TRVBorder::AssignValidProperties(const TRVBorder& S, TRVParaInfoProperties Valid) {
  if (Valid.Contains(rvpiBorder_Color)) Color = S.Color;
  if (Valid.Contains(rvpiBorder_Style)) Style = S.Style;
  if (Valid.Contains(rvpiBorder_Width)) Width = S.Width;
  if (Valid.Contains(rvpiBorder_InternalWidth)) InternalWidth = S.InternalWidth;
  BorderOffsets_.AssignValidProperties(S.BorderOffsets_, Valid.Contains(rvpiBorder_BO_Left),
                                       Valid.Contains(rvpiBorder_BO_Top), Valid.Contains(rvpiBorder_BO_Right),
                                       Valid.Contains(rvpiBorder_BO_Bottom));
  VisibleBorders_.AssignValidProperties(S.VisibleBorders_, Valid.Contains(rvpiBorder_Vis_Left),
                                        Valid.Contains(rvpiBorder_Vis_Top), Valid.Contains(rvpiBorder_Vis_Right),
                                        Valid.Contains(rvpiBorder_Vis_Bottom));
}

bool TRVBorder::IsEqual(const TRVBorder& V) const {
  return Style == V.Style && Color == V.Color && Width == V.Width && InternalWidth == V.InternalWidth &&
         BorderOffsets_.IsEqual(V.BorderOffsets_) && VisibleBorders_.IsEqual(V.VisibleBorders_);
}

bool TRVBorder::IsSameExcept(const TRVBorder& V, TRVParaInfoProperties I) const {
  return (I.Contains(rvpiBorder_Style) || Style == V.Style) && (I.Contains(rvpiBorder_Color) || Color == V.Color) &&
         (I.Contains(rvpiBorder_Width) || Width == V.Width) &&
         (I.Contains(rvpiBorder_InternalWidth) || InternalWidth == V.InternalWidth) &&
         BorderOffsets_.IsSameExcept(V.BorderOffsets_, I.Contains(rvpiBorder_BO_Left), I.Contains(rvpiBorder_BO_Top),
                                     I.Contains(rvpiBorder_BO_Right), I.Contains(rvpiBorder_BO_Bottom)) &&
         VisibleBorders_.IsSameExcept(V.VisibleBorders_, I.Contains(rvpiBorder_Vis_Left),
                                      I.Contains(rvpiBorder_Vis_Top), I.Contains(rvpiBorder_Vis_Right),
                                      I.Contains(rvpiBorder_Vis_Bottom));
}

// Adds up the lines and the gaps between them; the thick styles have one line of double width.
// Width 2 and InternalWidth 3 give 7 for double, 12 for triple and 9 for thick.
int32_t TRVBorder::GetTotalWidth() const {
  switch (Style) {
    case rvbSingle:
      return Width;
    case rvbDouble:
      return 2 * Width + InternalWidth;
    case rvbTriple:
      return 3 * Width + 2 * InternalWidth;
    case rvbThickInside:
    case rvbThickOutside:
      return 3 * Width + InternalWidth;
    default:
      return 0;
  }
}

// Scores side by side, so a border matters by what it shows. The four arrays share the order left,
// top, right, bottom and are read with one index. Colour and widths count once for each of the K
// sides shown on both.
int32_t TRVBorder::SimilarityValue(const TRVBorder& V) const {
  const bool Own[4] = {VisibleBorders_.Left, VisibleBorders_.Top, VisibleBorders_.Right, VisibleBorders_.Bottom};
  const bool Other[4] = {V.VisibleBorders_.Left, V.VisibleBorders_.Top, V.VisibleBorders_.Right,
                         V.VisibleBorders_.Bottom};
  const int32_t OwnOff[4] = {BorderOffsets_.Left, BorderOffsets_.Top, BorderOffsets_.Right, BorderOffsets_.Bottom};
  const int32_t OtherOff[4] = {V.BorderOffsets_.Left, V.BorderOffsets_.Top, V.BorderOffsets_.Right,
                               V.BorderOffsets_.Bottom};
  bool A[4], B[4];
  int K = 0;
  for (int I = 0; I < 4; ++I) {
    // With rvbNone no side counts as shown, so leftover visible flags, colours and widths do not
    // influence the score.
    A[I] = Style != rvbNone && Own[I];
    B[I] = V.Style != rvbNone && Other[I];
    if (A[I] && B[I]) ++K;
  }
  int32_t R = 0;
  if (K > 0)
    R = (ColorSimilarityWeight(Color, V.Color, 3333, 3000) + IntSimilarityWeight(Width, V.Width, 1000) +
         IntSimilarityWeight(InternalWidth, V.InternalWidth, 1000) + (Style == V.Style ? 1000 : 0)) *
        K;
  // Sides hidden on both earn 20000, sides hidden on one cost as much. Two borders without a style
  // reach 80000; a full box against top and bottom lines alone loses 40000 here, with K at 2.
  for (int I = 0; I < 4; ++I) {
    if (!A[I] && !B[I]) R += 20000;
    if (A[I] != B[I]) R -= 20000;
  }
  // Offsets of a side that one of the two does not show are left out.
  for (int I = 0; I < 4; ++I)
    if (A[I] && B[I]) R += IntSimilarityWeight(OwnOff[I], OtherOff[I], 100);
  return R;
}

// W is the line width, IW the gap and P the size of one screen pixel, all in device units. R is a
// copy, widened after each line without touching the caller's rectangle.
void TRVBorder::DoDraw(TRect R, TCanvas& Canvas, int32_t W, int32_t IW, int32_t P, TRVColorMode ColorMode) const {
  if (Style == rvbNone) return;
  TColor C = Color;
  switch (ColorMode) {
    case rvcmColor:
      break;
    case rvcmPrinterColor:
      C = ColorToPrinterColor(Color);
      break;
    case rvcmGrayScale:
      C = ColorToGray(ColorToPrinterColor(Color));
      break;
    default:
      C = clBlack;
      break;
  }
  Canvas.Pen().SetColor(C);
  Canvas.Pen().SetStyle(psInsideFrame);
  const int N = Style == rvbSingle ? 1 : Style == rvbTriple ? 3 : 2;
  // K counts down from the innermost line to 1, the outermost. So the thick line is K 1 for
  // rvbThickOutside and K 2, drawn first, for rvbThickInside.
  for (int K = N; K >= 1; --K) {
    int32_t PW = W;
    if ((Style == rvbThickOutside && K == 1) || (Style == rvbThickInside && K == 2)) PW = 2 * W;
    Canvas.Pen().SetWidth(PW);
    // Each side is drawn there and back, so both end points start a stroke; this closes the
    // corners where LineTo leaves out its last pixel, as GDI does.
    auto Side = [&](int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
      Canvas.MoveTo(X1, Y1);
      Canvas.LineTo(X2, Y2);
      Canvas.LineTo(X1, Y1);
    };
    if (VisibleBorders_.Top) Side(R.Left, R.Top, R.Right, R.Top);
    if (VisibleBorders_.Right) Side(R.Right, R.Top, R.Right, R.Bottom);
    if (VisibleBorders_.Bottom) Side(R.Right, R.Bottom, R.Left, R.Bottom);
    if (VisibleBorders_.Left) Side(R.Left, R.Bottom, R.Left, R.Top);
    // Moves out to the next line: a gap of 2 with P 1 shifts the sides by 3.
    R.Left -= IW + P;
    R.Top -= IW + P;
    R.Right += IW + P;
    R.Bottom += IW + P;
    // At W 1 the thick line is 2 wide and cannot lie evenly about its path, so two sides move by a
    // further P: right and bottom for a thick outer line, left and top for a thick inner one.
    if (W == 1) {
      if (Style == rvbThickOutside) {
        R.Right += P;
        R.Bottom += P;
      } else if (Style == rvbThickInside) {
        R.Left -= P;
        R.Top -= P;
      }
    }
  }
  // Only the width is put back; the pen keeps the colour and style set above, so later drawing has
  // to set its own.
  Canvas.Pen().SetWidth(1);
}

// Works in screen pixels, hence the 1 for P and no scaling.
void TRVBorder::Draw(const TRect& Rect, TCanvas& Canvas) const {
  TRect R = Rect;
  BorderOffsets_.InflateRect(R);
  DoDraw(R, Canvas, Width, InternalWidth, 1, rvcmColor);
}

void TRVBorder::DrawScaled(const TRect& Rect, TCanvas& Canvas, const TRVScreenDeviceRes& Res,
                           TRVColorMode ColorMode) const {
  TRect R = Rect;
  BorderOffsets_.InflateRectScaled(R, Res);
  // The three sizes are scaled vertically even for the upright lines, which gives one thickness on
  // four sides; only the offsets were scaled by direction.
  DoDraw(R, Canvas, ScreenToDeviceY(Width, Res), ScreenToDeviceY(InternalWidth, Res), ScreenToDeviceY(1, Res),
         ColorMode);
}

void TRVBorder::SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const {
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Width"), Width, 1);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Style"), Style, rvbNone);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Color"), Color, clWindowText);
  IniWriteInteger(Ini, Section, Key(KeyFormat, "InternalWidth"), InternalWidth, 1);
  BorderOffsets_.SaveToINI(Ini, Section, Key(KeyFormat, "Offsets%s"));
  VisibleBorders_.SaveToINI(Ini, Section, Key(KeyFormat, "Visible%s"));
}

void TRVBorder::LoadFromINI(const TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) {
  Width = Ini.ReadInteger(Section, Key(KeyFormat, "Width"), 1);
  const int32_t S = Ini.ReadInteger(Section, Key(KeyFormat, "Style"), rvbNone);
  // A number outside the known styles becomes rvbNone, so no undefined style reaches the switches.
  // The test relies on rvbThickOutside being the last value; a style added after it would be read
  // as none.
  Style = S >= rvbNone && S <= rvbThickOutside ? static_cast<TRVBorderStyle>(S) : rvbNone;
  Color = Ini.ReadInteger(Section, Key(KeyFormat, "Color"), clWindowText);
  InternalWidth = Ini.ReadInteger(Section, Key(KeyFormat, "InternalWidth"), 1);
  BorderOffsets_.LoadFromINI(Ini, Section, Key(KeyFormat, "Offsets%s"));
  VisibleBorders_.LoadFromINI(Ini, Section, Key(KeyFormat, "Visible%s"));
}

// TRVBackgroundRect

void TRVBackgroundRect::Assign(const TPersistent* Source) {
  if (const auto* S = dynamic_cast<const TRVBackgroundRect*>(Source)) {
    Color = S->Color;
    BorderOffsets_.Assign(&S->BorderOffsets_);
    return;
  }
  TPersistent::Assign(Source);
}

// The background has five mask properties: its colour and the four offsets.
void TRVBackgroundRect::AssignValidProperties(const TRVBackgroundRect& S, TRVParaInfoProperties Valid) {
  if (Valid.Contains(rvpiBackground_Color)) Color = S.Color;
  BorderOffsets_.AssignValidProperties(S.BorderOffsets_, Valid.Contains(rvpiBackground_BO_Left),
                                       Valid.Contains(rvpiBackground_BO_Top), Valid.Contains(rvpiBackground_BO_Right),
                                       Valid.Contains(rvpiBackground_BO_Bottom));
}

// Fills Rect as given, without adding BorderOffsets_, which is left to the caller. The black and
// white modes print no background, so that nothing lies behind the text.
void TRVBackgroundRect::Draw(const TRect& Rect, TCanvas& Canvas, bool, TRVColorMode ColorMode) const {
  if (Color == clNone || ColorMode == rvcmBlackAndWhite || ColorMode == rvcmBlackOnWhite) return;
  TColor C = Color;
  if (ColorMode == rvcmPrinterColor) C = ColorToPrinterColor(Color);
  if (ColorMode == rvcmGrayScale) C = ColorToGray(ColorToPrinterColor(Color));
  Canvas.Brush().SetStyle(bsSolid);
  Canvas.Brush().SetColor(C);
  Canvas.Pen().SetStyle(psClear);
  // The extra 1 covers the right and bottom edge, which a GDI-style fill leaves out: 0..9 is
  // filled as 0..10.
  Canvas.FillRect(TRect{Rect.Left, Rect.Top, Rect.Right + 1, Rect.Bottom + 1});
  // The canvas is left with a solid pen and a clear brush, whatever it had before, so text drawn
  // next does not get a filled ground.
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Brush().SetStyle(bsClear);
}

bool TRVBackgroundRect::IsEqual(const TRVBackgroundRect& V) const {
  return Color == V.Color && BorderOffsets_.IsEqual(V.BorderOffsets_);
}

bool TRVBackgroundRect::IsSameExcept(const TRVBackgroundRect& V, TRVParaInfoProperties I) const {
  return (I.Contains(rvpiBackground_Color) || Color == V.Color) &&
         BorderOffsets_.IsSameExcept(V.BorderOffsets_, I.Contains(rvpiBackground_BO_Left),
                                     I.Contains(rvpiBackground_BO_Top), I.Contains(rvpiBackground_BO_Right),
                                     I.Contains(rvpiBackground_BO_Bottom));
}

// The offsets get the weight of 100 a side that TRVBorder uses, so they count little next to the
// colour.
int32_t TRVBackgroundRect::SimilarityValue(const TRVBackgroundRect& V) const {
  return ColorSimilarityWeight(Color, V.Color, 10000, 50000) + BorderOffsets_.SimilarityValue(V.BorderOffsets_, 100);
}

void TRVBackgroundRect::SaveToINI(TCustomIniFile& Ini, const std::string& Section, const std::string& KeyFormat) const {
  IniWriteInteger(Ini, Section, Key(KeyFormat, "Color"), Color, clNone);
  BorderOffsets_.SaveToINI(Ini, Section, Key(KeyFormat, "Offsets%s"));
}

void TRVBackgroundRect::LoadFromINI(const TCustomIniFile& Ini, const std::string& Section,
                                    const std::string& KeyFormat) {
  // Without the key the colour is clNone, so an older section simply has no background, and Draw
  // returns at once.
  Color = Ini.ReadInteger(Section, Key(KeyFormat, "Color"), clNone);
  BorderOffsets_.LoadFromINI(Ini, Section, Key(KeyFormat, "Offsets%s"));
}

}  // namespace quillamy
