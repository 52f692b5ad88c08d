// The system's printer through Qt Print Support: a QPrinter (a CUPS queue, or a PDF file with
// QPrinter::PdfFormat) behind the printer interface of printing. Pages are drawn in vectors
// through the printer's QPainter (text stays text). A printer that writes a file (a PDF)
// writes it beside the target and puts it in place at EndDoc: an aborted or failed job leaves
// the previous file of that name as it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/device_caps.h"
#include "platform/host/printer.h"

class QPainter;
class QPrinter;

namespace quillamy {

class TAtomicFileStream;
class TQtPainterCanvas;

class TQtPrinter : public TRVPrinter {
 public:
  // Printer is not owned and must outlive this object.
  explicit TQtPrinter(QPrinter& Printer);
  ~TQtPrinter() override;

  // The printer's resolution, printable area and sheet, as a device reports them.
  TDeviceCaps DeviceCaps() const;

  TCanvas* CreateCanvas() override;
  void DoneCanvas(TCanvas* Canvas) override;
  int32_t PageWidth() override;
  int32_t PageHeight() override;
  int32_t PhysicalOffsetX() override;
  int32_t PhysicalOffsetY() override;
  int32_t PhysicalWidth() override;
  int32_t PhysicalHeight() override;
  // Raises EInvalidOperation outside a job.
  TCanvas& Canvas() override;
  void SetTitle(const std::string& Title) override;
  int GetCopies() override;
  void SetCopies(int Copies) override;
  bool CanMakeCopies() override;
  // Raises EInvalidOperation when a job runs already or the printer refuses to start one, and
  // EFCreateError when its output file cannot be made.
  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;

 private:
  void StartPage();
  // Ends the painting and gives the printer its own output file name back.
  void EndPainting();

  QPrinter& Printer_;
  std::unique_ptr<QPainter> Painter_;
  // The file being written for a printer with an output file, and the name it had.
  std::unique_ptr<TAtomicFileStream> Output_;
  std::string OutputName_;
  TDeviceCaps JobCaps_;
  // The canvas of the page being printed; each page starts with a fresh one.
  std::unique_ptr<TQtPainterCanvas> Page_;
  std::vector<std::unique_ptr<TCanvas>> Canvases_;
};

}  // namespace quillamy
