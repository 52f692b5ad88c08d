// The system's printers for the print and page-setup commands through Qt Print Support: the
// installed queues (a PDF writer does not count), the chosen printer's page sizes and
// orientation, and the print dialog (page range, copies, collation).
#pragma once

#include <QMetaObject>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/dialog_runner.h"
#include "commands/print_actions.h"
#include "layout/rv_preview_dialog.h"

class QPrinter;
class QPrintDialog;
class QWidget;

namespace quillamy {

class TQtPrinter;
class TQtPreviewDialog;

class TQtPrinterHost : public TRVPrinterHost {
 public:
  // Printer is not owned and must outlive the host.
  explicit TQtPrinterHost(QPrinter& Printer);
  ~TQtPrinterHost() override;
  TQtPrinterHost(const TQtPrinterHost&) = delete;
  TQtPrinterHost& operator=(const TQtPrinterHost&) = delete;
  // Read from the print system once, and again after the program was in the background (where
  // printers are added and removed) or the printer's setup is read: the print commands ask
  // after every key, and each reading is a round trip to the print server.
  int InstalledPrinterCount() override;
  TRVPrinter* Printer() override;
  // Papers: the printer's page sizes, numbered by Qt's page-size ids; sources: the CUPS
  // queue's input slots, numbered in the queue's order (none without a print server).
  bool ReadSetup(TRVPrinterSetup& Setup) override;
  // A chosen source goes to the printer's next jobs.
  void WriteSetup(const TRVPrinterSetup& Setup) override;
  // The printer the print dialog sets up.
  QPrinter& QtPrinter() { return QPrinter_; }

 private:
  QPrinter& QPrinter_;
  std::unique_ptr<TQtPrinter> Device_;
  std::optional<int> PrinterCount_;
  QMetaObject::Connection Activated_;
  // The slots of the last read, and the one chosen (-1: the queue's default).
  std::vector<std::string> SourceKeywords_;
  std::string ChosenSource_;
};

// The print dialog's starting state from the command's request, and the user's choice back.
void PreparePrintDialog(QPrintDialog& Dialog, QPrinter& Printer, const TRVPrintDialog& Request);
void ReadPrintDialog(const QPrintDialog& Dialog, const QPrinter& Printer, TRVPrintDialog& Choice);
// Shows QPrintDialog modally over Parent; true with the choice when accepted.
bool ExecuteQtPrintDialog(QPrinter& Printer, TRVPrintDialog& Dialog, QWidget* Parent = nullptr);

// The "Print Preview" window with Messages' texts (the command language's by default), mirrored
// in a right-to-left language; its page setup on Printer (null: none).
std::unique_ptr<TQtPreviewDialog> MakePreviewWindow(QPrinter* Printer, QWidget* Parent = nullptr,
                                                    TRVMessageSource Messages = PreviewMessage);

}  // namespace quillamy
