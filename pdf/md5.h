// MD5 message digest (RFC 1321), as the standard security handler and the file identifier
// need it. Small and fully defined by the RFC, so it lives here rather than pulling in a crypto
// library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace quillamy {

using TMD5Digest = std::array<uint8_t, 16>;

struct TMD5Context {
  uint32_t State[4];
  uint64_t BitCount;
  uint8_t Buffer[64];
  uint32_t BufferLen;
};

void MD5Init(TMD5Context& Context);
void MD5Update(TMD5Context& Context, const void* Buffer, size_t Length);
// Clears the context afterwards.
void MD5Final(TMD5Digest& Digest, TMD5Context& Context);
TMD5Digest MD5Buffer(const void* Buffer, size_t Length);
// 32 lower-case hexadecimal digits.
std::string MD5DigestToHex(const TMD5Digest& Digest);
std::string MD5String(const std::string& S);

}  // namespace quillamy
