/*
 * Keeps a palette grid, its name label and a colour dialog in step, and builds the dialog that
 * asks for a background colour, a target and padding. Grid clicks and the colour dialog both end
 * in SetColor, which reads Indeterminate, so that flag has to be right before the call. Targets
 * runs parallel to the combo's items, and the chosen code decides whether padding can be edited.
 * OK goes through only with a determined colour.
 */
#include "commands/fill_color_dialog.h"

#include "commands/color_palette.h"
#include "commands/four_sides_dialog.h"

namespace quillamy {

namespace {

// Turns a width and height into edges: R(120, 122, 88, 25) is {120, 122, 208, 147}.
TRect R(int32_t L, int32_t T, int32_t W, int32_t H) { return TRect{L, T, L + W, T + H}; }

}  // namespace

void TRVGridColorChoice::SetColor(TColor C) {
  // System colours become plain RGB so that the palette comparison below is by actual colour;
  // clNone is kept, since it means transparent.
  if (C != clNone) C = static_cast<TColor>(ColorToRGB(C));
  // Color keeps its earlier value here; only the grid and the label show that nothing is
  // determined.
  if (Indeterminate) {
    Label->Caption.clear();
    Grid->Indeterminate = true;
    return;
  }
  Color = C;
  // Blocks GridChange while the grid is written, so that a change notice cannot re-enter SetColor.
  InSet_ = true;
  Grid->Color = C;
  // Assume that no cell matches; clNone or the first equal palette entry withdraws this.
  Grid->Indeterminate = true;
  std::string Name;
  if (C == clNone) {
    Grid->Indeterminate = false;
    Name = LanguageMessage(241);
  } else {
    for (const TRVPaletteEntry& E : RVPalette())
      if (static_cast<TColor>(ColorToRGB(E.Color)) == C) {
        Grid->Indeterminate = false;
        Name = E.Name;
        break;
      }
  }
  InSet_ = false;
  if (Grid->Indeterminate) {
    // Red is the low byte, so 0x996633 is named RGB(51,102,153).
    const TColorRef V = ColorToRGB(C);
    Name = "RGB(" + std::to_string(GetRValue(V)) + "," + std::to_string(GetGValue(V)) + "," +
           std::to_string(GetBValue(V)) + ")";
  }
  Label->Caption = Name;
}

void TRVGridColorChoice::GridChange() {
  if (InSet_) return;
  // Copied first, because SetColor takes its undetermined branch by this flag.
  Indeterminate = Grid->Indeterminate;
  SetColor(Grid->Color);
}

bool TRVGridColorChoice::MoreColors(TRVColorDialog& Dialog) {
  Dialog.Color = Color == clNone ? static_cast<TColor>(0x00FFFF) : static_cast<TColor>(ColorToRGB(Color));
  if (!Dialog.Execute()) return false;
  // Cleared before SetColor, which would otherwise ignore the confirmed colour.
  Indeterminate = false;
  SetColor(Dialog.Color);
  return true;
}

TfrmRVFillColor::TfrmRVFillColor() {
  Caption = "Fill Color";
  HelpContext = 90100;
  ClientWidth = 232;
  ClientHeight = 260;
  gb = &AddControl(ckGroupBox, "gb", nullptr, R(8, 8, 216, 156), "Fill Color");
  rvcg = &AddControl(ckColorGrid, "rvcg", gb, R(8, 18, 200, 100));
  rvcg->Indeterminate = true;
  rvcg->TransparentCaption = "Transparent";
  lblColor = &AddControl(ckLabel, "lblColor", gb, R(8, 126, 110, 14));
  btnColor = &AddControl(ckButton, "btnColor", gb, R(120, 122, 88, 25), "&More Colors...");
  lbl = &AddControl(ckLabel, "lbl", nullptr, R(8, 172, 80, 14), "&Apply to:");
  cmb = &AddControl(ckComboBox, "cmb", nullptr, R(8, 188, 120, 21));
  btnPadding = &AddControl(ckButton, "btnPadding", nullptr, R(136, 186, 88, 25), "&Padding...");
  btnOk = &AddControl(ckButton, "btnOk", nullptr, R(68, 226, 75, 25), "OK");
  btnOk->Default = true;
  btnCancel = &AddControl(ckButton, "btnCancel", nullptr, R(149, 226, 75, 25), "Cancel");
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
  Choice.Grid = rvcg;
  Choice.Label = lblColor;
  btnColor->OnClick = [this] { btnColorClick(); };
  rvcg->OnChange = [this] { rvcgColorChange(); };
  btnOk->OnClick = [this] { btnOkClick(); };
  cmb->OnChange = [this] { cmbClick(); };
  btnPadding->OnClick = [this] { btnPaddingClick(); };
  FormCreate();
}

void TfrmRVFillColor::FormCreate() {
  TfrmRVBase::FormCreate();
  lblColor->Caption.clear();
  Choice.Indeterminate = true;
}

void TfrmRVFillColor::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(298);
  gb->Caption = LanguageMessagePadded(298);
  btnColor->Caption = LanguageMessage(300);
  lbl->Caption = LanguageMessage(299);
  btnPadding->Caption = LanguageMessage(301);
  btnOk->Caption = LanguageMessage(204);
  btnCancel->Caption = LanguageMessage(205);
  rvcg->TransparentCaption = LanguageMessage(241);
}

void TfrmRVFillColor::AddTarget(TRVAMessageID Message, int32_t Code) {
  cmb->Items.push_back(LanguageMessage(Message));
  Targets.push_back(Code);
}

int32_t TfrmRVFillColor::ChosenTarget() const {
  const int I = cmb->ItemIndex;
  return I >= 0 && I < static_cast<int>(Targets.size()) ? Targets[static_cast<size_t>(I)] : 0;
}

void TfrmRVFillColor::btnColorClick() { Choice.MoreColors(GetColorDialog()); }

void TfrmRVFillColor::btnOkClick() {
  // The OK button has no ModalResult of its own, so this handler alone decides whether the dialog
  // closes.
  if (Choice.Indeterminate) {
    RVAMessageBox(LanguageMessageUnicode(302), mtError, mbOK, LanguageMessageUnicode(298));
    ModalResult = mrNone;
    return;
  }
  ModalResult = mrOk;
}

// With no item chosen the code is 0, which disables the button too.
void TfrmRVFillColor::cmbClick() { btnPadding->Enabled = ChosenTarget() == rvfctParagraph; }

void TfrmRVFillColor::btnPaddingClick() {
  TfrmRVFourSides Form;
  Form.SetRect(Padding_, PaddingDefined_);
  // Read back only on OK, so cancelling keeps the earlier padding.
  if (ShowModal(Form) == mrOk) Form.GetRect(Padding_, PaddingDefined_);
}

void TfrmRVFillColor::SetPadding(const TRVRect& Rect, const TRVBooleanRect& Defined) {
  Padding_.Assign(&Rect);
  PaddingDefined_.Assign(&Defined);
}

void TfrmRVFillColor::GetPadding(TRVRect& Rect, TRVBooleanRect& Defined) const {
  Rect.Assign(&Padding_);
  Defined.Assign(&PaddingDefined_);
}

}  // namespace quillamy
