// RC4 stream cipher as the standard security handler of PDF uses it. Every encryption starts
// from a fresh RC4Init.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillamy {

struct TRC4Context {
  uint8_t State[256];
};

// A KeyLength outside 1..256 raises TPDFException "RC4: Invalid key length".
void RC4Init(TRC4Context& Context, const void* Key, int KeyLength);
// XORs Count bytes with the keystream, which starts again at its initial indices on every
// call. Source and Dest may be the same buffer.
void RC4Crypt(const TRC4Context& Context, const void* Source, void* Dest, size_t Count);

}  // namespace quillamy
