/*
 * Tests an owning collection through a small item type that carries one string. They cover copying
 * between collections, the order and identity of items, and the update callback. The callback
 * receives null when the collection as a whole changed and the item itself when a single one did;
 * BeginUpdate and EndUpdate hold it back until the outermost pair closes.
 */
#include "platform/base/collection.h"

#include <gtest/gtest.h>

#include "platform/base/exceptions.h"

using namespace quillamy;

namespace {

class TValueItem : public TCollectionItem {
 public:
  std::string Value;
  std::string ClassName() const override { return "TValueItem"; }
  // Copies the value from an item of this type; any other source, null included, goes to the base
  // class to handle.
  void Assign(const TPersistent* Source) override {
    if (const auto* Other = dynamic_cast<const TValueItem*>(Source)) {
      Value = Other->Value;
      return;
    }
    TCollectionItem::Assign(Source);
  }
  void Touch() { Changed(false); }
};

using TValues = TOwnedCollection<TValueItem>;

std::vector<std::string> Values(const TValues& C) {
  std::vector<std::string> R;
  for (int I = 0; I < C.Count(); ++I) R.push_back(C.Items(I)->Value);
  return R;
}

}  // namespace

TEST(Collection, AssignMakesADeepCopyInOneUpdate) {
  TPersistent Owner;
  TValues Source(&Owner), Copy(nullptr);
  for (const char* V : {"a", "b", "c"}) Source.Add()->Value = V;
  Copy.Add()->Value = "old";
  int Updates = 0;
  // Installed after the "old" item is added, so only the updates caused by Assign are counted.
  Copy.OnUpdate = [&](TCollection*, TCollectionItem* Item) {
    ++Updates;
    EXPECT_EQ(Item, nullptr);
  };
  Copy.Assign(&Source);
  EXPECT_EQ(Updates, 1);
  EXPECT_EQ(Values(Copy), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_NE(Copy.Items(0), Source.Items(0));
  EXPECT_EQ(Copy.Items(0)->Collection(), &Copy);
  Copy.Items(0)->Value = "changed";
  EXPECT_EQ(Source.Items(0)->Value, "a");
  EXPECT_EQ(Source.GetOwner(), &Owner);
  TPersistent Unrelated;
  EXPECT_THROW(Copy.Assign(&Unrelated), EConvertError);
}

TEST(Collection, UpdateBracketsAndItemChanges) {
  TValues C(nullptr);
  std::vector<TCollectionItem*> Seen;
  C.OnUpdate = [&](TCollection*, TCollectionItem* Item) { Seen.push_back(Item); };
  C.BeginUpdate();
  C.BeginUpdate();
  for (int I = 0; I < 3; ++I) C.Add();
  C.Delete(1);
  C.EndUpdate();
  EXPECT_TRUE(Seen.empty());
  // The second EndUpdate closes the outer bracket, and three additions and one deletion arrive as
  // one call.
  C.EndUpdate();
  EXPECT_EQ(Seen, std::vector<TCollectionItem*>{nullptr});
  Seen.clear();
  // Two items remain after the deletion, so index 1 is the last one added.
  C.Items(1)->Touch();
  EXPECT_EQ(Seen, std::vector<TCollectionItem*>{C.Items(1)});
}

TEST(Collection, IdsIndexesAndExtraction) {
  TValues C(nullptr);
  for (const char* V : {"a", "b", "c"}) C.Add()->Value = V;
  TValueItem* B = C.Items(1);
  C.Move(1, 0);
  EXPECT_EQ(Values(C), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(B->Index(), 0);
  C.Insert(1)->Value = "new";
  EXPECT_EQ(Values(C), (std::vector<std::string>{"b", "new", "a", "c"}));
  const int NewId = C.Items(1)->ID();
  EXPECT_NE(NewId, B->ID());
  // Removes "b" and leaves "new", "a", "c". From here valid item indexes are 0 to 2, which is why
  // 3 fails below, for Items and as a Move destination.
  auto Taken = C.Extract(0);
  EXPECT_EQ(Taken->Collection(), nullptr);
  EXPECT_EQ(Taken->Index(), -1);
  for (int Bad : {-1, 3}) EXPECT_THROW(C.Items(Bad), EListError);
  EXPECT_THROW(C.Insert(4), EListError);
  EXPECT_THROW(C.Move(0, 3), EListError);
}
