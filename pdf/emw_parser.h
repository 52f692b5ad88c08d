// TEMWParser: turns one page's enhanced metafile into content operators of the page. The page
// creates one when it is closed, loads the page's metafile and, when the picture has a size,
// lets it write the operators.
//
// The metafile interpreter reads the records and keeps the device state (mapping, world
// transform, attributes, the selected objects by value, the saved states); the converter is
// its sink: it keeps the clipping as GDI defines it, in drawing units, and writes the PDF
// state only when it changes. Coordinates go logical -> world transform -> window and
// viewport mapping -> device pixels -> drawing units, so rotation and shear are honoured;
// arcs and ellipses are built as curves in logical space and transformed point by point.
// Bitmap records become document images (metafile_bitmaps.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pdf/writer_utils.h"
#include "platform/base/geometry.h"
#include "platform/fonts/log_font.h"
#include "platform/fonts/symbol_encodings.h"
#include "platform/fonts/text_metrics.h"
#include "platform/graphics/font.h"
#include "platform/graphics/glyph_source.h"
#include "platform/graphics/metafile_interpreter.h"
#include "platform/graphics/world_transform.h"

namespace quillamy {

class TPDFPage;
class TPDFPageText;
class TPixelBuffer;
class TMetafile;
class TEmfRecord;

// The pen and brush the converter draws with: the interpreter's.
using TEMWPen = TMetafilePen;
using TEMWBrush = TMetafileBrush;

// A rectangle of logical coordinates kept in doubles.
struct TExtRect {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  TExtRect() = default;
  TExtRect(double L, double T, double R, double B) : Left(L), Top(T), Right(R), Bottom(B) {}
  explicit TExtRect(const TRect& R) : Left(R.Left), Top(R.Top), Right(R.Right), Bottom(R.Bottom) {}
};

// One element of a path in drawing units: 'm', 'l', 'c' (three points) or 'h'.
struct TEMWPathOp {
  char Op = 'm';
  TExtPoint P[3];
};

// A clipping is the intersection of its steps; each step is a path that clips with the
// nonzero rule, or with even-odd (which also serves "everything but" for excluded areas).
struct TEMWClipStep {
  std::vector<TEMWPathOp> Path;
  bool EvenOdd = false;
};

// The state context: what a device context holds and SAVEDC keeps (the interpreter's; the
// clipping, kept in drawing units, is the converter's own).
using TEMWState = TMetafileDC;

// A COLORREF as drawn: a palette index (PALETTEINDEX) through the system's default palette.
uint32_t ResolveMetafileColor(uint32_t C);

class TEMWParser : private TMetafileSink {
 public:
  explicit TEMWParser(TPDFPage& Page);
  ~TEMWParser();
  TEMWParser(const TEMWParser&) = delete;
  TEMWParser& operator=(const TEMWParser&) = delete;

  // Takes the metafile's records; its reference resolution gives the device pixels.
  void LoadMetafile(const TMetafile& Metafile);
  // Raw EMF bytes recorded on a device of Dpi pixels per inch (0: from the header).
  void LoadData(std::string Emf, int Dpi = 0);
  // The loaded bytes handed back (their memory serves the next page); nothing is loaded after.
  std::string TakeData();
  // The size of the drawing in drawing units from the header bounds, plus 1; 0 before a
  // load.
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Writes the operators. Every record is checked before anything is written, so a damaged
  // metafile raises EInvalidGraphic and leaves the page as it was.
  void Execute();

  // ---- read by tests
  const TEMWState& State() const { return FState; }
  // The point conversion: logical -> drawing units.
  TExtPoint Convert(double X, double Y) const;

 private:
  void InitState();
  // The interpreter's callbacks.
  void Record(const TEmfRecord& R) override;
  void SelectObject(const TEmfRecord& R, const TMetafileObject& Object) override;
  void SaveDC(const TEmfRecord& R) override;
  void RestoreDC(const TEmfRecord& R, const TMetafileDC& Previous, size_t DepthBefore) override;
  void CreatePatternBrush(const TEmfRecord& R, const TEmfPatternBrush& Pattern, TMetafileBrush& Brush) override;
  // What every record does to the page before its own work: a pending mask dropped, text
  // mode left or entered.
  void BeginRecord(uint32_t Type);
  void Dispatch(const TEmfRecord& R);
  // Mapping
  void Mapping(double& A, double& B, double& C, double& D, double& E, double& F) const;
  double LengthX() const;  // drawing units per logical unit along x
  double LengthY() const;
  // What the mapping gives lengths and the baseline, worked out again only when the mapping
  // changed: nearly every record asks, and a page's mapping seldom changes.
  struct TMappingLengths {
    TDeviceMatrix Matrix;  // the interpreter's, as they were worked out for
    bool Known = false;
    double X = 1, Y = 1, Rotation = 0;
  };
  const TMappingLengths& Lengths() const;
  // The angle of a text's baseline in degrees (-180, 180]: its escapement turned as the
  // mapping turns it.
  static double BaselineAngle(double EscapementDegrees, const TMappingLengths& Lengths);
  // The sine and cosine of a baseline angle in degrees, kept for the next text at that angle.
  struct TTurn {
    double Angle = 0;
    bool Known = false;
    double Sin = 0, Cos = 1;
  };
  const TTurn& Turn(double AngleDegrees);
  // Page state
  void SetTextMode(bool Value);
  void ApplyBrushColor();
  void ApplyTextColor();
  void ApplyBkColor();
  void ApplyPenColor();
  void WriteFill(uint32_t Color);
  void ApplyPen(const TEMWPen& Pen, bool Force);
  void ApplyBrush(const TEMWBrush& Brush);
  void ApplyFont(const TLogFont& Font);
  void AfterPageRestore();
  void ApplyClip();
  // After a RESTOREDC: the page given the restored state; Previous is the state before.
  void RestoreState(const TEMWState& Previous);
  // Paths
  void NewPath();
  void MoveTo(TExtPoint P);
  void LineTo(TExtPoint P);
  void CurveTo(TExtPoint A, TExtPoint B, TExtPoint C);
  void ClosePath();
  TExtPoint P(TPoint L) const { return Convert(L.X, L.Y); }
  bool PenVisible() const;
  void StrokeOrEndPath();
  void PaintClosedShape();
  void PaintBox();
  void StrokeAfterPattern();
  // Logical-space curves: an arc of the ellipse in Box from angle A over Sweep (radians,
  // counter-clockwise as seen), with the move to its start when Move. Boxes are doubles:
  // values from the file at the ends of the 32-bit range cannot overflow.
  void ArcPath(const TExtRect& Box, double A, double Sweep, bool Move, bool Line);
  double RadialAngle(const TExtRect& Box, TPoint Radial) const;
  TPoint ArcPoint(const TExtRect& Box, double A) const;
  double ArcSweep(double A1, double A2) const;
  // Records
  void DoPoly(const TEmfRecord& R);
  void DoPolyPoly(const TEmfRecord& R);
  void DoPolyDraw(const TEmfRecord& R);
  void DoArc(const TEmfRecord& R);
  void DoSelectObject(const TMetafileObject& Object);
  void DoText(const TEmfRecord& R);
  // metafile_bitmaps.cpp: the four bitmap records with a source bitmap.
  void DoBitmap(uint32_t Type, const TEmfBitmap& Bitmap);
  void PlaceBitmap(uint32_t Type, const TEmfBitmap& Bitmap, const TEmfBitmap* Mask, bool WhiteIsTransparent);
  void ShowImageAt(int Index, TExtPoint P0, TExtPoint P1, TExtPoint P2);
  // Pattern and hatched brushes (metafile_bitmaps.cpp): the brush of a pattern record, and
  // the current path filled with the brush's hatch lines or its tiled picture inside a
  // clipping of the path.
  void ReadPatternBrush(const TEmfPatternBrush& Pattern, bool Mono, TEMWBrush& Brush);
  bool PatternBrush() const;
  void FillPathWithPattern(bool EvenOdd);
  void WritePath(const std::vector<TEMWPathOp>& Path);
  void SelectPDFFont();
  // How the page shows text of a font: the PDF font's name, style and charset, the em in
  // logical units, the symbol set and the sized font's metrics (asked when text first needs
  // them). Worked out from the font layer's answers alone, which hold for the whole run, so
  // once per font and resolution on each converting thread (the thread hands them on from
  // page to page).
  struct TFontChoice {
    TLogFont Font;
    double Em = 0;
    double GlyphWidthScale = 1;  // an average character width of its own narrows or widens the glyphs
    TSymbolSet Symbols = TSymbolSet::None;
    std::string Name;
    int Charset = 0;
    TFontStyles Style;
    bool MetricKnown = false;
    TTextMetric Metric;
  };
  const TFontChoice& FontChoice(const TLogFont& F);
  // The metrics of the font in effect, for placing text by its top or bottom.
  const TTextMetric& TextMetric();
  struct TThreadKept;
  static TThreadKept& ThreadKept();
  void AddClipStep(TEMWClipStep Step, uint32_t Mode);
  TEMWClipStep RectStep(double X1, double Y1, double X2, double Y2) const;
  TEMWClipStep Outside(TEMWClipStep Step) const;

  TPDFPage& FPage;
  std::unique_ptr<TPDFPageText> FText;
  std::string FData;
  int FDpi = 96;
  int FWidth = 0, FHeight = 0;
  double FUnitsPerPixelX = 1, FUnitsPerPixelY = 1;
  mutable TMappingLengths FLengths;
  TTurn FTurn;

  // The records' reader, owner of the mapping, the objects and the saved states; FState is
  // its device context.
  TMetafileInterpreter FInterpreter;
  TEMWState& FState = FInterpreter.DC();
  // The clipping in force and the clippings the saved states keep (one per saved state).
  std::vector<TEMWClipStep> FClip;
  std::vector<std::vector<TEMWClipStep>> FSavedClips;

  // What the page was last given.
  bool FTextMode = false, FInPath = false, FFontChanged = true, FNullBrush = false;
  std::vector<double> FDx;
  std::vector<float> FAdvances;
  std::u16string FWide;
  std::string FNarrow;
  // The characters behind the next glyph-index text, from the comment before it.
  std::optional<TGlyphSource> FGlyphSource;
  std::map<std::string, bool> FTrueTypeNames;  // IsTrueTypeFont by face name: the page switches often
  std::vector<TFontChoice> FFontChoices;
  int FFontChoicesDpi = 0;  // the resolution FFontChoices were worked out at
  // FFontChoices' entry of the font in effect, while FChoiceHolds: every change of the font
  // goes through ApplyFont or a restored state, which drop it.
  size_t FChoiceNow = 0;
  bool FChoiceHolds = false;
  uint32_t FLastFillColor = 0xFFFFFFFF;  // none yet
  TEMWPen FPagePen;
  bool FPagePenValid = false;
  double FPenWidth = 0;  // drawing units
  bool FClipActive = false;
  std::vector<TEMWClipStep> FPageClip;
  std::vector<TEMWPathOp> FPath;  // the path under construction
  // The first half (SRCAND or SRCPAINT) of a transparent picture, waiting for the second.
  std::optional<TEmfBitmap> FPendingMask;
};

}  // namespace quillamy
