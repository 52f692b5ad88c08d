/*
 * Asks for the size and width of a new table, for a single number, and for the way to split or
 * unmerge cells. The insert dialog packs its three layout choices into one signed width:
 * SetBestWidth unpacks it into the radio buttons, the number and the unit, and GetBestWidth packs
 * it again, so the two must change together. In both dialogs with radio buttons, the choice
 * decides which of the other controls can be used or seen. The number and split dialogs only hold
 * their values and leave acting on them to the caller.
 */
#include "commands/table_dialogs.h"

#include <algorithm>
#include <cstdlib>

#include "commands/picture_dialog_helpers.h"

namespace quillamy {

// ---------------------------------------------------------------------------------------------
// TfrmInsTable

TfrmInsTable::TfrmInsTable() {
  Caption = "Insert Table";
  HelpContext = 90600;
  ClientWidth = 320;
  ClientHeight = 262;
  gbSize = &AddControl(ckGroupBox, "gbSize", nullptr, TRect{8, 8, 312, 80});
  lblnCols = &AddControl(ckLabel, "lblnCols", gbSize, TRect{12, 22, 180, 38});
  seColumns = &AddSpinEdit(*this, "seColumns", gbSize, TRect{200, 18, 290, 40}, 1, 100, 2);
  lblnRows = &AddControl(ckLabel, "lblnRows", gbSize, TRect{12, 48, 180, 64});
  seRows = &AddSpinEdit(*this, "seRows", gbSize, TRect{200, 44, 290, 66}, 1, 500, 2);
  gbLayout = &AddControl(ckGroupBox, "gbLayout", nullptr, TRect{8, 88, 312, 192});
  rbFitContents = &AddControl(ckRadioButton, "rbFitContents", gbLayout, TRect{12, 20, 290, 38});
  rbFitContents->Checked = true;
  rbFitWindow = &AddControl(ckRadioButton, "rbFitWindow", gbLayout, TRect{12, 44, 290, 62});
  rbFitManual = &AddControl(ckRadioButton, "rbFitManual", gbLayout, TRect{12, 68, 150, 86});
  seWidth = &AddSpinEdit(*this, "seWidth", gbLayout, TRect{155, 66, 215, 88}, 1, 1000, 100);
  cmbWidthType = &AddControl(ckComboBox, "cmbWidthType", gbLayout, TRect{220, 66, 295, 88});
  // The order matters: index 0 is percent and index 1 is pixels in SetBestWidth and GetBestWidth.
  cmbWidthType->Items = {"percent", "pixels"};
  cbRemember = &AddControl(ckCheckBox, "cbRemember", nullptr, TRect{12, 200, 312, 218});
  AddOkCancel(*this, ClientWidth, 228, btnOk, btnCancel);
  // Each of the three buttons gets the handler on both events, because the width controls depend
  // on which button is checked, however it came to be checked.
  for (TRVDlgControl* Rb : {rbFitContents, rbFitWindow, rbFitManual}) {
    Rb->OnClick = [this] { rbFitManualClick(); };
    Rb->OnChange = [this] { rbFitManualClick(); };
  }
}

void TfrmInsTable::FormCreate() {
  TfrmRVBase::FormCreate();
  // Percent is the starting unit. The width controls then start disabled, because the constructor
  // checked rbFitContents.
  CtlSetItemIndex(*cmbWidthType, 0);
  UpdateWidthControls();
}

void TfrmInsTable::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(363);
  gbSize->Caption = LanguageMessagePadded(364);
  lblnCols->Caption = LanguageMessage(365);
  lblnRows->Caption = LanguageMessage(366);
  gbLayout->Caption = LanguageMessagePadded(367);
  rbFitContents->Caption = LanguageMessage(368);
  rbFitWindow->Caption = LanguageMessage(369);
  rbFitManual->Caption = LanguageMessage(370);
  cbRemember->Caption = LanguageMessage(371);
  // Guards the two fixed indexes below against a list of another length.
  if (cmbWidthType->Items.size() == 2) {
    cmbWidthType->Items[0] = LanguageMessage(212);
    cmbWidthType->Items[1] = LanguageMessage(213);
    // The box keeps its shown text apart from the items, so the chosen item's text is copied
    // again; otherwise the former language would stay on display.
    if (cmbWidthType->ItemIndex >= 0)
      cmbWidthType->Text = cmbWidthType->Items[static_cast<size_t>(cmbWidthType->ItemIndex)];
  }
  LocalizeOkCancel(*btnOk, *btnCancel);
}

void TfrmInsTable::SetColCount(int N) { SetSpinValue(*seColumns, N); }
void TfrmInsTable::SetRowCount(int N) { SetSpinValue(*seRows, N); }
int TfrmInsTable::GetColCount() const { return SpinValue(*seColumns); }
int TfrmInsTable::GetRowCount() const { return SpinValue(*seRows); }

// 0 means fit to contents, -100 fit to window, another negative number a percentage and a positive
// one pixels. So -50 selects manual with 50 percent, and 300 selects manual with 300 pixels. The
// number field holds the absolute value, as the sign lives in the unit box.
void TfrmInsTable::SetBestWidth(int32_t W) {
  if (W == 0) {
    CtlSetRadioChecked(*rbFitContents, true);
  } else if (W == -100) {
    CtlSetRadioChecked(*rbFitWindow, true);
  } else {
    CtlSetRadioChecked(*rbFitManual, true);
    SetSpinValue(*seWidth, std::abs(W));
    CtlSetItemIndex(*cmbWidthType, W > 0 ? 1 : 0);
  }
  UpdateWidthControls();
}

int32_t TfrmInsTable::GetBestWidth() const {
  if (rbFitContents->Checked) return 0;
  if (rbFitWindow->Checked) return -100;
  const int32_t W = SpinValue(*seWidth);
  if (cmbWidthType->ItemIndex == 1) return W;
  // Percentages are capped at 100, since the field also serves pixels and may hold more: 250
  // percent gives -100. Manual 100 percent is thus the same value as fit to window, and
  // SetBestWidth will show it as that.
  return -std::min(W, 100);
}

// The number and its unit mean something only for the manual layout; GetBestWidth ignores them for
// the other two.
void TfrmInsTable::UpdateWidthControls() {
  seWidth->Enabled = rbFitManual->Checked;
  cmbWidthType->Enabled = rbFitManual->Checked;
}

// ---------------------------------------------------------------------------------------------
// TfrmInteger

TfrmInteger::TfrmInteger() {
  Caption = "";
  HelpContext = 90700;
  ClientWidth = 240;
  ClientHeight = 100;
  GroupBox1 = &AddControl(ckGroupBox, "GroupBox1", nullptr, TRect{8, 4, 232, 56});
  lbl = &AddControl(ckLabel, "lbl", GroupBox1, TRect{12, 20, 130, 36});
  se = &AddSpinEdit(*this, "se", GroupBox1, TRect{140, 16, 210, 38}, 1, 100, 1);
  AddOkCancel(*this, ClientWidth, 66, btnOk, btnCancel);
}

// Only the buttons are translated. The title, the group and the label get no text in this class,
// so whoever opens the dialog has to supply it.
void TfrmInteger::Localize() {
  TfrmRVBase::Localize();
  LocalizeOkCancel(*btnOk, *btnCancel);
}

void TfrmInteger::SetValue(int N) { SetSpinValue(*se, N); }
int TfrmInteger::GetValue() const { return SpinValue(*se); }

// ---------------------------------------------------------------------------------------------
// TfrmRVSplit

TfrmRVSplit::TfrmRVSplit() {
  Caption = "Split";
  HelpContext = 92000;
  ClientWidth = 320;
  ClientHeight = 214;
  GroupBox1 = &AddControl(ckGroupBox, "GroupBox1", nullptr, TRect{8, 4, 312, 170});
  rbSplit = &AddControl(ckRadioButton, "rbSplit", GroupBox1, TRect{12, 18, 290, 36});
  rbSplit->Checked = true;
  rbUnmerge = &AddControl(ckRadioButton, "rbUnmerge", GroupBox1, TRect{12, 40, 290, 58});
  panSplit = &AddControl(ckGroupBox, "panSplit", GroupBox1, TRect{12, 62, 292, 158});
  Label1 = &AddControl(ckLabel, "Label1", panSplit, TRect{10, 14, 170, 30});
  seColumns = &AddSpinEdit(*this, "seColumns", panSplit, TRect{190, 10, 270, 32}, 1, 100, 2);
  Label2 = &AddControl(ckLabel, "Label2", panSplit, TRect{10, 42, 170, 58});
  seRows = &AddSpinEdit(*this, "seRows", panSplit, TRect{190, 38, 270, 60}, 1, 500, 2);
  cbMerge = &AddControl(ckCheckBox, "cbMerge", panSplit, TRect{10, 68, 270, 86});
  panUnmerge = &AddControl(ckGroupBox, "panUnmerge", GroupBox1, TRect{12, 62, 292, 158});
  // Both panels occupy the same rectangle, so only one may be visible at a time. This one starts
  // hidden to match rbSplit being checked.
  panUnmerge->Visible = false;
  cbUnmergeCols = &AddControl(ckCheckBox, "cbUnmergeCols", panUnmerge, TRect{10, 14, 270, 32});
  // Both directions start checked, so choosing to unmerge undoes merged columns and rows unless
  // the user clears one.
  CtlSetChecked(*cbUnmergeCols, true);
  cbUnmergeRows = &AddControl(ckCheckBox, "cbUnmergeRows", panUnmerge, TRect{10, 40, 270, 58});
  CtlSetChecked(*cbUnmergeRows, true);
  AddOkCancel(*this, ClientWidth, 180, btnOk, btnCancel);
  // Attached last, when both panels exist, because rbClick uses the two of them.
  for (TRVDlgControl* Rb : {rbSplit, rbUnmerge}) {
    Rb->OnClick = [this] { rbClick(); };
    Rb->OnChange = [this] { rbClick(); };
  }
}

void TfrmRVSplit::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(570);
  GroupBox1->Caption = LanguageMessagePadded(571);
  rbSplit->Caption = LanguageMessage(572);
  rbUnmerge->Caption = LanguageMessage(573);
  Label1->Caption = LanguageMessage(574);
  Label2->Caption = LanguageMessage(575);
  cbMerge->Caption = LanguageMessage(576);
  cbUnmergeCols->Caption = LanguageMessage(577);
  cbUnmergeRows->Caption = LanguageMessage(578);
  LocalizeOkCancel(*btnOk, *btnCancel);
}

// Reads the state from the buttons and not from which one was clicked, so running it more than
// once for a single choice does no harm.
void TfrmRVSplit::rbClick() {
  panSplit->Visible = rbSplit->Checked;
  panUnmerge->Visible = rbUnmerge->Checked;
}

}  // namespace quillamy
