/*
 * Answers the questions of font dialogs from the matcher and the opened faces. Families come from
 * the matcher's list. For scripts, a face name is resolved to a face, the code-page bits are read
 * out of its raw OS/2 table, and a fixed table turns them into charsets and names.
 */
#include "platform/fonts/font_lists.h"

#include <cstdint>
#include <memory>

#include "platform/fonts/face_names.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_matcher.h"

namespace quillamy {

std::vector<std::string> FontFamilyList() {
  std::vector<std::string> Result;
  for (const std::u16string& Name : TFontMatcher::TrueTypeFamilies()) Result.push_back(FaceNameToBytes(Name));
  return Result;
}

std::vector<int> StandardFontSizes() { return {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}; }

std::vector<TFontScript> ScriptsOfCodePageBits(uint32_t Bits) {
  // The OS/2 code-page bits and the charset of each code page.
  struct TBit {
    int Bit;
    int Charset;
    const char* Name;
  };
  static constexpr TBit Table[] = {
      {0, 0, "Western"},           {1, 238, "Central European"},
      {2, 204, "Cyrillic"},        {3, 161, "Greek"},
      {4, 162, "Turkish"},         {5, 177, "Hebrew"},
      {6, 178, "Arabic"},          {7, 186, "Baltic"},
      {8, 163, "Vietnamese"},      {16, 222, "Thai"},
      {17, 128, "Japanese"},       {18, 134, "Chinese Simplified"},
      {19, 129, "Korean"},         {20, 136, "Chinese Traditional"},
      {21, 130, "Korean (Johab)"}, {31, 2, "Symbol"},
  };
  std::vector<TFontScript> Result;
  // The table's order is the order of the result: bits 0x80000001 give Western, then Symbol. The
  // unsigned 1 keeps the shift to bit 31 defined.
  for (const TBit& B : Table)
    if (Bits & (uint32_t{1} << B.Bit)) Result.push_back({B.Charset, B.Name});
  return Result;
}

std::vector<TFontScript> FaceScripts(const std::string& FaceName) {
  const std::u16string Name = FaceNameToUnicode(FaceName);
  // ForRequest answers an unknown name with a fallback face, so the name is checked first;
  // otherwise another face's scripts would be listed.
  if (Name.empty() || !TFontMatcher::IsTrueTypeFont(Name)) return {};
  const std::shared_ptr<TFontFace> Face = TFontFace::ForRequest(Name, 400, false);
  std::string Os2;
  // ulCodePageRange1 is at offset 78 of an OS/2 table of version 1 or later.
  if (!Face || !Face->GetTable(MakeTableTag('O', 'S', '/', '2'), Os2) || Os2.size() < 82) return {};
  const auto* P = reinterpret_cast<const uint8_t*>(Os2.data());
  // The table is big-endian, and version 0 has no code-page field.
  if (((P[0] << 8) | P[1]) < 1) return {};
  const uint32_t Bits = (uint32_t{P[78]} << 24) | (uint32_t{P[79]} << 16) | (uint32_t{P[80]} << 8) | P[81];
  return ScriptsOfCodePageBits(Bits);
}

}  // namespace quillamy
