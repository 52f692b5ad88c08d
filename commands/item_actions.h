// Commands that change no styles: a page break before the caret's paragraph and its removal,
// the properties of the object at the caret, the document's background, and the nonprinting
// characters shown or hidden. Each decides when it is enabled and hands the
// work to the editor.
#pragma once

#include <string>

#include "commands/action.h"

namespace quillamy {

// Disabled while a table cell is edited: no page breaks inside cells.
class TrvActionInsertPageBreak : public TrvAction {
 public:
  TrvActionInsertPageBreak() { MessageID = 76; }
  std::string ClassName() const override { return "TrvActionInsertPageBreak"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
};

// Enabled when the caret's paragraph (in the innermost editor) starts a page.
class TrvActionRemovePageBreak : public TrvAction {
 public:
  TrvActionRemovePageBreak() { MessageID = 78; }
  std::string ClassName() const override { return "TrvActionRemovePageBreak"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
};

// Toggles the nonprinting characters on the editor and every open cell editor below it at once.
class TrvActionShowSpecialCharacters : public TrvAction {
 public:
  TrvActionShowSpecialCharacters() { MessageID = 202; }
  std::string ClassName() const override { return "TrvActionShowSpecialCharacters"; }
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
};

// Edits the picture or horizontal line at the caret of the innermost editor in the properties
// dialog, which applies its answers as one undo group.
class TrvActionItemProperties : public TrvAction {
 public:
  TrvActionItemProperties() { MessageID = 80; }
  std::string ClassName() const override { return "TrvActionItemProperties"; }
  // The filter of the open-picture dialog when the user changes a picture (empty: every
  // picture format the program reads).
  std::string GraphicFilter;
  void UpdateTarget(TControl* Target) override;
  void ExecuteTarget(TControl* Target) override;
};

// The document's colour, background picture and its position, and margins.
class TrvActionBackground : public TrvAction {
 public:
  TrvActionBackground() { MessageID = 82; }
  std::string ClassName() const override { return "TrvActionBackground"; }
  void ExecuteTarget(TControl* Target) override;
};

// Registers the page-break, item-property and background commands by class name.
void RegisterItemActions();

}  // namespace quillamy
