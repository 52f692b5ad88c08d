/*
 * Turns values into RVF fields and back. A string with a byte that would split its line is written
 * in hexadecimal behind a marker ('#' or "name#="), and the matching reader looks for that marker
 * before it decodes. The cursor readers take P by reference and on success leave it after the
 * field and one space, so a header is read by calling them in the order its fields were written.
 */
#include "model/rvf_funcs.h"

#include "model/rv_style.h"
#include "model/rvf_lines.h"
#include "platform/base/int_text.h"
#include "platform/base/number_text.h"
#include "platform/base/streams.h"

namespace quillamy {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// A NUL ends the line just as its size does, so the cursor readers take nothing after it.
bool AtEnd(const std::string& Line, size_t P) { return P >= Line.size() || Line[P] == '\0'; }

void SkipOneSpace(const std::string& Line, size_t& P) {
  if (P < Line.size() && Line[P] == ' ') ++P;
}

}  // namespace

void RVFWriteTextLine(TStream& Stream, const std::string& S, bool Unicode, bool AsHex) {
  if (Unicode && AsHex) {
    Stream.WriteString(RVFStringToHex(S));
    Stream.WriteString("\r\n");
  } else if (AsHex) {
    // 8-bit text that holds a line end: hexadecimal bytes too.
    Stream.WriteString(RVFStringToHex(S));
    Stream.WriteString("\r\n");
  } else {
    Stream.WriteString(S);
    // The bytes 29 20 are U+2029 in little-endian order, which RVFTextNeedsHex therefore looks for
    // in raw Unicode text.
    Stream.WriteString(Unicode ? std::string("\x29\x20", 2) : std::string("\r\n"));
  }
}

bool RVFTextNeedsHex(const std::string& S, bool Unicode, bool Binary) {
  if (Unicode && Binary) {
    // Goes by whole 16-bit units, so a match across two characters does not count: the bytes 41 29
    // 20 41 hold 29 20 but are the units 2941 and 4120.
    for (size_t I = 0; I + 1 < S.size(); I += 2) {
      const uint8_t Lo = static_cast<uint8_t>(S[I]), Hi = static_cast<uint8_t>(S[I + 1]);
      if ((Lo == 0 && Hi == 0) || (Lo == 0x29 && Hi == 0x20)) return true;
    }
    // An odd byte count is not a whole number of units, so such text goes out in hexadecimal.
    return (S.size() & 1) != 0;
  }
  // The explicit length 3 keeps the leading NUL in the search set; as a plain C string the literal
  // would be empty.
  return S.find_first_of(std::string("\0\r\n", 3)) != std::string::npos;
}

std::string RVFStringToHex(const std::string& S) {
  std::string Hex(S.size() * 2, '0');
  for (size_t I = 0; I < S.size(); ++I) {
    // Made unsigned before the shift: where char is signed, a byte of 0x80 or more would otherwise
    // give a negative table index. 0xE9 becomes "E9".
    const uint8_t B = static_cast<uint8_t>(S[I]);
    Hex[I * 2] = HexDigits[B >> 4];
    Hex[I * 2 + 1] = HexDigits[B & 15];
  }
  return Hex;
}

void RVFStreamToHex(const TMemoryStream& Stream, std::string& Hex) {
  const auto& B = Stream.Bytes();
  Hex = RVFStringToHex(std::string(B.begin(), B.end()));
}

bool RVFHexToString(const std::string& Hex, std::string& S) { return HexToBytes(Hex, S); }

std::string RVFQuote(const std::string& S) {
  std::string R = "\"";
  for (char C : S) {
    if (C == '"') R += '"';
    R += C;
  }
  return R + "\"";
}

bool RVFLineNeedsHex(const std::string& S) { return S.find_first_of(std::string("\0\r\n", 3)) != std::string::npos; }

int RVFNameExtraLines(const std::string& Name) { return RVFLineNeedsHex(Name) ? 1 : 0; }

void RVFWriteNameLine(TStream& Stream, const std::string& Name) {
  // Each terminator becomes one blank in a copy, so the record keeps its line count; the exact
  // name travels in the line from RVFWriteNameProperty.
  std::string Line = Name;
  for (char& C : Line)
    if (C == '\0' || C == '\r' || C == '\n') C = ' ';
  RVFWriteLine(Stream, Line);
}

void RVFWriteNameProperty(TStream& Stream, const std::string& Name) {
  if (RVFNameExtraLines(Name)) RVFWriteLine(Stream, "name#=" + RVFStringToHex(Name));
}

bool RVFReadNameProperty(const std::string& Line, std::string& Name) {
  if (Line.rfind("name#=", 0) != 0) return false;
  std::string Value;
  // Decoded into a local first, so a damaged value leaves Name as the caller had it. The result is
  // true even then, because the line was recognised.
  if (RVFHexToString(Line.substr(6), Value)) Name = std::move(Value);
  return true;
}

std::string RVFQuoteField(const std::string& S) { return RVFLineNeedsHex(S) ? "#" + RVFStringToHex(S) : RVFQuote(S); }

// On failure P stays at the start of the field in both forms, but S may hold a partly decoded
// value.
bool RVFReadQuotedField(const std::string& Line, size_t& P, std::string& S) {
  if (AtEnd(Line, P) || Line[P] != '#') return RVFReadQuoted(Line, P, S);
  size_t E = P + 1;
  while (!AtEnd(Line, E) && Line[E] != ' ') ++E;
  if (!RVFHexToString(Line.substr(P + 1, E - P - 1), S)) return false;
  P = E;
  SkipOneSpace(Line, P);
  return true;
}

bool RVFAtQuotedField(const std::string& Line, size_t P) {
  return !AtEnd(Line, P) && (Line[P] == '"' || Line[P] == '#');
}

bool RVFReadWord(const std::string& Line, size_t& P, std::string& S) {
  const size_t Start = P;
  while (!AtEnd(Line, P) && Line[P] != ' ') ++P;
  S.assign(Line, Start, P - Start);
  SkipOneSpace(Line, P);
  return !S.empty();
}

// Does not skip leading blanks: a space at P is an empty field and fails. P and Value change only
// on success.
bool RVFReadInt(const std::string& Line, size_t& P, int32_t& Value) {
  size_t E = P;
  while (!AtEnd(Line, E) && Line[E] != ' ') ++E;
  if (E == P) return false;
  const std::optional<int32_t> V = TryParseNumber<int32_t>(std::string_view(Line).substr(P, E - P));
  if (!V) return false;
  Value = *V;
  P = E;
  SkipOneSpace(Line, P);
  return true;
}

// For "a""b" 5 the result is a"b and P ends on the 5. On failure P is unchanged, though S may hold
// the text read so far.
bool RVFReadQuoted(const std::string& Line, size_t& P, std::string& S) {
  S.clear();
  if (AtEnd(Line, P) || Line[P] != '"') return false;
  size_t I = P + 1;
  for (;;) {
    if (AtEnd(Line, I)) return false;
    if (Line[I] == '"') {
      // A doubled quote is one quote of the text; a quote followed by anything else closes the
      // field.
      if (I + 1 < Line.size() && Line[I + 1] == '"') {
        S += '"';
        I += 2;
        continue;
      }
      ++I;
      break;
    }
    S += Line[I++];
  }
  P = I;
  SkipOneSpace(Line, P);
  return true;
}

bool RVFReadTag(const std::string& Line, size_t& P, bool TagsArePChars, bool QuotedAllowed, TRVTag& Tag) {
  if (!TagsArePChars) {
    int32_t V = 0;
    if (!RVFReadInt(Line, P, V)) return false;
    Tag = TRVTag(V);
    return true;
  }
  if (QuotedAllowed && !AtEnd(Line, P) && (Line[P] == '"' || Line[P] == '#')) {
    std::string S;
    if (!RVFReadQuotedField(Line, P, S)) return false;
    Tag = TRVTag(std::move(S));
    return true;
  }
  std::string W;
  if (!RVFReadWord(Line, P, W)) return false;
  // A bare 0 stands for the empty tag, as RVFFormatTagField writes it. A tag whose text is 0 is
  // written in quotes and so stays distinct.
  Tag = W == "0" ? TRVTag(std::string()) : TRVTag(std::move(W));
  return true;
}

std::string RVFFormatTagField(bool TagsArePChars, const TRVTag& Tag) {
  if (!TagsArePChars) return std::to_string(Tag.AsInteger());
  if (Tag.IsEmpty()) return "0";
  return RVFQuoteField(Tag.AsString());
}

namespace {

// A name is always quoted or marked with '#', so a style named 12 cannot be confused with style
// number 12. The range test must come before Items(No).
template <class TCollectionType>
std::string FormatStyleField(const TCollectionType* Styles, bool UseStyleNames, int32_t No) {
  if (UseStyleNames && Styles && No >= 0 && No < Styles->Count())
    return RVFQuoteField(Styles->Items(No)->GetStyleName());
  return std::to_string(No);
}

}  // namespace

std::string RVFFormatStyleNo(const TRVStyle* RVStyle, bool UseStyleNames, int32_t StyleNo) {
  return FormatStyleField(RVStyle ? &RVStyle->TextStyles() : nullptr, UseStyleNames, StyleNo);
}

std::string RVFFormatParaNo(const TRVStyle* RVStyle, bool UseStyleNames, int32_t ParaNo) {
  return FormatStyleField(RVStyle ? &RVStyle->ParaStyles() : nullptr, UseStyleNames, ParaNo);
}

// One byte replaces one byte, so the length is kept: CR LF becomes 01 02, and RVFDecodeLineBreaks
// turns it back.
std::string RVFEncodeLineBreaks(const std::string& S) {
  std::string R = S;
  for (char& C : R) {
    if (C == '\r')
      C = '\x01';
    else if (C == '\n')
      C = '\x02';
  }
  return R;
}

std::string RVFDecodeLineBreaks(const std::string& S) {
  std::string R = S;
  for (char& C : R) {
    if (C == '\x01')
      C = '\r';
    else if (C == '\x02')
      C = '\n';
  }
  return R;
}

}  // namespace quillamy
