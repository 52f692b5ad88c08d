/*
 * Writes the text of a ToUnicode character map. The overload for single characters converts each
 * to UTF-16 and passes the list to the other, which writes the header, one code space range and
 * the mappings in blocks.
 */
#include "pdf/to_unicode_cmap.h"

#include <algorithm>

#include "pdf/writer_utils.h"

namespace quillamy {

std::string ToUnicodeCMap(const std::string& CMapName, int CodeBytes,
                          const std::vector<std::pair<uint32_t, char32_t>>& Codes) {
  std::vector<std::pair<uint32_t, std::u16string>> Texts;
  Texts.reserve(Codes.size());
  for (const auto& [Code, C] : Codes) Texts.emplace_back(Code, CharToUtf16(C));
  return ToUnicodeCMap(CMapName, CodeBytes, Texts);
}

std::string ToUnicodeCMap(const std::string& CMapName, int CodeBytes,
                          const std::vector<std::pair<uint32_t, std::u16string>>& Codes) {
  const bool Wide = CodeBytes == 2;
  auto Hex = [Wide](uint32_t V) {
    // Codes must fit the chosen width, since the casts keep only the low bits. Any CodeBytes other
    // than 2 gives two-digit codes.
    return Wide ? WordToHex(static_cast<uint16_t>(V)) : ByteToHex(static_cast<uint8_t>(V));
  };
  std::string S = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << \r";
  S += "/Registry (" + CMapName + "+0) /Ordering (T42UV) /Supplement 0 >> def\r";
  S += "/CMapName /" + CMapName + "+0 def\r";
  S += "/CMapType 2 def\r";
  // Code space ranges bound every byte separately, so a range from the smallest to the largest
  // code would leave out codes between them; the whole space is the range.
  S += Wide ? "1 begincodespacerange <0000> <FFFF> endcodespacerange\r"
            : "1 begincodespacerange <00> <FF> endcodespacerange\r";
  for (size_t I = 0; I < Codes.size();) {
    // A bfchar block may hold at most 100 entries: 250 codes make blocks of 100, 100 and 50, and
    // an empty list makes none.
    const size_t N = std::min<size_t>(100, Codes.size() - I);
    S += std::to_string(N) + " beginbfchar\r";
    for (size_t K = 0; K < N; ++K, ++I) {
      std::string Text;
      for (char16_t U : Codes[I].second) Text += WordToHex(U);
      // A code without text maps to U+FFFD, the replacement character, instead of an empty string.
      if (Text.empty()) Text = "FFFD";
      S += "<" + Hex(Codes[I].first) + "> <" + Text + ">\r";
    }
    S += "endbfchar\r";
  }
  S += "endcmap CMapName currentdict /CMap defineresource pop end end";
  return S;
}

}  // namespace quillamy
