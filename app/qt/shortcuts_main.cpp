// quillamy-shortcuts: prints the shortcut table of the main window's actions (Markdown), as the
// README carries it.
#include <cstdio>

#include "app/qt/action_table.h"

int main() {
  std::fputs(quillamy::ShortcutTableMarkdown().c_str(), stdout);
  return 0;
}
