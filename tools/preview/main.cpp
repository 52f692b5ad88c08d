// preview: opens the Print Preview dialog for a document, paginated for a printer, and prints
// it when the dialog's Print button is pressed.
//   preview FILE [--pdf OUT.pdf] [--print] [--shot OUT.png]
// FILE is a native document (.rvf), RTF (.rtf) or text (anything else). The printer is the
// system's default one, or with --pdf a PDF file. --print presses Print at once (the pages go
// to the printer without a look); --shot saves the dialog's picture and closes it.
#include <QApplication>
#include <QAction>
#include <QPrinter>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/engine_registration.h"
#include "layout/qt/qt_preview_dialog.h"
#include "layout/rv_print.h"
#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"
#include "model/rv_style.h"
#include "platform/qt/qt_printer.h"
#include "tools/tool_help.h"

namespace quillamy {
namespace {

constexpr const char* Usage = "usage: preview FILE [--pdf OUT.pdf] [--print] [--shot OUT.png]";

int Fail(const std::string& Message) {
  std::fprintf(stderr, "preview: %s\n", Message.c_str());
  return 1;
}

bool Load(TViruZovi& Viewer, const std::filesystem::path& File) {
  std::string Ext = File.extension().string();
  for (char& C : Ext) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  if (Ext == ".rvf") return Viewer.LoadRVF(File);
  if (Ext == ".rtf") return Viewer.LoadRTF(File);
  return Viewer.LoadText(File, 0, 0, false);
}

int Main(int Argc, char** Argv) {
  std::string File, Pdf, Shot;
  bool PrintAtOnce = false;
  for (int I = 1; I < Argc; ++I) {
    const std::string A = Argv[I];
    if (A == "--pdf" && I + 1 < Argc)
      Pdf = Argv[++I];
    else if (A == "--shot" && I + 1 < Argc)
      Shot = Argv[++I];
    else if (A == "--print")
      PrintAtOnce = true;
    else if (File.empty() && !A.starts_with("--"))
      File = A;
    else
      return Fail(Usage);
  }
  if (File.empty()) return Fail(Usage);
  if (!std::filesystem::is_regular_file(File)) return Fail("cannot read " + File);

  QApplication App(Argc, Argv);
  RegisterEngine();
  TRVStyle Style;
  TViruZovi Viewer;
  Viewer.SetStyle(&Style);
  if (!Load(Viewer, File)) return Fail("cannot read " + File);

  QPrinter Printer(QPrinter::HighResolution);
  if (!Pdf.empty()) {
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(QString::fromStdString(Pdf));
  }
  TQtPrinter Device(Printer);
  TRVPrint Print(&Device);
  Print.AssignSource(*Viewer.RVData(), Style, Viewer.LeftMargin, Viewer.RightMargin, Viewer.TopMargin,
                     Viewer.BottomMargin);
  try {
    Print.FormatPages();
  } catch (const std::exception& E) {
    return Fail(std::string("cannot paginate ") + File + ": " + E.what());
  }

  TQtPreviewDialog Dialog(&Printer);
  Dialog.Form().ShowPagesOf(&Print);
  Dialog.ShowState();
  if (PrintAtOnce) QTimer::singleShot(0, Dialog.PrintAction(), &QAction::trigger);
  if (!Shot.empty())
    QTimer::singleShot(0, &Dialog, [&] {
      if (!Dialog.grab().save(QString::fromStdString(Shot))) std::fprintf(stderr, "preview: cannot write %s\n", Shot.c_str());
      Dialog.reject();
    });
  if (Dialog.exec() != QDialog::Accepted) return 0;
  try {
    Print.Print(std::filesystem::path(File).filename().string(), 1, true);
  } catch (const std::exception& E) {
    return Fail(std::string("cannot print: ") + E.what());
  }
  return 0;
}

}  // namespace
}  // namespace quillamy

int main(int Argc, char** Argv) {
  if (quillamy::AnswersHelp(Argc, Argv, quillamy::Usage)) return 0;
  return quillamy::Main(Argc, Argv);
}
