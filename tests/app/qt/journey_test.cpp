// Journeys through the real main window: what a person types, clicks and chooses, judged on the
// saved project, the PDF and the clipboard.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>

#include "tests/app/qt/journey_driver.h"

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

// A document closes without a question when a save would write nothing new: after Ctrl+S (Window >
// Close, or Alt+X for the program), and after an Undo of a later change. An Undo of what was saved
// asks "File was changed. Save it?"; Cancel keeps the window; Redo back to the saved state closes
// it without a question.
TEST_F(Journey, ClosingAsksOnlyWhenASaveWouldWriteSomethingNew) {
  Start();
  Type(u"saved words");
  Key(Qt::Key_S, Qt::ControlModifier);
  Command("WindowClose1", MenuByMouse);
  EXPECT_TRUE(Main().EditorForms().empty());

  Key(Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(Main().EditorForms().size(), 1u);
  Type(u"abc");
  Key(Qt::Key_S, Qt::ControlModifier);
  Type(u"d");
  Key(Qt::Key_Z, Qt::ControlModifier);
  Command("WindowClose1", MenuByMouse);
  ASSERT_TRUE(Main().EditorForms().empty()) << "typing undone after the save: nothing to lose";

  Key(Qt::Key_N, Qt::ControlModifier);
  Type(u"abc");
  Key(Qt::Key_S, Qt::ControlModifier);
  Key(Qt::Key_Z, Qt::ControlModifier);
  QString Question;
  WhenModal([&Question](QWidget& Dialog) {
    Question = DialogText(Dialog);
    ClickButton(Dialog, "Cancel");
  });
  Command("WindowClose1", MenuByMouse);
  EXPECT_NE(Question.indexOf("File was changed. Save it?"), -1) << Question.toStdString();
  ASSERT_EQ(Main().EditorForms().size(), 1u);
  Key(Qt::Key_Y, Qt::ControlModifier);
  Command("WindowClose1", MenuByMouse);
  EXPECT_TRUE(Main().EditorForms().empty());

  Key(Qt::Key_N, Qt::ControlModifier);
  Type(u"exit");
  Key(Qt::Key_S, Qt::ControlModifier);
  Key(Qt::Key_X, Qt::AltModifier);
  EXPECT_FALSE(Main().isVisible());
}

// The interface language chosen in Program settings (its language box and OK), then a message
// box of that language: the question after Save as PDF reads as the language file writes it.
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
  ChooseLanguage(C.Language);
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
                      TLanguageCase{"Russian", "Russian", "Открыть созданный документ"},
                      TLanguageCase{"Persian", "Persian",
                                    "سند ساخته‌شده را برای دیدن باز کنید"}),
    [](const ::testing::TestParamInfo<TLanguageCase>& Info) { return std::string(Info.param.Name); });

QListWidgetItem* ItemOf(QListWidget& List, const QString& Text) {
  const auto Found = List.findItems(Text, Qt::MatchExactly);
  return Found.isEmpty() ? nullptr : Found.front();
}

void ClickItem(QListWidget& List, QListWidgetItem& Item) {
  QTest::mouseClick(List.viewport(), Qt::LeftButton, {}, List.visualItemRect(&Item).center());
  QtSettle();
}

QStringList ButtonTexts(QToolBar& Bar) {
  QStringList Texts;
  for (QToolButton* B : Bar.findChildren<QToolButton*>())
    if (B->defaultAction()) Texts << B->text().remove(QLatin1Char('&'));
  return Texts;
}

// In a German interface, View > Customize...: the dialog lists the toolbars and their buttons as
// the window names them (umlauts and all); a button renamed there and Apply change that button
// and leave the toolbar's pictures their size; after a restart the toolbar, its entry in the View
// menu and the renamed button read as they did.
TEST_F(Journey, ToolbarCustomizationSpeaksTheInterfacesLanguage) {
  Start();
  ChooseLanguage("German");
  QToolBar* Edit = Main().Toolbar("tbEdit");
  ASSERT_NE(Edit, nullptr);
  const QSize Icons = Edit->iconSize();
  ASSERT_EQ(Edit->windowTitle().toStdString(), "Bearbeiten");
  const QString Paste = Main().Action("rvActionPaste1")->text().remove(QLatin1Char('&'));
  ASSERT_TRUE(Paste.contains(QChar(0xFC))) << Paste.toStdString();
  const QString Renamed = Paste + QString::fromUtf8(" – Ablage");
  QStringList Buttons;
  WhenModal([&](QWidget& Dialog) {
    auto* Bars = Dialog.findChild<QListWidget*>("CheckListBox1");
    auto* Current = Dialog.findChild<QListWidget*>("lstSelected");
    auto* Tabs = Dialog.findChild<QTabWidget*>();
    ASSERT_TRUE(Bars && Current && Tabs);
    QListWidgetItem* Bar = ItemOf(*Bars, "Bearbeiten");
    ASSERT_NE(Bar, nullptr) << "no German toolbar caption";
    ClickItem(*Bars, *Bar);
    Tabs->setCurrentWidget(Dialog.findChild<QWidget*>("tsCommands"));
    QtSettle();
    for (int I = 0; I < Current->count(); ++I) Buttons << Current->item(I)->text();
    QListWidgetItem* Button = ItemOf(*Current, Paste);
    ASSERT_NE(Button, nullptr) << Buttons.join(',').toStdString();
    ClickItem(*Current, *Button);
    auto* Caption = Dialog.findChild<QLineEdit*>("eCaption");
    ASSERT_NE(Caption, nullptr);
    QTest::mouseClick(Caption, Qt::LeftButton);
    QtSettle();
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(Renamed.toStdU16String());
    auto* Apply = Dialog.findChild<QAbstractButton*>("btnApply");
    ASSERT_TRUE(Apply && Apply->isEnabled()) << Caption->text().toStdString();
    QTest::mouseClick(Apply, Qt::LeftButton);
    QtSettle();
    QTest::keyClick(&Dialog, Qt::Key_Escape);
  });
  Command("CustomizeAction", MenuByMouse);
  for (const QString& B : Buttons) EXPECT_FALSE(B.contains(QChar(0xC3))) << B.toStdString();
  EXPECT_EQ(Edit->iconSize(), Icons);
  EXPECT_TRUE(ButtonTexts(*Edit).contains(Renamed)) << ButtonTexts(*Edit).join(',').toStdString();
  Stop();
  Start();
  Edit = Main().Toolbar("tbEdit");
  ASSERT_NE(Edit, nullptr);
  EXPECT_EQ(Edit->windowTitle().toStdString(), "Bearbeiten");
  EXPECT_EQ(Edit->iconSize(), Icons);
  EXPECT_TRUE(ButtonTexts(*Edit).contains(Renamed)) << ButtonTexts(*Edit).join(',').toStdString();
  QStringList Entries;
  for (QAction* A : Main().Menu("mToolbars")->actions()) Entries << A->text().remove(QLatin1Char('&'));
  EXPECT_TRUE(Entries.contains("Bearbeiten")) << Entries.join(',').toStdString();
}

}  // namespace
}  // namespace quillamy::test
