// Owners for cairo objects, so that a throw between creating and releasing one never leaks it.
#pragma once

#include <memory>

#include "platform/graphics/cairo_library.h"

namespace quillamy {

struct TCairoRelease {
  void operator()(cairo_t* P) const { Cairo().destroy(P); }
  void operator()(cairo_surface_t* P) const { Cairo().surface_destroy(P); }
  void operator()(cairo_pattern_t* P) const { Cairo().pattern_destroy(P); }
  void operator()(cairo_path_t* P) const { Cairo().path_destroy(P); }
  void operator()(cairo_font_face_t* P) const { Cairo().font_face_destroy(P); }
  void operator()(cairo_font_options_t* P) const { Cairo().font_options_destroy(P); }
};

template <class T>
using TCairoPtr = std::unique_ptr<T, TCairoRelease>;

}  // namespace quillamy
