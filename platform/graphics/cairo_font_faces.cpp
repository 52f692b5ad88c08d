#include "platform/graphics/cairo_font_faces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/fonts/font_face.h"
#include "platform/graphics/cairo_library.h"
#include "platform/graphics/cairo_owners.h"

namespace quillamy {

namespace {

struct TDoneFace {
  void operator()(FT_Face Face) const { FT_Done_Face(Face); }
};

struct TCache {
  std::mutex Lock;
  FT_Library Library = nullptr;
  // Cairo may still hold a face through cached scaled fonts after the cache lets go; the
  // user-data release below frees the FreeType face when cairo lets go of it too.
  std::map<std::tuple<std::string, int, int>, TCairoPtr<cairo_font_face_t>> Faces;

  ~TCache() { Clear(); }
  void Clear() { Faces.clear(); }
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
  if (It != C.Faces.end()) return It->second.get();
  if (!C.Library && FT_Init_FreeType(&C.Library) != 0) return nullptr;
  FT_Face Opened = nullptr;
  if (FT_New_Face(C.Library, Face.FileName().c_str(), Face.FaceIndex(), &Opened) != 0) return nullptr;
  std::unique_ptr<FT_FaceRec_, TDoneFace> Ft(Opened);
  TCairoPtr<cairo_font_face_t> Cf(Cairo().ft_font_face_create_for_ft_face(Ft.get(), FT_LOAD_NO_HINTING));
  if (Cairo().font_face_set_user_data(Cf.get(), &FaceKey, Ft.get(),
                                      [](void* P) { FT_Done_Face(static_cast<FT_Face>(P)); }) != CAIRO_STATUS_SUCCESS)
    return nullptr;
  Ft.release();  // cairo releases it with the face now
  unsigned Flags =
      (SynthesizeBold ? CAIRO_FT_SYNTHESIZE_BOLD : 0) | (SynthesizeOblique ? CAIRO_FT_SYNTHESIZE_OBLIQUE : 0);
  if (Flags) Cairo().ft_font_face_set_synthesize(Cf.get(), Flags);
  cairo_font_face_t* Borrowed = Cf.get();
  C.Faces[Key] = std::move(Cf);
  return Borrowed;
}

}  // namespace quillamy
