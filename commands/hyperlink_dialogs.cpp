/*
 * Lays out two modal forms and holds what the user enters until the caller reads it. The link form
 * edits text and target and lets OK be pressed only when they are usable. Its button opens the
 * colour form, which is filled from the link form's four colour fields and copied back to them on
 * OK, so a cancelled colour form changes nothing.
 */
#include "commands/hyperlink_dialogs.h"

#include "commands/control_panel.h"

namespace quillamy {

namespace {

// Without the blanks around it: spaces, tabs, line breaks and the other control characters.
std::string Trimmed(const std::string& S) {
  // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 letter would be negative
  // there and count as blanks.
  const auto Blank = [](char C) { return static_cast<unsigned char>(C) <= ' '; };
  size_t First = 0, Last = S.size();
  while (First < Last && Blank(S[First])) ++First;
  while (Last > First && Blank(S[Last - 1])) --Last;
  // For " a b " First is 1 and Last is 4, which gives "a b". When all is blank the two meet and
  // the result is empty.
  return S.substr(First, Last - First);
}

// The buttons are 75 wide with a gap of 8, so the pair ends at Left + 158: 164 gives 322 and 194
// gives 352, the right edges of the two forms' group boxes. OK is returned for callers that switch
// it on and off.
TRVDlgControl& AddOkCancel(TfrmRVBase& Form, int32_t Left, int32_t Top) {
  TRVDlgControl& Ok = Form.AddControl(ckButton, "btnOk", nullptr, TRect{Left, Top, Left + 75, Top + 25});
  Ok.ModalResult = mrOk;
  Ok.Default = true;
  TRVDlgControl& Cancel = Form.AddControl(ckButton, "btnCancel", nullptr, TRect{Left + 83, Top, Left + 158, Top + 25});
  Cancel.ModalResult = mrCancel;
  Cancel.Cancel = true;
  return Ok;
}

}  // namespace

TfrmRVHypProp::TfrmRVHypProp() {
  Caption = "Hyperlink Attributes";
  HelpContext = 90450;
  ClientWidth = 330;
  ClientHeight = 200;
  TRVDlgControl& Normal = AddControl(ckGroupBox, "gbNormal", nullptr, TRect{8, 8, 322, 64});
  AddControl(ckLabel, "lblText", &Normal, TRect{8, 24, 50, 40});
  cmbText = &AddControl(ckColorCombo, "cmbText", &Normal, TRect{52, 20, 152, 42});
  cmbText->AutoColor = clWindowText;
  AddControl(ckLabel, "lblTextBack", &Normal, TRect{160, 24, 210, 40});
  cmbTextBack = &AddControl(ckColorCombo, "cmbTextBack", &Normal, TRect{212, 20, 306, 42});
  TRVDlgControl& Hover = AddControl(ckGroupBox, "gbHover", nullptr, TRect{8, 72, 322, 128});
  AddControl(ckLabel, "lblHoverText", &Hover, TRect{8, 24, 50, 40});
  cmbHoverText = &AddControl(ckColorCombo, "cmbHoverText", &Hover, TRect{52, 20, 152, 42});
  cmbHoverText->AutoColor = clWindowText;
  AddControl(ckLabel, "lblHoverTextBack", &Hover, TRect{160, 24, 210, 40});
  cmbHoverTextBack = &AddControl(ckColorCombo, "cmbHoverTextBack", &Hover, TRect{212, 20, 306, 42});
  cbAsNormal = &AddControl(ckCheckBox, "cbAsNormal", nullptr, TRect{8, 136, 200, 154});
  cbAsNormal->OnClick = [this] { cbAsNormalClick(); };
  // Both events run the same handler. Running it twice does no harm, as the second run sets the
  // same colours and states again.
  cbAsNormal->OnChange = cbAsNormal->OnClick;
  AddOkCancel(*this, 164, 166);
  FormCreate();
  for (TRVDlgControl* C : {cmbText, cmbTextBack, cmbHoverText, cmbHoverTextBack})
    C->ColorDialog = RVASettings().ColorDialog.Get();
}

void TfrmRVHypProp::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(348);
  FindControl("gbNormal")->Caption = LanguageMessagePadded(349);
  FindControl("gbHover")->Caption = LanguageMessagePadded(350);
  FindControl("lblText")->Caption = LanguageMessage(351);
  FindControl("lblTextBack")->Caption = LanguageMessage(352);
  FindControl("lblHoverText")->Caption = LanguageMessage(353);
  FindControl("lblHoverTextBack")->Caption = LanguageMessage(354);
  cbAsNormal->Caption = LanguageMessage(355);
  FindControl("btnOk")->Caption = LanguageMessage(204);
  FindControl("btnCancel")->Caption = LanguageMessage(205);
  LocalizeColorControls();
}

void TfrmRVHypProp::cbAsNormalClick() {
  const bool AsNormal = cbAsNormal->Checked;
  // Unchecking leaves the copied colours in place and only opens the two boxes for editing.
  // Disabled boxes still hold their colours, which btnHypPropClick reads like the others.
  if (AsNormal) {
    cmbHoverText->Color = cmbText->Color;
    cmbHoverTextBack->Color = cmbTextBack->Color;
  }
  cmbHoverText->Enabled = !AsNormal;
  cmbHoverTextBack->Enabled = !AsNormal;
}

TfrmRVHyp::TfrmRVHyp() {
  Caption = "Insert Hyperlink";
  HelpContext = 90400;
  ClientWidth = 360;
  ClientHeight = 150;
  TRVDlgControl& Group = AddControl(ckGroupBox, "gb", nullptr, TRect{8, 8, 352, 104});
  AddControl(ckLabel, "lblText", &Group, TRect{8, 24, 60, 40});
  txtText = &AddControl(ckEdit, "txtText", &Group, TRect{64, 20, 336, 42});
  AddControl(ckLabel, "lblTarget", &Group, TRect{8, 56, 60, 72});
  txtTarget = &AddControl(ckEdit, "txtTarget", &Group, TRect{64, 52, 336, 74});
  // The link's text and target are the user's own, whatever the interface's code page holds.
  txtText->Utf8Text = true;
  txtTarget->Utf8Text = true;
  // Either box can make OK usable or not, so both share the one check.
  txtText->OnChange = [this] { txtTargetChange(); };
  txtTarget->OnChange = txtText->OnChange;
  TRVDlgControl& Prop = AddControl(ckButton, "btnHypProp", nullptr, TRect{8, 116, 110, 141});
  Prop.OnClick = [this] { btnHypPropClick(); };
  btnOk = &AddOkCancel(*this, 194, 116);
  FormCreate();
  // Sets the first state of OK, which is off while both boxes are empty. It needs btnOk, assigned
  // just above. A caller that fills or disables boxes later calls it again.
  FormActivate();
}

void TfrmRVHyp::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(341);
  FindControl("gb")->Caption = LanguageMessagePadded(342);
  FindControl("lblText")->Caption = LanguageMessage(343);
  FindControl("lblTarget")->Caption = LanguageMessage(344);
  FindControl("btnHypProp")->Caption = LanguageMessage(347);
  btnOk->Caption = LanguageMessage(204);
  FindControl("btnCancel")->Caption = LanguageMessage(205);
}

void TfrmRVHyp::txtTargetChange() {
  // The target is trimmed for this test only and is returned as typed. The text is not trimmed, so
  // a text of one space will do. With the text box disabled an empty target passes too, which the
  // hyperlink command takes as a request to remove the link.
  btnOk->Enabled = !txtText->Enabled || (!Trimmed(CtlGetText(*txtTarget)).empty() && !CtlGetText(*txtText).empty());
}

void TfrmRVHyp::btnHypPropClick() {
  TfrmRVHypProp Form;
  Form.cmbText->Color = LinkColor;
  Form.cmbTextBack->Color = LinkBackColor;
  Form.cmbHoverText->Color = LinkHoverColor;
  Form.cmbHoverTextBack->Color = LinkHoverBackColor;
  if (ShowModal(Form) != mrOk) return;
  // Reached on OK only; the fields then serve both as the result for the caller and as the start
  // values if the button is pressed again.
  LinkColor = Form.cmbText->Color;
  LinkBackColor = Form.cmbTextBack->Color;
  LinkHoverColor = Form.cmbHoverText->Color;
  LinkHoverBackColor = Form.cmbHoverTextBack->Color;
}

}  // namespace quillamy
