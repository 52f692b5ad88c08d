// Text a person types into a dialog is their own, not the interface's: under an English
// interface, Cyrillic typed into Customize (a button's caption and hint) and into Insert
// Hyperlink (the link's text and target) comes back whole after a restart, in the saved project
// and in the PDF.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>

#include "model/rv_style.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

class UnicodeJourney : public TJourney {
 protected:
  // Clicks into a line edit of the dialog, selects what it holds and types Text over it.
  void TypeInto(QWidget& Dialog, const char* Name, const std::u16string& Text) {
    auto* Edit = Dialog.findChild<QLineEdit*>(Name);
    ASSERT_NE(Edit, nullptr) << "no box " << Name;
    QTest::mouseClick(Edit, Qt::LeftButton);
    ASSERT_TRUE(QtWaitUntil([Edit] { return Edit->hasFocus(); }, std::string(Name) + " to have the keyboard"));
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(Text);
    EXPECT_EQ(Edit->text().toStdU16String(), Text) << Name;
  }
  static QToolButton* ButtonOf(QToolBar& Bar, QAction& Action) {
    return qobject_cast<QToolButton*>(Bar.widgetForAction(&Action));
  }
};

const std::u16string Caption = u"Вставить из буфера";
const std::u16string Hint = u"Вставляет содержимое буфера обмена";

// View > Customize..., the Edit toolbar's Paste button: a Cyrillic caption and hint, Apply; the
// button shows them, and shows them again after the program starts anew.
TEST_F(UnicodeJourney, AButtonRenamedInCyrillicUnderAnEnglishInterfaceKeepsItsName) {
  Start();
  QToolBar* Edit = Main().Toolbar("tbEdit");
  QAction* Paste = Main().Action("rvActionPaste1");
  ASSERT_TRUE(Edit && Paste);
  ASSERT_EQ(Edit->windowTitle().toStdString(), "Edit") << "the interface is English";
  const QString Was = Paste->text().remove(QLatin1Char('&'));
  WhenModal([&](QWidget& Dialog) {
    auto* Bars = Dialog.findChild<QListWidget*>("CheckListBox1");
    auto* Current = Dialog.findChild<QListWidget*>("lstSelected");
    auto* Tabs = Dialog.findChild<QTabWidget*>();
    ASSERT_TRUE(Bars && Current && Tabs);
    const auto Bar = Bars->findItems("Edit", Qt::MatchExactly);
    ASSERT_FALSE(Bar.isEmpty());
    QTest::mouseClick(Bars->viewport(), Qt::LeftButton, {}, Bars->visualItemRect(Bar.front()).center());
    Tabs->setCurrentWidget(Dialog.findChild<QWidget*>("tsCommands"));
    QtSettle();
    const auto Button = Current->findItems(Was, Qt::MatchExactly);
    ASSERT_FALSE(Button.isEmpty()) << Was.toStdString();
    QTest::mouseClick(Current->viewport(), Qt::LeftButton, {}, Current->visualItemRect(Button.front()).center());
    QtSettle();
    TypeInto(Dialog, "eCaption", Caption);
    TypeInto(Dialog, "eHint", Hint);
    auto* Apply = Dialog.findChild<QAbstractButton*>("btnApply");
    ASSERT_TRUE(Apply && Apply->isEnabled());
    QTest::mouseClick(Apply, Qt::LeftButton);
    QtSettle();
    QTest::keyClick(&Dialog, Qt::Key_Escape);
  });
  Command("CustomizeAction", MenuByMouse);
  for (int Run = 0; Run < 2; ++Run) {
    SCOPED_TRACE(Run == 0 ? "after Apply" : "after a restart");
    Edit = Main().Toolbar("tbEdit");
    Paste = Main().Action("rvActionPaste1");
    ASSERT_TRUE(Edit && Paste);
    QToolButton* Button = ButtonOf(*Edit, *Paste);
    ASSERT_NE(Button, nullptr);
    EXPECT_EQ(Button->text().remove(QLatin1Char('&')).toStdU16String(), Caption);
    EXPECT_TRUE(Button->toolTip().startsWith(QString::fromStdU16String(Hint))) << Button->toolTip().toStdString();
    if (Run == 0) {
      Stop();
      Start();
    }
  }
}

const std::u16string LinkText = u"Справка";
const std::u16string LinkTarget = u"https://пример.рф/справка";

// Insert Hyperlink (Ctrl+Shift+H) with a Cyrillic text and target: the saved project holds the
// link with both as typed, and the PDF shows its text.
TEST_F(UnicodeJourney, AHyperlinkTypedInCyrillicUnderAnEnglishInterfaceKeepsItsTextAndTarget) {
  Start();
  Type(u"See ");
  WhenModal([&](QWidget& Dialog) {
    TypeInto(Dialog, "txtText", LinkText);
    TypeInto(Dialog, "txtTarget", LinkTarget);
    ClickButton(Dialog, "OK");
  });
  Command("rvActionInsertHyperlink1", Shortcut);

  std::unique_ptr<TDocumentSession> Saved = SaveAndLoad();
  TCustomRVData& D = Saved->Document();
  int Link = -1;
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (D.GetItemStyle(I) >= 0 && D.GetItemTextW(I) == LinkText) Link = I;
  ASSERT_GE(Link, 0) << Text(D);
  EXPECT_TRUE(D.GetRVStyle()->TextStyles().Items(D.GetItemStyle(Link))->Jump);
  EXPECT_EQ(D.GetItemTag(Link).AsString(), Utf16ToUtf8(LinkTarget));

  const std::string Pdf = PdfText(SaveAsPdf("link.pdf"));
  EXPECT_NE(Pdf.find("See " + Utf16ToUtf8(LinkText)), std::string::npos) << Pdf;
}

}  // namespace
}  // namespace quillamy::test
