/*
 * Turns style numbers into item objects through one process-wide table of class references. A
 * number of 0 or above takes the text class; a negative one is looked up among the built-in kinds
 * or, failing that, among the registered ones, so registration has to come before the first item
 * of that number is made. Duplicating an item bypasses the table and asks the source for its own
 * class.
 */
#include "model/rv_item_kinds.h"

#include <map>
#include <vector>

#include "model/rv_break_item.h"
#include "model/rv_bullet_item.h"
#include "model/rv_control_item.h"
#include "model/rv_data.h"
#include "model/rv_graphic_item.h"
#include "model/rv_marker_item.h"
#include "model/rv_tab_item.h"
#include "platform/base/exceptions.h"

namespace quillamy {

namespace {

struct TViruZoviItemTypeInfo {
  int32_t StyleNo;
  TRVItemClass ItemClass;
};

// The model's own item units.
std::map<int32_t, TRVItemClass> StandardKinds() {
  return {{rvsBreak, ItemClassOf<TRVBreakItemInfo>()},       {rvsPicture, ItemClassOf<TRVGraphicItemInfo>()},
          {rvsComponent, ItemClassOf<TRVControlItemInfo>()}, {rvsHotPicture, ItemClassOf<TRVHotGraphicItemInfo>()},
          {rvsListMarker, ItemClassOf<TRVMarkerItemInfo>()}, {rvsTab, ItemClassOf<TRVTabItemInfo>()},
          {rvsBullet, ItemClassOf<TRVBulletItemInfo>()},     {rvsHotspot, ItemClassOf<TRVHotspotItemInfo>()}};
}

struct TItemKinds {
  TRVItemClass TextItemClass = ItemClassOf<TRVTextItemInfo>();
  std::map<int32_t, TRVItemClass> BuiltIn = StandardKinds();
  std::vector<TViruZoviItemTypeInfo> Registered;
};

// The local static is built on the first call, so even start-up code of another unit finds the
// standard kinds in place.
TItemKinds& Kinds() {
  static TItemKinds K;
  return K;
}

// Decides which table a negative number belongs to, both when a class is bound and when an item is
// made.
bool IsBuiltInKind(int32_t StyleNo) {
  switch (StyleNo) {
    case rvsBreak:
    case rvsPicture:
    case rvsHotspot:
    case rvsComponent:
    case rvsBullet:
    case rvsHotPicture:
    case rvsListMarker:
    case rvsTab:
      return true;
    default:
      return false;
  }
}

}  // namespace

TRVItemClass GetTextItemClass() { return Kinds().TextItemClass; }

void RegisterItemKind(int32_t StyleNo, TRVItemClass ItemClass) {
  static const char* const Msg = "Can't register ViruZovi item type - this StyleNo is already registered";
  // -9 itself is refused; -60 passes.
  if (StyleNo >= -9 || !ItemClass) throw EViruZoviError(Msg);
  auto& R = Kinds().Registered;
  for (const auto& E : R)
    if (E.StyleNo == StyleNo) {
      // The same class again is harmless, so a unit may register more than once.
      if (E.ItemClass == ItemClass) return;
      throw EViruZoviError(Msg);
    }
  R.push_back({StyleNo, ItemClass});
}

void SetBuiltInItemClass(int32_t StyleNo, TRVItemClass ItemClass) {
  // A number outside the built-in set is dropped silently. Binding null makes CreateItemForStyleNo
  // return null for that kind.
  if (IsBuiltInKind(StyleNo)) Kinds().BuiltIn[StyleNo] = ItemClass;
}

void ResetItemKinds() {
  auto& K = Kinds();
  K.TextItemClass = ItemClassOf<TRVTextItemInfo>();
  K.Registered.clear();
  K.BuiltIn = StandardKinds();
}

std::unique_ptr<TCustomRVItemInfo> CreateItemForStyleNo(int32_t StyleNo, TCustomRVData* RVData) {
  TRVItemClass Class = nullptr;
  auto& K = Kinds();
  if (StyleNo >= 0) {
    Class = K.TextItemClass;
  } else if (IsBuiltInKind(StyleNo)) {
    auto It = K.BuiltIn.find(StyleNo);
    if (It != K.BuiltIn.end()) Class = It->second;
  } else {
    for (const auto& E : K.Registered)
      if (E.StyleNo == StyleNo) {
        Class = E.ItemClass;
        break;
      }
  }
  if (!Class) return nullptr;
  auto Item = Class(RVData);
  // The constructor receives only RVData, so the number is set afterwards, which lets one class
  // serve several numbers.
  Item->StyleNo = StyleNo;
  return Item;
}

std::unique_ptr<TCustomRVItemInfo> DuplicateItem(const TCustomRVItemInfo& Source, TCustomRVData* RVData,
                                                 bool CopyCheckpoint) {
  const bool TagsArePChars = RVData && (RVData->GetOptions() & rvoTagsArePChars) != 0;
  auto Item = Source.ItemClass()(RVData);
  Item->StyleNo = Source.StyleNo;
  Item->CopyPropertiesFrom(Source);
  if (CopyCheckpoint && Source.Checkpoint) {
    Item->Checkpoint = Source.Checkpoint->MakeCopy(TagsArePChars);
    // MakeCopy leaves the item reference empty, so the copied checkpoint is tied to its new owner
    // here.
    Item->Checkpoint->ItemInfo = Item.get();
  }
  Item->Tag = CopyTag(Source.Tag, TagsArePChars);
  return Item;
}

}  // namespace quillamy
