// Journeys through the real main window: what a person types, clicks and chooses, judged on the
// saved project, the PDF and the clipboard.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quillamy::test
