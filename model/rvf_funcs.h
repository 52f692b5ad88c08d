// The helpers that encode and decode the fields of RVF: text lines, hexadecimal bodies,
// header words, quoted strings, tags, style fields and line breaks inside property lines.
// Readers work on one line with a cursor; every reader stops at the line's end.
#pragma once

#include <cstdint>
#include <string>

#include "model/rv_tag.h"

namespace quillamy {

class TStream;
class TMemoryStream;
class TRVStyle;

// s in hexadecimal when Unicode and AsHex, else its bytes; then CR LF, or U+2029 after raw
// Unicode text (Unicode and not AsHex).
void RVFWriteTextLine(TStream& Stream, const std::string& S, bool Unicode, bool AsHex);
// Text that a plain line could not carry: 8-bit text with NUL, CR or LF, raw Unicode text
// with U+0000 or U+2029 (Unicode and Binary), Unicode text with NUL, CR or LF bytes otherwise.
bool RVFTextNeedsHex(const std::string& S, bool Unicode, bool Binary);

// Every byte as two upper-case hexadecimal digits.
std::string RVFStringToHex(const std::string& S);
void RVFStreamToHex(const TMemoryStream& Stream, std::string& Hex);
// False for an odd length or a character outside 0-9, A-F, a-f; S holds what was decoded up
// to the fault.
bool RVFHexToString(const std::string& Hex, std::string& S);

// The name of a non-text item stands on a line of its own. A name that a line cannot hold
// goes there with its terminators made blanks, and whole, in hexadecimal, on one extra property
// line "name#=" that readers of earlier versions skip as an unknown property.
int RVFNameExtraLines(const std::string& Name);
void RVFWriteNameLine(TStream& Stream, const std::string& Name);
void RVFWriteNameProperty(TStream& Stream, const std::string& Name);
// True when Line is that property line; Name then takes its value (when it decodes).
bool RVFReadNameProperty(const std::string& Line, std::string& Name);

// A double-quoted string, quotes inside doubled.
std::string RVFQuote(const std::string& S);
// A string that a line cannot hold: it has NUL, CR or LF (where the reader splits lines).
bool RVFLineNeedsHex(const std::string& S);
// A string field of a header line (tags, hints, style names): quoted, or, when the string
// holds a line terminator, '#' and its bytes in hexadecimal. Writers of the format never
// produced a field starting with '#' there, so older files read as before.
std::string RVFQuoteField(const std::string& S);
// True when the field at P starts with either form.
bool RVFAtQuotedField(const std::string& Line, size_t P);
// Reads either form; false when neither or malformed. Skips one space.
bool RVFReadQuotedField(const std::string& Line, size_t& P, std::string& S);
// Characters up to a space or the line's end; skips one space; true when not empty.
bool RVFReadWord(const std::string& Line, size_t& P, std::string& S);
// A decimal integer field (optional minus sign, digits); false for anything else or an
// overflow. Skips one space.
bool RVFReadInt(const std::string& Line, size_t& P, int32_t& Value);
// A double-quoted string; false when the field does not start with a quote or the closing
// quote is missing. Skips one space.
bool RVFReadQuoted(const std::string& Line, size_t& P, std::string& S);
// String tags: a quoted string (when QuotedAllowed), else a word, the word 0 being no tag.
// Number tags: a number; a quoted or other word fails.
bool RVFReadTag(const std::string& Line, size_t& P, bool TagsArePChars, bool QuotedAllowed, TRVTag& Tag);
// The number, or the quoted string ("0" for an empty string tag).
std::string RVFFormatTagField(bool TagsArePChars, const TRVTag& Tag);
// The quoted name when UseStyleNames and the style exists, else the number (so negative
// numbers and the paragraph-default MaxInt stay numbers).
std::string RVFFormatStyleNo(const TRVStyle* RVStyle, bool UseStyleNames, int32_t StyleNo);
std::string RVFFormatParaNo(const TRVStyle* RVStyle, bool UseStyleNames, int32_t ParaNo);

// CR to #1 and LF to #2, and back.
std::string RVFEncodeLineBreaks(const std::string& S);
std::string RVFDecodeLineBreaks(const std::string& S);

}  // namespace quillamy
