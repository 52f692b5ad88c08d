/*
 * Turns the character formatting commands into changes of single text styles. The two font dialog
 * commands gather values into their own fields and call ApplyConversion, which brings the
 * ConvertStyle overrides one style at a time. The on/off commands work in two stages: UpdateTarget
 * stores in Checked whether the current style has the attribute, and ConvertStyle later reads
 * Checked, so an update has to come first. The size commands pass each style's size to free
 * functions that raise EIntOverflow when a result does not fit in 32 bits.
 */
#include "commands/text_actions.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "commands/action_registry.h"
#include "commands/control_panel.h"
#include "commands/dialog_runner.h"
#include "commands/font_dialog.h"
#include "editing/rv_editor.h"
#include "model/rv_data.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/swallowed.h"
#include "platform/fonts/face_names.h"

namespace quillamy {

// Null covers three cases: no editor, no style sheet, and a style number outside the collection.
const TFontInfo* CurrentTextStyle(TCustomViruZoviEdit* Editor) {
  if (!Editor || !Editor->GetStyle()) return nullptr;
  const int32_t N = Editor->GetEffectiveCurTextStyleNo();
  const TFontInfos& Styles = Editor->GetStyle()->TextStyles();
  return Styles.IsValidIndex(N) ? Styles.Items(N) : nullptr;
}

namespace {

// Enabled as every command, and only with a style sheet; checked by the rule on the current
// text style. Anything going wrong disables the command.
template <typename TRule>
void UpdateToggle(TrvAction& A, TControl* Target, TRule Rule) {
  try {
    TCustomViruZoviEdit* E = A.GetControl(Target);
    A.Enabled = RVASettings().ActionsEnabled && !A.Disabled && E && E->GetStyle();
    const TFontInfo* S = A.Enabled ? CurrentTextStyle(E) : nullptr;
    A.Checked = A.Enabled && S && Rule(*S);
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "command update");
    A.Enabled = false;
  }
}

int32_t Checked32(int64_t V) {
  if (V < std::numeric_limits<int32_t>::min() || V > std::numeric_limits<int32_t>::max())
    throw EIntOverflow(SIntOverflow);
  return static_cast<int32_t>(V);
}

// round(Size * Factor / 100), halves to the even neighbour, exact in integers.
int32_t ScaledSize(int32_t Size, int32_t Factor) {
  const int64_t P = static_cast<int64_t>(Size) * Factor;
  int64_t Q = P / 100, Rem = P % 100;
  // Division truncates towards zero and leaves a negative remainder; this makes it a floor
  // division with Rem from 0 to 99, so one rounding rule serves both signs. For -11 at 110
  // percent, -1210 gives Q = -12 and Rem = -10, adjusted to -13 and 90, and the next step rounds
  // up to -12.
  if (Rem < 0) {
    Rem += 100;
    --Q;
  }
  // A remainder of exactly 50 moves up only from an odd Q: 5 at 110 percent is 550 and gives 6,
  // while 5 at 90 percent is 450 and gives 4.
  if (Rem > 50 || (Rem == 50 && (Q & 1) != 0)) ++Q;
  return Checked32(Q);
}

}  // namespace

// Rounding can hide a small percentage, so an unchanged size moves one unit towards zero: 4 less
// 10 percent is 3.6, rounds back to 4 and becomes 3. MinSize limits positive results only, and a
// result of 0 is replaced by 1.
int32_t ShrinkFontSize(int32_t Size, int32_t Percent, int32_t MinSize) {
  int32_t N = ScaledSize(Size, 100 - Percent);
  if (N == Size) N = N > 0 ? N - 1 : Checked32(int64_t{N} + 1);
  if (N > 0 && N < MinSize) N = MinSize;
  if (N == 0) N = 1;
  return N;
}

// An unchanged size moves one unit away from zero: at 10 percent, 4 becomes 5 and -4 becomes -5.
// MaxSize is applied last, so a size already above it comes down: 120 with a limit of 100 gives
// 100.
int32_t GrowFontSize(int32_t Size, int32_t Percent, int32_t MaxSize) {
  int32_t N = ScaledSize(Size, Checked32(int64_t{100} + Percent));
  if (N == Size) N = Checked32(N > 0 ? int64_t{N} + 1 : int64_t{N} - 1);
  if (N > MaxSize) N = MaxSize;
  return N;
}

// The limit works on the magnitude, so a negative size is held at -Max: -100 with a limit of 100
// would step to -101 and stays -100. Zero takes the negative branch and becomes -1.
int32_t GrowFontSizeOnePoint(int32_t Size, int32_t MaxSize) {
  const int64_t Max = std::llabs(int64_t{MaxSize});
  if (Size > 0) return Checked32(std::min(int64_t{Size} + 1, Max));
  int64_t N = int64_t{Size} - 1;
  if (std::llabs(N) > Max) N = -Max;
  return Checked32(N);
}

// The magnitude is held at or above Min: with a limit of 1, size 1 stays 1, and -1, which would
// reach 0, goes back to -1.
int32_t ShrinkFontSizeOnePoint(int32_t Size, int32_t MinSize) {
  const int64_t Min = std::llabs(int64_t{MinSize});
  if (Size > 0) return Checked32(std::max(int64_t{Size} - 1, Min));
  int64_t N = int64_t{Size} + 1;
  if (std::llabs(N) < Min) N = -Min;
  return Checked32(N);
}

// ---------------------------------------------------------------------------------------------

void TrvActionFonts::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  // Without the user interface, Font is applied as the caller set it. Otherwise it is loaded from
  // the current style, if there is one, and the dialog edits a copy, so that Cancel leaves no
  // half-made choices in Font.
  if (UserInterface) {
    if (const TFontInfo* S = CurrentTextStyle(E)) AssignStyleToFont(*S, Font);
    TFont Chosen;
    Chosen.Assign(Font);
    if (!ExecuteFontDialog(Chosen)) return;
    Font.Assign(Chosen);
  }
  ApplyConversion(E, 0);
}

void TrvActionFonts::ConvertStyle(TCustomViruZoviEdit*, TFontInfo& StyleInfo, int32_t, int) {
  AssignFontToStyle(StyleInfo, Font);
}

// ---------------------------------------------------------------------------------------------

void TrvActionFontEx::Collect(TCustomViruZoviEdit* Editor) {
  TCustomViruZoviEdit* E = Editor->GetInnermostEditor();
  // Every property starts marked as common, and ProcessItem only clears marks. LastStyleNo_ must
  // be reset too, as -1 tells ProcessItem that the next text style is the first and supplies the
  // values to compare with.
  ValidFontProperties = RVAllFontDialogProperties;
  LastStyleNo_ = -1;
  int First, Last;
  GetSelectedItemRange(E, First, Last);
  if (First < 0) return;
  IterateRVData(E->RVData(), E, First, Last, nullptr);
}

// Once no property is common, further items cannot change the outcome, so the walk may stop.
bool TrvActionFontEx::ContinueIteration(TRVIterationData*) { return ValidFontProperties != 0; }

void TrvActionFontEx::ProcessItem(TCustomRVData* RVData, int ItemNo, TCustomViruZoviEdit*, TRVIterationData*) {
  const int32_t StyleNo = RVData->GetItemStyle(ItemNo);
  if (StyleNo < 0 || StyleNo == LastStyleNo_) return;
  const TRVStyle* Sheet = RVData->GetRVStyle();
  if (!Sheet || !Sheet->TextStyles().IsValidIndex(StyleNo)) return;
  const TFontInfo& S = *Sheet->TextStyles().Items(StyleNo);
  if (LastStyleNo_ < 0) {
    AssignStyleToFont(S, Font);
    StyleEx = S.StyleEx;
    VShift = S.VShift;
    CharScale = S.CharScale;
    CharSpacing = S.CharSpacing;
  } else {
    // Later styles are compared with the values of the first, which stay put. Bold 10 followed by
    // bold 12 clears the size mark and keeps the bold one.
    const auto Clear = [this](TRVFontDialogProperty P, bool Differs) {
      if (Differs) ValidFontProperties &= static_cast<TRVFontDialogProperties>(~RVFontFlag(P));
    };
    Clear(rvfdpFontName, !SameFaceName(FaceNameToUnicode(S.FontName), FaceNameToUnicode(Font.GetName())));
    Clear(rvfdpSize, S.Size != Font.GetSize());
    Clear(rvfdpCharset, S.Charset != Font.GetCharset());
    Clear(rvfdpColor, S.Color != Font.GetColor());
    const TFontStyles FS = Font.GetStyle();
    Clear(rvfdpBold, S.Style.Contains(fsBold) != FS.Contains(fsBold));
    Clear(rvfdpItalic, S.Style.Contains(fsItalic) != FS.Contains(fsItalic));
    Clear(rvfdpUnderline, S.Style.Contains(fsUnderline) != FS.Contains(fsUnderline));
    Clear(rvfdpStrikeOut, S.Style.Contains(fsStrikeOut) != FS.Contains(fsStrikeOut));
    Clear(rvfdpOverline, (S.StyleEx & rvfsOverline) != (StyleEx & rvfsOverline));
    Clear(rvfdpAllCaps, (S.StyleEx & rvfsAllCaps) != (StyleEx & rvfsAllCaps));
    Clear(rvfdpVShift, S.VShift != VShift);
    Clear(rvfdpCharScale, S.CharScale != CharScale);
    Clear(rvfdpCharSpacing, S.CharSpacing != CharSpacing);
  }
  LastStyleNo_ = StyleNo;
}

// Properties that differ in the selection are shown as unknown: a grayed box, an empty text, an
// item index of -1, or an Indeterminate state left as the form made it. ReadDialog tests for these
// same states, so the two methods must change together.
void TrvActionFontEx::FillDialog(TfrmRVFont& F) const {
  const TFontStyles FS = Font.GetStyle();
  const auto Check = [&](TRVDlgControl* C, TRVFontDialogProperty P, bool On) {
    F.CtlSetCheckState(*C, Has(P) ? (On ? cbChecked : cbUnchecked) : cbGrayed);
  };
  Check(F.cbB, rvfdpBold, FS.Contains(fsBold));
  Check(F.cbI, rvfdpItalic, FS.Contains(fsItalic));
  Check(F.cbU, rvfdpUnderline, FS.Contains(fsUnderline));
  Check(F.cbS, rvfdpStrikeOut, FS.Contains(fsStrikeOut));
  Check(F.cbO, rvfdpOverline, (StyleEx & rvfsOverline) != 0);
  Check(F.cbAC, rvfdpAllCaps, (StyleEx & rvfsAllCaps) != 0);
  F.cmbFont->Text = Has(rvfdpFontName) ? Font.GetName() : std::string();
  const auto It = std::find(F.cmbFont->Items.begin(), F.cmbFont->Items.end(), F.cmbFont->Text);
  F.cmbFont->ItemIndex = It == F.cmbFont->Items.end() ? -1 : static_cast<int>(It - F.cmbFont->Items.begin());
  F.cmbFontClick();
  if (Has(rvfdpColor)) {
    F.cmbColor->Color = Font.GetColor();
    F.cmbColor->Indeterminate = false;
  }
  F.cmbSize->Text = Has(rvfdpSize) ? std::to_string(Font.GetSize()) : std::string();
  F.cmbCharset->ItemIndex = Has(rvfdpCharset) ? F.ItemOfCharset(Font.GetCharset()) : -1;
  const auto SetSpin = [](TRVDlgControl* C, int32_t V) {
    C->Indeterminate = false;
    C->Value = V;
    C->Text = std::to_string(V);
  };
  // The radio buttons carry the sign and the box the magnitude: -3 checks rbCond and shows 3, and
  // ReadDialog negates it again.
  if (Has(rvfdpCharSpacing)) {
    F.CtlSetRadioChecked(*F.rbCond, CharSpacing < 0);
    F.CtlSetRadioChecked(*F.rbExp, CharSpacing > 0);
    if (CharSpacing < 0) F.seSpacing->MaxValue = 20;
    SetSpin(F.seSpacing, std::abs(CharSpacing));
  }
  if (Has(rvfdpCharScale)) SetSpin(F.seCharScale, CharScale);
  if (Has(rvfdpVShift)) {
    F.CtlSetRadioChecked(*F.rbDown, VShift < 0);
    F.CtlSetRadioChecked(*F.rbUp, VShift > 0);
    SetSpin(F.seShift, std::abs(VShift));
  }
}

void TrvActionFontEx::ReadDialog(const TfrmRVFont& F) {
  // From here the marks mean "apply this" instead of "the selection agrees", so they are rebuilt
  // from nothing out of the controls that hold a definite answer.
  ValidFontProperties = 0;
  const auto Set = [this](TRVFontDialogProperty P) { ValidFontProperties |= RVFontFlag(P); };
  TFontStyles FS = Font.GetStyle();
  const auto Box = [&](const TRVDlgControl* C, TRVFontDialogProperty P, TFontStyle S) {
    if (C->State == cbGrayed) return;
    Set(P);
    if (C->State == cbChecked)
      FS.Include(S);
    else
      FS.Exclude(S);
  };
  Box(F.cbB, rvfdpBold, fsBold);
  Box(F.cbI, rvfdpItalic, fsItalic);
  Box(F.cbU, rvfdpUnderline, fsUnderline);
  Box(F.cbS, rvfdpStrikeOut, fsStrikeOut);
  Font.SetStyle(FS);
  const auto BoxEx = [&](const TRVDlgControl* C, TRVFontDialogProperty P, TRVFontStyles S) {
    if (C->State == cbGrayed) return;
    Set(P);
    StyleEx = static_cast<TRVFontStyles>(C->State == cbChecked ? (StyleEx | S) : (StyleEx & ~S));
  };
  BoxEx(F.cbO, rvfdpOverline, rvfsOverline);
  BoxEx(F.cbAC, rvfdpAllCaps, rvfsAllCaps);
  if (!F.cmbFont->Text.empty()) {
    Set(rvfdpFontName);
    Font.SetName(F.cmbFont->Text);
  }
  if (!F.cmbSize->Text.empty()) {
    Set(rvfdpSize);
    Font.SetSize(F.SizeValue());
  }
  if (F.cmbCharset->ItemIndex >= 0) {
    Set(rvfdpCharset);
    Font.SetCharset(F.CharsetOfItem(F.cmbCharset->ItemIndex));
  }
  if (!F.seSpacing->Indeterminate) {
    Set(rvfdpCharSpacing);
    CharSpacing = F.rbCond->Checked ? -F.seSpacing->Value : F.seSpacing->Value;
  }
  if (!F.seCharScale->Indeterminate) {
    Set(rvfdpCharScale);
    CharScale = F.seCharScale->Value;
  }
  if (!F.seShift->Indeterminate) {
    Set(rvfdpVShift);
    VShift = F.rbUp->Checked ? F.seShift->Value : -F.seShift->Value;
  }
  if (!F.cmbColor->Indeterminate) {
    Set(rvfdpColor);
    Font.SetColor(F.cmbColor->Color);
  }
}

void TrvActionFontEx::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  if (UserInterface) {
    Collect(E);
    TfrmRVFont Form;
    Form.ColorDialog = RVASettings().ColorDialog.Get();
    FillDialog(Form);
    std::string Text = E->GetSelectedText();
    if (const size_t Cr = Text.find_first_of("\r\n"); Cr != std::string::npos) Text.resize(Cr);
    Form.SampleText = Text;
    Form.FormActivate();
    if (ShowModal(Form) != mrOk) return;
    ReadDialog(Form);
  }
  ApplyConversion(E, 0);
}

// Writes only the marked properties, so the others keep their differences between styles. With
// sizes 10 and 12 selected and only bold answered, both styles turn bold and keep their sizes.
void TrvActionFontEx::ConvertStyle(TCustomViruZoviEdit*, TFontInfo& S, int32_t, int) {
  if (Has(rvfdpFontName)) S.FontName = Font.GetName();
  if (Has(rvfdpSize)) S.Size = Font.GetSize();
  if (Has(rvfdpCharset)) S.Charset = Font.GetCharset();
  if (Has(rvfdpColor)) S.Color = Font.GetColor();
  const TFontStyles FS = Font.GetStyle();
  const auto Style = [&](TRVFontDialogProperty P, TFontStyle V) {
    if (!Has(P)) return;
    if (FS.Contains(V))
      S.Style.Include(V);
    else
      S.Style.Exclude(V);
  };
  Style(rvfdpBold, fsBold);
  Style(rvfdpItalic, fsItalic);
  Style(rvfdpUnderline, fsUnderline);
  Style(rvfdpStrikeOut, fsStrikeOut);
  const auto StyleExFlag = [&](TRVFontDialogProperty P, TRVFontStyles V) {
    if (Has(P)) S.StyleEx = static_cast<TRVFontStyles>((StyleEx & V) ? (S.StyleEx | V) : (S.StyleEx & ~V));
  };
  StyleExFlag(rvfdpOverline, rvfsOverline);
  StyleExFlag(rvfdpAllCaps, rvfsAllCaps);
  if (Has(rvfdpVShift)) S.VShift = VShift;
  if (Has(rvfdpCharScale)) S.CharScale = CharScale;
  if (Has(rvfdpCharSpacing)) S.CharSpacing = CharSpacing;
}

// ---------------------------------------------------------------------------------------------

void TrvActionFontStyle::UpdateTarget(TControl* Target) {
  UpdateToggle(*this, Target, [this](const TFontInfo& S) { return S.Style.Contains(FontStyle); });
}

// The direction comes from Checked, not from the style being converted, so a mixed selection ends
// up uniform: when the current style is bold, bold is removed from every converted style,
// otherwise it is added.
void TrvActionFontStyle::ConvertStyle(TCustomViruZoviEdit*, TFontInfo& StyleInfo, int32_t, int) {
  if (Checked)
    StyleInfo.Style.Exclude(FontStyle);
  else
    StyleInfo.Style.Include(FontStyle);
}

void TrvActionFontStyleEx::UpdateTarget(TControl* Target) {
  UpdateToggle(*this, Target, [this](const TFontInfo& S) { return (S.StyleEx & FontStyleEx) != 0; });
}

void TrvActionFontStyleEx::ConvertStyle(TCustomViruZoviEdit*, TFontInfo& StyleInfo, int32_t, int) {
  StyleInfo.StyleEx =
      static_cast<TRVFontStyles>(Checked ? (StyleInfo.StyleEx & ~FontStyleEx) : (StyleInfo.StyleEx | FontStyleEx));
}

void TrvActionTextBiDi::UpdateTarget(TControl* Target) {
  UpdateToggle(*this, Target, [this](const TFontInfo& S) { return S.BiDiMode == BiDiMode; });
}

// Sets the direction without looking at Checked, so repeating the command does not undo it, unlike
// the on/off styles.
void TrvActionTextBiDi::ConvertStyle(TCustomViruZoviEdit*, TFontInfo& StyleInfo, int32_t, int) {
  StyleInfo.BiDiMode = BiDiMode;
}

// Each style is scaled from its own size, so a mixed selection roughly keeps its proportions: at
// 10 percent, 10 and 20 become 11 and 22.
void TrvActionFontGrow::ConvertStyle(TCustomViruZoviEdit*, TFontInfo& StyleInfo, int32_t, int) {
  StyleInfo.Size = GrowFontSize(StyleInfo.Size, Percent, MaxSize);
}

void TrvActionFontShrink::ConvertStyle(TCustomViruZoviEdit*, TFontInfo& StyleInfo, int32_t, int) {
  StyleInfo.Size = ShrinkFontSize(StyleInfo.Size, Percent, MinSize);
}

void TrvActionFontGrowOnePoint::ConvertStyle(TCustomViruZoviEdit*, TFontInfo& StyleInfo, int32_t, int) {
  StyleInfo.Size = GrowFontSizeOnePoint(StyleInfo.Size, MaxSize);
}

void TrvActionFontShrinkOnePoint::ConvertStyle(TCustomViruZoviEdit*, TFontInfo& StyleInfo, int32_t, int) {
  StyleInfo.Size = ShrinkFontSizeOnePoint(StyleInfo.Size, MinSize);
}

// The classes listed have a default constructor and a ClassName of their own; bases such as
// TrvActionFontStyle are left out.
void RegisterTextActions() {
  RegisterActionClass<TrvActionFonts>();
  RegisterActionClass<TrvActionFontEx>();
  RegisterActionClass<TrvActionFontBold>();
  RegisterActionClass<TrvActionFontItalic>();
  RegisterActionClass<TrvActionFontUnderline>();
  RegisterActionClass<TrvActionFontStrikeout>();
  RegisterActionClass<TrvActionFontOverline>();
  RegisterActionClass<TrvActionFontAllCaps>();
  RegisterActionClass<TrvActionTextLTR>();
  RegisterActionClass<TrvActionTextRTL>();
  RegisterActionClass<TrvActionFontGrow>();
  RegisterActionClass<TrvActionFontShrink>();
  RegisterActionClass<TrvActionFontGrowOnePoint>();
  RegisterActionClass<TrvActionFontShrinkOnePoint>();
}

}  // namespace quillamy
