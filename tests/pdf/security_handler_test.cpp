/*
 * Checks the password, key and encryption values of the PDF security handler against values
 * rebuilt from plain MD5 and RC4. The 40-bit tests follow the chain step by step: padded password,
 * owner value, file key, user value, and then a separate key for each object. For the 128-bit
 * owner value, user value and keys the tests look at lengths, byte ranges and relations instead of
 * exact bytes.
 */
#include "pdf/security_handler.h"

#include <gtest/gtest.h>

#include "pdf/md5.h"
#include "pdf/rc4.h"
#include "pdf/writer_utils.h"
#include "platform/base/random.h"

using namespace quillamy;

namespace {
const std::string Padding(reinterpret_cast<const char*>(PasswordPadding), 32);

std::string Md5(const std::string& S) {
  const TMD5Digest D = MD5Buffer(S.data(), S.size());
  return std::string(D.begin(), D.end());
}
std::string Rc4(const std::string& Key, const std::string& S) {
  // A new context for each call starts the key stream from its beginning, so equal keys and input
  // give equal output.
  TRC4Context C;
  RC4Init(C, Key.data(), static_cast<int>(Key.size()));
  std::string Out(S.size(), '\0');
  RC4Crypt(C, S.data(), Out.data(), S.size());
  return Out;
}
const std::string FileID = "0123456789abcdef0123456789abcdef";
}  // namespace

TEST(SecurityHandler, PermissionValues) {
  // -64 is 0xFFFFFFC0, with the low six bits clear. Printing adds 4 and gives -60, copying adds 16
  // and gives -44.
  EXPECT_EQ(CalcPermissions(kl40, {}), -64);
  EXPECT_EQ(CalcPermissions(kl40, {coPrint}), -60);
  EXPECT_EQ(CalcPermissions(kl40, {coPrint, coCopyInformation}), -44);
  // The 128-bit bits do not exist at revision 2.
  EXPECT_EQ(CalcPermissions(kl40, {coPrintHi, coAssemble, coExtractInfo, coFillAnnotation}), -64);
  // -3904 is 0xFFFFF0C0: here the four bits of 0xF00 start out clear as well. Granting everything
  // adds 0x3C and 0xF00, which leaves -4.
  EXPECT_EQ(CalcPermissions(kl128, {}), -3904);
  EXPECT_EQ(CalcPermissions(kl128, {coPrint, coModifyStructure, coCopyInformation, coModifyAnnotation, coPrintHi,
                                    coFillAnnotation, coExtractInfo, coAssemble}),
            -4);
}

TEST(SecurityHandler, PadsPasswords) {
  EXPECT_EQ(PadPassword(""), Padding);
  // Three typed bytes and the first 29 of the padding make 32; longer passwords are cut to 32.
  EXPECT_EQ(PadPassword("abc"), "abc" + Padding.substr(0, 29));
  EXPECT_EQ(PadPassword(std::string(40, 'x')), std::string(32, 'x'));
}

// Passwords come as typed (UTF-8); they are hashed in PDFDocEncoding where it holds them.
TEST(SecurityHandler, PasswordBytes) {
  const struct {
    const char *Typed, *Hashed;
  } Cases[] = {
      {"secret", "secret"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\xA2", "caf\xE9 \xA0 \x80"},  // café € •: Latin-1 and the 0x80 row
      {"\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C",
       "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C"},  // пароль: no code there, UTF-8 as typed
      {"caf\xC3\xA9 \xD0\xBF", "caf\xC3\xA9 \xD0\xBF"},      // one character without a code: all UTF-8
      {"caf\xE9", "caf\xE9"},                                // not UTF-8: the bytes as they are
  };
  for (const auto& C : Cases) EXPECT_EQ(PasswordBytes(C.Typed), C.Hashed) << C.Typed;
}

TEST(SecurityHandler, OwnerValueOfEmptyPasswordsAt40Bits) {
  // The key is the first 5 bytes of the MD5 of the padded owner password, and it encrypts the
  // padded user password. With both empty, the padding serves as both.
  EXPECT_EQ(CalcOwnerValue("", "", kl40), Rc4(Md5(Padding).substr(0, 5), Padding));
}

TEST(SecurityHandler, EmptyOwnerPasswordStandsForTheUserPassword) {
  for (TPDFKeyLength K : {kl40, kl128}) {
    EXPECT_EQ(CalcOwnerValue("", "secret", K), CalcOwnerValue("secret", "secret", K));
    EXPECT_NE(CalcOwnerValue("", "secret", K), CalcOwnerValue("owner", "secret", K));
  }
}

TEST(SecurityHandler, FileKeyAndUserValueAt40Bits) {
  const std::string O = CalcOwnerValue("", "", kl40);
  const std::string Key = CalcFileKey("", O, -64, FileID, kl40);
  ASSERT_EQ(Key.size(), 5u);
  // The hash takes the password, owner value, permissions and file identifier in this order. -64
  // goes in low byte first as C0 FF FF FF, and the identifier as 16 bytes, not as its 32 hex
  // digits.
  std::string In = Padding + O + std::string("\xC0\xFF\xFF\xFF", 4) + HexToBytes(FileID);
  EXPECT_EQ(Key, Md5(In).substr(0, 5));
  EXPECT_EQ(CalcUserValue(Key, FileID, kl40), Rc4(Key, Padding));
}

TEST(SecurityHandler, UserValueAt128BitsEndsWithPrintableRandomBytes) {
  SetRandomGenerator(std::make_unique<TSeededRandomGenerator>(7));
  const std::string O = CalcOwnerValue("o", "u", kl128);
  const std::string Key = CalcFileKey("u", O, -4, FileID, kl128);
  ASSERT_EQ(Key.size(), 16u);
  const std::string U = CalcUserValue(Key, FileID, kl128);
  ASSERT_EQ(U.size(), 32u);
  // Only the second half of the value is random filler, so the range is checked from byte 16 on.
  for (size_t I = 16; I < 32; ++I) {
    EXPECT_GE(static_cast<uint8_t>(U[I]), 32);
    EXPECT_LE(static_cast<uint8_t>(U[I]), 231);
  }
  SetRandomGenerator(nullptr);
}

TEST(SecurityHandler, EachObjectHasItsOwnKey) {
  const std::string FileKey = "\x01\x02\x03\x04\x05";
  // Three bytes of object number, low byte first, and two zero bytes follow the file key. The
  // object key is 5 bytes longer than the file key, here 10.
  EXPECT_EQ(ObjectKey(FileKey, false, 7), Md5(FileKey + std::string("\x07\x00\x00\x00\x00", 5)).substr(0, 10));
  const std::string In = "Hello (world)";
  const std::string A = EncryptString(true, FileKey, false, In, 7);
  const std::string B = EncryptString(true, FileKey, false, In, 8);
  EXPECT_EQ(A, Rc4(ObjectKey(FileKey, false, 7), In));
  EXPECT_EQ(A.size(), In.size());
  EXPECT_EQ(B.size(), In.size());
  EXPECT_NE(A, B);
  EXPECT_EQ(EncryptString(false, FileKey, false, In, 7), In);
  EXPECT_EQ(EncryptString(true, FileKey, false, "", 7), "");
  // 16 + 5 would be 21, but an object key stops at 16 bytes.
  EXPECT_EQ(ObjectKey(std::string(16, 'k'), true, 0x123456).size(), 16u);
}

TEST(SecurityHandler, HexStringsComeBackAsUpperCaseHex) {
  const std::string FileKey = "\x01\x02\x03\x04\x05";
  const std::string Out = EncryptHexString(true, FileKey, false, "FEFF0041", 3);
  ASSERT_EQ(Out.size(), 8u);
  // The length is given because the third byte is zero and would end a C string.
  const std::string Bytes = EncryptString(true, FileKey, false, std::string("\xFE\xFF\x00\x41", 4), 3);
  std::string Expected;
  for (char C : Bytes) Expected += ByteToHex(static_cast<uint8_t>(C));
  EXPECT_EQ(Out, Expected);
  // Seven digits hold three whole bytes, which come back as six digits.
  EXPECT_EQ(EncryptHexString(true, FileKey, false, "FEFF004", 3).size(), 6u);  // odd digit ignored
  EXPECT_EQ(EncryptHexString(false, FileKey, false, "FEFF0041", 3), "FEFF0041");
}
