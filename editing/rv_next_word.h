// How the live spell check cuts an item's text into words: delimiters end words, apostrophes
// inside a word stay in it and apostrophes around it do not. Works on UTF-16 text, so a word
// may hold any script and surrogate pairs are never cut.
#pragma once

#include <bitset>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quillamy {

class TCustomRVData;

// The text of item ItemNo of D as UTF-16. For 8-bit text in a double-byte code page, Offsets
// gives the item offset (1-based) of each unit; it is empty when unit i is offset i + 1.
void RVItemTextW(const TCustomRVData& D, int ItemNo, std::u16string& Text, std::vector<int32_t>& Offsets);
// The item offset of unit Index (one past the last unit: the offset after the text).
int32_t RVItemOffsetOf(const std::vector<int32_t>& Offsets, size_t Index);

// The word delimiters of a control, copied so that a worker can test characters without
// reading the control. A UTF-16 character is a delimiter when it is below 256 and its 8-bit
// value is in the list, as the control's own test says.
class TRVWordDelimiters {
 public:
  TRVWordDelimiters() = default;
  explicit TRVWordDelimiters(const std::string& Delimiters);
  bool IsDelimiter(char16_t Ch) const { return Ch < 256 && Set_[Ch]; }

 private:
  std::bitset<256> Set_;
};

// Finds the next word of Text at or after Pos (0-based) and leaves Pos after it. Start is the
// word's 0-based index and Length its length in UTF-16 units. With RecheckMarkedOnly only
// words whose first character IsMarked (given a 0-based index) count; reaching the end of the
// text clears RecheckMarkedOnly and answers false.
bool RVNextWord(const std::u16string& Text, size_t& Pos, const TRVWordDelimiters& Delimiters, bool& RecheckMarkedOnly,
                const std::function<bool(size_t Index)>& IsMarked, size_t& Start, size_t& Length);

}  // namespace quillamy
