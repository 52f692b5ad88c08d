// Visual-style entry points. This platform has no themes library: every pointer stays null and
// ThemesActive answers false, so themed drawing is always skipped.
#pragma once

#include <cstdint>

namespace quillamy {

using HTHEME = void*;

struct TRVThemeFunctions {
  bool (*IsThemeActive)() = nullptr;
  bool (*IsAppThemed)() = nullptr;
  HTHEME (*OpenThemeData)(void* Window, const char16_t* ClassList) = nullptr;
  int32_t (*CloseThemeData)(HTHEME Theme) = nullptr;
  int32_t (*DrawThemeParentBackground)(void* Window, void* DC, const void* Rect) = nullptr;
  int32_t (*DrawThemeText)(HTHEME, void*, int, int, const char16_t*, int, uint32_t, uint32_t, const void*) = nullptr;
  int32_t (*DrawThemeEdge)(HTHEME, void*, int, int, const void*, uint32_t, uint32_t, void*) = nullptr;
  int32_t (*DrawThemeBackground)(HTHEME, void*, int, int, const void*, const void*) = nullptr;
  bool (*IsThemeBackgroundPartiallyTransparent)(HTHEME, int, int) = nullptr;
};

extern uintptr_t ThemeLibrary;  // 0: not loaded
extern TRVThemeFunctions ThemeFunctions;

// Leaves every entry point null: there is no themes library to load here.
void BindThemeLibrary();
// True only when a themes library is bound and reports itself active.
bool ThemesActive();

}  // namespace quillamy
