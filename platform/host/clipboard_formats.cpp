/*
 * Keeps one table of names in registration order and derives each id from a name's index, so an id
 * stays valid because entries are only appended. Both lookups hold the same mutex while they touch
 * the table.
 */
#include "platform/host/clipboard_formats.h"

#include <mutex>
#include <vector>

#include "platform/base/string_list.h"

namespace quillamy {

namespace {
constexpr uint32_t FirstRegisteredFormat = 0xC000;
// Function-local statics: registration runs from other units' start-up code.
std::mutex& Lock() {
  static std::mutex M;
  return M;
}
std::vector<std::string>& Names() {  // index + $C000 is the id
  static std::vector<std::string> N;
  return N;
}
}  // namespace

uint32_t RegisterClipboardFormat(const std::string& Name) {
  std::lock_guard<std::mutex> Guard(Lock());
  auto& Names = quillamy::Names();
  for (size_t I = 0; I < Names.size(); ++I)
    if (SameText(Names[I], Name)) return FirstRegisteredFormat + static_cast<uint32_t>(I);
  Names.push_back(Name);
  return FirstRegisteredFormat + static_cast<uint32_t>(Names.size() - 1);
}

std::optional<std::string> GetClipboardFormatName(uint32_t Id) {
  std::lock_guard<std::mutex> Guard(Lock());
  auto& Names = quillamy::Names();
  // The lower bound is tested first because the subtraction is unsigned and would wrap. With two
  // names, $C001 gives index 1 and $C002 gives nullopt.
  if (Id < FirstRegisteredFormat || Id - FirstRegisteredFormat >= Names.size()) return std::nullopt;
  return Names[Id - FirstRegisteredFormat];
}

}  // namespace quillamy
