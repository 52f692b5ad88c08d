// The print commands on Qt's printer: a document printed into a PDF file through Qt shows the
// header page numbers above the text (pdftotext -layout reads them), and the print dialog's
// choice comes back as the command reads it.
#include "commands/qt/qt_printer_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QPrintDialog>
#include <QPrinter>
#include <filesystem>

#include "commands/print_actions.h"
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

}  // namespace
}  // namespace quillamy::test
