#include "platform/base/string_list.h"

#include <gtest/gtest.h>

#include "platform/base/exceptions.h"

using namespace quillamy;

namespace {

std::vector<std::string> Contents(const TStringList& L) {
  std::vector<std::string> R;
  for (int I = 0; I < L.Count(); ++I) R.push_back(L.Strings(I));
  return R;
}

struct TCounted : TObject {
  int* Freed;
  explicit TCounted(int* F) : Freed(F) {}
  ~TCounted() override { ++*Freed; }
};

}  // namespace

TEST(CompareText, FoldsLowerToUpperCaseLetters) {
  struct Case {
    const char* A;
    const char* B;
    int Sign;
  } Cases[] = {{"abc", "ABC", 0}, {"a", "ab", -1},     {"B", "a", 1},
               {"_", "a", 1},  // "_" sorts after the letters once they are upper case
               {"[", "Z", 1},     {"\xE9", "\xC9", 1}, {"", "", 0}};
  for (const auto& C : Cases) {
    const int R = CompareText(C.A, C.B);
    EXPECT_EQ((R > 0) - (R < 0), C.Sign) << C.A << " " << C.B;
  }
  EXPECT_TRUE(SameText("Toolbars", "TOOLBARS"));
  EXPECT_FALSE(SameText("Toolbar", "Toolbars"));
}

TEST(StringList, SortedAddsHonourDuplicates) {
  struct Case {
    TDuplicates Dup;
    std::vector<std::string> Adds;
    std::vector<std::string> Want;
    bool Raises;
  } Cases[] = {
      {dupIgnore, {"pear", "Apple", "fig", "apple"}, {"Apple", "fig", "pear"}, false},
      {dupAccept, {"b", "a", "B", "b"}, {"a", "b", "B", "b"}, false},
      {dupError, {"b", "a", "A"}, {"a", "b"}, true},
  };
  for (const auto& C : Cases) {
    TStringList L;
    L.SetSorted(true);
    L.SetDuplicates(C.Dup);
    bool Raised = false;
    for (const auto& S : C.Adds) {
      try {
        L.Add(S);
      } catch (const EStringListError& E) {
        Raised = true;
        EXPECT_STREQ(E.what(), "String list does not allow duplicates");
      }
    }
    EXPECT_EQ(Contents(L), C.Want);
    EXPECT_EQ(Raised, C.Raises);
  }
}

TEST(StringList, FindAnswersThePositionOrTheInsertionPoint) {
  TStringList L;
  L.SetSorted(true);
  L.SetDuplicates(dupAccept);
  for (const char* S : {"d", "b", "f", "b", "b"}) L.Add(S);
  struct Case {
    const char* S;
    bool Found;
    int Index;
  } Cases[] = {{"a", false, 0}, {"B", true, 0}, {"c", false, 3}, {"D", true, 3}, {"e", false, 4}, {"z", false, 5}};
  for (const auto& C : Cases) {
    int Index = -1;
    EXPECT_EQ(L.Find(C.S, Index), C.Found) << C.S;
    EXPECT_EQ(Index, C.Index) << C.S;
  }
  EXPECT_THROW(L.Insert(0, "x"), EStringListError);
  EXPECT_THROW(L.SetStrings(0, "x"), EStringListError);
}

TEST(StringList, IndexOfIgnoresCaseUnlessCaseSensitive) {
  for (bool Sorted : {false, true}) {
    TStringList L;
    L.SetSorted(Sorted);
    for (const char* S : {"Arial", "Times New Roman", "Courier New"}) L.Add(S);
    EXPECT_GE(L.IndexOf("ARIAL"), 0);
    EXPECT_GE(L.IndexOf("courier new"), 0);
    EXPECT_EQ(L.IndexOf("Courier"), -1);
    L.SetCaseSensitive(true);
    EXPECT_EQ(L.IndexOf("ARIAL"), -1);
    EXPECT_GE(L.IndexOf("Arial"), 0);
  }
}

TEST(StringList, UpdateBracketsFireOnChangeOnce) {
  TStringList L;
  int Changing = 0, Changed = 0;
  L.OnChanging = [&](TStringList*) { ++Changing; };
  L.OnChange = [&](TStringList*) { ++Changed; };
  L.Add("one");
  EXPECT_EQ(Changed, 1);
  L.BeginUpdate();
  L.BeginUpdate();
  L.Add("two");
  L.Delete(0);
  L.EndUpdate();
  EXPECT_EQ(Changed, 1);  // still inside the outer bracket
  L.EndUpdate();
  EXPECT_EQ(Changed, 2);
  EXPECT_EQ(Changing, 2);
  L.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(Changed, 2);

  TStringList Source;
  Source.SetText("a\r\nb\nc\rd");
  EXPECT_EQ(Contents(Source), (std::vector<std::string>{"a", "b", "c", "d"}));
  Changed = 0;
  L.Assign(&Source);
  L.SetText("x\ny");
  L.AddStrings(Source);
  EXPECT_EQ(Changed, 3);
}

TEST(StringList, AssignCopiesStringsAndObjectReferences) {
  int Freed = 0;
  TCounted Shared(&Freed);
  TStringList Source;
  Source.AddObject("a", &Shared);
  Source.Add("b");
  TStringList Copy;
  Copy.Add("old");
  Copy.Assign(&Source);
  EXPECT_EQ(Contents(Copy), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Copy.Objects(0), &Shared);
  Copy.SetStrings(0, "changed");
  EXPECT_EQ(Source.Strings(0), "a");
  // A list that owns its objects cannot share them, so it takes the strings only.
  TStringList Owner;
  Owner.SetOwnsObjects(true);
  Owner.Assign(&Source);
  EXPECT_EQ(Owner.Objects(0), nullptr);
  EXPECT_THROW(Copy.Assign(nullptr), EConvertError);
}

TEST(StringList, OwnedObjectsAreFreedWhenLeaving) {
  int Freed = 0;
  {
    TStringList L;
    L.SetOwnsObjects(true);
    L.SetSorted(true);
    L.AddObject("a", new TCounted(&Freed));
    L.AddObject("b", new TCounted(&Freed));
    L.AddObject("A", new TCounted(&Freed));  // ignored duplicate: its object goes at once
    EXPECT_EQ(Freed, 1);
    L.SetObjects(0, new TCounted(&Freed));
    EXPECT_EQ(Freed, 2);
    L.Delete(0);
    EXPECT_EQ(Freed, 3);
  }
  EXPECT_EQ(Freed, 4);
}

TEST(StringList, NamesAndValues) {
  TStringList L;
  L.SetText("Width=640\r\nCaption=a=b\r\nplain\r\n");
  EXPECT_EQ(L.Values("width"), "640");
  EXPECT_EQ(L.Values("Caption"), "a=b");
  EXPECT_EQ(L.Values("plain"), "");
  EXPECT_EQ(L.Names(2), "");
  L.SetValues("Height", "480");
  L.SetValues("Width", "");
  EXPECT_EQ(L.Text(), "Caption=a=b\r\nplain\r\nHeight=480\r\n");
  EXPECT_THROW(L.Strings(3), EStringListError);
}
