// TCollection: an owning list of TCollectionItem with an owner, update brackets, item ids and
// Assign (a deep copy through each item's Assign). Items are created by the collection's item
// factory, so a collection of styles makes styles.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/object.h"
#include "platform/base/object_list.h"

namespace quillamy {

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  TCollectionItem() = default;
  std::string ClassName() const override { return "TCollectionItem"; }
  TCollection* Collection() const { return Collection_; }
  // Position in the collection (-1 when not in one).
  int Index() const;
  int ID() const { return ID_; }
  virtual std::string DisplayName() const { return ClassName(); }

 protected:
  // Tells the collection that this item changed (calls TCollection::Update).
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* Collection_ = nullptr;
  int ID_ = 0;
};

class TCollection : public TPersistent {
 public:
  using TItemFactory = std::function<std::unique_ptr<TCollectionItem>()>;
  TCollection(TPersistent* Owner, TItemFactory Factory);
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;
  std::string ClassName() const override { return "TCollection"; }

  // Test seam: the tests read state that the program keeps for its own use.
  TPersistent* GetOwner() const { return Owner_; }
  int Count() const { return static_cast<int>(Items_.size()); }
  TCollectionItem* Items(int Index) const {
    if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
    return Items_[static_cast<size_t>(Index)].get();
  }

  // Creates an item with the factory and appends it.
  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  // Adopts an item made elsewhere (it must come from a compatible factory).
  TCollectionItem* AddItem(std::unique_ptr<TCollectionItem> Item);
  void Delete(int Index);
  std::unique_ptr<TCollectionItem> Extract(int Index);
  void Clear();
  void Move(int From, int To);

  // Clear, then one new item per source item, each Assign-ed from it.
  void Assign(const TPersistent* Source) override;

  void BeginUpdate();
  void EndUpdate();
  // Called after changes outside an update bracket; Item is null when many items changed.
  virtual void Update(TCollectionItem* Item);
  std::function<void(TCollection*, TCollectionItem*)> OnUpdate;

 private:
  friend class TCollectionItem;
  void Changed(TCollectionItem* Item);

  TPersistent* Owner_;
  TItemFactory Factory_;
  std::vector<std::unique_ptr<TCollectionItem>> Items_;
  int UpdateCount_ = 0;
  int NextID_ = 0;
};

// A typed view of a collection: Items answers the item class.
template <class TItem>
class TOwnedCollection : public TCollection {
 public:
  explicit TOwnedCollection(TPersistent* Owner) : TCollection(Owner, [] { return std::make_unique<TItem>(); }) {}
  TOwnedCollection(TPersistent* Owner, TItemFactory Factory) : TCollection(Owner, std::move(Factory)) {}
  TItem* Items(int Index) const { return static_cast<TItem*>(TCollection::Items(Index)); }
  TItem* Add() { return static_cast<TItem*>(TCollection::Add()); }
  TItem* Insert(int Index) { return static_cast<TItem*>(TCollection::Insert(Index)); }
};

}  // namespace quillamy
