// The generic dialog controls on Qt's offscreen platform, one kind at a time: the record's value
// reaches the widget, a user's change reaches the record, the record's handlers run and the
// widgets follow what the handlers changed; undetermined states show empty and stay so until
// the user chooses.
#include "platform/qt/qt_dialog_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>

#include "commands/color_palette.h"
#include "commands/color_popup.h"
#include "commands/font_combos.h"
#include "commands/qt/qt_color_controls.h"
#include "commands/qt/qt_dialog_view.h"
#include "platform/fonts/font_lists.h"
#include "platform/graphics/canvas.h"
#include "tests/commands/command_test_doc.h"
#include "tests/support/qt_test_app.h"

namespace quillamy::test {
namespace {

using TQtDialogControlsTest = TCommandTest;

// A form of one control of Kind plus a label whose caption the control's handler sets, so each
// test sees both the record written back and the other widgets refreshed.
struct TOneControlForm {
  // Both handlers capture this, so a TOneControlForm must stay where it was built and must not be
  // copied or moved. Control is stored before the echo label is added and used afterwards, so
  // adding a control must leave earlier records in place.
  explicit TOneControlForm(TRVControlKind Kind) {
    Form.ClientWidth = 320;
    Form.ClientHeight = 200;
    Control = &Form.AddControl(Kind, "ctl", nullptr, TRect{10, 10, 250, 150});
    Echo = &Form.AddControl(ckLabel, "echo", nullptr, TRect{10, 160, 300, 180});
    Control->OnChange = [this] {
      ++Changes;
      Echo->Caption = "changed";
      Echo->Enabled = false;
    };
    Control->OnClick = [this] { ++Clicks; };
  }
  // The view is built from the records as they stand, so a test sets the control's fields first
  // and calls Open afterwards. View is null until then, and Widget and ExpectHandled both
  // dereference it.
  void Open() {
    Form.FormCreate();
    View = std::make_unique<TQtDialogView>(Form);
    View->show();
    QtSettle();
  }
  // The cast is checked at run time: if the view made another widget class for this kind, the
  // result is null, which the tests that assert on it report instead of crashing later.
  template <typename W>
  W* Widget() const {
    return dynamic_cast<W*>(View->WidgetOf(*Control));
  }
  // The handler ran once and the view refreshed the other widgets from their records.
  void ExpectHandled(int Click) const {
    // Exactly one change is allowed. If refreshing the widgets from the records counted as a
    // user's change, the handler would run again and this would be 2 or more.
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Clicks, Click);
    EXPECT_EQ(static_cast<QLabel*>(View->WidgetOf(*Echo))->text(), QStringLiteral("changed"));
    EXPECT_FALSE(View->WidgetOf(*Echo)->isEnabled());
  }
  // Form is declared before View, so View is destroyed first, while the form and records it was
  // built from still exist.
  TfrmRVBase Form;
  TRVDlgControl* Control;
  TRVDlgControl* Echo;
  std::unique_ptr<TQtDialogView> View;
  int Changes = 0;
  int Clicks = 0;
};

// sendEvent delivers straight to the widget and returns when it is handled, so the record can be
// checked on the next line without running the event loop. A line edit inserts Text, while a key
// such as Backspace works by its code alone and needs no text.
void Key(QWidget& W, int K, const QString& Text = QString()) {
  QKeyEvent Press(QEvent::KeyPress, K, Qt::NoModifier, Text);
  QCoreApplication::sendEvent(&W, &Press);
  QKeyEvent Release(QEvent::KeyRelease, K, Qt::NoModifier, Text);
  QCoreApplication::sendEvent(&W, &Release);
}

// Every character is its own press and release, so "12" reaches the box as two edits and runs a
// change handler twice. Qt's codes for Latin letters are those of the capitals, hence toUpper for
// the code; the text keeps the case as typed.
void TypeText(QWidget& W, const QString& Text) {
  for (QChar C : Text) Key(W, C.toUpper().unicode(), QString(C));
}

// P is in the widget's own coordinates. In the release the left button is the one that changed but
// is no longer among the buttons held, which is how Qt describes a real release.
void Click(QWidget& W, QPoint P) {
  QMouseEvent Press(QEvent::MouseButtonPress, QPointF(P), W.mapToGlobal(QPointF(P)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(&W, &Press);
  QMouseEvent Release(QEvent::MouseButtonRelease, QPointF(P), W.mapToGlobal(QPointF(P)), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&W, &Release);
}

TEST_F(TQtDialogControlsTest, TheSpinEditShowsItsValueOrNothingAndKeepsWhatTheUserTyped) {
  QtTestApp();
  struct TCase {
    const char* Name;
    int32_t Value;
    bool Indeterminate;
    QString Shown;
    QString Typed;  // after clearing the box
    bool TypedIndeterminate;
    int32_t TypedValue;
  };
  // Typing "250" passes through 2, 25 and 250; the last is over MaxValue 100, so Value reads 100
  // while the box and Text keep "250". Clearing the box sets Indeterminate but leaves the last
  // Value, 5, in the record.
  const TCase Cases[] = {
      {"a value, retyped", 5, false, "5", "12", false, 12},
      {"undetermined, typed", 5, true, "", "7", false, 7},
      {"a value, cleared", 5, false, "5", "", true, 5},
      {"above the maximum: kept as typed, read within range", 5, false, "5", "250", false, 100},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TOneControlForm F(ckSpinEdit);
    F.Control->MinValue = 0;
    F.Control->MaxValue = 100;
    F.Control->Value = C.Value;
    F.Control->Indeterminate = C.Indeterminate;
    F.Open();
    auto* Spin = F.Widget<TQtSpinEdit>();
    ASSERT_NE(Spin, nullptr);
    EXPECT_EQ(Spin->Text(), C.Shown);
    // The keys go to the line edit inside the spin edit, because that child holds the text and its
    // selection.
    auto* Line = Spin->findChild<QLineEdit*>();
    Line->selectAll();
    Key(*Line, Qt::Key_Backspace);
    // Clearing a box that showed a value is a change too, so the count restarts here. After it,
    // typing "12" must give 2 changes and "250" must give 3.
    F.Changes = 0;
    TypeText(*Line, C.Typed);
    EXPECT_EQ(Spin->Text(), C.Typed);
    EXPECT_EQ(F.Control->Indeterminate, C.TypedIndeterminate);
    EXPECT_EQ(F.Control->Value, C.TypedValue);
    EXPECT_EQ(F.Control->Text, C.Typed.toStdString());
    if (!C.Typed.isEmpty()) {
      EXPECT_EQ(F.Changes, C.Typed.size());
      EXPECT_EQ(static_cast<QLabel*>(F.View->WidgetOf(*F.Echo))->text(), QStringLiteral("changed"));
    }
  }
}

TEST_F(TQtDialogControlsTest, StepsFromAnUndeterminedSpinEditStartAtTheMinimum) {
  QtTestApp();
  TOneControlForm F(ckSpinEdit);
  F.Control->MinValue = 20;
  F.Control->MaxValue = 500;
  F.Control->Indeterminate = true;
  F.Open();
  // One step up from the empty box gives 20, the minimum itself, and not 21: the first step only
  // leaves the undetermined state. It counts as a change but not as a click, hence
  // ExpectHandled(0).
  F.Widget<TQtSpinEdit>()->stepBy(1);
  EXPECT_FALSE(F.Control->Indeterminate);
  EXPECT_EQ(F.Control->Value, 20);
  F.ExpectHandled(0);
}

TEST_F(TQtDialogControlsTest, TheCheckBoxCyclesThroughGrayedOnlyWhenItAllowsIt) {
  QtTestApp();
  struct TCase {
    const char* Name;
    bool AllowGrayed;
    TCheckBoxState Start;
    std::vector<TCheckBoxState> AfterClicks;
  };
  // With grayed allowed, the clicks go unchecked, grayed, checked, unchecked and round again.
  // Without it, a grayed state set by the program goes to checked on the first click and does not
  // come back.
  const TCase Cases[] = {
      {"allows grayed", true, cbUnchecked, {cbGrayed, cbChecked, cbUnchecked, cbGrayed}},
      {"two states", false, cbUnchecked, {cbChecked, cbUnchecked, cbChecked}},
      {"grayed by the program, two states", false, cbGrayed, {cbChecked, cbUnchecked, cbChecked}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TOneControlForm F(ckCheckBox);
    F.Control->AllowGrayed = C.AllowGrayed;
    F.Control->State = C.Start;
    F.Open();
    auto* Box = F.Widget<TQtCheckBox>();
    ASSERT_NE(Box, nullptr);
    // The cases start only unchecked or grayed, so two outcomes are enough here; a case that
    // starts checked would need a third.
    EXPECT_EQ(Box->checkState(), C.Start == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    for (size_t I = 0; I < C.AfterClicks.size(); ++I) {
      Box->click();
      EXPECT_EQ(F.Control->State, C.AfterClicks[I]) << "click " << I + 1;
      // Checked must move together with State: it is true for cbChecked alone, so a grayed box
      // reads as not checked.
      EXPECT_EQ(F.Control->Checked, C.AfterClicks[I] == cbChecked);
    }
    EXPECT_EQ(F.Clicks, static_cast<int>(C.AfterClicks.size()));
  }
}

TEST_F(TQtDialogControlsTest, AHandlerThatDisablesAnotherControlShowsAtOnce) {
  QtTestApp();
  TOneControlForm F(ckCheckBox);
  F.Control->State = cbUnchecked;
  F.Open();
  // This shows that the label starts enabled, so finding it disabled after the click is the
  // handler's doing.
  EXPECT_TRUE(F.View->WidgetOf(*F.Echo)->isEnabled());
  F.Widget<TQtCheckBox>()->click();
  F.ExpectHandled(1);
}

TEST_F(TQtDialogControlsTest, TheColorComboNamesItsColourAndTakesThePopupsChoice) {
  QtTestApp();
  struct TCase {
    const char* Name;
    TColor Color;
    bool Indeterminate;
    QString Text;
  };
  // The text is chosen by the record's state: a colour equal to AutoColor reads "Auto", clNone
  // "Transparent", a palette entry its name, and another colour its three components.
  // Indeterminate wins over the colour, so clRed shows nothing in the last case.
  const TCase Cases[] = {
      {"automatic", clWindowText, false, "Auto"},
      {"transparent", clNone, false, "Transparent"},
      {"a palette colour", RVPalette()[6].Color, false, QString::fromStdString(RVPalette()[6].Name)},
      {"another colour", RGB(1, 2, 3), false, "RGB(1,2,3)"},
      {"undetermined", clRed, true, ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TOneControlForm F(ckColorCombo);
    F.Control->Bounds = TRect{10, 10, 150, 32};
    F.Control->AutoColor = clWindowText;
    F.Control->Color = C.Color;
    F.Control->Indeterminate = C.Indeterminate;
    F.Open();
    auto* Combo = F.Widget<TQtColorCombo>();
    ASSERT_NE(Combo, nullptr);
    EXPECT_EQ(Combo->ColorText(), C.Text);
    // The user drops the popup down and takes palette cell 8 (entry 7).
    Combo->click();
    QtSettle();
    // The popup is looked for among the application's top-level windows. The visibility check
    // passes over a hidden popup that an earlier case may have left behind.
    TQtColorPopup* Popup = nullptr;
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* P = dynamic_cast<TQtColorPopup*>(W); P && P->isVisible()) Popup = P;
    ASSERT_NE(Popup, nullptr);
    // The choice is made through the popup's model, so the test needs no cell positions. Cell
    // numbers run one ahead of palette entries, so cell 8 must give RVPalette()[7].
    Popup->Model().ColorButtonClick(8);
    QtSettle();
    EXPECT_FALSE(F.Control->Indeterminate);
    EXPECT_EQ(F.Control->Color, RVPalette()[7].Color);
    EXPECT_EQ(Combo->ColorText(), QString::fromStdString(RVPalette()[7].Name));
    F.ExpectHandled(0);
  }
}

TEST_F(TQtDialogControlsTest, TheColorGridChoosesACellOrTransparent) {
  QtTestApp();
  struct TCase {
    const char* Name;
    int Cell;  // 0 the transparent cell, 1-40 the palette
    TColor Expected;
  };
  // Cell N stands for palette entry N - 1, so cells 1 and 40 check both ends of the palette,
  // entries 0 and 39. Cell 0 lies outside that mapping and gives clNone.
  const TCase Cases[] = {
      {"the first palette cell", 1, RVPalette()[0].Color},
      {"the last palette cell", 40, RVPalette()[39].Color},
      {"the transparent cell", 0, clNone},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TOneControlForm F(ckColorGrid);
    F.Control->Indeterminate = true;
    F.Control->TransparentCaption = "Transparent";
    F.Control->Bounds = TRect{10, 10, 170, 130};
    F.Open();
    auto* Grid = F.Widget<TQtColorGrid>();
    ASSERT_NE(Grid, nullptr);
    EXPECT_TRUE(Grid->Indeterminate());
    // The grid itself says where the cell lies, so the click still hits it if the grid's margins
    // or cell sizes change.
    Click(*Grid, Grid->CellRect(C.Cell).center());
    EXPECT_FALSE(F.Control->Indeterminate);
    EXPECT_EQ(F.Control->Color, C.Expected);
    F.ExpectHandled(0);
  }
}

TEST_F(TQtDialogControlsTest, RadioGroupsOfEveryStyleTakeTheItemClicked) {
  QtTestApp();
  for (TRVControlKind Kind : {ckRadioGroup, ckOfficeRadioGroup, ckImageRadioGroup}) {
    SCOPED_TRACE(static_cast<int>(Kind));
    TOneControlForm F(Kind);
    F.Control->Items = {"&None", "&Single", "&Double", "&Triple"};
    F.Control->Columns = 2;
    // -1 means that no item is chosen, so the later value 2 can come only from the click.
    F.Control->ItemIndex = -1;
    int Drawn = 0;
    F.Control->OnDrawItem = [&](TCanvas& Canvas, const TRect& R, int, bool) {
      ++Drawn;
      Canvas.Brush().SetColor(clRed);
      Canvas.FillRect(R);
    };
    F.Open();
    auto* Group = F.Widget<TQtRadioGroup>();
    ASSERT_NE(Group, nullptr);
    EXPECT_EQ(Group->ItemIndex(), -1);
    // Two columns: item 1 beside item 0, item 2 under it.
    EXPECT_GT(Group->Item(1)->x(), Group->Item(0)->x());
    EXPECT_GT(Group->Item(2)->y(), Group->Item(0)->y());
    Group->Item(2)->click();
    EXPECT_EQ(F.Control->ItemIndex, 2);
    EXPECT_TRUE(Group->Item(2)->isChecked());
    EXPECT_FALSE(Group->Item(0)->isChecked());
    F.ExpectHandled(1);
    // OnDrawItem is set for all three kinds, but only the office and image groups may call it; for
    // the plain radio group Drawn must stay 0.
    EXPECT_EQ(Drawn > 0, Kind != ckRadioGroup);
  }
}

TEST_F(TQtDialogControlsTest, RadioButtonsOfOneParentExcludeEachOther) {
  QtTestApp();
  TOneControlForm F(ckRadioButton);
  F.Control->Bounds = TRect{10, 10, 150, 30};
  F.Control->Checked = false;
  // The second button is of another kind but is added with the same null parent, so the exclusion
  // has to work across the two kinds. It starts checked, and the click on the first must clear its
  // record as well.
  TRVDlgControl& Other = F.Form.AddControl(ckOfficeRadioButton, "other", nullptr, TRect{10, 40, 150, 60});
  Other.Checked = true;
  F.Open();
  F.Widget<QRadioButton>()->click();
  EXPECT_TRUE(F.Control->Checked);
  EXPECT_FALSE(Other.Checked);
  F.ExpectHandled(1);
}

TEST_F(TQtDialogControlsTest, FontBoxesOfferTheFontLayersFamiliesSizesAndScripts) {
  QtTestApp();
  TfrmRVBase Form;
  Form.ClientWidth = 400;
  Form.ClientHeight = 300;
  TRVDlgControl& Name = Form.AddControl(ckFontNameCombo, "cmbFont", nullptr, TRect{10, 10, 200, 30});
  TRVDlgControl& Size = Form.AddControl(ckFontSizeCombo, "cmbSize", nullptr, TRect{210, 10, 280, 30});
  TRVDlgControl& Script = Form.AddControl(ckScriptCombo, "cmbCharset", nullptr, TRect{10, 40, 200, 60});
  // The dialog's reaction to a font: the scripts of that face.
  Name.OnClick = [&] { FillScriptCombo(Script, Name.Text, "(Default)"); };
  Form.FormCreate();
  TQtDialogView View(Form);
  View.show();
  QtSettle();
  // The test puts no items into the font and size boxes itself: creating the form and its view
  // must have filled them, the font box in the same order as the font layer's list.
  const std::vector<std::string> Families = FontFamilyList();
  ASSERT_FALSE(Families.empty());
  EXPECT_EQ(Name.Items, Families);
  EXPECT_NE(std::find(Size.Items.begin(), Size.Items.end(), "12"), Size.Items.end());
  auto* NameBox = static_cast<QComboBox*>(View.WidgetOf(Name));
  const auto Liberation = std::find(Families.begin(), Families.end(), "Liberation Sans");
  ASSERT_NE(Liberation, Families.end());
  NameBox->setCurrentIndex(static_cast<int>(Liberation - Families.begin()));
  // setCurrentIndex moves the choice but does not send activated, which Qt keeps for a choice made
  // by the user. The test sends it by hand so that the view treats the change as the user's and
  // runs the record's handler.
  emit NameBox->activated(NameBox->currentIndex());
  EXPECT_EQ(Name.Text, "Liberation Sans");
  auto* ScriptBox = static_cast<QComboBox*>(View.WidgetOf(Script));
  ASSERT_GE(ScriptBox->count(), 3);
  EXPECT_EQ(ScriptBox->itemText(0), QStringLiteral("(Default)"));
  // ItemData runs parallel to the items: "(Default)" at index 0 carries 1, and 0 and 204 must both
  // appear somewhere among the entries for the chosen face.
  EXPECT_EQ(Script.ItemData.front(), 1);
  EXPECT_NE(std::find(Script.ItemData.begin(), Script.ItemData.end(), 0), Script.ItemData.end());
  EXPECT_NE(std::find(Script.ItemData.begin(), Script.ItemData.end(), 204), Script.ItemData.end());
  ScriptBox->setCurrentIndex(0);
  emit ScriptBox->activated(0);
  EXPECT_EQ(Script.ItemIndex, 0);
  // A name that is no installed family is kept as typed and chooses no item.
  NameBox->lineEdit()->selectAll();
  Key(*NameBox->lineEdit(), Qt::Key_Backspace);
  TypeText(*NameBox->lineEdit(), "No Such Face");
  EXPECT_EQ(Name.Text, "No Such Face");
  EXPECT_EQ(Name.ItemIndex, -1);
}

TEST_F(TQtDialogControlsTest, ScriptsFollowTheCodePageBits) {
  // Four set bits give four scripts in rising bit order: bit 0 gives charset 0, bit 2 gives 204,
  // bit 6 gives 178 and bit 31 gives 2.
  const std::vector<TFontScript> Scripts = ScriptsOfCodePageBits((1u << 0) | (1u << 2) | (1u << 6) | (1u << 31));
  ASSERT_EQ(Scripts.size(), 4U);
  EXPECT_EQ(Scripts[0].Charset, 0);
  EXPECT_EQ(Scripts[1].Charset, 204);
  EXPECT_EQ(Scripts[2].Charset, 178);
  EXPECT_EQ(Scripts[3].Charset, 2);
  // A face that is not installed gives an empty list, not a default script.
  EXPECT_TRUE(FaceScripts("No Such Face").empty());
}

TEST_F(TQtDialogControlsTest, DocumentViewsAndOwnerDrawnListsPaintThroughTheEngineCanvas) {
  QtTestApp();
  TfrmRVBase Form;
  Form.ClientWidth = 300;
  Form.ClientHeight = 200;
  TRVDlgControl& Sample = Form.AddControl(ckDocumentView, "rv", nullptr, TRect{10, 10, 110, 60});
  Sample.OnPaint = [](TCanvas& Canvas, const TRect& R) {
    Canvas.Brush().SetColor(clBlue);
    Canvas.FillRect(R);
  };
  TRVDlgControl& List = Form.AddControl(ckListBox, "lst", nullptr, TRect{120, 10, 280, 150});
  List.Items = {"1", "2", "3"};
  List.OnDrawItem = [](TCanvas& Canvas, const TRect& R, int Index, bool) {
    Canvas.Brush().SetColor(Index == 1 ? clLime : clWhite);
    Canvas.FillRect(R);
  };
  Form.FormCreate();
  TQtDialogView View(Form);
  View.show();
  QtSettle();
  const QImage Shot = View.grab().toImage();
  // (60, 35) is the middle of the sample's bounds, 10 to 110 across and 10 to 60 down, well away
  // from a frame at its edges.
  EXPECT_EQ(Shot.pixelColor(60, 35), QColor(0, 0, 255));
  auto* L = static_cast<QListWidget*>(View.WidgetOf(List));
  // visualItemRect answers in the viewport's coordinates, while the picture is of the whole
  // dialog, so the point is mapped to the dialog before its pixel is read. Only index 1 is painted
  // lime, so this also shows that the handler got the right index.
  const QRect Second = L->visualItemRect(L->item(1));
  const QPoint InView = L->viewport()->mapTo(&View, Second.center());
  EXPECT_EQ(Shot.pixelColor(InView), QColor(0, 255, 0));
}

// A dialog is laid out for its design face at 8 points: without that face it shows in the
// face's installed stand-in at that size, not in the desktop's wider face; a face the user
// named that is installed is kept.
TEST_F(TQtDialogControlsTest, DialogsShowInTheStandInOfTheirDesignFace) {
  QtTestApp();
  TfrmRVBase Form;
  Form.ClientWidth = 200;
  Form.ClientHeight = 100;
  ASSERT_EQ(Form.FontName, "MS Sans Serif");
  ASSERT_FALSE(Form.FontInstalled);
  {
    TQtDialogView View(Form);
    // QFontInfo gives the family that is really used for drawing; the font's own family() would
    // only repeat the name that was asked for.
    EXPECT_EQ(QFontInfo(View.font()).family(), "Liberation Sans");
    EXPECT_EQ(View.font().pointSize(), 8);
  }
  Form.FontName = "DejaVu Serif";
  Form.FontInstalled = true;
  TQtDialogView View(Form);
  EXPECT_EQ(QFontInfo(View.font()).family(), "DejaVu Serif");
}

TEST_F(TQtDialogControlsTest, RightToLeftDialogsMirror) {
  QtTestApp();
  TfrmRVBase Form;
  Form.ClientWidth = 300;
  Form.ClientHeight = 200;
  Form.BiDiMode = bdRightToLeft;
  TRVDlgControl& Group = Form.AddControl(ckRadioGroup, "rg", nullptr, TRect{10, 10, 290, 120});
  Group.Items = {"A", "B"};
  Group.Columns = 2;
  // The model mirrors a label's alignment itself (unless the system aligns right-to-left text
  // on its own); Qt must not turn it back.
  TRVDlgControl& Label = Form.AddControl(ckLabel, "lbl", nullptr, TRect{10, 130, 290, 150}, "x");
  Label.Alignment = taRightJustify;
  TQtDialogView View(Form);
  View.show();
  QtSettle();
  EXPECT_EQ(View.layoutDirection(), Qt::RightToLeft);
  auto* G = static_cast<TQtRadioGroup*>(View.WidgetOf(Group));
  // In a mirrored row the first item stands at the right, so item 0 has the larger x.
  EXPECT_GT(G->Item(0)->x(), G->Item(1)->x());
  const Qt::Alignment Shown = static_cast<QLabel*>(View.WidgetOf(Label))->alignment();
  EXPECT_TRUE(Shown & Qt::AlignRight);
  // Without AlignAbsolute Qt swaps left and right in a right-to-left layout. The flag is therefore
  // expected exactly when the model has mirrored the alignment itself, and not when the system
  // locale is a Middle East one.
  EXPECT_EQ(static_cast<bool>(Shown & Qt::AlignAbsolute), !TfrmRVBase::SystemLocaleIsMiddleEast());
}

// Flat radio items with a picture show it before their text; an item without text is a cell
// its picture fills.
TEST_F(TQtDialogControlsTest, FlatRadioItemsShowTheirPictures) {
  QtTestApp();
  TfrmRVBase Form;
  Form.ClientWidth = 300;
  Form.ClientHeight = 200;
  TRVDlgControl& Group = Form.AddControl(ckOfficeRadioGroup, "rg", nullptr, TRect{10, 10, 290, 120});
  Group.Items = {"Left", ""};
  Group.Columns = 2;
  Group.OnDrawItem = [](TCanvas& Canvas, const TRect& R, int, bool) {
    Canvas.Brush().SetColor(clRed);
    Canvas.FillRect(R);
  };
  TQtDialogView View(Form);
  View.show();
  QtSettle();
  auto* G = static_cast<TQtRadioGroup*>(View.WidgetOf(Group));
  auto* Captioned = static_cast<QToolButton*>(G->Item(0));
  auto* Cell = static_cast<QToolButton*>(G->Item(1));
  EXPECT_EQ(Captioned->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  EXPECT_FALSE(Captioned->icon().isNull());
  EXPECT_EQ(Cell->toolButtonStyle(), Qt::ToolButtonIconOnly);
  // The item without a caption gets an icon larger than 16 pixels across, so its picture takes up
  // the cell instead of standing as a small icon in it.
  EXPECT_GT(Cell->iconSize().width(), 16);
  // Picture items too narrow for their captions show the picture alone, the caption as hint.
  TRVDlgControl& Narrow = Form.AddControl(ckImageRadioGroup, "rgNarrow", nullptr, TRect{10, 130, 160, 190});
  // Six columns share a width of 150, which leaves about 25 for each item, too little for captions
  // such as "Thick &inside".
  Narrow.Items = {"&Single", "&Double", "&Triple", "Thick &inside", "Thick &outside", "&None"};
  Narrow.Columns = 6;
  Narrow.OnDrawItem = Group.OnDrawItem;
  // Narrow was added after the first view was built, so it is looked up in a second view made from
  // the same form.
  TQtDialogView Other(Form);
  Other.show();
  QtSettle();
  auto* Item = static_cast<QToolButton*>(static_cast<TQtRadioGroup*>(Other.WidgetOf(Narrow))->Item(3));
  EXPECT_EQ(Item->toolButtonStyle(), Qt::ToolButtonIconOnly);
  // The hint is the caption without its mnemonic mark: "Thick &inside" becomes "Thick inside".
  EXPECT_EQ(Item->toolTip(), "Thick inside");
  EXPECT_FALSE(Item->icon().isNull());
}

// An owner-drawn drop-down list shows the chosen item's picture in its closed box as well.
TEST_F(TQtDialogControlsTest, AnOwnerDrawnListShowsTheChosenItemsPictureWhenClosed) {
  QtTestApp();
  TfrmRVBase Form;
  Form.ClientWidth = 300;
  Form.ClientHeight = 100;
  TRVDlgControl& C = Form.AddControl(ckComboBox, "cmbWidth", nullptr, TRect{10, 10, 200, 40});
  C.Items = {"1", "2"};
  C.ItemIndex = 1;
  const TColor Colors[] = {clRed, clBlue};
  C.OnDrawItem = [&](TCanvas& Canvas, const TRect& R, int Index, bool) {
    Canvas.Brush().SetColor(Colors[Index]);
    Canvas.FillRect(R);
  };
  TQtDialogView View(Form);
  View.show();
  QtSettle();
  QWidget* W = View.WidgetOf(C);
  // The handler paints item 1 blue and item 0 red, so the colour in the closed box tells which
  // index was drawn.
  EXPECT_EQ(W->grab().toImage().pixelColor(40, W->height() / 2), QColor(0, 0, 255));
  C.ItemIndex = 0;
  // Setting ItemIndex changes only the record; Refresh carries it to the widget, and the closed
  // box must then be drawn anew for item 0.
  View.Refresh();
  EXPECT_EQ(W->grab().toImage().pixelColor(40, W->height() / 2), QColor(255, 0, 0));
}

// Qt reports a double click as press, release, double click, release: the double-click event takes
// the place of the second press. Both releases carry no held button.
void DoubleClick(QWidget& W, QPoint At) {
  for (const QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
    QMouseEvent E(Type, At, W.mapToGlobal(At), Qt::LeftButton,
                  Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&W, &E);
  }
}

// A double click on a list item, a radio group's item or an office radio button chooses it and
// runs the record's double-click handler; the dialog ends when the handler sets a result and
// stays open when it does not.
TEST_F(TQtDialogControlsTest, ADoubleClickRunsTheHandlerAndEndsTheDialogWhenItSetsAResult) {
  QtTestApp();
  for (const TRVControlKind Kind : {ckListBox, ckOfficeRadioGroup, ckImageRadioGroup, ckOfficeRadioButton}) {
    for (const bool Closes : {false, true}) {
      TfrmRVBase Form;
      Form.ClientWidth = 300;
      Form.ClientHeight = 200;
      TRVDlgControl& C = Form.AddControl(Kind, "ctl", nullptr, TRect{10, 10, 290, 150}, "Choice");
      if (Kind != ckOfficeRadioButton) C.Items = {"A", "B", "C"};
      C.Columns = 3;
      int Calls = 0;
      // -2 is a value no record gives, since -1 already means no item chosen, so a handler that
      // never ran cannot pass for one that saw an empty choice.
      int ItemSeen = -2;
      C.OnDblClick = [&] {
        ++Calls;
        // An office radio button has no items, so its checked state is turned into 1 to match the
        // index of the item that is double-clicked in the other kinds. Reading it inside the
        // handler proves that the choice reaches the record before the handler runs.
        ItemSeen = C.Kind == ckOfficeRadioButton ? (C.Checked ? 1 : 0) : C.ItemIndex;
        if (Closes) Form.ModalResult = mrOk;
      };
      TQtDialogView View(Form);
      // open returns at once, where exec would wait for the dialog to end and the test could not
      // send its clicks.
      View.open();
      QtSettle();
      QWidget* W = View.WidgetOf(C);
      if (Kind == ckListBox) {
        auto* L = static_cast<QListWidget*>(W);
        // A list's items are drawn in its viewport, which also receives the mouse, so both the
        // target and the point belong to the viewport and not to the list widget.
        DoubleClick(*L->viewport(), L->visualItemRect(L->item(1)).center());
      } else if (Kind == ckOfficeRadioButton) {
        DoubleClick(*W, QPoint(6, W->height() / 2));
      } else {
        QAbstractButton* Item = static_cast<TQtRadioGroup*>(W)->Item(1);
        DoubleClick(*Item, Item->rect().center());
      }
      // The sequence holds two releases and a double click, yet the handler may run only once.
      EXPECT_EQ(Calls, 1) << Kind;
      EXPECT_EQ(ItemSeen, 1) << Kind;
      EXPECT_EQ(View.isVisible(), !Closes) << Kind;
      if (Closes) {
        EXPECT_EQ(View.result(), mrOk);
      }
      // In the runs where the handler sets no result the dialog is still open and is ended here.
      // The result is checked before this line, because reject stores a result of its own.
      View.reject();
    }
  }
}

}  // namespace
}  // namespace quillamy::test
