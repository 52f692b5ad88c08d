/*
 * Finds a font by scanning the table in order and appends a missing one at the end, so \f numbers
 * already given out stay valid.
 */
#include "model/rv_rtf_font_table.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace quillamy {

namespace {

bool SameFontName(const std::string& A, const std::string& B) {
  if (A == B) return true;
  return icu::UnicodeString::fromUTF8(A).caseCompare(icu::UnicodeString::fromUTF8(B), U_FOLD_CASE_DEFAULT) == 0;
}

}  // namespace

int TRVRTFFontTable::Find(const std::string& FontName, uint8_t Charset) const {
  for (int i = 0; i < Count(); ++i) {
    const TRVRTFFontTableItem* Item = Items(i);
    // The charset is compared first, which spares needless case folding; "Arial" with charsets 0
    // and 204 takes two entries.
    if (Item->Charset == Charset && SameFontName(Item->FontName, FontName)) return i;
  }
  return -1;
}

int TRVRTFFontTable::AddUnique(const std::string& FontName, uint8_t Charset) {
  const int Index = Find(FontName, Charset);
  if (Index >= 0) return Index;
  return Add(std::make_unique<TRVRTFFontTableItem>(FontName, Charset));
}

}  // namespace quillamy
