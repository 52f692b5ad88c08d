// TObjectList<T>: an ordered list that owns its objects. Delete and Clear free them;
// DeleteWithoutFree and Extract hand ownership back to the caller. Index errors raise
// EListError before anything changes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quillamy {

[[noreturn]] void RaiseListIndexError(int64_t Index);

template <class T>
class TObjectList {
 public:
  TObjectList() = default;
  virtual ~TObjectList() = default;
  TObjectList(const TObjectList&) = delete;
  TObjectList& operator=(const TObjectList&) = delete;
  TObjectList(TObjectList&&) noexcept = default;
  TObjectList& operator=(TObjectList&&) noexcept = default;

  int Count() const { return static_cast<int>(Items_.size()); }
  bool Empty() const { return Items_.empty(); }
  T* Items(int Index) const {
    Check(Index);
    return Items_[static_cast<size_t>(Index)].get();
  }
  T* operator[](int Index) const { return Items(Index); }
  T* First() const { return Items(0); }
  T* Last() const { return Items(Count() - 1); }

  // Takes ownership; answers the new index.
  int Add(std::unique_ptr<T> Item) {
    Items_.push_back(std::move(Item));
    return Count() - 1;
  }
  void Insert(int Index, std::unique_ptr<T> Item) {
    if (Index < 0 || Index > Count()) RaiseListIndexError(Index);
    Items_.insert(Items_.begin() + Index, std::move(Item));
  }
  // Frees the object, then removes the entry.
  void Delete(int Index) {
    Check(Index);
    Items_[static_cast<size_t>(Index)].reset();
    Items_.erase(Items_.begin() + Index);
  }
  // Removes the entry and hands its object to the caller.
  std::unique_ptr<T> DeleteWithoutFree(int Index) {
    Check(Index);
    auto P = std::move(Items_[static_cast<size_t>(Index)]);
    Items_.erase(Items_.begin() + Index);
    return P;
  }
  std::unique_ptr<T> Extract(T* Item) {
    const int I = IndexOf(Item);
    return I < 0 ? nullptr : DeleteWithoutFree(I);
  }
  // Replaces the object at Index; the old one is freed.
  void Put(int Index, std::unique_ptr<T> Item) {
    Check(Index);
    Items_[static_cast<size_t>(Index)] = std::move(Item);
  }
  int IndexOf(const T* Item) const {
    for (size_t I = 0; I < Items_.size(); ++I)
      if (Items_[I].get() == Item) return static_cast<int>(I);
    return -1;
  }
  int Remove(const T* Item) {
    const int I = IndexOf(Item);
    if (I >= 0) Delete(I);
    return I;
  }
  // Frees every object in index order, then empties the list.
  virtual void Clear() {
    for (auto& P : Items_) P.reset();
    Items_.clear();
  }
  void Move(int From, int To) {
    if (From == To) return;
    auto P = DeleteWithoutFree(From);
    Insert(To, std::move(P));
  }
  void Capacity(int N) { Items_.reserve(static_cast<size_t>(std::max(N, 0))); }

  auto begin() const { return Items_.begin(); }
  auto end() const { return Items_.end(); }

 protected:
  void Check(int Index) const {
    if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  }
  std::vector<std::unique_ptr<T>> Items_;
};

}  // namespace quillamy
