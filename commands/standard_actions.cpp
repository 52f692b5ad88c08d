// The one place that knows every command family. Each family's registration function is
// declared in its own header; add a family's call here when it lands.
#include "commands/action_registry.h"
#include "commands/color_actions.h"
#include "commands/edit_actions.h"
#include "commands/file_actions.h"
#include "commands/insert_actions.h"
#include "commands/item_actions.h"
#include "commands/list_actions.h"
#include "commands/para_actions.h"
#include "commands/print_actions.h"
#include "commands/search_actions.h"
#include "commands/spell_actions.h"
#include "commands/table_actions.h"
#include "commands/text_actions.h"

namespace quillamy {

void RegisterStandardActions() {
  static const bool Done = [] {
    // One line per command family.
    RegisterTextActions();
    RegisterParaActions();
    RegisterColorActions();
    RegisterTableActions();
    RegisterItemActions();
    RegisterEditActions();
    RegisterSearchActions();
    RegisterSpellActions();
    RegisterFileActions();
    RegisterInsertActions();
    RegisterPrintActions();
    RegisterListActions();
    return true;
  }();
  (void)Done;
}

}  // namespace quillamy
