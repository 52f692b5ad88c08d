// What a drawing device reports about itself: resolution, and for printers the physical page
// and its unprintable offsets. The screen is 96 dpi unless a setting says otherwise.
#pragma once

#include <cstdint>

namespace quillamy {

struct TDeviceCaps {
  int Technology = 1;  // DT_RASDISPLAY
  int LogPixelsX = 96;
  int LogPixelsY = 96;
  int HorzRes = 1024;  // printable area in pixels
  int VertRes = 768;
  int PhysicalWidth = 0;  // whole page in pixels (printers; 0 elsewhere)
  int PhysicalHeight = 0;
  int PhysicalOffsetX = 0;  // unprintable margin in pixels (printers)
  int PhysicalOffsetY = 0;
  int BitsPixel = 32;

  // The value of a capability index (LOGPIXELSX, HORZSIZE in millimetres, ...); 0 for unknown.
  int Get(int Index) const;

  // A device of the given resolution and printable size in pixels (for example the PDF
  // reference device: the document's resolution and the page size).
  static TDeviceCaps ForResolution(int Dpi, int Width = 0, int Height = 0);
};

// The screen: 96 dpi, or the resolution set here (tests and the screen-resolution setting).
// This is the program's only screen-resolution setting.
TDeviceCaps ScreenDeviceCaps();
// The resolution in use.
int GetScreenResolution();
// A value of 0 or below returns to the screen's own, 96.
void SetScreenResolution(int Dpi);

}  // namespace quillamy
