// The print commands on Qt's printer: a document printed into a PDF file through Qt shows the
// header page numbers above the text (pdftotext -layout reads them), the print dialog's choice
// comes back as the command reads it, the paper sources of the print server (none without
// one), and the page setup's header and footer font buttons.
#include "commands/qt/qt_printer_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "commands/control_panel.h"
#include "commands/print_actions.h"
#include "commands/qt/cups_sources.h"
#include "commands/qt/qt_dialog_view.h"
#include "commands/qt/qt_system_printer.h"
#include "commands/scripted_dialog_runner.h"
#include "layout/rv_print.h"
#include "platform/graphics/font.h"
#include "tests/commands/command_test_doc.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

TEST(QtPrinterHost, APdfPrinterCountsAsNoPrinterAndPrintsHeaders) {
  QtTestApp();
  ResetRVASettings();
  ResetHeaderFooterInfo();
  const fs::path File = fs::temp_directory_path() / ("quillamy-qt-print-" + std::to_string(::getpid()) + ".pdf");
  QPrinter Printer(QPrinter::HighResolution);
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setOutputFileName(QString::fromStdString(File.string()));
  TQtPrinterHost Host(Printer);
  SetPrinterHost(&Host);
  TCommandDoc C;
  for (int I = 0; I < 150; ++I) C.D().AddTextTag("A line of the document, number " + std::to_string(I + 1), 0, 0, 0);
  C.Doc->Format();
  // The PDF writer is no installed printer; what the system has is counted.
  TrvActionQuickPrint Quick;
  Quick.Update(C.Doc.get());
  EXPECT_EQ(Quick.Enabled, Host.InstalledPrinterCount() > 0);
  Quick.ExecuteTarget(C.Doc.get());
  const auto Info = testing::RunTool("pdfinfo " + testing::Quote(File));
  ASSERT_EQ(Info.Status, 0) << Info.Output;
  ASSERT_NE(Info.Output.find("Pages:           3\n"), std::string::npos) << Info.Output;
  for (int Page = 1; Page <= 3; ++Page) {
    const auto Text = testing::RunTool("pdftotext -layout -f " + std::to_string(Page) + " -l " + std::to_string(Page) +
                                       " " + testing::Quote(File) + " -");
    ASSERT_EQ(Text.Status, 0);
    const std::string First = Text.Output.substr(0, Text.Output.find('\n'));
    const std::string N = std::to_string(Page);
    // pdftotext may close up the blanks around a lone digit.
    EXPECT_TRUE(First.find("- " + N + " -") != std::string::npos || First.find("-" + N + "-") != std::string::npos)
        << "page " << Page << ": " << First;
    EXPECT_EQ(Text.Output.find("A line"), Text.Output.find("A line of the document"));
    EXPECT_LT(First.find('-'), Text.Output.find("A line"));
  }
  SetPrinterHost(nullptr);
  fs::remove(File);
}

TEST(QtPrinterHost, PrintDialogChoiceComesBack) {
  QtTestApp();
  QPrinter Printer;
  Printer.setOutputFormat(QPrinter::PdfFormat);
  QPrintDialog Dialog(&Printer);
  TRVPrintDialog Request;
  Request.MinPage = 1;
  Request.MaxPage = 5;
  Request.FromPage = 1;
  Request.ToPage = 5;
  PreparePrintDialog(Dialog, Printer, Request);
  EXPECT_EQ(Dialog.minPage(), 1);
  EXPECT_EQ(Dialog.maxPage(), 5);
  EXPECT_FALSE(Dialog.testOption(QAbstractPrintDialog::PrintSelection));
  TRVPrintDialog Choice;
  ReadPrintDialog(Dialog, Printer, Choice);
  EXPECT_TRUE(Choice.AllPages);
  Dialog.setPrintRange(QAbstractPrintDialog::PageRange);
  Dialog.setFromTo(2, 3);
  Printer.setCopyCount(2);
  Printer.setCollateCopies(true);
  ReadPrintDialog(Dialog, Printer, Choice);
  EXPECT_FALSE(Choice.AllPages);
  EXPECT_EQ(Choice.FromPage, 2);
  EXPECT_EQ(Choice.ToPage, 3);
  EXPECT_EQ(Choice.Copies, 2);
  EXPECT_TRUE(Choice.Collate);
}

// Without a print server every queue offers no source, and nothing fails.
TEST(QtPrinterHost, NoPrintServerGivesNoSources) {
  const fs::path Socket = fs::temp_directory_path() / ("quillamy-no-cups-" + std::to_string(::getpid()));
  const char* Saved = std::getenv("CUPS_SERVER");
  const std::string Restore = Saved ? Saved : "";
  ::setenv("CUPS_SERVER", Socket.c_str(), 1);
  for (const char* Queue : {"", "no-such-queue"}) {
    const TPaperSources S = ReadPaperSources(Queue);
    EXPECT_TRUE(S.Sources.empty()) << Queue;
    EXPECT_TRUE(S.Keywords.empty()) << Queue;
    EXPECT_EQ(S.Default, -1) << Queue;
  }
  if (Saved)
    ::setenv("CUPS_SERVER", Restore.c_str(), 1);
  else
    ::unsetenv("CUPS_SERVER");
}

// The desktop's runner shows Qt's print dialog over the process-wide host's printer; without a
// Qt printer host it answers Cancel.
TEST(QtPrinterHost, RunnerPrintDialogUsesTheHostPrinter) {
  QtTestApp();
  TQtDialogRunner Runner;
  TRVPrintDialog Request;
  Request.MaxPage = 4;
  Request.ToPage = 4;
  SetPrinterHost(nullptr);
  EXPECT_FALSE(Runner.ExecutePrintDialog(Request));
  {
    // The program's printer and its print component (20 mm margins) are installed for their
    // lifetime, so Page Setup has a component to set up.
    TQtSystemPrinter Program;
    EXPECT_NE(dynamic_cast<TQtPrinterHost*>(GetPrinterHost()), nullptr);
    TRVPrint* Print = RVASettings().RVPrint.Get();
    ASSERT_NE(Print, nullptr);
    EXPECT_EQ(Print->LeftMarginMM, 20);
    EXPECT_EQ(Print->BottomMarginMM, 20);
  }
  EXPECT_EQ(GetPrinterHost(), nullptr);
  EXPECT_EQ(RVASettings().RVPrint.Get(), nullptr);
  QPrinter Printer;
  Printer.setOutputFormat(QPrinter::PdfFormat);
  TQtPrinterHost Host(Printer);
  SetPrinterHost(&Host);
  struct TCase {
    bool Accept;
    bool Result;
  };
  for (const TCase K : {TCase{true, true}, TCase{false, false}}) {
    int Shown = 0;
    int MaxPage = 0;
    QTimer::singleShot(0, [&] {
      auto* D = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      if (!D) return;
      ++Shown;
      MaxPage = D->maxPage();
      if (D->printer() != &Printer) MaxPage = -1;
      if (K.Accept)
        D->accept();
      else
        D->reject();
    });
    TRVPrintDialog Choice = Request;
    EXPECT_EQ(Runner.ExecutePrintDialog(Choice), K.Result);
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(MaxPage, 4);
    if (K.Result) {
      EXPECT_TRUE(Choice.AllPages);
      EXPECT_EQ(Choice.Copies, 1);
    }
  }
  SetPrinterHost(nullptr);
}

// A runner whose font dialog answers from a queue (empty: cancelled).
class TFontAnsweringRunner : public TRVScriptedDialogRunner {
 public:
  bool ExecuteFontDialog(TFont& Font) override {
    Asked.push_back(Font.GetName() + " " + std::to_string(Font.GetSize()));
    if (Fonts.empty()) return false;
    Font.SetName(Fonts.front().first);
    Font.SetSize(Fonts.front().second);
    Fonts.erase(Fonts.begin());
    return true;
  }
  std::vector<std::pair<std::string, int>> Fonts;
  std::vector<std::string> Asked;
};

// The font buttons start the font dialog on the record's font copy; a confirmed choice goes to
// the copy (written on OK) and shows in the text box at 8 points, in Qt too.
class QtPageSetup : public TCommandTest {};

TEST_F(QtPageSetup, FontButtons) {
  QtTestApp();
  ResetHeaderFooterInfo();
  TFontAnsweringRunner Runner;
  SetDialogRunner(&Runner);
  TfrmRVPageSetup Form;
  EXPECT_EQ(Form.FindControl("txtHText")->FontName, "Arial");
  EXPECT_EQ(Form.FindControl("txtHText")->FontSize, 8);
  TQtDialogView View(Form);
  Runner.Fonts = {{"DejaVu Serif", 20}};
  static_cast<QPushButton*>(View.WidgetOf("btnHFont"))->click();
  EXPECT_EQ(Form.HeaderFont.GetName(), "DejaVu Serif");
  EXPECT_EQ(Form.HeaderFont.GetSize(), 20);
  const QFont Shown = View.WidgetOf("txtHText")->font();
  EXPECT_EQ(Shown.family(), "DejaVu Serif");
  EXPECT_EQ(Shown.pointSize(), 8);
  EXPECT_EQ(View.WidgetOf("txtFText")->font().pointSize(), 8);
  // Cancelled: the footer copy stays.
  static_cast<QPushButton*>(View.WidgetOf("btnFFont"))->click();
  EXPECT_EQ(Form.FooterFont.GetName(), "Arial");
  EXPECT_EQ(Runner.Asked, (std::vector<std::string>{"Arial 10", "Arial 10"}));
  EXPECT_EQ(View.result(), 0);  // the font buttons do not close the dialog
  // The records take the copies only when the dialog is confirmed.
  EXPECT_EQ(GetHeaderInfo().Font.GetName(), "Arial");
  Form.WriteSettings();
  EXPECT_EQ(GetHeaderInfo().Font.GetName(), "DejaVu Serif");
  EXPECT_EQ(GetHeaderInfo().Font.GetSize(), 20);
  EXPECT_EQ(GetFooterInfo().Font.GetName(), "Arial");
  // A new dialog shows the stored font at 8 points.
  TfrmRVPageSetup Again;
  EXPECT_EQ(Again.FindControl("txtHText")->FontName, "DejaVu Serif");
  EXPECT_EQ(Again.FindControl("txtHText")->FontSize, 8);
  SetDialogRunner(nullptr);
  ResetHeaderFooterInfo();
}

}  // namespace
}  // namespace quillamy::test
