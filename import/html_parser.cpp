/*
 * Splits HTML text into tokens, one for each call of Next, which looks at the characters at
 * Position and hands over to the text, comment or tag reader. That reader moves Position past what
 * it took and leaves its result in TokenKind, Data and, for tags, Attributes and SelfClosing, so a
 * caller uses these before calling Next again. Character references in text and in attribute
 * values go through one decoder. The free functions at the end work on a tag's attributes and turn
 * colours, font sizes, list types and alignment into numbers.
 */
#include "import/html_parser.h"

#include <array>
#include <utility>

#include "import/html_entities.h"
#include "platform/base/ascii_case.h"
#include "platform/base/int_text.h"

namespace quillamy {

namespace {

// These tests look at single ASCII bytes. The bytes of a multi-byte UTF-8 character are all 0x80
// or above, so none of them can pass for a blank, a letter or a digit, and a UTF-8 no-break space
// does not collapse.
bool IsSpace(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }
bool IsAlpha(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsAlnum(char C) { return IsAlpha(C) || IsDigit(C); }
bool EqualsIgnoringCase(std::string_view A, std::string_view B) { return AsciiLower(A) == AsciiLower(B); }

// The number of a numeric reference ("#123", "#x7B"), capped above the last code point so a
// long run of digits cannot overflow; -1 when the text holds no digit.
int64_t ReferenceNumber(std::string_view Digits, bool Hex) {
  if (Digits.empty()) return -1;
  int64_t V = 0;
  for (char C : Digits) {
    const int D = Hex ? HexDigitValue(C) : (IsDigit(C) ? C - '0' : -1);
    // One wrong character rejects the whole number, so "12z" gives -1 and not 12.
    if (D < 0) return -1;
    V = V * (Hex ? 16 : 10) + D;
    if (V > 0x10FFFF) V = 0x110000;
  }
  return V;
}

}  // namespace

// The lead byte tells the length and each following byte carries six bits: U+00E9 becomes C3 A9,
// and U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

THtmlParser::THtmlParser(std::string Text) : Source(std::move(Text)) {}

bool THtmlParser::EndOfText() const { return At(Position) == '\0'; }

std::string THtmlParser::DecodeEntity(std::string_view Name) {
  std::string R;
  if (!Name.empty() && Name[0] == '#') {
    const bool Hex = Name.size() > 1 && (Name[1] == 'x' || Name[1] == 'X');
    // "#" or "#x" alone leaves empty digits here, which give -1 and so "?".
    const int64_t V = ReferenceNumber(Name.substr(Hex ? 2 : 1), Hex);
    // Zero, surrogate halves and numbers beyond Unicode are no characters.
    if (V <= 0 || V > 0x10FFFF || (V >= 0xD800 && V <= 0xDFFF)) return "?";
    AppendUtf8(R, static_cast<char32_t>(V));
    return R;
  }
  const char32_t C = FindHtmlEntity(Name);
  if (!C) return "?";
  AppendUtf8(R, C);
  return R;
}

// The result is always beyond I, which the loops of ReadText and DecodeReferences rely on to
// finish. End keeps a reference inside the current text run or value.
size_t THtmlParser::ReadReference(size_t I, size_t End, std::string& Out) const {
  // I is at "&". A reference is "&name", "&#digits" or "&#xhex", with an optional ";".
  size_t J = I + 1;
  const bool Numeric = J < End && Source[J] == '#';
  if (Numeric) {
    ++J;
    const bool Hex = J < End && (Source[J] == 'x' || Source[J] == 'X');
    if (Hex) ++J;
    const size_t First = J;
    while (J < End && (Hex ? HexDigitValue(Source[J]) >= 0 : IsDigit(Source[J]))) ++J;
    if (J == First) {
      // "&#" with no number is text, as a bare "&" is.
      Out += '&';
      return I + 1;
    }
  } else {
    while (J < End && IsAlnum(Source[J])) ++J;
    if (J == I + 1) {
      Out += '&';
      return I + 1;
    }
  }
  // The name keeps its "#", by which DecodeEntity tells a number from a named entity.
  const std::string_view Name(Source.data() + I + 1, J - I - 1);
  const bool Semicolon = J < End && Source[J] == ';';
  if (!Semicolon && !Numeric && !FindHtmlEntity(Name)) {
    // "AT&T" and "?a=1&b=2": an unknown name without ";" is ordinary text.
    Out += '&';
    return I + 1;
  }
  // A known name or a number decodes even without ";", while an unknown name gets here only with
  // one and becomes "?": "&zzz;" gives "?", but "&zzz" stays as written.
  Out += DecodeEntity(Name);
  return Semicolon ? J + 1 : J;
}

// Takes at most one line, its line feed included, so a paragraph over three lines arrives as
// several tokens. The end is found in the raw source before anything is decoded, so a "<" written
// as a reference cannot open a tag.
void THtmlParser::ReadText() {
  size_t End = Position;
  while (End < Source.size() && Source[End] != '\0') {
    if (Source[End] == '<') {
      const char N = At(End + 1);
      // "a < b" is text: only a letter, "/", "!" or "?" after "<" opens a tag.
      if (IsAlpha(N) || N == '/' || N == '!' || N == '?') break;
    }
    if (Source[End] == '\n') {
      ++Line;
      ++End;
      break;
    }
    ++End;
  }
  std::string R;
  const bool StartsWithSpace = IsSpace(Source[Position]);
  size_t I = Position;
  while (I < End) {
    const char C = Source[I];
    if (CollapseSpaces && IsSpace(C)) {
      R += ' ';
      while (I < End && IsSpace(Source[I])) ++I;
    } else if (C == '&') {
      I = ReadReference(I, End, R);
    } else {
      R += C;
      ++I;
    }
  }
  Position = End;
  // Blanks also collapse across tokens: "a <b> b" gives "a " and then "b", because tags leave
  // LastEndedWithSpace alone. Data can become empty when a run holds only blanks; the flag then
  // keeps its value, so the next run still loses its leading blank.
  if (CollapseSpaces && StartsWithSpace && LastEndedWithSpace && !R.empty()) R.erase(0, 1);
  if (!R.empty()) LastEndedWithSpace = R.back() == ' ';
  // With blanks kept, a CR LF pair shrinks to the CR alone, while a lone line feed stays.
  if (!CollapseSpaces) {
    std::string T;
    T.reserve(R.size());
    for (size_t K = 0; K < R.size(); ++K) {
      T += R[K];
      if (R[K] == '\r' && K + 1 < R.size() && R[K + 1] == '\n') ++K;
    }
    R = std::move(T);
  }
  Data = std::move(R);
  TokenKind = htkText;
  Attributes.clear();
}

void THtmlParser::ReadComment() {
  // The search starts after the four characters of "<!--", so the opening dashes cannot serve as
  // the end.
  const size_t E = Source.find("-->", Position + 4);
  const size_t Nul = Source.find('\0', Position);
  if (E == std::string::npos || (Nul != std::string::npos && Nul < E)) {
    // An unterminated comment swallows the rest of the text; Data keeps its value.
    Position = Source.size();
    TokenKind = htkComment;
    return;
  }
  Data = Source.substr(Position, E + 3 - Position);
  Position = E + 3;
  TokenKind = htkComment;
}

std::string THtmlParser::ReadAttributeValue(size_t& I) const {
  std::string Raw;
  const char Q = At(I);
  // A quoted value may hold blanks and ">". An unquoted one runs to the next blank or ">", so the
  // slashes of an unquoted path belong to it.
  if (Q == '"' || Q == '\'') {
    const size_t Start = ++I;
    while (At(I) != '\0' && At(I) != Q) ++I;
    Raw = Source.substr(Start, I - Start);
    if (At(I) == Q) ++I;
  } else {
    const size_t Start = I;
    while (At(I) != '\0' && !IsSpace(At(I)) && At(I) != '>') ++I;
    Raw = Source.substr(Start, I - Start);
  }
  if (IsSpace(At(I))) ++I;
  // References in values decode as in text ("a.html?x=1&amp;y=2").
  return DecodeReferences(Raw);
}

std::string THtmlParser::DecodeReferences(const std::string& Raw) {
  if (Raw.find('&') == std::string::npos) return Raw;
  std::string R;
  // ReadReference works on the Source of its object, so the raw text gets a parser of its own; no
  // token is read from it.
  const THtmlParser Sub(Raw);
  for (size_t K = 0; K < Raw.size();) {
    if (Raw[K] == '&')
      K = Sub.ReadReference(K, Raw.size(), R);
    else
      R += Raw[K++];
  }
  return R;
}

void THtmlParser::ReadTag() {
  size_t I = Position + 1;
  const size_t NameStart = I;
  if (At(I) != '\0') ++I;  // the first character always belongs to the name ("/p")
  while (At(I) != '\0' && !IsSpace(At(I)) && At(I) != '/' && At(I) != '>') ++I;
  Data = Source.substr(NameStart, I - NameStart);
  Attributes.clear();
  for (;;) {
    while (IsSpace(At(I))) ++I;
    const char C = At(I);
    if (C == '\0' || C == '>') break;
    if (C == '/') {
      // A self-closing slash, or a stray one inside the tag.
      if (At(I + 1) == '>' || At(I + 1) == '\0') break;
      ++I;
      continue;
    }
    const size_t AttrStart = I;
    while (At(I) != '\0' && !IsSpace(At(I)) && At(I) != '=' && At(I) != '>') ++I;
    std::string Line = Source.substr(AttrStart, I - AttrStart);
    size_t K = I;
    while (IsSpace(At(K))) ++K;
    if (At(K) == '=') {
      ++K;
      while (IsSpace(At(K))) ++K;
      I = K;
      Line += '=';
      Line += ReadAttributeValue(I);
    }
    Attributes.push_back(std::move(Line));
  }
  SelfClosing = At(I) == '/';
  if (SelfClosing) ++I;
  if (At(I) == '>') ++I;
  Position = I;
  TokenKind = htkTag;
}

// At the end of the text the previous token stays in place, so callers test EndOfText first.
void THtmlParser::Next() {
  if (EndOfText()) return;
  const char N = At(Position + 1);
  // This test must match the one in ReadText that ends a run. If a "<" that opens a tag went to
  // ReadText, the run would be empty and Position would never move.
  if (Source[Position] != '<' || !(IsAlpha(N) || N == '/' || N == '!' || N == '?'))
    ReadText();
  else if (Source.compare(Position, 4, "<!--") == 0)
    ReadComment();
  else
    ReadTag();
}

// The first attribute of that name wins, and only its first "=" separates, so "href=p?x=1" yields
// "p?x=1". A missing attribute and one without a value both give empty text; HasAttr tells them
// apart.
std::string GetAttr(const THtmlAttributes& Attributes, std::string_view Name) {
  for (const auto& A : Attributes) {
    const size_t Eq = A.find('=');
    if (EqualsIgnoringCase(std::string_view(A).substr(0, Eq), Name))
      return Eq == std::string::npos ? std::string() : A.substr(Eq + 1);
  }
  return {};
}

bool HasAttr(const THtmlAttributes& Attributes, std::string_view Name) {
  for (const auto& A : Attributes)
    if (EqualsIgnoringCase(std::string_view(A).substr(0, A.find('=')), Name)) return true;
  return false;
}

// Names are tried before digits. "#FF8000" is read as 0xFF8000 and returned as 0x0080FF, with red
// in the low byte.
TColor ParseHTMLColor(std::string_view Text) {
  struct TNamed {
    std::string_view Name;
    uint32_t RGB;
  };
  static constexpr std::array<TNamed, 16> Names{{{"white", 0xFFFFFF},
                                                 {"black", 0x000000},
                                                 {"red", 0xFF0000},
                                                 {"green", 0x008000},
                                                 {"blue", 0x0000FF},
                                                 {"aqua", 0x00FFFF},
                                                 {"fuchsia", 0xFF00FF},
                                                 {"gray", 0x808080},
                                                 {"lime", 0x00FF00},
                                                 {"maroon", 0x800000},
                                                 {"navy", 0x000080},
                                                 {"olive", 0x808000},
                                                 {"purple", 0x800080},
                                                 {"silver", 0xC0C0C0},
                                                 {"teal", 0x008080},
                                                 {"yellow", 0xFFFF00}}};
  uint32_t RGB = 0;
  bool Found = false;
  const std::string Lower = AsciiLower(Text);
  for (const auto& N : Names)
    if (Lower == N.Name) {
      RGB = N.RGB;
      Found = true;
      break;
    }
  if (!Found) {
    std::string_view H = Text;
    if (!H.empty() && H[0] == '#') H.remove_prefix(1);
    // Eight digits are the most that fit 32 bits without losing any in the shifts.
    if (H.empty() || H.size() > 8) return clBlack;
    for (char C : H) {
      const int D = HexDigitValue(C);
      if (D < 0) return clBlack;
      RGB = (RGB << 4) | static_cast<uint32_t>(D);
    }
    // Of seven or eight digits the last six count: "80FF0000" gives the same colour as "FF0000".
    RGB &= 0xFFFFFF;
  }
  // Stored as a Windows colour: blue, green, red from high to low.
  return static_cast<TColor>(((RGB & 0xFF) << 16) | (RGB & 0xFF00) | ((RGB >> 16) & 0xFF));
}

namespace {
// Must stay ascending, since PointsToHTMLSize takes the first entry that is large enough: 11
// points gives size 3 (12 points), and anything above 24 gives 7.
constexpr std::array<int, 7> HtmlFontSizes{8, 10, 12, 14, 18, 24, 36};
}

int PointsToHTMLSize(int Points) {
  for (int S = 1; S <= 6; ++S)
    if (HtmlFontSizes[static_cast<size_t>(S - 1)] >= Points) return S;
  return 7;
}

int HTMLSizeToPoints(int Size) {
  if (Size < 1) Size = 1;
  if (Size > 7) Size = 7;
  return HtmlFontSizes[static_cast<size_t>(Size - 1)];
}

int ParseListKind(std::string_view Text, int Default) {
  const std::string L = AsciiLower(Text);
  if (L == "disc") return 1;
  if (L == "circle") return 2;
  if (L == "square") return 3;
  // From here the text is compared as written, because case tells "a" from "A" and "i" from "I".
  if (Text == "1") return 4;
  if (Text == "a") return 5;
  if (Text == "A") return 6;
  if (Text == "i") return 7;
  if (Text == "I") return 8;
  return Default;
}

// A missing align attribute reads as empty text, matches no keyword and so gives Default, as does
// a value such as "justify".
uint8_t ParseAlign(const THtmlAttributes& Attributes, uint8_t Default) {
  const std::string A = AsciiLower(GetAttr(Attributes, "align"));
  if (A == "left") return 0;
  if (A == "right") return 1;
  if (A == "center") return 2;
  return Default;
}

}  // namespace quillamy
