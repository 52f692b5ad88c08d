// Words to and from the encoding a dictionary file declares ("UTF-8", "ISO8859-1", "KOI8-R").
#pragma once

#include <filesystem>
#include <string>

namespace quillamy {

// False when the encoding is unknown or cannot hold every character of Word.
bool EncodeForDictionary(const std::string& Encoding, const std::u16string& Word, std::string& Out);
// Undecodable bytes become U+FFFD; an unknown encoding gives an empty text.
std::u16string DecodeFromDictionary(const std::string& Encoding, const std::string& Text);

// The libraries report no error for a missing dictionary file; they only know no words then.
bool DictionaryFileReadable(const std::filesystem::path& File);

}  // namespace quillamy
