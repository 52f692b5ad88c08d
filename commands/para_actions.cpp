/*
 * Implements the paragraph commands as rules that edit one paragraph style at a time. A menu or
 * toolbar refresh goes through UpdateTarget, which compares the current paragraph style with the
 * command's own value; running a command goes through ExecuteTarget and ApplyConversion, with
 * ConvertStyle making the change. The two dialog commands add a round trip: Collect walks the
 * selection, FillDialog shows the values the selected paragraphs share, and ReadDialog takes back
 * what the user left defined. A bit mask of valid properties carries this through the steps, so a
 * property without its bit is left as it is in each paragraph. Indents are also kept large enough
 * to clear a visible border.
 */
#include "commands/para_actions.h"

#include <algorithm>
#include <cmath>

#include "commands/action_registry.h"
#include "commands/border_dialogs.h"
#include "commands/control_panel.h"
#include "commands/dialog_runner.h"
#include "commands/para_dialog.h"
#include "editing/rv_editor.h"
#include "editing/rv_undo_group_types.h"
#include "model/rv_data.h"
#include "model/rv_style.h"
#include "platform/base/arith.h"
#include "platform/base/scope_guard.h"
#include "platform/base/swallowed.h"

namespace quillamy {

// The result points into the style sheet's own list and is not the caller's to free. It is null
// without an editor or a style sheet, or when the current style number falls outside the list, so
// callers must test it.
const TParaInfo* CurrentParaStyle(TCustomViruZoviEdit* Editor) {
  if (!Editor || !Editor->GetStyle()) return nullptr;
  const int32_t N = Editor->GetCurParaStyleNo();
  const TParaInfos& Styles = Editor->GetStyle()->ParaStyles();
  return Styles.IsValidIndex(N) ? Styles.Items(N) : nullptr;
}

namespace {

// Works one way: each indent or spacing is lifted to its offset plus W if it is smaller, and a
// larger one stays. With a left offset of 5 and W of 2, an indent of 3 becomes 7 while one of 20
// remains 20.
void RaiseTo(TParaInfo& S, const TRVRect& Offsets, int32_t W) {
  S.LeftIndent = std::max(S.LeftIndent, CheckedAdd(Offsets.Left, W));
  S.SpaceBefore = std::max(S.SpaceBefore, CheckedAdd(Offsets.Top, W));
  S.RightIndent = std::max(S.RightIndent, CheckedAdd(Offsets.Right, W));
  S.SpaceAfter = std::max(S.SpaceAfter, CheckedAdd(Offsets.Bottom, W));
}

// Checked from the current paragraph style; enabled as every command; errors disable.
template <typename TRule>
void UpdateParaToggle(TrvAction& A, TControl* Target, TRule Rule, bool BaseFirst) {
  // Runs during command refresh, so an exception from the editor or the rule is reported and turns
  // the command off instead of reaching the caller.
  try {
    // The qualified call bypasses virtual dispatch. A plain UpdateTarget call would come back to
    // the override that called this helper and recurse without end.
    if (BaseFirst) A.TrvAction::UpdateTarget(Target);
    const TParaInfo* P = CurrentParaStyle(A.GetControl(Target));
    // With no current style the command is simply unchecked; that alone does not disable it.
    A.Checked = P && Rule(*P);
    // Callers that skip the base update get the enabled state from the global switch and the
    // command's own Disabled flag.
    if (!BaseFirst) A.Enabled = RVASettings().ActionsEnabled && !A.Disabled;
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "command update");
    A.Enabled = false;
  }
}

}  // namespace

// Does nothing for a paragraph without a border, so its indents may stay at any value.
void RaiseIndentsToBorder(TParaInfo& S) {
  if (S.Border().Style == rvbNone) return;
  // The clearance is offset plus total border width minus one: a left offset of 5 and a total
  // width of 3 need an indent of at least 7.
  RaiseTo(S, S.Border().BorderOffsets(), S.Border().GetTotalWidth() - 1);
}

// ---------------------------------------------------------------------------------------------

TrvActionParagraph::TrvActionParagraph() : Tabs_(std::make_unique<TRVTabInfos>(nullptr)) { MessageID = 84; }
TrvActionParagraph::~TrvActionParagraph() = default;

// Works out what the selected paragraphs have in common. The mask starts full and ProcessItem only
// takes bits away, so a bit that survives means the matching field holds for each style compared.
void TrvActionParagraph::Collect(TCustomViruZoviEdit* Editor) {
  TCustomViruZoviEdit* E = Editor->GetInnermostEditor();
  ValidParaProperties = RVAllParaDialogProperties;
  // When tabs are replaced by a number of spaces, tab stops are dropped from the exchange;
  // FillDialog then hides the tab page.
  if (E->GetStyle() && E->GetStyle()->SpacesInTab > 0) ValidParaProperties &= ~(1u << rvpdpTabs);
  DeleteAllTabs = false;
  DeletedTabs.Clear();
  Tabs_->Clear();
  // Must be reset before the walk: -1 tells ProcessItem to load the first style rather than
  // compare it with values from an earlier run.
  LastStyleNo_ = -1;
  int First, Last;
  GetSelectedItemRange(E, First, Last);
  // A negative start means there is no item range to walk.
  if (First < 0) return;
  IterateRVData(E->RVData(), E, First, Last, nullptr);
}

// Bits are never set again during the walk, so once the mask is empty further items cannot change
// the result and the walk can stop.
bool TrvActionParagraph::ContinueIteration(TRVIterationData*) { return ValidParaProperties != 0; }

// The first usable style fills the fields, and each later one clears the bits where it differs.
// LastStyleNo_ serves both as the "nothing loaded yet" mark and as a shortcut past neighbouring
// items that share a style.
void TrvActionParagraph::ProcessItem(TCustomRVData* RVData, int ItemNo, TCustomViruZoviEdit*, TRVIterationData*) {
  const int32_t StyleNo = RVData->GetItemPara(ItemNo);
  if (StyleNo == LastStyleNo_) return;
  const TRVStyle* Sheet = RVData->GetRVStyle();
  // Items without a usable style are skipped without touching LastStyleNo_, so they neither load
  // values nor count as a difference.
  if (!Sheet || !Sheet->ParaStyles().IsValidIndex(StyleNo)) return;
  const TParaInfo& P = *Sheet->ParaStyles().Items(StyleNo);
  // Space-between spacing has no percentage, except 0, which is single spacing.
  const bool PercentKnown = P.LineSpacingType == rvlsPercent || P.LineSpacing == 0;
  // The 100 stands in for any spacing that is not a percentage, but it counts only where
  // PercentKnown is true. A space-between value of 0 therefore matches a paragraph set to 100
  // percent.
  const int32_t Percent = P.LineSpacingType == rvlsPercent ? P.LineSpacing : 100;
  const bool KLT = (P.Options & rvpaoKeepLinesTogether) != 0, KWN = (P.Options & rvpaoKeepWithNext) != 0;
  // A style seen again later, as in A, B, A, is compared twice, which is harmless because
  // comparing only clears bits.
  if (LastStyleNo_ < 0) {
    Alignment = P.Alignment;
    FirstIndent = P.FirstIndent;
    LeftIndent = P.LeftIndent;
    RightIndent = P.RightIndent;
    SpaceBefore = P.SpaceBefore;
    SpaceAfter = P.SpaceAfter;
    if (PercentKnown)
      LineSpacing = Percent;
    else
      ValidParaProperties &= ~(1u << rvpdpLineSpacing);
    KeepLinesTogether = KLT;
    KeepWithNext = KWN;
    if (Has(rvpdpTabs)) Tabs_->Assign(&P.Tabs());
  } else {
    const auto Clear = [this](TRVParaDialogProperty F, bool Differs) {
      // The shift and complement are done in a wider type, so the result is cast back to the
      // 16-bit mask.
      if (Differs) ValidParaProperties &= static_cast<TRVParaDialogProperties>(~(1u << F));
    };
    Clear(rvpdpAlignment, P.Alignment != Alignment);
    Clear(rvpdpFirstIndent, P.FirstIndent != FirstIndent);
    Clear(rvpdpLeftIndent, P.LeftIndent != LeftIndent);
    Clear(rvpdpRightIndent, P.RightIndent != RightIndent);
    Clear(rvpdpSpaceBefore, P.SpaceBefore != SpaceBefore);
    Clear(rvpdpSpaceAfter, P.SpaceAfter != SpaceAfter);
    // A spacing that has no percentage counts as a difference even when the stored number happens
    // to be equal.
    Clear(rvpdpLineSpacing, !PercentKnown || Percent != LineSpacing);
    Clear(rvpdpKeepLinesTogether, KLT != KeepLinesTogether);
    Clear(rvpdpKeepWithNext, KWN != KeepWithNext);
    // Tab stops are treated unlike the other properties: differing sets are reduced to the stops
    // they share, and the tabs bit stays set. Once nothing is shared there is nothing left to
    // intersect.
    if (Has(rvpdpTabs) && Tabs_->Count() > 0) Tabs_->IntersectWith(P.Tabs());
  }
  LastStyleNo_ = StyleNo;
}

// Writes just the properties whose bit is set. The other controls keep the undefined state the
// form's constructor gave them, which ReadDialog later takes as "leave alone".
void TrvActionParagraph::FillDialog(TfrmRVPara& F, TCustomViruZoviEdit* Editor) {
  const auto SetSpin = [](TRVDlgControl* C, int32_t V) {
    C->Indeterminate = false;
    C->Value = V;
    C->Text = std::to_string(V);
  };
  if (Has(rvpdpAlignment)) F.gbAlignment->ItemIndex = Alignment;
  if (Has(rvpdpFirstIndent)) {
    // The form shows the sign and the size of the first-line indent separately: -20 checks Hanging
    // and shows 20, and 0 checks neither button.
    F.CtlSetRadioChecked(*F.rbPositive, FirstIndent > 0);
    F.CtlSetRadioChecked(*F.rbNegative, FirstIndent < 0);
    SetSpin(F.seFirstLineIndent, std::abs(FirstIndent));
  }
  if (Has(rvpdpLeftIndent)) SetSpin(F.seLeftIndent, LeftIndent);
  if (Has(rvpdpRightIndent)) SetSpin(F.seRightIndent, RightIndent);
  if (Has(rvpdpSpaceBefore)) SetSpin(F.seSpaceBefore, SpaceBefore);
  if (Has(rvpdpSpaceAfter)) SetSpin(F.seSpaceAfter, SpaceAfter);
  if (!Has(rvpdpLineSpacing)) {
    // Mixed spacing selects "Multiple" but leaves the value box undefined, so ReadDialog finds no
    // number and does not set the property.
    F.cmbLineSpacing->ItemIndex = 3;
  } else if (LineSpacing == 100 || LineSpacing == 150 || LineSpacing == 200) {
    // 100, 150 and 200 percent map to items 0, 1 and 2.
    F.cmbLineSpacing->ItemIndex = (LineSpacing - 100) / 50;
  } else {
    F.cmbLineSpacing->ItemIndex = 3;
    // The box holds a multiple of single spacing, so 130 percent is shown as 1.3.
    F.SetLineSpacingValue(LineSpacing / 100.0);
  }
  // Indents may go below zero as far as the document margin reaches, so text can start at the edge
  // but not beyond it.
  F.seLeftIndent->MinValue = -Editor->GetLeftMargin();
  F.seRightIndent->MinValue = -Editor->GetRightMargin();
  // The sample is drawn at half scale, as UpdateSample halves the indents and spacings too.
  F.Sample.View().LeftMargin = Editor->GetLeftMargin() / 2;
  F.Sample.View().RightMargin = Editor->GetRightMargin() / 2;
  if (Has(rvpdpKeepWithNext)) F.CtlSetCheckState(*F.cbKeepWithNext, KeepWithNext ? cbChecked : cbUnchecked);
  if (Has(rvpdpKeepLinesTogether))
    F.CtlSetCheckState(*F.cbKeepLinesTogether, KeepLinesTogether ? cbChecked : cbUnchecked);
  if (Has(rvpdpTabs))
    F.SetTabs(*Tabs_);
  else
    F.CtlHideTab(*F.ts2);
}

// Rebuilds the mask from nothing: a bit is set only if its control holds a definite value.
// Properties the user left mixed thus drop out and ConvertStyle passes over them.
void TrvActionParagraph::ReadDialog(const TfrmRVPara& F) {
  ValidParaProperties = 0;
  const auto Set = [this](TRVParaDialogProperty P) {
    ValidParaProperties |= static_cast<TRVParaDialogProperties>(1u << P);
  };
  if (F.gbAlignment->ItemIndex >= 0) {
    Set(rvpdpAlignment);
    Alignment = static_cast<TRVAlignment>(F.gbAlignment->ItemIndex);
  }
  const auto Spin = [&](const TRVDlgControl* C, TRVParaDialogProperty P, int32_t& V) {
    // Leaves both the bit and the old value untouched for an undefined box.
    if (C->Indeterminate) return;
    Set(P);
    V = C->Value;
  };
  Spin(F.seSpaceBefore, rvpdpSpaceBefore, SpaceBefore);
  Spin(F.seSpaceAfter, rvpdpSpaceAfter, SpaceAfter);
  Spin(F.seLeftIndent, rvpdpLeftIndent, LeftIndent);
  Spin(F.seRightIndent, rvpdpRightIndent, RightIndent);
  if (!F.seFirstLineIndent->Indeterminate) {
    Set(rvpdpFirstIndent);
    // The box holds a size without a sign, so the Hanging button supplies the minus: 20 with
    // Hanging becomes -20.
    FirstIndent = F.rbNegative->Checked ? -F.seFirstLineIndent->Value : F.seFirstLineIndent->Value;
  }
  double By = 0;
  if (F.cmbLineSpacing->ItemIndex >= 0 && F.cmbLineSpacing->ItemIndex < 3) {
    Set(rvpdpLineSpacing);
    // The reverse of the mapping in FillDialog: item 1 gives 150.
    LineSpacing = 100 + 50 * F.cmbLineSpacing->ItemIndex;
  } else if (F.cmbLineSpacing->ItemIndex == 3 && F.LineSpacingValue(By)) {
    Set(rvpdpLineSpacing);
    // Rounding matters here: 1.15 times 100 comes out just under 115 in floating point, and plain
    // truncation would store 114.
    LineSpacing = Round32(By * 100);
  }
  // A grayed box stands for paragraphs that disagree, and leaving it gray keeps their separate
  // settings.
  if (F.cbKeepWithNext->State != cbGrayed) {
    Set(rvpdpKeepWithNext);
    KeepWithNext = F.cbKeepWithNext->State == cbChecked;
  }
  if (F.cbKeepLinesTogether->State != cbGrayed) {
    Set(rvpdpKeepLinesTogether);
    KeepLinesTogether = F.cbKeepLinesTogether->State == cbChecked;
  }
  // Tabs are taken only after an edit on the tab page. Without this test, pressing OK would push
  // the shared stops onto the selected paragraphs even though the user never touched them.
  if (F.TabsModified) {
    Set(rvpdpTabs);
    Tabs_->Assign(&F.Tabs());
    DeleteAllTabs = F.DeleteAllTabs;
    // The list of single positions is not needed when all stops go, because ConvertStyle then
    // clears the whole collection.
    if (!DeleteAllTabs) DeletedTabs = F.DeletedTabs;
  }
}

// With UserInterface false the dialog is skipped and the fields and mask are applied as the caller
// set them. Cancelling changes no paragraph, but Collect has by then replaced the command's
// fields.
void TrvActionParagraph::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  if (UserInterface) {
    Collect(E);
    TfrmRVPara Form;
    FillDialog(Form, E);
    // Must follow FillDialog: activation switches the preview on and draws it from the values just
    // filled in.
    Form.FormActivate();
    if (ShowModal(Form) != mrOk) return;
    ReadDialog(Form);
  }
  ApplyConversion(E, 0);
}

void TrvActionParagraph::ConvertStyle(TCustomViruZoviEdit*, TParaInfo& S, int32_t, int) {
  if (Has(rvpdpAlignment)) S.Alignment = Alignment;
  if (Has(rvpdpFirstIndent)) S.FirstIndent = FirstIndent;
  if (Has(rvpdpLeftIndent)) S.LeftIndent = LeftIndent;
  if (Has(rvpdpRightIndent)) S.RightIndent = RightIndent;
  if (Has(rvpdpSpaceBefore)) S.SpaceBefore = SpaceBefore;
  if (Has(rvpdpSpaceAfter)) S.SpaceAfter = SpaceAfter;
  if (Has(rvpdpLineSpacing)) {
    S.LineSpacing = LineSpacing;
    // The stored number is a percentage, so the type has to change with it; otherwise a paragraph
    // using another spacing type would read the number in the wrong unit.
    S.LineSpacingType = rvlsPercent;
  }
  const auto Option = [&S](bool On, TRVParaOptions O) {
    // Sets or clears a single flag and keeps the paragraph's other options.
    S.Options = static_cast<TRVParaOptions>(On ? (S.Options | O) : (S.Options & ~O));
  };
  if (Has(rvpdpKeepLinesTogether)) Option(KeepLinesTogether, rvpaoKeepLinesTogether);
  if (Has(rvpdpKeepWithNext)) Option(KeepWithNext, rvpaoKeepWithNext);
  // Comes after the indents and spacings are assigned, so that values too small for the border are
  // lifted at once.
  RaiseIndentsToBorder(S);
  if (Has(rvpdpTabs)) {
    if (DeleteAllTabs)
      S.Tabs().Clear();
    else
      S.Tabs().DeletePositions(DeletedTabs);
    S.Tabs().AddFrom(*Tabs_);
  }
}

// ---------------------------------------------------------------------------------------------

void TrvActionAlignment::UpdateTarget(TControl* Target) {
  UpdateParaToggle(
      *this, Target, [this](const TParaInfo& P) { return P.Alignment == Alignment; }, false);
}

void TrvActionAlignment::ConvertStyle(TCustomViruZoviEdit*, TParaInfo& S, int32_t, int) { S.Alignment = Alignment; }

void TrvActionParaBiDi::UpdateTarget(TControl* Target) {
  UpdateParaToggle(
      *this, Target, [this](const TParaInfo& P) { return P.BiDiMode == BiDiMode; }, false);
}

void TrvActionParaBiDi::ConvertStyle(TCustomViruZoviEdit*, TParaInfo& S, int32_t, int) {
  // Repeating the command on a paragraph that already has this direction must change nothing;
  // without this return each run would swap the alignment again.
  if (S.BiDiMode == BiDiMode) return;
  S.BiDiMode = BiDiMode;
  // Left and right trade places so the text keeps its side relative to the reading direction.
  // Centered and justified paragraphs are not touched.
  if (S.Alignment == rvaLeft)
    S.Alignment = rvaRight;
  else if (S.Alignment == rvaRight)
    S.Alignment = rvaLeft;
}

// Two edits, the style change and the list level change, run inside one undo group. The group is
// opened on the innermost editor, while both edits are started through the outer one.
void TrvActionIndent::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* Outer = GetControl(Target);
  if (!Outer) return;
  TCustomViruZoviEdit* E = Outer->GetInnermostEditor();
  E->BeginUndoGroup(rvugParaStyle);
  E->SetUndoGroupMode(true);
  // Switches group mode off on leaving the method, also when one of the edits throws.
  TScopeGuard Off([E] { E->SetUndoGroupMode(false); });
  ApplyConversion(Outer, 0);
  Outer->ChangeListLevels(LevelDelta());
}

namespace {

// The paragraph's own direction decides; the editor's is used only for a paragraph that leaves it
// unspecified.
bool RightToLeft(const TParaInfo& S, TCustomViruZoviEdit* Editor) {
  const TRVBiDiMode M = S.BiDiMode != rvbdUnspecified ? S.BiDiMode : Editor->GetBiDiMode();
  return M == rvbdRightToLeft;
}

}  // namespace

void TrvActionIndentInc::ConvertStyle(TCustomViruZoviEdit* Editor, TParaInfo& S, int32_t, int) {
  // The indent grows on the side where reading starts, which is the right for right-to-left text.
  int32_t& Side = RightToLeft(S, Editor) ? S.RightIndent : S.LeftIndent;
  // An indent of 180 with a step of 24 would reach 204 and is held at the default maximum of 200.
  Side = std::min(CheckedAdd(Side, IndentStep), IndentMax);
}

// Lowers the indent on the reading side to zero at the least, then repairs what the smaller indent
// may have upset: first the first line, then the room for the border.
void TrvActionIndentDec::ConvertStyle(TCustomViruZoviEdit* Editor, TParaInfo& S, int32_t, int) {
  TCustomViruZoviEdit* E = Editor->GetInnermostEditor();
  const bool RTL = RightToLeft(S, E);
  int32_t& Side = RTL ? S.RightIndent : S.LeftIndent;
  const int32_t Margin = RTL ? E->GetRightMargin() : E->GetLeftMargin();
  Side = std::max(CheckedSub(Side, IndentStep), 0);
  // Keeps the first line from starting outside the document. With a margin of 5, an indent reduced
  // to 0 and a first-line indent of -25, the line would start at -20, so the first-line indent
  // becomes -5.
  if (CheckedAdd(CheckedAdd(Margin, Side), S.FirstIndent) < 0) S.FirstIndent = -CheckedAdd(Margin, Side);
  if (S.Border().Style != rvbNone) {
    const TRVRect& O = S.Border().BorderOffsets();
    // The same clearance as in RaiseIndentsToBorder, but for the reading side only, since the
    // other sides have not changed.
    const int32_t Min = CheckedAdd(S.Border().GetTotalWidth(), RTL ? O.Right : O.Left) - 1;
    if (Side < Min) Side = Min;
  }
}

void TrvActionWordWrap::UpdateTarget(TControl* Target) {
  UpdateParaToggle(
      *this, Target, [](const TParaInfo& P) { return (P.Options & rvpaoNoWrap) == 0; }, false);
}

// Checked means the text wraps, so a checked command adds the no-wrap option and an unchecked one
// removes it. Checked is read once for the command's state, not per paragraph, so mixed paragraphs
// all end up alike.
void TrvActionWordWrap::ConvertStyle(TCustomViruZoviEdit*, TParaInfo& S, int32_t, int) {
  S.Options = static_cast<TRVParaOptions>(Checked ? (S.Options | rvpaoNoWrap) : (S.Options & ~rvpaoNoWrap));
}

void TrvActionLineSpacing::UpdateTarget(TControl* Target) {
  // Both number and type must match, since the same number under another spacing type means
  // something else. This command runs the base update first and then sets Checked over it.
  UpdateParaToggle(
      *this, Target,
      [this](const TParaInfo& P) { return P.LineSpacing == LineSpacing && P.LineSpacingType == rvlsPercent; }, true);
}

void TrvActionLineSpacing::ConvertStyle(TCustomViruZoviEdit*, TParaInfo& S, int32_t, int) {
  S.LineSpacing = LineSpacing;
  S.LineSpacingType = rvlsPercent;
}

// ---------------------------------------------------------------------------------------------

void TrvActionParaBorder::Collect(TCustomViruZoviEdit* Editor) {
  TCustomViruZoviEdit* E = Editor->GetInnermostEditor();
  ValidBorderProperties = RVAllBorderDialogProperties;
  LastStyleNo_ = -1;
  int First, Last;
  GetSelectedItemRange(E, First, Last);
  if (First < 0) return;
  IterateRVData(E->RVData(), E, First, Last, nullptr);
}

bool TrvActionParaBorder::ContinueIteration(TRVIterationData*) { return ValidBorderProperties != 0; }

// The first usable style is copied whole, including border and background; later ones are compared
// with that copy and never change it.
void TrvActionParaBorder::ProcessItem(TCustomRVData* RVData, int ItemNo, TCustomViruZoviEdit*, TRVIterationData*) {
  const int32_t StyleNo = RVData->GetItemPara(ItemNo);
  if (StyleNo == LastStyleNo_) return;
  const TRVStyle* Sheet = RVData->GetRVStyle();
  if (!Sheet || !Sheet->ParaStyles().IsValidIndex(StyleNo)) return;
  const TParaInfo& P = *Sheet->ParaStyles().Items(StyleNo);
  if (LastStyleNo_ < 0) {
    Border.Assign(&P.Border());
    Background.Assign(&P.Background());
  } else {
    const TRVBorder& B = P.Border();
    const TRVRect &O = B.BorderOffsets(), &MyO = Border.BorderOffsets();
    const TRVRect &BO = P.Background().BorderOffsets(), &MyBO = Background.BorderOffsets();
    const TRVBooleanRect &V = B.VisibleBorders(), &MyV = Border.VisibleBorders();
    // The position in this array is the bit number in TRVBorderDialogProperty, so the order must
    // match the enum. Entry 7 compares the widths and clears rvbdpWidth, which is 7.
    const bool Differs[17] = {P.Background().Color != Background.Color,
                              BO.Left != MyBO.Left,
                              BO.Top != MyBO.Top,
                              BO.Right != MyBO.Right,
                              BO.Bottom != MyBO.Bottom,
                              B.Color != Border.Color,
                              B.Style != Border.Style,
                              B.Width != Border.Width,
                              B.InternalWidth != Border.InternalWidth,
                              O.Left != MyO.Left,
                              O.Top != MyO.Top,
                              O.Right != MyO.Right,
                              O.Bottom != MyO.Bottom,
                              V.Left != MyV.Left,
                              V.Top != MyV.Top,
                              V.Right != MyV.Right,
                              V.Bottom != MyV.Bottom};
    for (unsigned I = 0; I < 17; ++I)
      if (Differs[I]) ValidBorderProperties &= ~(1u << I);
  }
  LastStyleNo_ = StyleNo;
}

// Undefined properties leave their controls as the form created them, as in the paragraph dialog.
void TrvActionParaBorder::FillDialog(TfrmRVParaBrdr& F) {
  F.ExternalColorDialog = RVASettings().ColorDialog.Get();
  // Item 0 stands for width 1. A width the list does not offer leaves the box without a selection
  // instead of picking an item that is out of range.
  if (Has(rvbdpWidth) && Border.Width >= 1 && Border.Width <= static_cast<int32_t>(F.cmbWidth->Items.size()))
    F.cmbWidth->ItemIndex = Border.Width - 1;
  if (Has(rvbdpColor)) {
    F.cmbColor->Color = Border.Color;
    F.cmbColor->Indeterminate = false;
  }
  if (Has(rvbdpBackColor)) {
    F.BackColorIndeterminate = false;
    F.SetBackColor(Background.Color);
  }
  if (Has(rvbdpStyle)) F.rgBorderType->ItemIndex = Border.Style;
  if (Has(rvbdpInternalWidth)) {
    F.seIW->Indeterminate = false;
    F.seIW->Value = Border.InternalWidth;
    F.seIW->Text = std::to_string(Border.InternalWidth);
  }
  TRVBooleanRect Defined(false);
  // One set of flags is used twice, first for the border offsets and then for the padding, telling
  // the form which of the four numbers to show.
  Defined.SetValues(Has(rvbdpOffsetLeft), Has(rvbdpOffsetTop), Has(rvbdpOffsetRight), Has(rvbdpOffsetBottom));
  F.SetBorderOffsets(Border.BorderOffsets(), Defined);
  Defined.SetValues(Has(rvbdpBackOffsetLeft), Has(rvbdpBackOffsetTop), Has(rvbdpBackOffsetRight),
                    Has(rvbdpBackOffsetBottom));
  F.SetPadding(Background.BorderOffsets(), Defined);
  const TRVBooleanRect& V = Border.VisibleBorders();
  const struct {
    TRVDlgControl* Button;
    TRVBorderDialogProperty P;
    bool Visible;
  } Sides[] = {{F.btnLeft, rvbdpVisibleLeft, V.Left},
               {F.btnTop, rvbdpVisibleTop, V.Top},
               {F.btnRight, rvbdpVisibleRight, V.Right},
               {F.btnBottom, rvbdpVisibleBottom, V.Bottom}};
  for (const auto& S : Sides)
    if (Has(S.P)) {
      // A flat button means the side is undefined, and a raised one means it is known; Down then
      // tells whether the side is drawn. ReadDialog relies on the same convention.
      S.Button->Flat = false;
      S.Button->Down = S.Visible;
    }
}

void TrvActionParaBorder::ReadDialog(const TfrmRVParaBrdr& F) {
  // Bits are collected afresh, so the result depends on the controls alone and not on what Collect
  // had found.
  ValidBorderProperties = 0;
  const auto Set = [this](TRVBorderDialogProperty P) { ValidBorderProperties |= 1u << P; };
  if (F.cmbWidth->ItemIndex >= 0) {
    Set(rvbdpWidth);
    Border.Width = F.cmbWidth->ItemIndex + 1;
  }
  if (!F.cmbColor->Indeterminate) {
    Set(rvbdpColor);
    Border.Color = F.cmbColor->Color;
  }
  if (!F.BackColorIndeterminate) {
    Set(rvbdpBackColor);
    Background.Color = F.BackColor();
  }
  if (F.rgBorderType->ItemIndex >= 0) {
    Set(rvbdpStyle);
    Border.Style = static_cast<TRVBorderStyle>(F.rgBorderType->ItemIndex);
  }
  if (!F.seIW->Indeterminate) {
    Set(rvbdpInternalWidth);
    Border.InternalWidth = F.seIW->Value;
  }
  TRVBooleanRect Defined(false);
  // The form writes the offsets straight into Border and reports in Defined which of them count.
  F.GetBorderOffsets(Border.BorderOffsets(), Defined);
  if (Defined.Left) Set(rvbdpOffsetLeft);
  if (Defined.Top) Set(rvbdpOffsetTop);
  if (Defined.Right) Set(rvbdpOffsetRight);
  if (Defined.Bottom) Set(rvbdpOffsetBottom);
  F.GetPadding(Background.BorderOffsets(), Defined);
  if (Defined.Left) Set(rvbdpBackOffsetLeft);
  if (Defined.Top) Set(rvbdpBackOffsetTop);
  if (Defined.Right) Set(rvbdpBackOffsetRight);
  if (Defined.Bottom) Set(rvbdpBackOffsetBottom);
  TRVBooleanRect& V = Border.VisibleBorders();
  const struct {
    const TRVDlgControl* Button;
    TRVBorderDialogProperty P;
    // A reference, so assigning Visible in the loop below writes straight into Border, even though
    // the table itself is const.
    bool& Visible;
  } Sides[] = {{F.btnLeft, rvbdpVisibleLeft, V.Left},
               {F.btnTop, rvbdpVisibleTop, V.Top},
               {F.btnRight, rvbdpVisibleRight, V.Right},
               {F.btnBottom, rvbdpVisibleBottom, V.Bottom}};
  for (const auto& S : Sides)
    if (!S.Button->Flat) {
      Set(S.P);
      S.Visible = S.Button->Down;
    }
}

void TrvActionParaBorder::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  if (UserInterface) {
    Collect(E);
    TfrmRVParaBrdr Form;
    FillDialog(Form);
    Form.FormActivate();
    if (ShowModal(Form) != mrOk) return;
    ReadDialog(Form);
  }
  ApplyConversion(E, 0);
}

// Copies the properties whose bit is set one by one, rather than the whole border, so each
// paragraph keeps the parts the dialog left undefined.
void TrvActionParaBorder::ConvertStyle(TCustomViruZoviEdit*, TParaInfo& S, int32_t, int) {
  TRVBorder& B = S.Border();
  if (Has(rvbdpWidth)) B.Width = Border.Width;
  if (Has(rvbdpColor)) B.Color = Border.Color;
  if (Has(rvbdpStyle)) B.Style = Border.Style;
  if (Has(rvbdpInternalWidth)) B.InternalWidth = Border.InternalWidth;
  const TRVRect& O = Border.BorderOffsets();
  if (Has(rvbdpOffsetLeft)) B.BorderOffsets().Left = O.Left;
  if (Has(rvbdpOffsetTop)) B.BorderOffsets().Top = O.Top;
  if (Has(rvbdpOffsetRight)) B.BorderOffsets().Right = O.Right;
  if (Has(rvbdpOffsetBottom)) B.BorderOffsets().Bottom = O.Bottom;
  const TRVBooleanRect& V = Border.VisibleBorders();
  if (Has(rvbdpVisibleLeft)) B.VisibleBorders().Left = V.Left;
  if (Has(rvbdpVisibleTop)) B.VisibleBorders().Top = V.Top;
  if (Has(rvbdpVisibleRight)) B.VisibleBorders().Right = V.Right;
  if (Has(rvbdpVisibleBottom)) B.VisibleBorders().Bottom = V.Bottom;
  if (Has(rvbdpBackColor)) S.Background().Color = Background.Color;
  const TRVRect& BO = Background.BorderOffsets();
  if (Has(rvbdpBackOffsetLeft)) S.Background().BorderOffsets().Left = BO.Left;
  if (Has(rvbdpBackOffsetTop)) S.Background().BorderOffsets().Top = BO.Top;
  if (Has(rvbdpBackOffsetRight)) S.Background().BorderOffsets().Right = BO.Right;
  if (Has(rvbdpBackOffsetBottom)) S.Background().BorderOffsets().Bottom = BO.Bottom;
  // Tests the style after it may have been changed above, so a border added by this very command
  // already makes room for itself.
  if (B.Style != rvbNone) {
    RaiseIndentsToBorder(S);
    // The background must clear its own offsets without any width. If the border needs 11 and the
    // background offset is 15, the indent ends at 15 or more.
    RaiseTo(S, S.Background().BorderOffsets(), 0);
  }
}

// Registers the concrete commands, which can be created without arguments. The shared bases that
// need a value or leave LevelDelta open are not registered.
void RegisterParaActions() {
  RegisterActionClass<TrvActionParagraph>();
  RegisterActionClass<TrvActionAlignLeft>();
  RegisterActionClass<TrvActionAlignCenter>();
  RegisterActionClass<TrvActionAlignRight>();
  RegisterActionClass<TrvActionAlignJustify>();
  RegisterActionClass<TrvActionParaLTR>();
  RegisterActionClass<TrvActionParaRTL>();
  RegisterActionClass<TrvActionIndentInc>();
  RegisterActionClass<TrvActionIndentDec>();
  RegisterActionClass<TrvActionWordWrap>();
  RegisterActionClass<TrvActionLineSpacing100>();
  RegisterActionClass<TrvActionLineSpacing150>();
  RegisterActionClass<TrvActionLineSpacing200>();
  RegisterActionClass<TrvActionParaBorder>();
}

}  // namespace quillamy
