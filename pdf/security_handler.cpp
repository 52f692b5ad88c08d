/*
 * Derives the password entries and keys of an RC4-protected PDF and encrypts strings under them.
 * The order is fixed by the data: the owner value comes from the two passwords, the file key from
 * the user password, that owner value, the permissions and the file ID, and the user value from
 * the file key. Each string is then encrypted under a key made from the file key and its object's
 * number. The derivations hash password bytes as given; none of them calls PasswordBytes, so that
 * conversion is the caller's step.
 */
#include "pdf/security_handler.h"

#include <algorithm>
#include <iterator>

#include "pdf/md5.h"
#include "pdf/rc4.h"
#include "pdf/writer_utils.h"
#include "platform/base/code_pages.h"
#include "platform/base/int_text.h"
#include "platform/base/random.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

const uint8_t PasswordPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                     0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                     0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

namespace {

std::string Rc4(const std::string& Key, const std::string& Data) {
  TRC4Context C;
  RC4Init(C, Key.data(), static_cast<int>(Key.size()));
  std::string Out(Data.size(), '\0');
  RC4Crypt(C, Data.data(), Out.data(), Data.size());
  return Out;
}

std::string Md5Bytes(const std::string& Data) {
  const TMD5Digest D = MD5Buffer(Data.data(), Data.size());
  return std::string(D.begin(), D.end());
}

// Gives each extra RC4 pass its own key by XORing every byte with the pass number; the first pass
// uses the plain key.
std::string XorKey(const std::string& Key, int I) {
  std::string K = Key;
  for (char& C : K) C = static_cast<char>(static_cast<uint8_t>(C) ^ I);
  return K;
}

}  // namespace

std::string HexToBytes(const std::string& Hex) {
  std::string Out;
  Out.reserve(Hex.size() / 2);
  for (size_t I = 0; I + 1 < Hex.size(); I += 2) {
    const int H = HexDigitValue(Hex[I]), L = HexDigitValue(Hex[I + 1]);
    Out += static_cast<char>(H < 0 || L < 0 ? 0 : H * 16 + L);
  }
  return Out;
}

std::string PasswordBytes(const std::string& Password) {
  if (!IsUtf8(Password)) return Password;
  // PDFDocEncoding's codes 0x80 to 0xA0; the others above 0x20 are Latin-1's (0xAD is none).
  static const char16_t High[] = {u'\u2022', u'\u2020', u'\u2021', u'\u2026', u'\u2014', u'\u2013', u'\u0192',
                                  u'\u2044', u'\u2039', u'\u203A', u'\u2212', u'\u2030', u'\u201E', u'\u201C',
                                  u'\u201D', u'\u2018', u'\u2019', u'\u201A', u'\u2122', u'\uFB01', u'\uFB02',
                                  u'\u0141', u'\u0152', u'\u0160', u'\u0178', u'\u017D', u'\u0131', u'\u0142',
                                  u'\u0153', u'\u0161', u'\u017E', 0,         u'\u20AC'};
  std::string Out;
  for (const char16_t C : Utf8ToUtf16(Password)) {
    // Codes in these ranges equal their PDFDocEncoding byte: U+00E9 goes out as 0xE9.
    if ((C >= 0x20 && C < 0x7F) || (C > 0xA0 && C <= 0xFF && C != 0xAD)) {
      Out += static_cast<char>(C);
      continue;
    }
    const char16_t* Found = std::find(std::begin(High), std::end(High), C);
    // The 0 in High marks the undefined byte 0x9F, and the test for C == 0 keeps a NUL from
    // matching it. One character without a byte returns the whole password unconverted, so the
    // result is not a mix of encodings.
    if (C == 0 || Found == std::end(High)) return Password;
    // The position in the table gives the byte: U+20AC stands at index 32 and becomes 0xA0.
    Out += static_cast<char>(0x80 + (Found - std::begin(High)));
  }
  return Out;
}

std::string PadPassword(const std::string& Password) {
  // An empty password becomes the padding alone; bytes after the 32nd have no effect.
  std::string P = Password.substr(0, 32);
  P.append(reinterpret_cast<const char*>(PasswordPadding), 32 - P.size());
  return P;
}

int32_t CalcPermissions(TPDFKeyLength KeyLength, TPDFCtiptoOptions Options) {
  // For kl128 the bits 0x100 to 0x800 start clear and are set by their options; for kl40 they are
  // already set and those four options are ignored. kl128 with only coPrint gives 0xFFFFF0C4,
  // which is -3900.
  uint32_t P = KeyLength == kl128 ? 0xFFFFF0C0u : 0xFFFFFFC0u;
  if (Options.Contains(coPrint)) P |= 0x04;
  if (Options.Contains(coModifyStructure)) P |= 0x08;
  if (Options.Contains(coCopyInformation)) P |= 0x10;
  if (Options.Contains(coModifyAnnotation)) P |= 0x20;
  if (KeyLength == kl128) {
    if (Options.Contains(coFillAnnotation)) P |= 0x100;
    if (Options.Contains(coExtractInfo)) P |= 0x200;
    if (Options.Contains(coAssemble)) P |= 0x400;
    if (Options.Contains(coPrintHi)) P |= 0x800;
  }
  return static_cast<int32_t>(P);
}

std::string CalcOwnerValue(const std::string& OwnerPassword, const std::string& UserPassword, TPDFKeyLength KeyLength) {
  std::string Digest = Md5Bytes(PadPassword(OwnerPassword.empty() ? UserPassword : OwnerPassword));
  // The number of extra rounds is part of the standard's algorithm; with another count readers
  // would derive a different key.
  if (KeyLength == kl128)
    for (int I = 0; I < 50; ++I) Digest = Md5Bytes(Digest);
  const std::string Key = Digest.substr(0, KeyLength == kl128 ? 16 : 5);
  // The user password is the data and the owner password makes the key, so a reader given the
  // owner password can recover the user password.
  std::string Value = Rc4(Key, PadPassword(UserPassword));
  if (KeyLength == kl128)
    for (int I = 1; I <= 19; ++I) Value = Rc4(XorKey(Key, I), Value);
  return Value;
}

std::string CalcFileKey(const std::string& UserPassword, const std::string& OwnerValue, int32_t Permissions,
                        const std::string& FileID, TPDFKeyLength KeyLength) {
  std::string Input = PadPassword(UserPassword) + OwnerValue;
  const uint32_t P = static_cast<uint32_t>(Permissions);
  // The permissions are hashed low byte first: -3900 goes in as C4 F0 FF FF. The same value must
  // stand in the file as /P, or readers compute another key.
  for (int I = 0; I < 4; ++I) Input += static_cast<char>((P >> (8 * I)) & 0xFF);
  // The ID is hashed as bytes, not as digits, and must be the one written to the file.
  Input += HexToBytes(FileID);
  std::string Digest = Md5Bytes(Input);
  if (KeyLength == kl128) {
    for (int I = 0; I < 50; ++I) Digest = Md5Bytes(Digest);
    return Digest;
  }
  return Digest.substr(0, 5);
}

std::string CalcUserValue(const std::string& FileKey, const std::string& FileID, TPDFKeyLength KeyLength) {
  const std::string Padding(reinterpret_cast<const char*>(PasswordPadding), 32);
  // The 40-bit form is the padding under the file key alone; the file ID enters only through that
  // key.
  if (KeyLength == kl40) return Rc4(FileKey, Padding);
  std::string Value = Rc4(FileKey, Md5Bytes(Padding + HexToBytes(FileID)));
  for (int I = 1; I <= 19; ++I) Value = Rc4(XorKey(FileKey, I), Value);
  TRandomGenerator& Random = RandomGenerator();
  for (int I = 0; I < 16; ++I) Value += static_cast<char>(32 + Random.Random(200));
  return Value;
}

std::string ObjectKey(const std::string& FileKey, bool KeyLength128, int ObjectNumber) {
  std::string K = FileKey;
  const uint32_t N = static_cast<uint32_t>(ObjectNumber);
  // Three low bytes of the object number, low byte first, then two zeros for generation 0: object
  // 258 appends 02 01 00 00 00.
  K += static_cast<char>(N & 0xFF);
  K += static_cast<char>((N >> 8) & 0xFF);
  K += static_cast<char>((N >> 16) & 0xFF);
  K += '\0';
  K += '\0';
  // The key is five bytes longer than the file key but at most 16: 5 gives 10, 16 stays 16.
  return Md5Bytes(K).substr(0, KeyLength128 ? 16 : 10);
}

std::string EncryptString(bool Enabled, const std::string& FileKey, bool KeyLength128, const std::string& Input,
                          int ObjectNumber) {
  if (!Enabled || Input.empty()) return Input;
  return Rc4(ObjectKey(FileKey, KeyLength128, ObjectNumber), Input);
}

std::string EncryptHexString(bool Enabled, const std::string& FileKey, bool KeyLength128, const std::string& Input,
                             int ObjectNumber) {
  if (!Enabled || Input.empty()) return Input;
  // The digits are decoded first, so the encryption covers the text's bytes and the result is
  // again valid hexadecimal.
  const std::string Bytes = EncryptString(true, FileKey, KeyLength128, HexToBytes(Input), ObjectNumber);
  std::string Out;
  Out.reserve(Bytes.size() * 2);
  for (char C : Bytes) Out += ByteToHex(static_cast<uint8_t>(C));
  return Out;
}

}  // namespace quillamy
