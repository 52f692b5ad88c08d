// The windowless runner that tests and the edit-script answer dialogs with.
#include "commands/scripted_dialog_runner.h"

#include <gtest/gtest.h>

#include "commands/action.h"
#include "commands/action_registry.h"
#include "commands/dialog_base.h"
#include "commands/list_gallery_dialog.h"
#include "commands/para_dialog.h"
#include "commands/paste_special_dialog.h"
#include "platform/base/exceptions.h"
#include "tests/commands/command_test_doc.h"

namespace quillamy {
namespace {

// A dialog whose OK refuses until its edit holds text (as dialogs that check their fields do).
class TCheckingForm : public TfrmRVBase {
 public:
  TCheckingForm() {
    AddControl(ckCheckBox, "cb", nullptr, TRect{}).AllowGrayed = true;
    AddControl(ckEdit, "ed", nullptr, TRect{});
    TRVDlgControl& Size = AddControl(ckSpinEdit, "se", nullptr, TRect{});
    Size.MaxValue = 100;
    TRVDlgControl& List = AddControl(ckComboBox, "cmb", nullptr, TRect{});
    List.Items = {"Left", "Right"};
    AddControl(ckColorCombo, "clr", nullptr, TRect{});
    TRVDlgControl& Ok = AddControl(ckButton, "btnOk", nullptr, TRect{}, "OK");
    Ok.ModalResult = mrOk;
    Ok.Default = true;
    Ok.OnClick = [this] {
      if (FindControl("ed")->Text.empty()) {
        RVAMessageBox(u"Type something", mtWarning, mbOK);
        ModalResult = mrNone;  // stays open
      }
    };
    AddControl(ckButton, "btnCancel", nullptr, TRect{}, "Cancel").ModalResult = mrCancel;
    AddControl(ckButton, "btnFill", nullptr, TRect{}, "Fill").OnClick = [this] { FindControl("ed")->Text = "filled"; };
  }
  std::string ClassName() const override { return "TCheckingForm"; }
};

TEST(ScriptedDialogRunner, AnswersInOrderSetsControlsAndKeepsARefusedDialogOpen) {
  TRVScriptedDialogRunner Runner;
  SetDialogRunner(&Runner);
  TCheckingForm Form;
  Runner.PushForm("TCheckingForm", {"cb=2", "se=", "cmb=Right", "clr=$0000FF"});  // OK refused
  Runner.PushForm("TCheckingForm", {"!btnFill"});
  EXPECT_EQ(ShowModal(Form), mrOk);
  EXPECT_EQ(Form.FindControl("cb")->State, cbGrayed);
  EXPECT_TRUE(Form.FindControl("se")->Indeterminate);
  EXPECT_EQ(Form.FindControl("cmb")->ItemIndex, 1);
  EXPECT_EQ(Form.FindControl("clr")->Color, 0x0000FF);
  EXPECT_EQ(Form.FindControl("ed")->Text, "filled");
  EXPECT_EQ(Runner.Messages(), std::vector<std::string>{"Type something"});
  // A dialog of another class leaves the answer for its own; nothing left cancels.
  Runner.PushForm("TOtherForm", {});
  EXPECT_EQ(ShowModal(Form), mrCancel);
  EXPECT_EQ(Runner.Pending(), 1);
  Runner.Clear();
  // A value a control cannot take is an error, not a silent miss.
  Runner.PushForm("", {"cmb=#7"});
  EXPECT_THROW(ShowModal(Form), EInvalidOperation);
  Runner.PushForm("", {"nothere=1"});
  EXPECT_THROW(ShowModal(Form), EInvalidOperation);
  // Messages and file dialogs without answers give what changes least.
  EXPECT_EQ(RVAMessageBox(u"Save?", mtConfirmation, mbYesNoCancel), mrCancel);
  EXPECT_EQ(RVAMessageBox(u"Insert?", mtConfirmation, mbYesNo), mrNo);
  Runner.PushMessage(mrYes);
  EXPECT_EQ(RVAMessageBox(u"Insert?", mtConfirmation, mbYesNo), mrYes);
  TRVFileDialog Save;
  Save.Save = true;
  Save.Title = u"Save As";
  EXPECT_FALSE(ExecuteFileDialog(Save));
  Runner.PushFile("/tmp/x.rtf", 2);
  EXPECT_TRUE(ExecuteFileDialog(Save));
  EXPECT_EQ(Save.FileName, "/tmp/x.rtf");
  EXPECT_EQ(Save.FilterIndex, 2);
  EXPECT_EQ(Runner.Log().back(), "save \"Save As\" -> /tmp/x.rtf");
  SetDialogRunner(nullptr);
  EXPECT_EQ(RVAMessageBox(u"Save?", mtConfirmation, mbYesNoCancel), mrCancel);
}

// A cancel answer closes the window itself: the form's close query may keep it open, and the
// next answer then goes to the same dialog.
TEST(ScriptedDialogRunner, ACloseQueryThatRefusesKeepsTheDialogOpen) {
  TRVScriptedDialogRunner Runner;
  SetDialogRunner(&Runner);
  TCheckingForm Form;
  int Asked = 0;
  Form.OnCloseQuery = [&] { return ++Asked > 1; };
  Runner.PushForm("TCheckingForm", {}, mrCancel);
  Runner.PushForm("TCheckingForm", {}, mrCancel);
  EXPECT_EQ(ShowModal(Form), mrCancel);
  EXPECT_EQ(Asked, 2);
  EXPECT_EQ(Runner.Log(), (std::vector<std::string>{"dialog TCheckingForm \"frmRVBase\" -> stays open",
                                                    "dialog TCheckingForm \"frmRVBase\" -> cancel"}));
  // A button that ends the dialog is no close of the window: nothing is asked.
  Runner.PushForm("TCheckingForm", {"ed=x"}, mrOk);
  EXPECT_EQ(ShowModal(Form), mrOk);
  EXPECT_EQ(Asked, 2);
  SetDialogRunner(nullptr);
}

class TrvActionTestOnly : public TrvAction {
 public:
  std::string ClassName() const override { return "TrvActionTestOnly"; }
};

// A double click on a list or picture item, or on an office radio button, confirms the dialog
// like OK: the answer ends there with OK, though the script would have cancelled afterwards.
using TScriptedDialogTest = test::TCommandTest;

TEST_F(TScriptedDialogTest, ADoubleClickThatConfirmsEndsTheDialogWithOk) {
  TfrmRVPara Para;
  TfrmRVList Special;
  Special.lst->Items = {"Ours", "Plain text"};
  TfrmRVListGallery Gallery;
  struct TCase {
    TfrmRVBase* Form;
    std::vector<std::string> Values;
    const char* Control;
    int Item;
  } const Cases[] = {
      {&Para, {"gbAlignment=#2", "!!gbAlignment"}, "gbAlignment", 2},
      {&Para, {"rbNegative=1", "!!rbNegative"}, nullptr, 0},
      {&Para, {"rbPositive=1", "!!rbPositive", "gbAlignment=#3"}, "gbAlignment", 2},  // ended before the last value
      {&Special, {"lst=#1", "!!lst"}, "lst", 1},
      {&Gallery, {"rg1=#3", "!!rg1"}, "rg1", 3},
      {&Gallery, {"pc=#1", "rg2=#5", "!!rg2"}, "rg2", 5},
  };
  for (const TCase& C : Cases) {
    TRVScriptedDialogRunner Runner;
    Runner.PushForm(C.Form->ClassName(), C.Values, mrCancel);
    EXPECT_EQ(Runner.ShowModal(*C.Form), mrOk) << C.Values.back();
    if (C.Control) {
      EXPECT_EQ(C.Form->FindControl(C.Control)->ItemIndex, C.Item) << C.Values.back();
    }
    EXPECT_EQ(Runner.Pending(), 0);
  }
  // A control without a double click is a script error.
  TRVScriptedDialogRunner Runner;
  Runner.PushForm("TfrmRVList", {"!!btnCancel"}, mrOk);
  EXPECT_THROW(Runner.ShowModal(Special), EInvalidOperation);
}

TEST(ActionRegistry, CreatesRegisteredClassesByName) {
  RegisterActionClass<TrvActionTestOnly>();
  std::unique_ptr<TrvCustomAction> A = CreateActionByClassName("TrvActionTestOnly");
  ASSERT_TRUE(A);
  EXPECT_EQ(A->ClassName(), "TrvActionTestOnly");
  EXPECT_EQ(CreateActionByClassName("TrvActionNobody"), nullptr);
  const std::vector<std::string> Names = RegisteredActionClasses();
  EXPECT_NE(std::find(Names.begin(), Names.end(), "TrvActionTestOnly"), Names.end());
}

}  // namespace
}  // namespace quillamy
