// The Font toolbar's boxes and colour drop-downs in the main window on Qt's offscreen platform:
// their places and names, a click in text of another font updating them, typed sizes (a refused
// one shows the current size again), the palette, "Auto" and "More colors", and the colour strip
// under the buttons.
#include "app/qt/font_toolbar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/qt/editor_form.h"
#include "app/qt/main_form.h"
#include "app/qt/startup.h"
#include "editing/rv_editor.h"
#include "editing/rv_undo_group_types.h"
#include "model/rv_style.h"
#include "platform/qt/qt_window_host.h"
#include "platform/settings/registry.h"
#include "tests/app/app_test_support.h"
#include "tests/support/qt_test_app.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test a real main window whose program folder is the test's own scratch
// folder. Bar() and TwoFonts() reach through that window, so neither works before SetUp has
// finished.
class FontToolbarWindow : public TScratch {
 protected:
  void SetUp() override {
    TScratch::SetUp();
    QtTestApp();
    // SetUp runs for each test, but a function-local static is initialised once per process, so
    // the program's parts are registered a single time however many tests run.
    static const bool Registered = [] {
      RegisterProgramParts();
      return true;
    }();
    (void)Registered;
    TMainFormSetup Setup;
    Setup.ExeDir = Dir.string();
    // Answers 0 in place of running the welcome form, so the window comes up without waiting for
    // anyone's choice.
    Setup.RunWelcome = [](TWelcomeForm&) { return 0; };
    Form = std::make_unique<TMainForm>(std::move(Setup));
    Form->show();
    QtSettle();
  }
  void TearDown() override {
    // The tests leave edited documents behind. The flag has to be set while the window still
    // exists, because the forms are reached through it.
    for (TEditorForm* F : Form->EditorForms()) F->SkipCloseQuery = true;
    Form.reset();
    // The window goes before the base class tears down, since it was given the scratch folder as
    // its program folder.
    QtSettle();
    TScratch::TearDown();
  }
  TFontToolbar& Bar() { return Form->FontBar(); }
  // A document of two paragraphs: "Plain text" in style 0 (Arial 10), "Fixed text" in
  // Courier New 18, the caret at the start.
  TEditorForm& TwoFonts() {
    TEditorForm& F = *Form->NewActionExecute();
    TViruZoviEdit& E = F.Editor();
    TFontInfo& Fixed = *E.GetStyle()->TextStyles().Add();
    Fixed.FontName = "Courier New";
    Fixed.Size = 18;
    // Add() appends, so the new style's number is the last one, Count() - 1.
    // ClickingInTextOfAnotherFontUpdatesTheBoxes compares the caret's style with it.
    FixedStyle = E.GetStyle()->TextStyles().Count() - 1;
    // Emptied first, so the two texts become items 0 and 1, the numbers that ClickItem and
    // StyleOfItem are called with.
    E.Clear();
    E.EditData().AddAnsiTextTag("Plain text", 0, 0, 0);
    E.EditData().AddAnsiTextTag("Fixed text", FixedStyle, 0, 0);
    E.Format();
    // Equal ends mean a caret without a selection. Offsets count from 1, before the first letter,
    // so 1 to 6 in the tests below covers the five letters of "Plain".
    E.SetSelectionBounds(0, 1, 0, 1);
    QtSettle();
    return F;
  }
  // Clicks a few pixels inside the item's top left corner, so the click lands on its text and not
  // on its edge. A failed ASSERT leaves only this helper; the calling test goes on.
  void ClickItem(TEditorForm& F, int ItemNo) {
    int32_t Left = 0, Top = 0;
    ASSERT_TRUE(F.Editor().EditData().GetItemClientCoords(ItemNo, Left, Top));
    QTest::mouseClick(F.Host().viewport(), Qt::LeftButton, {}, QPoint(Left + 4, Top + 6));
    QtSettle();
  }
  // Types over the whole old text and commits with Return. The keys go to the box's line edit,
  // which exists only in an editable box, so this cannot serve CharsetBox().
  void Enter(QComboBox& Box, const QString& Text) {
    Box.lineEdit()->selectAll();
    QTest::keyClicks(Box.lineEdit(), Text);
    QTest::keyClick(Box.lineEdit(), Qt::Key_Return);
    QtSettle();
  }
  // Looks the style up through the item's present style number. An edit can give the item another
  // number, so call this again after each change and do not keep the reference.
  const TFontInfo& StyleOfItem(TEditorForm& F, int ItemNo) {
    return *F.Editor().GetStyle()->TextStyles().Items(F.Editor().EditData().GetItemStyle(ItemNo));
  }

  std::unique_ptr<TMainForm> Form;
  int FixedStyle = 0;
};

TEST_F(FontToolbarWindow, TheBoxesAreWidgetActionsOnTheFontToolbarInTheDesignsPlaces) {
  QToolBar* Font = Form->Toolbar("tbFont");
  ASSERT_NE(Font, nullptr);
  QStringList Names;
  for (QAction* A : Font->actions()) Names << (A->isSeparator() ? "-" : A->objectName());
  EXPECT_EQ(Names.mid(0, 4), (QStringList{"cmbFont", "cmbFontSize", "FontCharsetComboTB", "rvActionFontBold1"}));
  const qsizetype Colour = Names.indexOf("FontColorBox");
  // indexOf gives -1 for a missing name. Stopping here keeps the slice below, which starts two
  // places before the box, from being taken at a meaningless position.
  ASSERT_GT(Colour, 0);
  EXPECT_EQ(Names.mid(Colour - 2, 6),
            (QStringList{"rvActionIndentDec1", "-", "FontColorBox", "BackColorBox", "-", "rvActionTextLTR1"}));
  for (const char* Name : {"cmbFont", "cmbFontSize", "FontCharsetComboTB", "FontColorBox", "BackColorBox"}) {
    // The cast gives null both for a missing action and for one that is not a widget action, so
    // one check covers both.
    auto* A = qobject_cast<QWidgetAction*>(Form->Action(Name));
    ASSERT_NE(A, nullptr) << Name;
    EXPECT_EQ(Font->widgetForAction(A)->objectName(), Name);
  }
  EXPECT_FALSE(Bar().CharsetBox().isEditable()) << "choice only";
  EXPECT_GT(Bar().FontBox().count(), 3) << "the screen fonts";
}

TEST_F(FontToolbarWindow, ClickingInTextOfAnotherFontUpdatesTheBoxes) {
  TEditorForm& F = TwoFonts();
  EXPECT_EQ(Bar().FontBox().currentText(), "Arial");
  EXPECT_EQ(Bar().SizeBox().currentText(), "10");
  EXPECT_EQ(Bar().CharsetBox().currentText(), "(Default)");
  ClickItem(F, 1);
  // Checks that the click really moved the caret into the other style, so a failure further down
  // points to the boxes and not to the click.
  EXPECT_EQ(F.Editor().GetEffectiveCurTextStyleNo(), FixedStyle);
  EXPECT_EQ(Bar().FontBox().currentText(), "Courier New");
  EXPECT_EQ(Bar().SizeBox().currentText(), "18");
  ClickItem(F, 0);
  EXPECT_EQ(Bar().FontBox().currentText(), "Arial");
  EXPECT_EQ(Bar().SizeBox().currentText(), "10");
}

TEST_F(FontToolbarWindow, TypedSizesApplyOrShowTheCurrentSizeAgain) {
  TEditorForm& F = TwoFonts();
  F.Editor().SetSelectionBounds(0, 1, 0, 6);  // "Plain"
  QtSettle();
  Enter(Bar().SizeBox(), "0");
  EXPECT_EQ(Bar().SizeBox().currentText(), "10") << "refused";
  // Filling the document through EditData leaves no undo group, so rvugNone here means the refused
  // size edited nothing.
  EXPECT_EQ(F.Editor().GetUndoGroupType(), rvugNone);
  Enter(Bar().SizeBox(), "abc");
  EXPECT_EQ(StyleOfItem(F, 0).Size, 10) << "not a number: 10, already so";
  Enter(Bar().SizeBox(), "24");
  EXPECT_EQ(StyleOfItem(F, 0).Size, 24);
  EXPECT_EQ(Bar().SizeBox().currentText(), "24");
  EXPECT_EQ(F.Editor().GetUndoGroupType(), rvugTextStyle);
  // One step: Undo gives the plain text back.
  F.Editor().Undo();
  EXPECT_EQ(StyleOfItem(F, 0).Size, 10);
}

TEST_F(FontToolbarWindow, AFontChosenFromTheListAppliesAndGoesOnTop) {
  TEditorForm& F = TwoFonts();
  F.Editor().SetSelectionBounds(0, 1, 0, 6);
  QtSettle();
  QComboBox& Box = Bar().FontBox();
  const int Count = Box.count();
  const int Index = Count - 1;
  const QString Name = Box.itemText(Index);
  // Emitting the signal does not itself change the box's current entry, so the text checked at the
  // end has to come from the toolbar's own handling.
  Box.activated(Index);
  QtSettle();
  EXPECT_EQ(QString::fromStdString(StyleOfItem(F, 0).FontName), Name);
  EXPECT_EQ(Box.itemText(0), Name);
  // The name is put on top as an extra entry, not moved there: a list of 30 fonts becomes 31.
  EXPECT_EQ(Box.count(), Count + 1);
  EXPECT_EQ(Box.currentText(), Name);
}

TEST_F(FontToolbarWindow, ATypedFontNameCountsOnlyWhenTheListHoldsItAndAppliesOnce) {
  TEditorForm& F = TwoFonts();
  F.Editor().SetSelectionBounds(0, 1, 0, 6);
  QtSettle();
  Enter(Bar().FontBox(), "No Such Font");
  EXPECT_EQ(F.Editor().GetUndoGroupType(), rvugNone);
  EXPECT_EQ(Bar().FontBox().currentText(), "Arial") << "the caret's font again";
  Enter(Bar().FontBox(), "Courier New");
  EXPECT_EQ(StyleOfItem(F, 0).FontName, "Courier New");
  F.Editor().Undo();
  // Had Return applied the name twice, one Undo would leave a group behind.
  EXPECT_EQ(F.Editor().GetUndoGroupType(), rvugNone) << "one step";
  EXPECT_EQ(StyleOfItem(F, 0).FontName, "Arial");
}

TEST_F(FontToolbarWindow, TheColourMenusPaletteAutoAndMoreColors) {
  TEditorForm& F = TwoFonts();
  F.Editor().SetSelectionBounds(0, 1, 0, 6);
  QtSettle();
  QMenu& Menu = Bar().FontColorMenu();
  QStringList Names;
  for (QAction* A : Menu.actions()) Names << A->objectName();
  EXPECT_EQ(Names.front(), "mitTextAutoColor");
  EXPECT_EQ(Names.back(), "MoreColorItem1");
  EXPECT_EQ(Menu.actions().front()->text(), "Auto");
  auto* Palette = Menu.findChild<QWidget*>("FontColorPalette");
  ASSERT_NE(Palette, nullptr);
  EXPECT_EQ(Palette->findChildren<QToolButton*>().size(), 40);
  // A palette cell: palette entry 5 (red in the default palette).
  Menu.popup(QPoint(0, 0));
  // The menu is truly open at this point; otherwise its being hidden after the click would prove
  // nothing.
  QtSettle();
  auto* Cell = Palette->findChild<QToolButton*>("FontColorPaletteCell5");
  ASSERT_NE(Cell, nullptr);
  Cell->click();
  QtSettle();
  EXPECT_FALSE(Menu.isVisible());
  EXPECT_EQ(StyleOfItem(F, 0).Color, Bar().State().FontColorPaletteColor);
  EXPECT_NE(StyleOfItem(F, 0).Color, clWindowText);
  // More colors: the dialog gets the palette's colour, its answer is applied.
  const TColor FromCell = Bar().State().FontColorPaletteColor;
  // Starts empty, so the comparison with FromCell also fails if the dialog was never asked for.
  std::optional<TColor> Asked;
  Bar().ChooseColor = [&](TColor Initial) -> std::optional<TColor> {
    Asked = Initial;
    return TColor(0x123456);
  };
  Menu.findChild<QAction*>("MoreColorItem1")->trigger();
  QtSettle();
  EXPECT_EQ(Asked, FromCell);
  EXPECT_EQ(Bar().State().PendingTextColor, TColor(0x123456));
  EXPECT_EQ(StyleOfItem(F, 0).Color, TColor(0x123456));
  // Auto: window text again.
  Menu.findChild<QAction*>("mitTextAutoColor")->trigger();
  QtSettle();
  EXPECT_EQ(StyleOfItem(F, 0).Color, clWindowText);
  // Background: Auto is no colour; a cancelled dialog changes nothing.
  Bar().ChooseColor = [](TColor) -> std::optional<TColor> { return std::nullopt; };
  Bar().BackColorMenu().findChild<QAction*>("MoreColorItem2")->trigger();
  // Clicked after the cancelled dialog, so the check below covers both steps: neither may give the
  // text a background.
  Bar().BackColorBox().click();
  QtSettle();
  EXPECT_EQ(StyleOfItem(F, 0).BackColor, clNone);
}

TEST_F(FontToolbarWindow, TheStripShowsTheColourAndNothingWhenDisabled) {
  TwoFonts();
  TColorBoxButton& Box = Bar().FontColorBox();
  Bar().State().FontColorPaletteColor = clRed;
  const QRect Strip = Box.StripRect();
  EXPECT_EQ(Strip.height(), 2);
  // For a strip two pixels high the centre rounds to its upper row: rows 18 and 19 give 18, still
  // inside the strip.
  const QPoint Probe = Strip.center();
  // grab() paints the button afresh into a picture. Widget coordinates fit its pixels only at a
  // device pixel ratio of 1.
  QImage Shot = Box.grab().toImage();
  EXPECT_EQ(QColor(Shot.pixel(Probe)), QColor(255, 0, 0));
  Box.setEnabled(false);
  // The stored colour is still red and the pixel is the same, so only the disabled state can make
  // the difference.
  Shot = Box.grab().toImage();
  EXPECT_NE(QColor(Shot.pixel(Probe)), QColor(255, 0, 0));
  Box.setEnabled(true);
  // No colour: framed in the button shadow.
  TColorBoxButton& Back = Bar().BackColorBox();
  ASSERT_EQ(Bar().State().BackColorPaletteColor, clNone);
  Shot = Back.grab().toImage();
  const QRect B = Back.StripRect();
  // A corner is probed because the frame runs along the strip's edge.
  EXPECT_EQ(QColor(Shot.pixel(B.topLeft())), QColor(0xA0, 0xA0, 0xA0));
}

}  // namespace
}  // namespace quillamy::test
