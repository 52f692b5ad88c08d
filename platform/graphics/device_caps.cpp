/*
 * Answers capability queries from a plain struct of device measurements. ForResolution fills the
 * struct for a given dpi, and ScreenDeviceCaps does so with the current screen setting. That
 * setting is one atomic shared by the whole process; a struct built earlier keeps its old values
 * when it changes.
 */
#include "platform/graphics/device_caps.h"

#include <atomic>

#include "platform/base/arith.h"
#include "platform/graphics/gdi_consts.h"

namespace quillamy {

namespace {
// The screen-resolution setting: 0 for the screen's own (96 dpi here). The one setting of the
// program: model's resolution functions and every screen canvas read it here.
std::atomic<int> ScreenDpiSetting{0};
}  // namespace

int TDeviceCaps::Get(int Index) const {
  switch (Index) {
    case TECHNOLOGY:
      return Technology;
    case HORZSIZE:
      // Pixels to millimetres at 25.4 to the inch, scaled by ten to stay in integers: 1024 * 254 /
      // 960 is about 271.
      return MulDiv(HorzRes, 254, LogPixelsX * 10);
    case VERTSIZE:
      return MulDiv(VertRes, 254, LogPixelsY * 10);
    case HORZRES:
      return HorzRes;
    case VERTRES:
      return VertRes;
    case BITSPIXEL:
      return BitsPixel;
    case PLANES:
      return 1;
    case NUMCOLORS:
      return -1;
    case RASTERCAPS:
      return 0x7E99;  // bitblt, stretch, DIB capable
    case LOGPIXELSX:
      return LogPixelsX;
    case LOGPIXELSY:
      return LogPixelsY;
    case PHYSICALWIDTH:
      return PhysicalWidth;
    case PHYSICALHEIGHT:
      return PhysicalHeight;
    case PHYSICALOFFSETX:
      return PhysicalOffsetX;
    case PHYSICALOFFSETY:
      return PhysicalOffsetY;
    default:
      return 0;
  }
}

TDeviceCaps TDeviceCaps::ForResolution(int Dpi, int Width, int Height) {
  TDeviceCaps C;
  C.LogPixelsX = C.LogPixelsY = Dpi;
  // Without a size, 1024 x 768 grows with the dpi, so the physical size stays the same: 192 dpi
  // gives 2048 pixels.
  C.HorzRes = Width > 0 ? Width : MulDiv(1024, Dpi, 96);
  C.VertRes = Height > 0 ? Height : MulDiv(768, Dpi, 96);
  return C;
}

TDeviceCaps ScreenDeviceCaps() {
  TDeviceCaps C = TDeviceCaps::ForResolution(GetScreenResolution());
  C.Technology = DT_RASDISPLAY;
  return C;
}

int GetScreenResolution() {
  // Loaded once, so the test and the result use the same value even if another thread changes it.
  const int Setting = ScreenDpiSetting.load();
  return Setting > 0 ? Setting : 96;
}

void SetScreenResolution(int Dpi) { ScreenDpiSetting.store(Dpi > 0 ? Dpi : 0); }

}  // namespace quillamy
