/*
 * Builds a fixed dialog in two steps. The constructor lays out the controls under set names and
 * gives them their boxes and states, and Localize finds them again by those names to fill in the
 * texts of the command language. A control's name, and the number of items a radio group has,
 * therefore have to agree in both places. Two controls draw through callbacks given to them in the
 * constructor.
 */
#include "tools/ui_shots/control_sample.h"

#include "commands/action.h"
#include "commands/color_palette.h"
#include "commands/font_combos.h"
#include "platform/graphics/canvas.h"

namespace quillamy {

namespace {

// Picture items: as many framed lines as the item's number.
void DrawFrames(TCanvas& Canvas, const TRect& R, int Index, bool) {
  Canvas.Brush().SetColor(clWindow);
  Canvas.FillRect(R);
  Canvas.Pen().SetColor(clWindowText);
  Canvas.Brush().SetStyle(bsClear);
  // Index counts from 0, so item 0 gets one frame and item 3 gets four, the innermost 12 pixels in
  // from each side (3 + 3 * 3).
  for (int I = 0; I <= Index; ++I)
    Canvas.Rectangle(R.Left + 3 + 3 * I, R.Top + 3 + 3 * I, R.Right - 3 - 3 * I, R.Bottom - 3 - 3 * I);
}

}  // namespace

TfrmControlSample::TfrmControlSample() {
  ClientWidth = 560;
  ClientHeight = 372;
  AddControl(ckLabel, "lblFont", nullptr, TRect{8, 8, 190, 24});
  AddControl(ckFontNameCombo, "cmbFont", nullptr, TRect{8, 26, 190, 50}).Text = "Liberation Sans";
  AddControl(ckLabel, "lblSize", nullptr, TRect{198, 8, 268, 24});
  AddControl(ckFontSizeCombo, "cmbSize", nullptr, TRect{198, 26, 268, 50}).Text = "12";
  AddControl(ckScriptCombo, "cmbCharset", nullptr, TRect{276, 26, 552, 50});
  // Style is passed as the parent of the next two boxes, whose places fit the group's own 182 by
  // 82 area: the lower one ends at 170 across and 72 down. The reference has to stay valid while
  // they are added.
  TRVDlgControl& Style = AddControl(ckGroupBox, "gbStyle", nullptr, TRect{8, 58, 190, 140});
  AddControl(ckCheckBox, "cbB", &Style, TRect{10, 24, 170, 46}).State = cbChecked;
  TRVDlgControl& Italic = AddControl(ckCheckBox, "cbI", &Style, TRect{10, 50, 170, 72});
  Italic.AllowGrayed = true;
  Italic.State = cbGrayed;
  TRVDlgControl& Color = AddControl(ckColorCombo, "cmbColor", nullptr, TRect{198, 62, 380, 86});
  Color.AutoColor = clWindowText;
  Color.Color = clRed;
  TRVDlgControl& Grid = AddControl(ckColorGrid, "rvcg", nullptr, TRect{388, 62, 552, 200});
  Grid.Indeterminate = false;
  Grid.Color = RVPalette()[3].Color;
  TRVDlgControl& Spin = AddControl(ckSpinEdit, "seSpacing", nullptr, TRect{198, 94, 288, 118});
  Spin.MaxValue = 100;
  Spin.Value = 12;
  TRVDlgControl& Undetermined = AddControl(ckSpinEdit, "seShift", nullptr, TRect{296, 94, 380, 118});
  Undetermined.MaxValue = 500;
  Undetermined.Indeterminate = true;
  TRVDlgControl& Sample = AddControl(ckDocumentView, "rv", nullptr, TRect{198, 126, 380, 200});
  // The lambda captures nothing, so it can run after the constructor has returned. The samples are
  // 14 high and 16 apart; the last spans 54 to 68 and fits the view's height of 74.
  Sample.OnPaint = [](TCanvas& Canvas, const TRect& R) {
    Canvas.Brush().SetColor(clWindow);
    Canvas.FillRect(R);
    for (int I = 0; I < 4; ++I)
      DrawLineWidthSample(Canvas, TRect{R.Left + 8, R.Top + 6 + 16 * I, R.Right - 8, R.Top + 20 + 16 * I}, I, I == 2,
                          clNavy);
  };
  TRVDlgControl& Border = AddControl(ckImageRadioGroup, "rgBorderType", nullptr, TRect{8, 148, 190, 330});
  Border.Columns = 2;
  // The items come only with Localize, so the index set here has to stay below their number there:
  // 1 picks the second of four.
  Border.ItemIndex = 1;
  Border.OnDrawItem = DrawFrames;
  TRVDlgControl& Align = AddControl(ckOfficeRadioGroup, "rgCellVAlign", nullptr, TRect{198, 208, 552, 270});
  Align.Columns = 3;
  Align.ItemIndex = 0;
  TRVDlgControl& Position = AddControl(ckRadioGroup, "rg", nullptr, TRect{198, 276, 552, 362});
  Position.Columns = 2;
  Position.ItemIndex = 2;
  AddControl(ckButton, "btnOk", nullptr, TRect{8, 338, 94, 362}).ModalResult = mrOk;
  AddControl(ckButton, "btnCancel", nullptr, TRect{102, 338, 190, 362}).ModalResult = mrCancel;
}

void TfrmControlSample::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(307);
  FindControl("lblFont")->Caption = LanguageMessage(310);
  FindControl("lblSize")->Caption = LanguageMessage(311);
  // The scripts are filled in from the font named in cmbFont, which the constructor has set, and
  // only then is the first one chosen.
  FillScriptCombo(*FindControl("cmbCharset"), FindControl("cmbFont")->Text, LanguageMessage(317));
  FindControl("cmbCharset")->ItemIndex = 0;
  FindControl("gbStyle")->Caption = LanguageMessagePadded(312);
  FindControl("cbB")->Caption = LanguageMessage(313);
  FindControl("cbI")->Caption = LanguageMessage(314);
  FindControl("rgBorderType")->Caption = LanguageMessagePadded(490);
  FindControl("rgBorderType")->Items = {LanguageMessage(491), LanguageMessage(492), LanguageMessage(493),
                                        LanguageMessage(494)};
  FindControl("rgCellVAlign")->Caption = LanguageMessagePadded(385);
  FindControl("rgCellVAlign")->Items = {LanguageMessage(415), LanguageMessage(416), LanguageMessage(417)};
  FindControl("rg")->Caption = LanguageMessagePadded(289);
  FindControl("rg")->Items = {LanguageMessage(292), LanguageMessage(295), LanguageMessage(296), LanguageMessage(293)};
  FindControl("rvcg")->TransparentCaption = LanguageMessage(241);
  FindControl("btnOk")->Caption = LanguageMessage(204);
  FindControl("btnCancel")->Caption = LanguageMessage(205);
}

}  // namespace quillamy
