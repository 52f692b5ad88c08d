// Registered clipboard format names and their ids, as the program registers them at start-up.
// Ids are our own (from $C000 upwards, as registered formats are numbered); the Qt layer maps
// each registered name to a MIME type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quillamy {

// Answers the id of Name, registering it on first use; names compare without regard to case.
uint32_t RegisterClipboardFormat(const std::string& Name);
// The name of a registered id, or nullopt.
std::optional<std::string> GetClipboardFormatName(uint32_t Id);

}  // namespace quillamy
