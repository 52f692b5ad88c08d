// The normaliser's repairs, one table of documents before and after.
#include "import/document_normaliser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/rv_item_kinds.h"
#include "model/rv_style.h"
#include "tests/model/test_rv_data.h"

namespace quillamy {
namespace {

using Items = std::vector<std::string>;

// An item as text: flags ("+" continues the paragraph, "^" line break, "!" page break, "*"
// checkpoint), kind ("T" text style 0, "S" text style 1, "M" list marker, "H" break line),
// then ":" and the text, "@" and a tag, "/" and a paragraph style.
void Build(test::TTestRVData& D, const Items& Spec) {
  for (const std::string& S : Spec) {
    size_t I = 0;
    bool Cont = false, Line = false, Page = false, Cp = false;
    // Flags may come in any order and end at the first other character, so "*+T:" and "+*T:" build
    // the same item.
    for (; I < S.size() && std::string("+^!*").find(S[I]) != std::string::npos; ++I) {
      Cont |= S[I] == '+';
      Line |= S[I] == '^';
      Page |= S[I] == '!';
      Cp |= S[I] == '*';
    }
    const char Kind = S[I++];
    std::string Text, Tag;
    int32_t Para = 0;
    if (I < S.size() && S[I] == ':') {
      const size_t At = S.find_first_of("@/", I);
      Text = S.substr(I + 1, At == std::string::npos ? std::string::npos : At - I - 1);
      I = At == std::string::npos ? S.size() : At;
    }
    if (I < S.size() && S[I] == '@') {
      const size_t Sl = S.find('/', I);
      Tag = S.substr(I + 1, Sl == std::string::npos ? std::string::npos : Sl - I - 1);
      I = Sl == std::string::npos ? S.size() : Sl;
    }
    if (I < S.size() && S[I] == '/') Para = std::stoi(S.substr(I + 1));
    // Any kind letter other than T, S and M makes a break.
    const int32_t StyleNo = Kind == 'T' ? 0 : Kind == 'S' ? 1 : Kind == 'M' ? rvsListMarker : rvsBreak;
    auto Item = CreateItemForStyleNo(StyleNo, &D);
    Item->ParaNo = Para;
    Item->Tag = TRVTag(Tag);
    if (Cont) Item->SetContinuesPara(true);
    if (Line) Item->SetLineBreakBefore(true);
    if (Page) Item->SetPageBreakBefore(true);
    if (Cp) {
      Item->Checkpoint = std::make_unique<TRVCPInfo>();
      Item->Checkpoint->Name = "cp";
    }
    D.AddItemAsIs(Text, std::move(Item));
  }
}

// The inverse of Build, except that flags come out in the fixed order "+^!*": the expected lists
// must say "+*T:b" even where the input said "*+T:b". Of a checkpoint only its presence shows, not
// its name.
Items Describe(const TCustomRVData& D) {
  Items R;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const TCustomRVItemInfo* It = D.GetItem(I);
    std::string S;
    if (It->GetContinuesPara()) S += "+";
    if (It->GetLineBreakBefore()) S += "^";
    if (It->GetPageBreakBefore()) S += "!";
    if (It->Checkpoint) S += "*";
    S += It->StyleNo == 0 ? "T" : It->StyleNo == 1 ? "S" : It->StyleNo == rvsListMarker ? "M" : "H";
    // Text items get their colon even when empty, so an expected empty item is "T:", never "T".
    if (It->StyleNo >= 0) S += ":" + D.GetItemTextRaw(I);
    if (!It->Tag.IsEmpty()) S += "@" + It->Tag.AsString();
    if (It->ParaNo != 0) S += "/" + std::to_string(It->ParaNo);
    R.push_back(S);
  }
  return R;
}

// Some rows need several repairs to work together. In {"T:a", "+S:", "+T:b"} dropping the empty
// item makes "a" and "b" neighbours of one style, which then merge into "T:ab". In {"S:a", "*+T:",
// "+S:b"} the checkpoint moves on to "b" and keeps it from merging with "a".
TEST(DocumentNormaliser, EdgeCases) {
  struct Case {
    const char* What;
    Items Before;
    Items After;
  };
  const Case Cases[] = {
      {"a single marker gets text", {"M"}, {"M", "+T:"}},
      {"two markers in a row", {"M", "M"}, {"M", "+T:", "M", "+T:"}},
      {"text after a marker continues its paragraph", {"M", "T:x"}, {"M", "+T:x"}},
      {"one style, one tag: one item", {"T:a", "+T:b", "+T:c"}, {"T:abc"}},
      {"different tags stay apart", {"T:a@1", "+T:b@2"}, {"T:a@1", "+T:b@2"}},
      {"different styles stay apart", {"T:a", "+S:b"}, {"T:a", "+S:b"}},
      {"a paragraph is not merged into the one before", {"T:a", "T:b"}, {"T:a", "T:b"}},
      {"an empty paragraph start gives way", {"!T:", "+T:x"}, {"!T:x"}},
      {"...with its line break", {"T:a", "^T:", "+S:x"}, {"T:a", "^S:x"}},
      {"...and its checkpoint", {"*T:", "+T:x"}, {"*T:x"}},
      {"an empty continuation goes", {"T:a", "+S:", "+T:b"}, {"T:ab"}},
      {"...passing its checkpoint on", {"S:a", "*+T:", "+S:b"}, {"S:a", "+*S:b"}},
      {"an empty item after a marker stays", {"M", "+T:"}, {"M", "+T:"}},
      {"an empty paragraph alone stays", {"T:a", "T:", "T:b"}, {"T:a", "T:", "T:b"}},
      {"a checkpoint blocks merging", {"T:a", "*+T:b"}, {"T:a", "+*T:b"}},
      {"nothing continues into a full line", {"T:a", "+H", "+T:b"}, {"T:a", "H", "T:b"}},
      {"the first item starts a paragraph", {"+T:a"}, {"T:a"}},
      {"a marker starts its paragraph", {"T:a", "+M", "T:b"}, {"T:a", "M", "+T:b"}},
      {"continuations take the paragraph's style", {"T:a/2", "+S:b", "^T:c/1"}, {"T:a/2", "+S:b/2", "^T:c/2"}},
      {"empty document", {}, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    // Each row gets its own style sheet and document, so no row sees another's items. Style is
    // declared before D, which is given its raw pointer, and so outlives it.
    auto Style = test::MakeStyle();
    test::TTestRVData D(Style.get());
    test::TFakeKinds Kinds;
    Build(D, C.Before);
    NormalizeRVData(&D);
    EXPECT_EQ(Describe(D), C.After);
  }
}

TEST(DocumentNormaliser, CellsAreRepairedEachFromAFreshState) {
  auto Style = test::MakeStyle();
  test::TTestRVData D(Style.get());
  test::TFakeKinds Kinds;
  auto Table = std::make_unique<test::TTestTableItem>(&D);
  // Each cell ends in a bare marker and the next begins with a continuation. If the marker were
  // still remembered at the second cell, its "+T:a" could pass for the marker's text and keep its
  // "+"; two cells are the fewest that show this.
  for (int I = 0; I < 2; ++I) {
    Table->Cells.push_back(std::make_unique<test::TTestRVData>(Style.get()));
    Build(*Table->Cells.back(), {"+T:a", "+T:b", "M"});
  }
  // The document takes over the table, so this pointer is kept to reach the cells afterwards.
  auto* T = Table.get();
  D.AddItemAsIs(std::string(), std::move(Table));
  // Only the outer document is passed in; the cells must be reached through its table item.
  NormalizeRVData(&D);
  for (auto& Cell : T->Cells) EXPECT_EQ(Describe(*Cell), (Items{"T:ab", "M", "+T:"}));
}

}  // namespace
}  // namespace quillamy
