// Cairo font faces over the very font files (and face indexes) the font layer measures with,
// opened once through FreeType with hinting off, so painted glyphs match measured advances.
#pragma once

#include <cairo.h>

#include <filesystem>

namespace quillamy {

class TFontFace;

// Borrowed: valid as long as the process. Null when the file cannot be opened.
cairo_font_face_t* CairoFontFaceFor(const TFontFace& Face, bool SynthesizeBold, bool SynthesizeOblique);

}  // namespace quillamy
