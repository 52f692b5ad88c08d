/*
 * Computes MD5 digests of byte sequences, in one call or piece by piece, and renders them as hex
 * text. A context carries the running state between calls: it must be initialised first, may then
 * be fed any number of times, and is finished once. Input gathers in a 64-byte buffer, and each
 * time that fills, the block is mixed into the four state words. Finishing feeds the padding and
 * length through the same update path, so the last block needs no separate handling.
 */
#include "pdf/md5.h"

#include <algorithm>
#include <cstring>

namespace quillamy {

namespace {

// N must stay within 1 to 31, since shifting a 32-bit value by 32 is undefined; the shift table
// holds 4 to 23.
inline uint32_t RotateLeft(uint32_t X, int N) { return (X << N) | (X >> (32 - N)); }

constexpr uint32_t T[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

void MD5Transform(uint32_t State[4], const uint8_t Block[64]) {
  uint32_t X[16];
  // Assembling words byte by byte gives the same result on any host byte order and needs no
  // alignment of Block.
  for (int I = 0; I < 16; ++I)
    X[I] = uint32_t(Block[I * 4]) | uint32_t(Block[I * 4 + 1]) << 8 | uint32_t(Block[I * 4 + 2]) << 16 |
           uint32_t(Block[I * 4 + 3]) << 24;
  uint32_t A = State[0], B = State[1], C = State[2], D = State[3];
  for (int I = 0; I < 64; ++I) {
    const int Round = I / 16;
    uint32_t F;
    int K;
    switch (Round) {
      case 0:
        F = (B & C) | (~B & D);
        K = I;
        break;  // F
      case 1:
        F = (B & D) | (C & ~D);
        K = (5 * I + 1) % 16;
        break;  // G
      case 2:
        F = B ^ C ^ D;
        K = (3 * I + 5) % 16;
        break;  // H
      default:
        F = C ^ (B | ~D);
        K = (7 * I) % 16;
        break;  // I
    }
    // F was computed from the old values, so the words can now move along; Temp keeps the old D,
    // which the next line overwrites.
    const uint32_t Temp = D;
    D = C;
    C = B;
    B = B + RotateLeft(A + F + X[K] + T[I], Shifts[Round][I % 4]);
    A = Temp;
  }
  State[0] += A;
  State[1] += B;
  State[2] += C;
  State[3] += D;
}

}  // namespace

void MD5Init(TMD5Context& Context) {
  Context.State[0] = 0x67452301;
  Context.State[1] = 0xefcdab89;
  Context.State[2] = 0x98badcfe;
  Context.State[3] = 0x10325476;
  Context.BitCount = 0;
  Context.BufferLen = 0;
}

void MD5Update(TMD5Context& Context, const void* Buffer, size_t Length) {
  const auto* P = static_cast<const uint8_t*>(Buffer);
  Context.BitCount += uint64_t(Length) * 8;
  while (Length > 0) {
    // BufferLen is below 64 here, so N is at least 1 and the loop advances. With 60 bytes held and
    // 10 given, it copies 4, transforms, then copies 6.
    const size_t N = std::min<size_t>(64 - Context.BufferLen, Length);
    std::memcpy(Context.Buffer + Context.BufferLen, P, N);
    Context.BufferLen += static_cast<uint32_t>(N);
    P += N;
    Length -= N;
    if (Context.BufferLen == 64) {
      MD5Transform(Context.State, Context.Buffer);
      Context.BufferLen = 0;
    }
  }
}

void MD5Final(TMD5Digest& Digest, TMD5Context& Context) {
  // Taken before padding, because MD5Update counts the padding bytes too.
  const uint64_t Bits = Context.BitCount;
  static const uint8_t Padding[64] = {0x80};
  // Pads to 56 modulo 64, leaving 8 bytes for the length; at least one byte is always added. 3
  // bytes held take 53, while 56 held take 64 and spill into another block.
  const size_t PadLen = Context.BufferLen < 56 ? 56 - Context.BufferLen : 120 - Context.BufferLen;
  MD5Update(Context, Padding, PadLen);
  uint8_t Length[8];
  for (int I = 0; I < 8; ++I) Length[I] = static_cast<uint8_t>(Bits >> (8 * I));
  MD5Update(Context, Length, 8);
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J) Digest[I * 4 + J] = static_cast<uint8_t>(Context.State[I] >> (8 * J));
  // The zeroed state is not a valid start: MD5Init must run before the context is used again.
  std::memset(&Context, 0, sizeof Context);
}

TMD5Digest MD5Buffer(const void* Buffer, size_t Length) {
  TMD5Context C;
  MD5Init(C);
  MD5Update(C, Buffer, Length);
  TMD5Digest D;
  MD5Final(D, C);
  return D;
}

std::string MD5DigestToHex(const TMD5Digest& Digest) {
  static const char Digits[] = "0123456789abcdef";
  std::string S;
  S.reserve(32);
  for (uint8_t B : Digest) {
    S += Digits[B >> 4];
    S += Digits[B & 15];
  }
  return S;
}

std::string MD5String(const std::string& S) { return MD5DigestToHex(MD5Buffer(S.data(), S.size())); }

}  // namespace quillamy
