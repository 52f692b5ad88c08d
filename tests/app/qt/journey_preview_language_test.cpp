// Print Preview in the interface's language: after the language is chosen in Program settings,
// the preview window's caption, labels, hints, zoom box and its warning read as the language's
// table writes them (decoded in that language's code page).
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "layout/qt/qt_preview_dialog.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

struct TPreviewCase {
  const char* Language;
  // UTF-8: the caption, Close, "Pages:", "of 2", the next page's hint, "Page width", the
  // zoom warning.
  const char* Caption;
  const char* Close;
  const char* Pages;
  const char* OfPages;
  const char* NextHint;
  const char* PageWidth;
  const char* ZoomWarning;
};
void PrintTo(const TPreviewCase& C, std::ostream* Os) { *Os << C.Language; }

class PreviewLanguageJourney : public TJourney, public ::testing::WithParamInterface<TPreviewCase> {};

TEST_P(PreviewLanguageJourney, PrintPreviewSpeaksTheChosenLanguage) {
  const TPreviewCase& C = GetParam();
  const auto U = [](const char* S) { return QString::fromUtf8(S); };
  Start();
  ChooseLanguage(C.Language);
  Type(u"first page");
  Key(Qt::Key_Return, Qt::ControlModifier);
  Type(u"second page");
  bool Shown = false;
  QString Warning, WarningCaption;
  WhenModal([&](QWidget& W) {
    auto* Preview = dynamic_cast<TQtPreviewDialog*>(&W);
    ASSERT_NE(Preview, nullptr) << W.metaObject()->className();
    Shown = true;
    EXPECT_EQ(Preview->windowTitle().toStdString(), C.Caption);
    EXPECT_EQ(Plain(Preview->CloseButton()->text()).toStdString(), C.Close);
    EXPECT_EQ(Preview->PagesCaption()->text().toStdString(), C.Pages);
    EXPECT_EQ(Preview->PagesLabel()->text().toStdString(), C.OfPages);
    EXPECT_EQ(Preview->NextAction()->toolTip().toStdString(), C.NextHint);
    EXPECT_NE(Preview->ZoomBox()->findText(U(C.PageWidth)), -1);
    // A zoom out of range is refused with the language's warning, titled with its caption. (No
    // zoom of the list begins with 3, so the box completes nothing: "5" would become "50%".)
    QComboBox* Zoom = Preview->ZoomBox();
    Zoom->setFocus();
    Zoom->lineEdit()->selectAll();
    QTest::keyClicks(Zoom->lineEdit(), "3");
    QTest::keyClick(Zoom->lineEdit(), Qt::Key_Return);
    QTest::mouseClick(Preview->CloseButton(), Qt::LeftButton);
  });
  WhenModal([&](QWidget& Box) {
    if (auto* M = qobject_cast<QMessageBox*>(&Box)) {
      Warning = M->text();
      WarningCaption = M->windowTitle();
    }
    QTest::keyClick(&Box, Qt::Key_Return);
  });
  Command("rvActionPrintPreview1", MenuByMouse);
  EXPECT_TRUE(Shown);
  EXPECT_EQ(Warning.toStdString(), C.ZoomWarning);
  EXPECT_EQ(WarningCaption.toStdString(), C.Caption);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, PreviewLanguageJourney,
    ::testing::Values(TPreviewCase{"German", "Seitenansicht", "Schließen", "Seiten:", "von 2", "Nächste Seite",
                                   "Seitenbreite", "Bitte geben Sie eine Zahl von 10 bis 500 ein"},
                      TPreviewCase{"Russian", "Предварительный просмотр", "Закрыть", "Страницы:", "из 2",
                                   "Следующая страница", "По ширине страницы", "Введите число от 10 до 500"}),
    [](const ::testing::TestParamInfo<TPreviewCase>& Info) { return std::string(Info.param.Language); });

}  // namespace
}  // namespace quillamy::test
