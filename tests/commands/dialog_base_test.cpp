// The dialog base and the colour popup as models: the creation sequence (Help button,
// mirroring, palette names), the modal runner, and the popup's buttons, keys and results.
#include "commands/dialog_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/color_palette.h"
#include "commands/color_popup.h"
#include "commands/control_panel.h"
#include "platform/base/free_notification.h"
#include "platform/host/window_host.h"
#include "tests/commands/command_test_doc.h"

namespace quillamy::test {
namespace {

using TDialogTest = TCommandTest;

// A dialog with a label, a check box and OK and Cancel in a row at the bottom right.
class TSampleForm : public TfrmRVBase {
 public:
  // The constructor just places the controls; what depends on language and settings waits for
  // FormCreate, which each test calls itself. The buttons are 75 wide with a gap of 10, so they
  // stand 85 apart, a step the Help button test counts on.
  explicit TSampleForm(bool WithColorCombo = false) {
    ClientWidth = 300;
    ClientHeight = 200;
    AddControl(ckLabel, "lbl", nullptr, TRect{10, 10, 110, 25}, "Label");
    AddControl(ckCheckBox, "cb", nullptr, TRect{10, 40, 210, 57}, "Check");
    if (WithColorCombo) AddControl(ckColorCombo, "cmbColor", nullptr, TRect{10, 70, 110, 92});
    TRVDlgControl& Ok = AddControl(ckButton, "btnOk", nullptr, TRect{130, 160, 205, 185}, "OK");
    Ok.ModalResult = mrOk;
    TRVDlgControl& Cancel = AddControl(ckButton, "btnCancel", nullptr, TRect{215, 160, 290, 185}, "Cancel");
    Cancel.ModalResult = mrCancel;
  }
  std::string ClassName() const override { return "TSampleForm"; }
};

// A language that names a help file, for the Help button.
void RegisterHelpLanguage() {
  // Static, so that the table handed to RegisterLanguage stays valid after this function returns.
  static std::vector<const char*> Messages;
  // A language needs a full table of LanguageMessageCount entries. The filler "x" covers those no
  // test reads, and entry 211 is the Help button's caption.
  Messages.assign(LanguageMessageCount, "x");
  Messages[211] = "Help";
  RegisterLanguage("Helpful", 0, Messages.data(), "helpful.hlp", 1252);
}

TEST_F(TDialogTest, AHelpFileAddsAHelpButtonWhereCancelWas) {
  {
    TSampleForm Form;
    Form.FormCreate();
    EXPECT_EQ(Form.FindControl("btnHelp"), nullptr) << "English names no help file";
  }
  RegisterHelpLanguage();
  // The switch comes before FormCreate, because that is where the form looks for a help file and
  // adds the button.
  SwitchLanguage("Helpful");
  TSampleForm Form;
  Form.FormCreate();
  const TRVDlgControl* Help = Form.FindControl("btnHelp");
  ASSERT_NE(Help, nullptr);
  EXPECT_EQ(Help->Caption, "Help");
  // Help takes the place of Cancel at 215, Cancel moves 85 left to the place of OK at 130, and OK
  // moves by the same step to 130 - 85 = 45.
  EXPECT_EQ(Help->Bounds, (TRect{215, 160, 290, 185}));
  EXPECT_EQ(Form.FindControl("btnCancel")->Bounds, (TRect{130, 160, 205, 185}));
  EXPECT_EQ(Form.FindControl("btnOk")->Bounds, (TRect{45, 160, 120, 185}));
  EXPECT_EQ(Help->TabOrder, Form.FindControl("btnCancel")->TabOrder + 1);
  // The form puts a directory before the registered name; its path differs between machines, so
  // the end alone is compared.
  EXPECT_TRUE(Form.HelpFile.ends_with("/helpful.hlp"));
  std::string Topic;
  Form.HelpContext = 90200;
  Form.OnHelp = [&](const std::string& File, int Context) { Topic = File + "#" + std::to_string(Context); };
  Form.ClickButton(*Form.FindControl("btnHelp"));
  EXPECT_TRUE(Topic.ends_with("helpful.hlp#90200"));
  // Help calls OnHelp and leaves the modal result unset, so the dialog stays open, unlike after OK
  // or Cancel.
  EXPECT_EQ(Form.ModalResult, mrNone);
}

TEST_F(TDialogTest, PersianMirrorsAndRussianDoesNot) {
  struct TCase {
    const char* Language;
    TBiDiMode BiDi;
    int32_t LabelLeft;
  };
  // Mirroring turns a left edge into client width - left - width. The label runs from 10 to 110,
  // so it is 100 wide and lands at 300 - 10 - 100 = 190.
  const TCase Cases[] = {{"Persian", bdRightToLeft, 300 - 10 - 100}, {"Russian", bdLeftToRight, 10}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Language);
    SwitchLanguage(C.Language);
    TSampleForm Form;
    Form.FormCreate();
    EXPECT_EQ(Form.FontCharset, LanguageCharset());
    EXPECT_EQ(Form.BiDiMode, C.BiDi);
    EXPECT_EQ(Form.FindControl("lbl")->Bounds.Left, C.LabelLeft);
    // Positions are mirrored whatever the system locale, but the alignment changes only where that
    // locale is not Middle Eastern. Working out the expectation here lets the test pass on both
    // kinds of machine.
    const bool Mirrored = C.BiDi == bdRightToLeft && !TfrmRVBase::SystemLocaleIsMiddleEast();
    EXPECT_EQ(Form.FindControl("lbl")->Alignment, Mirrored ? taRightJustify : taLeftJustify);
    EXPECT_EQ(Form.FindControl("cb")->Alignment, Mirrored ? taRightJustify : taLeftJustify);
  }
}

TEST_F(TDialogTest, PaletteNamesAreWrittenOnlyByFormsWithAColourControl) {
  SwitchLanguage("German");
  {
    // The plain form has to come first: the palette is shared, and names written by the form with
    // the combo would still be there for this check.
    TSampleForm Plain;
    Plain.FormCreate();
    EXPECT_EQ(RVPalette()[5].Name, "Dark blue");
  }
  TSampleForm WithCombo(true);
  WithCombo.FormCreate();
  EXPECT_EQ(RVPalette()[5].Name, "Dunkelblau");
  EXPECT_EQ(WithCombo.FindControl("cmbColor")->AutoCaption, "Automatisch");
  EXPECT_TRUE(WithCombo.FindControl("cmbColor")->UseXPThemes);
}

TEST_F(TDialogTest, TheDialogFontIsUsedOnlyWhenInstalled) {
  TSampleForm Form;
  Form.FormCreate();
  EXPECT_EQ(Form.FontName, "MS Sans Serif");
  // A missing font still leaves its name in FontName; FontInstalled is what tells the two cases
  // apart.
  EXPECT_FALSE(Form.FontInstalled);
  // The setting is read in FormCreate, so a second form is needed to see the change. This half
  // needs DejaVu Sans on the machine that runs the test.
  RVASettings().DialogFontName = "DejaVu Sans";
  TSampleForm Other;
  Other.FormCreate();
  EXPECT_EQ(Other.FontName, "DejaVu Sans");
  EXPECT_TRUE(Other.FontInstalled);
}

// Answers every dialog from a script.
class TScriptRunner : public TRVNullDialogRunner {
 public:
  // Ticks the check box if the form has one, then presses the button whose modal result is Answer.
  // The form must have such a button, as the pointer is used unchecked.
  int ShowModal(TfrmRVBase& Form) override {
    ++Shown;
    if (TRVDlgControl* C = Form.FindControl("cb")) Form.CtlSetChecked(*C, true);
    Form.ClickButton(*Form.FindButtonByResult(Answer));
    return Form.ModalResult;
  }
  bool ExecuteColorDialog(TColor& Color) override {
    AskedWith = Color;
    // A ColorAnswer of 0 plays the user cancelling, so black cannot be scripted as a choice.
    if (!ColorAnswer) return false;
    Color = ColorAnswer;
    return true;
  }
  int Answer = mrOk;
  int Shown = 0;
  TColor AskedWith = -1;
  TColor ColorAnswer = 0;
};

TEST_F(TDialogTest, DialogsRunThroughTheRunnerAndWithoutOneAnswerCancel) {
  TSampleForm Form;
  Form.FormCreate();
  EXPECT_EQ(ShowModal(Form), mrCancel);
  TScriptRunner Runner;
  // The runner is a local object reached through a shared pointer, so the test must set that back
  // to null before it returns.
  SetDialogRunner(&Runner);
  EXPECT_EQ(ShowModal(Form), mrOk);
  EXPECT_TRUE(Form.CtlGetChecked(*Form.FindControl("cb")));
  Runner.Answer = mrCancel;
  EXPECT_EQ(ShowModal(Form), mrCancel);
  SetDialogRunner(nullptr);
}

TEST_F(TDialogTest, ControlAccessors) {
  TSampleForm Form;
  TRVDlgControl& Edit = Form.AddControl(ckEdit, "ed", nullptr, TRect{});
  Form.CtlSetText(Edit, "hello world");
  // Selection starts count from 0: start 6 and length 5 cover "world", which the next text
  // replaces.
  Form.CtlSetSelStart(Edit, 6);
  Form.CtlSetSelLength(Edit, 5);
  Form.CtlSetSelText(Edit, "there");
  EXPECT_EQ(Form.CtlGetText(Edit), "hello there");
  TRVDlgControl& Pc = Form.AddControl(ckPageControl, "pc", nullptr, TRect{});
  TRVDlgControl& P1 = Form.AddControl(ckTabSheet, "ts1", &Pc, TRect{});
  TRVDlgControl& P2 = Form.AddControl(ckTabSheet, "ts2", &Pc, TRect{});
  Form.CtlSetActivePage(Pc, P2);
  EXPECT_EQ(Form.CtlGetPageIndex(Pc), 1);
  EXPECT_EQ(Form.CtlGetActivePage(Pc), &P2);
  Form.CtlHideTab(P1);
  EXPECT_FALSE(Form.CtlIsTabVisible(P1));
  TRVDlgControl& Cmb = Form.AddControl(ckComboBox, "cmb", nullptr, TRect{});
  Form.CtlGetItems(Cmb) = {"a", "b"};
  Form.CtlSetItemIndex(Cmb, 1);
  EXPECT_EQ(Form.CtlGetItemIndex(Cmb), 1);
  // With two items the valid indexes are 0 and 1; 5 is out of range and leaves nothing selected,
  // read back as -1.
  Form.CtlSetItemIndex(Cmb, 5);
  EXPECT_EQ(Form.CtlGetItemIndex(Cmb), -1);
  TRVDlgControl& Cb = *Form.FindControl("cb");
  Form.CtlSetCheckState(Cb, cbGrayed);
  EXPECT_EQ(Form.CtlGetCheckState(Cb), cbGrayed);
  // The grayed third state does not count as checked.
  EXPECT_FALSE(Form.CtlGetChecked(Cb));
  TRVDlgControl& R1 = Form.AddControl(ckRadioButton, "r1", nullptr, TRect{});
  TRVDlgControl& R2 = Form.AddControl(ckRadioButton, "r2", nullptr, TRect{});
  Form.CtlSetRadioChecked(R1, true);
  // Checking R2 clears R1, as both sit directly on the form.
  Form.CtlSetRadioChecked(R2, true);
  EXPECT_FALSE(Form.CtlGetRadioChecked(R1));
  EXPECT_TRUE(Form.CtlGetRadioChecked(R2));
}

// ---- the colour popup ----

std::unique_ptr<TfrmColor> Popup(TColor Auto, TColor Current) {
  auto P = std::make_unique<TfrmColor>();
  // FormCreate comes before Init, which then takes the colour of the top button and the current
  // colour to highlight.
  P->FormCreate();
  P->Init(Auto, nullptr, Current);
  return P;
}

TEST_F(TDialogTest, PopupButtonsGeometry) {
  auto P = Popup(clWindowText, clNone);
  const int32_t H = TfrmColor::ButtonHeight;
  EXPECT_EQ(P->ClientWidth, 156);
  EXPECT_EQ(P->Buttons[0]->Bounds, (TRect{6, 6, 150, 6 + H}));
  EXPECT_EQ(P->Buttons[0]->Caption, "&Auto");
  // Cells 1 to 40 stand in five rows of eight, 18 pixels a side, 4 below the top button. Cell N is
  // in column (N - 1) % 8 and row (N - 1) / 8: cell 14 gives column 5, row 1, and cell 40 gives
  // column 7, row 4.
  const int32_t Y = 6 + H + 4;
  EXPECT_EQ(P->Buttons[1]->Bounds, (TRect{6, Y, 24, Y + 18}));
  EXPECT_EQ(P->Buttons[14]->Bounds, (TRect{6 + 18 * 5, Y + 18, 6 + 18 * 6, Y + 36}));
  EXPECT_EQ(P->Buttons[40]->Bounds, (TRect{6 + 18 * 7, Y + 72, 6 + 18 * 8, Y + 90}));
  // Five rows take 90 pixels and a gap of 4 follows, hence Y + 94.
  EXPECT_EQ(P->MoreButton->Bounds, (TRect{6, Y + 94, 150, Y + 94 + H}));
  EXPECT_EQ(P->MoreButton->Caption, "&More Colors...");
  EXPECT_EQ(P->ClientHeight, Y + 94 + H + 8);
  EXPECT_EQ(P->SelectedIndex, -1);
  EXPECT_EQ(P->Buttons[14]->Hint, "Blue");
  // With clNone as the top button's colour the button reads Transparent, and a current colour of
  // clNone then matches it, so it starts pressed.
  auto T = Popup(clNone, clNone);
  EXPECT_EQ(T->Buttons[0]->Caption, "Tr&ansparent");
  EXPECT_EQ(T->SelectedIndex, 0);
  EXPECT_TRUE(T->Buttons[0]->Down);
}

TEST_F(TDialogTest, PopupKeys) {
  struct TCase {
    int From;
    uint16_t Key;
    int To;
  };
  // Left and Right step by one and wrap between 0 and 40. Down adds 8 and, from the bottom row,
  // goes to the top of the next column: 33 is column 0, so it leads to 2. Up is the reverse. With
  // nothing highlighted (-1), each arrow goes to button 0.
  const TCase Cases[] = {
      {-1, VK_RIGHT, 0}, {40, VK_RIGHT, 0}, {0, VK_LEFT, 40}, {-1, VK_LEFT, 0}, {5, VK_LEFT, 4},
      {33, VK_DOWN, 2},  {40, VK_DOWN, 0},  {0, VK_DOWN, 1},  {3, VK_DOWN, 11}, {-1, VK_DOWN, 0},
      {2, VK_UP, 33},    {1, VK_UP, 0},     {0, VK_UP, 40},   {11, VK_UP, 3},   {-1, VK_UP, 0},
  };
  for (const TCase& C : Cases) {
    auto P = Popup(clWindowText, 0x123456);
    // Setting the index directly presses no button, so the single pressed button counted below is
    // the key handler's work.
    P->SelectedIndex = C.From;
    EXPECT_TRUE(P->FormKeyDown(C.Key));
    EXPECT_EQ(P->SelectedIndex, C.To) << "from " << C.From << " key " << C.Key;
    // An arrow already stores the colour of the button it reaches, kept in Tag, while the popup
    // stays open.
    EXPECT_EQ(P->ChosenColor, P->Buttons[static_cast<size_t>(C.To)]->Tag);
    int Down = 0;
    for (TRVDlgControl* B : P->Buttons) Down += B->Down;
    EXPECT_EQ(Down, 1);
    EXPECT_FALSE(P->Closed());
  }
  // A full cycle of Down visits every button once, column by column.
  auto P = Popup(clWindowText, 0x123456);
  std::vector<int> Seen;
  // 41 steps are the top button and 40 cells. From -1 the walk is 0, 1, 9, 17, 25, 33, 2 and so
  // on, ending on 40.
  for (int I = 0; I < 41; ++I) {
    P->FormKeyDown(VK_DOWN);
    Seen.push_back(P->SelectedIndex);
  }
  EXPECT_EQ(Seen.front(), 0);
  EXPECT_EQ(Seen[1], 1);
  EXPECT_EQ(Seen[5], 33);
  EXPECT_EQ(Seen[6], 2);
  EXPECT_EQ(Seen[40], 40);
  // The false result tells the caller that the popup did not use the key.
  EXPECT_FALSE(P->FormKeyDown('A'));
}

TEST_F(TDialogTest, PopupResults) {
  int Results = 0;
  // Enter with nothing highlighted answers the caller's colour.
  {
    auto P = Popup(clWindowText, 0x123456);
    P->OnResult = [&](TfrmColor& S) {
      ++Results;
      EXPECT_TRUE(S.Chosen);
      EXPECT_EQ(S.ChosenColor, 0x123456);
    };
    P->FormKeyDown(VK_RETURN);
    // Losing the focus also closes a popup, so after Enter the result must not be reported twice;
    // Results stays 1.
    P->FormDeactivate();  // a second close does nothing
    EXPECT_EQ(Results, 1);
  }
  // Entry 14 pressed at once; Enter returns it.
  {
    auto P = Popup(clWindowText, 0xFF0000);
    EXPECT_EQ(P->SelectedIndex, 14);
    EXPECT_TRUE(P->Buttons[14]->Down);
    P->FormKeyDown(VK_RETURN);
    EXPECT_TRUE(P->Chosen);
    EXPECT_EQ(P->ChosenColor, 0xFF0000);
  }
  // A click on a cell.
  {
    auto P = Popup(clWindowText, clNone);
    // A click chooses and closes in one step. Colours keep red in the low byte, so 0x0000FF is red
    // and the 0xFF0000 above is blue.
    P->ClickButton(*P->Buttons[17]);
    EXPECT_TRUE(P->Closed());
    EXPECT_EQ(P->ChosenColor, 0x0000FF);
  }
  // More Colors...: cancelled keeps the popup open; deactivation then closes with nothing.
  TScriptRunner Runner;
  SetDialogRunner(&Runner);
  {
    auto P = Popup(clNone, clNone);
    // The runner's ColorAnswer is still 0 here, so this dialog is cancelled.
    P->MoreColorsClick();
    EXPECT_EQ(Runner.AskedWith, 0x00FFFF) << "a colour dialog opened for no colour starts on yellow";
    EXPECT_FALSE(P->Closed());
    P->FormDeactivate();
    EXPECT_TRUE(P->Closed());
    EXPECT_FALSE(P->Chosen);
    Runner.ColorAnswer = 0x010203;
    // Here the popup has a current colour, so the dialog starts from that and not from yellow; an
    // accepted answer closes the popup as a click does.
    auto Q = Popup(clNone, 0x445566);
    TRVColorDialog Own;
    Q->ColorDialog = &Own;
    Q->MoreColorsClick();
    EXPECT_EQ(Runner.AskedWith, 0x445566);
    EXPECT_TRUE(Q->Closed());
    EXPECT_TRUE(Q->Chosen);
    EXPECT_EQ(Q->ChosenColor, 0x010203);
  }
  SetDialogRunner(nullptr);
  // Esc closes without choosing; a caller's guarded reference clears when the popup goes.
  TNotifiedRef<TfrmColor> Ref;
  {
    auto P = Popup(clWindowText, 0xFF0000);
    Ref = P.get();
    P->FormKeyDown(VK_ESCAPE);
    EXPECT_FALSE(P->Chosen);
  }
  EXPECT_EQ(Ref.Get(), nullptr);
}

TEST_F(TDialogTest, PopupPlacement) {
  auto P = Popup(clWindowText, clNone);
  const int32_t W = P->ClientWidth, H = P->ClientHeight;
  // The popup prefers the spot under the rectangle, aligned with its left edge. At 990 it would
  // pass the right side, so it moves back to 1000 - 156 = 844; with no room below it goes above,
  // to 780 - H.
  EXPECT_EQ(P->PopupAtRectPosition(TRect{100, 100, 120, 120}, 1000, 800), (TPoint{100, 120}));
  EXPECT_EQ(P->PopupAtRectPosition(TRect{990, 100, 1000, 120}, 1000, 800), (TPoint{1000 - W, 120}));
  EXPECT_EQ(P->PopupAtRectPosition(TRect{100, 780, 120, 800}, 1000, 800), (TPoint{100, 780 - H}));
  // The popup is larger than this 100 x 100 area both ways, so the position stops at 0 instead of
  // going negative.
  EXPECT_EQ(P->PopupAtRectPosition(TRect{0, 10, 20, 30}, 100, 100), (TPoint{0, 0}));
  // A cursor gives no rectangle to stay clear of, so the popup is pushed back inside on both axes.
  EXPECT_EQ(P->PopupAtCursorPosition(TPoint{990, 790}, 1000, 800), (TPoint{1000 - W, 800 - H}));
  EXPECT_TRUE(P->ThemedFrame());
  // The same popup answers differently at once, so the setting is read at each call and not kept
  // from creation.
  RVASettings().UseXPThemes = false;
  EXPECT_FALSE(P->ThemedFrame());
}

}  // namespace
}  // namespace quillamy::test
