// Reduction of any picture to at most 256 colours for GIF files: a choice of palette and an
// error-diffusion (or nearest-colour) mapping onto it. The enumerations keep the order in
// which the settings store them.
#pragma once

#include "platform/graphics/codecs/pixel_buffer.h"

namespace quillamy {

enum TColorReduction {
  rmNone,             // the picture's own colours when there are 256 or fewer, else as rmQuantize
  rmWindows20,        // the 20 static system colours
  rmWindows256,       // the system colours, a 6x6x6 cube and a grey ramp
  rmWindowsGray,      // black, dark grey, light grey, white
  rmMonochrome,       // black and white
  rmGrayScale,        // 256 greys
  rmNetscape,         // the 6x6x6 cube of web colours
  rmQuantize,         // a median-cut palette of 256 colours
  rmQuantizeWindows,  // 236 median-cut colours and the 20 system colours
  rmPalette           // the picture's own palette when it has one, else as rmQuantize
};

enum TDitherMode { dmNearest, dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes };

// An 8-bit picture whose palette has at most 256 entries.
TPixelBuffer ReduceColors(const TPixelBuffer& Source, TColorReduction Reduction, TDitherMode Dither);

// The fixed palettes above, for tests and callers that need them.
std::vector<TRGBQuad> FixedReductionPalette(TColorReduction Reduction);

}  // namespace quillamy
