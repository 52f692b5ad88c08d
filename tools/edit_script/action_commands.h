// edit-script's command layer: the editor's commands by class name, the dialogs and message
// boxes they open answered from the script, and the command language (see action_commands.cpp
// for the list).
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace quillamy {

class TEditDocument;

class TActionScript {
 public:
  TActionScript(TEditDocument& Doc, std::ostream& Out);
  ~TActionScript();
  // Runs Line when its command (the first word) is one of this layer's; false otherwise.
  // Raises std::runtime_error with the reason when the command cannot run.
  bool Run(const std::string& Command, const std::string& Line);
  // At the end of the script: raises when prepared answers were never asked for.
  void Finish();

 private:
  struct TState;
  std::unique_ptr<TState> State_;
};

}  // namespace quillamy
