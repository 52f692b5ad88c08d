// preview: opens the Print Preview dialog for a document, paginated for a printer, and prints
// it when the dialog's Print button is pressed.
//   preview FILE [--pdf OUT.pdf] [--print] [--shot OUT.png]
// FILE is whatever the publisher reads (a project, RVF, RTF, HTML or text), read the way it
// reads it; the pages have the document's margins (a project's or an RTF file's page setup),
// else the publisher's. The printer is the system's default one, or with --pdf a PDF file.
// --print presses Print at once (the pages go to the printer without a look); --shot saves the
// dialog's picture and closes it.
#include <QAction>
#include <QApplication>
#include <QPrinter>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/document_session.h"
#include "app/engine_registration.h"
#include "app/publish_job.h"
#include "layout/qt/qt_preview_dialog.h"
#include "layout/rv_print.h"
#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"
#include "model/rv_style.h"
#include "platform/base/streams.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_printer.h"
#include "tools/tool_help.h"

namespace quillamy {
namespace {

constexpr const char* Usage = "usage: preview FILE [--pdf OUT.pdf] [--print] [--shot OUT.png]";

int Fail(const std::string& Message) {
  std::fprintf(stderr, "preview: %s\n", Message.c_str());
  return 1;
}

// The document as the publisher reads it, copied into Viewer (the printer lays a viewer's
// document out); Session keeps its page settings.
void Load(TDocumentSession& Session, TViruZovi& Viewer, const std::filesystem::path& File) {
  LoadPublishInput(Session, File);
  TMemoryStream Copy;
  Session.SaveRVFToStream(Copy);
  Copy.Seek(0, soBeginning);
  // The copy is read as the session's editor would: its options (string tags ...) and RVF options.
  Viewer.SetOptions(Session.Rich().GetOptions());
  Viewer.SetRVFOptions(TDocumentSession::EditorRVFOptions);
  if (!Viewer.LoadRVFFromStream(Copy))
    throw std::runtime_error(File.string() + ": the document does not copy: " + Viewer.RVData()->GetLastFileError());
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

  TQtApplication App(Argc, Argv);
  RegisterEngine();
  TDocumentSession Session;
  TRVStyle Style;
  TViruZovi Viewer;
  Viewer.SetStyle(&Style);
  try {
    Load(Session, Viewer, File);
  } catch (const std::exception& E) {
    return Fail("cannot read " + std::string(E.what()));
  }
  // What the publisher would say of the document, so that nothing is left out unnoticed.
  for (const std::string& Warning : LoadWarnings(Session))
    std::fprintf(stderr, "preview: warning: %s: %s\n", File.c_str(), Warning.c_str());

  QPrinter Printer(QPrinter::HighResolution);
  if (!Pdf.empty()) {
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(QString::fromStdString(Pdf));
  }
  TQtPrinter Device(Printer);
  TRVPrint Print(&Device);
  Print.LeftMarginMM = Session.LeftMargin;
  Print.RightMarginMM = Session.RightMargin;
  Print.TopMarginMM = Session.TopMarginMM;
  Print.BottomMarginMM = Session.BottomMarginMM;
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
      if (!Dialog.grab().save(QString::fromStdString(Shot)))
        std::fprintf(stderr, "preview: cannot write %s\n", Shot.c_str());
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
