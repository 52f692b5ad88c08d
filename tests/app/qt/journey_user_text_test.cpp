// What a person types as their own (the PDF's title, author, subject, keywords and passwords, a
// PDF settings set's name, a toolbar's name) stays whole under an English interface: in the
// PDF, in the saved project and in the dialogs that show it again.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <sstream>

#include "app/publish_job.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;
using quillamy::testing::Quote;
using quillamy::testing::RunTool;

class UserTextJourney : public TJourney {
 protected:
  static QLineEdit& Box(QWidget& Dialog, const char* Name) {
    auto* Edit = Dialog.findChild<QLineEdit*>(Name);
    if (!Edit) throw std::runtime_error(std::string("no box ") + Name);
    return *Edit;
  }
  // Clicks into the line edit, selects what it holds and types Text over it.
  void TypeInto(QLineEdit& Edit, const std::u16string& Text) {
    QTest::mouseClick(&Edit, Qt::LeftButton);
    QtWaitUntil([&Edit] { return Edit.hasFocus(); }, Edit.objectName().toStdString() + " to have the keyboard");
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(Text);
    EXPECT_EQ(Edit.text().toStdU16String(), Text) << Edit.objectName().toStdString();
  }
};

struct TInfoField {
  const char* Box;      // the settings dialog's edit box
  const char* Pdfinfo;  // pdfinfo's line
  std::u16string Text;
  std::string TPDFDocInfo::*Field;
};

const TInfoField Fields[] = {
    {"pdfTitle", "Title:", u"Годовой отчёт", &TPDFDocInfo::Title},
    {"pdfAuthor", "Author:", u"Анна Каренина", &TPDFDocInfo::Author},
    {"pdfSubject", "Subject:", u"Итоги года", &TPDFDocInfo::Subject},
    {"pdfKeywords", "Keywords:", u"отчёт, год", &TPDFDocInfo::Keywords},
};
const std::u16string UserPassword = u"пароль";
const std::u16string OwnerPassword = u"владелец";

// F9, and in the settings reminder a Cyrillic title, author, subject, keywords and passwords:
// pdfinfo shows the texts, qpdf opens the file with each password, the saved project holds the
// texts and the PDF settings show them again.
TEST_F(UserTextJourney, PdfSettingsTypedInCyrillicReachThePdfAndTheProject) {
  Start();
  Type(u"Hello");
  const fs::path Pdf = Docs / "report.pdf";
  WhenModal(SaveFileAs(Pdf));
  WhenModal([&](QWidget& Dialog) {
    for (const TInfoField& F : Fields) TypeInto(Box(Dialog, F.Box), F.Text);
    ClickTab(Dialog, "tbPDF", "Protect");
    auto* Protect = Dialog.findChild<QCheckBox*>("pdfProtectEnabled");
    ASSERT_NE(Protect, nullptr);
    QTest::mouseClick(Protect, Qt::LeftButton, {}, QPoint(8, Protect->height() / 2));
    QtSettle();
    ASSERT_TRUE(Protect->isChecked());
    TypeInto(Box(Dialog, "pdfProtectUserPassword"), UserPassword);
    TypeInto(Box(Dialog, "pdfProtectOwnerPassword"), OwnerPassword);
    ClickButton(Dialog, "OK");
  });
  WhenModal(Press("No"));
  Command("SavePDFAction", Shortcut);
  ASSERT_TRUE(fs::exists(Pdf));
  if (!QApplication::activeWindow()) QApplication::setActiveWindow(&Main());
  Editor().setFocus();

  const auto Info = RunTool("pdfinfo -upw " + Quote(Utf16ToUtf8(UserPassword)) + " " + Quote(Pdf));
  EXPECT_EQ(Info.Status, 0) << Info.Output;
  for (const TInfoField& F : Fields) {
    const std::string Line =
        std::string(F.Pdfinfo) + std::string(17 - std::strlen(F.Pdfinfo), ' ') + Utf16ToUtf8(F.Text);
    EXPECT_NE(Info.Output.find(Line + "\n"), std::string::npos) << Line << "\n" << Info.Output;
  }
  for (const auto& [Password, Is] : {std::pair{UserPassword, "user"}, std::pair{OwnerPassword, "owner"}}) {
    const auto Qpdf = RunTool("qpdf --show-encryption --password=" + Quote(Utf16ToUtf8(Password)) + " " + Quote(Pdf));
    EXPECT_EQ(Qpdf.Status, 0) << Qpdf.Output;
    EXPECT_NE(Qpdf.Output.find(std::string("Supplied password is ") + Is + " password"), std::string::npos)
        << Qpdf.Output;
  }

  const std::unique_ptr<TDocumentSession> Saved = SaveAndLoad();
  for (const TInfoField& F : Fields)
    EXPECT_EQ(Saved->PDF().DocumentInfo().*F.Field, Utf16ToUtf8(F.Text)) << F.Box << " in the saved project";
  WhenModal([&](QWidget& Dialog) {
    for (const TInfoField& F : Fields) EXPECT_EQ(Box(Dialog, F.Box).text().toStdU16String(), F.Text) << F.Box;
    EXPECT_EQ(Box(Dialog, "pdfProtectUserPassword").text().toStdU16String(), UserPassword);
    QTest::keyClick(&Dialog, Qt::Key_Escape);
  });
  Command("OptionsPDFAction", MenuByMouse);
}

// The title typed in the PDF settings goes with the document exported as RTF (F6): the file's
// information holds it, and the RTF published reads back with it as the PDF's title.
TEST_F(UserTextJourney, PdfTitleTypedInCyrillicGoesWithTheRtfExport) {
  Start();
  Type(u"Hello");
  WhenModal([&](QWidget& Dialog) {
    TypeInto(Box(Dialog, "pdfTitle"), Fields[0].Text);
    ClickButton(Dialog, "OK");
  });
  Command("OptionsPDFAction", MenuByMouse);
  const fs::path Rtf = Docs / "report.rtf";
  const TAnswer Name = SaveFileAs(Rtf);
  WhenModal([Name](QWidget& Dialog) {
    ChooseType(Dialog, "RTF Files");
    Name(Dialog);
  });
  Key(Qt::Key_F6);
  if (!QApplication::activeWindow()) QApplication::setActiveWindow(&Main());
  Editor().setFocus();
  ASSERT_TRUE(fs::exists(Rtf));
  std::ostringstream Out, Err;
  ASSERT_EQ(RunPublisher({Rtf.string(), "-o", (Dir / "from-rtf.pdf").string()}, Out, Err), 0) << Err.str();
  const auto Info = RunTool("pdfinfo " + Quote(Dir / "from-rtf.pdf"));
  EXPECT_NE(Info.Output.find("Title:           " + Utf16ToUtf8(Fields[0].Text) + "\n"), std::string::npos)
      << Info.Output;
}

// A PDF settings set named in Cyrillic: Save writes it under that name and the set list offers
// it by that name the next time.
TEST_F(UserTextJourney, APdfSettingsSetNamedInCyrillicKeepsItsName) {
  Start();
  const std::u16string Name = u"Для печати";
  WhenModal([&](QWidget& Dialog) {
    auto* Sets = Dialog.findChild<QComboBox*>("cbPDFSettings");
    ASSERT_TRUE(Sets && Sets->isEditable());
    TypeInto(*Sets->lineEdit(), Name);
    ClickButton(Dialog, "Save");
    QTest::keyClick(&Dialog, Qt::Key_Escape);
  });
  Command("OptionsPDFAction", MenuByMouse);
  WhenModal([&](QWidget& Dialog) {
    auto* Sets = Dialog.findChild<QComboBox*>("cbPDFSettings");
    ASSERT_NE(Sets, nullptr);
    EXPECT_GE(Sets->findText(QString::fromStdU16String(Name)), 0);
    QTest::keyClick(&Dialog, Qt::Key_Escape);
  });
  Command("OptionsPDFAction", MenuByMouse);
}

// Customize, New, a toolbar named in Cyrillic: the window's title names it.
TEST_F(UserTextJourney, TheCustomizeTitleNamesAToolbarNamedInCyrillic) {
  Start();
  const std::u16string Name = u"Мои кнопки";
  WhenModal([&](QWidget& Dialog) {
    WhenModal([&](QWidget& Ask) {
      TypeInto(Box(Ask, "Edit1"), Name);
      ClickButton(Ask, "Ok");
    });
    ClickButton(Dialog, "New");
    QtSettle();
    EXPECT_TRUE(Dialog.windowTitle().contains(QString::fromStdU16String(Name))) << Dialog.windowTitle().toStdString();
    QTest::keyClick(&Dialog, Qt::Key_Escape);
  });
  Command("CustomizeAction", MenuByMouse);
}

}  // namespace
}  // namespace quillamy::test
