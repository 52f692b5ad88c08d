// The PDF settings' Protection tab through F9: every key length with every version the dialog
// offers gives the file the protection chosen, as qpdf reads it. The stronger protection wins:
// 128-bit keys with version 1.3 give a PDF 1.4 file with 128-bit keys.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <cstring>
#include <fstream>

#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;
using quillamy::testing::Quote;
using quillamy::testing::RunTool;

// Key and Version are what the test picks in the dialog; Revision, KeyBytes and Header are what it
// then expects of the file.
struct TProtection {
  const char* Name;
  const char* Key;      // the key length's button
  const char* Version;  // the version box's entry
  int Revision;         // of the standard security handler
  int KeyBytes;         // the file key's length
  const char* Header;   // the file's first line
};
void PrintTo(const TProtection& P, std::ostream* Os) { *Os << P.Name; }

class PdfProtectionJourney : public TJourney, public ::testing::WithParamInterface<TProtection> {
 protected:
  // Clicks 8 pixels from the left edge, where the box or circle is drawn: a check box or radio
  // button wider than its label does not react to a click in its empty part. The name hides the
  // Click that other journeys call with a point.
  static void Click(QAbstractButton& Button) {
    QTest::mouseClick(&Button, Qt::LeftButton, {}, QPoint(8, Button.height() / 2));
    QtSettle();
  }
};

TEST_P(PdfProtectionJourney, TheFileHasTheProtectionChosen) {
  const TProtection& P = GetParam();
  Start();
  Type(u"Hello");
  const fs::path Pdf = Docs / "protected.pdf";
  // The three handlers are set before the command that opens the dialogs, in the order the dialogs
  // come: the file name, the PDF settings, then a question answered No.
  WhenModal(SaveFileAs(Pdf));
  WhenModal([&](QWidget& Dialog) {
    ClickTab(Dialog, "tbPDF", "Protect");
    auto* Protect = Dialog.findChild<QCheckBox*>("pdfProtectEnabled");
    ASSERT_NE(Protect, nullptr);
    Click(*Protect);
    ASSERT_TRUE(Protect->isChecked());
    auto* Owner = Dialog.findChild<QLineEdit*>("pdfProtectOwnerPassword");
    ASSERT_NE(Owner, nullptr);
    Fill(Dialog, *Owner, "owner");
    QWidget* Keys = Dialog.findChild<QWidget*>("pdfProtectKey");
    ASSERT_NE(Keys, nullptr);
    QRadioButton* Key = nullptr;
    // Only the buttons inside the key length's group are searched, so a like-named button
    // elsewhere in the dialog cannot match.
    for (QRadioButton* R : Keys->findChildren<QRadioButton*>())
      if (Plain(R->text()) == P.Key) Key = R;
    ASSERT_NE(Key, nullptr) << P.Key;
    Click(*Key);
    ASSERT_TRUE(Key->isChecked());
    ClickTab(Dialog, "tbPDF", "Document");
    auto* Version = Dialog.findChild<QComboBox*>("pdfVersion");
    ASSERT_NE(Version, nullptr);
    ChooseFromList(*Version, P.Version);
    ClickButton(Dialog, "OK");
  });
  WhenModal(Press("No"));
  Command("SavePDFAction", Shortcut);
  ASSERT_TRUE(fs::exists(Pdf));

  std::ifstream In(Pdf, std::ios::binary);
  // Eight bytes hold exactly "%PDF-1.x"; a shorter file leaves zero characters in the string and
  // the comparison fails.
  std::string Header(8, '\0');
  In.read(Header.data(), 8);
  EXPECT_EQ(Header, P.Header);
  // The password must be the one typed in the dialog, or qpdf cannot open the file and its status
  // is not 0.
  const auto Qpdf = RunTool("qpdf --show-encryption-key --show-encryption --password=owner " + Quote(Pdf));
  ASSERT_EQ(Qpdf.Status, 0) << Qpdf.Output;
  // The line end closes the number, so "R = 2" does not match a longer number beginning with 2.
  EXPECT_NE(Qpdf.Output.find("R = " + std::to_string(P.Revision) + "\n"), std::string::npos) << Qpdf.Output;
  const size_t At = Qpdf.Output.find("Encryption key = ");
  ASSERT_NE(At, std::string::npos) << Qpdf.Output;
  const size_t From = At + std::strlen("Encryption key = ");
  // qpdf prints the key in hexadecimal, two digits a byte: 5 bytes give 10 digits, 16 give 32.
  EXPECT_EQ(Qpdf.Output.find('\n', From) - From, size_t(2 * P.KeyBytes)) << Qpdf.Output;
}

// Revision and KeyBytes follow the key length alone; the version chosen shows only in the header
// of the 40-bit rows.
INSTANTIATE_TEST_SUITE_P(KeysAndVersions, PdfProtectionJourney,
                         ::testing::Values(TProtection{"Key40Version13", "40 bit", "1.3", 2, 5, "%PDF-1.3"},
                                           TProtection{"Key40Version14", "40 bit", "1.4", 2, 5, "%PDF-1.4"},
                                           TProtection{"Key128Version13", "128 bit", "1.3", 3, 16, "%PDF-1.4"},
                                           TProtection{"Key128Version14", "128 bit", "1.4", 3, 16, "%PDF-1.4"}),
                         [](const ::testing::TestParamInfo<TProtection>& Info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // hold only letters, digits and underscores.
                           return std::string(Info.param.Name);
                         });

}  // namespace
}  // namespace quillamy::test
