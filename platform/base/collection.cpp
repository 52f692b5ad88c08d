/*
 * Keeps an ordered list that owns its items and tells a listener when the list changes. Each item
 * entering gets a back pointer and the next id, and through that pointer an item can report its
 * own changes. List edits and item reports meet in one private Changed, which stays silent while
 * an update bracket is open. Closing the outermost bracket sends a single notice with a null item.
 */
#include "platform/base/collection.h"

#include "platform/base/exceptions.h"
#include "platform/base/object_list.h"
#include "platform/base/scope_guard.h"

namespace quillamy {

int TCollectionItem::Index() const {
  if (!Collection_) return -1;
  for (int I = 0; I < Collection_->Count(); ++I)
    if (Collection_->Items(I) == this) return I;
  return -1;
}

void TCollectionItem::Changed(bool AllItems) {
  if (Collection_) Collection_->Changed(AllItems ? nullptr : this);
}

TCollection::TCollection(TPersistent* Owner, TItemFactory Factory) : Owner_(Owner), Factory_(std::move(Factory)) {}

TCollection::~TCollection() {
  OnUpdate = nullptr;
  // The raised count mutes Changed, so an item reporting from its destructor cannot reach Update.
  ++UpdateCount_;
  Items_.clear();
}

TCollectionItem* TCollection::Add() { return Insert(Count()); }

TCollectionItem* TCollection::Insert(int Index) {
  // Index equal to Count() is allowed and appends.
  if (Index < 0 || Index > Count()) RaiseListIndexError(Index);
  auto Item = Factory_();
  Item->Collection_ = this;
  Item->ID_ = NextID_++;
  TCollectionItem* Raw = Item.get();
  Items_.insert(Items_.begin() + Index, std::move(Item));
  Changed(nullptr);
  return Raw;
}

TCollectionItem* TCollection::AddItem(std::unique_ptr<TCollectionItem> Item) {
  Item->Collection_ = this;
  Item->ID_ = NextID_++;
  TCollectionItem* Raw = Item.get();
  Items_.push_back(std::move(Item));
  Changed(nullptr);
  return Raw;
}

void TCollection::Delete(int Index) {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  Items_[static_cast<size_t>(Index)].reset();
  Items_.erase(Items_.begin() + Index);
  Changed(nullptr);
}

std::unique_ptr<TCollectionItem> TCollection::Extract(int Index) {
  if (Index < 0 || Index >= Count()) RaiseListIndexError(Index);
  auto Item = std::move(Items_[static_cast<size_t>(Index)]);
  Items_.erase(Items_.begin() + Index);
  // Cleared before the notice, so a listener already sees the item as belonging to no collection.
  Item->Collection_ = nullptr;
  Changed(nullptr);
  return Item;
}

void TCollection::Clear() {
  if (Items_.empty()) return;
  BeginUpdate();
  Items_.clear();
  EndUpdate();
}

void TCollection::Move(int From, int To) {
  if (From < 0 || From >= Count()) RaiseListIndexError(From);
  if (To < 0 || To >= Count()) RaiseListIndexError(To);
  if (From == To) return;
  auto Item = std::move(Items_[static_cast<size_t>(From)]);
  Items_.erase(Items_.begin() + From);
  // To is the final position, counted after the removal: Move(0, 2) turns A, B, C into B, C, A.
  Items_.insert(Items_.begin() + To, std::move(Item));
  Changed(nullptr);
}

void TCollection::Assign(const TPersistent* Source) {
  if (const auto* Other = dynamic_cast<const TCollection*>(Source)) {
    // Clear would destroy the very items about to be copied.
    if (Other == this) return;
    BeginUpdate();
    {
      TScopeGuard Finish([&] { EndUpdate(); });
      Clear();
      for (const auto& Item : Other->Items_) Add()->Assign(Item.get());
    }
    return;
  }
  TPersistent::Assign(Source);
}

void TCollection::BeginUpdate() { ++UpdateCount_; }

void TCollection::EndUpdate() {
  // An unmatched call is ignored, keeping the count from going negative.
  if (UpdateCount_ == 0) return;
  if (--UpdateCount_ == 0) Changed(nullptr);
}

void TCollection::Update(TCollectionItem* Item) {
  if (OnUpdate) OnUpdate(this, Item);
}

void TCollection::Changed(TCollectionItem* Item) {
  if (UpdateCount_ == 0) Update(Item);
}

}  // namespace quillamy
