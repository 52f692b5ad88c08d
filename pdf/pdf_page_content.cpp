// The graphics operations of a page: unit conversion, graphics state, paths, colours,
// images, and arcs built from Bezier curves.
#include <cmath>
#include <numbers>
#include <tuple>

#include "pdf/pdf_document.h"
#include "pdf/pdf_geometry.h"
#include "pdf/pdf_page.h"
#include "platform/base/exceptions.h"

namespace quillamy {

namespace {
// Turns drawing calls into PDF operator lines appended to the page's content. Methods taking
// drawing units, measured down from the top edge, convert their coordinates and pass them to the
// Pt methods, which work in points measured up from the bottom. Before a path, paint or matrix
// operator is written, held-back text is flushed and an open text object ended; colours may be set
// inside one. The page remembers the colours, dash and font in effect so that repeats are left
// out, and GSave and GRestore must keep that memory in step with the "q" and "Q" written.
constexpr double Kappa = 0.5522847498;
constexpr double Pi = std::numbers::pi;
}  // namespace

// Even a bare conversion marks drawing as begun, because its result depends on the present scale
// and page height.
double TPDFPage::ToPdfX(double X) {
  FDrawingBegun = true;
  return X / FScale;
}

double TPDFPage::ToPdfY(double Y) {
  FDrawingBegun = true;
  // At scale 1 on a page 842 points high, Y = 100 becomes 742.
  return FHeightPt - Y / FScale;
}

double TPDFPage::ToDeviceX(double X) {
  FDrawingBegun = true;
  return X * FScale;
}

double TPDFPage::ToDeviceY(double Y) {
  FDrawingBegun = true;
  return (FHeightPt - Y) * FScale;
}

// Held-back text is flushed before the flag is tested, so that its operators land ahead of the
// "ET".
void TPDFPage::EndText() {
  FlushPendingText();
  if (!FInText) return;
  AppendOperator("ET");
  FInText = false;
  ++FTextObjectsEnded;
}

namespace {
// Into Line, whose room is kept by the page: an operator is written for nearly every text
// and path, and would otherwise allocate its line each time.
void OperatorLine(std::string& Line, std::initializer_list<double> Operands, const char* Operator) {
  Line.clear();
  for (double V : Operands) {
    if (!Line.empty()) Line += ' ';
    AppendNumber(Line, V);
  }
  // No space is added here, so an operator with operands must bring its own leading one, as " cm"
  // does.
  Line += Operator;
}
}  // namespace

void TPDFPage::Op(std::initializer_list<double> Operands, const char* Operator, bool ClosesText) {
  if (ClosesText) EndText();
  // EndText has already flushed when ClosesText is set; this covers the other case.
  FlushPendingText();  // what it writes comes first, and may not build its line in the room
  OperatorLine(FOperatorRoom, Operands, Operator);
  AppendOperator(FOperatorRoom);
}

void TPDFPage::ColorOp(std::initializer_list<double> Operands, const char* Operator) {
  // The colour in effect set again changes nothing (the converter sets the text colour
  // before every run).
  // Held-back text stays held back when the colour is the same (the next text may continue
  // it); writing it builds no operator line.
  std::string& Line = FOperatorRoom;
  OperatorLine(Line, Operands, Operator);
  // Index 1 skips the leading space: " rg" picks the fill colour, " RG" the stroke colour.
  std::string& Current = Operator[1] == 'r' ? FFillColor : FStrokeColor;
  if (Line == Current) return;
  // Appending flushes held-back text first, so that text still gets the old colour.
  AppendOperator(Line);
  Current.assign(Line);
}

// An empty string matches no operator line, so the next colour is written whatever it is. With the
// saved colours gone too, a later GRestore that finds none left also treats the colours as
// unknown.
void TPDFPage::ForgetState() {
  FFillColor.clear();
  FStrokeColor.clear();
  FSavedColors.clear();
  WrittenFont.clear();
}

void TPDFPage::PaintOp(const char* Operator) {
  EndText();
  AppendOperator(Operator);
}

void TPDFPage::GSave() {
  EndText();
  ++FDepth;
  AppendOperator("q");
  FSavedColors.emplace_back(FFillColor, FStrokeColor);
}

void TPDFPage::GRestore() {
  // The outermost level is never restored here: at depth 2 a "Q" is written, and at depth 1 the
  // call does nothing, not even end the text. A GSave made at depth 0 is therefore not undone by
  // this method.
  if (FDepth <= 1) return;
  EndText();
  AppendOperator("Q");
  --FDepth;
  // The restored state is whatever preceded the matching "q"; what we remember may be the
  // inner state, so the next dash must be written whatever it is.
  FCurrentDash.clear();
  ++FRestoreCount;
  // With FontDepth 3, going from 4 to 3 keeps the font, while going from 3 to 2 forces a new
  // selection.
  if (FDepth < FontDepth) {
    FontNeedsSelection = true;
    WrittenFont.clear();
  }
  if (FSavedColors.empty()) {
    FFillColor.clear();
    FStrokeColor.clear();
  } else {
    std::tie(FFillColor, FStrokeColor) = std::move(FSavedColors.back());
    FSavedColors.pop_back();
  }
}

void TPDFPage::Concat(double A, double B, double C, double D, double E, double F) { Op({A, B, C, D, E, F}, " cm"); }

void TPDFPage::Translate(double X, double Y) { Op({1, 0, 0, 1, X, Y}, " cm"); }

// Degrees, counterclockwise on the page: 90 gives the matrix 0 1 -1 0 0 0.
void TPDFPage::Rotate(double Angle) {
  const double A = Angle * Pi / 180.0;
  const double C = std::cos(A), S = std::sin(A);
  Op({C, S, -S, C, 0, 0}, " cm");
}

void TPDFPage::SetLineWidth(double W) { Op({W / FScale}, " w"); }

// Dash holds both the array and the phase, as in "[] 0". An unchanged dash returns before EndText,
// leaving an open text object open.
void TPDFPage::SetDash(const std::string& Dash) {
  if (Dash == FCurrentDash) return;
  EndText();
  AppendOperator(Dash + " d");
  FCurrentDash = Dash;
}

void TPDFPage::SetRGBFillColor(double R, double G, double B) { ColorOp({R, G, B}, " rg"); }
void TPDFPage::SetRGBStrokeColor(double R, double G, double B) { ColorOp({R, G, B}, " RG"); }

void TPDFPage::SetRGBColor(double R, double G, double B) {
  SetRGBFillColor(R, G, B);
  SetRGBStrokeColor(R, G, B);
}

void TPDFPage::MoveToPt(double X, double Y) { Op({X, Y}, " m"); }
void TPDFPage::LineToPt(double X, double Y) { Op({X, Y}, " l"); }
void TPDFPage::CurveToPt(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  Op({X1, Y1, X2, Y2, X3, Y3}, " c");
}
void TPDFPage::RectanglePt(double X, double Y, double W, double H) { Op({X, Y, W, H}, " re"); }
void TPDFPage::ClosePath() { PaintOp("h"); }

// Four quarter curves from the point at CX + RX back to it. For the box 0, 0, 100, 50 the path
// starts at 100, 25 and its first control point is 100, 38.81.
void TPDFPage::EllipsePt(double X1, double Y1, double X2, double Y2) {
  const double CX = (X1 + X2) / 2, CY = (Y1 + Y2) / 2, RX = (X2 - X1) / 2, RY = (Y2 - Y1) / 2;
  MoveToPt(CX + RX, CY);
  CurveToPt(CX + RX, CY + Kappa * RY, CX + Kappa * RX, CY + RY, CX, CY + RY);
  CurveToPt(CX - Kappa * RX, CY + RY, CX - RX, CY + Kappa * RY, CX - RX, CY);
  CurveToPt(CX - RX, CY - Kappa * RY, CX - Kappa * RX, CY - RY, CX, CY - RY);
  CurveToPt(CX + Kappa * RX, CY - RY, CX + RX, CY - Kappa * RY, CX + RX, CY);
}

// Adds one curve, meant for at most a quarter turn. Angles are ellipse parameters in radians, and
// since the sine is subtracted while Y points up, a growing angle runs clockwise on the page.
void TPDFPage::ArcSegment(bool MoveFirst, double CX, double CY, double RX, double RY, double Start, double Sweep) {
  // A zero sweep would make S zero and divide by it below; a line of no length stands in for the
  // curve.
  if (Sweep == 0) {
    const double X = CX + RX * std::cos(Start), Y = CY - RY * std::sin(Start);
    if (MoveFirst) MoveToPt(X, Y);
    LineToPt(X, Y);
    return;
  }
  const double A = Sweep / 2, C = std::cos(A), S = std::sin(A);
  // The curve is built symmetric about the X axis on a unit circle, then turned to its middle
  // angle Th. For a quarter turn C and S are 0.7071, K is 0.3905 and M is 0.3166, which puts the
  // control points 0.5523 from the ends, the same as Kappa.
  const double K = 4 * (1 - C) / 3, M = S - K * C / S;
  const double Qu[4] = {C, C + K, C + K, C}, Qv[4] = {S, M, -M, -S};
  const double Th = Start + A, CosT = std::cos(Th), SinT = std::sin(Th);
  double X[4], Y[4];
  for (int I = 0; I < 4; ++I) {
    X[I] = CX + RX * (Qu[I] * CosT + Qv[I] * SinT) - 0.0001;
    Y[I] = CY + RY * (Qv[I] * CosT - Qu[I] * SinT) - 0.0001;
  }
  if (MoveFirst) MoveToPt(X[0], Y[0]);
  CurveToPt(X[1], Y[1], X[2], Y[2], X[3], Y[3]);
}

namespace {
struct TArcFrame {
  double CX, CY, RX, RY;
};
// Corners may come in either order. The radii are taken from a box one point smaller, so X from 0
// to 101 gives centre 50.5 and radius 50; a box under one point wide gets radius 0, not a negative
// one.
TArcFrame ArcFrame(double X1, double Y1, double X2, double Y2) {
  TArcFrame F{(X1 + X2) / 2, (Y1 + Y2) / 2, (std::fabs(X1 - X2) - 1) / 2, (std::fabs(Y1 - Y2) - 1) / 2};
  if (F.RX < 0) F.RX = 0;
  if (F.RY < 0) F.RY = 0;
  return F;
}
}  // namespace

// A sweep of 200 degrees becomes two quarters and a 20 degree rest. Only the first segment moves,
// since another move would split the path. A negative D draws nothing, and the start point is
// still returned.
TExtPoint TPDFPage::SweepArc(double CX, double CY, double RX, double RY, double A, double D) {
  const TExtPoint StartPoint{CX + RX * std::cos(A), CY - RY * std::sin(A)};
  bool MoveFirst = true;
  while (D > Pi / 2) {
    ArcSegment(MoveFirst, CX, CY, RX, RY, A, Pi / 2);
    D -= Pi / 2;
    A += Pi / 2;
    MoveFirst = false;
  }
  if (D >= 0) ArcSegment(MoveFirst, CX, CY, RX, RY, A, D);
  return StartPoint;
}

TExtPoint TPDFPage::ArcByPointsPt(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                                  double Y4) {
  const TArcFrame F = ArcFrame(X1, Y1, X2, Y2);
  // Each point only gives a direction: the arc ends where the ray from the centre through it meets
  // the ellipse. Multiplying by the opposite radius, not dividing by its own, keeps a zero radius
  // from causing a division by zero.
  const double A = std::atan2(F.RX * (F.CY - Y3), F.RY * (X3 - F.CX));
  const double B = std::atan2(F.RX * (F.CY - Y4), F.RY * (X4 - F.CX));
  double D = B - A;
  // From 90 degrees to 0 the difference is -90, so the arc sweeps 270.
  if (D <= 0) D += 2 * Pi;  // equal angles: the full ellipse
  return SweepArc(F.CX, F.CY, F.RX, F.RY, A, D);
}

TExtPoint TPDFPage::ArcByAnglesPt(double X1, double Y1, double X2, double Y2, double A, double B) {
  const TArcFrame F = ArcFrame(X1, Y1, X2, Y2);
  const double Start = A * Pi / 180;
  double D = B * Pi / 180 - Start;
  // From 350 to 10 degrees gives -340, hence a sweep of 20. Only one turn is added, so B must not
  // lie more than 360 below A, or nothing is drawn.
  if (D < 0) D += 2 * Pi;  // equal angles: a zero-length arc
  return SweepArc(F.CX, F.CY, F.RX, F.RY, Start, D);
}

void TPDFPage::PiePt(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4) {
  const TExtPoint P = ArcByPointsPt(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  const double CX = X1 + (X2 - X1) / 2, CY = Y1 + (Y2 - Y1) / 2;
  // The arc leaves the current point at its far end, so this line is the second radius; the first
  // needs a move back to P. Filling closes the arc's subpath from the centre to its start by
  // itself.
  LineToPt(CX, CY);
  MoveToPt(P.X, P.Y);
  LineToPt(CX, CY);
}

void TPDFPage::MoveTo(double X, double Y) { MoveToPt(ToPdfX(X), ToPdfY(Y)); }
void TPDFPage::LineTo(double X, double Y) { LineToPt(ToPdfX(X), ToPdfY(Y)); }
void TPDFPage::CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  CurveToPt(ToPdfX(X1), ToPdfY(Y1), ToPdfX(X2), ToPdfY(Y2), ToPdfX(X3), ToPdfY(Y3));
}

void TPDFPage::Rectangle(double X1, double Y1, double X2, double Y2) {
  NormalizeRectPt(X1, Y1, X2, Y2);
  const double L = ToPdfX(X1), T = ToPdfY(Y1);
  // With Y1 = 100 and Y2 = 150 at scale 1 on an 842 point page, T is 742 and the height -50: the
  // rectangle hangs from its top edge.
  RectanglePt(L, T, ToPdfX(X2) - L, ToPdfY(Y2) - T);
}

void TPDFPage::Ellipse(double X1, double Y1, double X2, double Y2) {
  EllipsePt(ToPdfX(X1), ToPdfY(Y1), ToPdfX(X2), ToPdfY(Y2));
}

void TPDFPage::RoundRect(int X1, int Y1, int X2, int Y2, int W, int H) {
  NormalizeRect(X1, Y1, X2, Y2);
  // W and H are the full width and height of the corner ellipse, so each corner takes half of
  // them.
  const double RW = W / 2.0, RH = H / 2.0, K = Kappa;
  MoveTo(X1 + RW, Y1);
  LineTo(X2 - RW, Y1);
  CurveTo(X2 - RW + K * RW, Y1, X2, Y1 + RH - K * RH, X2, Y1 + RH);
  LineTo(X2, Y2 - RH);
  CurveTo(X2, Y2 - RH + K * RH, X2 - RW + K * RW, Y2, X2 - RW, Y2);
  LineTo(X1 + RW, Y2);
  CurveTo(X1 + RW - K * RW, Y2, X1, Y2 - RH + K * RH, X1, Y2 - RH);
  LineTo(X1, Y1 + RH);
  CurveTo(X1, Y1 + RH - K * RH, X1 + RW - K * RW, Y1, X1 + RW, Y1);
  ClosePath();
}

TExtPoint TPDFPage::ArcByPoints(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                                double Y4) {
  // Points 3 and 4 are swapped because the Pt method sweeps clockwise: the page shows the
  // counterclockwise arc from point 3 to point 4, and the point returned is the end at point 4.
  const TExtPoint P =
      ArcByPointsPt(ToPdfX(X1), ToPdfY(Y1), ToPdfX(X2), ToPdfY(Y2), ToPdfX(X4), ToPdfY(Y4), ToPdfX(X3), ToPdfY(Y3));
  return TExtPoint{ToDeviceX(P.X), ToDeviceY(P.Y)};
}

TExtPoint TPDFPage::ArcByAngles(double X1, double Y1, double X2, double Y2, double A, double B) {
  // Negating and swapping turns counterclockwise angles into the clockwise sweep: 0 to 90 becomes
  // -90 to 0, drawn from the top to the right. The point returned belongs to angle B.
  const TExtPoint P = ArcByAnglesPt(ToPdfX(X1), ToPdfY(Y1), ToPdfX(X2), ToPdfY(Y2), -B, -A);
  return TExtPoint{ToDeviceX(P.X), ToDeviceY(P.Y)};
}

void TPDFPage::Pie(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4) {
  PiePt(ToPdfX(X1), ToPdfY(Y1), ToPdfX(X2), ToPdfY(Y2), ToPdfX(X4), ToPdfY(Y4), ToPdfX(X3), ToPdfY(Y3));
}

void TPDFPage::ShowImagePt(int Index, double X, double Y, double W, double H, double Angle) {
  if (Index < 0 || Index >= FDocument->ImageCount()) throw TPDFException("Out of range");
  TPDFImage* Image = FDocument->Image(Index);
  if (Image->BitsPerComponent() == 1 || Image->Grayscale())
    ProcSetImageB = true;
  else
    ProcSetImageC = true;
  GSave();
  // Each matrix applies before those already written, so the unit square of the image is scaled,
  // then turned about its lower left corner, then moved to X, Y.
  Translate(X, Y);
  if (std::fabs(Angle) > 0.001) Rotate(Angle);
  Concat(W, 0, 0, H, 0, 0);
  std::string Do = "/";
  Do += Image->ResourceName();
  Do += " Do";
  AppendOperator(Do);
  GRestore();
  // Each image is listed once, in order of first use. A repeat returns here, so a step added after
  // the loop would be skipped for it.
  for (int I : FUsedImages)
    if (I == Index) return;
  FUsedImages.push_back(Index);
}

void TPDFPage::ShowImage(int Index, double X, double Y, double W, double H, double Angle) {
  // Checked here as well, because converting the arguments would mark drawing as begun before
  // ShowImagePt could refuse the index.
  if (Index < 0 || Index >= FDocument->ImageCount()) throw TPDFException("Out of range");
  // Y is the top edge but an image is placed by its bottom: at scale 1 on an 842 point page, Y =
  // 100 and H = 50 give 692.
  ShowImagePt(Index, ToPdfX(X), ToPdfY(Y) - H / FScale, W / FScale, H / FScale, Angle);
}

}  // namespace quillamy
