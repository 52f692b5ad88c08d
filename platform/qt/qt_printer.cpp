/*
 * Runs a print job on a QPrinter with one QPainter for all its pages. BeginDoc opens the painter,
 * NewPage advances the sheet and puts a fresh canvas on the same painter, and EndDoc or Abort
 * closes it. Painter_ marks a running job and Page_ a page that can be drawn on. When the printer
 * has an output file name, it is pointed at a temporary file for the job, which only EndDoc
 * commits.
 */
#include "platform/qt/qt_printer.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRect>
#include <QString>
#include <algorithm>

#include "platform/base/atomic_file_stream.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/gdi_consts.h"
#include "platform/graphics/measuring_canvas.h"
#include "platform/qt/qt_painter_canvas.h"
#include "platform/qt/qt_text.h"

namespace quillamy {

namespace {
constexpr const char* SCannotStart = "The printer cannot start printing";
}  // namespace

TQtPrinter::TQtPrinter(QPrinter& Printer) : Printer_(Printer) {}

TQtPrinter::~TQtPrinter() {
  // A job left running is abandoned rather than half sent.
  if (Painter_) Abort();
}

TDeviceCaps TQtPrinter::DeviceCaps() const {
  const int Dpi = std::max(1, Printer_.resolution());
  const QPageLayout Layout = Printer_.pageLayout();
  const QRect Paint = Layout.paintRectPixels(Dpi);
  const QRect Full = Layout.fullRectPixels(Dpi);
  TDeviceCaps C = TDeviceCaps::ForResolution(Dpi, std::max(1, Paint.width()), std::max(1, Paint.height()));
  C.Technology = DT_RASPRINTER;
  C.PhysicalWidth = Full.width();
  C.PhysicalHeight = Full.height();
  // The printable area's corner within the sheet: at 600 dpi a left margin of a quarter inch gives
  // 150.
  C.PhysicalOffsetX = Paint.x();
  C.PhysicalOffsetY = Paint.y();
  return C;
}

TCanvas* TQtPrinter::CreateCanvas() {
  // A canvas for measuring needs no running job; it lives until DoneCanvas gets the same pointer
  // or the printer object goes.
  Canvases_.push_back(std::make_unique<TMeasuringCanvas>(DeviceCaps()));
  return Canvases_.back().get();
}

void TQtPrinter::DoneCanvas(TCanvas* Canvas) {
  std::erase_if(Canvases_, [Canvas](const std::unique_ptr<TCanvas>& C) { return C.get() == Canvas; });
}

int32_t TQtPrinter::PageWidth() { return DeviceCaps().HorzRes; }
int32_t TQtPrinter::PageHeight() { return DeviceCaps().VertRes; }
int32_t TQtPrinter::PhysicalOffsetX() { return DeviceCaps().PhysicalOffsetX; }
int32_t TQtPrinter::PhysicalOffsetY() { return DeviceCaps().PhysicalOffsetY; }
int32_t TQtPrinter::PhysicalWidth() { return DeviceCaps().PhysicalWidth; }
int32_t TQtPrinter::PhysicalHeight() { return DeviceCaps().PhysicalHeight; }

TCanvas& TQtPrinter::Canvas() {
  if (!Page_) throw EInvalidOperation(SNotPrinting);
  return *Page_;
}

void TQtPrinter::SetTitle(const std::string& Title) { Printer_.setDocName(Utf8ToQString(Title)); }
int TQtPrinter::GetCopies() { return Printer_.copyCount(); }
void TQtPrinter::SetCopies(int Copies) { Printer_.setCopyCount(std::max(1, Copies)); }
bool TQtPrinter::CanMakeCopies() { return Printer_.supportsMultipleCopies(); }

void TQtPrinter::StartPage() { Page_ = std::make_unique<TQtPainterCanvas>(*Painter_, JobCaps_); }

void TQtPrinter::BeginDoc() {
  if (Painter_) throw EInvalidOperation(SPrinting);
  OutputName_ = QStringToUtf8(Printer_.outputFileName());
  if (!OutputName_.empty()) {
    Output_ = std::make_unique<TAtomicFileStream>(OutputName_);
    // Must come before the painter begins, because Qt refuses to change the file name while the
    // printer is active.
    Printer_.setOutputFileName(Utf8ToQString(Output_->TempName().string()));
  }
  auto Painter = std::make_unique<QPainter>();
  if (!Painter->begin(&Printer_)) {
    EndPainting();
    throw EInvalidOperation(SCannotStart);
  }
  // Stored only after a successful begin, so a refused start does not count as a running job.
  Painter_ = std::move(Painter);
  JobCaps_ = DeviceCaps();
  StartPage();
}

void TQtPrinter::NewPage() {
  if (!Page_) throw EInvalidOperation(SNotPrinting);
  // The old canvas refers to the painter, so it goes before the sheet changes.
  Page_.reset();
  if (!Printer_.newPage()) {
    Abort();
    throw EInvalidOperation(SCannotStart);
  }
  StartPage();
}

void TQtPrinter::EndPainting() {
  std::unique_ptr<QPainter> Painter = std::move(Painter_);
  // Ending the painter makes the printer idle; only then does Qt accept the old file name back.
  if (Painter && Painter->isActive()) Painter->end();
  if (Output_) Printer_.setOutputFileName(Utf8ToQString(OutputName_));
}

void TQtPrinter::EndDoc() {
  if (!Page_) throw EInvalidOperation(SNotPrinting);
  Page_.reset();
  EndPainting();
  std::unique_ptr<TAtomicFileStream> Output = std::move(Output_);
  // Comes last, since ending the painter is what completes the file's contents.
  if (Output) Output->Commit();
}

void TQtPrinter::Abort() {
  Page_.reset();
  // Comes before the painter ends, as an ordinary end would finish the job. Without a job this is
  // skipped.
  if (Painter_) Printer_.abort();
  EndPainting();
  // The file written so far goes; the one of that name before the job stays.
  Output_.reset();
}

}  // namespace quillamy
