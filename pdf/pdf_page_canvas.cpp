// The page's drawing surface and its conversion into content operators.
#include "pdf/emw_parser.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "platform/base/arith.h"
#include "platform/base/exceptions.h"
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

void TPDFPage::FinishDrawing() {
  if (!FMetafile) return;
  if (FCanvas) FCanvas->Finish();  // completes the metafile, raising what goes wrong
  FCanvas.reset();
  // The page's metafile is dropped here: its bytes move on to the converter uncopied.
  FDrawingDpi = FMetafile->GetReferenceDpi();
  FDrawing = FMetafile->TakeData();
  FDrawingFinished = true;
  FMetafile.reset();
  FCanvasHandedOut = false;
}

void TPDFPage::ConvertDrawing() {
  if (!FDrawingFinished) return;
  FDrawingFinished = false;
  TEMWParser Parser(*this);
  Parser.LoadData(std::move(FDrawing), FDrawingDpi);
  FDrawing = std::string();
  if (Parser.Width() >= 1 && Parser.Height() >= 1) {
    EndText();
    std::string Earlier;
    Earlier.swap(FContent);
    Parser.Execute();
    EndText();
    AppendOperator("");
    FContent += Earlier;
  }
  FDocument->KeepSpareMetafileBuffer(Parser.TakeData());
}

}  // namespace quillamy
