/*
 * Keeps a growable list of 32-bit integers, with bounds-checked access and set-like adding, and a
 * colour variant built on it. Reads and edits by index check the range before they touch the
 * vector, while negative sizes are treated as zero.
 */
#include "model/rv_lists.h"

#include <algorithm>

namespace quillamy {

TRVIntegerList TRVIntegerList::CreateEx(int Count, int32_t Value) {
  TRVIntegerList L;
  L.Fill(Value, Count);
  return L;
}

TRVIntegerList TRVIntegerList::CreateCopy(const TRVIntegerList& Source) {
  TRVIntegerList L;
  L.Assign(Source);
  return L;
}

// The check must come before the cast, which would turn -1 into a huge index.
int32_t TRVIntegerList::Items(int Index) const {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  return Items_[static_cast<size_t>(Index)];
}

void TRVIntegerList::SetItem(int Index, int32_t Value) {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  Items_[static_cast<size_t>(Index)] = Value;
}

int TRVIntegerList::Add(int32_t Value) {
  Items_.push_back(Value);
  return Count() - 1;
}

// Index may equal Count, which appends.
void TRVIntegerList::Insert(int Index, int32_t Value) {
  if (Index < 0 || Index > Count()) RaiseListIndexError(Index);
  Items_.insert(Items_.begin() + Index, Value);
}

void TRVIntegerList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  Items_.erase(Items_.begin() + Index);
}

int TRVIntegerList::IndexOf(int32_t Value) const {
  const auto It = std::find(Items_.begin(), Items_.end(), Value);
  return It == Items_.end() ? -1 : static_cast<int>(It - Items_.begin());
}

// Reserves memory only; Count doesn't change.
void TRVIntegerList::Capacity(int N) { Items_.reserve(static_cast<size_t>(std::max(N, 0))); }

void TRVIntegerList::Assign(const TRVIntegerList& Source) {
  // Without this, clearing the list would also empty the source.
  if (&Source == this) return;
  Items_.clear();
  Items_.reserve(Source.Items_.size());
  Items_.insert(Items_.end(), Source.Items_.begin(), Source.Items_.end());
}

void TRVIntegerList::Fill(int32_t Value, int Count) {
  Items_.clear();
  Items_.assign(static_cast<size_t>(std::max(Count, 0)), Value);
}

// Searches linearly, so filling a large list this way takes quadratic time.
int TRVIntegerList::AddUnique(int32_t Value) {
  const int I = IndexOf(Value);
  return I >= 0 ? I : Add(Value);
}

void TRVIntegerList::SortAscending() {
  std::sort(Items_.begin(), Items_.end(), [](int32_t A, int32_t B) { return CompareIntegers(A, B) < 0; });
}

void TRVColorList::AddUniqueColor(TColor Color) {
  if (Color != clNone) AddUnique(Color);
}

// Compares instead of subtracting, since A - B can overflow, as with -2147483648 and 1.
int CompareIntegers(int32_t A, int32_t B) { return A < B ? -1 : (A > B ? 1 : 0); }

}  // namespace quillamy
