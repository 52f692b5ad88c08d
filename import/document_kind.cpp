#include "import/document_kind.h"

#include <cstdint>

#include "model/rv_unicode.h"
#include "platform/base/ascii_case.h"

namespace quillamy {

namespace {

bool IsRVFHeaderLine(const std::string& Head) {
  // A first line of at least two integers ("-8 1 3", "0 1 0 0 0 0").
  size_t I = 0, Numbers = 0;
  while (I < Head.size() && Head[I] != '\r' && Head[I] != '\n') {
    if (Head[I] == ' ') {
      ++I;
      continue;
    }
    size_t J = I;
    if (Head[J] == '-') ++J;
    const size_t Digits = J;
    while (J < Head.size() && Head[J] >= '0' && Head[J] <= '9') ++J;
    if (J == Digits || (J < Head.size() && Head[J] != ' ' && Head[J] != '\r' && Head[J] != '\n')) return false;
    ++Numbers;
    I = J;
  }
  return Numbers >= 2 && I < Head.size();
}

// Skips white space, comments and an XML declaration: what may come before a page's first tag.
// npos: a comment goes on past the end of S.
size_t SkipPagePrologue(const std::string& S, size_t I) {
  for (;;) {
    while (I < S.size() && (S[I] == ' ' || S[I] == '\t' || S[I] == '\r' || S[I] == '\n')) ++I;
    const char* End = S.compare(I, 4, "<!--") == 0 ? "-->" : S.compare(I, 5, "<?xml") == 0 ? "?>" : nullptr;
    if (!End) return I;
    const size_t Close = S.find(End, I);
    if (Close == std::string::npos) return std::string::npos;
    I = Close + std::char_traits<char>::length(End);
  }
}

// Whether S starts with a tag of an element that only a page has (a page saved without its
// <html> opens with its head, its body or its first paragraph).
bool StartsWithPageTag(const std::string& S) {
  static const char* const Names[] = {"head", "body", "title",   "meta",    "link",   "style",      "base",   "div",
                                      "p",    "h1",   "h2",      "h3",      "h4",     "h5",         "h6",     "table",
                                      "ul",   "ol",   "dl",      "pre",     "center", "blockquote", "form",   "font",
                                      "span", "a",    "b",       "i",       "u",      "em",         "strong", "img",
                                      "br",   "hr",   "section", "article", "header", "nav",        "main"};
  if (S.empty() || S[0] != '<') return false;
  for (const char* Name : Names) {
    const size_t N = std::char_traits<char>::length(Name);
    if (S.compare(1, N, Name) != 0) continue;
    const char After = S.size() > N + 1 ? S[N + 1] : '\0';
    if (After == '>' || After == ' ' || After == '\t' || After == '\r' || After == '\n' || After == '/') return true;
  }
  return false;
}

// Whether Head is a project's start: its magic, then reserved bytes written as zeros. A text
// that begins with the same letters ("bvtd is...") holds no zero byte.
bool IsProjectStart(const std::string& Head) {
  constexpr size_t Magic = 4, Reserved = 119;
  return Head.compare(0, Magic, "bvtd") == 0 && Head.find('\0', Magic) < Magic + Reserved;
}

// The characters of a UTF-16 start with its byte-order mark, as far as a page's tags go: ASCII
// as it is, anything else as a byte no tag holds. Other starts are given as they are.
std::string MarkupStart(const std::string& Head) {
  if (Head.compare(0, 2, "\xFF\xFE") != 0 && Head.compare(0, 2, "\xFE\xFF") != 0) return Head;
  const bool Big = IsBigEndianUtf16(Head);
  std::string Narrow;
  for (size_t I = 2; I + 1 < Head.size(); I += 2) {
    const unsigned Unit = Big ? (static_cast<uint8_t>(Head[I]) << 8 | static_cast<uint8_t>(Head[I + 1]))
                              : (static_cast<uint8_t>(Head[I + 1]) << 8 | static_cast<uint8_t>(Head[I]));
    Narrow += Unit < 0x80 ? static_cast<char>(Unit) : '\x80';
  }
  return Narrow;
}

}  // namespace

TInputKind DetectInputKind(const std::string& Head, const std::filesystem::path& FileName) {
  if (IsProjectStart(Head)) return ikProject;
  if (Head.compare(0, 5, "{\\rtf") == 0) return ikRTF;
  // A page may be saved in UTF-16 with its byte-order mark; the HTML importer reads it so.
  const std::string Markup = MarkupStart(Head);
  const size_t Bom = Markup.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const size_t FirstTag = SkipPagePrologue(Markup, Bom);
  const std::string Start = FirstTag == std::string::npos ? std::string() : AsciiLower(Markup.substr(FirstTag, 512));
  if (Start.compare(0, 14, "<!doctype html") == 0 || Start.compare(0, 5, "<html") == 0) return ikHTML;
  if (IsRVFHeaderLine(Head)) return ikRVF;
  const std::string Ext = AsciiLower(FileName.extension().string());
  if (Ext == ".qlp") return ikProject;  // a damaged project file is reported as one
  if (Ext == ".rvf") return ikRVF;
  // Text that opens with a page's tag (or a comment longer than the start looked at) is a page
  // when its name says so, text otherwise.
  if ((Ext == ".htm" || Ext == ".html" || Ext == ".xhtml") &&
      (FirstTag == std::string::npos || StartsWithPageTag(Start)))
    return ikHTML;
  return ikText;
}

}  // namespace quillamy
