/*
 * Keeps one process-wide map from class name to factory; creating a command looks the name up and
 * runs its factory anew on every call.
 */
#include "commands/action_registry.h"

#include <map>

#include "commands/action.h"

namespace quillamy {

namespace {

// Built on first use, so registration works even from another unit's static initialiser.
std::map<std::string, TRVActionFactory>& Registry() {
  static std::map<std::string, TRVActionFactory> Factories;
  return Factories;
}

}  // namespace

void RegisterActionClass(const std::string& ClassName, TRVActionFactory Factory) {
  Registry()[ClassName] = std::move(Factory);
}

std::unique_ptr<TrvCustomAction> CreateActionByClassName(const std::string& ClassName) {
  auto It = Registry().find(ClassName);
  return It == Registry().end() ? nullptr : It->second();
}

std::vector<std::string> RegisteredActionClasses() {
  std::vector<std::string> Names;
  for (const auto& [Name, Factory] : Registry()) Names.push_back(Name);
  return Names;
}

}  // namespace quillamy
