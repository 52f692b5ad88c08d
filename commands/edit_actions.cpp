// The edit and clipboard commands.
#include "commands/edit_actions.h"

#include <memory>

#include "commands/action_registry.h"
#include "commands/char_case.h"
#include "commands/control_panel.h"
#include "commands/paste_special_dialog.h"
#include "editing/rv_editor.h"
#include "editing/rv_undo_group_types.h"
#include "import/document_normaliser.h"
#include "import/html_importer.h"
#include "import/rtf_reader_properties.h"
#include "layout/rv_document_face.h"
#include "model/rv_clipboard_formats.h"
#include "model/rv_style.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"
#include "platform/host/window_host.h"

namespace quillamy {

namespace {

// The callers below check for null and then paste nothing.
TClipboardHost* ClipboardOf(TCustomViruZoviEdit* Editor) { return DocumentFace(*Editor).GetClipboard(); }

// The editor's picture-import handler for the length of a paste, when it has none.
class TPictureImportScope {
 public:
  // A handler the editor already has is left in place, and Installed_ then stays false so that the
  // destructor does not remove it. Otherwise BeginLoading here is matched by EndLoading in the
  // destructor, which also runs when the paste throws.
  explicit TPictureImportScope(TCustomViruZoviEdit* Editor, TrvAction* Sender) : Editor_(Editor) {
    if (Editor_->OnImportPicture) return;
    BeginLoading(Sender);
    Editor_->OnImportPicture = ImportPictureHandler;
    Installed_ = true;
  }
  ~TPictureImportScope() {
    if (!Installed_) return;
    Editor_->OnImportPicture = nullptr;
    EndLoading();
  }
  TPictureImportScope(const TPictureImportScope&) = delete;
  TPictureImportScope& operator=(const TPictureImportScope&) = delete;

 private:
  TCustomViruZoviEdit* Editor_;
  bool Installed_ = false;
};

}  // namespace

// Operation 0 asks whether Control is a plain box; 1, 2 and 3 ask whether it has a selection, can
// paste and can undo; 4 to 7 copy, cut, paste and undo. For the last four, true means the call was
// made, not that the text changed. A null Control fails the cast and gets false, as does any
// control that is not a plain box.
bool PlainEditHook(TControl* Control, int Operation) {
  auto* Box = dynamic_cast<TRVPlainEditBox*>(Control);
  if (!Box || !Box->IsPlainBox()) return false;
  switch (Operation) {
    case 0:
      return true;
    case 1:
      return Box->HasSelectedText();
    case 2:
      return Box->CanPaste();
    case 3:
      return Box->CanUndo();
    case 4:
      Box->CopyText();
      return true;
    case 5:
      Box->CutText();
      return true;
    case 6:
      Box->PasteText();
      return true;
    case 7:
      Box->UndoText();
      return true;
    default:
      return false;
  }
}

// The selection may sit in an editor nested inside this one while the outer editor reports none,
// so both are asked. The second is skipped when the innermost editor is Editor itself.
bool EditorSelectionExists(TCustomViruZoviEdit* Editor) {
  if (!Editor) return false;
  if (DocumentFace(*Editor).SelectionExists()) return true;
  TCustomViruZoviEdit* Inner = Editor->GetInnermostEditor();
  return Inner && Inner != Editor && DocumentFace(*Inner).SelectionExists();
}

// ---------------------------------------------------------------------------------------------
// TrvCustomEditAction

bool TrvCustomEditAction::IsPlainEditTarget(TControl* Target) { return Target && PlainEditHook(Target, 0); }

// Target is tried as it stands first, then the control that Candidate offers for it, which may be
// a rich editor or a plain box.
bool TrvCustomEditAction::HandlesTarget(TControl* Target) {
  if (IsPlainEditTarget(Target)) return true;
  TControl* C = Candidate(Target);
  return dynamic_cast<TCustomViruZoviEdit*>(C) != nullptr || (C && PlainEditHook(C, 0));
}

void TrvCustomEditAction::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  // A refusal by the base class stands; the selection is looked at only when the action is still
  // enabled.
  if (!Enabled) return;
  if (IsPlainEditTarget(Target))
    Enabled = PlainEditHook(Target, 1);
  else
    Enabled = EditorSelectionExists(GetControl(Target));
}

// ---------------------------------------------------------------------------------------------
// Undo, redo

void TrvActionUndo::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  if (!Enabled) return;
  if (IsPlainEditTarget(Target)) {
    Enabled = PlainEditHook(Target, 3);
    return;
  }
  TCustomViruZoviEdit* E = GetControl(Target);
  // Either history is enough to enable the command. E is tested first because the innermost editor
  // is reached through it.
  Enabled = E && (E->EMCanUndo() || E->GetInnermostEditor()->EMCanUndo());
}

void TrvActionUndo::ExecuteTarget(TControl* Target) {
  if (IsPlainEditTarget(Target)) {
    PlainEditHook(Target, 7);
    return;
  }
  if (TCustomViruZoviEdit* E = GetControl(Target)) E->Undo();
}

// PlainEditHook has no code for redo, so there is no branch for plain boxes here and only a rich
// editor can keep the command enabled.
void TrvActionRedo::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  if (!Enabled) return;
  TCustomViruZoviEdit* E = GetControl(Target);
  Enabled = E && (E->EMCanRedo() || E->GetInnermostEditor()->EMCanRedo());
}

void TrvActionRedo::ExecuteTarget(TControl* Target) {
  if (TCustomViruZoviEdit* E = GetControl(Target)) E->Redo();
}

// ---------------------------------------------------------------------------------------------
// Cut, copy, paste

void TrvActionCut::ExecuteTarget(TControl* Target) {
  if (IsPlainEditTarget(Target)) {
    PlainEditHook(Target, 5);
    return;
  }
  // Cut is called on the innermost editor directly, while copy below is asked of the outer one.
  if (TCustomViruZoviEdit* E = GetControl(Target)) E->GetInnermostEditor()->Cut();
}

void TrvActionCopy::ExecuteTarget(TControl* Target) {
  if (IsPlainEditTarget(Target)) {
    PlainEditHook(Target, 4);
    return;
  }
  if (TCustomViruZoviEdit* E = GetControl(Target)) E->WMCopy();
}

void TrvActionPaste::UpdateTarget(TControl* Target) {
  // Unlike the other updates, this one handles plain boxes before calling the base class, so the
  // base class has no say about them.
  if (IsPlainEditTarget(Target)) {
    // The clipboard's text alone decides for a plain box.
    Enabled = PlainEditHook(Target, 2);
    return;
  }
  TrvAction::UpdateTarget(Target);
  if (!Enabled) return;
  TCustomViruZoviEdit* E = GetControl(Target);
  TCustomViruZoviEdit* Inner = E ? E->GetInnermostEditor() : nullptr;
  // HTML is a second way in when EMCanPaste(0) says no. Read-only is tested here because
  // CanPasteHTML looks only at the importer and the clipboard.
  Enabled = Inner && (Inner->EMCanPaste(0) || (!Inner->GetReadOnly() && CanPasteHTML(Inner)));
}

void TrvActionPaste::ExecuteTarget(TControl* Target) {
  if (IsPlainEditTarget(Target)) {
    PlainEditHook(Target, 6);
    return;
  }
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  TCustomViruZoviEdit* Inner = E->GetInnermostEditor();
  // Lives to the end of the method, so it covers both routes below.
  const TPictureImportScope Pictures(Inner, this);
  if (CanPasteHTML(Inner))
    PasteHTML(Inner);
  else
    Inner->Paste();
}

bool TrvActionPasteSpecial::HandlesTarget(TControl* Target) {
  // Refused first, so that a plain box is not accepted through whatever editor Candidate might
  // offer in its place.
  if (IsPlainEditTarget(Target)) return false;
  return dynamic_cast<TCustomViruZoviEdit*>(Candidate(Target)) != nullptr;
}

void TrvActionPasteSpecial::UpdateTarget(TControl* Target) {
  if (IsPlainEditTarget(Target)) {
    // Without this branch the inherited update would enable the command for a plain box that can
    // paste.
    Enabled = false;
    return;
  }
  TrvActionPaste::UpdateTarget(Target);
}

void TrvActionPasteSpecial::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E || IsPlainEditTarget(Target)) return;
  TCustomViruZoviEdit* Inner = E->GetInnermostEditor();
  TClipboardHost* Clipboard = ClipboardOf(Inner);
  if (!Clipboard) return;
  TfrmRVList Form;
  Form.FormCreate();
  const TRVASettings& S = RVASettings();
  // The last argument tells the form whether an HTML importer is set, since PasteHTML fails
  // without one.
  Form.PreparePasteSpecial(S.RVFLocalizable ? LanguageMessage(221) : S.RVFormatTitle, Clipboard->GetData(),
                           S.RVHTMLImporter.Get() != nullptr);
  // Codes is tested first, so the dialog does not appear when it would have nothing to offer.
  if (Form.Codes().empty() || ShowModal(Form) != mrOk) return;
  switch (Form.ChosenCode()) {
    case rvpfRVF:
      Inner->PasteRVF();
      break;
    // The braces confine Pictures to this case: the handler goes as soon as the paste is done, and
    // the later case labels do not jump past its initialisation.
    case rvpfRTF: {
      const TPictureImportScope Pictures(Inner, this);
      Inner->PasteRTF();
      break;
    }
    case rvpfText:
      Inner->PasteText();
      break;
    case rvpfUnicodeText:
      Inner->PasteTextW();
      break;
    case rvpfBitmap:
      Inner->PasteBitmap(false);
      break;
    case rvpfMetafile:
      Inner->PasteMetafile(false);
      break;
    case rvpfHTML: {
      const TPictureImportScope Pictures(Inner, this);
      // The user has chosen HTML, so ShouldPasteHTML is not consulted and RVF or RTF on the
      // clipboard does not matter.
      PasteHTML(Inner);
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Select all, character case

void TrvActionSelectAll::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  E->SelectAll();
  E->SetFocus();
  E->Invalidate();
}

void TrvActionCharCase::UpdateTarget(TControl* Target) {
  TrvAction::UpdateTarget(Target);
  if (Enabled) Enabled = EditorSelectionExists(GetControl(Target));
}

void TrvActionCharCase::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* E = GetControl(Target);
  if (!E) return;
  bool NoLower = true, NoUpper = true;
  SelectionCaseFlags(E, NoLower, NoUpper);
  // Both flags still set means there is no letter to change.
  if (NoLower && NoUpper) return;
  // Repeated runs go round in a circle. Text without capitals becomes upper case, text without
  // small letters is capitalised, and mixed text becomes lower case: "hello", "HELLO", "Hello",
  // "hello".
  if (NoLower)
    ChangeSelectionCase(E, rvccCapitalize);
  else if (NoUpper)
    ChangeSelectionCase(E, rvccUpper);
  else
    ChangeSelectionCase(E, rvccLower);
}

// ---------------------------------------------------------------------------------------------
// HTML paste

bool ShouldPasteHTML(TCustomViruZoviEdit* Editor) {
  TClipboardHost* C = Editor ? ClipboardOf(Editor) : nullptr;
  // RVF on the clipboard rules HTML out and leaves the ordinary paste in charge.
  if (!C || C->HasFormat(RVClipboardFormatRVF)) return false;
  // HTML is richer than the text beside it: without RTF, the page is what the person copied.
  if (!C->HasFormat(RVClipboardFormatRTF)) return C->HasFormat(RVClipboardFormatHTML);
  // That RTF is listed does not prove it has content, so the data itself is fetched. RTF with
  // content wins over HTML.
  const TDataObject Data = C->GetData();
  const std::string* Rtf = Data.Get(RVClipboardFormatRTF);
  return !Rtf || Rtf->empty();
}

bool CanPasteHTML(TCustomViruZoviEdit* Editor) { return RVASettings().RVHTMLImporter.Get() && ShouldPasteHTML(Editor); }

// Imports the page into a temporary hidden viewer, tidies it, selects the copied fragment, saves
// it as RVF in memory and inserts that. Editor receives content only in the last statement, so an
// import that is refused or empty inserts nothing. False covers a missing importer or clipboard as
// well.
bool PasteHTML(TCustomViruZoviEdit* Editor) {
  TRvHtmlImporter* Importer = RVASettings().RVHTMLImporter.Get();
  TClipboardHost* Clipboard = Editor ? ClipboardOf(Editor) : nullptr;
  if (!Importer || !Clipboard) return false;
  TRVStyle Style;
  // The temporary sheet is set up from the editor's styles and code page, so the import starts
  // from what the document uses. An editor without a sheet leaves the defaults.
  if (TRVStyle* Own = Editor->GetStyle()) {
    Style.SetListStyles(Own->ListStyles());
    Style.SetTextStyles(Own->TextStyles());
    Style.SetParaStyles(Own->ParaStyles());
    Style.DefCodePage = Own->DefCodePage;
  }
  // Declared after Style, which it points to, so it is destroyed first.
  TViruZovi Viewer;
  Viewer.SetVisible(false);
  Viewer.SetStyle(&Style);
  Viewer.SetOptions(Editor->GetOptions());
  Viewer.SetRVFOptions(Editor->GetRVFOptions());
  Viewer.AssignEvents(*Editor);
  Importer->RVData = Viewer.RVData();
  // The importer outlives this call but the viewer does not. The guard clears the pointer on every
  // way out, before the viewer is destroyed.
  const TScopeGuard ClearTarget([Importer] { Importer->RVData = nullptr; });
  TMemoryStream Stream;
  try {
    Importer->ImportFromClipboard(*Clipboard);
    if (Viewer.RVData()->GetItemCount() == 0) return false;
    NormalizeRVData(Viewer.RVData());
    // An editor that reads only Unicode text gets the fragment as Unicode text too.
    const auto* Read = dynamic_cast<const TRVRTFReaderPropertiesImpl*>(Editor->GetRTFReadProperties());
    if (Read && Read->UnicodeMode == rvruOnlyUnicode) ConvertViewToUnicode(&Viewer);
    Viewer.Format();
    TCustomRVData* Data = nullptr;
    int First = 0, Last = 0;
    // The range is used only if it lies in the viewer's top-level data and is in order. A fragment
    // inside nested data, such as a table cell, falls back to the whole page.
    if (Importer->GetFragmentRange(Data, First, Last) && Data == Viewer.RVData() && Last >= First)
      Viewer.SetSelectionBounds(First, Data->GetOffsBeforeItem(First), Last, Data->GetOffsAfterItem(Last));
    else
      Viewer.SelectAll();
    if (!Viewer.SaveRVFToStream(Stream, true)) return false;
  } catch (const EAbort&) {
    // The payload's header is missing or its offsets do not fit: outside input we refuse.
    Editor->Document().Beep();
    return false;
  } catch (const EInputError&) {
    // As above, bad input ends in a beep and false; exceptions of other types go on to the caller.
    Editor->Document().Beep();
    return false;
  }
  // Writing left the position at the end, and the insertion has to read from the start.
  Stream.SetPosition(0);
  return Editor->InsertRVFFromStream(Stream);
}

// A new command in this group needs its line here. TrvCustomEditAction is left out, as it defines
// no execution of its own here.
void RegisterEditActions() {
  RegisterActionClass<TrvActionUndo>();
  RegisterActionClass<TrvActionRedo>();
  RegisterActionClass<TrvActionCut>();
  RegisterActionClass<TrvActionCopy>();
  RegisterActionClass<TrvActionPaste>();
  RegisterActionClass<TrvActionPasteSpecial>();
  RegisterActionClass<TrvActionSelectAll>();
  RegisterActionClass<TrvActionCharCase>();
}

}  // namespace quillamy
