// Commands that change no styles: a page break before the caret's paragraph and its removal,
// and the nonprinting characters shown or hidden. Each decides when it is enabled and hands the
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

// Registers the page-break, item-property and background commands by class name.
void RegisterItemActions();

}  // namespace quillamy
