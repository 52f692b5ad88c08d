// The owner of a window's components (its commands and the components the shared settings
// name): it owns them in the order they were added and frees them newest first.
// Objects that others refer to without owning them derive from TFreeNotifier, so those
// references clear themselves when the owner frees the object.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/object.h"

namespace quillamy {

class TRVComponentOwner {
 public:
  TRVComponentOwner() = default;
  TRVComponentOwner(const TRVComponentOwner&) = delete;
  TRVComponentOwner& operator=(const TRVComponentOwner&) = delete;
  virtual ~TRVComponentOwner() { FreeComponents(); }

  template <typename T>
  T* AddComponent(std::unique_ptr<T> Component) {
    T* Raw = Component.get();
    TObject* Object = nullptr;
    if constexpr (std::is_base_of_v<TObject, T>) Object = Raw;
    Components_.push_back({std::make_unique<THolder<T>>(std::move(Component)), Object});
    return Raw;
  }
  int ComponentCount() const { return static_cast<int>(Components_.size()); }
  // The component as an object of the class tree; null for a component of another kind.
  TObject* Components(int Index) const { return Components_[static_cast<size_t>(Index)].Object; }
  void FreeComponents() {
    while (!Components_.empty()) {
      TEntry Going = std::move(Components_.back());
      Components_.pop_back();
    }
  }

 private:
  struct THolderBase {
    virtual ~THolderBase() = default;
  };
  template <typename T>
  struct THolder : THolderBase {
    explicit THolder(std::unique_ptr<T> V) : Value(std::move(V)) {}
    std::unique_ptr<T> Value;
  };
  struct TEntry {
    std::unique_ptr<THolderBase> Holder;
    TObject* Object = nullptr;
  };
  std::vector<TEntry> Components_;
};

// The first component of Owner that is a T (or derives from it), in ownership order; null when none.
template <typename T>
T* FindComponentByClass(const TRVComponentOwner& Owner) {
  for (int I = 0; I < Owner.ComponentCount(); ++I)
    if (T* C = dynamic_cast<T*>(Owner.Components(I))) return C;
  return nullptr;
}

}  // namespace quillamy
