// What kind of document a file holds, by its content: what the publisher reads a file as, and
// what Insert File reads a file as when the chosen type is one its content contradicts.
#pragma once

#include <filesystem>
#include <string>

namespace quillamy {

enum TInputKind { ikProject, ikRVF, ikRTF, ikHTML, ikText };

// The kind of a document by its content: the project magic, an RTF or HTML start, a first
// line of RVF numbers; anything else is text. The extension only settles a file whose content
// fits two kinds.
TInputKind DetectInputKind(const std::string& Head, const std::filesystem::path& FileName);

// As much of a file's start as DetectInputKind looks at.
constexpr size_t InputKindHeadSize = 1024;

}  // namespace quillamy
