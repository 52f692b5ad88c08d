// The standard security handler: revision 2 (40-bit keys) and revision 3 (128-bit keys).
// Derives /P, /O, /U and the file key from the passwords, and encrypts each string and stream
// with RC4 under its object's key (generation 0).
#pragma once

#include <cstdint>
#include <string>

#include "pdf/pdf_types.h"

namespace quillamy {

// The 32 bytes of the published password padding.
extern const uint8_t PasswordPadding[32];

// The bytes a password (UTF-8) is hashed as. PDFDocEncoding when it has every character, as the
// standard asks and readers convert what is typed; else its UTF-8 bytes as they are, since no
// encoding of these revisions holds them and readers that do not convert (qpdf, poppler) take
// the typed bytes. Bytes that are not UTF-8 are taken as they are.
std::string PasswordBytes(const std::string& Password);

// The first 32 bytes of Password followed by as many leading bytes of the padding as make 32.
std::string PadPassword(const std::string& Password);

// The /P value for the key length and options, as a signed 32-bit integer.
int32_t CalcPermissions(TPDFKeyLength KeyLength, TPDFCtiptoOptions Options);

// The 32 bytes of /O. An empty owner password stands for the user password, so that a file
// protected with only a user password does not open with owner rights for everyone.
std::string CalcOwnerValue(const std::string& OwnerPassword, const std::string& UserPassword, TPDFKeyLength KeyLength);

// The file key: 5 bytes (kl40) or 16 bytes (kl128). FileID is 32 hexadecimal digits.
std::string CalcFileKey(const std::string& UserPassword, const std::string& OwnerValue, int32_t Permissions,
                        const std::string& FileID, TPDFKeyLength KeyLength);

// The 32 bytes of /U. For kl128 the last 16 bytes are arbitrary, drawn from the injectable
// random generator in 32..231.
std::string CalcUserValue(const std::string& FileKey, const std::string& FileID, TPDFKeyLength KeyLength);

// The RC4 key of one object: 10 bytes (kl40) or 16 bytes (kl128).
std::string ObjectKey(const std::string& FileKey, bool KeyLength128, int ObjectNumber);

// Input unchanged when not Enabled or empty; else encrypted byte for byte.
std::string EncryptString(bool Enabled, const std::string& FileKey, bool KeyLength128, const std::string& Input,
                          int ObjectNumber);
// Input is hexadecimal digit pairs (an odd last digit is ignored); answers the encrypted bytes
// as upper-case hexadecimal text.
std::string EncryptHexString(bool Enabled, const std::string& FileKey, bool KeyLength128, const std::string& Input,
                             int ObjectNumber);

// 16 bytes from 32 hexadecimal digits (pairs that are not hexadecimal read as 0).
std::string HexToBytes(const std::string& Hex);

}  // namespace quillamy
