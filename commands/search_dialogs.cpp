// The find and replace dialogs. Their texts are the dialogs' own (the command languages have
// none for them): English.
#include "commands/search_dialogs.h"

namespace quillamy {

// Moves each flag to the bit the editor expects, as the two sets order them differently: 0x1
// becomes 2, 0x2 becomes 4 and 0x4 becomes 1. The replace flags drop out, so 0x25 (replace all,
// match case, down) gives 3.
uint8_t FindOptionsToSearchOptions(TRVFindOptions Options) {
  uint8_t R = 0;
  if (Options & frMatchCase) R |= 1;
  if (Options & frDown) R |= 2;
  if (Options & frWholeWord) R |= 4;
  return R;
}

TrvaFindDialog::TrvaFindDialog() {
  Caption = "Find";
  ClientWidth = 356;
  ClientHeight = 96;
  lblFind = &AddControl(ckLabel, "lblFind", nullptr, TRect{8, 12, 72, 25});
  edFind = &AddControl(ckEdit, "edFind", nullptr, TRect{76, 8, 264, 29});
  edFind->Utf8Text = true;
  cbWholeWord = &AddControl(ckCheckBox, "cbWholeWord", nullptr, TRect{8, 44, 150, 61});
  cbMatchCase = &AddControl(ckCheckBox, "cbMatchCase", nullptr, TRect{8, 68, 150, 85});
  gbDirection = &AddControl(ckGroupBox, "gbDirection", nullptr, TRect{156, 36, 264, 88});
  rbUp = &AddControl(ckRadioButton, "rbUp", gbDirection, TRect{8, 20, 50, 37});
  rbDown = &AddControl(ckRadioButton, "rbDown", gbDirection, TRect{54, 20, 104, 37});
  rbDown->Checked = true;
  btnFind = &AddControl(ckButton, "btnFind", nullptr, TRect{272, 8, 348, 31});
  btnFind->Default = true;
  // OnFind is looked up at the click, so the command can set it after construction; while it is
  // unset the button does nothing.
  btnFind->OnClick = [this] {
    if (OnFind) OnFind();
  };
  btnCancel = &AddControl(ckButton, "btnCancel", nullptr, TRect{272, 38, 348, 61});
  btnCancel->Cancel = true;
  btnCancel->OnClick = [this] { Close(); };
}

void TrvaFindDialog::Localize() {
  TfrmRVBase::Localize();
  Caption = "Find";
  lblFind->Caption = "Fi&nd what:";
  cbWholeWord->Caption = "Match &whole word only";
  cbMatchCase->Caption = "Match &case";
  gbDirection->Caption = "Direction";
  rbUp->Caption = "&Up";
  rbDown->Caption = "&Down";
  btnFind->Caption = "&Find Next";
  btnCancel->Caption = LanguageMessage(205);
}

// A hidden direction group counts as down, whatever the radio buttons hold. With match case
// checked, Replace All yields 0x20 + 0x1 + 0x4 = 0x25.
TRVFindOptions TrvaFindDialog::Options() const {
  TRVFindOptions R = Extra_;
  if (rbDown->Checked || !gbDirection->Visible) R |= frDown;
  if (cbWholeWord->Checked) R |= frWholeWord;
  if (cbMatchCase->Checked) R |= frMatchCase;
  return R;
}

// Takes only the three search flags; the replace flags live in Extra_ and are ignored here.
void TrvaFindDialog::SetOptions(TRVFindOptions Value) {
  CtlSetRadioChecked(*rbDown, (Value & frDown) != 0);
  CtlSetRadioChecked(*rbUp, (Value & frDown) == 0);
  CtlSetChecked(*cbWholeWord, (Value & frWholeWord) != 0);
  CtlSetChecked(*cbMatchCase, (Value & frMatchCase) != 0);
}

void TrvaFindDialog::Show() {
  Open_ = true;
  ShowModeless(*this);
}

void TrvaFindDialog::Close() {
  if (!Open_) return;
  // Cleared before the runner is called, so a Close that comes back from there returns at the test
  // above.
  Open_ = false;
  CloseModeless(*this);
}

TrvaReplaceDialog::TrvaReplaceDialog() {
  Caption = "Replace";
  ClientHeight = 124;
  lblReplace = &AddControl(ckLabel, "lblReplace", nullptr, TRect{8, 40, 72, 53});
  edReplace = &AddControl(ckEdit, "edReplace", nullptr, TRect{76, 36, 264, 57});
  edReplace->Utf8Text = true;
  // The replace row pushes both check boxes down by 28, the same amount the client height grows
  // (96 to 124).
  cbWholeWord->Bounds = TRect{8, 72, 150, 89};
  cbMatchCase->Bounds = TRect{8, 96, 150, 113};
  // Replacing goes down the document.
  gbDirection->Visible = false;
  rbUp->Visible = false;
  rbDown->Visible = false;
  btnReplace = &AddControl(ckButton, "btnReplace", nullptr, TRect{272, 38, 348, 61});
  btnReplace->OnClick = [this] {
    // DoReplace tells the two buttons apart only by Options(), so the flag has to be set before
    // the call. Left set, it would show up in later searches' options too.
    Extra_ = frReplace;
    if (OnReplace) OnReplace();
    Extra_ = 0;
  };
  btnReplaceAll = &AddControl(ckButton, "btnReplaceAll", nullptr, TRect{272, 68, 348, 91});
  btnReplaceAll->OnClick = [this] {
    Extra_ = frReplaceAll;
    if (OnReplace) OnReplace();
    Extra_ = 0;
  };
  btnCancel->Bounds = TRect{272, 98, 348, 121};
}

void TrvaReplaceDialog::Localize() {
  // The base sets the caption to "Find", so it has to run before this dialog's own caption is set.
  TrvaFindDialog::Localize();
  Caption = "Replace";
  lblReplace->Caption = "Re&place with:";
  btnReplace->Caption = "&Replace";
  btnReplaceAll->Caption = "Replace &All";
}

}  // namespace quillamy
