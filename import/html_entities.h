// HTML's named character references: the full standard list of 253 names (Latin-1, symbols
// and Greek letters, and the special characters such as "euro", "mdash", "rsquo", "hellip" and
// "apos"). Names are case-sensitive.
#pragma once

#include <string_view>

namespace quillamy {

// The code point of the entity Name (without "&" and ";"), or 0 when there is no such entity.
// "nbsp" answers a plain space: imported documents have no non-breaking space of their own.
char32_t FindHtmlEntity(std::string_view Name);

}  // namespace quillamy
