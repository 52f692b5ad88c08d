/*
 * Keeps one modifiable palette for the process, copied from a constant table on first use.
 * Localising replaces the names in place and leaves the colours alone; resetting copies the table
 * again.
 */
#include "commands/color_palette.h"

#include "commands/language_registry.h"

namespace quillamy {

namespace {

struct TStartEntry {
  const char* Name;
  TColor Color;
};

// The order matters: entry i takes message 243 + i and sits in row i / 8, column i % 8 of the
// grid, so White, entry 39, takes message 282. Red is in the low byte: Brown, 0x003399, has red
// 0x99, green 0x33 and no blue.
constexpr TStartEntry StartPalette[RVPaletteCount] = {
    {"Black", 0x000000},
    {"Brown", 0x003399},
    {"Olive Green", 0x003333},
    {"Dark Green", 0x003300},
    {"Dark Teal", 0x663300},
    {"Dark blue", 0x800000},
    {"Indigo", 0x993333},
    {"Gray-80%", 0x333333},
    {"Dark Red", 0x000080},
    {"Orange", 0x0066FF},
    {"Dark Yellow", 0x008080},
    {"Green", 0x008000},
    {"Teal", 0x808000},
    {"Blue", 0xFF0000},
    {"Blue-Gray", 0x996666},
    {"Gray-50%", 0x808080},
    {"Red", 0x0000FF},
    {"Light Orange", 0x0099FF},
    {"Lime", 0x00CC99},
    {"Sea Green", 0x669933},
    {"Aqua", 0xCCCC33},
    {"Light Blue", 0xFF6633},
    {"Violet", 0x800080},
    {"Grey-40%", 0x969696},
    {"Pink", 0xFF00FF},
    {"Gold", 0x00CCFF},
    {"Yellow", 0x00FFFF},
    {"Bright Green", 0x00FF00},
    {"Turquoise", 0xFFFF00},
    {"Sky Blue", 0xFFCC00},
    {"Plum", 0x663399},
    {"Gray-25%", 0xC0C0C0},
    {"Rose", 0xCC99FF},
    {"Tan", 0x99CCFF},
    {"Light Yellow", 0x99FFFF},
    {"Light Green", 0xCCFFCC},
    {"Light Turquoise", 0xFFFFCC},
    {"Pale Blue", 0xFFCC99},
    {"Lavender", 0xFF99CC},
    {"White", 0xFFFFFF},
};

std::array<TRVPaletteEntry, RVPaletteCount> MakeStartPalette() {
  std::array<TRVPaletteEntry, RVPaletteCount> P;
  for (int I = 0; I < RVPaletteCount; ++I) P[I] = {StartPalette[I].Name, StartPalette[I].Color};
  return P;
}

}  // namespace

// Callers get a reference to the shared array, so a changed name is seen by everyone who reads it
// later.
std::array<TRVPaletteEntry, RVPaletteCount>& RVPalette() {
  static std::array<TRVPaletteEntry, RVPaletteCount> Palette = MakeStartPalette();
  return Palette;
}

void LocalizeRVPalette() {
  auto& P = RVPalette();
  for (int I = 0; I < RVPaletteCount; ++I)
    P[I].Name = LanguageMessage(static_cast<TRVAMessageID>(RVPaletteFirstMessage + I));
}

void ResetRVPalette() { RVPalette() = MakeStartPalette(); }

}  // namespace quillamy
