// The Edit menu's commands: undo, redo, cut, copy, paste, paste special, select all and
// character case. Undo, cut, copy and paste also work on a plain text box (a single-line edit
// or an editable combo box) when such a box is the offered target.
#pragma once

#include "commands/action.h"

namespace quillamy {

class TfrmRVList;

// A plain text box as a command target: the toolkit side (commands/qt) wraps its line edits
// and editable combo boxes in controls that implement this.
class TRVPlainEditBox {
 public:
  virtual ~TRVPlainEditBox() = default;
  // False for a combo box without an edit part.
  virtual bool IsPlainBox() const = 0;
  virtual bool HasSelectedText() const = 0;
  // The clipboard holds text.
  virtual bool CanPaste() const = 0;
  virtual bool CanUndo() const = 0;
  virtual void CopyText() = 0;
  virtual void CutText() = 0;
  virtual void PasteText() = 0;
  virtual void UndoText() = 0;
};

// The plain-box operations: 0 is a plain box, 1 has selection, 2 can paste, 3 can undo,
// 4 copy, 5 cut, 6 paste, 7 undo (4 to 7 answer true). A control that is no plain box
// answers false to everything and is left alone.
bool PlainEditHook(TControl* Control, int Operation);

class TrvCustomEditAction : public TrvAction {
 public:
  std::string ClassName() const override { return "TrvCustomEditAction"; }
  // The offered target itself is a plain box (it then wins over Control and DefaultControl).
  static bool IsPlainEditTarget(TControl* Target);
  bool HandlesTarget(TControl* Target) override;
  void UpdateTarget(TControl* Target) override;
};

class TrvActionUndo : public TrvCustomEditAction {
 public:
  TrvActionUndo() { MessageID = 46; }
  std::string ClassName() const override { return "TrvActionUndo"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
};

class TrvActionRedo : public TrvAction {
 public:
  TrvActionRedo() { MessageID = 48; }
  std::string ClassName() const override { return "TrvActionRedo"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
};

class TrvActionCut : public TrvCustomEditAction {
 public:
  TrvActionCut() { MessageID = 36; }
  std::string ClassName() const override { return "TrvActionCut"; }
  void ExecuteTarget(TControl* Target) override;
};

class TrvActionCopy : public TrvCustomEditAction {
 public:
  TrvActionCopy() { MessageID = 38; }
  std::string ClassName() const override { return "TrvActionCopy"; }
  void ExecuteTarget(TControl* Target) override;
};

class TrvActionPaste : public TrvCustomEditAction {
 public:
  TrvActionPaste() { MessageID = 40; }
  std::string ClassName() const override { return "TrvActionPaste"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
};

// Works on editors only: disabled for a plain box, which has no formats to choose from.
class TrvActionPasteSpecial : public TrvActionPaste {
 public:
  TrvActionPasteSpecial() { MessageID = 42; }
  std::string ClassName() const override { return "TrvActionPasteSpecial"; }
  bool HandlesTarget(TControl* Target) override;
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
};

class TrvActionSelectAll : public TrvAction {
 public:
  TrvActionSelectAll() { MessageID = 44; }
  std::string ClassName() const override { return "TrvActionSelectAll"; }
  void ExecuteTarget(TControl* Target) override;
};

// Each use moves the selection one step along small letters, capitals, capitalised words.
class TrvActionCharCase : public TrvAction {
 public:
  TrvActionCharCase() { MessageID = 200; }
  std::string ClassName() const override { return "TrvActionCharCase"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
};

// The clipboard offers none of our native format, and HTML without RTF or RTF whose data is
// empty: the HTML payload is the better choice (text beside it would lose the formatting).
bool ShouldPasteHTML(TCustomViruZoviEdit* Editor);
// The settings have an HTML importer and ShouldPasteHTML: a paste takes PasteHTML's road.
bool CanPasteHTML(TCustomViruZoviEdit* Editor);
// Pastes the clipboard's HTML through the settings' HTML importer at the caret, as one
// undoable insertion. A payload the importer rejects pastes nothing and beeps; nothing
// happens without an importer. Answers whether anything was inserted.
bool PasteHTML(TCustomViruZoviEdit* Editor);
// Whether Editor's selection (or its innermost cell editor's) is not empty.
bool EditorSelectionExists(TCustomViruZoviEdit* Editor);

void RegisterEditActions();

}  // namespace quillamy
