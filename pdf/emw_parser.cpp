/*
 * Plays an enhanced metafile onto a PDF page, turning its records into page operators. LoadData
 * keeps the bytes and works out the scale and size; Execute checks the whole file, then lets the
 * interpreter walk it and call back into the parser record by record. The interpreter keeps the
 * device state, while the parser remembers what the page has (fill colour, pen, clipping, font)
 * and writes only differences, so a page restore must be followed by writing that state anew.
 * Shapes are built through MoveTo, LineTo, CurveTo and ClosePath, which write to the page and
 * record the same path in FPath for later painting, clipping or repeating. Text is measured in
 * logical units, placed on its baseline and handed to FText.
 */
#include "pdf/emw_parser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pdf/font_registry.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_page_text.h"
#include "pdf/writer_utils.h"
#include "platform/base/ascii_case.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/fonts/sized_font.h"
#include "platform/graphics/emf_reader.h"
#include "platform/graphics/emf_records.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/saved_states.h"

namespace quillamy {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Point types of POLYDRAW.
enum : uint8_t { PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6 };

// The system's default palette (20 entries), for PALETTEINDEX colours.
constexpr uint32_t DefaultPalette[20] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
                                         0xC0C0C0, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF,
                                         0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// Gives the operands of the PDF dash operator: the on and off lengths, then the phase. "[8 2 2 2]
// 0" draws 8, skips 2, draws 2, skips 2. Solid and unlisted styles get the empty array, which PDF
// reads as an unbroken line.
const char* DashFor(uint32_t Style) {
  switch (Style) {
    case PS_DASH:
      return "[8 8] 0";
    case PS_DOT:
      return "[2 2] 0";
    case PS_DASHDOT:
      return "[8 2 2 2] 0";
    case PS_DASHDOTDOT:
      return "[8 2 2 2 2 2] 0";
    default:
      return "[] 0";
  }
}

// Records that may stand between two text runs without giving the fill colour back to the brush. A
// type missing here makes BeginRecord leave text mode, which writes the brush colour if it
// differs; a type listed here must not count on the brush colour being set on the page.
bool KeepsTextMode(uint32_t Type) {
  switch (Type) {
    case EMR_GDICOMMENT:
    case EMR_SETBKMODE:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_MOVETOEX:
    case EMR_SAVEDC:
    case EMR_RESTOREDC:
    case EMR_SELECTOBJECT:
    case EMR_CREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_DELETEOBJECT:
    case EMR_BITBLT:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
    case EMR_SMALLTEXTOUT:
      return true;
    default:
      return false;
  }
}

bool SamePoint(const TExtPoint& A, const TExtPoint& B) { return A.X == B.X && A.Y == B.Y; }

// The comparison is exact, coordinate by coordinate, so that ApplyClip skips its restore and save
// only when the page has the very same clipping already.
bool SameSteps(const std::vector<TEMWClipStep>& A, const std::vector<TEMWClipStep>& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    if (A[I].EvenOdd != B[I].EvenOdd || A[I].Path.size() != B[I].Path.size()) return false;
    for (size_t K = 0; K < A[I].Path.size(); ++K) {
      const TEMWPathOp &X = A[I].Path[K], &Y = B[I].Path[K];
      if (X.Op != Y.Op || !SamePoint(X.P[0], Y.P[0]) || !SamePoint(X.P[1], Y.P[1]) || !SamePoint(X.P[2], Y.P[2]))
        return false;
    }
  }
  return true;
}

// Two fonts that differ in these need the page font selected again.
bool SameFontFace(const TLogFont& A, const TLogFont& B) {
  // Escapement is left out on purpose of this test's use: DoText reads it from the state for each
  // run and passes an angle, so text turned another way needs no new selection.
  return A.lfFaceName == B.lfFaceName && A.lfWeight == B.lfWeight && A.lfItalic == B.lfItalic &&
         A.lfUnderline == B.lfUnderline && A.lfStrikeOut == B.lfStrikeOut && A.lfCharSet == B.lfCharSet &&
         A.lfHeight == B.lfHeight && A.lfWidth == B.lfWidth;
}

// A coordinate computed in doubles back as a logical coordinate, held within 32 bits.
int32_t ToLogical(double V) {
  // A NaN passes through clamp unchanged, and converting it to an integer is undefined, so it is
  // caught first. Infinities need no such test: clamp brings them to the ends of the range.
  if (std::isnan(V)) return 0;
  return static_cast<int32_t>(std::clamp(std::round(V), -2147483648.0, 2147483647.0));
}

}  // namespace

// Colours hold red in the low byte. A high byte of 1 marks a palette index in the low 16 bits:
// 0x0100000D picks entry 13, 0x0000FF, pure red, and an index of 20 or more gives black. Other
// high bytes are dropped. The result therefore fits in 24 bits, which leaves 0xFFFFFFFF free to
// mean "fill colour unknown" in FLastFillColor.
uint32_t ResolveMetafileColor(uint32_t C) {
  if ((C >> 24) == 1) return (C & 0xFFFF) < 20 ? DefaultPalette[C & 0xFFFF] : 0;
  return C & 0xFFFFFF;
}

// What the parsers of one thread hand on from one page to the next: the text rooms, and the
// font choices with the face names' TrueType answers.
struct TEMWParser::TThreadKept {
  std::vector<double> Dx;
  std::vector<float> Advances;
  std::u16string Wide;
  std::string Narrow;
  std::vector<TFontChoice> FontChoices;
  // The font choices hold sizes measured at this resolution, so the two travel together;
  // FontChoice drops the list when a page comes with another one.
  int FontChoicesDpi = 0;
  std::map<std::string, bool> TrueTypeNames;
};

// One store per thread, so parsers on different threads share nothing here and no lock is needed.
TEMWParser::TThreadKept& TEMWParser::ThreadKept() {
  thread_local TThreadKept Kept;
  return Kept;
}

// Moves the thread's leftovers in rather than sharing them. A second parser made on the same
// thread while this one lives finds no font choices and builds its own.
TEMWParser::TEMWParser(TPDFPage& Page) : FPage(Page) {
  TThreadKept& Kept = ThreadKept();
  TakeRoom(Kept.Dx, FDx);
  TakeRoom(Kept.Advances, FAdvances);
  TakeRoom(Kept.Wide, FWide);
  TakeRoom(Kept.Narrow, FNarrow);
  FFontChoices = std::move(Kept.FontChoices);
  // A vector that was moved from is only promised to be valid, not empty, so it is emptied
  // explicitly.
  Kept.FontChoices.clear();
  FFontChoicesDpi = Kept.FontChoicesDpi;
  FTrueTypeNames = std::move(Kept.TrueTypeNames);
  Kept.TrueTypeNames.clear();
}

// Hands everything back for the next page. When two parsers overlap on one thread, the font
// choices of the one destroyed last replace those of the other.
TEMWParser::~TEMWParser() {
  TThreadKept& Kept = ThreadKept();
  KeepRoom(Kept.Dx, FDx);
  KeepRoom(Kept.Advances, FAdvances);
  KeepRoom(Kept.Wide, FWide);
  KeepRoom(Kept.Narrow, FNarrow);
  Kept.FontChoices = std::move(FFontChoices);
  Kept.FontChoicesDpi = FFontChoicesDpi;
  Kept.TrueTypeNames = std::move(FTrueTypeNames);
}

void TEMWParser::LoadMetafile(const TMetafile& Metafile) { LoadData(Metafile.Data(), Metafile.GetReferenceDpi()); }

// Reads only the header here; nothing is drawn until Execute. With empty data the size stays zero
// and the old scale is left alone.
void TEMWParser::LoadData(std::string Emf, int Dpi) {
  FData = std::move(Emf);
  FWidth = FHeight = 0;
  if (FData.empty()) return;
  TEmfReader Reader(FData.data(), FData.size());
  const TEmfHeader& H = Reader.Header();
  // Without a given resolution it is worked out from the header's device size in pixels and
  // millimetres: 1920 pixels over 508 mm give 1920 * 25.4 / 508 = 96. The tests on both sizes also
  // keep the division away from zero.
  if (Dpi <= 0 && H.Millimeters.cx > 0 && H.Device.cx > 0)
    Dpi = static_cast<int>(std::lround(H.Device.cx * 25.4 / H.Millimeters.cx));
  // A header that gives no usable size either falls back to 96 dots per inch.
  FDpi = Dpi > 0 ? Dpi : 96;
  const int Resolution = FPage.Document()->Resolution();
  // Page units for one device pixel: a document at 72 units per inch and a metafile at 96 give
  // 0.75. The cast matters, since 72 / 96 in integers would be 0.
  FUnitsPerPixelX = FUnitsPerPixelY = static_cast<double>(Resolution) / FDpi;
  FLengths.Known = false;  // worked out with the units per pixel
  // The size runs from the device origin, not from the left edge of the bounds. The bounds' right
  // and bottom pixels belong to the picture, hence the added unit: a right edge of 799 at 0.75
  // gives 599 + 1 = 600.
  FWidth = static_cast<int>(std::lround(H.Bounds.Right * FUnitsPerPixelX)) + 1;
  FHeight = static_cast<int>(std::lround(H.Bounds.Bottom * FUnitsPerPixelY)) + 1;
}

// Gives the bytes away and leaves the parser as if nothing were loaded; Execute throws until
// LoadData is called again.
std::string TEMWParser::TakeData() {
  FWidth = FHeight = 0;
  std::string Data = std::move(FData);
  FData.clear();
  return Data;
}

// ---------------------------------------------------------------- coordinates

void TEMWParser::Mapping(double& A, double& B, double& C, double& D, double& E, double& F) const {
  const TDeviceMatrix& M = FInterpreter.ToDevice();
  const double UX = FUnitsPerPixelX, UY = FUnitsPerPixelY;
  // A, C and E make up the x result and so take the horizontal scale; B, D and F make up y and
  // take the vertical one. Mixing them up would show only where the two scales differ or the
  // mapping turns.
  A = M.A * UX;
  B = M.B * UY;
  C = M.C * UX;
  D = M.D * UY;
  E = M.E * UX;
  F = M.F * UY;
}

// Takes a logical point to page units. With A and D at 0.75 and the rest 0, (100, 40) becomes (75,
// 30). The arguments are doubles so that centres and halved corners need no rounding first.
TExtPoint TEMWParser::Convert(double X, double Y) const {
  double A, B, C, D, E, F;
  Mapping(A, B, C, D, E, F);
  return {X * A + Y * C + E, X * B + Y * D + F};
}

const TEMWParser::TMappingLengths& TEMWParser::Lengths() const {
  // The matrix told bit for bit, so that what is kept is what would be worked out.
  static_assert(sizeof(TDeviceMatrix) == 6 * sizeof(double));
  const TDeviceMatrix& M = FInterpreter.ToDevice();
  // The units per pixel are not part of this comparison, which is why LoadData has to mark the
  // lengths unknown when it changes them.
  if (FLengths.Known && std::memcmp(&FLengths.Matrix, &M, sizeof M) == 0) return FLengths;
  double A, B, C, D, E, F;
  Mapping(A, B, C, D, E, F);
  FLengths.Matrix = M;
  FLengths.Known = true;
  // X is the page length of one logical unit along the horizontal, Y along the vertical. hypot is
  // needed because a turned mapping moves the length into the other component: A = 0 and B = 0.75
  // still give X = 0.75.
  FLengths.X = std::hypot(A, B);
  FLengths.Y = std::hypot(C, D);
  // Angles count counterclockwise while y grows downwards, hence the minus: a horizontal step that
  // lands straight down the page (A = 0, B > 0) is a turn of -90 degrees.
  FLengths.Rotation = std::atan2(-B, A) * 180.0 / Pi;
  // Rounding noise from a mapping that is not turned becomes an exact 0, and so does a negative
  // zero, which the bitwise comparison in Turn would take for another angle.
  if (std::fabs(FLengths.Rotation) < 1e-9) FLengths.Rotation = 0;
  return FLengths;
}

double TEMWParser::LengthX() const { return Lengths().X; }

double TEMWParser::LengthY() const { return Lengths().Y; }

// Adds the text's own angle to that of the mapping and brings the sum into the range above -180 up
// to and including 180: 170 + 30 = 200 becomes -160, and an escapement of 270 becomes -90.
double TEMWParser::BaselineAngle(double EscapementDegrees, const TMappingLengths& Lengths) {
  double Angle = EscapementDegrees + Lengths.Rotation;
  while (Angle > 180) Angle -= 360;
  while (Angle <= -180) Angle += 360;
  return Angle;
}

// Keeps the sine and cosine of the last angle only, which serves the usual case of many runs in
// one direction. The reference returned is overwritten by the next call with another angle.
const TEMWParser::TTurn& TEMWParser::Turn(double AngleDegrees) {
  if (FTurn.Known && std::memcmp(&FTurn.Angle, &AngleDegrees, sizeof AngleDegrees) == 0) return FTurn;
  const double T = AngleDegrees * Pi / 180.0;
  FTurn.Angle = AngleDegrees;
  FTurn.Known = true;
  FTurn.Sin = std::sin(T);
  FTurn.Cos = std::cos(T);
  return FTurn;
}

// ---------------------------------------------------------------- page state

void TEMWParser::WriteFill(uint32_t Color) {
  // The fill colour reaches the page only through here, so FLastFillColor stays true to the page.
  // Callers pass a resolved colour, red in the low byte; the page wants parts from 0 to 1.
  FLastFillColor = Color;
  FPage.SetRGBFillColor((Color & 0xFF) / 255.0, ((Color >> 8) & 0xFF) / 255.0, ((Color >> 16) & 0xFF) / 255.0);
}

void TEMWParser::ApplyBrushColor() {
  const uint32_t C = ResolveMetafileColor(FState.Brush.Color);
  if (FLastFillColor != C) WriteFill(C);
}

// A pending font change forces the colour out even when it seems unchanged. That works only if
// this runs before SelectPDFFont, which clears the flag.
void TEMWParser::ApplyTextColor() {
  const uint32_t C = ResolveMetafileColor(FState.TextColor);
  if (FLastFillColor != C || FFontChanged) WriteFill(C);
}

void TEMWParser::ApplyBkColor() {
  const uint32_t C = ResolveMetafileColor(FState.BkColor);
  if (FLastFillColor != C) WriteFill(C);
}

// Writes without comparing; ApplyPen decides whether the page already has the colour.
void TEMWParser::ApplyPenColor() {
  const uint32_t C = ResolveMetafileColor(FState.Pen.Color);
  FPage.SetRGBStrokeColor((C & 0xFF) / 255.0, ((C >> 8) & 0xFF) / 255.0, ((C >> 16) & 0xFF) / 255.0);
}

// Text and brush share the page's one fill colour, and this flag says whose turn it is. Entering
// text mode writes nothing, as DoText sets the colour itself; leaving it puts the brush colour
// back for the shapes that follow.
void TEMWParser::SetTextMode(bool Value) {
  if (Value == FTextMode) return;
  FTextMode = Value;
  if (!Value) ApplyBrushColor();
}

// Makes the pen current and writes what differs from the page's pen. Force is for when the page's
// state is not known, as at the start or after a restore.
void TEMWParser::ApplyPen(const TEMWPen& Pen, bool Force) {
  FState.Pen = Pen;
  // Only the line style is kept, without the end cap, join and type bits, since DashFor and the
  // tests against PS_NULL compare whole values.
  FState.Pen.Style &= PS_STYLE_MASK;
  const TEMWPen& N = FState.Pen;
  if (Force || !FPagePenValid || N.Color != FPagePen.Color) ApplyPenColor();
  // An invisible pen writes no dash. FPagePen then holds PS_NULL, so the next visible pen counts
  // as changed and its dash does go out.
  if (N.Style != PS_NULL && (Force || !FPagePenValid || N.Style != FPagePen.Style)) FPage.SetDash(DashFor(N.Style));
  // A zero width draws one device pixel whatever the mapping.
  const double W = N.Width == 0 ? FUnitsPerPixelX : N.Width * LengthX();
  // FPenWidth is the width in page units, such as 3 * 0.75 = 2.25, and PenVisible reads it as
  // well.
  if (Force || W != FPenWidth) {
    FPenWidth = W;
    FPage.SetLineWidth(W);
  }
  FPagePen = N;
  FPagePenValid = true;
}

// In text mode the brush is only noted, because the fill colour belongs to the text then;
// SetTextMode(false) writes it later.
void TEMWParser::ApplyBrush(const TEMWBrush& Brush) {
  FState.Brush = Brush;
  FNullBrush = Brush.Style == BS_NULL;
  // Compared with what the page really has, not with the brush before: a white brush that
  // equals the default must still reach a page whose fill colour is black.
  if (!FTextMode) ApplyBrushColor();
}

// The comparison must come before the assignment. The flag is only raised here, never lowered,
// since a change of scale may have raised it already. The choice is dropped even for an equal
// face, as FontChoice compares the whole font.
void TEMWParser::ApplyFont(const TLogFont& Font) {
  if (!SameFontFace(Font, FState.Font)) FFontChanged = true;
  FState.Font = Font;
  FChoiceHolds = false;
}

// After a "Q" the page's colours, line width and dash are those of before the "q".
void TEMWParser::AfterPageRestore() {
  FFontChanged = true;
  // No resolved colour equals this value, so the next colour applied is written whatever it is.
  FLastFillColor = 0xFFFFFFFF;
  ApplyPen(FState.Pen, true);
  if (FTextMode)
    ApplyTextColor();
  else
    ApplyBrushColor();
}

// Brings the page's clipping to FClip. PDF can only narrow a clipping area, so any change takes
// back the one saved state this method keeps open and builds the whole list anew inside a new one.
// An empty list leaves no state open.
void TEMWParser::ApplyClip() {
  if (SameSteps(FClip, FPageClip)) return;
  if (FClipActive) {
    FPage.GRestore();
    FClipActive = false;
    // The pen and colours are written before the new save, so that they hold outside it as well as
    // inside.
    AfterPageRestore();
  }
  FPageClip = FClip;
  if (FPageClip.empty()) return;
  FPage.GSave();
  FClipActive = true;
  for (const TEMWClipStep& Step : FPageClip) {
    WritePath(Step.Path);
    if (Step.EvenOdd)
      FPage.AppendOperator("W*");
    else
      FPage.Clip();
    // The clipping operator only marks the path; it takes effect when the path ends, here without
    // painting. Each step then narrows the result of the ones before.
    FPage.NewPath();
  }
}

// Replays points that are already in page units and leaves FPath alone, so it serves both clip
// steps and repeating FPath itself.
void TEMWParser::WritePath(const std::vector<TEMWPathOp>& Path) {
  for (const TEMWPathOp& Op : Path) {
    switch (Op.Op) {
      case 'm':
        FPage.MoveTo(Op.P[0].X, Op.P[0].Y);
        break;
      case 'l':
        FPage.LineTo(Op.P[0].X, Op.P[0].Y);
        break;
      case 'c':
        FPage.CurveTo(Op.P[0].X, Op.P[0].Y, Op.P[1].X, Op.P[1].Y, Op.P[2].X, Op.P[2].Y);
        break;
      default:
        FPage.ClosePath();
    }
  }
}

// Converts all four corners instead of two, because a turned or skewed mapping makes the rectangle
// a parallelogram.
TEMWClipStep TEMWParser::RectStep(double X1, double Y1, double X2, double Y2) const {
  TEMWClipStep S;
  const TExtPoint A = Convert(X1, Y1), B = Convert(X2, Y1), C = Convert(X2, Y2), D = Convert(X1, Y2);
  S.Path = {{'m', {A}}, {'l', {B}}, {'l', {C}}, {'l', {D}}, {'h', {}}};
  return S;
}

// Everything but the step's area: a frame far beyond the page around it, even-odd.
TEMWClipStep TEMWParser::Outside(TEMWClipStep Step) const {
  // A point inside the step is enclosed twice, by the frame and by the step, and even-odd leaves
  // it out; a point elsewhere on the page is enclosed once and stays. For a page 600 wide the
  // frame reaches 3400 to either side of the origin.
  const double W = FPage.Width() * 4.0 + 1000, H = FPage.Height() * 4.0 + 1000;
  TEMWClipStep S;
  S.Path = {{'m', {{-W, -H}}}, {'l', {{W, -H}}}, {'l', {{W, H}}}, {'l', {{-W, H}}}, {'h', {}}};
  S.Path.insert(S.Path.end(), Step.Path.begin(), Step.Path.end());
  S.EvenOdd = true;
  return S;
}

// FClip is a list of areas whose intersection is the clipping, and an empty list means no clipping
// at all. Intersecting therefore just adds a step, and excluding adds everything outside the step.
// Modes not listed, a plain copy among them, replace the list.
void TEMWParser::AddClipStep(TEMWClipStep Step, uint32_t Mode) {
  std::vector<TEMWClipStep>& C = FClip;
  switch (Mode) {
    case RGN_AND:
      C.push_back(std::move(Step));
      break;
    case RGN_DIFF:
      C.push_back(Outside(std::move(Step)));
      break;
    case RGN_OR:
      // A union cannot be written as an intersection; with no clipping it is everything.
      if (!C.empty()) C = {std::move(Step)};
      break;
    case RGN_XOR:
      // With no clipping the old area is everything, and everything except the step is its
      // outside.
      if (C.empty())
        C = {Outside(std::move(Step))};
      else
        C = {std::move(Step)};
      break;
    default:
      C = {std::move(Step)};
  }
  ApplyClip();
}

// On entry FState already holds the restored values and Previous those from before the restore.
// The old pen, brush and font are put back first, so that the Apply methods see the real change
// and can compare against what was in use.
void TEMWParser::RestoreState(const TEMWState& Previous) {
  // The restored objects are applied over the ones before, as selecting them would be.
  TEMWState& S = FState;
  const TEMWPen Pen = S.Pen;
  const TEMWBrush Brush = S.Brush;
  const TLogFont Font = S.Font;
  S.Pen = Previous.Pen;
  S.Brush = Previous.Brush;
  S.Font = Previous.Font;
  if (FTextMode && Previous.TextColor != S.TextColor) ApplyTextColor();
  // Clipping goes before the objects: if it restores the page, the old pen is written back by
  // force, and the pen applied next then corrects it.
  ApplyClip();
  ApplyPen(Pen, false);
  ApplyBrush(Brush);
  ApplyFont(Font);
}

// ---------------------------------------------------------------- paths

void TEMWParser::NewPath() {
  // Drops an unfinished path. The page is told only if something was written, so a call after
  // painting, when FPath is already cleared, adds no operator.
  if (!FPath.empty()) FPage.NewPath();
  FPath.clear();
}

// Writes the step and records it, in page units. SELECTCLIPPATH and the outline after a pattern
// fill both read the record, so the page and FPath must stay in step.
void TEMWParser::MoveTo(TExtPoint Pt) {
  FPage.MoveTo(Pt.X, Pt.Y);
  FPath.push_back({'m', {Pt}});
}

void TEMWParser::LineTo(TExtPoint Pt) {
  // PDF needs a current point before a line, so a line into an empty path becomes its start.
  if (FPath.empty()) return MoveTo(Pt);
  FPage.LineTo(Pt.X, Pt.Y);
  FPath.push_back({'l', {Pt}});
}

// Unlike LineTo, this does not start an empty path; the caller has to have moved first.
void TEMWParser::CurveTo(TExtPoint A, TExtPoint B, TExtPoint C) {
  FPage.CurveTo(A.X, A.Y, B.X, B.Y, C.X, C.Y);
  FPath.push_back({'c', {A, B, C}});
}

void TEMWParser::ClosePath() {
  if (FPath.empty()) return;
  FPage.ClosePath();
  FPath.push_back({'h', {}});
}

// A pen width of 0 gets one device pixel in ApplyPen, so a zero here comes from a mapping that
// flattens the horizontal. PDF would draw a zero width as its thinnest line, hence the test.
bool TEMWParser::PenVisible() const { return FPenWidth != 0 && FState.Pen.Style != PS_NULL; }

// Ends a record that has only an outline. Between BEGINPATH and ENDPATH nothing is painted and the
// path keeps growing until a later record uses it.
void TEMWParser::StrokeOrEndPath() {
  if (FInPath || FPath.empty()) return;
  if (PenVisible())
    FPage.Stroke();
  else
    FPage.NewPath();
  FPath.clear();
}

// Fills and outlines in one operator where it can, so the path is written once. Without a brush
// only the outline is left. A pattern fill uses the path up, so its outline has to be drawn
// separately.
void TEMWParser::PaintClosedShape() {
  if (FInPath || FPath.empty()) return;
  if (FNullBrush) return StrokeOrEndPath();
  const bool EO = FState.PolyFillMode == ALTERNATE;
  if (PatternBrush()) {
    FillPathWithPattern(EO);
    return StrokeAfterPattern();
  }
  if (PenVisible()) {
    if (EO)
      FPage.EoFillAndStroke();
    else
      FPage.FillAndStroke();
  } else if (EO) {
    FPage.EoFill();
  } else {
    FPage.Fill();
  }
  FPath.clear();
}

// The outline of a shape whose pattern fill ended its path: the path again, stroked.
void TEMWParser::StrokeAfterPattern() {
  // FPath still holds the shape, and writing it again gives the page something to stroke. With no
  // visible pen it is cleared instead, and StrokeOrEndPath then returns at once.
  if (PenVisible())
    WritePath(FPath);
  else
    FPath.clear();
  StrokeOrEndPath();
}

void TEMWParser::PaintBox() {
  // For ellipses, rectangles and rounded rectangles, whose single outline does not cross itself;
  // both fill rules give the same area, so the polygon fill mode is not asked.
  if (FInPath || FPath.empty()) return;
  if (PatternBrush()) {
    FillPathWithPattern(false);
    return StrokeAfterPattern();
  }
  if (PenVisible())
    FNullBrush ? FPage.Stroke() : FPage.FillAndStroke();
  else
    FNullBrush ? FPage.NewPath() : FPage.Fill();
  FPath.clear();
}

// The point of the ellipse at an angle, rounded to logical units for use as the current position.
// Angles run counterclockwise and y downwards, so the sine is subtracted: in a box from (0, 0) to
// (100, 50), a quarter turn gives (50, 0).
TPoint TEMWParser::ArcPoint(const TExtRect& Box, double A) const {
  const double CX = (Box.Left + Box.Right) / 2.0, CY = (Box.Top + Box.Bottom) / 2.0;
  const double RX = std::fabs(Box.Right - Box.Left) / 2.0, RY = std::fabs(Box.Bottom - Box.Top) / 2.0;
  return {ToLogical(CX + RX * std::cos(A)), ToLogical(CY - RY * std::sin(A))};
}

// Gives the ellipse's parameter, not the plain angle of the ray, so that cosine and sine scaled by
// the radii land on that ray. In a box 100 by 50, the radial (100, 0) gives atan2(25 * 50, 50 *
// 25) = 45 degrees, though the ray itself rises at about 26.6. A radial at the centre gives 0.
double TEMWParser::RadialAngle(const TExtRect& Box, TPoint Radial) const {
  const double CX = (Box.Left + Box.Right) / 2.0, CY = (Box.Top + Box.Bottom) / 2.0;
  const double RX = std::fabs(Box.Right - Box.Left) / 2.0, RY = std::fabs(Box.Bottom - Box.Top) / 2.0;
  return std::atan2((CY - Radial.Y) * RX, (Radial.X - CX) * RY);
}

// Signed sweep from A1 to A2 in the current arc direction. From 0 to a quarter turn it is +90
// degrees counterclockwise but -270 clockwise. Equal angles mean a full turn, and the small
// tolerance lets angles that differ only by rounding count as equal.
double TEMWParser::ArcSweep(double A1, double A2) const {
  double D = A2 - A1;
  if (FState.ArcDirection == AD_COUNTERCLOCKWISE) {
    while (D <= 1e-12) D += 2 * Pi;
  } else {
    while (D >= -1e-12) D -= 2 * Pi;
  }
  return D;
}

// Appends an elliptical arc as Bézier curves. Move starts a new figure at the arc's start and Line
// joins it to the current point; with neither, the path must already stand there, as the corners
// of a rounded rectangle do.
void TEMWParser::ArcPath(const TExtRect& Box, double A, double Sweep, bool Move, bool Line) {
  if (!std::isfinite(A) || !std::isfinite(Sweep)) return;
  Sweep = std::clamp(Sweep, -2 * Pi, 2 * Pi);
  const double CX = (Box.Left + Box.Right) / 2.0, CY = (Box.Top + Box.Bottom) / 2.0;
  const double RX = std::fabs(Box.Right - Box.Left) / 2.0, RY = std::fabs(Box.Bottom - Box.Top) / 2.0;
  // The curve is worked out on the unit circle and each point mapped afterwards. Bézier curves
  // keep their shape under such mappings, so stretched, turned and skewed ellipses need no case of
  // their own.
  auto At = [&](double UX, double UY) { return Convert(CX + RX * UX, CY - RY * UY); };
  const TExtPoint Start = At(std::cos(A), std::sin(A));
  if (Move)
    MoveTo(Start);
  else if (Line)
    LineTo(Start);
  // One curve covers at most a quarter turn, beyond which the fit gets poor: a full turn takes 4
  // and three quarters take 3. The small subtraction keeps a quarter turn with rounding noise from
  // being split in two.
  const int N = std::max(1, static_cast<int>(std::ceil(std::fabs(Sweep) / (Pi / 2) - 1e-9)));
  // K is the length of the control arms on the unit circle, about 0.5523 for a quarter turn. It
  // takes the sign of the sweep, so the same formulas serve both directions.
  const double D = Sweep / N, K = 4.0 / 3.0 * std::tan(D / 4);
  for (int I = 0; I < N; ++I) {
    const double A0 = A + D * I, A1 = A0 + D;
    const double C0 = std::cos(A0), S0 = std::sin(A0), C1 = std::cos(A1), S1 = std::sin(A1);
    CurveTo(At(C0 - K * S0, S0 + K * C0), At(C1 + K * S1, S1 - K * C1), At(C1, S1));
  }
}

// ---------------------------------------------------------------- records

void TEMWParser::DoPoly(const TEmfRecord& R) {
  // The 16-bit and 32-bit forms of a record decode to the same points, so only the kind of figure
  // matters from here on.
  const std::vector<TPoint> Pts = DecodeEmfPoly(R).Points.ToVector();
  const uint32_t T = R.Type;
  const bool Bezier = T == EMR_POLYBEZIER || T == EMR_POLYBEZIER16;
  const bool BezierTo = T == EMR_POLYBEZIERTO || T == EMR_POLYBEZIERTO16;
  const bool LineTo_ = T == EMR_POLYLINETO || T == EMR_POLYLINETO16;
  const bool Polygon = T == EMR_POLYGON || T == EMR_POLYGON16;
  if (Pts.empty()) return;
  // Outside a path bracket each record is a path of its own; inside one it adds to the path being
  // collected.
  if (!FInPath) NewPath();
  if (Bezier) {
    if (Pts.size() < 4) return;
    MoveTo(P(Pts[0]));
    // One start point, then three points for each curve; an incomplete group at the end is left
    // out. Seven points make two curves, six make one.
    for (size_t I = 1; I + 2 < Pts.size(); I += 3) CurveTo(P(Pts[I]), P(Pts[I + 1]), P(Pts[I + 2]));
    StrokeOrEndPath();
    return;
  }
  if (BezierTo) {
    if (Pts.size() < 3) return;
    // The "to" forms start from the current position and move it to their last point, which the
    // other forms do not. Inside a bracket with a path under way they simply continue it.
    if (FPath.empty() || !FInPath) MoveTo(P(FState.CurrentPos));
    for (size_t I = 0; I + 2 < Pts.size(); I += 3) {
      CurveTo(P(Pts[I]), P(Pts[I + 1]), P(Pts[I + 2]));
      FState.CurrentPos = Pts[I + 2];
    }
    StrokeOrEndPath();
    return;
  }
  if (LineTo_) {
    if (FPath.empty() || !FInPath) MoveTo(P(FState.CurrentPos));
    for (const TPoint& Pt : Pts) LineTo(P(Pt));
    FState.CurrentPos = Pts.back();
    StrokeOrEndPath();
    return;
  }
  MoveTo(P(Pts[0]));
  for (size_t I = 1; I < Pts.size(); ++I) LineTo(P(Pts[I]));
  if (Polygon) {
    ClosePath();
    PaintClosedShape();
  } else {
    StrokeOrEndPath();
  }
}

// All figures go into one path that is painted once, so that the fill rule works across them and a
// figure inside another can cut a hole.
void TEMWParser::DoPolyPoly(const TEmfRecord& R) {
  // The decoder checked that the figures' counts add up to the points.
  const TEmfPolyPoly Poly = DecodeEmfPolyPoly(R);
  const bool Closed = R.Type == EMR_POLYPOLYGON || R.Type == EMR_POLYPOLYGON16;
  if (!FInPath) NewPath();
  // Index of the current figure's first point: counts of 3 and 4 take points 0 to 2 and 3 to 6. A
  // count of zero adds nothing.
  size_t At = 0;
  for (uint32_t K = 0; K < Poly.Counts.size(); ++K) {
    const uint32_t N = static_cast<uint32_t>(Poly.Counts[K]);
    for (uint32_t I = 0; I < N; ++I) {
      const TExtPoint Pt = P(Poly.Points[At + I]);
      if (I == 0)
        MoveTo(Pt);
      else
        LineTo(Pt);
    }
    if (Closed && N > 0) ClosePath();
    At += N;
  }
  if (Closed)
    PaintClosedShape();
  else
    StrokeOrEndPath();
}

// Each point carries a type whose lowest bit says that the figure closes there. Start remembers
// where the figure began, so that a closing line can return to it, and the current position
// follows along in logical units.
void TEMWParser::DoPolyDraw(const TEmfRecord& R) {
  const TEmfPolyDraw Draw = DecodeEmfPolyDraw(R);
  const std::vector<TPoint> Pts = Draw.Points.ToVector();
  if (!FInPath) NewPath();
  MoveTo(P(FState.CurrentPos));
  TPoint Start = FState.CurrentPos;
  size_t I = 0;
  while (I < Pts.size()) {
    const uint8_t T = Draw.Types[I];
    // This test has to come first: the move type 6 contains the bits of both the line type 2 and
    // the curve type 4.
    if ((T & ~1u) == PT_MOVETO) {
      Start = Pts[I];
      MoveTo(P(Pts[I]));
      FState.CurrentPos = Pts[I];
      ++I;
      continue;
    }
    if ((T & PT_BEZIERTO) == PT_BEZIERTO && (T & ~1u) != PT_MOVETO) {
      // A curve needs three points; with fewer left the drawing stops there, and what came before
      // is still stroked.
      if (I + 2 >= Pts.size()) break;
      CurveTo(P(Pts[I]), P(Pts[I + 1]), P(Pts[I + 2]));
      FState.CurrentPos = Pts[I + 2];
      // The closing bit of a curve is read from its third point, not its first.
      const bool Close = (Draw.Types[I + 2] & PT_CLOSEFIGURE) != 0;
      I += 3;
      if (Close) {
        LineTo(P(Start));
        FState.CurrentPos = Start;
      }
      continue;
    }
    if (T & PT_LINETO) {
      LineTo(P(Pts[I]));
      FState.CurrentPos = Pts[I];
      if (T & PT_CLOSEFIGURE) {
        LineTo(P(Start));
        FState.CurrentPos = Start;
      }
    }
    ++I;  // an unknown type is skipped
  }
  StrokeOrEndPath();
}

// The radial points only give directions; the arc starts and ends where their rays meet the
// ellipse. The type then decides how the arc is joined up and whether it is filled.
void TEMWParser::DoArc(const TEmfRecord& R) {
  const TEmfArc Arc = DecodeEmfArc(R);
  const TExtRect Box(Arc.Box);
  const TPoint S = Arc.Start, E = Arc.End;
  const double A1 = RadialAngle(Box, S), A2 = RadialAngle(Box, E);
  const double Sweep = ArcSweep(A1, A2);
  switch (R.Type) {
    case EMR_ARC:
      if (!FInPath) NewPath();
      // Inside a bracket with a path under way, the arc is joined to it by a line instead of
      // starting a new figure.
      ArcPath(Box, A1, Sweep, !FInPath || FPath.empty(), true);
      StrokeOrEndPath();
      break;
    case EMR_ARCTO:
      if (!FInPath) NewPath();
      if (FPath.empty()) MoveTo(P(FState.CurrentPos));
      ArcPath(Box, A1, Sweep, false, true);
      // The position moves to the arc's own end, not to the radial point given in the record,
      // which need not lie on the ellipse.
      FState.CurrentPos = ArcPoint(Box, A1 + Sweep);
      StrokeOrEndPath();
      break;
    case EMR_CHORD:
      if (!FInPath) NewPath();
      // The arc starts a figure of its own, so closing it draws the chord.
      ArcPath(Box, A1, Sweep, true, false);
      ClosePath();
      PaintClosedShape();
      break;
    default: {  // PIE
      if (!FInPath) NewPath();
      // Starting at the centre gives the first radius as the line to the arc, and closing the
      // figure gives the second.
      MoveTo(Convert((Box.Left + Box.Right) / 2.0, (Box.Top + Box.Bottom) / 2.0));
      ArcPath(Box, A1, Sweep, false, true);
      ClosePath();
      PaintClosedShape();
    }
  }
}

void TEMWParser::DoSelectObject(const TMetafileObject& O) {
  switch (O.Kind) {
    case TMetafileObject::okPen:
      ApplyPen(O.Pen, false);
      break;
    case TMetafileObject::okBrush:
      ApplyBrush(O.Brush);
      break;
    case TMetafileObject::okFont:
      ApplyFont(O.Font);
      break;
    default:
      break;
  }
}

// Works out, once per logical font, how the page should name and size it. The reference points
// into FFontChoices and holds only until the next call, which may grow or clear the list; callers
// that keep a choice keep its index.
const TEMWParser::TFontChoice& TEMWParser::FontChoice(const TLogFont& F) {
  if (FFontChoicesDpi != FDpi) {
    FFontChoices.clear();
    FFontChoicesDpi = FDpi;
  }
  for (const TFontChoice& C : FFontChoices)
    if (C.Font.lfHeight == F.lfHeight && C.Font == F) return C;
  TFontChoice C;
  C.Font = F;
  if (IsBoldWeight(F.lfWeight)) C.Style.Include(fsBold);
  if (F.lfItalic) C.Style.Include(fsItalic);
  if (F.lfUnderline) C.Style.Include(fsUnderline);
  if (F.lfStrikeOut) C.Style.Include(fsStrikeOut);
  std::string Name = UnicodeToCodePage(F.lfFaceName, 1252);
  const std::string U = AsciiUpper(Name);
  const int Charset = F.lfCharSet == DEFAULT_CHARSET ? int{ANSI_CHARSET} : int{F.lfCharSet};
  auto TrueType = FTrueTypeNames.find(Name);
  if (TrueType == FTrueTypeNames.end()) {
    if (FTrueTypeNames.size() >= 256) FTrueTypeNames.clear();  // kept for the thread's pages: bounded
    TrueType = FTrueTypeNames.emplace(Name, IsTrueTypeFont(Name)).first;
  }
  // Asks for another face when the name is not an installed TrueType font. Symbol and ZapfDingbats
  // are exempt on the next line: PDF has standard fonts under these names, and a text face would
  // show other characters.
  bool Substitute = (!TrueType->second || (U == "HELVETICA" && Charset != 0));
  if (U == "ZAPFDINGBATS" || U == "SYMBOL") Substitute = false;
  // A cell height (positive) holds the em and the internal leading.
  C.Em = 12.0 * FDpi / 72.0;
  if (F.lfHeight < 0) {
    C.Em = -static_cast<double>(F.lfHeight);
  } else if (F.lfHeight > 0) {
    // A positive height is measured on a probe 1000 high and scaled, which loses less to rounding
    // than measuring a small size: if the probe's em is 890, a height of 20 gives 17.8.
    TLogFont Probe = F;
    Probe.lfHeight = 1000;
    C.Em = F.lfHeight * TSizedFont::Get(Probe, FDpi)->EmY() / 1000.0;
  }
  // A given character width stretches the glyphs sideways by the ratio of the two em sizes; a
  // width of zero keeps the face's own proportions.
  if (F.lfWidth > 0) {
    const auto Scaled = TSizedFont::Get(F, FDpi);
    if (Scaled->EmY() > 0) C.GlyphWidthScale = Scaled->EmX() / Scaled->EmY();
  }
  // The face that measured the text and that the raster player draws it with; the page draws
  // that very face, named by its installed family. A symbol font drawn by a covering face
  // shows its codes as the characters they stand for, in that face.
  TLogFont Probe = F;
  Probe.lfHeight = -1000;
  const auto Sized = TSizedFont::Get(Probe, FDpi);
  const std::string Family = UnicodeToCodePage(Sized->Face().FamilyName(), 1252);
  C.Symbols = Sized->SymbolSet();
  // Symbol faces are decided before any substitution by name, so their codes stay with the face
  // that can show them.
  if (Sized->SymbolSet() != TSymbolSet::None) {
    C.Name = Family;
  } else if (!Substitute) {
    C.Name = Name;
  } else if (U == "COURIER") {
    C.Name = "Courier New";
    C.Charset = Charset;
  } else if (U == "TIMES") {
    C.Name = "Times New Roman";
    C.Charset = Charset;
  } else if (U == "HELVETICA") {
    C.Name = "Arial";
  } else if (Sized->Face().IsTrueType()) {
    // Not installed: the face the font layer resolved the name to, as measuring did, instead
    // of an unrelated Arial.
    C.Name = Family;
  } else {
    C.Name = "Arial";
  }
  // A page uses a handful of fonts; a picture that asks for a new one at every record is not
  // searched through ever longer.
  if (FFontChoices.size() >= 64) FFontChoices.clear();
  // Added only after any clearing, so the reference returned is to a live entry.
  FFontChoices.push_back(std::move(C));
  return FFontChoices.back();
}

// The font goes to the page only when text is really drawn, so fonts that are selected and
// replaced unused cost nothing.
void TEMWParser::SelectPDFFont() {
  if (!FFontChanged) return;
  FFontChanged = false;
  const TFontChoice& C = FontChoice(FState.Font);
  FChoiceNow = static_cast<size_t>(&C - FFontChoices.data());
  FChoiceHolds = true;
  FText->SetSymbolSet(C.Symbols);
  FText->SetGlyphWidthScale(C.GlyphWidthScale);
  // The em is in logical units and becomes a page size through the vertical length of the mapping:
  // an em of 16 at 0.75 with a page scale of 1 is size 12.
  FText->SetActiveFont(C.Name, C.Style, C.Em * LengthY() / FPage.Scale(), C.Charset);
}

// Measured on first need and kept with the font choice, as text aligned to its baseline does
// without it.
const TTextMetric& TEMWParser::TextMetric() {
  if (!FChoiceHolds) {
    FChoiceNow = static_cast<size_t>(&FontChoice(FState.Font) - FFontChoices.data());
    FChoiceHolds = true;
  }
  TFontChoice& C = FFontChoices[FChoiceNow];
  if (!C.MetricKnown) {
    C.Metric = TSizedFont::Get(C.Font, FDpi)->GetTextMetrics();
    C.MetricKnown = true;
  }
  return C.Metric;
}

// Draws one text record: clipping and background from its rectangle, then the characters, their
// advances, the start point moved for alignment, and the output in one of three forms (glyph
// numbers, Unicode or 8-bit).
void TEMWParser::DoText(const TEmfRecord& R) {
  const TEmfText TextRecord = DecodeEmfText(R);
  const bool IsWide = TextRecord.Wide;
  // Taken out before anything else, so that the characters serve this record alone. The reset is
  // needed because an optional that was moved from still counts as filled.
  const std::optional<TGlyphSource> Source = std::move(FGlyphSource);
  FGlyphSource.reset();
  FText->TextAtBaseline = false;
  const TPoint Ref = TextRecord.Reference;
  const uint32_t N = TextRecord.Count, Options = TextRecord.Options;
  const TRect Rcl = TextRecord.Rect;
  const bool HasRect = Rcl.Right > Rcl.Left && Rcl.Bottom > Rcl.Top;
  auto RectPath = [&]() {
    const TEMWClipStep S = RectStep(Rcl.Left, Rcl.Top, Rcl.Right, Rcl.Bottom);
    MoveTo(S.Path[0].P[0]);
    for (int I = 1; I < 4; ++I) LineTo(S.Path[static_cast<size_t>(I)].P[0]);
    ClosePath();
  };
  // Clipping needs an area and some text, and is left out inside a path bracket, where saving the
  // page state would fall into the middle of a path.
  const bool Clipped = !FInPath && (Options & ETO_CLIPPED) && N > 0 && HasRect;
  if (!FInPath && HasRect) {
    if (Clipped) {
      // Saved before the background is painted, so the restore at the end also undoes the clipping
      // for what follows.
      FPage.GSave();
      NewPath();
      RectPath();
      FPage.Clip();
      FPage.NewPath();
      FPath.clear();
    }
    if ((Options & ETO_OPAQUE) || FState.BkMode != TRANSPARENT) {
      ApplyBkColor();
      NewPath();
      RectPath();
      FPage.Fill();
      FPath.clear();
    }
  }
  if (N > 0) {
    ApplyTextColor();
    SelectPDFFont();
    // 8-bit text of a font with a charset of its own (Cyrillic, Greek...) is that charset's
    // code page: it goes out as Unicode unless WinAnsi holds every character.
    const uint8_t Charset = FState.Font.lfCharSet;
    std::u16string& Wide = FWide;  // rooms kept for the page's next text, as FDx below
    std::string& Narrow = FNarrow;
    Wide.clear();
    Narrow.clear();
    bool Unicode = IsWide;
    // The decoder checked that the characters and the advances lie inside the record.
    if (IsWide) {
      Wide.resize(N);
      for (uint32_t I = 0; I < N; ++I) Wide[I] = TextRecord.WideChar(I);
    } else {
      Narrow = TextRecord.Narrow();
      if (Charset != ANSI_CHARSET && Charset != DEFAULT_CHARSET && Charset != SYMBOL_CHARSET) {
        Wide = CodePageToUnicode(Narrow, CharsetToCodePage(Charset));
        // A multi-byte code page can give fewer characters than bytes, and then the bytes cannot
        // stand for single characters. Otherwise the text stays 8-bit if Windows-1252 holds it
        // all: byte 0xC0 in a Cyrillic font is U+0410, which it lacks, so that run goes out as
        // Unicode.
        bool Lost = Wide.size() != N;
        const std::string Ansi = Lost ? std::string() : UnicodeToCodePage(Wide, 1252, &Lost);
        if (Lost || Ansi.size() != N)
          Unicode = true;
        else
          Narrow = Ansi;
      }
    }
    // Without advances in the record the font's own serve, in logical units: measured at a
    // height of 1000 and scaled, so that any height in the file measures the same way.
    // Buffers kept for the page's next text; every entry is set below (where the font's own
    // advances serve, after clearing), so only room that grows is cleared here.
    std::vector<double>& Dx = FDx;
    Dx.resize(N);
    // Shaped text: glyph numbers, with advances across the base line too (ETO_PDY).
    const bool Glyphs = IsWide && (Options & ETO_GLYPH_INDEX);
    std::vector<float> Dy;
    if (TextRecord.HasAdvances()) {
      for (uint32_t I = 0; I < N; ++I) Dx[I] = TextRecord.Advance(I);
      // Advances across the baseline are turned into page units at once. In other cases Dy stays
      // empty.
      if (Glyphs && (Options & ETO_PDY))
        for (uint32_t I = 0; I < N; ++I) Dy.push_back(static_cast<float>(TextRecord.AdvanceY(I) * LengthY()));
    } else if (Glyphs) {
      TLogFont Probe = FState.Font;
      const std::shared_ptr<const TSizedFont> Sized = TSizedFont::Get(Probe, FDpi);
      for (uint32_t I = 0; I < N; ++I) Dx[I] = Sized->GlyphAdvance(Wide[I]);
    } else {
      TLogFont Probe = FState.Font;
      const double Height = std::fabs(static_cast<double>(Probe.lfHeight));
      // The sign is kept, because it tells a cell height from an em height and the two measure
      // differently.
      Probe.lfHeight = Probe.lfHeight > 0 ? 1000 : -1000;
      // The width grows in proportion, so a font 20 high and 8 wide is measured at 1000 and 400.
      // The lower bound of 1 avoids dividing by zero, and the clamp keeps the result within the
      // integer field.
      Probe.lfWidth = static_cast<int32_t>(std::clamp(Probe.lfWidth * 1000.0 / std::max(Height, 1.0), -1e6, 1e6));
      const std::shared_ptr<const TSizedFont> Sized = TSizedFont::Get(Probe, FDpi);
      const std::vector<int32_t> Own =
          Unicode || IsWide ? Sized->Advances(Wide) : Sized->Advances(Sized->DecodeBytes(Narrow));
      // A zero height is the face's default size, 12 points.
      const double Scale = (Height > 0 ? Height : 12.0 * FDpi / 72.0) / 1000.0;
      std::fill(Dx.begin(), Dx.end(), 0.0);
      // The font may return more or fewer advances than the record has characters; surplus ones
      // are ignored and missing ones stay 0. At a height of 20 the scale is 0.02, so an advance of
      // 556 becomes 11.12.
      for (size_t I = 0; I < N && I < Own.size(); ++I) Dx[I] = Own[I] * Scale;
    }
    std::vector<float>& Advances = FAdvances;
    Advances.resize(N);  // every entry is set below
    double W = 0;
    // The mapping does not change while a record is read: its lengths are asked once.
    const TMappingLengths& Mapped = Lengths();
    const double LX = Mapped.X;
    for (uint32_t I = 0; I < N; ++I) {
      // The page gets its advances in page units, while W stays in logical units because the
      // current position is moved by it.
      Advances[I] = static_cast<float>(Dx[I] * LX);
      W += Dx[I];
    }
    const double Esc = FState.Font.lfEscapement / 10.0;
    const double EscRad = Esc * Pi / 180.0;
    TPoint At = Ref;
    // The record's own reference point is ignored in this mode. The position moves along the
    // text's own angle, without the mapping's turn, as it is a logical point: at 90 degrees a
    // width of 50 takes (10, 100) to (10, 50).
    if (FState.TextAlign & TA_UPDATECP) {
      At = FState.CurrentPos;
      FState.CurrentPos.X = ToLogical(At.X + std::cos(EscRad) * W);
      FState.CurrentPos.Y = ToLogical(At.Y - std::sin(EscRad) * W);
    }
    const double Angle = BaselineAngle(Esc, Mapped);
    const TTurn& T = Turn(Angle);
    TExtPoint D = Convert(At.X, At.Y);
    const double WD = W * LX;
    // The mask covers two bits that are read together: TA_RIGHT sets one of them and TA_CENTER
    // both. The start moves back along the baseline: right-aligned text 60 long moves 60 left at 0
    // degrees, and 60 down when it runs upwards at 90.
    switch (FState.TextAlign & TA_CENTER) {
      case TA_RIGHT:
        D.X -= WD * T.Cos, D.Y += WD * T.Sin;
        break;
      case TA_CENTER:
        D.X -= WD / 2 * T.Cos, D.Y += WD / 2 * T.Sin;
        break;
      default:
        break;
    }
    switch (FState.TextAlign & TA_BASELINE) {
      case TA_BASELINE:
        FText->TextAtBaseline = true;
        break;
      case TA_BOTTOM:
      default: {
        // The baseline where the layout and the raster player put it: the sized font's
        // whole-unit ascent below the top, or its descent above the bottom. The PDF face's own
        // fractional ascent would move each run by up to half a pixel, differently per size.
        const TTextMetric& M = TextMetric();
        const bool Bottom = (FState.TextAlign & TA_BASELINE) == TA_BOTTOM;
        // Positive moves from the top down to the baseline, negative from the bottom up. An ascent
        // of 15 at 0.75 gives 11.25, added to y for level text and to x for text running upwards.
        const double B = (Bottom ? -M.tmDescent : M.tmAscent) * Mapped.Y;
        D.X += B * T.Sin, D.Y += B * T.Cos;
        FText->TextAtBaseline = true;
        break;
      }
    }
    if (Glyphs) {
      const std::vector<uint16_t> Numbers(Wide.begin(), Wide.end());
      FText->GlyphTextOut(Numbers, Advances, Dy, Source ? &*Source : nullptr, D.X, D.Y, Angle);
    } else if (Unicode) {
      // From a multi-byte code page the number of characters can differ from the record's count,
      // so the advances are brought to the same length, with 0 for any added.
      Advances.resize(Wide.size(), 0);
      FText->WideExtTextOut(Wide, Advances, D.X, D.Y, Angle);
    } else {
      FText->ExtTextOut(Narrow, Advances, D.X, D.Y, Angle);
    }
  }
  if (Clipped) {
    // The text's own clipping sits inside the device clipping, which stays as it was.
    FPage.GRestore();
    AfterPageRestore();
  }
}

// Forgets all that is believed about the page, so that the first pen, colour and font are written
// in full.
void TEMWParser::InitState() {
  FInterpreter.Reset();
  FClip.clear();
  FSavedClips.clear();
  FTextMode = FInPath = FNullBrush = FClipActive = FChoiceHolds = false;
  FFontChanged = true;
  FLastFillColor = 0xFFFFFFFF;
  FPagePenValid = false;
  FPenWidth = 0;
  FPageClip.clear();
  FPath.clear();
}

void TEMWParser::Execute() {
  if (FData.empty()) throw TPDFException("Metafile not loaded");
  // Everything is checked before the page is touched, in one walk: every record, an EOF
  // record, and the saved states, bounded as in every other metafile reader. A damaged
  // record is reported before too many saved states.
  TEmfRecord R;
  {
    TEmfReader Check(FData.data(), FData.size());
    size_t Depth = 0, Deepest = 0;  // Deepest: the most states saved before a save
    bool SawEof = false;
    while (Check.Next(R)) {
      // Set anew by every record, so it ends up true only if the last one read is the end-of-file
      // record.
      SawEof = R.Type == EMR_EOF;
      if (R.Type == EMR_SAVEDC)
        Deepest = std::max(Deepest, Depth++);
      else if (R.Type == EMR_RESTOREDC)
        Depth = RestoredDepth(Depth, static_cast<int32_t>(DecodeEmfValue(R))).value_or(Depth);
    }
    if (!SawEof) throw EInvalidGraphic("Invalid metafile: no end-of-file record");
    CheckSaveDepth(Deepest);
  }
  FInterpreter.Load(FData.data(), FData.size(), FDpi);
  FPendingMask.reset();
  FText = std::make_unique<TPDFPageText>(FPage);
  FPage.FontNeedsSelection = true;
  FPage.ForgetState();
  InitState();
  // The page's state is PDF's (black fill, black one-unit stroke, no dash) or whatever the
  // content before left; the metafile starts with the device's defaults: a black one-pixel
  // pen and a white brush. Both are written.
  ApplyPen(FState.Pen, true);
  ApplyBrushColor();
  // The interpreter takes each record's effect on the device state and calls the methods below,
  // which do the drawing.
  FInterpreter.Play(*this, true);
  // The end-of-file record leaves text mode as any other record that writes no text.
  BeginRecord(EMR_EOF);
  FPage.EndText();
  // Closes the state that ApplyClip may have left open, so that saves and restores balance for
  // whatever is put on the page next.
  if (FClipActive) FPage.GRestore();
  FClipActive = false;
  FText.reset();
}

// Each of the interpreter's callbacks goes through here before doing its own work. It settles
// whose fill colour the page has, and drops a mask or glyph source that did not meet its record.
void TEMWParser::BeginRecord(uint32_t T) {
  // A mask pairs only with the record right after it.
  if (T != EMR_STRETCHDIBITS) FPendingMask.reset();
  if (FTextMode && !KeepsTextMode(T)) SetTextMode(false);
  if (T == EMR_EXTTEXTOUTA || T == EMR_EXTTEXTOUTW || T == EMR_SMALLTEXTOUT) SetTextMode(true);
  // The characters of shaped glyphs come in a comment right before them.
  if (T != EMR_EXTTEXTOUTW && T != EMR_GDICOMMENT) FGlyphSource.reset();
}

void TEMWParser::Record(const TEmfRecord& R) { Dispatch(R); }

void TEMWParser::SelectObject(const TEmfRecord& R, const TMetafileObject& Object) {
  BeginRecord(R.Type);
  DoSelectObject(Object);
}

// FSavedClips grows and shrinks with the interpreter's own stack of saved states, and RestoreDC
// relies on the two having the same depth.
void TEMWParser::SaveDC(const TEmfRecord& R) {
  BeginRecord(R.Type);
  FSavedClips.push_back(FClip);
}

void TEMWParser::RestoreDC(const TEmfRecord& R, const TMetafileDC& Previous, size_t) {
  BeginRecord(R.Type);
  // The interpreter has already gone back, so its depth is the index of the clipping to bring
  // back. With three states saved, going back one leaves 2 and takes entry 2, while going back
  // three takes entry 0; later entries are discarded.
  const size_t Depth = FInterpreter.SavedDepth();
  FClip = std::move(FSavedClips[Depth]);
  FSavedClips.resize(Depth);
  RestoreState(Previous);
  FFontChanged = true;
  FChoiceHolds = false;
}

void TEMWParser::CreatePatternBrush(const TEmfRecord& R, const TEmfPatternBrush& Pattern, TMetafileBrush& Brush) {
  BeginRecord(R.Type);
  ReadPatternBrush(Pattern, R.Type == EMR_CREATEMONOBRUSH, Brush);
}

// Every other record, its effect on the device state already taken by the interpreter.
void TEMWParser::Dispatch(const TEmfRecord& R) {
  const uint32_t T = R.Type;
  BeginRecord(T);
  if (T == EMR_GDICOMMENT) {
    const TEmfBlock Comment = DecodeEmfComment(R);
    FGlyphSource = DecodeGlyphSource(Comment.Data, Comment.Size);
  }
  TEMWState& S = FState;
  switch (T) {
    case EMR_POLYBEZIER:
    case EMR_POLYGON:
    case EMR_POLYLINE:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIER16:
    case EMR_POLYGON16:
    case EMR_POLYLINE16:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYLINETO16:
      DoPoly(R);
      break;
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
      DoPolyPoly(R);
      break;
    case EMR_POLYDRAW:
    case EMR_POLYDRAW16:
      DoPolyDraw(R);
      break;
    // A new scale sizes the font anew.
    case EMR_SETMAPMODE:
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX:
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM:
      FFontChanged = true;
      break;
    case EMR_SETPIXELV: {
      const TEmfPixel Pixel = DecodeEmfPixel(R);
      const TExtPoint A = P(Pixel.At);
      const uint32_t C = ResolveMetafileColor(Pixel.Color);
      if (!FInPath) NewPath();
      WriteFill(C);
      // Covers one device pixel whatever the mapping. It goes straight to the page and not into
      // FPath, and the colour it used is replaced right after.
      FPage.Rectangle(A.X, A.Y, A.X + FUnitsPerPixelX, A.Y + FUnitsPerPixelY);
      FPage.Fill();
      if (FTextMode)
        ApplyTextColor();
      else
        ApplyBrushColor();
      break;
    }
    case EMR_SETTEXTCOLOR:
      if (FTextMode) ApplyTextColor();
      break;
    case EMR_MOVETOEX:
      // Outside a bracket only the current position changes, and the next drawing record starts
      // from it.
      if (FInPath) MoveTo(P(S.CurrentPos));
      break;
    case EMR_EXCLUDECLIPRECT: {
      // These corners are logical and go through the mapping, unlike the rectangles of a clip
      // region further down.
      const TRect C = DecodeEmfBox(R);
      AddClipStep(RectStep(C.Left, C.Top, C.Right, C.Bottom), RGN_DIFF);
      break;
    }
    case EMR_INTERSECTCLIPRECT: {
      const TRect C = DecodeEmfBox(R);
      AddClipStep(RectStep(C.Left, C.Top, C.Right, C.Bottom), RGN_AND);
      break;
    }
    case EMR_ANGLEARC: {
      const TEmfAngleArc Arc = DecodeEmfAngleArc(R);
      const TPoint C = Arc.Center;
      const double Rad = static_cast<double>(Arc.Radius);
      const double Start = Arc.Start, Sweep = Arc.Sweep;
      // Angles that are no numbers draw nothing; the box stays in doubles.
      if (!std::isfinite(Start) || !std::isfinite(Sweep)) break;
      const TExtRect Box{C.X - Rad, C.Y - Rad, C.X + Rad, C.Y + Rad};
      if (!FInPath) NewPath();
      if (FPath.empty()) MoveTo(P(S.CurrentPos));
      // More than a full turn would only draw over itself, so the drawn sweep is limited. The end
      // position takes the sweep as given: a start of 30 and a sweep of 450 end at 480, which is
      // 120 degrees.
      const double SweepRad = std::clamp(Sweep, -360.0, 360.0) * Pi / 180.0;
      ArcPath(Box, std::fmod(Start, 360.0) * Pi / 180.0, SweepRad, false, true);
      S.CurrentPos = ArcPoint(Box, std::fmod(static_cast<double>(Start) + Sweep, 360.0) * Pi / 180.0);
      StrokeOrEndPath();
      break;
    }
    case EMR_ELLIPSE: {
      const TExtRect B(DecodeEmfBox(R));
      if (!FInPath) NewPath();
      ArcPath(B, 0, 2 * Pi, true, false);
      ClosePath();
      PaintBox();
      break;
    }
    case EMR_RECTANGLE: {
      const TExtRect B(DecodeEmfBox(R));
      if (!FInPath) NewPath();
      if (B.Left == B.Right || B.Top == B.Bottom) break;
      const double L = std::min(B.Left, B.Right), T2 = std::min(B.Top, B.Bottom);
      // The right and bottom edges lie outside a GDI rectangle, so a box from 0 to 10 is outlined
      // from 0 to 9. The corners are put in order first, so that the unit comes off the far sides.
      const double Rt = std::max(B.Left, B.Right) - 1.0, Bt = std::max(B.Top, B.Bottom) - 1.0;
      MoveTo(Convert(L, T2));
      LineTo(Convert(Rt, T2));
      LineTo(Convert(Rt, Bt));
      LineTo(Convert(L, Bt));
      ClosePath();
      PaintBox();
      break;
    }
    case EMR_ROUNDRECT: {
      // In doubles: the corners and the corner size may lie at the ends of the 32-bit range.
      const TEmfRoundRect Round = DecodeEmfRoundRect(R);
      TExtRect B(Round.Box);
      if (B.Left > B.Right) std::swap(B.Left, B.Right);
      if (B.Top > B.Bottom) std::swap(B.Top, B.Bottom);
      const TSize Corner = Round.Corner;
      // The corner size is that of the whole corner ellipse, so it may reach at most the width and
      // height of the box; at that limit the shape is an ellipse.
      const double W = std::min(std::fabs(static_cast<double>(Corner.cx)), B.Right - B.Left),
                   H = std::min(std::fabs(static_cast<double>(Corner.cy)), B.Bottom - B.Top);
      if (!FInPath) NewPath();
      if (W == 0 || H == 0) {
        MoveTo(Convert(B.Left, B.Top));
        LineTo(Convert(B.Right, B.Top));
        LineTo(Convert(B.Right, B.Bottom));
        LineTo(Convert(B.Left, B.Bottom));
      } else {
        // Goes round clockwise on an unturned page. Each line ends where the next arc starts, so
        // the arcs neither move nor join: a box 100 by 40 with corners 20 by 10 runs from (10, 0)
        // to (90, 0), then curves to (100, 5).
        MoveTo(Convert(B.Left + W / 2.0, B.Top));
        LineTo(Convert(B.Right - W / 2.0, B.Top));
        ArcPath({B.Right - W, B.Top, B.Right, B.Top + H}, Pi / 2, -Pi / 2, false, false);
        LineTo(Convert(B.Right, B.Bottom - H / 2.0));
        ArcPath({B.Right - W, B.Bottom - H, B.Right, B.Bottom}, 0, -Pi / 2, false, false);
        LineTo(Convert(B.Left + W / 2.0, B.Bottom));
        ArcPath({B.Left, B.Bottom - H, B.Left + W, B.Bottom}, -Pi / 2, -Pi / 2, false, false);
        LineTo(Convert(B.Left, B.Top + H / 2.0));
        ArcPath({B.Left, B.Top, B.Left + W, B.Top + H}, Pi, -Pi / 2, false, false);
      }
      ClosePath();
      PaintBox();
      break;
    }
    case EMR_ARC:
    case EMR_ARCTO:
    case EMR_CHORD:
    case EMR_PIE:
      DoArc(R);
      break;
    case EMR_LINETO: {
      const TPoint To = DecodeEmfPoint(R);
      if (!FInPath) {
        NewPath();
        MoveTo(P(S.CurrentPos));
      } else if (FPath.empty()) {
        MoveTo(P(S.CurrentPos));
      }
      LineTo(P(To));
      S.CurrentPos = To;
      StrokeOrEndPath();
      break;
    }
    case EMR_BEGINPATH:
      // Any older path is dropped before the bracket opens, and the new one starts at the current
      // position.
      NewPath();
      FInPath = true;
      MoveTo(P(S.CurrentPos));
      break;
    case EMR_ENDPATH:
      // The path is kept for the fill, stroke or clip record to come; a drawing record in between
      // starts a path of its own and drops it.
      FInPath = false;
      break;
    case EMR_CLOSEFIGURE:
      ClosePath();
      break;
    case EMR_FILLPATH:
      // The bracket also ends here, should ENDPATH not have come before. The stroke and paint
      // methods return without painting while FInPath is set, so the records below clear it first
      // too.
      FInPath = false;
      if (!FNullBrush && !FPath.empty()) {
        if (PatternBrush())
          FillPathWithPattern(S.PolyFillMode == ALTERNATE);
        else
          S.PolyFillMode == ALTERNATE ? FPage.EoFill() : FPage.Fill();
        FPath.clear();
      }
      // Matters when there was no brush: the path is still open on the page and is ended without
      // painting.
      NewPath();
      break;
    case EMR_STROKEANDFILLPATH:
      FInPath = false;
      PaintClosedShape();
      NewPath();
      break;
    case EMR_STROKEPATH:
      FInPath = false;
      StrokeOrEndPath();
      NewPath();
      break;
    case EMR_SELECTCLIPPATH: {
      FInPath = false;
      TEMWClipStep Step;
      Step.Path = FPath;
      Step.EvenOdd = S.PolyFillMode == ALTERNATE;
      // The path is copied first and then ended on the page, because applying the clipping may
      // restore and save the page state, which PDF does not allow within a path.
      NewPath();
      if (!Step.Path.empty()) AddClipStep(std::move(Step), DecodeEmfValue(R));
      break;
    }
    case EMR_ABORTPATH:
      NewPath();
      FInPath = false;
      break;
    case EMR_EXTSELECTCLIPRGN: {
      const TEmfClipRegion Region = DecodeEmfClipRegion(R);
      const uint32_t Mode = Region.Mode;
      if (Region.DataSize == 0) {
        // Only a copy of "no region" means anything: it removes the clipping.
        if (Mode == RGN_COPY) {
          FClip.clear();
          ApplyClip();
        }
        break;
      }
      TEMWClipStep Step;
      for (uint32_t I = 0; I < Region.Rects.size(); ++I) {
        const TRect Q = Region.Rects[I];
        // Region rectangles are in device pixels, so they take only the pixel scale and skip the
        // logical mapping. All of them go into a single step, as separate steps would intersect.
        const double L = Q.Left * FUnitsPerPixelX, T2 = Q.Top * FUnitsPerPixelY;
        const double Rt = Q.Right * FUnitsPerPixelX, Bt = Q.Bottom * FUnitsPerPixelY;
        Step.Path.push_back({'m', {{L, T2}}});
        Step.Path.push_back({'l', {{Rt, T2}}});
        Step.Path.push_back({'l', {{Rt, Bt}}});
        Step.Path.push_back({'l', {{L, Bt}}});
        Step.Path.push_back({'h', {}});
      }
      if (Step.Path.empty()) {
        // An empty region clips everything away.
        Step = RectStep(0, 0, 0, 0);
      }
      AddClipStep(std::move(Step), Mode);
      break;
    }
    case EMR_STRETCHBLT:
    case EMR_BITBLT: {
      const TEmfBitmap B = DecodeEmfBitmap(R);
      // Anything with a source goes to DoBitmap. For STRETCHBLT a source size is enough, even if
      // the record carries no bitmap.
      if ((T == EMR_STRETCHBLT && B.CxSrc != 0 && B.CySrc != 0) || (B.Info.Size != 0 && B.Bits.Size != 0)) {
        DoBitmap(T, B);
        break;
      }
      // Without a source bitmap this is a pattern fill (FillRect records it so).
      if (B.Info.Size != 0) break;
      const uint32_t Rop = B.Rop;
      const double X = B.XDest, Y = B.YDest, W = B.CxDest, H = B.CyDest;
      uint32_t Color;
      // Only raster operations that need no source are drawn: the brush, plain black and plain
      // white. Others leave the page as it is.
      if (Rop == 0x00F00021u) {  // PATCOPY
        if (FNullBrush) break;
        Color = ResolveMetafileColor(S.Brush.Color);
      } else if (Rop == 0x00000042u) {  // BLACKNESS
        Color = 0;
      } else if (Rop == 0x00FF0062u) {  // WHITENESS
        Color = 0xFFFFFF;
      } else {
        break;
      }
      if (!FInPath) NewPath();
      if (FLastFillColor != Color) WriteFill(Color);
      MoveTo(Convert(X, Y));
      LineTo(Convert(X + W, Y));
      LineTo(Convert(X + W, Y + H));
      LineTo(Convert(X, Y + H));
      ClosePath();
      if (Rop == 0x00F00021u && PatternBrush())
        FillPathWithPattern(false);
      else
        FPage.Fill();
      FPath.clear();
      if (FTextMode) ApplyTextColor();
      break;
    }
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
      DoText(R);
      break;
    case EMR_SETDIBITSTODEVICE:
    case EMR_STRETCHDIBITS:
      DoBitmap(T, DecodeEmfBitmap(R));
      break;
    default:
      // Attributes and objects (the interpreter's), palettes, regions painted directly and
      // the rest draw nothing here.
      break;
  }
}

}  // namespace quillamy
