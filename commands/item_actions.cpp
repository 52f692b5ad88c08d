/*
 * Enables and runs the commands for page breaks, nonprinting characters, object properties and the
 * document background. UpdateTarget sets Enabled or Checked from the state of the editor
 * GetControl finds, and ExecuteTarget looks that editor up again and hands it the work. Page break
 * removal and object properties work on the innermost editor, which is the cell's own when a table
 * cell is being edited. The two dialog commands fill a form from the editor and write back only
 * when it closes with mrOk.
 */
#include "commands/item_actions.h"

#include "commands/action_registry.h"
#include "commands/control_panel.h"
#include "commands/dialog_runner.h"
#include "commands/item_dialogs.h"
#include "editing/rv_editor.h"
#include "layout/rv_scroller.h"
#include "model/rv_break_item.h"
#include "model/rv_graphic_item.h"
#include "model/rv_types.h"
#include "platform/base/swallowed.h"
#include "tables/rv_table_item.h"

namespace quillamy {

namespace {

// Gives the cell editor open directly inside Editor, or null. The comparison covers
// GetInplaceEditor answering with the editor it was given, which would keep the loop in
// TrvActionShowSpecialCharacters from ending.
TCustomViruZoviEdit* OpenCellEditor(TCustomViruZoviEdit* Editor) {
  auto* Inner = dynamic_cast<TCustomViruZoviEdit*>(TRVScroller::GetInplaceEditor(Editor));
  return Inner != Editor ? Inner : nullptr;
}

}  // namespace

void TrvActionInsertPageBreak::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  if (!Enabled) return;
  TCustomViruZoviEdit* E = GetControl(Target);
  Enabled = E && !OpenCellEditor(E);
}

void TrvActionInsertPageBreak::ExecuteTarget(TControl* Target) {
  if (TCustomViruZoviEdit* E = GetControl(Target)) E->InsertPageBreak();
}

void TrvActionRemovePageBreak::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  if (!Enabled) return;
  try {
    TCustomViruZoviEdit* E = GetControl(Target);
    TCustomViruZoviEdit* Inner = E ? E->GetInnermostEditor() : nullptr;
    // No editor and no caret item both end as -1, which disables the command before
    // GetPageBreakBefore is asked about a bad index.
    const int ItemNo = Inner ? Inner->GetCaretItemNo() : -1;
    Enabled = ItemNo >= 0 && Inner->GetPageBreakBefore(ItemNo);
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "command update");
    Enabled = false;
  }
}

void TrvActionRemovePageBreak::ExecuteTarget(TControl* Target) {
  if (TCustomViruZoviEdit* E = GetControl(Target)) E->GetInnermostEditor()->RemoveCurrentPageBreak();
}

void TrvActionShowSpecialCharacters::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  TCustomViruZoviEdit* E = GetControl(Target);
  Checked = E && (E->GetOptions() & rvoShowSpecialCharacters) != 0;
}

void TrvActionShowSpecialCharacters::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  // Read once from the outer editor, before the loop changes its options, so nested editors take
  // the same new state: with the outer one showing and a cell hiding, both end hiding.
  const bool Shown = (E->GetOptions() & rvoShowSpecialCharacters) != 0;
  for (TCustomViruZoviEdit* Editor = E; Editor; Editor = OpenCellEditor(Editor)) {
    Editor->SetOptions(Shown ? Editor->GetOptions() & ~rvoShowSpecialCharacters
                             : Editor->GetOptions() | rvoShowSpecialCharacters);
    Editor->Reformat();
  }
}

void TrvActionItemProperties::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  if (!Enabled) return;
  // The early returns below rely on this; only an item of one of the three known types turns the
  // command on, and a null item fails all three casts.
  Enabled = false;
  try {
    TCustomViruZoviEdit* E = GetControl(Target);
    TCustomViruZoviEdit* Inner = E ? E->GetInnermostEditor() : nullptr;
    if (!Inner) return;
    TCustomRVItemInfo* Item = Inner->GetCaretItem();
    // A selection of more than the caret item is no object to edit.
    if (GetSelectedSingleItem(Inner) != Item) return;
    Enabled = dynamic_cast<TRVGraphicItemInfo*>(Item) || dynamic_cast<TRVBreakItemInfo*>(Item) ||
              dynamic_cast<TRVTableItemInfo*>(Item);
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "command update");
    Enabled = false;
  }
}

void TrvActionItemProperties::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  TfrmRVItemProp Form;
  Form.FormCreate();
  // Must be set before FormActivate, which copies the pointer to the colour boxes.
  Form.ExternalColorDialog = RVASettings().ColorDialog.Get();
  Form.FormActivate();
  Form.GraphicFilter = GraphicFilter;
  if (Form.LoadFromEditor(E) && ShowModal(Form) == mrOk) Form.ApplyToEditor(E);
}

void TrvActionBackground::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  TfrmRVBack Form;
  Form.FormCreate();
  Form.Init(E, RVASettings().ColorDialog.Get(), this);
  if (ShowModal(Form) == mrOk) Form.Apply(E);
}

void RegisterItemActions() {
  RegisterActionClass<TrvActionItemProperties>();
  RegisterActionClass<TrvActionBackground>();
  RegisterActionClass<TrvActionInsertPageBreak>();
  RegisterActionClass<TrvActionRemovePageBreak>();
  RegisterActionClass<TrvActionShowSpecialCharacters>();
}

}  // namespace quillamy
