/*
 * Shows who frees the objects in an owning list by having each one log its number when it is
 * destroyed. It also fixes the text of the index error and the refusal of an Assign between
 * classes that do not know each other.
 */
#include "platform/base/object_list.h"

#include <gtest/gtest.h>

#include "platform/base/exceptions.h"
#include "platform/base/object.h"
#include "tests/support/object_list_add.h"

using namespace quillamy;

namespace {
// Log must outlive the object, since the destructor writes to it.
struct TTracked : TObject {
  std::vector<int>* Log;
  int Id;
  TTracked(std::vector<int>* L, int I) : Log(L), Id(I) {}
  ~TTracked() override { Log->push_back(Id); }
};
}  // namespace

TEST(ObjectList, OwnsItsObjects) {
  std::vector<int> Freed;
  {
    TObjectList<TTracked> L;
    for (int I = 0; I < 4; ++I) quillamy::test::AddNewTo<TTracked>(L, &Freed, I);
    L.Delete(1);
    EXPECT_EQ(Freed, (std::vector<int>{1}));
    // Ownership passes to Kept, so number 0 is missing from the log until Kept goes out of scope,
    // after Clear has freed 2 and 3.
    auto Kept = L.DeleteWithoutFree(0);
    EXPECT_EQ(Kept->Id, 0);
    EXPECT_EQ(L.Count(), 2);
    // Index errors raise before anything is freed.
    EXPECT_THROW(L.Delete(2), EListError);
    EXPECT_THROW(L.Delete(-1), EListError);
    EXPECT_EQ(Freed.size(), 1u);
    L.Clear();
    EXPECT_EQ(Freed, (std::vector<int>{1, 2, 3}));
  }
  // The extracted object was freed by its new owner, at the end of the scope.
  EXPECT_EQ(Freed, (std::vector<int>{1, 2, 3, 0}));
}

TEST(ObjectList, IndexErrorNamesTheIndex) {
  TObjectList<TObject> L;
  try {
    L.Items(5);
    // Reached only if no error was raised, so a silent success fails the test.
    FAIL();
  } catch (const EListError& E) {
    EXPECT_STREQ(E.what(), "List index out of bounds (5)");
  }
}

TEST(Persistent, AssignOfAnUnknownClassRaises) {
  TPersistent A, B;
  EXPECT_THROW(A.Assign(&B), EConvertError);
  EXPECT_THROW(A.Assign(nullptr), EConvertError);
}
