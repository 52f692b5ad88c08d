// The cairo library, opened the first time something paints into pixels: a program that never
// does (the publisher, for most documents) neither loads it nor the display libraries it
// brings along. Every use goes through Cairo(): `Cairo().set_source_rgb(Cr, R, G, B)` calls
// cairo_set_source_rgb.
#pragma once

#include <cairo-ft.h>
#include <cairo.h>

// The functions of cairo the raster canvas uses, without their prefix.
// clang-format off
#define QUILLAMY_CAIRO_FUNCTIONS(X) \
  X(append_path) X(arc) X(arc_negative) X(clip) X(close_path) X(copy_path) X(create) X(curve_to) \
  X(destroy) X(fill) X(fill_preserve) X(font_face_destroy) X(font_face_set_user_data) \
  X(font_options_create) X(font_options_destroy) X(font_options_set_antialias) \
  X(font_options_set_hint_metrics) X(font_options_set_hint_style) \
  X(ft_font_face_create_for_ft_face) X(ft_font_face_set_synthesize) X(get_fill_rule) X(get_matrix) \
  X(get_source) X(has_current_point) X(identity_matrix) X(image_surface_create) \
  X(image_surface_create_for_data) X(image_surface_get_data) X(image_surface_get_stride) \
  X(line_to) X(matrix_init) X(matrix_init_scale) X(matrix_multiply) X(matrix_transform_point) \
  X(move_to) X(new_path) X(new_sub_path) X(paint) X(path_destroy) X(pattern_create_for_surface) \
  X(pattern_destroy) X(pattern_set_extend) X(pattern_set_filter) X(rectangle) X(restore) X(rotate) \
  X(save) X(scale) X(set_antialias) X(set_dash) X(set_fill_rule) X(set_font_face) \
  X(set_font_matrix) X(set_font_options) X(set_line_cap) X(set_line_join) X(set_line_width) \
  X(set_matrix) X(set_source) X(set_source_rgb) X(set_source_surface) X(show_glyphs) X(status) \
  X(stroke) X(stroke_preserve) X(surface_destroy) X(surface_flush) X(surface_mark_dirty) \
  X(surface_reference) X(surface_status) X(translate)
// clang-format on

namespace quillamy {

struct TCairoLibrary {
#define QUILLAMY_CAIRO_ENTRY(Name) decltype(&::cairo_##Name) Name = nullptr;
  QUILLAMY_CAIRO_FUNCTIONS(QUILLAMY_CAIRO_ENTRY)
#undef QUILLAMY_CAIRO_ENTRY
};

// Opens cairo on the first call; raises a failure of the system when it cannot be loaded.
const TCairoLibrary& Cairo();

}  // namespace quillamy
