// A small HTML tokenizer: comments, text runs and tags with their attributes, white space
// collapsed, character references decoded. It validates nothing: any text is accepted. The
// text it reads is UTF-8 (the importer converts a page from its declared code page first), so
// every character a page holds, written or referenced, reaches the document.
// Also the value conversions of the importer: colours, the seven HTML font sizes, list-type
// keywords and the align attribute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/colors.h"

namespace quillamy {

enum THtmlTokenKind : uint8_t { htkComment = 0, htkText = 1, htkTag = 2 };

// Attribute lines "name=value", or "name" for an attribute without a value.
using THtmlAttributes = std::vector<std::string>;

class THtmlParser {
 public:
  explicit THtmlParser(std::string Text);

  // The character at Position is NUL, or the text is over.
  bool EndOfText() const;
  size_t Offset() const { return Position; }
  // Reads one token.
  void Next();

  // The UTF-8 text of the reference Name (without "&" and ";"): a named entity, or "#" and a
  // decimal number, or "#x" and a hexadecimal one; "?" for an unknown name or a number that
  // is no character.
  static std::string DecodeEntity(std::string_view Name);
  // Raw text with its references decoded, as an attribute value or a title holds it: nothing
  // else in it is markup, and its blanks stay as they are.
  static std::string DecodeReferences(const std::string& Raw);

  std::string Source;
  size_t Position = 0;
  THtmlTokenKind TokenKind = htkText;
  // Decoded text, the tag name as written (an end tag keeps its slash), or the whole comment.
  std::string Data;
  THtmlAttributes Attributes;
  // The tag ended with "/>" (XHTML's empty element).
  bool SelfClosing = false;
  int Line = 1;
  bool CollapseSpaces = true;
  bool LastEndedWithSpace = false;

 private:
  char At(size_t I) const { return I < Source.size() ? Source[I] : '\0'; }
  void ReadText();
  void ReadComment();
  void ReadTag();
  // Decodes the reference starting at the "&" at I into Out; answers the position after it.
  size_t ReadReference(size_t I, size_t End, std::string& Out) const;
  std::string ReadAttributeValue(size_t& I) const;
};

// The value of the attribute Name (compared ignoring ASCII case), or empty text.
std::string GetAttr(const THtmlAttributes& Attributes, std::string_view Name);
// True when the attribute is present (with or without a value).
bool HasAttr(const THtmlAttributes& Attributes, std::string_view Name);

// A colour name or a hexadecimal RGB value (one leading "#" allowed); black for anything else.
TColor ParseHTMLColor(std::string_view Text);
// The first HTML size 1..6 whose point size is at least Points, else 7.
int PointsToHTMLSize(int Points);
// 8, 10, 12, 14, 18, 24, 36 points for sizes 1..7 (clamped).
int HTMLSizeToPoints(int Size);
// "disc" 1, "circle" 2, "square" 3 (ignoring case); "1" 4, "a" 5, "A" 6, "i" 7, "I" 8.
int ParseListKind(std::string_view Text, int Default);
// The align attribute: "left" 0, "right" 1, "center" 2 (any case); else Default.
uint8_t ParseAlign(const THtmlAttributes& Attributes, uint8_t Default);

// Code point -> UTF-8 (no checks beyond the range).
void AppendUtf8(std::string& Out, char32_t C);

}  // namespace quillamy
