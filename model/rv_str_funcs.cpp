/*
 * Builds the RTF, HTML and CSS fragments that a document writer puts together from strings, fonts
 * and colours, with small helpers for URLs, units and colour modes. Text passes through escaping
 * in a fixed order: characters with a meaning in the target format are escaped first, and only
 * then are high characters turned into control words or references, since that second step
 * produces backslashes or ampersands of its own. The functions that open and close font tags work
 * in pairs and balance only when both get the same arguments. Two-byte text travels in a
 * std::string as UTF-16 units, low byte first.
 */
#include "model/rv_str_funcs.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/arith.h"
#include "platform/base/code_pages.h"
#include "platform/base/exceptions.h"
#include "platform/base/int_text.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"
#include "platform/base/string_list.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

// Reads from the current position, not from the beginning; a position at or past the end gives an
// empty string without a read.
std::string ReadStreamRest(TStream& Stream) {
  const int64_t Left = Stream.GetSize() - Stream.GetPosition();
  return Left > 0 ? Stream.ReadString(Left) : std::string();
}

// Each tab becomes the same number of blanks, whatever its column: with 4, "a\tb" has four blanks
// between the letters. Zero or a negative SpacesInTab removes the tabs.
std::string ExpandTabsA(const std::string& Text, int SpacesInTab) {
  if (Text.find('\t') == std::string::npos) return Text;
  const std::string Blanks(static_cast<size_t>(std::max(SpacesInTab, 0)), ' ');
  std::string R;
  for (char C : Text)
    if (C == '\t')
      R += Blanks;
    else
      R += C;
  return R;
}

// The counterpart for two-byte text. Both bytes of a unit are compared, so a character such as
// U+0109, whose low byte is also 9, is left alone. An odd last byte is copied unchanged.
std::string ExpandTabsW(const std::string& Text, int SpacesInTab) {
  std::string R;
  const size_t N = Text.size() / 2;
  for (size_t I = 0; I < N; ++I) {
    if (Text[2 * I] == '\t' && Text[2 * I + 1] == '\0') {
      // The length 2 is needed: without it the literal would end at its zero byte and only half a
      // unit would be added.
      for (int K = 0; K < SpacesInTab; ++K) R += std::string(" \0", 2);
    } else {
      R += Text[2 * I];
      R += Text[2 * I + 1];
    }
  }
  if (Text.size() % 2) R += Text.back();
  return R;
}

// The search goes on behind the inserted text, so New may contain Old ("&" to "&amp;") without an
// endless loop. An empty Old would match at every position and is refused.
void ReplaceAllForward(std::string& S, const std::string& Old, const std::string& New) {
  if (Old.empty()) return;
  size_t P = S.find(Old);
  while (P != std::string::npos) {
    S.replace(P, Old.size(), New);
    P = S.find(Old, P + New.size());
  }
}

// Unlike ReplaceAllForward, this also replaces occurrences that a replacement creates together
// with the text around it. Three blanks with "  " to "&nbsp; " first give "&nbsp;" and two blanks,
// then "&nbsp;&nbsp; ".
void ReplaceAllFromStart(std::string& S, const std::string& Old, const std::string& New) {
  if (Old.empty()) return;
  if (New.find(Old) != std::string::npos) {
    // Each replacement would bring Old back: replace every occurrence once instead.
    ReplaceAllForward(S, Old, New);
    return;
  }
  // A new occurrence can only begin where it overlaps the text just inserted, so the search
  // resumes Old.size() - 1 characters before it; the result is that of searching from the
  // start. Replacements that keep rebuilding Old out of New and its neighbours would grow the
  // text for ever: their number is bounded by the original length.
  size_t Budget = S.size() + 1;
  size_t P = S.find(Old);
  while (P != std::string::npos && Budget-- > 0) {
    S.replace(P, Old.size(), New);
    // P is unsigned, so near the beginning the step back is cut to 0; a plain subtraction would
    // wrap round and end the search.
    P = S.find(Old, P >= Old.size() - 1 ? P - (Old.size() - 1) : 0);
  }
}

// The blank goes only between two non-empty parts, so lists built by repeated calls have none at
// either end.
void AppendWithSpace(std::string& S, const std::string& T) {
  if (S.empty())
    S = T;
  else if (!T.empty())
    S += " " + T;
}

void ReplaceCharsInSet(std::string& S, char Ch, const std::string& Set) {
  for (char& C : S)
    if (Set.find(C) != std::string::npos) C = Ch;
}

// The result is built apart from S, so an inserted Ch is not examined again. That matters when Ch
// is itself in Set, as with the RTF backslash: "a{b" becomes "a\{b" and one backslash becomes two.
void InsertBeforeCharsInSet(std::string& S, char Ch, const std::string& Set) {
  std::string R;
  for (char C : S) {
    if (Set.find(C) != std::string::npos) R += Ch;
    R += C;
  }
  S = std::move(R);
}

// ---------------------------------------------------------------------------------------------
// RTF

namespace {

const char* const HexDigits = "0123456789abcdef";

// Writes a byte as two lower-case hexadecimal digits into characters 2 and 3 of "'xx".
void PutHexByteAt23(std::string& Three, uint8_t B) {
  // The positions in the name count from 1; the indexes are 1 and 2, so the string must already
  // hold three characters. Callers start from "'00": 0xE9 gives "'e9".
  Three[1] = HexDigits[B >> 4];
  Three[2] = HexDigits[B & 15];
}

}  // namespace

// Works on single bytes and must run last: it lets backslashes and braces through, as they may
// already belong to control words. Control characters are encoded too, so a tab becomes \'09. The
// blank after \bullet ends the control word and is not shown as text.
void EscapeRTFHighChars(std::string& S) {
  std::string R;
  R.reserve(S.size());
  for (char C : S) {
    const uint8_t B = static_cast<uint8_t>(C);
    if (B >= 0x20 && B <= 0x7F) {
      R += C;
    } else if (B == 0x95) {
      R += "\\bullet ";
    } else if (B == 0xA0) {
      R += "\\~";
    } else {
      std::string Three = "'00";
      PutHexByteAt23(Three, B);
      R += '\\';
      R += Three;
    }
  }
  S = std::move(R);
}

// In CodeMode the text is RTF already, so its backslashes and braces keep their meaning, but high
// bytes are still encoded. The escaping of backslashes comes first; afterwards it would double
// those of \'hh.
std::string MakeRTFText(const std::string& S, bool CodeMode) {
  std::string R = S;
  if (!CodeMode) InsertBeforeCharsInSet(R, '\\', "\\{}");
  EscapeRTFHighChars(R);
  return R;
}

namespace {

// Characters of text in UTF-8 beyond ASCII as \uN and "?" (the \uc1 the writer puts in
// force); text of another program's bytes keeps them as \'hh.
std::string EscapeRTFUtf8(const std::string& S) {
  std::string R = S;
  if (IsUtf8(R)) {
    std::string Out;
    for (const char16_t U : Utf8ToUtf16(R))
      Out += U < 0x80 ? std::string(1, static_cast<char>(U)) : "\\u" + std::to_string(static_cast<int16_t>(U)) + "?";
    R = std::move(Out);
  }
  // After the conversion above only ASCII is left, so this step then affects just control
  // characters; for text that is not UTF-8 it encodes the high bytes.
  EscapeRTFHighChars(R);
  return R;
}

}  // namespace

// Ends in EscapeRTFUtf8 and not in MakeRTFUnicodeText, which would escape the backslashes added
// here once more. The target a\b{1} comes out as a\\\\b\{1\}.
std::string MakeRTFHyperlinkTarget(const std::string& S) {
  // A backslash is doubled for the field code and again for RTF (four in all); a brace only
  // gets RTF's backslash: doubling that one as well would leave the brace bare, and a target
  // could then close or open the document's groups.
  std::string R;
  R.reserve(S.size());
  for (char C : S) {
    if (C == '\\')
      R += "\\\\\\\\";
    else if (C == '{' || C == '}')
      R += std::string("\\") + C;
    else
      R += C;
  }
  return EscapeRTFUtf8(R);
}

// Backslashes and braces are replaced instead of escaped, so "a{b}" becomes "a_b_". Names that
// differ only in these characters therefore become equal.
std::string MakeRTFStyleName(const std::string& S) {
  std::string R = S;
  ReplaceCharsInSet(R, '_', "\\{}");
  EscapeRTFHighChars(R);
  return R;
}

std::string MakeRTFUnicodeText(const std::string& S) {
  std::string R = S;
  InsertBeforeCharsInSet(R, '\\', "\\{}");
  return EscapeRTFUtf8(R);
}

void WriteRTFUnicodeText(TStream& Stream, const std::string& Text, unsigned CodePage, bool DuplicateUnicode,
                         bool CodeMode) {
  const size_t N = Text.size() / 2;
  for (size_t I = 0; I < N; ++I) {
    const char16_t U =
        static_cast<char16_t>(static_cast<uint8_t>(Text[2 * I]) | (static_cast<uint8_t>(Text[2 * I + 1]) << 8));
    if (U >= 1 && U <= 127) {
      const std::string S = MakeRTFText(std::string(1, static_cast<char>(U)), CodeMode);
      if (!S.empty()) Stream.WriteString(S);
      continue;
    }
    if (!CodeMode) {
      const char* Keyword = nullptr;
      switch (U) {
        case 0x95:
          Keyword = "\\bullet ";
          break;
        case 0xA0:
          Keyword = "\\~";
          break;
        case 0xAD:
          Keyword = "\\-";
          break;
        case 0x2013:
          Keyword = "\\endash ";
          break;
        case 0x2014:
          Keyword = "\\emdash ";
          break;
        case 0x2018:
          Keyword = "\\lquote ";
          break;
        case 0x2019:
          Keyword = "\\rquote ";
          break;
        case 0x201C:
          Keyword = "\\ldblquote ";
          break;
        case 0x201D:
          Keyword = "\\rdblquote ";
          break;
        default:
          break;
      }
      if (Keyword) {
        Stream.WriteString(Keyword);
        continue;
      }
    }
    if (!DuplicateUnicode) {
      // The conventional form every reader takes: \uN and one fallback character under \uc1
      // (the byte in CodePage when it is one, else "?"). Readers that reset the skip count
      // still find exactly one character to skip.
      bool Used = true;
      std::string Fallback;
      try {
        Fallback = UnicodeToCodePage(std::u16string(1, U), CodePage, &Used);
      } catch (const EConvertError&) {
      }
      if (Used || Fallback.size() != 1 || Fallback[0] == '\0') Fallback = "?";
      const uint8_t B = static_cast<uint8_t>(Fallback[0]);
      Stream.WriteString(Format("\\u%d ", {int64_t{static_cast<int16_t>(U)}}));
      // A bare backslash or brace would be read as RTF syntax, so these and bytes outside
      // printable ASCII go as \'hh, which a reader skips as one character.
      if (B >= 0x20 && B < 0x7F && B != '\\' && B != '{' && B != '}') {
        Stream.WriteString(Fallback);
      } else {
        std::string Three = "'00";
        PutHexByteAt23(Three, B);
        Stream.WriteString("\\" + Three);
      }
      continue;
    }
    const std::string Fallback = RawUnicodeToAnsi(CodePage, Text.substr(2 * I, 2));
    if (Fallback.size() != 1) Stream.WriteString("\\uc" + IntToStr(static_cast<int64_t>(Fallback.size())));
    Stream.WriteString(Format("\\u%d ", {int64_t{static_cast<int16_t>(U)}}));
    const std::string F = MakeRTFText(Fallback, CodeMode);
    if (!F.empty()) Stream.WriteString(F);
    if (Fallback.size() != 1) Stream.WriteString("\\uc1 ");
  }
}

// Mode 1 gives an HTML title attribute, mode 2 the \o switch of an RTF field; another mode or an
// empty hint gives nothing.
std::string FormatHintAttribute(int Mode, const std::string& Hint) {
  if (Hint.empty()) return std::string();
  std::string H = Hint;
  // Both forms put the hint between double quotes, so inner ones become apostrophes: say "hi" is
  // written as say 'hi'.
  std::replace(H.begin(), H.end(), '"', '\'');
  if (Mode == 1) return "title=\"" + EscapeHTMLAttribute(H) + "\"";
  // The RTF switch stays in the text's code page: the writer escapes the whole field instruction
  // as RTF text once, and escaping its high characters here as well would write them twice.
  if (Mode == 2) {
    ReplaceCharsInSet(H, '_', "\\{}");
    return "\\o \"" + H + "\"";
  }
  return std::string();
}

// ---------------------------------------------------------------------------------------------
// HTML

std::string ColorToHTML(TColor Color, bool Quoted) {
  // No colour gives an empty string, even when Quoted is set, so a caller that needs a value has
  // to deal with clNone itself, as ColorToHTMLOrTransparent does.
  if (Color == clNone) return std::string();
  // The window text colour is written as black whatever the system's setting is; other colours are
  // resolved by ColorToRGB.
  const TColorRef C = Color == clWindowText ? 0 : ColorToRGB(Color);
  std::string S = "#";
  // HTML wants red, green, blue in this order: RGB(255, 128, 0) becomes #ff8000.
  for (uint8_t B : {GetRValue(C), GetGValue(C), GetBValue(C)}) {
    S += HexDigits[B >> 4];
    S += HexDigits[B & 15];
  }
  return Quoted ? "\"" + S + "\"" : S;
}

std::string ColorToHTMLOrTransparent(TColor Color) {
  return Color == clNone ? std::string("transparent") : ColorToHTML(Color, false);
}

// Backslashes turn into slashes before the URL steps, so img\a.png becomes img/a.png.
std::string FileNameToHTML(const std::string& FileName, TRVSaveOptions Options, unsigned CodePage) {
  std::string R = FileName;
  std::replace(R.begin(), R.end(), '\\', '/');
  return URLToHTML(R, Options, CodePage);
}

// Without rvsoUTF8 the page may use another encoding, so the non-ASCII bytes of the UTF-8 form are
// percent-encoded. ASCII is not, which keeps escapes already in the URL from being encoded twice.
// Attribute escaping comes last and turns the "&" of a query into "&amp;".
std::string URLToHTML(const std::string& URL, TRVSaveOptions Options, unsigned CodePage) {
  std::string R = LinkTargetToUTF8(CodePage, URL);
  if (!(Options & rvsoUTF8)) R = PercentEncode(R, [](unsigned char C) { return C < 0x80; });
  return EscapeHTMLAttribute(R);
}

// Escaping comes before the conversion to references; the other way round, the "&" of each
// reference would be escaped too.
std::string TextToHTML(const std::string& Text, TRVSaveOptions Options, unsigned CodePage) {
  return MarkupToHTML(EscapeHTMLAttribute(Text), Options, CodePage);
}

// Converts the characters only and escapes nothing, so plain text has to come through TextToHTML.
std::string MarkupToHTML(const std::string& Markup, TRVSaveOptions Options, unsigned CodePage) {
  const std::string R = LinkTargetToUTF8(CodePage, Markup);
  if (Options & rvsoUTF8) return R;
  // Code text: the ASCII (escaped already) stays as it is, the rest becomes references.
  return RawUnicodeToHTML(Utf16ToRawLE(Utf8ToUtf16(R)), true);
}

// FormatHintAttribute has already escaped the hint; TextToHTML would escape it again and also
// spoil the quotes of the attribute.
std::string HintToHTML(const std::string& Hint, TRVSaveOptions Options, unsigned CodePage) {
  return MarkupToHTML(FormatHintAttribute(1, Hint), Options, CodePage);
}

// One pass over the input, so the ampersands it adds are not escaped again, but a second call
// would do so: "&amp;" becomes "&amp;amp;". Apostrophes stay as they are, so the value must stand
// in double quotes.
std::string EscapeHTMLAttribute(const std::string& S) {
  std::string R;
  R.reserve(S.size());
  for (char C : S) {
    switch (C) {
      case '&':
        R += "&amp;";
        break;
      case '<':
        R += "&lt;";
        break;
      case '>':
        R += "&gt;";
        break;
      case '"':
        R += "&quot;";
        break;
      default:
        R += C;
    }
  }
  return R;
}

namespace {
// rvsoXHTML counts only together with CSSVersion; without it the helpers below write plain HTML.
bool IsXHTML(TRVSaveOptions Options, bool CSSVersion) { return CSSVersion && (Options & rvsoXHTML); }
}  // namespace

// Goes right before the closing ">", giving "<br />" or "<br>".
std::string HTMLEmptyTagEnd(TRVSaveOptions Options, bool CSSVersion) {
  return IsXHTML(Options, CSSVersion) ? " /" : "";
}

// XHTML allows no attribute without a value, so nowrap becomes nowrap="nowrap".
std::string HTMLBoolAttr(const std::string& Name, TRVSaveOptions Options, bool CSSVersion) {
  return IsXHTML(Options, CSSVersion) ? Name + "=\"" + Name + "\"" : Name;
}

std::string HTMLIntAttrValue(int32_t Value, TRVSaveOptions Options, bool CSSVersion) {
  const std::string S = IntToStr(Value);
  return IsXHTML(Options, CSSVersion) ? "\"" + S + "\"" : S;
}

std::string HTMLStrAttrValue(const std::string& S, TRVSaveOptions Options, bool CSSVersion) {
  if (!IsXHTML(Options, CSSVersion)) return S;
  // A value already in quotes is kept. The size test stops a single quote character from counting
  // as both the opening and the closing one.
  if (S.size() >= 2 && S.front() == '"' && S.back() == '"') return S;
  return "\"" + S + "\"";
}

std::string MakeHTMLText(const std::string& S, bool CodeMode, bool InAttribute) {
  if (CodeMode) return S;
  std::string R = S;
  // The ampersand must go first, or those of "&gt;" and "&lt;" would be escaped again.
  ReplaceAllForward(R, "&", "&amp;");
  ReplaceAllForward(R, ">", "&gt;");
  ReplaceAllForward(R, "<", "&lt;");
  // HTML merges runs of blanks, so all but the last one of a run become &nbsp;: "a  b" gives
  // "a&nbsp; b". The final ordinary blank still lets the line break there.
  ReplaceAllFromStart(R, "  ", "&nbsp; ");
  if (InAttribute) ReplaceAllForward(R, "\"", "&quot;");
  return R;
}

namespace {

using TSymbolTable = std::array<const char*, 256>;

// Fills a table from character codes to HTML. A null or empty entry writes nothing, one character
// is written as it stands, and anything longer is taken as the name of an entity, so an entity
// name here must have at least two characters.
TSymbolTable MakeSymbolTable() {
  TSymbolTable T{};
  // Static because the table keeps pointers into it after this function returns.
  static char Own[256][2];
  for (int C = 0; C < 256; ++C) {
    Own[C][0] = static_cast<char>(C);
    Own[C][1] = 0;
    T[static_cast<size_t>(C)] = nullptr;
  }
  for (int C : {32, 33, 35, 37, 38, 91, 93, 95, 123, 124, 125, 126, 176}) T[static_cast<size_t>(C)] = Own[C];
  for (int C = 40; C <= 63; ++C) T[static_cast<size_t>(C)] = Own[C];
  for (int C = 127; C <= 160; ++C) T[static_cast<size_t>(C)] = "";
  const std::pair<int, const char*> Singles[] = {
      {39, "?"},  {96, "-"},   {189, "|"},  {190, "-"}, {230, "/"},  {231, "|"},  {232, "\\"}, {233, "/"},
      {234, "|"}, {235, "\\"}, {236, "/"},  {237, "{"}, {238, "\\"}, {239, "|"},  {244, "|"},  {246, "\\"},
      {247, "|"}, {248, "/"},  {249, "\\"}, {250, "|"}, {251, "/"},  {252, "\\"}, {253, "}"},  {254, "/"}};
  for (const auto& [C, S] : Singles) T[static_cast<size_t>(C)] = S;
  // Names without "&" and ";", which AppendSymbol adds. Those with "#" become numeric references:
  // 74 is written as &#977;.
  const std::pair<int, const char*> Entities[] = {
      {34, "forall"},  {36, "exist"},    {64, "cong"},   {65, "Alpha"},    {66, "Beta"},    {67, "Chi"},
      {68, "Delta"},   {69, "Epsilon"},  {70, "Phi"},    {71, "Gamma"},    {72, "Eta"},     {73, "Iota"},
      {74, "#977"},    {75, "Kappa"},    {76, "Lambda"}, {77, "Mu"},       {78, "Nu"},      {79, "Omicron"},
      {80, "Pi"},      {81, "Theta"},    {82, "Rho"},    {83, "Sigma"},    {84, "Tau"},     {85, "Upsilon"},
      {86, "sigmaf"},  {87, "Omega"},    {88, "Xi"},     {89, "Psi"},      {90, "Zeta"},    {92, "there4"},
      {94, "perp"},    {97, "alpha"},    {98, "beta"},   {99, "chi"},      {100, "delta"},  {101, "epsilon"},
      {102, "#981"},   {103, "gamma"},   {104, "eta"},   {105, "iota"},    {106, "phi"},    {107, "kappa"},
      {108, "lambda"}, {109, "mu"},      {110, "nu"},    {111, "omicron"}, {112, "pi"},     {113, "theta"},
      {114, "rho"},    {115, "sigma"},   {116, "tau"},   {117, "upsilon"}, {118, "#982"},   {119, "omega"},
      {120, "xi"},     {121, "psi"},     {122, "zeta"},  {161, "#978"},    {162, "prime"},  {163, "le"},
      {164, "frasl"},  {165, "infin"},   {166, "fnof"},  {167, "clubs"},   {168, "diams"},  {169, "hearts"},
      {170, "spades"}, {171, "harr"},    {172, "larr"},  {173, "uarr"},    {174, "rarr"},   {175, "darr"},
      {177, "plusmn"}, {178, "Prime"},   {179, "ge"},    {180, "times"},   {181, "prop"},   {182, "part"},
      {183, "bull"},   {184, "divide"},  {185, "ne"},    {186, "equiv"},   {187, "asymp"},  {188, "hellip"},
      {191, "crarr"},  {192, "alefsym"}, {193, "image"}, {194, "real"},    {195, "weierp"}, {196, "otimes"},
      {197, "oplus"},  {198, "empty"},   {199, "cap"},   {200, "cup"},     {201, "sup"},    {202, "supe"},
      {203, "nsub"},   {204, "sub"},     {205, "sube"},  {206, "isin"},    {207, "notin"},  {208, "ang"},
      {209, "nabla"},  {210, "reg"},     {211, "copy"},  {212, "trade"},   {213, "prod"},   {214, "radic"},
      {215, "sdot"},   {216, "not"},     {217, "and"},   {218, "or"},      {219, "hArr"},   {220, "lArr"},
      {221, "uArr"},   {222, "rArr"},    {223, "dArr"},  {224, "loz"},     {225, "lang"},   {226, "reg"},
      {227, "copy"},   {228, "trade"},   {229, "sum"},   {240, "euro"},    {241, "rang"},   {242, "int"},
      {243, "#8992"},  {245, "#8993"}};
  for (const auto& [C, S] : Entities) T[static_cast<size_t>(C)] = S;
  return T;
}

// The table is built at the first call and shared by later ones.
const TSymbolTable& SymbolTable() {
  static const TSymbolTable T = MakeSymbolTable();
  return T;
}

// The range test also protects the index, since SymbolUnicodeToHTML can pass codes up to 0xFFFF;
// codes outside it vanish from the output. Code 97 gives "&alpha;", code 43 gives "+".
void AppendSymbol(std::string& Out, unsigned Code) {
  if (Code < 32 || Code > 254) return;
  const char* E = SymbolTable()[Code];
  if (!E) return;
  const std::string S = E;
  if (S.size() <= 1)
    Out += S;
  else
    Out += "&" + S + ";";
}

}  // namespace

std::string SymbolToHTML(const std::string& S) {
  std::string Out;
  // The cast keeps bytes above 127 from becoming negative and then huge codes, which AppendSymbol
  // would drop.
  for (char C : S) AppendSymbol(Out, static_cast<uint8_t>(C));
  return Out;
}

std::string SymbolUnicodeToHTML(const std::string& Text) {
  std::string Out;
  for (size_t I = 0; I + 1 < Text.size(); I += 2) {
    unsigned U = static_cast<uint8_t>(Text[I]) | (static_cast<uint8_t>(Text[I + 1]) << 8);
    // Symbol fonts often have their characters at U+F000 and up; adding 0x1000 and cutting to 16
    // bits brings them down to the byte code: 0xF061 becomes 0x61, written as "&alpha;".
    if (U >= 0xF000) U = (U + 0x1000) & 0xFFFF;
    AppendSymbol(Out, U);
  }
  return Out;
}

// A charset without a case gives an empty string, so the caller must be ready to have no name to
// write.
std::string GetHTMLCharsetName(uint8_t Charset) {
  switch (Charset) {
    case SHIFTJIS_CHARSET:
      return "shift_jis";
    case GB2312_CHARSET:
      return "gb2312";
    case CHINESEBIG5_CHARSET:
      return "big5";
    case GREEK_CHARSET:
      return "Windows-1253";
    case TURKISH_CHARSET:
      return "Windows-1254";
    case VIETNAMESE_CHARSET:
      return "Windows-1258";
    case HEBREW_CHARSET:
      return "Windows-1255";
    case ARABIC_CHARSET:
      return "Windows-1256";
    case BALTIC_CHARSET:
      return "Windows-1257";
    case RUSSIAN_CHARSET:
      return "Windows-1251";
    case THAI_CHARSET:
      return "Windows-874";
    case EASTEUROPE_CHARSET:
      return "Windows-1250";
    case OEM_CHARSET:
      return "ascii";
    default:
      return std::string();
  }
}

// Maps points to the sizes 1 to 7 of the HTML font tag, each limit included: 10 gives 2 and 11
// gives 3. Zero and negative sizes give 1.
int PointsToHTMLFontSize(int Size) {
  if (Size <= 8) return 1;
  if (Size <= 10) return 2;
  if (Size <= 12) return 3;
  if (Size <= 14) return 4;
  if (Size <= 18) return 5;
  if (Size <= 24) return 6;
  return 7;
}

namespace {

// The order is the nesting order of the tags. CloseTags walks it backwards from index 3, so a new
// entry needs that index changed as well.
const std::pair<TFontStyle, const char*> StyleTags[] = {
    {fsBold, "b"}, {fsItalic, "i"}, {fsUnderline, "u"}, {fsStrikeOut, "s"}};

void OpenTags(std::string& Out, uint8_t Styles) {
  for (const auto& [F, T] : StyleTags)
    if (Styles & F) Out += std::string("<") + T + ">";
}

// Closes in the reverse of the order OpenTags uses: bold with italic opens as <b><i> and closes as
// </i></b>.
void CloseTags(std::string& Out, uint8_t Styles) {
  for (int I = 3; I >= 0; --I)
    if (Styles & StyleTags[I].first) Out += std::string("</") + StyleTags[I].second + ">";
}

// Has to test the same properties that HTMLOpenFontTags writes as attributes, or a </font> would
// be missing or left over.
bool FontDiffers(const TFontInfo& A, const TFontInfo& B) {
  return A.Size != B.Size || A.Color != B.Color || !SameText(A.FontName, B.FontName);
}

}  // namespace

// With Relative set, only the differences from Base are written: for a bold Base and an italic
// Style the style tags are "</b><i>", and HTMLCloseFontTags later gives "</i><b>" to restore Base.
// Otherwise all attributes and styles are written. Subscript or superscript comes innermost.
std::string HTMLOpenFontTags(const TFontInfo& Style, const TFontInfo& Base, bool Relative) {
  std::string Attrs;
  // Sizes are compared in points, as FontDiffers does. So 9 and 10 count as different and produce
  // a tag, though both map to size 2.
  if (!Relative || Style.Size != Base.Size) Attrs += " size=" + IntToStr(PointsToHTMLFontSize(Style.Size));
  if (!Relative || Style.Color != Base.Color) Attrs += " color=" + ColorToHTML(Style.Color, true);
  if (!Relative || !SameText(Style.FontName, Base.FontName))
    Attrs += " face=\"" + EscapeHTMLAttribute(Style.FontName) + "\"";
  std::string Out;
  if (!Attrs.empty()) Out = "<font" + Attrs + ">";
  if (Relative) {
    CloseTags(Out, static_cast<uint8_t>(Base.Style.Bits() & ~Style.Style.Bits()));
    OpenTags(Out, static_cast<uint8_t>(Style.Style.Bits() & ~Base.Style.Bits()));
  } else {
    OpenTags(Out, Style.Style.Bits());
  }
  if (Style.VShift < 0)
    Out += "<sub>";
  else if (Style.VShift > 0)
    Out += "<sup>";
  return Out;
}

// Undoes HTMLOpenFontTags from the inside out. Without Relative the font tag was opened in any
// case, so it is closed without comparing.
std::string HTMLCloseFontTags(const TFontInfo& Style, const TFontInfo& Base, bool Relative) {
  std::string Out;
  if (Style.VShift < 0)
    Out += "</sub>";
  else if (Style.VShift > 0)
    Out += "</sup>";
  if (Relative) {
    CloseTags(Out, static_cast<uint8_t>(Style.Style.Bits() & ~Base.Style.Bits()));
    OpenTags(Out, static_cast<uint8_t>(Base.Style.Bits() & ~Style.Style.Bits()));
  } else {
    CloseTags(Out, Style.Style.Bits());
  }
  if (!Relative || FontDiffers(Style, Base)) Out += "</font>";
  return Out;
}

namespace {

// The test for markers; it must agree with the attributes HTMLOpenMarkerFontTags writes, including
// the effect of WithFace.
bool MarkerFontDiffers(const TFont& M, const TFontInfo& Base, bool WithFace) {
  return M.GetSize() != Base.Size || M.GetColor() != Base.Color || (WithFace && !SameText(M.GetName(), Base.FontName));
}

}  // namespace

// Markers are always written relative to Base, like the Relative form of HTMLOpenFontTags but
// without subscript and superscript.
std::string HTMLOpenMarkerFontTags(const TFont& MarkerFont, const TFontInfo& Base, bool WithFace) {
  std::string Attrs;
  if (MarkerFont.GetSize() != Base.Size) Attrs += " size=" + IntToStr(PointsToHTMLFontSize(MarkerFont.GetSize()));
  if (MarkerFont.GetColor() != Base.Color) Attrs += " color=" + ColorToHTML(MarkerFont.GetColor(), true);
  if (WithFace && !SameText(MarkerFont.GetName(), Base.FontName))
    Attrs += " face=\"" + EscapeHTMLAttribute(MarkerFont.GetName()) + "\"";
  std::string Out;
  if (!Attrs.empty()) Out = "<font" + Attrs + ">";
  const uint8_t M = MarkerFont.GetStyle().Bits();
  const uint8_t B = Base.Style.Bits();
  CloseTags(Out, static_cast<uint8_t>(B & ~M));
  OpenTags(Out, static_cast<uint8_t>(M & ~B));
  return Out;
}

// WithFace must be the value given when opening, because it helps decide whether there is a font
// tag to close.
std::string HTMLCloseMarkerFontTags(const TFont& MarkerFont, const TFontInfo& Base, bool WithFace) {
  std::string Out;
  const uint8_t M = MarkerFont.GetStyle().Bits();
  const uint8_t B = Base.Style.Bits();
  CloseTags(Out, static_cast<uint8_t>(M & ~B));
  OpenTags(Out, static_cast<uint8_t>(B & ~M));
  if (MarkerFontDiffers(MarkerFont, Base, WithFace)) Out += "</font>";
  return Out;
}

// Collects CSS declarations in one string; a size is always among them, so the later parts can put
// a blank in front. Bold 10 point Arial in black gives "font-weight: bold; font-size: 10pt;
// font-family: 'Arial'; color: #000000;".
std::string MarkerFontToCSS(const TFont& MarkerFont, bool WithFamily) {
  std::string S;
  const TFontStyles Style = MarkerFont.GetStyle();
  if (Style.Contains(fsBold)) AppendWithSpace(S, "font-weight: bold;");
  if (Style.Contains(fsItalic)) AppendWithSpace(S, "font-style: italic;");
  // A font without a positive point size is described by its height in pixels.
  if (MarkerFont.GetSize() <= 0)
    AppendWithSpace(S, Format("font-size: %dpx;", {int64_t{MarkerFont.GetHeight()}}));
  else
    AppendWithSpace(S, Format("font-size: %dpt;", {int64_t{MarkerFont.GetSize()}}));
  if (WithFamily) {
    // Symbol fonts have no place on the web: their markers come as Unicode text.
    const std::string& Name = MarkerFont.GetName();
    const std::string Family = SameText(Name, "Symbol") || SameText(Name, "Wingdings")
                                   ? "'Arial Unicode MS', 'Lucida Sans Unicode', 'Arial'"
                                   : "'" + Name + "'";
    S = Format("%s font-family: %s;", {S, Family});
  }
  // Both lines share one declaration, since a second text-decoration would override the first.
  if (Style.Contains(fsUnderline) || Style.Contains(fsStrikeOut)) {
    std::string Decoration;
    if (Style.Contains(fsUnderline)) AppendWithSpace(Decoration, "underline");
    if (Style.Contains(fsStrikeOut)) AppendWithSpace(Decoration, "line-through");
    S = Format("%s text-decoration: %s;", {S, Decoration});
  }
  return Format("%s color: %s;", {S, ColorToHTML(MarkerFont.GetColor(), false)});
}

// ---------------------------------------------------------------------------------------------
// URLs

bool IsURL(const std::string& S) {
  // The prefixes are in lower case because they are compared with a lower-case copy of the text.
  static const char* const Prefixes[] = {"http://", "ftp://",  "file://", "gopher://", "mailto:", "https://",
                                         "news:",   "telnet:", "wais:",   "www.",      "ftp."};
  std::string L = S;
  std::transform(L.begin(), L.end(), L.begin(), [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  for (const char* P : Prefixes) {
    const std::string Pre = P;
    if (L.size() > Pre.size() && L.compare(0, Pre.size(), Pre) == 0) return true;
  }
  return false;
}

bool IsEmailAddress(const std::string& S) {
  const size_t At = S.find('@');
  if (At == std::string::npos) return false;
  const size_t Dot = S.rfind('.');
  return Dot != std::string::npos && Dot > At;
}

// An incomplete or malformed escape such as "%4" or "%zz" is copied as it is. Decoded characters
// are not looked at again, so "%2541" gives "%41". The result is raw bytes in whatever encoding
// the escapes used.
std::string DecodePercentEscapes(const std::string& S) {
  std::string R;
  R.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '%' && I + 2 < S.size() + 0 && std::isxdigit(static_cast<unsigned char>(S[I + 1])) &&
        std::isxdigit(static_cast<unsigned char>(S[I + 2]))) {
      R += static_cast<char>(HexDigitValue(S[I + 1]) * 16 + HexDigitValue(S[I + 2]));
      I += 2;
    } else {
      R += S[I];
    }
  }
  return R;
}

// ---------------------------------------------------------------------------------------------
// Units

int32_t ScreenToDeviceX(int32_t Value, const TRVScreenDeviceRes& Res) {
  // Scales by the ratio of the two resolutions: 16 screen pixels at 96 per inch are 100 at 600.
  // Each axis has its own pair, as a device may differ between them.
  return MulDiv(Value, Res.DevicePpiX, Res.ScreenPpiX);
}
int32_t ScreenToDeviceY(int32_t Value, const TRVScreenDeviceRes& Res) {
  return MulDiv(Value, Res.DevicePpiY, Res.ScreenPpiY);
}
// The reverse of ScreenToDeviceX, but rounding can lose the exact value: at 600 against 96 per
// inch, 99 device pixels are 15.84, so 16, which converts back to 100.
int32_t DeviceToScreenX(int32_t Value, const TRVScreenDeviceRes& Res) {
  return MulDiv(Value, Res.ScreenPpiX, Res.DevicePpiX);
}
int32_t DeviceToScreenY(int32_t Value, const TRVScreenDeviceRes& Res) {
  return MulDiv(Value, Res.ScreenPpiY, Res.DevicePpiY);
}

void SetScreenResolutionSetting(int32_t Value) { SetScreenResolution(Value); }
int32_t GetScreenPixelsPerInch() { return GetScreenResolution(); }

// ---------------------------------------------------------------------------------------------
// Colours

int ColorToLuminance(TColor Color) {
  const TColorRef C = ColorToRGB(Color);
  // The weights add up to 1, so the result stays within 0 to 255; pure green gives 150.
  return static_cast<int>(Round(0.30 * GetRValue(C) + 0.59 * GetGValue(C) + 0.11 * GetBValue(C)));
}

TColor ColorToGray(TColor Color) {
  // clNone means no colour and must not be turned into a shade of grey.
  if (Color == clNone) return Color;
  const uint8_t L = static_cast<uint8_t>(std::min(ColorToLuminance(Color), 255));
  return RGB(L, L, L);
}

// Gives these system colours fixed values, so the printed result does not follow the screen's
// colour scheme. Other colours pass unchanged.
TColor ColorToPrinterColor(TColor Color) {
  if (Color == clScrollBar || Color == clBtnFace) return RGB(192, 192, 192);
  if (Color == clWindow || Color == clBtnHighlight) return RGB(255, 255, 255);
  if (Color == clWindowText) return RGB(0, 0, 0);
  if (Color == clBtnShadow) return RGB(128, 128, 128);
  return Color;
}

TColor ConvertTextColor(TColor Color, TRVColorMode ColorMode) {
  if (Color == clNone) return Color;
  switch (ColorMode) {
    case rvcmColor:
      return Color;
    case rvcmPrinterColor:
      return ColorToPrinterColor(Color);
    case rvcmGrayScale:
      // The system colours are fixed first, so the grey does not depend on the desktop's settings.
      return ColorToGray(ColorToPrinterColor(Color));
    default:
      // In the remaining mode text is black unless it is exactly white.
      return Color == clWhite ? clWhite : clBlack;
  }
}

TColor ConvertBackColor(TColor Color, TRVColorMode ColorMode) {
  if (Color == clNone) return Color;
  switch (ColorMode) {
    case rvcmColor:
    case rvcmPrinterColor:
    case rvcmGrayScale:
      return ConvertTextColor(Color, ColorMode);
    default:
      // In the remaining mode each background becomes white, so black text stays readable on it;
      // clNone was returned above and stays without a fill.
      return clWhite;
  }
}

}  // namespace quillamy
