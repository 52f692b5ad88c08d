/*
 * Checks MD5 and RC4 against fixed expected results, then the calling rules that such vectors do
 * not show. MD5 runs in one call or as init, updates and final, and both ways must agree. RC4
 * needs its context set up from the key before it can crypt.
 */
#include <gtest/gtest.h>

#include "pdf/md5.h"
#include "pdf/rc4.h"
#include "platform/base/exceptions.h"

using namespace quillamy;

TEST(MD5, PassesTheRfc1321Suite) {
  const struct {
    const char* Input;
    const char* Digest;
  } Cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& C : Cases) EXPECT_EQ(MD5String(C.Input), C.Digest) << C.Input;
}

TEST(MD5, GivesTheSameDigestWhateverTheUpdatePieces) {
  std::string Long(1000, 'x');
  for (size_t I = 0; I < Long.size(); ++I) Long[I] = static_cast<char>(I * 31);
  TMD5Context C;
  MD5Init(C);
  // Steps grow by one, so pieces cross MD5's 64-byte blocks at shifting places. Steps 1 to 44 add
  // up to 990; the next, 45, is cut to the last 10 bytes.
  for (size_t P = 0, Step = 1; P < Long.size(); P += Step, Step = Step % 70 + 1)
    MD5Update(C, Long.data() + P, std::min(Step, Long.size() - P));
  TMD5Digest D;
  MD5Final(D, C);
  EXPECT_EQ(MD5DigestToHex(D), MD5String(Long));
}

namespace {
std::string Rc4Hex(const std::string& Key, const std::string& Text) {
  TRC4Context C;
  RC4Init(C, Key.data(), static_cast<int>(Key.size()));
  std::string Out(Text.size(), '\0');
  RC4Crypt(C, Text.data(), Out.data(), Text.size());
  static const char D[] = "0123456789ABCDEF";
  std::string Hex;
  // Unsigned, so that B >> 4 stays within 0 to 15 for bytes from 0x80 up.
  for (unsigned char B : Out) {
    Hex += D[B >> 4];
    Hex += D[B & 15];
  }
  return Hex;
}
}  // namespace

TEST(RC4, MatchesKnownVectors) {
  EXPECT_EQ(Rc4Hex("Key", "Plaintext"), "BBF316E8D940AF0AD3");
  EXPECT_EQ(Rc4Hex("Wiki", "pedia"), "1021BF0420");
  EXPECT_EQ(Rc4Hex("Secret", "Attack at dawn"), "459448701A190F4FA514250A38D4");
}

TEST(RC4, RestartsTheKeystreamOnEveryCallAndWorksInPlace) {
  TRC4Context C;
  RC4Init(C, "Key", 3);
  char Buf[] = "Plaintext";
  RC4Crypt(C, Buf, Buf, 9);
  // RC4 XORs the text with its keystream, so the same keystream a second time gives the text back;
  // one that ran on would not. A length of 9 leaves the terminator alone.
  RC4Crypt(C, Buf, Buf, 9);
  EXPECT_STREQ(Buf, "Plaintext");
}

TEST(RC4, RefusesBadKeyLengths) {
  TRC4Context C;
  // Longer than the lengths tried, so even 257 stays inside the buffer.
  const std::string Key(300, 'k');
  for (int Len : {0, -1, 257}) {
    try {
      RC4Init(C, Key.data(), Len);
      FAIL() << Len;
    } catch (const TPDFException& E) {
      EXPECT_STREQ(E.what(), "RC4: Invalid key length");
    }
  }
  EXPECT_NO_THROW(RC4Init(C, Key.data(), 256));
}
