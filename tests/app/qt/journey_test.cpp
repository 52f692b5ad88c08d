// Journeys through the real main window: what a person types, clicks and chooses, judged on the
// saved project, the PDF and the clipboard.
#include <gtest/gtest.h>

#include <QComboBox>

#include "tests/app/qt/journey_driver.h"

// Qt's font database keeps what fontconfig hands it until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

class Journey : public TJourney {};

// Type a line and save it as PDF through the File menu: the file dialog, the PDF settings reminder and the question
// whether to open the PDF are answered through their buttons.
TEST_F(Journey, TypeAndSaveAsPdf) {
  for (TWay Way : {MenuByMouse}) {
    SCOPED_TRACE(int(Way));
    Start();
    Type(u"Journeys publish what was typed");
    const fs::path Pdf = Docs / ("typed" + std::to_string(int(Way)) + ".pdf");
    WhenModal(SaveFileAs(Pdf));
    WhenModal(Press("OK"));
    WhenModal(Press("No"));
    Command("SavePDFAction", Way);
    ASSERT_TRUE(fs::exists(Pdf));
    EXPECT_NE(PdfText(Pdf).find("Journeys publish what was typed"), std::string::npos) << PdfText(Pdf);
    EXPECT_TRUE(Shell.Started.empty());
    Stop();
  }
}

// The interface language chosen in Program settings (its language box and OK), then a message
// box of that language: the question after Save as PDF reads as the language file writes it.
// (Persian reads right too, but its process ends in fontconfig's clean-up at exit: left out
// until that is mended.)
struct TLanguageCase {
  const char* Name;
  const char* Language;
  const char* Question;  // UTF-8
};
void PrintTo(const TLanguageCase& C, std::ostream* Os) { *Os << C.Name; }

class LanguageJourney : public TJourney, public ::testing::WithParamInterface<TLanguageCase> {};

TEST_P(LanguageJourney, AMessageBoxReadsInTheChosenLanguage) {
  const TLanguageCase& C = GetParam();
  Start();
  WhenModal([&C](QWidget& Dialog) {
    auto* Box = Dialog.findChild<QComboBox*>("cmbLangs");
    ASSERT_NE(Box, nullptr) << "no language box";
    const int Index = Box->findText(QString::fromUtf8(C.Language));
    ASSERT_GE(Index, 0) << C.Language;
    Box->setFocus();
    Box->setCurrentIndex(Index);
    QTest::keyClick(&Dialog, Qt::Key_Return);
  });
  Command("ProgramSettingsAction", Shortcut);
  if (!QApplication::activeWindow()) QApplication::setActiveWindow(&Main());
  Editor().setFocus();
  Type(u"words");
  QString Question;
  WhenModal(SaveFileAs(Docs / "language.pdf"));
  WhenModal([](QWidget& Dialog) { QTest::keyClick(&Dialog, Qt::Key_Return); });
  WhenModal([&Question](QWidget& Dialog) {
    Question = DialogText(Dialog);
    QTest::keyClick(&Dialog, Qt::Key_Escape);
  });
  Command("SavePDFAction", Shortcut);
  EXPECT_TRUE(fs::exists(Docs / "language.pdf"));
  EXPECT_NE(Question.indexOf(QString::fromUtf8(C.Question)), -1) << Question.toStdString();
  EXPECT_TRUE(Shell.Started.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageJourney,
    ::testing::Values(TLanguageCase{"German", "German", "Möchten Sie das erstellte Dokument öffnen und ansehen?"},
                      TLanguageCase{"Russian", "Russian", "Открыть созданный документ"}),
    [](const ::testing::TestParamInfo<TLanguageCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace quillamy::test
