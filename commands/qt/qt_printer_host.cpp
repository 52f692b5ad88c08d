/*
 * Connects the print commands to one QPrinter: page setup is read from it and written back to it,
 * the print dialog changes it, and the preview window borrows it. TQtSystemPrinter builds the
 * printer, its host and the print engine and registers the last two process-wide; the dialog
 * runner finds the printer again through that registration. ReadSetup must run before WriteSetup
 * can apply a paper source, since it fills the keyword list that source numbers index.
 */
#include "commands/qt/qt_printer_host.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "commands/control_panel.h"
#include "commands/language_registry.h"
#include "commands/qt/cups_sources.h"
#include "commands/qt/qt_dialog_view.h"
#include "commands/qt/qt_system_printer.h"
#include "layout/qt/qt_preview_dialog.h"
#include "layout/rv_print.h"
#include "platform/qt/qt_guard.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_text.h"

namespace quillamy {

// Without a GUI application there is no state signal to connect to, and the count is then renewed
// only by ReadSetup.
TQtPrinterHost::TQtPrinterHost(QPrinter& Printer) : QPrinter_(Printer), Device_(std::make_unique<TQtPrinter>(Printer)) {
  if (auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    Activated_ =
        QObject::connect(App, &QGuiApplication::applicationStateChanged, Guarded([this](Qt::ApplicationState State) {
                           if (State == Qt::ApplicationActive) PrinterCount_.reset();
                         }));
}

// The connected handler holds this and has no receiver object to end it, so it must be cut before
// the host goes.
TQtPrinterHost::~TQtPrinterHost() { QObject::disconnect(Activated_); }

int TQtPrinterHost::InstalledPrinterCount() {
  if (!PrinterCount_) PrinterCount_ = static_cast<int>(QPrinterInfo::availablePrinterNames().size());
  return *PrinterCount_;
}

TRVPrinter* TQtPrinterHost::Printer() { return Device_.get(); }

bool TQtPrinterHost::ReadSetup(TRVPrinterSetup& Setup) {
  PrinterCount_.reset();
  if (InstalledPrinterCount() == 0) return false;
  const QPrinterInfo Info(QPrinter_);
  // A printer name that matches no installed queue gives a null info; Setup is then left as the
  // caller passed it.
  if (Info.isNull()) return false;
  Setup = TRVPrinterSetup();
  for (const QPageSize& Size : Info.supportedPageSizes())
    Setup.Papers.emplace_back(QStringToUtf8(Size.name()), static_cast<int>(Size.id()));
  Setup.Paper = static_cast<int>(QPrinter_.pageLayout().pageSize().id());
  Setup.Orientation = QPrinter_.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
  TPaperSources Sources = ReadPaperSources(QStringToUtf8(QPrinter_.printerName()));
  SourceKeywords_ = std::move(Sources.Keywords);
  Setup.Sources = std::move(Sources.Sources);
  Setup.Source = Sources.Default;
  // The choice is remembered by keyword, not by number, because the queue's list may have changed
  // since. With keywords A, B, C and B chosen, Source becomes 1; if B is gone, the queue's default
  // stays.
  const auto Chosen = std::find(SourceKeywords_.begin(), SourceKeywords_.end(), ChosenSource_);
  if (!ChosenSource_.empty() && Chosen != SourceKeywords_.end())
    Setup.Source = static_cast<int>(Chosen - SourceKeywords_.begin());
  return true;
}

void TQtPrinterHost::WriteSetup(const TRVPrinterSetup& Setup) {
  QPrinter_.setPageOrientation(Setup.Orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Custom names no fixed size, so the printer keeps the page size it has.
  if (Setup.Paper >= 0 && Setup.Paper != static_cast<int>(QPageSize::Custom))
    QPrinter_.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(Setup.Paper)));
  // With three keywords only 0 to 2 are taken; -1 or 3 leaves the earlier choice in force.
  if (Setup.Source >= 0 && static_cast<size_t>(Setup.Source) < SourceKeywords_.size()) {
    ChosenSource_ = SourceKeywords_[static_cast<size_t>(Setup.Source)];
    SetJobPaperSource(QPrinter_, ChosenSource_);
  }
}

void PreparePrintDialog(QPrintDialog& Dialog, QPrinter& Printer, const TRVPrintDialog& Request) {
  Dialog.setMinMax(Request.MinPage, Request.MaxPage);
  Dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  Dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  Dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
  // The dialog opens on all pages, with the request's page numbers kept ready for a user who
  // switches to a range.
  Printer.setPrintRange(QPrinter::AllPages);
  Printer.setFromTo(Request.FromPage, Request.ToPage);
  Printer.setCopyCount(Request.Copies);
  Printer.setCollateCopies(Request.Collate);
}

void ReadPrintDialog(const QPrintDialog& Dialog, const QPrinter& Printer, TRVPrintDialog& Choice) {
  // Any choice but a page range counts as all pages, and FromPage and ToPage then keep the
  // request's values.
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
  // On cancel the request is unchanged, but the printer already carries the values set for the
  // dialog.
  if (D.exec() != QDialog::Accepted) return false;
  ReadPrintDialog(D, Printer, Dialog);
  return true;
}

bool TQtDialogRunner::ExecutePrintDialog(TRVPrintDialog& Dialog) {
  auto* Host = dynamic_cast<TQtPrinterHost*>(GetPrinterHost());
  return Host && ExecuteQtPrintDialog(Host->QtPrinter(), Dialog, QApplication::activeWindow());
}

std::unique_ptr<TQtPreviewDialog> MakePreviewWindow(QPrinter* Printer, QWidget* Parent, TRVMessageSource Messages) {
  auto Window = std::make_unique<TQtPreviewDialog>(Printer, Parent, std::move(Messages));
  // Mirrored in a right-to-left language, as the other dialogs are.
  if (LanguageIsRightToLeft()) Window->setLayoutDirection(Qt::RightToLeft);
  return Window;
}

int TQtDialogRunner::ShowPreview(TfrmRVPreview& Form) {
  // The window works a form of its own: the command's form lends it the pages and what its
  // Print and Page Setup buttons may do.
  auto* Host = dynamic_cast<TQtPrinterHost*>(GetPrinterHost());
  const std::unique_ptr<TQtPreviewDialog> Window =
      MakePreviewWindow(Host ? &Host->QtPrinter() : nullptr, QApplication::activeWindow(), Form.Messages());
  TQtPreviewDialog& Dialog = *Window;
  TfrmRVPreview& Shown = Dialog.Form();
  Shown.actPrint.Enabled = Form.actPrint.Enabled;
  Shown.rvActionPageSetup1.Enabled = Form.rvActionPageSetup1.Enabled;
  // An unset handler is not copied, so it cannot replace one the window already has.
  if (Form.OnPageSetup) Shown.OnPageSetup = Form.OnPageSetup;
  Shown.ShowPagesOf(Form.rvpp().GetRVPrint());
  Dialog.ShowState();
  const bool Print = Dialog.exec() == QDialog::Accepted;
  // The result goes out twice: in the command form's ModalResult and as the returned mrOk or
  // mrCancel.
  Form.ModalResult = Print ? rvmrOk : rvmrCancel;
  return Print ? mrOk : mrCancel;
}

// The host keeps a reference to the printer and the engine is given the host's device, so each
// must be created after the one it uses.
TQtSystemPrinter::TQtSystemPrinter()
    : Printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      Host_(std::make_unique<TQtPrinterHost>(*Printer_)),
      Print_(std::make_unique<TRVPrint>(Host_->Printer())) {
  SetPrinterHost(Host_.get());
  RVASettings().RVPrint = Print_.get();
}

TQtSystemPrinter::~TQtSystemPrinter() {
  // Each registration is cleared only if it is still this object's own, so one that has since
  // replaced it stays; left in place, ours would point at freed objects.
  if (RVASettings().RVPrint.Get() == Print_.get()) RVASettings().RVPrint = nullptr;
  if (GetPrinterHost() == Host_.get()) SetPrinterHost(nullptr);
}

}  // namespace quillamy
