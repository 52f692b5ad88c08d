// A font program opened by FreeType, a reader we did not write: the tests ask it whether our
// embedded fonts load and which glyphs have outlines.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>

namespace quillamy::testing {

class TFreeTypeFont {
 public:
  explicit TFreeTypeFont(std::string Data) : Data_(std::move(Data)) {
    EXPECT_EQ(FT_Init_FreeType(&Library_), 0);
    Error = FT_New_Memory_Face(Library_, reinterpret_cast<const FT_Byte*>(Data_.data()),
                               static_cast<FT_Long>(Data_.size()), 0, &Face);
  }
  ~TFreeTypeFont() {
    if (!Error) FT_Done_Face(Face);
    FT_Done_FreeType(Library_);
  }
  TFreeTypeFont(const TFreeTypeFont&) = delete;
  TFreeTypeFont& operator=(const TFreeTypeFont&) = delete;

  // Points of the glyph's outline, components included; -1 when it does not load.
  int Points(unsigned Glyph) {
    if (FT_Load_Glyph(Face, Glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING)) return -1;
    return Face->glyph->outline.n_points;
  }
  unsigned CharIndex(FT_ULong Code, FT_Encoding Encoding = FT_ENCODING_UNICODE) {
    FT_Select_Charmap(Face, Encoding);
    return FT_Get_Char_Index(Face, Code);
  }
  FT_Error Error = 0;
  FT_Face Face = nullptr;

 private:
  std::string Data_;
  FT_Library Library_ = nullptr;
};

}  // namespace quillamy::testing
