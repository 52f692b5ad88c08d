// Border dialogs worked through their Qt views: the table border dialog's colour boxes open the
// opener's colour dialog from "More Colors...", and the paragraph border dialog's fill grid
// answers only the user of a dialog on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolButton>

#include "commands/border_dialogs.h"
#include "commands/color_dialog.h"
#include "commands/qt/qt_color_controls.h"
#include "commands/qt/qt_dialog_view.h"
#include "commands/scripted_dialog_runner.h"
#include "commands/table_border_dialogs.h"
#include "tests/commands/command_test_doc.h"
#include "tests/support/qt_test_app.h"

namespace quillamy::test {
namespace {

using TQtDialogGapsTest = TCommandTest;

// Each colour box of the table border dialog, opened as the table properties open it: its list,
// then "More Colors...": the colour dialog the opener handed over asks, and its answer becomes
// the box's colour.
TEST_F(TQtDialogGapsTest, TableBorderColourBoxesOpenTheOpenersColourDialog) {
  QtTestApp();
  for (const char* Name : {"cmbBorderColor", "cmbBorderLightColor"}) {
    SCOPED_TRACE(Name);
    TRVScriptedDialogRunner Runner;
    SetDialogRunner(&Runner);
    constexpr TColor Chosen = 0x336699;
    Runner.PushColor(Chosen);
    TRVColorDialog Opener;
    Opener.Color = clBlack;
    TfrmRVTableBrdr Form;
    Form.FormCreate();
    Form.ExternalColorDialog = &Opener;
    Form.SetBorder(rvtbRaisedColor, clSilver, clGray, 2);
    Form.Visible = true;
    TQtDialogView View(Form);
    View.open();
    QtSettle();
    auto* Box = dynamic_cast<TQtColorCombo*>(View.WidgetOf(Name));
    ASSERT_NE(Box, nullptr);
    Box->click();
    QtSettle();
    QWidget* Popup = QApplication::activePopupWidget();
    ASSERT_NE(Popup, nullptr);
    QToolButton* More = nullptr;
    for (QToolButton* B : Popup->findChildren<QToolButton*>())
      if (!B->text().isEmpty()) More = B;  // the last text button: "More Colors..."
    ASSERT_NE(More, nullptr);
    More->click();
    QtSettle();
    EXPECT_EQ(Runner.Pending(), 0) << "the colour dialog was asked";
    EXPECT_EQ(Opener.Color, Chosen) << "the opener's colour dialog asked";
    View.ReadBack();
    EXPECT_EQ(Form.FindControl(Name)->Color, Chosen);
    View.close();
    SetDialogRunner(nullptr);
  }
}

// A click on the fill grid of a paragraph border dialog that is not on the screen (its view
// laid out before it shows) leaves the background undetermined; once shown, the click chooses.
TEST_F(TQtDialogGapsTest, TheFillGridAnswersOnlyWhileTheDialogShows) {
  QtTestApp();
  for (const bool Shown : {false, true}) {
    SCOPED_TRACE(Shown);
    TfrmRVParaBrdr Form;
    Form.Visible = Shown;
    Form.FormActivate();
    TQtDialogView View(Form);
    View.open();
    QtSettle();
    auto* Pages = View.findChild<QTabWidget*>("PageControl1");
    ASSERT_NE(Pages, nullptr);
    Pages->setCurrentIndex(1);
    QtSettle();
    auto* Grid = dynamic_cast<TQtColorGrid*>(View.WidgetOf("rvcg"));
    ASSERT_NE(Grid, nullptr);
    // A palette cell (the first is "Transparent").
    const QPointF At = Grid->CellRect(3).center();
    QMouseEvent Press(QEvent::MouseButtonPress, At, Grid->mapToGlobal(At), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(Grid, &Press);
    QtSettle();
    EXPECT_EQ(Form.BackColorIndeterminate, !Shown);
    EXPECT_EQ(Form.FindControl("lblBackColor")->Caption.empty(), !Shown);
    View.close();
  }
}

}  // namespace
}  // namespace quillamy::test
