#include "editing/rv_next_word.h"

namespace quillamy {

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
  Start = Pos;
  while (Pos < Text.size() && !Delimiters.IsDelimiter(Text[Pos])) ++Pos;
  size_t End = Pos;
  while (End > Start && Text[End - 1] == u'\'') --End;
  Length = End - Start;
  return true;
}

}  // namespace quillamy
