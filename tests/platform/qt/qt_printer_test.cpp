// The Qt printer prints through QPrinter: a document paginated by the print component goes to
// a PDF file (QPrinter::PdfFormat) on the offscreen platform, and other programs count its
// pages.
#include "platform/qt/qt_printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QPageSize>
#include <QPrinter>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "layout/rv_print.h"
#include "platform/base/exceptions.h"
#include "tests/layout/layout_test_doc.h"
#include "tests/support/run_tool.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;
using quillamy::testing::Quote;
using quillamy::testing::RunTool;

// One application for the whole run, on the offscreen platform unless told otherwise. It goes
// when the tests end, while Qt can still take it down (not among the exit handlers).
std::unique_ptr<QApplication>& AppInstance() {
  static std::unique_ptr<QApplication> Instance;
  return Instance;
}

QApplication& App() {
  static int Argc = 1;
  static char Name[] = "platform_qt_tests";
  static char* Argv[] = {Name, nullptr};
  if (!AppInstance()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    AppInstance() = std::make_unique<QApplication>(Argc, Argv);
  }
  return *AppInstance();
}

class TQtEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { AppInstance().reset(); }
};
// The test framework owns the environment.
[[maybe_unused]] ::testing::Environment* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

struct TTempDir {
  TTempDir() {
    Path = fs::temp_directory_path() / ("quillamy_qt_printer_" + std::to_string(::getpid()));
    fs::create_directories(Path);
  }
  ~TTempDir() {
    std::error_code E;
    fs::remove_all(Path, E);
  }
  fs::path Path;
};

// A PDF printer of A4 sheets at Dpi.
void SetUpPdf(QPrinter& Printer, const fs::path& File, int Dpi) {
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setOutputFileName(QString::fromStdString(File.string()));
  Printer.setPageSize(QPageSize(QPageSize::A4));
  Printer.setResolution(Dpi);
}

int PdfPages(const fs::path& File) {
  const auto R = RunTool("pdfinfo " + Quote(File));
  EXPECT_EQ(R.Status, 0) << R.Output;
  const auto At = R.Output.find("Pages:");
  if (At == std::string::npos) return -1;
  return std::stoi(R.Output.substr(At + 6));
}

std::string ReadAll(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& File, const std::string& Text) { std::ofstream(File, std::ios::binary) << Text; }

// 150 one-line paragraphs: several pages of A4.
struct TLongDoc {
  TLongDoc() {
    for (int I = 1; I <= 150; ++I) Doc.Data->AddTextRaw("Line " + std::to_string(I), 0, 0, 0);
  }
  TLayoutDoc Doc{96, 600};
};

TEST(QtPrinter, PrintsADocumentToAPdfFileWithItsPages) {
  App();
  struct TCase {
    const char* Name;
    int Dpi, Copies;
    bool Collate;
  };
  const TCase Cases[] = {
      {"one copy at 96 dpi", 96, 1, true},
      {"two copies, not collated, at 300 dpi", 300, 2, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTempDir Dir;
    const fs::path File = Dir.Path / "out.pdf";
    QPrinter Printer(QPrinter::HighResolution);
    SetUpPdf(Printer, File, C.Dpi);
    TQtPrinter Device(Printer);
    EXPECT_EQ(Device.DeviceCaps().LogPixelsY, C.Dpi);
    EXPECT_GT(Device.PhysicalWidth(), Device.PageWidth() - 1);

    TLongDoc D;
    TRVPrint Print(&Device);
    Print.AssignSource(*D.Doc.Data, *D.Doc.Style, 0, 0, 0, 0);
    const int Pages = Print.FormatPages();
    ASSERT_GE(Pages, 3);
    Print.Print("Quillamy test", C.Copies, C.Collate);
    EXPECT_EQ(Printer.docName().toStdString(), "Quillamy test");
    const int Sheets = Device.CanMakeCopies() ? Pages : Pages * C.Copies;
    EXPECT_EQ(PdfPages(File), Sheets);
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path), fs::directory_iterator()), 1);
    const auto Info = RunTool("pdfinfo " + Quote(File));
    EXPECT_NE(Info.Output.find("(A4)"), std::string::npos) << Info.Output;
    EXPECT_EQ(RunTool("qpdf --check " + Quote(File)).Status, 0);
    // The sheets keep their text (the page is drawn in vectors, not as a picture): each page
    // once, or twice in a row when not collated, and together the document in its order.
    std::vector<std::string> Sheet;
    for (int Page = 1; Page <= Sheets; ++Page)
      Sheet.push_back(RunTool("pdftotext -f " + std::to_string(Page) + " -l " + std::to_string(Page) + " " +
                              Quote(File) + " - | grep -o 'Line [0-9]*' | tr '\\n' ' '")
                          .Output);
    const int Repeat = Sheets / Pages;
    std::string All, Once;
    for (int Page = 0; Page < Pages; ++Page) {
      for (int Copy = 1; Copy < Repeat; ++Copy) EXPECT_EQ(Sheet[Page * Repeat + Copy], Sheet[Page * Repeat]);
      All += Sheet[Page * Repeat];
    }
    for (int I = 1; I <= 150; ++I) Once += "Line " + std::to_string(I) + " ";
    EXPECT_EQ(All, Once);
  }
}

TEST(QtPrinter, APrinterThatCannotStartFailsTheJobAndKeepsTheCopies) {
  App();
  TTempDir Dir;
  QPrinter Printer(QPrinter::HighResolution);
  SetUpPdf(Printer, Dir.Path / "no such folder" / "out.pdf", 96);
  Printer.setCopyCount(3);
  TQtPrinter Device(Printer);
  TLongDoc D;
  TRVPrint Print(&Device);
  Print.AssignSource(*D.Doc.Data, *D.Doc.Style, 0, 0, 0, 0);
  ASSERT_GE(Print.FormatPages(), 1);
  EXPECT_THROW(Print.Print("Doc", 2, true), EFCreateError);
  EXPECT_EQ(Printer.copyCount(), 3);
  EXPECT_FALSE(fs::exists(Dir.Path / "no such folder"));
  EXPECT_THROW(Device.Canvas(), EInvalidOperation);
  EXPECT_THROW(Device.NewPage(), EInvalidOperation);
}

TEST(QtPrinter, AnAbortedJobKeepsThePreviousFileAndLeavesThePrinterReady) {
  App();
  TTempDir Dir;
  const fs::path File = Dir.Path / "out.pdf";
  QPrinter Printer(QPrinter::HighResolution);
  SetUpPdf(Printer, File, 96);
  TQtPrinter Device(Printer);
  WriteAll(File, "the previous file");
  Device.BeginDoc();
  EXPECT_THROW(Device.BeginDoc(), EInvalidOperation);
  Device.Canvas().TextOut(10, 10, "aborted");
  Device.NewPage();
  Device.Abort();
  EXPECT_THROW(Device.Canvas(), EInvalidOperation);
  // The file of that name before the job is left as it was, and no other file is.
  EXPECT_EQ(ReadAll(File), "the previous file");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path), fs::directory_iterator()), 1);
  EXPECT_EQ(Printer.outputFileName().toStdString(), File.string());

  Device.BeginDoc();
  Device.Canvas().TextOut(10, 10, "printed");
  Device.EndDoc();
  EXPECT_EQ(PdfPages(File), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace quillamy::test
