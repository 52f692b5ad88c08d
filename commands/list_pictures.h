// The two stored pictures of the picture-bullet list templates (PNG bytes compiled into the
// program from commands/list_pictures/).
#pragma once

#include <string_view>

namespace quillamy {

// 0: the three-level template's square, 1: the eight-level template's diamond.
std::string_view StoredListPicture(int Index);

}  // namespace quillamy
