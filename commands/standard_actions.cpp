// The one place that knows every command family. Each family's registration function is
// declared in its own header; add a family's call here when it lands.
#include "commands/action_registry.h"
#include "commands/file_actions.h"
#include "commands/insert_actions.h"
#include "commands/print_actions.h"

namespace quillamy {

void RegisterStandardActions() {
  static const bool Done = [] {
    // One line per command family.
    RegisterFileActions();
    RegisterInsertActions();
    RegisterPrintActions();
    return true;
  }();
  (void)Done;
}

}  // namespace quillamy
