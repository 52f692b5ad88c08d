// The editing data's own services: construction, the change notification and the current
// text tag, the current styles through a style clean-up, the hand-over of nested histories.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edit_test_doc.h"

namespace quillamy::test {
namespace {

TEST(EditData, StartsWithNothingToUndoAndNoCaret) {
  TEditTestDoc T;
  TRVEditRVData& D = T.D();
  EXPECT_EQ(D.TabNavigation, rvtnNone);
  EXPECT_EQ(D.CaretDrawItemNo, -1);
  EXPECT_EQ(D.CaretOffs, -1);
  EXPECT_EQ(D.RecordingTo, 0);
  EXPECT_EQ(D.GetUndoList(), nullptr);
  EXPECT_EQ(D.UndoList->GetGroupLimit(), -1);
  EXPECT_EQ(D.RedoList->GetGroupLimit(), -1);
  EXPECT_EQ(D.UndoList->DocData, &D);
  EXPECT_EQ(D.UndoList->GetLastGroupType(), rvugNone);
}

TEST(EditData, ChangeMarksModifiedAndDropsTheCurrentTagUnlessKept) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  D.SetSelectionBounds(2, 3, 2, 3);
  D.CurTextStyleNo = 0;
  D.TakeCurTextTagFromCaretItem();
  EXPECT_EQ(D.CurTextTag, TRVTag(5));
  D.StateFlags |= rvstKeepCurTextTag;
  D.Change(true);
  EXPECT_TRUE(T.Doc->GetModified());
  EXPECT_EQ(D.CurTextTag, TRVTag(5));
  D.StateFlags &= ~rvstKeepCurTextTag;
  D.Change(true);
  EXPECT_EQ(D.CurTextTag, TRVTag(0));
}

TEST(EditData, StyleCleanUpKeepsTheCurrentStylesAndClearsTheHistories) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  for (int I = 0; I < T.Style->TextStyles().Count(); ++I) T.Style->TextStyles().Items(I)->SetStandard(false);
  for (int I = 0; I < T.Style->ParaStyles().Count(); ++I) T.Style->ParaStyles().Items(I)->SetStandard(false);
  D.CurTextStyleNo = 3;  // used by no item
  D.CurParaStyleNo = 1;  // used by no item
  D.BeginUndoGroup(rvugModifyItem, true);
  D.ChangeTextWithUndo(2, "changed");
  D.RedoList->BeginGroup(rvugTag, "", 0, 1);
  D.DeleteUnusedStyles(true, true, false);
  EXPECT_EQ(D.UndoList->Count(), 0);
  EXPECT_EQ(D.RedoList->Count(), 0);
  // Style 2 (hyperlink) was unused and went; 3 became 2.
  EXPECT_EQ(D.CurTextStyleNo, 2);
  EXPECT_EQ(D.CurParaStyleNo, 1);
  EXPECT_EQ(T.Style->ParaStyles().Count(), 2);
}

// An item whose nested history hand-over asks for a hand-over again.
class TNestedItem : public TRVTextItemInfo {
 public:
  using TRVTextItemInfo::TRVTextItemInfo;
  void FlushNestedUndo() override {
    ++Calls;
    if (Data) Data->FlushSubItemUndo();
  }
  TRVEditRVData* Data = nullptr;
  int Calls = 0;
};

TEST(EditData, ASecondHandOverFromInsideTheFirstDoesNothing) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  TNestedItem Item(&D);
  Item.Data = &D;
  D.PartialSelectedItem = &Item;
  D.BeginUndoGroup(rvugInsert, true);
  D.PartialSelectedItem = nullptr;
  EXPECT_EQ(Item.Calls, 1);
  EXPECT_FALSE(D.StateFlags & rvstFlushingUndo);
}

}  // namespace
}  // namespace quillamy::test
