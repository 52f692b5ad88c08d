#include "platform/graphics/cairo_font_faces.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/fonts/font_face.h"

namespace quillamy {

namespace {

struct TEntry {
  FT_Face Face = nullptr;
  cairo_font_face_t* Cairo = nullptr;
};

struct TCache {
  std::mutex Lock;
  FT_Library Library = nullptr;
  std::map<std::tuple<std::string, int, int>, TEntry> Faces;

  ~TCache() { Clear(); }
  void Clear() {
    for (auto& [Key, E] : Faces) {
      // Cairo may still hold the face through cached scaled fonts; the user-data release
      // below frees the FreeType face when cairo lets go of it.
      cairo_font_face_destroy(E.Cairo);
    }
    Faces.clear();
  }
};

TCache& Cache() {
  static TCache C;
  return C;
}

const cairo_user_data_key_t FaceKey{};

}  // namespace

cairo_font_face_t* CairoFontFaceFor(const TFontFace& Face, bool SynthesizeBold, bool SynthesizeOblique) {
  TCache& C = Cache();
  std::lock_guard<std::mutex> Guard(C.Lock);
  int Synth = (SynthesizeBold ? 1 : 0) | (SynthesizeOblique ? 2 : 0);
  auto Key = std::make_tuple(Face.FileName().string(), Face.FaceIndex(), Synth);
  auto It = C.Faces.find(Key);
  if (It != C.Faces.end()) return It->second.Cairo;
  if (!C.Library && FT_Init_FreeType(&C.Library) != 0) return nullptr;
  FT_Face Ft = nullptr;
  if (FT_New_Face(C.Library, Face.FileName().c_str(), Face.FaceIndex(), &Ft) != 0) return nullptr;
  cairo_font_face_t* Cf = cairo_ft_font_face_create_for_ft_face(Ft, FT_LOAD_NO_HINTING);
  if (cairo_font_face_set_user_data(Cf, &FaceKey, Ft, [](void* P) { FT_Done_Face(static_cast<FT_Face>(P)); }) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(Cf);
    FT_Done_Face(Ft);
    return nullptr;
  }
  unsigned Flags =
      (SynthesizeBold ? CAIRO_FT_SYNTHESIZE_BOLD : 0) | (SynthesizeOblique ? CAIRO_FT_SYNTHESIZE_OBLIQUE : 0);
  if (Flags) cairo_ft_font_face_set_synthesize(Cf, Flags);
  C.Faces[Key] = {Ft, Cf};
  return Cf;
}

void ResetCairoFontFaces() {
  TCache& C = Cache();
  std::lock_guard<std::mutex> Guard(C.Lock);
  C.Clear();
}

}  // namespace quillamy
