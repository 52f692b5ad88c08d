// What a link's target is, as far as every writer of links must know.
#pragma once

#include <string>

namespace quillamy {

// A target that runs a script or carries its own content (javascript:, vbscript:, data:),
// whatever its spelling: readers drop tabs and line breaks inside the scheme and ignore leading
// blanks and control codes. Written files leave such links out.
bool IsScriptOrDataTarget(const std::string& URL);

}  // namespace quillamy
