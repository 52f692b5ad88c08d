/*
 * Builds the controls of the border dialogs and keeps a small sample document in step with them.
 * The base constructor lays out the shared controls and the sample's styles, and its handlers
 * reach the derived dialog through virtual calls. In the paragraph dialog the control handlers end
 * in UpdateSample, which reads the controls, the stored offsets and padding and the fill choice,
 * and writes them into paragraph style 0 of the sample. None of that happens before FormActivate,
 * so a caller can load values into the controls first and activate afterwards.
 */
#include "commands/border_dialogs.h"

#include <algorithm>

#include "commands/action.h"
#include "commands/four_sides_dialog.h"
#include "model/rv_font_info.h"
#include "model/rv_para_info.h"
#include "platform/graphics/canvas.h"
#include "tables/rv_table_cell.h"
#include "tables/rv_table_item.h"

namespace quillamy {

namespace {

// Takes a position and a size, while TRect holds edges: R(8, 110, 22, 22) gives left 8, top 110,
// right 30, bottom 132.
TRect R(int32_t L, int32_t T, int32_t W, int32_t H) { return TRect{L, T, L + W, T + H}; }

}  // namespace

// Right and bottom edges are exclusive. For a 22 by 22 button at the origin the box runs from 3 to
// 19, so each dotted edge has 8 dots, at 3, 5, up to 17. The solid side is painted last, two
// pixels thick, and covers the dots beneath it; any Side other than 0, 1 or 2 draws the bottom.
void DrawSideGlyph(TCanvas& Canvas, const TRect& R, int Side) {
  const TRect Box{R.Left + 3, R.Top + 3, R.Right - 3, R.Bottom - 3};
  Canvas.Brush().SetColor(clBtnShadow);
  for (int32_t X = Box.Left; X < Box.Right; X += 2) {
    Canvas.FillRect(TRect{X, Box.Top, X + 1, Box.Top + 1});
    Canvas.FillRect(TRect{X, Box.Bottom - 1, X + 1, Box.Bottom});
  }
  for (int32_t Y = Box.Top; Y < Box.Bottom; Y += 2) {
    Canvas.FillRect(TRect{Box.Left, Y, Box.Left + 1, Y + 1});
    Canvas.FillRect(TRect{Box.Right - 1, Y, Box.Right, Y + 1});
  }
  Canvas.Brush().SetColor(clWindowText);
  switch (Side) {
    case 0:
      Canvas.FillRect(TRect{Box.Left, Box.Top, Box.Left + 2, Box.Bottom});
      break;
    case 1:
      Canvas.FillRect(TRect{Box.Left, Box.Top, Box.Right, Box.Top + 2});
      break;
    case 2:
      Canvas.FillRect(TRect{Box.Right - 2, Box.Top, Box.Right, Box.Bottom});
      break;
    default:
      Canvas.FillRect(TRect{Box.Left, Box.Bottom - 2, Box.Right, Box.Bottom});
      break;
  }
}

TfrmRVBorderSides::TfrmRVBorderSides() {
  ClientWidth = 420;
  ClientHeight = 330;
  OnKeyDown = [this](uint16_t Key, bool Ctrl) { return FormKeyDown(Key, Ctrl); };
  PageControl1 = &AddControl(ckPageControl, "PageControl1", nullptr, R(8, 8, 404, 280));
  PageControl1->ItemIndex = 0;
  ts1 = &AddControl(ckTabSheet, "ts1", PageControl1, R(4, 24, 396, 252), "Border");
  ts2 = &AddControl(ckTabSheet, "ts2", PageControl1, R(4, 24, 396, 252), "Background");
  PageControl1->Items = {ts1->Caption, ts2->Caption};
  gbSample = &AddControl(ckGroupBox, "gbSample", ts1, R(8, 4, 200, 240), "Sample");
  // The click handler keeps a reference to the control and the members keep pointers, so a control
  // must stay at its address once added. btnClick is virtual and runs only on a click, so a
  // handler installed here still reaches the derived dialog's override.
  const auto Side = [this](const char* Name, int Index, TRect B, const char* Hint) {
    TRVDlgControl& C = AddControl(ckSpeedButton, Name, gbSample, B);
    C.Flat = true;
    C.Hint = Hint;
    C.OnClick = [this, &C] { btnClick(C); };
    C.OnDrawItem = [Index](TCanvas& Canvas, const TRect& R, int, bool) { DrawSideGlyph(Canvas, R, Index); };
    return &C;
  };
  btnLeft = Side("btnLeft", 0, R(8, 110, 22, 22), "Left Side (Ctrl+L)|");
  btnTop = Side("btnTop", 1, R(89, 18, 22, 22), "Top Side (Ctrl+T)|");
  btnRight = Side("btnRight", 2, R(170, 110, 22, 22), "Right Side (Ctrl+R)|");
  btnBottom = Side("btnBottom", 3, R(89, 212, 22, 22), "Bottom Side (Ctrl+B)|");
  rv = &AddControl(ckDocumentView, "rv", gbSample, R(34, 44, 132, 164));
  Sample.Bind(*rv);
  gbSettings = &AddControl(ckGroupBox, "gbSettings", ts1, R(216, 4, 172, 240), "Settings");
  lblColor = &AddControl(ckLabel, "lblColor", gbSettings, R(8, 20, 60, 14), "&Color:");
  cmbColor = &AddControl(ckColorCombo, "cmbColor", gbSettings, R(72, 16, 92, 21));
  // The automatic colour is also what the width list draws its lines in while no colour is
  // determined.
  cmbColor->AutoColor = clWindowText;
  cmbColor->Indeterminate = true;
  cmbColor->OnChange = [this] { cmbColorColorChange(); };
  lblWidth = &AddControl(ckLabel, "lblWidth", gbSettings, R(8, 48, 60, 14), "&Width:");
  cmbWidth = &AddControl(ckComboBox, "cmbWidth", gbSettings, R(72, 44, 92, 21));
  cmbWidth->Items = {"1", "2", "3", "4", "5", "6"};
  cmbWidth->OnDrawItem = [this](TCanvas& Canvas, const TRect& Rect, int Index, bool Selected) {
    cmbWidthDrawItem(Canvas, Rect, Index, Selected);
  };
  btnOk = &AddControl(ckButton, "btnOk", nullptr, R(256, 298, 75, 25), "OK");
  btnOk->ModalResult = mrOk;
  btnOk->Default = true;
  btnCancel = &AddControl(ckButton, "btnCancel", nullptr, R(337, 298, 75, 25), "Cancel");
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
  // The lists are cleared so that the styles added here get known indexes: "Main Text" is text
  // style 0, "In Table" paragraph style 0 and "Outside" paragraph style 1. UpdateSample and
  // Localize address index 0 directly, so a style added ahead of these would receive their changes
  // instead.
  TRVStyle& S = Sample.Style();
  S.TextStyles().Clear();
  S.ParaStyles().Clear();
  TFontInfo* F = S.TextStyles().Add();
  F->SetStyleName("Main Text");
  F->FontName = "Small Fonts";
  F->Size = 6;
  F->Color = clInfoText;
  TParaInfo* InTable = S.ParaStyles().Add();
  InTable->SetStyleName("In Table");
  // In the paragraph dialog UpdateSample replaces the left and right indents and both spacings;
  // the first-line indent keeps its 10.
  InTable->FirstIndent = InTable->LeftIndent = InTable->RightIndent = 10;
  InTable->SpaceBefore = InTable->SpaceAfter = 10;
  S.ParaStyles().Add()->SetStyleName("Outside");
}

void TfrmRVBorderSides::cmbWidthDrawItem(TCanvas& Canvas, const TRect& Rect, int Index, bool Selected) const {
  // An undetermined colour draws in the automatic one.
  const TColor Color = cmbColor->Indeterminate || cmbColor->Color == clNone ? cmbColor->AutoColor : cmbColor->Color;
  DrawLineWidthSample(Canvas, Rect, Index, Selected, Color);
}

void TfrmRVBorderSides::Localize() {
  TfrmRVBase::Localize();
  btnOk->Caption = LanguageMessage(204);
  btnCancel->Caption = LanguageMessage(205);
}

// Flat doubles as the mark of an undetermined side, so clearing it is what makes the side count as
// chosen, whether the button ends up pressed or released.
void TfrmRVBorderSides::btnClick(TRVDlgControl& Button) { Button.Flat = false; }

void TfrmRVBorderSides::LocalizeSideHints(TRVDlgControl& Left, TRVDlgControl& Top, TRVDlgControl& Right,
                                          TRVDlgControl& Bottom) {
  Left.Hint = LanguageMessage(214) + " (Ctrl+L)|";
  Top.Hint = LanguageMessage(215) + " (Ctrl+T)|";
  Right.Hint = LanguageMessage(216) + " (Ctrl+R)|";
  Bottom.Hint = LanguageMessage(217) + " (Ctrl+B)|";
}

// Down has to change before OnClick runs, because the handlers read it to learn the new state.
void TfrmRVBorderSides::ToggleSideButton(TRVDlgControl& Button) {
  Button.Down = !Button.Down;
  if (Button.OnClick) Button.OnClick();
}

// Returns false for a key without Ctrl or for another letter, which leaves that key unhandled. The
// letters go through ToggleSideButton, so the keyboard has the same effect as the mouse, including
// the switch from None to Single.
bool TfrmRVBorderSides::FormKeyDown(uint16_t Key, bool Ctrl) {
  if (!Ctrl) return false;
  TRVDlgControl* B = Key == 'L'   ? btnLeft
                     : Key == 'T' ? btnTop
                     : Key == 'R' ? btnRight
                     : Key == 'B' ? btnBottom
                                  : nullptr;
  if (!B) return false;
  ToggleSideButton(*B);
  return true;
}

// ---------------------------------------------------------------------------------------------

TfrmRVParaBrdr::TfrmRVParaBrdr() {
  Caption = "Paragraph Border and Background";
  HelpContext = 91500;
  // Each side toggles on its own.
  btnLeft->GroupIndex = 3;
  btnTop->GroupIndex = 1;
  btnRight->GroupIndex = 4;
  btnBottom->GroupIndex = 2;
  // The sample is for looking at only: disabled and without a tab position, it takes no input.
  rv->Enabled = false;
  rv->TabOrder = -1;
  cmbWidth->OnChange = [this] { cmbWidthClick(); };
  lblIW = &AddControl(ckLabel, "lblIW", gbSettings, R(8, 76, 90, 14), "Int&ernal width:");
  seIW = &AddControl(ckSpinEdit, "seIW", gbSettings, R(104, 72, 60, 21));
  seIW->MinValue = 1;
  seIW->MaxValue = 10;
  seIW->Value = 1;
  // The value 1 is merely a placeholder while the field is undetermined, though the sample is
  // drawn with it.
  seIW->Indeterminate = true;
  seIW->OnChange = [this] { UpdateSample(); };
  btnOffsets = &AddControl(ckButton, "btnOffsets", gbSettings, R(8, 104, 156, 25), "O&ffsets...");
  btnOffsets->OnClick = [this] { btnOffsetsClick(); };
  rgBorderType = &AddControl(ckImageRadioGroup, "rgBorderType", gbSettings, R(8, 136, 156, 96), "Border type");
  // The order matters: UpdateSample casts the item index straight to TRVBorderStyle, the drawing
  // code below switches on it, and Localize refills the list in the same order.
  rgBorderType->Items = {"&None", "&Single", "&Double", "&Triple", "Thick &inside", "Thick &outside"};
  rgBorderType->Columns = 6;
  rgBorderType->OnDrawItem = [](TCanvas& Canvas, const TRect& Rect, int Index, bool) {
    // The frames of each style, outermost first (a thick line is two next to each other); None
    // shows only the corners.
    std::vector<TStroke> Strokes;
    switch (Index) {
      case 0:
        AddCornerStrokes(Strokes);
        break;
      case 1:
        AddFrameStrokes(Strokes, 2);
        break;
      case 2:
        for (int Inset : {1, 4}) AddFrameStrokes(Strokes, Inset);
        break;
      case 3:
        for (int Inset : {1, 3, 5}) AddFrameStrokes(Strokes, Inset);
        break;
      case 4:
        // Insets 4 and 5 touch and form the thick inner line, while 1 stands apart as the thin
        // outer one; the default case mirrors this with 1 and 2 touching.
        for (int Inset : {1, 4, 5}) AddFrameStrokes(Strokes, Inset);
        break;
      default:
        for (int Inset : {1, 2, 5}) AddFrameStrokes(Strokes, Inset);
        break;
    }
    DrawStrokes(Canvas, Rect, Strokes, false);
  };
  rgBorderType->OnChange = [this] { rgBorderTypeClick(); };
  gbFillColor = &AddControl(ckGroupBox, "gbFillColor", ts2, R(216, 4, 172, 200), "Fill color");
  rvcg = &AddControl(ckColorGrid, "rvcg", gbFillColor, R(8, 18, 156, 100));
  rvcg->Indeterminate = true;
  rvcg->TransparentCaption = "Transparent";
  rvcg->OnChange = [this] { rvcgColorChange(); };
  lblBackColor = &AddControl(ckLabel, "lblBackColor", gbFillColor, R(8, 124, 156, 14));
  btnColor = &AddControl(ckButton, "btnColor", gbFillColor, R(8, 142, 156, 25), "&More Colors...");
  btnColor->OnClick = [this] { btnColorClick(); };
  btnPadding = &AddControl(ckButton, "btnPadding", ts2, R(216, 212, 172, 25), "&Padding...");
  btnPadding->OnClick = [this] { btnPaddingClick(); };
  PageControl1->OnChange = [this] { PageControl1Change(); };
  // The choice works on the grid and the label, so both are handed over before FormCreate and any
  // colour change use it.
  Choice.Grid = rvcg;
  Choice.Label = lblBackColor;
  // Called last, as it needs the label, the sample view and the sample's styles. From a
  // constructor the call stops at this class's version; an override in a further derived class
  // would not run here.
  FormCreate();
}

void TfrmRVParaBrdr::FormCreate() {
  TfrmRVBorderSides::FormCreate();
  lblBackColor->Caption.clear();
  BackColorIndeterminate = Choice.Indeterminate = true;
  Choice.Color = clNone;
  SampleTable = &Sample.AddSampleTable(rv->Bounds.Height(), 1);
  TRVTableCellData* Cell = SampleTable->GetCell(0, 0);
  // Fills the single cell with the same text three times, the second and third each on a new line.
  // GetItem(I) finds the text just added only because the cell starts without items.
  for (int I = 0; I < 3; ++I) {
    Cell->AddTextTag(LanguageMessage(500), 0, 0, 0);
    if (I > 0) Cell->GetItem(I)->SetLineBreakBefore(true);
  }
  Sample.Changed();
}

void TfrmRVParaBrdr::Localize() {
  TfrmRVBorderSides::Localize();
  Caption = LanguageMessage(481);
  ts1->Caption = LanguageMessagePadded(482);
  ts2->Caption = LanguageMessagePadded(483);
  // The page control holds its own copies of the tab captions, so they are refilled after both
  // sheets have their new ones.
  PageControl1->Items = {ts1->Caption, ts2->Caption};
  gbSample->Caption = LanguageMessagePadded(489);
  gbSettings->Caption = LanguageMessagePadded(484);
  lblColor->Caption = LanguageMessage(485);
  lblWidth->Caption = LanguageMessage(486);
  lblIW->Caption = LanguageMessage(487);
  btnOffsets->Caption = LanguageMessage(488);
  rgBorderType->Caption = LanguageMessagePadded(490);
  rgBorderType->Items.clear();
  // Six consecutive messages for the six border types: 491 is None, 492 Single, and so on to 496
  // for Thick outside.
  for (TRVAMessageID Id = 491; Id <= 496; ++Id) rgBorderType->Items.push_back(LanguageMessage(Id));
  gbFillColor->Caption = LanguageMessagePadded(497);
  rvcg->TransparentCaption = LanguageMessage(241);
  btnColor->Caption = LanguageMessage(498);
  btnPadding->Caption = LanguageMessage(499);
  LocalizeSideHints(*btnLeft, *btnTop, *btnRight, *btnBottom);
  // The sample's font needs the language's charset, or its text could appear in the wrong script.
  Sample.Style().TextStyles().Items(0)->Charset = LanguageCharset();
}

// To be called once the controls hold their starting values. Until then Active_ keeps UpdateSample
// idle and stops most handlers from treating the program's own settings as the user's choice. The
// colour dialog is attached here rather than in the constructor, so an ExternalColorDialog
// assigned in between is respected.
void TfrmRVParaBrdr::FormActivate() {
  Active_ = true;
  cmbColor->ColorDialog = &GetColorDialog();
  UpdateSample();
}

// Choosing a colour, width, side or offset implies that a border is wanted, so None gives way to
// Single. An undetermined type, index -1, stays undetermined. Callers refresh the sample
// themselves afterwards.
void TfrmRVParaBrdr::SwitchNoneToSingle() {
  if (rgBorderType->ItemIndex == rvbNone) rgBorderType->ItemIndex = rvbSingle;
}

void TfrmRVParaBrdr::rgBorderTypeClick() {
  // A real border type presses all four sides and makes them determined, since a border without
  // sides would show nothing. Down and Flat are set directly, so btnClick does not run for each
  // button. Choosing None leaves the sides as they were.
  if (Active_ && rgBorderType->ItemIndex > rvbNone)
    for (TRVDlgControl* B : {btnLeft, btnTop, btnRight, btnBottom}) {
      B->Down = true;
      B->Flat = false;
    }
  UpdateSample();
}

void TfrmRVParaBrdr::cmbColorColorChange() {
  if (Active_ && !cmbColor->Indeterminate) SwitchNoneToSingle();
  UpdateSample();
}

void TfrmRVParaBrdr::btnClick(TRVDlgControl& Button) {
  TfrmRVBorderSides::btnClick(Button);
  // Only pressing a side asks for a border; releasing one leaves the type alone, even when it was
  // the last.
  if (Button.Down) SwitchNoneToSingle();
  UpdateSample();
}

void TfrmRVParaBrdr::cmbWidthClick() {
  if (Active_ && cmbWidth->ItemIndex >= 0) SwitchNoneToSingle();
  UpdateSample();
}

void TfrmRVParaBrdr::btnOffsetsClick() {
  TfrmRVFourSides Form;
  Form.CtlSetCaption(LanguageMessage(501));
  Form.gb->Caption = LanguageMessagePadded(502);
  Form.HelpContext = 90301;
  Form.SetRect(Offsets_, OffsetsDefined_);
  // The stored offsets change only on OK; after Cancel both the values and their defined flags are
  // as before.
  if (ShowModal(Form) == mrOk) {
    Form.GetRect(Offsets_, OffsetsDefined_);
    SwitchNoneToSingle();
  }
  UpdateSample();
}

void TfrmRVParaBrdr::btnPaddingClick() {
  TfrmRVFourSides Form;
  Form.SetRect(Padding_, PaddingDefined_);
  if (ShowModal(Form) == mrOk) Form.GetRect(Padding_, PaddingDefined_);
  UpdateSample();
}

// Set BackColorIndeterminate before calling this: the flag is copied into the choice first, and
// the colour is then applied under it. This is the program's way in, while rvcgColorChange takes
// the user's.
void TfrmRVParaBrdr::SetBackColor(TColor C) {
  Choice.Indeterminate = BackColorIndeterminate;
  Choice.SetColor(C);
  UpdateSample();
}

void TfrmRVParaBrdr::rvcgColorChange() {
  // Only the user's choice counts: the grid of a dialog not shown is the program's to set.
  if (!Visible) return;
  Choice.GridChange();
  // The choice decides whether a colour is now determined; the public flag is copied back so that
  // the two agree.
  BackColorIndeterminate = Choice.Indeterminate;
  UpdateSample();
}

void TfrmRVParaBrdr::btnColorClick() {
  // Accepting a colour makes the fill determined; a cancelled dialog leaves the flag alone.
  if (Choice.MoreColors(GetColorDialog())) BackColorIndeterminate = false;
  UpdateSample();
}

void TfrmRVParaBrdr::PageControl1Change() {
  TRVDlgControl* Page = CtlGetActivePage(*PageControl1);
  // One sample serves both pages by moving to the active one. Its side buttons move along, so they
  // are hidden outside the Border page, though Ctrl with their letters still works through the
  // form.
  gbSample->Parent = Page;
  for (TRVDlgControl* B : {btnLeft, btnTop, btnRight, btnBottom}) B->Visible = Page == ts1;
}

// Values and flags travel together: a side whose flag is false has no agreed value, and the sample
// draws it as 0 whatever number is stored.
void TfrmRVParaBrdr::SetBorderOffsets(const TRVRect& Rect, const TRVBooleanRect& Defined) {
  Offsets_.Assign(&Rect);
  OffsetsDefined_.Assign(&Defined);
}
void TfrmRVParaBrdr::GetBorderOffsets(TRVRect& Rect, TRVBooleanRect& Defined) const {
  Rect.Assign(&Offsets_);
  Defined.Assign(&OffsetsDefined_);
}
void TfrmRVParaBrdr::SetPadding(const TRVRect& Rect, const TRVBooleanRect& Defined) {
  Padding_.Assign(&Rect);
  PaddingDefined_.Assign(&Defined);
}
void TfrmRVParaBrdr::GetPadding(TRVRect& Rect, TRVBooleanRect& Defined) const {
  Rect.Assign(&Padding_);
  Defined.Assign(&PaddingDefined_);
}

void TfrmRVParaBrdr::UpdateSample() {
  if (!Active_) return;
  TParaInfo& P = *Sample.Style().ParaStyles().Items(0);
  TRVBorder& B = P.Border();
  // A style has no undetermined state, so the sample shows substitutes: no border for an unknown
  // type and width 1 for an unknown width. The controls themselves remain undetermined.
  B.Style = rgBorderType->ItemIndex >= 0 ? static_cast<TRVBorderStyle>(rgBorderType->ItemIndex) : rvbNone;
  B.Color = cmbColor->Color;
  B.Width = cmbWidth->ItemIndex >= 0 ? cmbWidth->ItemIndex + 1 : 1;
  B.InternalWidth = seIW->Value;
  B.VisibleBorders().SetValues(btnLeft->Down, btnTop->Down, btnRight->Down, btnBottom->Down);
  const auto Defined = [](int32_t V, bool D) { return D ? V : 0; };
  TRVRect& O = B.BorderOffsets();
  O.Left = Defined(Offsets_.Left, OffsetsDefined_.Left);
  O.Top = Defined(Offsets_.Top, OffsetsDefined_.Top);
  O.Right = Defined(Offsets_.Right, OffsetsDefined_.Right);
  O.Bottom = Defined(Offsets_.Bottom, OffsetsDefined_.Bottom);
  TRVRect& Pad = P.Background().BorderOffsets();
  Pad.Left = Defined(Padding_.Left, PaddingDefined_.Left);
  Pad.Top = Defined(Padding_.Top, PaddingDefined_.Top);
  Pad.Right = Defined(Padding_.Right, PaddingDefined_.Right);
  Pad.Bottom = Defined(Padding_.Bottom, PaddingDefined_.Bottom);
  // Read only after the style and both widths are in place. Each side then gets room for whichever
  // reaches farther, the padding or the offset plus the border. With padding 10, offset 5 and
  // total width 3 the indent is max(10, 8) = 10; with offset 9 it is max(10, 12) = 12.
  const int32_t W = B.GetTotalWidth();
  P.LeftIndent = std::max(Pad.Left, O.Left + W);
  P.RightIndent = std::max(Pad.Right, O.Right + W);
  P.SpaceBefore = std::max(Pad.Top, O.Top + W);
  P.SpaceAfter = std::max(Pad.Bottom, O.Bottom + W);
  P.Background().Color = Choice.Color;
  Sample.Changed();
  // Internal width is the gap between lines, so it is editable only from Double on; None, Single
  // and an undetermined type disable it.
  seIW->Enabled = rgBorderType->ItemIndex > 1;
}

}  // namespace quillamy
