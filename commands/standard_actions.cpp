// The one place that knows every command family. Each family's registration function is
// declared in its own header; add a family's call here when it lands.
#include "commands/action_registry.h"
#include "commands/edit_actions.h"
#include "commands/search_actions.h"
#include "commands/spell_actions.h"

namespace quillamy {

void RegisterStandardActions() {
  static const bool Done = [] {
    // One line per command family.
    RegisterEditActions();
    RegisterSearchActions();
    RegisterSpellActions();
    return true;
  }();
  (void)Done;
}

}  // namespace quillamy
