/*
 * Builds a dialog of four spin boxes and moves four numbers in and out of it, each with a flag
 * telling whether that side is determined. SetValues fills the boxes and GetValues reads them
 * back; the rectangle versions and EditFourValues are wrappers over these two. While the checkbox
 * is on, a change in one box is copied to the other three. The descendant keeps the same controls
 * and logic but gives them another range, other captions and a row of column headings.
 */
#include "commands/four_sides_dialog.h"

#include "model/rv_para_parts.h"

namespace quillamy {

namespace {

TRect R(int32_t L, int32_t T, int32_t W, int32_t H) { return TRect{L, T, L + W, T + H}; }

// Value, Text and the flag are separate fields and must change together: with Indeterminate left
// on, GetValues would report the side as undetermined whatever its Value.
void SetSpin(TRVDlgControl& C, int32_t V) {
  C.Indeterminate = false;
  C.Value = V;
  C.Text = std::to_string(V);
}

}  // namespace

TfrmRVFourSides::TfrmRVFourSides() : TfrmRVFourSides(true) { FormCreate(); }

// Builds the controls without calling FormCreate, so that a descendant can alter them first and
// then call it once itself. The argument only selects this overload.
TfrmRVFourSides::TfrmRVFourSides(bool) { Build(); }

void TfrmRVFourSides::Build() {
  Caption = "Padding";
  HelpContext = 90300;
  ClientWidth = 268;
  ClientHeight = 156;
  gb = &AddControl(ckGroupBox, "gb", nullptr, R(8, 8, 252, 108), "Padding");
  // Places a label and its spin box as a pair, the box 56 to the right and the label 4 lower: for
  // 128, 20 the label starts at 128, 24 and the box at 184, 20.
  const auto Side = [this](const char* Label, const char* Name, const char* Caption, int32_t L, int32_t T,
                           TRVDlgControl*& Lbl) {
    Lbl = &AddControl(ckLabel, Label, gb, R(L, T + 4, 52, 14), Caption);
    TRVDlgControl& S = AddControl(ckSpinEdit, Name, gb, R(L + 56, T, 56, 21));
    S.MinValue = -50;
    S.MaxValue = 100;
    S.OnChange = [this, &S] { seTopChange(S); };
    return &S;
  };
  seTop = Side("lblTop", "seTop", "&Top:", 8, 20, lblTop);
  seLeft = Side("lblLeft", "seLeft", "&Left:", 128, 20, lblLeft);
  seBottom = Side("lblBottom", "seBottom", "&Bottom:", 8, 50, lblBottom);
  seRight = Side("lblRight", "seRight", "&Right:", 128, 50, lblRight);
  cbEqual = &AddControl(ckCheckBox, "cbEqual", gb, R(8, 82, 236, 17), "&Equal values");
  cbEqual->OnChange = [this] { cbEqualClick(); };
  btnOk = &AddControl(ckButton, "btnOk", nullptr, R(104, 124, 75, 25), "OK");
  btnOk->ModalResult = mrOk;
  btnOk->Default = true;
  btnCancel = &AddControl(ckButton, "btnCancel", nullptr, R(185, 124, 75, 25), "Cancel");
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
}

void TfrmRVFourSides::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(335);
  gb->Caption = LanguageMessagePadded(335);
  lblTop->Caption = LanguageMessage(336);
  lblLeft->Caption = LanguageMessage(337);
  lblBottom->Caption = LanguageMessage(338);
  lblRight->Caption = LanguageMessage(339);
  cbEqual->Caption = LanguageMessage(340);
  btnOk->Caption = LanguageMessage(204);
  btnCancel->Caption = LanguageMessage(205);
}

void TfrmRVFourSides::SetValues(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, bool LeftDefined,
                                bool TopDefined, bool RightDefined, bool BottomDefined) {
  const auto Set = [](TRVDlgControl* S, int32_t V, bool Defined) {
    if (Defined) {
      SetSpin(*S, V);
    } else {
      // Value stays as it was, so only the flag tells that the number means nothing.
      S->Indeterminate = true;
      S->Text.clear();
    }
  };
  Set(seLeft, Left, LeftDefined);
  Set(seTop, Top, TopDefined);
  Set(seRight, Right, RightDefined);
  Set(seBottom, Bottom, BottomDefined);
  // Both numbers and flags must agree: 5, 5, 5, 5 all defined checks the box, but with one side
  // undefined it stays unchecked.
  CtlSetChecked(*cbEqual, Left == Top && Top == Right && Right == Bottom && LeftDefined == TopDefined &&
                              TopDefined == RightDefined && RightDefined == BottomDefined);
}

void TfrmRVFourSides::GetValues(int32_t& Left, int32_t& Top, int32_t& Right, int32_t& Bottom, bool& LeftDefined,
                                bool& TopDefined, bool& RightDefined, bool& BottomDefined) const {
  Left = seLeft->Value;
  Top = seTop->Value;
  Right = seRight->Value;
  Bottom = seBottom->Value;
  LeftDefined = !seLeft->Indeterminate;
  TopDefined = !seTop->Indeterminate;
  RightDefined = !seRight->Indeterminate;
  BottomDefined = !seBottom->Indeterminate;
}

void TfrmRVFourSides::SetRect(const TRVRect& V, const TRVBooleanRect& D) {
  SetValues(V.Left, V.Top, V.Right, V.Bottom, D.Left, D.Top, D.Right, D.Bottom);
}

void TfrmRVFourSides::GetRect(TRVRect& V, TRVBooleanRect& D) const {
  GetValues(V.Left, V.Top, V.Right, V.Bottom, D.Left, D.Top, D.Right, D.Bottom);
}

// Levels the boxes to their mean when the switch goes on. The division drops the fraction, so 1,
// 2, 3 and 5 give 11 / 4 = 2. SetSpin also makes every side determined.
void TfrmRVFourSides::cbEqualClick() {
  if (!Visible || !cbEqual->Checked) return;
  const int32_t Average = (seLeft->Value + seRight->Value + seTop->Value + seBottom->Value) / 4;
  InChange_ = true;
  for (TRVDlgControl* S : {seLeft, seTop, seRight, seBottom}) SetSpin(*S, Average);
  InChange_ = false;
}

// Copies the changed box to the others, blank state included. InChange_ makes a change notice
// raised by these writes return at once, instead of starting another round.
void TfrmRVFourSides::seTopChange(TRVDlgControl& Changed) {
  if (!Visible || InChange_ || !cbEqual->Checked) return;
  InChange_ = true;
  for (TRVDlgControl* S : {seLeft, seTop, seRight, seBottom}) {
    if (S == &Changed) continue;
    S->Indeterminate = Changed.Indeterminate;
    if (Changed.Indeterminate) {
      S->Text.clear();
    } else {
      S->Value = Changed.Value;
      S->Text = std::to_string(Changed.Value);
    }
  }
  InChange_ = false;
}

bool EditFourValues(TfrmRVFourSides& Form, int32_t& Left, int32_t& Top, int32_t& Right, int32_t& Bottom) {
  Form.SetValues(Left, Top, Right, Bottom, true, true, true, true);
  if (ShowModal(Form) != mrOk) return false;
  // The answers go into locals first, because GetValues writes a number even for an undetermined
  // side; such a side must leave the caller's value alone.
  int32_t L = 0, T = 0, R = 0, B = 0;
  bool DL = false, DT = false, DR = false, DB = false;
  Form.GetValues(L, T, R, B, DL, DT, DR, DB);
  if (DL) Left = L;
  if (DT) Top = T;
  if (DR) Right = R;
  if (DB) Bottom = B;
  return true;
}

// The base constructor with the flag leaves FormCreate to the end of this one, after the moves and
// the added labels.
TfrmRVSpacing::TfrmRVSpacing() : TfrmRVFourSides(false) {
  HelpContext = 91900;
  Caption = "Cell Spacing";
  gb->Caption = "Spacing";
  for (TRVDlgControl* S : {seTop, seLeft, seBottom, seRight}) {
    S->MinValue = -1;
    S->MaxValue = 30;
  }
  // The column headings take a row of their own under the group box's caption, which the
  // boxes below make room for.
  constexpr int32_t HeadingRow = 16;
  // Everything below the headings moves down by the same 16: the first row goes from 20 to 36,
  // clear of the headings that end at 32. The group box and the form grow by as much.
  for (TRVDlgControl* C :
       {lblTop, seTop, lblLeft, seLeft, lblBottom, seBottom, lblRight, seRight, cbEqual, btnOk, btnCancel}) {
    C->Bounds.Top += HeadingRow;
    C->Bounds.Bottom += HeadingRow;
  }
  gb->Bounds.Bottom += HeadingRow;
  ClientHeight += HeadingRow;
  Label5 = &AddControl(ckLabel, "Label5", gb, TRect{8, 18, 120, 32}, "Between cells");
  // To the group box's inner edge: the longer languages need the room.
  Label6 = &AddControl(ckLabel, "Label6", gb, TRect{130, 18, 250, 32}, "From table border to cells");
  AddControl(ckPanel, "Bevel1", gb, TRect{124, 18, 126, 92});
  FormCreate();
}

void TfrmRVSpacing::Localize() {
  // The base call comes first because it writes the side names that are replaced below.
  TfrmRVFourSides::Localize();
  // The four box labels keep these texts in every language.
  lblTop->Caption = "&Horizontal:";
  // The left column, seTop and seBottom, thus holds the spacing between cells, and the right
  // column, seLeft and seRight, that from border to cells. Callers must pass their values in that
  // order.
  lblBottom->Caption = "&Vertical:";
  lblLeft->Caption = "H&orizontal:";
  lblRight->Caption = "V&ertical:";
  Caption = LanguageMessage(555);
  gb->Caption = LanguageMessagePadded(556);
  Label5->Caption = LanguageMessage(557);
  Label6->Caption = LanguageMessage(558);
}

}  // namespace quillamy
