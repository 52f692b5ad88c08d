/*
 * Key setup mixes the key into a 256-byte permutation, and encryption walks a private copy of it,
 * XORing the resulting keystream onto the data; the same call therefore also decrypts.
 */
#include "pdf/rc4.h"

#include "platform/base/exceptions.h"

namespace quillamy {

void RC4Init(TRC4Context& Context, const void* Key, int KeyLength) {
  if (KeyLength < 1 || KeyLength > 256) throw TPDFException("RC4: Invalid key length");
  const auto* K = static_cast<const uint8_t*>(Key);
  for (int I = 0; I < 256; ++I) Context.State[I] = static_cast<uint8_t>(I);
  uint8_t J = 0;
  for (int I = 0; I < 256; ++I) {
    // The key repeats as often as needed to cover all 256 steps, and the cast wraps J at 256.
    J = static_cast<uint8_t>(J + Context.State[I] + K[I % KeyLength]);
    const uint8_t T = Context.State[I];
    Context.State[I] = Context.State[J];
    Context.State[J] = T;
  }
}

void RC4Crypt(const TRC4Context& Context, const void* Source, void* Dest, size_t Count) {
  // Swaps go to this copy, so one Context can serve several calls.
  uint8_t S[256];
  for (int I = 0; I < 256; ++I) S[I] = Context.State[I];
  const auto* In = static_cast<const uint8_t*>(Source);
  auto* Out = static_cast<uint8_t*>(Dest);
  uint8_t I = 0, J = 0;
  for (size_t N = 0; N < Count; ++N) {
    I = static_cast<uint8_t>(I + 1);
    J = static_cast<uint8_t>(J + S[I]);
    const uint8_t T = S[I];
    S[I] = S[J];
    S[J] = T;
    Out[N] = In[N] ^ S[static_cast<uint8_t>(S[I] + S[J])];
  }
}

}  // namespace quillamy
