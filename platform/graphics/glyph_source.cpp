/*
 * Packs a glyph source into a little-endian byte string and reads it back. The layout is a 16-byte
 * header (signature, flag word, unit count, cluster count), the UTF-16 units padded to a multiple
 * of four bytes, then two 32-bit words for each cluster. Both directions spell this layout out by
 * hand, so a change to one needs the same change in the other.
 */
#include "platform/graphics/glyph_source.h"

#include <cstring>

namespace quillamy {

namespace {
constexpr char Signature[4] = {'Q', 'G', 'S', '1'};

void Put32(std::string& S, uint32_t V) {
  for (int I = 0; I < 4; ++I) S.push_back(static_cast<char>((V >> (8 * I)) & 0xFF));
}

uint32_t Get32(const uint8_t* P) {
  return P[0] | (static_cast<uint32_t>(P[1]) << 8) | (static_cast<uint32_t>(P[2]) << 16) |
         (static_cast<uint32_t>(P[3]) << 24);
}
}  // namespace

std::string EncodeGlyphSource(const TGlyphSource& Source) {
  std::string S(Signature, 4);
  Put32(S, Source.RightToLeft ? 1 : 0);
  Put32(S, static_cast<uint32_t>(Source.Text.size()));
  Put32(S, static_cast<uint32_t>(Source.Clusters.size()));
  for (char16_t C : Source.Text) {
    S.push_back(static_cast<char>(C & 0xFF));
    S.push_back(static_cast<char>(C >> 8));
  }
  while (S.size() % 4) S.push_back('\0');
  for (const auto& [First, End] : Source.Clusters) {
    Put32(S, First);
    Put32(S, End);
  }
  return S;
}

std::optional<TGlyphSource> DecodeGlyphSource(const void* Data, size_t Size) {
  const uint8_t* P = static_cast<const uint8_t*>(Data);
  if (Size < 16 || std::memcmp(P, Signature, 4) != 0) return std::nullopt;
  TGlyphSource S;
  S.RightToLeft = (Get32(P + 4) & 1) != 0;
  const uint64_t N = Get32(P + 8), G = Get32(P + 12);
  // Mirrors the encoder's padding: 3 units take 6 bytes, and (6 + 3) & ~3 gives 8.
  const uint64_t TextBytes = (2 * N + 3) & ~uint64_t{3};
  // The 32-bit counts are widened to 64 bits, so this sum cannot wrap, and it is tested before the
  // counts size anything.
  if (16 + TextBytes + 8 * G > Size) return std::nullopt;
  S.Text.resize(N);
  for (uint64_t I = 0; I < N; ++I) S.Text[I] = static_cast<char16_t>(P[16 + 2 * I] | (P[17 + 2 * I] << 8));
  const uint8_t* C = P + 16 + TextBytes;
  for (uint64_t I = 0; I < G; ++I) {
    const uint32_t First = Get32(C + 8 * I), End = Get32(C + 8 * I + 4);
    if (First > End || End > N) return std::nullopt;
    S.Clusters.emplace_back(First, End);
  }
  return S;
}

}  // namespace quillamy
