// The keys of the editing data next to a table: Enter before and after it adds a paragraph on
// that side (one group that Undo gives back byte for byte), and the caret keys ask the table
// to take the caret when they move onto it without Shift or Ctrl, with the kind of the move
// and the caret's X measured from the table's left edge.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "tables/rv_table_item.h"
#include "tests/layout/layout_test_doc.h"
#include "tools/edit_document.h"

namespace quillamy::test {
namespace {

// A table that notes every request to take the caret and answers as told.
class TProbeTable : public TRVTableItemInfo {
 public:
  TProbeTable(int Rows, int Cols, TCustomRVData* RVData) : TRVTableItemInfo(Rows, Cols, RVData) {}
  bool ExtendPartialSelection(int Kind, int X) override {
    Asked.push_back(std::to_string(Kind) + "@" + std::to_string(X));
    return Takes;
  }
  std::vector<std::string> Asked;
  bool Takes = true;
};

// "abcdefghijkl" / a 2 x 2 table 100 pixels wide / "mnopqrstuvwx"; every character 12 pixels.
struct TTableKeysDoc {
  TTableKeysDoc() {
    RegisterEngine();
    Style = MakeLayoutStyle();
    Doc = std::make_unique<TEditDocument>(300, 400);
    Doc->SetStyle(Style.get());
    Doc->LeftMargin = Doc->RightMargin = Doc->TopMargin = Doc->BottomMargin = 0;
    Doc->SetRVFOptions(rvfoSaveTextStyles | rvfoSaveParaStyles | rvfoSaveBinary | rvfoSaveBack | rvfoSaveLayout);
    TRVEditRVData& Data = D();
    Data.AddTextTag("abcdefghijkl", 0, 0, 0);
    auto T = std::make_unique<TProbeTable>(2, 2, &Data);
    T->ParaNo = 0;
    T->BestWidth = 100;
    Table = T.get();
    Data.AddItem(std::string(), std::move(T));
    Data.AddTextTag("mnopqrstuvwx", 0, 0, 0);
    Doc->Format();
  }
  TRVEditRVData& D() { return Doc->EditData(); }
  // "item:offset" of the caret.
  std::string At() { return std::to_string(D().GetCaretItemNo()) + ":" + std::to_string(D().GetCaretOffset()); }
  // Each item: "|" when it starts a paragraph, "/" a line, then its text or [table].
  std::string Items() {
    std::ostringstream S;
    for (int I = 0; I < D().GetItemCount(); ++I) {
      S << (D().GetItem(I)->StartsParagraph() ? "|" : D().GetItem(I)->GetLineBreakBefore() ? "/" : "");
      if (D().GetItem(I) == Table)
        S << "[table]";
      else
        S << D().Items().Text(I);
    }
    return S.str();
  }

  std::unique_ptr<TRVStyle> Style;
  std::unique_ptr<TEditDocument> Doc;
  TProbeTable* Table = nullptr;
};

TEST(TableKeys, EnterBesideATableAddsAParagraphOnThatSide) {
  struct TCase {
    const char* Name;
    int CaretOffs;  // in the table item: 0 before it, 1 after it
    bool LineBreak;
    const char* Items;
    const char* Caret;  // after the key
  };
  const TCase Cases[] = {
      {"before the table", 0, false, "|abcdefghijkl||[table]|mnopqrstuvwx", "2:0"},
      {"after the table", 1, false, "|abcdefghijkl|[table]||mnopqrstuvwx", "2:1"},
      {"Shift+Enter before the table", 0, true, "|abcdefghijkl||[table]|mnopqrstuvwx", "2:0"},
      // A table takes no line break itself: before it the new line is a paragraph; after it,
      // a line of the table's paragraph.
      {"Shift+Enter after the table", 1, true, "|abcdefghijkl|[table]/|mnopqrstuvwx", "2:1"},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TTableKeysDoc T;
    const std::string Before = T.Doc->RVF();
    T.D().SetCaretAtItem(1, K.CaretOffs, false, false);
    ASSERT_TRUE(T.Doc->Enter(K.LineBreak));
    EXPECT_EQ(T.Items(), K.Items);
    EXPECT_EQ(T.At(), K.Caret);
    ASSERT_EQ(T.D().UndoList->Count(), 1);
    EXPECT_EQ(T.D().UndoList->GetLastGroupType(), rvugNewLine);
    EXPECT_EQ(T.D().GetItem(1)->StartsParagraph(), true);
    // The partial reformat lays the document out as a whole pass does.
    const std::string Partial = DumpLayout(T.D());
    T.Doc->Format();
    EXPECT_EQ(DumpLayout(T.D()), Partial);
    const std::string After = T.Doc->RVF();
    T.D().UndoList->Undo(T.D());
    T.Doc->Format();
    EXPECT_EQ(T.Doc->RVF(), Before);
    T.D().RedoList->Redo(T.D());
    T.Doc->Format();
    EXPECT_EQ(T.Doc->RVF(), After);
  }
}

TEST(TableKeys, CaretKeysOntoATableAskItToTakeTheCaret) {
  // The caret keys as a window gives them.
  using TMove = uint16_t;
  constexpr TMove Down = VK_DOWN, Up = VK_UP, Right = VK_RIGHT, Left = VK_LEFT;
  struct TCase {
    const char* Name;
    int Item, Offs;  // the caret before the key
    TMove Move;
    bool Shift, Takes;
    std::vector<std::string> Asked;
    const char* Caret;  // after the key
  };
  const TCase Cases[] = {
      // Down with the caret's X over the table: the table is asked with kind 2 and X from its left.
      {"down, taken", 0, 4, Down, false, true, {"2@36"}, "0:4"},
      {"down, refused", 0, 4, Down, false, false, {"2@36"}, "1:0"},
      {"down at the left edge", 0, 1, Down, false, true, {"2@0"}, "0:1"},
      // Shift+Down goes to the nearest stop of the table's line without asking.
      {"shift+down", 0, 4, Down, true, true, {}, "1:0"},
      {"shift+down past the middle", 0, 6, Down, true, true, {}, "1:1"},
      // X beyond the table's right edge: nothing is asked.
      {"down beside the table", 0, 11, Down, false, true, {}, "1:1"},
      {"up, taken", 2, 3, Up, false, true, {"3@24"}, "2:3"},
      {"shift+up", 2, 3, Up, true, true, {}, "1:0"},
      {"right onto the table", 0, 13, Right, false, true, {}, "1:0"},
      {"right from before it", 1, 0, Right, false, true, {"0@0"}, "1:0"},
      {"left from after it", 1, 1, Left, false, true, {"1@0"}, "1:1"},
      {"left from after it, refused", 1, 1, Left, false, false, {"1@0"}, "1:0"},
      {"shift+left from after it", 1, 1, Left, true, true, {}, "1:0"},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TTableKeysDoc T;
    T.D().SetCaretAtItem(K.Item, K.Offs, false, false);
    T.Table->Takes = K.Takes;
    EXPECT_FALSE(T.Doc->MoveCaret(K.Move, K.Shift ? ssShift : 0));
    EXPECT_EQ(T.Table->Asked, K.Asked);
    EXPECT_EQ(T.At(), K.Caret);
  }
}

}  // namespace
}  // namespace quillamy::test
