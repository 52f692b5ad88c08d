/*
 * Turns a print job into metafiles, one a page, and a text log of calls. An open page canvas is
 * what marks a job as running: BeginDoc opens the first, NewPage closes one and opens the next,
 * and EndDoc closes the last, leaving the pages readable until the next BeginDoc or Abort.
 */
#include "platform/host/recording_printer.h"

#include <algorithm>

#include "platform/base/exceptions.h"
#include "platform/graphics/measuring_canvas.h"
#include "platform/graphics/metafile_canvas.h"

namespace quillamy {

TRecordingPrinter::TRecordingPrinter(const TDeviceCaps& ADevice) : Device(ADevice) {}

TRecordingPrinter::~TRecordingPrinter() = default;

TCanvas* TRecordingPrinter::CreateCanvas() {
  Canvases_.push_back(std::make_unique<TMeasuringCanvas>(Device));
  return Canvases_.back().get();
}

void TRecordingPrinter::DoneCanvas(TCanvas* Canvas) {
  std::erase_if(Canvases_, [Canvas](const std::unique_ptr<TCanvas>& C) { return C.get() == Canvas; });
}

TCanvas& TRecordingPrinter::Canvas() {
  if (!Page_) throw EInvalidOperation(SNotPrinting);
  return *Page_;
}

void TRecordingPrinter::SetCopies(int Value) {
  Copies = Value;
  Log += "copies" + std::to_string(Value) + " ";
}

void TRecordingPrinter::StartPage() {
  auto Page = std::make_unique<TMetafile>();
  Page->SetReferenceDpi(Device.LogPixelsX);
  Page->SetWidth(std::max(1, Device.HorzRes));
  Page->SetHeight(std::max(1, Device.VertRes));
  Pages_.push_back(std::move(Page));
  Page_ = std::make_unique<TMetafileCanvas>(*Pages_.back(), Device);
}

void TRecordingPrinter::FinishPage() {
  // Moving the canvas out first empties Page_, so the job no longer counts as printing even if
  // Finish throws.
  std::unique_ptr<TMetafileCanvas> Page = std::move(Page_);
  if (Page) Page->Finish();
}

void TRecordingPrinter::BeginDoc() {
  if (Page_) throw EInvalidOperation(SPrinting);
  Log += "begin ";
  Pages_.clear();
  StartPage();
}

void TRecordingPrinter::NewPage() {
  if (!Page_) throw EInvalidOperation(SNotPrinting);
  Log += "new ";
  FinishPage();
  StartPage();
}

void TRecordingPrinter::EndDoc() {
  if (!Page_) throw EInvalidOperation(SNotPrinting);
  Log += "end ";
  FinishPage();
}

void TRecordingPrinter::Abort() {
  // Unlike EndDoc this is accepted outside a job too, where it drops the finished pages of the
  // last one.
  Log += "abort ";
  Page_.reset();
  Pages_.clear();
}

}  // namespace quillamy
