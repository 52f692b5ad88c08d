/*
 * Cuts item text into words and maps each UTF-16 unit back to its item offset. RVItemTextW fills
 * the text and the offsets, and RVItemOffsetOf reads them. RVNextWord is called repeatedly with
 * the same Pos, which it leaves behind the word found.
 */
#include "editing/rv_next_word.h"

#include <algorithm>

#include "model/rv_data.h"
#include "platform/base/code_pages.h"

namespace quillamy {

void RVItemTextW(const TCustomRVData& D, int ItemNo, std::u16string& Text, std::vector<int32_t>& Offsets) {
  Text.clear();
  Offsets.clear();
  if (D.GetItem(ItemNo)->ItemOptions & rvifUnicodeText) {
    Text = D.GetItemTextW(ItemNo);
    return;
  }
  // 8-bit text: one unit per byte in single-byte code pages.
  const std::string& Raw = D.GetItemTextRaw(ItemNo);
  const unsigned CP = D.GetStyleCodePage(D.GetItemStyle(ItemNo));
  if (!IsDBCSCodePage(CP)) {
    Text = CodePageToUnicode(Raw, CP);
    // Equal sizes mean one unit per byte, so Offsets may stay empty; otherwise the characters are
    // converted one by one.
    if (Text.size() == Raw.size()) return;
    Text.clear();
  }
  for (size_t P = 0; P < Raw.size();) {
    // At least one byte, so that the loop always advances.
    const size_t N = std::max<size_t>(1, CharByteLength(CP, Raw, P));
    for (const char16_t Ch : CodePageToUnicode(Raw.substr(P, N), CP)) {
      Text.push_back(Ch);
      Offsets.push_back(static_cast<int32_t>(P) + 1);
    }
    P += N;
  }
}

int32_t RVItemOffsetOf(const std::vector<int32_t>& Offsets, size_t Index) {
  if (Offsets.empty()) return static_cast<int32_t>(Index) + 1;
  return Index < Offsets.size() ? Offsets[Index] : Offsets.back() + 1;
}

TRVWordDelimiters::TRVWordDelimiters(const std::string& Delimiters) {
  for (const char C : Delimiters) Set_.set(static_cast<uint8_t>(C));
}

bool RVNextWord(const std::u16string& Text, size_t& Pos, const TRVWordDelimiters& Delimiters, bool& RecheckMarkedOnly,
                const std::function<bool(size_t Index)>& IsMarked, size_t& Start, size_t& Length) {
  bool AtBoundary = true;
  for (;; ++Pos) {
    if (Pos >= Text.size()) {
      RecheckMarkedOnly = false;
      return false;
    }
    const char16_t Ch = Text[Pos];
    if (Ch == u'\'' || Delimiters.IsDelimiter(Ch)) {
      AtBoundary = true;
      continue;
    }
    if (!AtBoundary) continue;
    if (!RecheckMarkedOnly || (IsMarked && IsMarked(Pos))) break;
    AtBoundary = false;
  }
  // An apostrophe inside the word stays, those around it do not: with a blank as delimiter,
  // "'don't' go" gives Start 1 and Length 5.
  Start = Pos;
  while (Pos < Text.size() && !Delimiters.IsDelimiter(Text[Pos])) ++Pos;
  size_t End = Pos;
  while (End > Start && Text[End - 1] == u'\'') --End;
  Length = End - Start;
  return true;
}

}  // namespace quillamy
