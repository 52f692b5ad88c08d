#include "commands/qt/qt_printer_host.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/qt/qt_printer.h"

namespace quillamy {

TQtPrinterHost::TQtPrinterHost(QPrinter& Printer)
    : QPrinter_(Printer), Device_(std::make_unique<TQtPrinter>(Printer)) {}

TQtPrinterHost::~TQtPrinterHost() = default;

int TQtPrinterHost::InstalledPrinterCount() { return static_cast<int>(QPrinterInfo::availablePrinterNames().size()); }

TRVPrinter* TQtPrinterHost::Printer() { return Device_.get(); }

bool TQtPrinterHost::ReadSetup(TRVPrinterSetup& Setup) {
  if (InstalledPrinterCount() == 0) return false;
  const QPrinterInfo Info(QPrinter_);
  if (Info.isNull()) return false;
  Setup = TRVPrinterSetup();
  for (const QPageSize& Size : Info.supportedPageSizes())
    Setup.Papers.emplace_back(Size.name().toStdString(), static_cast<int>(Size.id()));
  Setup.Paper = static_cast<int>(QPrinter_.pageLayout().pageSize().id());
  Setup.Orientation = QPrinter_.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
  return true;
}

void TQtPrinterHost::WriteSetup(const TRVPrinterSetup& Setup) {
  QPrinter_.setPageOrientation(Setup.Orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (Setup.Paper >= 0 && Setup.Paper != static_cast<int>(QPageSize::Custom))
    QPrinter_.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(Setup.Paper)));
}

void PreparePrintDialog(QPrintDialog& Dialog, QPrinter& Printer, const TRVPrintDialog& Request) {
  Dialog.setMinMax(Request.MinPage, Request.MaxPage);
  Dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  Dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  Dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
  Printer.setPrintRange(QPrinter::AllPages);
  Printer.setFromTo(Request.FromPage, Request.ToPage);
  Printer.setCopyCount(Request.Copies);
  Printer.setCollateCopies(Request.Collate);
}

void ReadPrintDialog(const QPrintDialog& Dialog, const QPrinter& Printer, TRVPrintDialog& Choice) {
  Choice.AllPages = Dialog.printRange() != QAbstractPrintDialog::PageRange;
  if (!Choice.AllPages) {
    Choice.FromPage = Dialog.fromPage();
    Choice.ToPage = Dialog.toPage();
  }
  Choice.Copies = Printer.copyCount();
  Choice.Collate = Printer.collateCopies();
}

bool ExecuteQtPrintDialog(QPrinter& Printer, TRVPrintDialog& Dialog, QWidget* Parent) {
  QPrintDialog D(&Printer, Parent);
  PreparePrintDialog(D, Printer, Dialog);
  if (D.exec() != QDialog::Accepted) return false;
  ReadPrintDialog(D, Printer, Dialog);
  return true;
}

}  // namespace quillamy
