// One page of the PDF being generated: its size, its drawing canvas, its content as a list
// of operator lines, its link annotations, and the writing of its objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_annotation.h"
#include "pdf/writer_utils.h"
#include "platform/base/geometry.h"
#include "platform/base/object_list.h"
#include "platform/graphics/device_caps.h"

namespace quillamy {

class TDeflater;
class TPDFDocument;
class TPDFFontLedger;
class TPDFResourceObject;
class TMetafile;
class TMetafileCanvas;

struct TPageSizeInfo {
  const char* Name;
  int Width, Height;  // points, portrait
};
// Kinds 1..19; kind 0 is "UserDefined".
constexpr int PageSizeKindCount = 20;
const TPageSizeInfo& PageSizeInfo(int Kind);

// Text that a page's text output holds back (a run of glyphs that the next text on its line
// may continue); the page has it written before anything else is added or read.
class TPDFPendingText {
 public:
  virtual ~TPDFPendingText() = default;
  virtual void WritePending() = 0;
};

class TPDFPage {
 public:
  explicit TPDFPage(TPDFDocument* Document);
  ~TPDFPage();
  TPDFPage(const TPDFPage&) = delete;
  TPDFPage& operator=(const TPDFPage&) = delete;

  TPDFDocument* Document() const { return FDocument; }
  int ObjectNumber = 0;

  // ---- size and orientation
  // TPDFException "Page in progress" once drawing has begun.
  void SetSize(int Kind);
  int Size() const { return FSize; }
  // A user-defined size (kind 0) in points, portrait or as the orientation turns it.
  void SetUserSize(int WidthPt, int HeightPt);
  void SetOrientation(int Value);  // 0 portrait, 1 landscape
  int Orientation() const { return FOrientation; }
  // Drawing units: points times the scale, halves to even.
  int Width() const;
  int Height() const;
  int WidthPt() const { return FWidthPt; }
  int HeightPt() const { return FHeightPt; }
  double Scale() const { return FScale; }
  bool DrawingBegun() const { return FDrawingBegun; }

  // ---- canvas and lifecycle (called by the document)
  // TPDFException "Canvas for this page already created" when the page has a metafile.
  void CreateCanvas();
  void FreeCanvas();
  // The canvas for the caller to draw on (nil when there is none); once handed out, a size
  // change no longer replaces it.
  TMetafileCanvas* HandOutCanvas();
  TMetafile* Metafile() const { return FMetafile.get(); }
  // The device the page's metafile is made for: the page's resolution and size.
  TDeviceCaps ReferenceDevice() const;
  int Resolution() const { return FResolution; }
  // Converts the drawing into content operators and drops the metafile: FinishDrawing, then
  // ConvertDrawing.
  void ClosePage();
  // Runs the drawing left for later (SetDrawing), completes the metafile (raising what goes
  // wrong) and takes it from the canvas.
  void FinishDrawing();
  // Draw draws the page on its canvas when the drawing is finished.
  void SetDrawing(std::function<void(TMetafileCanvas& Canvas)> Draw);
  // Turns the finished metafile into content operators.
  void ConvertDrawing();
  // Pages finished on workers: the work on the document that the page's drawing asked for
  // (its object number, links and destinations), done on the ordered lane, in page order.
  // The links are then final: their objects' text is made there (Prepare).
  void TakeTurn();
  // Pages finished on workers, on any thread before the page's turn: converts the finished
  // drawing when it needs nothing of the document but fonts already made (see
  // TPDFFontLedger). A conversion that needs its turn leaves the page as it was and returns
  // false: what it missed (a font, a picture) may be made by an earlier page's turn meanwhile.
  bool ConvertAhead();
  // In the page's turn, before TakeTurn: hands over what ConvertAhead did with the fonts, or
  // undoes the conversion when a page before this one settled a width another way; either
  // way ConvertDrawing then finishes the page.
  void SettleAhead();
  // The ledger of the conversion under way; null outside conversions.
  TPDFFontLedger* FontLedger() const { return FLedger; }
  // Raises EConvertInTurn in a conversion ahead of the page's turn: the caller is about to
  // change the document (add a picture).
  void RequireTurn();
  // Ends the content as Save would and keeps it deflated: the pages of a long document wait
  // for the end of the file as compressed bytes only. Drawing on the page afterwards takes the
  // content back (without its last "Q").
  void FinishContent();
  // The same with a deflater of the caller's (a worker's own).
  void FinishContent(TDeflater& Deflater);
  void Save();
  void NumberResources();

  // ---- links
  // Rect in drawing units; TPDFException "URL cannot be empty" before anything is registered.
  // A javascript:, vbscript: or data: target becomes no action: null, and nothing is added.
  // While the document finishes pages on workers, a link drawn with the page is made in the
  // page's turn (TakeTurn), and these answer null.
  TPDFActionAnnotation* AddURLLink(const TRect& Rect, const std::string& URL);
  // A jump to the document's destination Name (TPDFDocument::AddDestination).
  TPDFActionAnnotation* AddGoToLink(const TRect& Rect, const std::string& Name);
  // Registers the place X, Y (drawing units) of this page as the document's destination Name.
  void AddDestination(const std::string& Name, int X, int Y);
  TObjectList<TPDFCustomAnnotation>& Annotations() { return FAnnotations; }

  // ---- conversions (each sets the drawing-begun flag)
  double ToPdfX(double X);
  double ToPdfY(double Y);
  double ToDeviceX(double X);
  double ToDeviceY(double Y);

  // ---- content and graphics state
  // The content is kept as the text it is written as: one line per operator, CR LF after each.
  void AppendOperator(std::string_view Line) {
    if (FContentFinished) ReopenContent();
    if (FPendingText) FlushPendingText();
    FContent.append(Line);
    FContent.append("\r\n");
  }
  const std::string& ContentText() {
    if (FContentFinished) ReopenContent();
    FlushPendingText();
    return FContent;
  }
  // The content's lines, for tests and tools.
  std::vector<std::string> Content();
  void SetPendingText(TPDFPendingText* Text) { FPendingText = Text; }
  TPDFPendingText* PendingText() const { return FPendingText; }
  void FlushPendingText() {
    if (TPDFPendingText* P = FPendingText) {
      FPendingText = nullptr;
      P->WritePending();
    }
  }
  // Counts the text objects ended ("ET"): text positions do not outlive their object.
  int TextObjectsEnded() const { return FTextObjectsEnded; }
  void GSave();
  void GRestore();
  int GraphicsDepth() const { return FDepth; }
  // Counts the "Q" operators written; callers that cache graphics state compare it to know
  // that the state they remember may have been restored away.
  int RestoreCount() const { return FRestoreCount; }
  void EndText();

  void Concat(double A, double B, double C, double D, double E, double F);
  void Translate(double X, double Y);
  void Rotate(double Angle);
  void SetLineWidth(double W);
  void SetDash(const std::string& Dash);
  void SetRGBFillColor(double R, double G, double B);
  void SetRGBStrokeColor(double R, double G, double B);
  void SetRGBColor(double R, double G, double B);

  void MoveToPt(double X, double Y);
  void LineToPt(double X, double Y);
  void CurveToPt(double X1, double Y1, double X2, double Y2, double X3, double Y3);
  void RectanglePt(double X, double Y, double W, double H);
  void ClosePath();
  void EllipsePt(double X1, double Y1, double X2, double Y2);
  void ArcSegment(bool MoveFirst, double CX, double CY, double RX, double RY, double Start, double Sweep);
  TExtPoint ArcByPointsPt(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4);
  TExtPoint ArcByAnglesPt(double X1, double Y1, double X2, double Y2, double A, double B);
  void PiePt(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4);

  void MoveTo(double X, double Y);
  void LineTo(double X, double Y);
  void CurveTo(double X1, double Y1, double X2, double Y2, double X3, double Y3);
  void Rectangle(double X1, double Y1, double X2, double Y2);
  void Ellipse(double X1, double Y1, double X2, double Y2);
  void RoundRect(int X1, int Y1, int X2, int Y2, int W, int H);
  TExtPoint ArcByPoints(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4);
  TExtPoint ArcByAngles(double X1, double Y1, double X2, double Y2, double A, double B);
  void Pie(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4, double Y4);

  void Stroke() { PaintOp("S"); }
  void Fill() { PaintOp("f"); }
  void EoFill() { PaintOp("f*"); }
  void FillAndStroke() { PaintOp("B"); }
  void EoFillAndStroke() { PaintOp("B*"); }
  void NewPath() { PaintOp("n"); }
  void Clip() { PaintOp("W"); }

  // Index into the document's image list; TPDFException "Out of range" for a bad index.
  void ShowImagePt(int Index, double X, double Y, double W, double H, double Angle);
  void ShowImage(int Index, double X, double Y, double W, double H, double Angle);

  // ---- resources used by the page
  void UseFont(TPDFResourceObject* Font);
  const std::vector<TPDFResourceObject*>& UsedFonts() const { return FUsedFonts; }
  const std::vector<int>& UsedImages() const { return FUsedImages; }
  bool ProcSetText = false, ProcSetImageB = false, ProcSetImageC = false;

  // ---- text state shared with the text output
  bool InText() const { return FInText; }
  void SetInText(bool Value) { FInText = Value; }
  int FontDepth = 0;
  bool FontNeedsSelection = true;
  // The font operator in effect ("/TT1 12 Tf"), empty when unknown: a selection of the very
  // same font and size is not written again.
  std::string WrittenFont;
  // Forgets the colours and font in effect: what comes next may run in another state.
  void ForgetState();

 private:
  void Op(std::initializer_list<double> Operands, const char* Operator, bool ClosesText = true);
  // A colour operator, left out when that colour is already in effect.
  void ColorOp(std::initializer_list<double> Operands, const char* Operator);
  void PaintOp(const char* Operator);
  // Quarter curves from parameter A over D radians, the move only before the first.
  TExtPoint SweepArc(double CX, double CY, double RX, double RY, double A, double D);
  void WriteContentStream();
  void FinishContent(const std::function<std::string(const std::string&)>& Deflate);
  // Runs Work now, or in the page's turn while the document finishes pages on workers.
  void AtTurn(std::function<void()> Work);
  // The conversion proper: the drawing's operators go before the content the page has, and
  // the drawing's bytes stay in FDrawing.
  void Convert(TPDFFontLedger& Ledger);
  // A conversion ahead of the turn: its ledger, and what it may have to undo.
  struct TAhead {
    std::unique_ptr<TPDFFontLedger> Ledger;
    // The page as the conversion found it.
    std::string Content;
    int TextObjectsEnded = 0, Depth = 0, RestoreCount = 0, FontDepth = 0;
    bool InText = false, FontNeedsSelection = false, DrawingBegun = false;
    bool ProcSetText = false, ProcSetImageB = false, ProcSetImageC = false;
    std::string Dash, FillColor, StrokeColor, WrittenFont;
    std::vector<std::pair<std::string, std::string>> SavedColors;
    std::vector<TPDFResourceObject*> UsedFonts;
    std::vector<int> UsedImages;
    size_t TurnWork = 0;
  };
  void SaveState(TAhead& Saved) const;
  void RestoreState(TAhead& Saved);
  // After a size change: a canvas not yet handed out is replaced by one of the new size.
  void ResizeCanvas();
  void MakeCanvas();

  TPDFDocument* FDocument;
  int FResourcesNumber = 0, FContentNumber = 0;
  int FSize = 2, FOrientation = 0;
  int FWidthPt = 595, FHeightPt = 842;
  int FResolution = 72;
  double FScale = 1;
  std::unique_ptr<TMetafile> FMetafile;
  // The finished drawing waiting for ConvertDrawing, and its resolution.
  std::string FDrawing;
  int FDrawingDpi = 0;
  bool FDrawingFinished = false;
  std::vector<std::function<void()>> FTurnWork;
  bool FDeferToTurn = false;
  TPDFFontLedger* FLedger = nullptr;
  std::unique_ptr<TAhead> FAhead;
  std::unique_ptr<TMetafileCanvas> FCanvas;
  bool FCanvasHandedOut = false;
  std::function<void(TMetafileCanvas& Canvas)> FDraw;
  bool FDrawingBegun = false;

  std::string FContent;
  // After FinishContent: the content deflated, and its length before.
  bool FContentFinished = false;
  std::string FDeflatedContent;
  size_t FFinishedLength = 0;
  void CloseContent();
  void ReopenContent();
  TPDFPendingText* FPendingText = nullptr;
  int FTextObjectsEnded = 0;
  int FDepth = 0;
  int FRestoreCount = 0;
  bool FInText = false;
  std::string FCurrentDash = "[] 0";
  // The fill and stroke colour operators in effect (empty: unknown), saved by "q".
  std::string FFillColor, FStrokeColor;
  std::vector<std::pair<std::string, std::string>> FSavedColors;
  std::string FOperatorRoom;  // the line of the operator being written, its room kept

  TObjectList<TPDFCustomAnnotation> FAnnotations;
  std::vector<TPDFResourceObject*> FUsedFonts;
  std::vector<int> FUsedImages;
};

class TPDFPages {
 public:
  explicit TPDFPages(TPDFDocument* Document) : FDocument(Document) {}
  TPDFPage* Add();
  int Count() const { return FPages.Count(); }
  // EListError for a bad index.
  TPDFPage* GetPage(int Index) const { return FPages[Index]; }
  int IndexOf(const TPDFPage* Page) const { return FPages.IndexOf(Page); }
  void Clear() { FPages.Clear(); }

 private:
  TPDFDocument* FDocument;
  TObjectList<TPDFPage> FPages;
};

}  // namespace quillamy
