// Item text in both stored forms (8-bit in a code page, or raw UTF-16LE bytes flagged by
// rvifUnicodeText) treated alike: lengths, copies, insertion and deletion in characters;
// conversions; charset tables; text-file kinds; display text; HTML encoding of raw text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/rv_types.h"

namespace quillamy {

class TFontInfo;

// The engine always uses the wide-character paths.
constexpr bool IsWinNTPlatform = true;

// Raw UTF-16 text must hold whole code units: "Can't perform Unicode operation" otherwise.
void CheckUnicodeTextLength(size_t ByteLength);
[[noreturn]] void RaiseUnicodeError();

// Positions are 1-based characters; ranges past the end are cut, inserting past the end appends.
int GetItemTextLength(const std::string& Text, TRVItemOptions ItemOptions);
std::string CopyItemText(const std::string& Text, int From, int Count, TRVItemOptions ItemOptions);
// The part of item ItemNo's text that a save of items StartItemNo..EndItemNo writes: from
// StartOffs on the first item, up to EndOffs on the last, both on a single item.
std::string CopySavedItemText(const std::string& Text, TRVItemOptions ItemOptions, int ItemNo, int StartItemNo,
                              int EndItemNo, int StartOffs, int EndOffs);
void DeleteItemText(std::string& Text, int From, int Count, TRVItemOptions ItemOptions);
void InsertItemText(const std::string& SubText, std::string& Text, int Pos, TRVItemOptions ItemOptions);
// False for an Index outside the text.
bool IsItemCharSpace(const std::string& Text, int Index, TRVItemOptions ItemOptions);

// Conversions. Unconvertible text falls back to the system code page, then to "?".
std::string AnsiToRawUnicode(unsigned CodePage, const std::string& Text);
std::string RawUnicodeToAnsi(unsigned CodePage, const std::string& Raw);
bool CanConvertRawUnicodeToAnsi(unsigned CodePage, const std::string& Raw);
std::string AnsiToUTF8(unsigned CodePage, const std::string& Text);
// A hyperlink target in UTF-8. Targets are kept in UTF-8 (typed in the program, read from RTF
// and HTML); a target that is no UTF-8 is bytes in CodePage (older documents).
std::string LinkTargetToUTF8(unsigned CodePage, const std::string& Target);
std::u16string RawUnicodeToWideString(const std::string& Raw);
std::string WideToRawUnicode(const std::u16string& WideText);
void SwapUnicodeBytes(char16_t* P, size_t Count);
// Steps over a byte-order mark; a swapped one also swaps the units after it.
void SkipUnicodeBOM(char16_t*& P, size_t& Count);

// The charset table is CharsetToCodePage of platform/base/code_pages.h.
uint16_t CharsetToLangID(uint8_t Charset);

// 0 odd size, 1 UTF-16, 2 even size without signs of UTF-16, 3 empty, 4 unreadable.
uint8_t GetTextFileKind(const std::filesystem::path& FileName);
// Whether a file's bytes are UTF-16 as GetTextFileKind tells it: an even size, and a
// byte-order mark or a zero byte among the 500 bytes after the first two.
bool LooksLikeUtf16(std::string_view Bytes);
// The byte order of UTF-16 bytes: big-endian with the mark FE FF; without a mark, when more of
// the zero bytes examined (the high bytes of Latin letters, digits and line ends) come first in
// their pair than second.
bool IsBigEndianUtf16(std::string_view Bytes);

// The text shown for a run: capitals for rvfsAllCaps, soft hyphens hidden or shown as U+00AC,
// zero-width spaces removed on request.
std::string PrepareDisplayText(const std::string& Text, const TFontInfo& TextStyle, bool AtLineEnd,
                               bool RemoveZeroWidthSpaces, bool ShowSpecialChars);

// HTML encoding of raw Unicode text: 8-bit with numeric references, or UTF-8.
std::string RawUnicodeToHTML(const std::string& Raw, bool CodeText);
std::string RawUnicodeToUTF8HTML(const std::string& Raw, bool CodeText);

}  // namespace quillamy
