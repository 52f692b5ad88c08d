// Little-endian fields of the Windows picture formats.
#pragma once

#include <cstdint>
#include <string>

namespace quillamy {

// Built from single bytes, so neither alignment nor host byte order matters. Callers check the
// length.
inline uint16_t GetU16LE(const uint8_t* P) { return static_cast<uint16_t>(P[0] | (P[1] << 8)); }
// The top byte is widened first, as shifting 128 or more by 24 would overflow int.
inline uint32_t GetU32LE(const uint8_t* P) { return P[0] | (P[1] << 8) | (P[2] << 16) | (uint32_t(P[3]) << 24); }
inline void PutU16LE(std::string& S, uint16_t V) {
  S.push_back(static_cast<char>(V & 0xFF));
  S.push_back(static_cast<char>(V >> 8));
}
inline void PutU32LE(std::string& S, uint32_t V) {
  for (int I = 0; I < 4; ++I) S.push_back(static_cast<char>((V >> (8 * I)) & 0xFF));
}

}  // namespace quillamy
