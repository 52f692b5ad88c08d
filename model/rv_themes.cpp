#include "model/rv_themes.h"

namespace quillamy {

uintptr_t ThemeLibrary = 0;
TRVThemeFunctions ThemeFunctions;

void BindThemeLibrary() {
  ThemeLibrary = 0;
  ThemeFunctions = TRVThemeFunctions{};
}

bool ThemesActive() {
  return ThemeLibrary != 0 && ThemeFunctions.IsThemeActive && ThemeFunctions.IsAppThemed &&
         ThemeFunctions.IsThemeActive() && ThemeFunctions.IsAppThemed();
}

}  // namespace quillamy
