// The page's drawing surface and its conversion into content operators.
#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font_ledger.h"
#include "pdf/pdf_page.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"

namespace quillamy {

TDeviceCaps TPDFPage::ReferenceDevice() const {
  TDeviceCaps Device = TDeviceCaps::ForResolution(FResolution);
  Device.HorzRes = MulDiv(FWidthPt, Device.LogPixelsX, 72);
  Device.VertRes = MulDiv(FHeightPt, Device.LogPixelsY, 72);
  return Device;
}

void TPDFPage::MakeCanvas() {
  const TDeviceCaps Device = ReferenceDevice();
  FMetafile = std::make_unique<TMetafile>();
  FMetafile->SetReferenceDpi(FResolution);
  FMetafile->SetWidth(Device.HorzRes);
  FMetafile->SetHeight(Device.VertRes);
  FCanvas = std::make_unique<TMetafileCanvas>(*FMetafile, Device);
  // The converter writes a JPEG picture's own data as the page's image.
  FCanvas->SetTakesJpeg(true);
  FCanvas->ReuseBuffer(FDocument->TakeSpareMetafileBuffer());
  FCanvasHandedOut = false;
}

void TPDFPage::CreateCanvas() {
  if (FMetafile) throw TPDFException("Canvas for this page already created");
  MakeCanvas();
}

void TPDFPage::FreeCanvas() {
  FCanvas.reset();
  FMetafile.reset();
}

TMetafileCanvas* TPDFPage::HandOutCanvas() {
  if (FCanvas) FCanvasHandedOut = true;
  return FCanvas.get();
}

void TPDFPage::ResizeCanvas() {
  // A canvas the caller holds stays; nothing has been drawn on one that was not handed out.
  if (!FMetafile || FCanvasHandedOut) return;
  if (FCanvas) FDocument->KeepSpareMetafileBuffer(FCanvas->UnusedBuffer());
  FreeCanvas();
  MakeCanvas();
}

void TPDFPage::ClosePage() {
  FinishDrawing();
  ConvertDrawing();
}

void TPDFPage::SetDrawing(std::function<void(TMetafileCanvas& Canvas)> Draw) {
  if (!FCanvas) throw TPDFException("No canvas for this page");
  FCanvasHandedOut = true;
  FDraw = std::move(Draw);
}

void TPDFPage::FinishDrawing() {
  if (!FMetafile) return;
  if (FDraw && FCanvas) {
    const auto Draw = std::move(FDraw);
    FDraw = nullptr;
    Draw(*FCanvas);
  }
  if (FCanvas) FCanvas->Finish();  // completes the metafile, raising what goes wrong
  FCanvas.reset();
  // The page's metafile is dropped here: its bytes move on to the converter uncopied.
  FDrawingDpi = FMetafile->GetReferenceDpi();
  FDrawing = FMetafile->TakeData();
  FDrawingFinished = true;
  FMetafile.reset();
  FCanvasHandedOut = false;
}

void TPDFPage::SaveState(TAhead& S) const {
  S.Content = FContent;
  S.TextObjectsEnded = FTextObjectsEnded;
  S.Depth = FDepth;
  S.RestoreCount = FRestoreCount;
  S.FontDepth = FontDepth;
  S.InText = FInText;
  S.FontNeedsSelection = FontNeedsSelection;
  S.DrawingBegun = FDrawingBegun;
  S.ProcSetText = ProcSetText;
  S.ProcSetImageB = ProcSetImageB;
  S.ProcSetImageC = ProcSetImageC;
  S.Dash = FCurrentDash;
  S.FillColor = FFillColor;
  S.StrokeColor = FStrokeColor;
  S.WrittenFont = WrittenFont;
  S.SavedColors = FSavedColors;
  S.UsedFonts = FUsedFonts;
  S.UsedImages = FUsedImages;
  S.TurnWork = FTurnWork.size();
}

void TPDFPage::RestoreState(TAhead& S) {
  FContent = std::move(S.Content);
  FTextObjectsEnded = S.TextObjectsEnded;
  FDepth = S.Depth;
  FRestoreCount = S.RestoreCount;
  FontDepth = S.FontDepth;
  FInText = S.InText;
  FontNeedsSelection = S.FontNeedsSelection;
  FDrawingBegun = S.DrawingBegun;
  ProcSetText = S.ProcSetText;
  ProcSetImageB = S.ProcSetImageB;
  ProcSetImageC = S.ProcSetImageC;
  FCurrentDash = std::move(S.Dash);
  FFillColor = std::move(S.FillColor);
  FStrokeColor = std::move(S.StrokeColor);
  WrittenFont = std::move(S.WrittenFont);
  FSavedColors = std::move(S.SavedColors);
  FUsedFonts = std::move(S.UsedFonts);
  FUsedImages = std::move(S.UsedImages);
  // Links the conversion found wait for the turn; the conversion in the turn finds them again.
  FTurnWork.resize(S.TurnWork);
  FPendingText = nullptr;
}

void TPDFPage::Convert(TPDFFontLedger& Ledger) {
  const TRestoreOnExit<TPDFFontLedger*> InConversion(FLedger, &Ledger);
  TEMWParser Parser(*this);
  try {
    Parser.LoadData(std::move(FDrawing), FDrawingDpi);
    if (Parser.Width() >= 1 && Parser.Height() >= 1) {
      EndText();
      std::string Earlier;
      Earlier.swap(FContent);
      Parser.Execute();
      EndText();
      AppendOperator("");
      FContent += Earlier;
    }
  } catch (...) {
    FDrawing = Parser.TakeData();
    throw;
  }
  FDrawing = Parser.TakeData();
}

void TPDFPage::ConvertDrawing() {
  if (!FDrawingFinished) return;
  FDrawingFinished = false;
  {
    TPDFFontLedger Ledger(*FDocument, TPDFFontLedger::TMode::InTurn);
    Convert(Ledger);
    Ledger.Commit();
  }
  FDocument->KeepSpareMetafileBuffer(std::move(FDrawing));
  FDrawing = std::string();
}

bool TPDFPage::ConvertAhead() {
  // Only a page whose links and numbers still wait for its turn, with no text of a caller's
  // held back: what such a conversion does to the page can be undone.
  if (!FDrawingFinished || !FDeferToTurn || FAhead || FPendingText || FContentFinished) return true;
  auto Ahead = std::make_unique<TAhead>();
  SaveState(*Ahead);
  Ahead->Ledger = std::make_unique<TPDFFontLedger>(*FDocument, TPDFFontLedger::TMode::Ahead);
  bool Done = false;
  try {
    Convert(*Ahead->Ledger);
    Done = !Ahead->Ledger->Missed();
  } catch (...) {
    // A drawing that cannot be converted raises its error in the turn, as it does there.
  }
  if (!Done) {
    RestoreState(*Ahead);
    return !Ahead->Ledger->Missed();
  }
  FAhead = std::move(Ahead);
  return true;
}

void TPDFPage::SettleAhead() {
  if (!FAhead) return;
  const std::unique_ptr<TAhead> Ahead = std::move(FAhead);
  if (!Ahead->Ledger->Commit()) {
    RestoreState(*Ahead);
    return;
  }
  FDrawingFinished = false;
  FDocument->KeepSpareMetafileBuffer(std::move(FDrawing));
  FDrawing = std::string();
}

void TPDFPage::RequireTurn() {
  if (FLedger) FLedger->RequireTurn();
}

}  // namespace quillamy
