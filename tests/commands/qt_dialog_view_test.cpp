// The dialog view and the colour popup window on Qt's offscreen platform: the view writes the
// answers back into the model's records when a button ends it; the popup answers its caller
// once and deletes itself when it closes, however it closes.
#include "commands/qt/qt_dialog_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/border_dialogs.h"
#include "commands/color_dialog.h"
#include "commands/color_popup.h"
#include "commands/print_actions.h"
#include "commands/qt/qt_color_controls.h"
#include "commands/scripted_dialog_runner.h"
#include "commands/symbol_dialog.h"
#include "commands/text_actions.h"
#include "model/rv_font_info.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/host/message_beep.h"
#include "platform/host/window_host.h"
#include "platform/qt/qt_dialog_controls.h"
#include "tests/commands/command_test_doc.h"
#include "tests/support/qt_list_drag.h"
#include "tests/support/qt_test_app.h"

namespace quillamy::test {
namespace {

using TQtDialogViewTest = TCommandTest;

// A file dialog's filter shows each description with its patterns once, written as Qt reads them.
TEST(QtFileDialogFilter, PatternsAreAddedOnlyWhereTheDescriptionLacksThem) {
  const struct {
    const char16_t* Filter;
    const char* Qt;
  } Cases[] = {
      {u"Quillamy projects (*.qlp)|*.qlp", "Quillamy projects (*.qlp)"},
      {u"HTML files (*.html,*.htm)|*.html;*.htm", "HTML files (*.html *.htm)"},
      {u"Metafiles (*.emf;*.wmf)|*.emf;*.wmf", "Metafiles (*.emf *.wmf)"},
      {u"All pictures|*.bmp;*.png|Bitmaps (*.bmp)|*.bmp", "All pictures (*.bmp *.png);;Bitmaps (*.bmp)"},
      // Brackets that are not the patterns stay part of the description.
      {u"Text (plain)|*.txt", "Text (plain) (*.txt)"},
      {u"Pictures (*.png)|*.png;*.gif", "Pictures (*.png) (*.png *.gif)"},
  };
  for (const auto& C : Cases) EXPECT_EQ(ToQtFilter(C.Filter).toStdString(), C.Qt);
}

TEST_F(TQtDialogViewTest, TheViewWritesTheAnswersBackWhenOkEndsIt) {
  QtTestApp();
  TfrmRVBase Form;
  Form.ClientWidth = 200;
  Form.ClientHeight = 100;
  Form.AddControl(ckCheckBox, "cb", nullptr, TRect{10, 10, 150, 30}, "Check");
  TRVDlgControl& Ok = Form.AddControl(ckButton, "btnOk", nullptr, TRect{100, 60, 190, 85}, "OK");
  Ok.ModalResult = mrOk;
  Form.FormCreate();
  TQtDialogView View(Form);
  View.open();
  QtSettle();
  View.findChild<QCheckBox*>("cb")->setChecked(true);
  View.findChild<QPushButton*>("btnOk")->click();
  EXPECT_EQ(View.result(), mrOk);
  EXPECT_TRUE(Form.CtlGetChecked(*Form.FindControl("cb")));
}

// A toggle button clicked in the window is pressed in the model, and its click handler ran.
TEST_F(TQtDialogViewTest, ASideButtonClickedKeepsItsStateInTheModel) {
  QtTestApp();
  TfrmRVBase Form;
  Form.ClientWidth = 200;
  Form.ClientHeight = 100;
  TRVDlgControl& Side = Form.AddControl(ckSpeedButton, "btnTop", nullptr, TRect{10, 10, 34, 34});
  Side.GroupIndex = 1;
  Side.Flat = true;
  Side.OnClick = [&Side] { Side.Flat = false; };
  Form.FormCreate();
  TQtDialogView View(Form);
  View.open();
  QtSettle();
  auto* Button = View.findChild<QToolButton*>("btnTop");
  ASSERT_NE(Button, nullptr);
  Button->click();
  EXPECT_TRUE(Side.Down);
  EXPECT_FALSE(Side.Flat);
  Button->click();
  EXPECT_FALSE(Side.Down);
  EXPECT_FALSE(Button->isChecked());
  View.reject();
}

// Texts longer than the boxes the layout gave them (a language with longer words): the dialog
// widens, every control in proportion, up to half as wide again; a label with room for two
// lines wraps instead; a dialog whose texts fit keeps its size.
TEST_F(TQtDialogViewTest, ADialogWidensUntilItsTextsFit) {
  QtTestApp();
  struct TCase {
    const char* Check;  // the check box's caption, in a box 80 pixels wide
    int Width;          // the dialog's width shown
  };
  const TCase Cases[] = {{"Bold", 200}, {"Durchgestrichen", 0}, {"A caption that no widening could ever hold", 300}};
  for (const TCase& C : Cases) {
    TfrmRVBase Form;
    Form.ClientWidth = 200;
    Form.ClientHeight = 100;
    Form.AddControl(ckCheckBox, "cb", nullptr, TRect{10, 10, 90, 30}, C.Check);
    Form.AddControl(ckLabel, "lbNote", nullptr, TRect{100, 10, 190, 50},
                    "A note of several words that takes two lines");
    Form.AddControl(ckSpeedButton, "btnSide", nullptr, TRect{100, 60, 124, 84});
    Form.FormCreate();
    TQtDialogView View(Form);
    View.open();
    QtSettle();
    auto* Check = View.findChild<QCheckBox*>("cb");
    auto* Note = View.findChild<QLabel*>("lbNote");
    auto* Side = View.findChild<QToolButton*>("btnSide");
    ASSERT_TRUE(Check && Note && Side) << C.Check;
    EXPECT_TRUE(Note->wordWrap()) << C.Check;
    if (C.Width > 0) {
      EXPECT_EQ(View.width(), C.Width) << C.Check;
    } else {
      EXPECT_GT(View.width(), 200) << C.Check;
      EXPECT_LT(View.width(), 300) << C.Check;
      EXPECT_LE(Check->sizeHint().width(), Check->width() + 4) << C.Check;
    }
    // In proportion: the label starts where the check box's share ends; pictures keep their size.
    const double Factor = View.width() / 200.0;
    EXPECT_NEAR(Note->x(), 100 * Factor, 1) << C.Check;
    EXPECT_NEAR(Side->x(), 100 * Factor, 1) << C.Check;
    EXPECT_EQ(Side->width(), 24) << C.Check;
    EXPECT_EQ(View.height(), 100) << C.Check;
    View.reject();
  }
}

// A carriage return in a label's text starts a new line (the page setup's list of codes), as
// a carriage return and line feed do; "&&" shows one "&".
TEST_F(TQtDialogViewTest, ACarriageReturnInALabelBreaksTheLine) {
  QtTestApp();
  const struct {
    const char* Caption;
    const char* Shown;
  } Cases[] = {{"Codes:\r&&p - page", "Codes:\n&p - page"}, {"a\r\nb", "a\nb"}, {"plain", "plain"}};
  for (const auto& C : Cases) {
    TfrmRVBase Form;
    Form.ClientWidth = 200;
    Form.ClientHeight = 100;
    Form.AddControl(ckLabel, "lbl", nullptr, TRect{10, 10, 190, 60}, C.Caption);
    Form.FormCreate();
    TQtDialogView View(Form);
    auto* Label = View.findChild<QLabel*>("lbl");
    ASSERT_TRUE(Label);
    EXPECT_EQ(Label->text().toStdString(), C.Shown);
  }
}

std::unique_ptr<TfrmColor> Model(TColor Current, int& Results, bool& Chosen, TColor& Color) {
  auto M = std::make_unique<TfrmColor>();
  M->FormCreate();
  M->Init(clWindowText, nullptr, Current);
  M->OnResult = [&](TfrmColor& S) {
    ++Results;
    Chosen = S.Chosen;
    Color = S.ChosenColor;
  };
  return M;
}

void Key(QWidget& W, int K) {
  QKeyEvent Press(QEvent::KeyPress, K, Qt::NoModifier);
  QCoreApplication::sendEvent(&W, &Press);
}

// The window's close button and Escape ask the form; a refusal keeps the window open.
TEST_F(TQtDialogViewTest, ClosingTheWindowAsksTheFormsCloseQuery) {
  QtTestApp();
  TfrmRVBase Form;
  Form.ClientWidth = 200;
  Form.ClientHeight = 100;
  TRVDlgControl& Edit = Form.AddControl(ckEdit, "ed", nullptr, TRect{10, 10, 150, 30});
  Form.FormCreate();
  bool Allow = false;
  int Asked = 0;
  std::string Seen;
  Form.OnCloseQuery = [&] {
    ++Asked;
    Seen = Edit.Text;
    return Allow;
  };
  TQtDialogView View(Form);
  View.show();
  QtSettle();
  View.findChild<QLineEdit*>("ed")->setText("typed");
  View.close();
  QtSettle();
  EXPECT_TRUE(View.isVisible());
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Seen, "typed") << "the query sees what the window shows";
  Key(View, Qt::Key_Escape);
  QtSettle();
  EXPECT_TRUE(View.isVisible());
  EXPECT_EQ(Asked, 2);
  Allow = true;
  View.close();
  QtSettle();
  EXPECT_FALSE(View.isVisible());
  EXPECT_EQ(View.result(), QDialog::Rejected);
}

// Entries dragged between the lists of one dialog reach the target's drop handler with the
// source list's chosen entry; drags from another dialog are refused; entries show their pictures.
TEST_F(TQtDialogViewTest, ListEntriesAreDraggedBetweenListsAndShowPictures) {
  QtTestApp();
  const auto Make = [](TfrmRVBase& Form, std::vector<std::string>& Drops) {
    Form.ClientWidth = 300;
    Form.ClientHeight = 200;
    for (const char* Name : {"lstFrom", "lstTo"}) {
      TRVDlgControl& L =
          Form.AddControl(ckListBox, Name, nullptr, Name[3] == 'F' ? TRect{5, 5, 145, 195} : TRect{155, 5, 295, 195});
      L.Items = {"one", "two", "three"};
      L.DragItems = true;
      L.OnItemDrop = [&Form, &L, &Drops](const std::string& Source, int Index) {
        Drops.push_back(L.Name + " <- " + Source + "#" + std::to_string(Form.FindControl(Source)->ItemIndex) + " at " +
                        std::to_string(Index));
        L.Items.push_back("dropped");
      };
    }
    TRVDlgControl& From = *Form.FindControl("lstFrom");
    From.ItemIcons = {"#1", "", "#2"};
    From.OnDrawItemIcon = [](TCanvas& Canvas, const TRect& R, int Icon) {
      Canvas.Brush().SetColor(Icon == 1 ? clRed : clBlue);
      Canvas.FillRect(R);
    };
    Form.FormCreate();
  };
  std::vector<std::string> Drops, OtherDrops;
  TfrmRVBase Form, Other;
  Make(Form, Drops);
  Make(Other, OtherDrops);
  TQtDialogView View(Form), OtherView(Other);
  View.show();
  OtherView.show();
  QtSettle();
  auto* From = View.findChild<QListWidget*>("lstFrom");
  auto* To = View.findChild<QListWidget*>("lstTo");
  ASSERT_NE(From, nullptr);
  ASSERT_NE(To, nullptr);
  EXPECT_TRUE(QtDragListEntry(*From, 2, *To, 1));
  EXPECT_TRUE(QtDragListEntry(*To, 0, *To, -1));
  EXPECT_TRUE(QtDragListEntry(*From, 1, *From, 0));
  EXPECT_FALSE(QtDragListEntry(*OtherView.findChild<QListWidget*>("lstFrom"), 0, *To, 0));
  QtSettle();
  EXPECT_EQ(Drops, (std::vector<std::string>{"lstTo <- lstFrom#2 at 1", "lstTo <- lstTo#0 at -1",
                                             "lstFrom <- lstFrom#1 at 0"}));
  EXPECT_TRUE(OtherDrops.empty());
  EXPECT_EQ(To->count(), 5) << "the view shows the records the handler changed";
  EXPECT_EQ(From->count(), 4) << "a drop never removes the dragged entry by itself";
  EXPECT_EQ(From->item(0)->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
  EXPECT_TRUE(From->item(1)->icon().isNull());
  EXPECT_EQ(From->item(2)->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
}

TEST_F(TQtDialogViewTest, ThePopupAnswersOnceAndDeletesItselfHoweverItCloses) {
  QtTestApp();
  struct TCase {
    const char* Name;
    std::vector<int> Keys;
    bool Hide;
    bool Chosen;
    TColor Color;
  };
  const TCase Cases[] = {
      {"Right then Enter", {Qt::Key_Right, Qt::Key_Return}, false, true, 0x996666},
      {"Enter at once", {Qt::Key_Return}, false, true, 0xFF0000},
      {"Esc", {Qt::Key_Escape}, false, false, 0xFF0000},
      {"a click elsewhere", {}, true, false, 0xFF0000},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    int Results = 0;
    bool Chosen = false;
    TColor Color = 0;
    QPointer<TQtColorPopup> Popup = new TQtColorPopup(Model(0xFF0000, Results, Chosen, Color));
    QWidget Anchor;
    Anchor.resize(40, 20);
    Anchor.show();
    Popup->PopupUnder(Anchor);
    QtSettle();
    for (int K : C.Keys) Key(*Popup, K);
    if (C.Hide) Popup->hide();
    QtSettle();
    EXPECT_TRUE(Popup.isNull());
    EXPECT_EQ(Results, 1);
    EXPECT_EQ(Chosen, C.Chosen);
    if (C.Chosen) {
      EXPECT_EQ(Color, C.Color);
    }
  }
}

// The colour popup plays the desktop's "MenuPopup" sound (asynchronously, no default, the
// application's) each time it shows, unless its caller asked for none.
TEST_F(TQtDialogViewTest, TheColourPopupPlaysTheMenuPopupSound) {
  QtTestApp();
  std::vector<std::pair<std::string, unsigned>> Played;
  SetSoundEventHandler([&](const std::string& Name, unsigned Flags) { Played.emplace_back(Name, Flags); });
  for (const bool Silent : {false, true}) {
    Played.clear();
    int Results = 0;
    bool Chosen = false;
    TColor Color = clNone;
    auto M = Model(clRed, Results, Chosen, Color);
    M->NoSound = Silent;
    QPointer<TQtColorPopup> Popup = new TQtColorPopup(std::move(M));
    Popup->PopupAtCursor();
    QtSettle();
    if (Silent) {
      EXPECT_TRUE(Played.empty());
    } else {
      EXPECT_EQ(Played, (std::vector<std::pair<std::string, unsigned>>{{"MenuPopup", 131u}}));
    }
    if (Popup) Popup->close();
    QtSettle();
  }
  SetSoundEventHandler(nullptr);
}

namespace {

void Press(QWidget& W, QPoint At) {
  QMouseEvent Down(QEvent::MouseButtonPress, QPointF(At), W.mapToGlobal(QPointF(At)), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&W, &Down);
}

}  // namespace

// The character grid is worked with the mouse, the keys, the wheel and its scroll bar, and the
// magnifier floats over the focused cell without taking the clicks.
TEST_F(TQtDialogViewTest, TheSymbolGridIsClickedScrolledAndReachedByKeys) {
  QtTestApp();
  TfrmRVInsertSymbol Form;
  TQtDialogView View(Form);
  View.open();
  QtSettle();
  QWidget* Grid = View.WidgetOf("dg");
  ASSERT_NE(Grid, nullptr);
  EXPECT_EQ(Grid->focusPolicy(), Qt::StrongFocus);
  const int W = (Grid->width() - (Form.dg->ScrollMax > 0 ? Grid->findChild<QScrollBar*>()->sizeHint().width() : 0)) /
                TfrmRVInsertSymbol::GridColumns;
  const int H = Grid->height() / TfrmRVInsertSymbol::VisibleRows;
  // A click on the cell of column 3, row 2 (code 32 + 2 x 28 + 3 = 91).
  Press(*Grid, QPoint(3 * W + W / 2, 2 * H + H / 2));
  EXPECT_EQ(TfrmRVInsertSymbol::CellCode(Form.Col, Form.Row), 91);
  EXPECT_EQ(Form.Label1->Caption, "Character code: 91");
  // The magnifier shows once the grid has the focus, over the cell, and lets clicks through. The
  // focus comes once the window system has made the dialog active.
  EXPECT_TRUE(QtWaitUntil([&Form] { return Form.ZoomPanel->Visible; }, "the magnifier once the grid has the focus"));
  EXPECT_TRUE(Grid->hasFocus() || QApplication::focusWidget() == nullptr);
  QWidget* Zoom = View.WidgetOf("ZoomPanel");
  ASSERT_NE(Zoom, nullptr);
  EXPECT_TRUE(Zoom->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(Zoom->geometry().center(), Grid->geometry().topLeft() + QPoint(3 * W + W / 2, 2 * H + H / 2));
  // Keys move the focus.
  struct TCase {
    int Key;
    int Code;
  };
  for (const TCase& C :
       {TCase{Qt::Key_Right, 92}, TCase{Qt::Key_Down, 120}, TCase{Qt::Key_Left, 119}, TCase{Qt::Key_Up, 91},
        TCase{Qt::Key_End, 32 + 2 * 28 + 27}, TCase{Qt::Key_Home, 32 + 2 * 28}}) {
    Key(*Grid, C.Key);
    EXPECT_EQ(TfrmRVInsertSymbol::CellCode(Form.Col, Form.Row), C.Code) << C.Key;
  }
  // Unicode: 2340 rows to scroll through by the bar and by the wheel.
  TRVScriptedDialogRunner::SetControlValue(Form, "cmbCharset", "#0");
  View.Refresh();
  auto* Bar = Grid->findChild<QScrollBar*>();
  ASSERT_NE(Bar, nullptr);
  EXPECT_TRUE(Bar->isVisibleTo(Grid));
  EXPECT_EQ(Bar->maximum(), TfrmRVInsertSymbol::UnicodeRows - TfrmRVInsertSymbol::VisibleRows);
  const int Focused = TfrmRVInsertSymbol::CellCode(Form.Col, Form.Row);
  Bar->setValue(1000);
  QtSettle();
  EXPECT_EQ(Form.TopRow, 1000);
  EXPECT_EQ(TfrmRVInsertSymbol::CellCode(Form.Col, Form.Row), Focused);  // scrolling keeps the focus
  EXPECT_FALSE(Form.ZoomPanel->Visible);                                 // which is out of sight
  QWheelEvent Wheel(QPointF(5, 5), Grid->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Grid, &Wheel);
  EXPECT_EQ(Form.TopRow, 1003);
  // A click in the scrolled grid picks the row shown there; Page Down moves a page.
  Press(*Grid, QPoint(W / 2, H / 2));
  EXPECT_EQ(TfrmRVInsertSymbol::CellCode(Form.Col, Form.Row), 32 + 1003 * 28);
  Key(*Grid, Qt::Key_PageDown);
  EXPECT_EQ(Form.Row, 1003 + TfrmRVInsertSymbol::VisibleRows);
  EXPECT_EQ(Bar->value(), Form.TopRow);
}

// The system font dialog shows a face that is not installed under its own name, and OK without
// a change gives back the font as it was: no face or style is replaced by a stand-in.
TEST_F(TQtDialogViewTest, TheFontDialogsOkWithoutChangesKeepsTheFont) {
  QtTestApp();
  struct TCase {
    const char* Name;
    int Size;
    bool Bold, Italic, Underline;
  };
  for (const TCase& C : {TCase{"Arial", 12, true, true, false}, TCase{"No Such Face", 9, false, true, true},
                         TCase{"Liberation Serif", 20, false, false, false}}) {
    TFont Font;
    Font.SetName(C.Name);
    Font.SetSize(C.Size);
    TFontStyles Styles;
    if (C.Bold) Styles.Include(fsBold);
    if (C.Italic) Styles.Include(fsItalic);
    if (C.Underline) Styles.Include(fsUnderline);
    Font.SetStyle(Styles);
    QString Shown;
    QTimer::singleShot(0, [&] {
      QWidget* D = QApplication::activeModalWidget();
      ASSERT_NE(D, nullptr);
      Shown = D->findChild<QFontComboBox*>("Name")->currentText();
      static_cast<QDialog*>(D)->accept();
    });
    TQtDialogRunner Runner;
    ASSERT_TRUE(Runner.ExecuteFontDialog(Font));
    EXPECT_EQ(Shown.toStdString(), C.Name);
    EXPECT_EQ(Font.GetName(), C.Name);
    EXPECT_EQ(Font.GetSize(), C.Size);
    EXPECT_EQ(Font.GetStyle().Contains(fsBold), C.Bold) << C.Name;
    EXPECT_EQ(Font.GetStyle().Contains(fsItalic), C.Italic) << C.Name;
    EXPECT_EQ(Font.GetStyle().Contains(fsUnderline), C.Underline) << C.Name;
  }
}

// A size typed whole into the Font dialog's size box is the size given back: its list does not
// complete "7" to "72" nor "3" to "36".
TEST_F(TQtDialogViewTest, TheFontDialogsSizeTypedWholeIsTheSize) {
  QtTestApp();
  for (const int Typed : {7, 3, 9}) {
    TFont Font;
    Font.SetName("Arial");
    Font.SetSize(10);
    QTimer::singleShot(0, [&] {
      QWidget* D = QApplication::activeModalWidget();
      ASSERT_NE(D, nullptr);
      auto* Size = D->findChild<QComboBox*>("Size");
      ASSERT_NE(Size, nullptr);
      QApplication::setActiveWindow(D);
      Size->lineEdit()->setFocus();
      Size->lineEdit()->selectAll();
      // Typed key by key, as the completion answers each key.
      for (const QChar C : QString::number(Typed)) {
        QKeyEvent Press(QEvent::KeyPress, Qt::Key_0 + (C.unicode() - '0'), Qt::NoModifier, QString(C));
        QApplication::sendEvent(Size->lineEdit(), &Press);
      }
      EXPECT_EQ(Size->currentText(), QString::number(Typed));
      static_cast<QDialog*>(D)->accept();
    });
    TQtDialogRunner Runner;
    ASSERT_TRUE(Runner.ExecuteFontDialog(Font));
    EXPECT_EQ(Font.GetSize(), Typed);
  }
}

// The inch boxes of the page setup show and give back decimals: 20 mm reads "0.787" and stays
// "0.787" when the dialog ends, instead of the millimetres being taken for inches.
TEST_F(TQtDialogViewTest, DecimalSpinEditsShowAndGiveBackTheirText) {
  QtTestApp();
  TfrmRVPageSetup Form;
  Form.UseInches();
  TRVDlgControl& Left = *Form.FindControl("seLeft");
  EXPECT_EQ(Left.Decimals, 3);
  Left.Indeterminate = false;
  Left.Text = "0.787";
  Left.Value = 0;
  TQtDialogView View(Form);
  View.open();
  QtSettle();
  auto* Box = dynamic_cast<TQtSpinEdit*>(View.WidgetOf("seLeft"));
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->Text().toStdString(), "0.787");
  View.ReadBack();
  EXPECT_EQ(Left.Text, "0.787");
  Box->stepBy(1);
  View.ReadBack();
  EXPECT_EQ(Left.Text, "0.900");
  QString Typed = QStringLiteral("1.25");
  int At = 0;
  EXPECT_EQ(Box->validate(Typed, At), QValidator::Acceptable);
  Typed = QStringLiteral("1.2.5");
  EXPECT_EQ(Box->validate(Typed, At), QValidator::Invalid);
}

// The paragraph border dialog's four side buttons show their pictures, and its colour combo
// gets the colour dialog of the command.
TEST_F(TQtDialogViewTest, BorderSideButtonsHavePicturesAndTheColourComboItsDialog) {
  QtTestApp();
  TfrmRVParaBrdr Form;
  TRVColorDialog Dialog;
  Form.ExternalColorDialog = &Dialog;
  Form.FormActivate();
  TQtDialogView View(Form);
  View.open();
  QtSettle();
  for (const char* Name : {"btnLeft", "btnTop", "btnRight", "btnBottom"}) {
    auto* B = qobject_cast<QAbstractButton*>(View.WidgetOf(Name));
    ASSERT_NE(B, nullptr) << Name;
    EXPECT_FALSE(B->icon().isNull()) << Name;
  }
  auto* Combo = dynamic_cast<TQtColorCombo*>(View.WidgetOf("cmbColor"));
  ASSERT_NE(Combo, nullptr);
  EXPECT_EQ(Combo->ColorDialog, &Dialog);
}

// Format > Font... answered with OK and no change leaves bold italic text in a face the
// dialog cannot list exactly as it was: no stand-in face, no lost styles, no new text style.
TEST_F(TQtDialogViewTest, TheFontCommandsOkWithoutChangesLeavesTheTextAsItWas) {
  QtTestApp();
  TCommandDoc C;
  TFontInfo& Arial = *C.Style.TextStyles().Items(1);
  Arial.Style.Include(fsBold);
  Arial.Style.Include(fsItalic);
  Arial.Size = 14;
  C.D().AddTextTag("Bold italic words", 1, 0, 0);
  C.Doc->Format();
  C.D().SetSelectionBounds(0, 1, 0, C.D().GetOffsAfterItem(0));
  const std::string Before = C.Doc->RVF();
  const int Styles = C.Style.TextStyles().Count();
  TQtDialogRunner Runner;
  SetDialogRunner(&Runner);
  QTimer::singleShot(0, [] {
    if (auto* D = qobject_cast<QDialog*>(QApplication::activeModalWidget())) D->accept();
  });
  TrvActionFonts Fonts;
  Fonts.Execute(C.Doc.get());
  SetDialogRunner(nullptr);
  EXPECT_EQ(C.Doc->RVF(), Before);
  EXPECT_EQ(C.Style.TextStyles().Count(), Styles);
  EXPECT_EQ(C.D().GetItemStyle(0), 1);
}

}  // namespace
}  // namespace quillamy::test
