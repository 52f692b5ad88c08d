// Windows colour values: $00BBGGRR for real colours, $FF000000 + index for system colours,
// clNone ($1FFFFFFF) for "no colour".
#pragma once

#include <cstdint>

namespace quillamy {

using TColor = int32_t;
using TColorRef = uint32_t;  // always a resolved $00BBGGRR value

// The sum is unsigned because the marker does not fit a signed int. SysColor(5) is 0xFF000005, a
// negative TColor, so test it with IsSystemColor and not by its sign.
constexpr TColor SysColor(int Index) { return static_cast<TColor>(0xFF000000u + static_cast<uint32_t>(Index)); }
// Red sits in the low byte: RGB(0x12, 0x34, 0x56) gives 0x563412. The top byte stays zero, so the
// result can never pass for a system colour.
constexpr TColor RGB(uint8_t R, uint8_t G, uint8_t B) { return static_cast<TColor>(R | (G << 8) | (B << 16)); }
// Resolve system colours with ColorToRGB before taking channels. The low byte of clWindow is its
// index, 5, while the resolved colour has red 0xFF.
constexpr uint8_t GetRValue(uint32_t C) { return static_cast<uint8_t>(C & 0xFF); }
constexpr uint8_t GetGValue(uint32_t C) { return static_cast<uint8_t>((C >> 8) & 0xFF); }
constexpr uint8_t GetBValue(uint32_t C) { return static_cast<uint8_t>((C >> 16) & 0xFF); }

// System colour indexes.
enum : int {
  // These values are positions in the SysColors table of colors.cpp, so the two must keep the same
  // order.
  COLOR_SCROLLBAR = 0,
  COLOR_BACKGROUND = 1,
  COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4,
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10,
  COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
  // Index 25 is skipped here, and the table holds a black filler in its place to keep later
  // entries aligned.
  COLOR_HOTLIGHT = 26,
  COLOR_GRADIENTACTIVECAPTION = 27,
  COLOR_GRADIENTINACTIVECAPTION = 28,
  COLOR_MENUHILIGHT = 29,
  COLOR_MENUBAR = 30,
  // Sizes the table (30 + 1 entries) and bounds GetSysColor. An index added past it needs this
  // raised and a table entry, or it resolves to black.
  COLOR_ENDCOLORS = COLOR_MENUBAR
};

// Test for this before drawing or splitting channels: the top byte is not 0xFF, so ColorToRGB
// passes it through, and its low 24 bits read as white.
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// Literals read blue, green, red, so clMaroon 0x000080 is red 0x80. clLtGray equals clSilver and
// clDkGray equals clGray, so such a pair cannot both be case labels in one switch.
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080, clNavy = 0x800000,
                 clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0, clRed = 0x0000FF,
                 clLime = 0x00FF00, clYellow = 0x00FFFF, clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00,
                 clWhite = 0xFFFFFF, clLtGray = 0xC0C0C0, clDkGray = 0x808080, clMoneyGreen = 0xC0DCC0,
                 clSkyBlue = 0xF0CAA6, clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;

// These hold an index, not a colour, so compare resolved values: clWindow differs from clWhite,
// though ColorToRGB gives 0xFFFFFF for both.
constexpr TColor clScrollBar = SysColor(COLOR_SCROLLBAR), clBackground = SysColor(COLOR_BACKGROUND),
                 clActiveCaption = SysColor(COLOR_ACTIVECAPTION), clInactiveCaption = SysColor(COLOR_INACTIVECAPTION),
                 clMenu = SysColor(COLOR_MENU), clWindow = SysColor(COLOR_WINDOW),
                 clWindowFrame = SysColor(COLOR_WINDOWFRAME), clMenuText = SysColor(COLOR_MENUTEXT),
                 clWindowText = SysColor(COLOR_WINDOWTEXT), clCaptionText = SysColor(COLOR_CAPTIONTEXT),
                 clActiveBorder = SysColor(COLOR_ACTIVEBORDER), clInactiveBorder = SysColor(COLOR_INACTIVEBORDER),
                 clAppWorkSpace = SysColor(COLOR_APPWORKSPACE), clHighlight = SysColor(COLOR_HIGHLIGHT),
                 clHighlightText = SysColor(COLOR_HIGHLIGHTTEXT), clBtnFace = SysColor(COLOR_BTNFACE),
                 clBtnShadow = SysColor(COLOR_BTNSHADOW), clGrayText = SysColor(COLOR_GRAYTEXT),
                 clBtnText = SysColor(COLOR_BTNTEXT), clInactiveCaptionText = SysColor(COLOR_INACTIVECAPTIONTEXT),
                 clBtnHighlight = SysColor(COLOR_BTNHIGHLIGHT), cl3DDkShadow = SysColor(COLOR_3DDKSHADOW),
                 cl3DLight = SysColor(COLOR_3DLIGHT), clInfoText = SysColor(COLOR_INFOTEXT),
                 clInfoBk = SysColor(COLOR_INFOBK), clHotLight = SysColor(COLOR_HOTLIGHT),
                 clGradientActiveCaption = SysColor(COLOR_GRADIENTACTIVECAPTION),
                 clGradientInactiveCaption = SysColor(COLOR_GRADIENTINACTIVECAPTION),
                 clMenuHighlight = SysColor(COLOR_MENUHILIGHT), clMenuBar = SysColor(COLOR_MENUBAR);

// The RGB value of a system colour index (the one table every caller resolves through).
// Unknown indexes answer black.
TColorRef GetSysColor(int Index);
// Resolves system colours; clNone and clDefault answer themselves unchanged (as values).
TColorRef ColorToRGB(TColor Color);
// Looks at the top byte alone and does not check the index: 0xFF0000FF counts as a system colour
// and resolves to black.
bool IsSystemColor(TColor Color);

}  // namespace quillamy
