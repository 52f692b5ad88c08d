// The engine's small lists: the owning object list, the integer list with its set-like
// operations, and the colour list that builds colour tables.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/colors.h"
#include "platform/base/object.h"
#include "platform/base/object_list.h"

namespace quillamy {

// An owning list; Delete and Clear free the objects, DeleteWithoutFree hands one back.
template <class T = TObject>
class TRVList : public TObjectList<T> {};

class TRVIntegerList : public TObject {
 public:
  TRVIntegerList() = default;
  // Capacity Count, then Count copies of Value.
  static TRVIntegerList CreateEx(int Count, int32_t Value);
  static TRVIntegerList CreateCopy(const TRVIntegerList& Source);
  TRVIntegerList(const TRVIntegerList&) = default;
  TRVIntegerList& operator=(const TRVIntegerList&) = default;
  std::string ClassName() const override { return "TRVIntegerList"; }

  int Count() const { return static_cast<int>(Items_.size()); }
  int32_t Items(int Index) const;
  int32_t operator[](int Index) const { return Items(Index); }
  void SetItem(int Index, int32_t Value);
  int Add(int32_t Value);
  void Insert(int Index, int32_t Value);
  void Delete(int Index);
  void Clear() { Items_.clear(); }
  int IndexOf(int32_t Value) const;
  void Capacity(int N);

  void Assign(const TRVIntegerList& Source);
  void Fill(int32_t Value, int Count);
  // The index of the first entry equal to Value, appending it when there is none.
  int AddUnique(int32_t Value);
  void SortAscending();

  const std::vector<int32_t>& Values() const { return Items_; }

 private:
  std::vector<int32_t> Items_;
};

class TRVColorList : public TRVIntegerList {
 public:
  std::string ClassName() const override { return "TRVColorList"; }
  // AddUnique, except that clNone is never added.
  void AddUniqueColor(TColor Color);
};

// -1, 0 or 1 as A is less than, equal to or greater than B.
int CompareIntegers(int32_t A, int32_t B);

}  // namespace quillamy
