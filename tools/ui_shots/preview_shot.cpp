/*
 * Formats a document of two paragraphs into pages and shows them in the preview window while Use
 * runs. The locals are declared so that each one outlives those built on it: the window goes
 * first, then the print object, the viewer, the style and the printer device.
 */
#include "tools/ui_shots/preview_shot.h"

#include <QApplication>
#include <QPrinter>

#include "commands/qt/qt_printer_host.h"
#include "layout/qt/qt_preview_dialog.h"
#include "layout/rv_print.h"
#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"
#include "model/rv_data.h"
#include "model/rv_style.h"
#include "platform/qt/qt_printer.h"

namespace quillamy {

void ShowPreviewWindow(const std::function<void(QWidget&)>& Use) {
  QPrinter Printer(QPrinter::ScreenResolution);
  TQtPrinter Device(Printer);
  TRVStyle Style;
  TViruZovi Viewer;
  Viewer.SetStyle(&Style);
  TCustomRVData& D = *Viewer.RVData();
  D.AddAnsiTextTag("Quillamy publishes documents as PDF.", 0, 0, 0);
  D.AddAnsiTextTag("The second page.", 0, 0, 0);
  // Item 1 is the second paragraph; the break before it makes the second page.
  D.SetPageBreakBefore(1, true);
  Viewer.Format();
  TRVPrint Print(&Device);
  Print.AssignSource(*Viewer.RVData(), Style, Viewer.LeftMargin, Viewer.RightMargin, Viewer.TopMargin,
                     Viewer.BottomMargin);
  Print.FormatPages();
  const std::unique_ptr<TQtPreviewDialog> Window = MakePreviewWindow(&Printer);
  Window->Form().ShowPagesOf(&Print);
  Window->ShowState();
  Window->show();
  QApplication::processEvents();
  Use(*Window);
  Window->close();
  QApplication::processEvents();
}

}  // namespace quillamy
