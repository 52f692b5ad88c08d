/*
 * Covers case-insensitive comparison and a string list with change events, attached objects and
 * "name=value" lines. The events are counted to show how nested update brackets merge several
 * edits into one notification. Contents flattens a list so that it can be compared in one step.
 */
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

// Counts destructions, which shows whether a list frees objects it merely refers to.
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
    // Reduces the result to -1, 0 or 1, since only its sign is checked. Bytes outside ASCII are
    // not folded, so \xE9 and \xC9 differ.
    EXPECT_EQ((R > 0) - (R < 0), C.Sign) << C.A << " " << C.B;
  }
  EXPECT_TRUE(SameText("Toolbars", "TOOLBARS"));
  EXPECT_FALSE(SameText("Toolbar", "Toolbars"));
}

TEST(StringList, IndexOfIgnoresCase) {
  TStringList L;
  for (const char* S : {"Arial", "Times New Roman", "Courier New"}) L.Add(S);
  EXPECT_EQ(L.IndexOf("ARIAL"), 0);
  EXPECT_EQ(L.IndexOf("courier new"), 2);
  EXPECT_EQ(L.IndexOf("Courier"), -1);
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
  // One call for the lone Add and one for the whole outer bracket, whatever the number of edits
  // inside it.
  EXPECT_EQ(Changing, 2);
  L.EndUpdate();  // unbalanced: ignored
  EXPECT_EQ(Changed, 2);

  TStringList Source;
  Source.SetText("a\r\nb\nc\rd");
  EXPECT_EQ(Contents(Source), (std::vector<std::string>{"a", "b", "c", "d"}));
  Changed = 0;
  L.Assign(&Source);
  L.SetText("x\ny");
  // Replacing all the lines counts as one change, once for Assign and once for SetText.
  EXPECT_EQ(Changed, 2);
}

TEST(StringList, AssignCopiesStringsAndObjectReferences) {
  int Freed = 0;
  // Lives on the stack, so a list that deleted it would be an error. Both lists hold plain
  // references.
  TCounted Shared(&Freed);
  TStringList Source;
  Source.AddObject("a", &Shared);
  Source.Add("b");
  TStringList Copy;
  Copy.Add("old");
  Copy.Assign(&Source);
  EXPECT_EQ(Contents(Copy), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Copy.Objects(0), &Shared);
  Copy.Delete(0);
  EXPECT_EQ(Source.Strings(0), "a");
  EXPECT_EQ(Freed, 0);
  EXPECT_THROW(Copy.Assign(nullptr), EConvertError);
}

TEST(StringList, NamesAndValues) {
  TStringList L;
  L.SetText("Width=640\r\nCaption=a=b\r\nplain\r\n");
  EXPECT_EQ(L.Values("width"), "640");
  // Only the first "=" separates the name from the value.
  EXPECT_EQ(L.Values("Caption"), "a=b");
  EXPECT_EQ(L.Values("plain"), "");
  EXPECT_EQ(L.Names(2), "");
  // An unknown name is appended as a new line.
  L.SetValues("Height", "480");
  // An empty value removes the line, which leaves three lines and makes index 3 invalid below.
  L.SetValues("Width", "");
  EXPECT_EQ(L.Text(), "Caption=a=b\r\nplain\r\nHeight=480\r\n");
  EXPECT_THROW(L.Strings(3), EStringListError);
}
