// edit-script's table commands: the table operations of an editable document, each one undo
// step (see table_commands.cpp for the list).
#pragma once

#include <string>
#include <vector>

namespace quillamy {

class TEditDocument;

// Runs a table command (Command "table" or "readonly"); false when Command is none of them.
// Raises std::runtime_error with the reason when the command cannot run.
bool RunTableCommand(TEditDocument& Doc, const std::string& Command, const std::vector<std::string>& Args);

}  // namespace quillamy
