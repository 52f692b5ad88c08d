// The command classes by name, so that the desktop's action table, the edit-script and the
// screenshots tool can create any command from its class name ("TrvActionBold"). Each family
// of commands registers its classes in a function of its own, which RegisterStandardActions
// calls once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillamy {

class TrvCustomAction;

using TRVActionFactory = std::function<std::unique_ptr<TrvCustomAction>()>;

// A later registration of the same name replaces the earlier one.
void RegisterActionClass(const std::string& ClassName, TRVActionFactory Factory);
// Null for a name nobody registered.
std::unique_ptr<TrvCustomAction> CreateActionByClassName(const std::string& ClassName);
// The registered names, sorted.
// Test seam: the tests read state that the program keeps for its own use.
std::vector<std::string> RegisteredActionClasses();

template <class T>
void RegisterActionClass() {
  RegisterActionClass(T().ClassName(), [] { return std::unique_ptr<TrvCustomAction>(new T()); });
}

// Every command family of commands/ (the first call registers, later calls do nothing).
void RegisterStandardActions();

}  // namespace quillamy
