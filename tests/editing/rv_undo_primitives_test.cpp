// Every recording primitive, judged by the RVF writer: after Undo the document saves exactly as
// it did before the change, after Redo exactly as after it, and after every Undo and Redo the
// partial reformat the history chose lays the document out as a whole pass does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit_test_doc.h"
#include "model/rv_control_item.h"
#include "model/rv_int_props.h"
#include "platform/host/headless_control.h"

namespace quillamy::test {
namespace {

// The item is built for document D but not placed in it; the caller passes on the unique_ptr. The
// style is fixed at 0, so a case chooses only the ParaNo.
std::unique_ptr<TCustomRVItemInfo> TextItem(TRVEditRVData& D, int32_t ParaNo) {
  auto T = std::make_unique<TRVTextItemInfo>(&D);
  T->StyleNo = 0;
  T->ParaNo = ParaNo;
  return T;
}

std::unique_ptr<TRVCPInfo> Checkpoint(const std::string& Name) {
  auto C = std::make_unique<TRVCPInfo>();
  C->Name = Name;
  return C;
}

// The picture's vertical shift and spacing, by name.
struct TPictureProps : TRVIntPropHolder {
  explicit TPictureProps(TRVRectItemInfo* P) : Pic(P) {}
  // The fields are built from Pic on each call, so Pic has to point to a live picture by then. A
  // null Pic is fine only until the first call.
  TRVIntPropList GetIntProps() override {
    return {IntField("VShift", Pic->VShift, 0), IntField("Spacing", Pic->Spacing, 1, 0)};
  }
  // Not owned: the picture belongs to the document under test, so a holder that outlives one
  // document must be pointed at the next one's picture.
  TRVRectItemInfo* Pic;
};

// Group serves twice: the test opens the undo group with it, then expects the undo list and later
// the redo list to report the same type.
struct TCase {
  const char* Name;
  TRVUndoGroupType Group;
  std::function<void(TRVEditRVData&)> Change;
};

// Passed as the last argument of many recording calls and not read back by the tests. At namespace
// scope the table's lambdas can name it without a capture.
bool Full = false;

// The static is built on the first call, so the list is ready whenever test registration asks for
// its size. A case's position is its test parameter, so adding one in the middle renumbers those
// after it.
const std::vector<TCase>& Cases() {
  static const std::vector<TCase> List = {
      {"insert item starting a paragraph", rvugInsert,
       [](TRVEditRVData& D) {
         std::string Text = "new";
         D.InsertItemWithUndo(5, Text, TextItem(D, 1), false, Full);
       }},
      {"insert item in front of continuing text", rvugInsert,
       [](TRVEditRVData& D) {
         std::string Text = "inserted";
         // Items 5 to 8 are one paragraph. The new item starts a paragraph at 6, so the old items
         // 6 to 8 fall under it and take ParaNo 1; Undo has to give them back their old ParaNo as
         // well as remove the item.
         D.InsertItemWithUndo(6, Text, TextItem(D, 1), false, Full);
       }},
      {"insert items", rvugInsert,
       [](TRVEditRVData& D) {
         TRVItemEntries List;
         List.push_back({"first", TextItem(D, 0)});
         auto Second = TextItem(D, 0);
         // The first entry starts a paragraph; this one stays in it and carries a checkpoint, so a
         // single call has to record all three.
         Second->SetContinuesPara(true);
         Second->Checkpoint = Checkpoint("inside");
         List.push_back({"second", std::move(Second)});
         D.InsertItemsWithUndo(2, List, false, Full);
       }},
      {"delete item", rvugDelete, [](TRVEditRVData& D) { D.DeleteItemWithUndo(6, Full); }},
      {"delete item with checkpoint", rvugDelete, [](TRVEditRVData& D) { D.DeleteItemWithUndo(10, Full); }},
      {"delete range 5..7", rvugDelete, [](TRVEditRVData& D) { D.DeleteItemsWithUndo(5, 7, Full); }},
      {"change text", rvugModifyItem, [](TRVEditRVData& D) { D.ChangeTextWithUndo(2, "changed"); }},
      {"insert substring", rvugInsert, [](TRVEditRVData& D) { D.InsertSubstringWithUndo(0, 3, "XY"); }},
      {"insert Unicode substring", rvugInsert,
       [](TRVEditRVData& D) { D.InsertSubstringWithUndo(9, 2, U(u"\u0416\u0436")); }},
      {"delete substring", rvugDelete, [](TRVEditRVData& D) { D.DeleteSubstringWithUndo(2, 2, 5); }},
      {"delete substring to the end", rvugDelete, [](TRVEditRVData& D) { D.DeleteSubstringWithUndo(9, 3, -1); }},
      {"merge with next item", rvugDelete, [](TRVEditRVData& D) { D.MergeWithNextItem(0); }},
      {"merge an empty item with the next", rvugDelete,
       [](TRVEditRVData& D) {
         // Emptying the text first makes the merge meet an item without text. Both calls record
         // into one group, which a single Undo reverses.
         D.ChangeTextWithUndo(5, "");
         D.MergeWithNextItem(5);
       }},
      {"continues paragraph", rvugNewLine, [](TRVEditRVData& D) { D.SetContinuesParaWithUndo(5, true, -1, Full); }},
      {"starts a paragraph", rvugNewLine, [](TRVEditRVData& D) { D.SetContinuesParaWithUndo(6, false, 1, Full); }},
      {"line break", rvugNewLine, [](TRVEditRVData& D) { D.SetLineBreakWithUndo(5, true, Full); }},
      {"paragraph style", rvugParaStyle, [](TRVEditRVData& D) { D.SetParaNoWithUndo(5, 8, 1, Full); }},
      {"text style", rvugTextStyle,
       [](TRVEditRVData& D) {
         // Two items change in one group, so one Undo has to restore both styles.
         D.SetStyleNoWithUndo(2, 3);
         D.SetStyleNoWithUndo(4, 2);
       }},
      {"tag", rvugTag, [](TRVEditRVData& D) { D.SetTagWithUndo(4, 7, false); }},
      {"extra integer property", rvugModifyItem,
       [](TRVEditRVData& D) { D.SetExtraIntPropertyWithUndo(7, rvipVShift, 5); }},
      {"extra string property", rvugModifyItem,
       [](TRVEditRVData& D) { D.SetExtraStrPropertyWithUndo(7, rvspAlt, "a picture"); }},
      {"integer property by name", rvugModifyItem,
       [](TRVEditRVData& D) {
         // Undo and Redo run after this lambda has returned, so the holder is static to outlive
         // it. A static is constructed only once, hence Pic is set separately on each run.
         static TPictureProps Props(nullptr);
         Props.Pic = static_cast<TRVRectItemInfo*>(D.GetItem(7));
         D.AddModifyItemTerminator(7, true);
         // Spacing starts at 1, becomes 6 here and 2 in the next call. Undo has to take the
         // records backwards, 2 to 6 to 1; taken forwards, the 6 would be restored last and stay.
         D.SetItemIntPropertyWithUndo(7, &Props, "Spacing", 6, true, true, &TRVUndoModifyItemIntProperty::Make);
         D.SetItemIntPropertiesWithUndo(7, &Props, {{"VShift", 3}, {"Spacing", 2}}, true, true,
                                        &TRVUndoModifyItemIntProperties::Make);
         D.AddModifyItemTerminator(7, false);
       }},
      {"add checkpoint", rvugModifyItem, [](TRVEditRVData& D) { D.AddCheckpointWithUndo(4, Checkpoint("four")); }},
      {"delete checkpoint", rvugModifyItem, [](TRVEditRVData& D) { D.DeleteCheckpointWithUndo(0); }},
      {"move checkpoint", rvugModifyItem, [](TRVEditRVData& D) { D.MoveCheckpointWithUndo(10, 5); }},
      {"checkpoint at the document end", rvugModifyItem,
       [](TRVEditRVData& D) { D.AddCheckpointWithUndo(-1, Checkpoint("tail")); }},
      {"list marker", rvugList,
       [](TRVEditRVData& D) {
         std::string Text;
         // The marker becomes item 5 and starts the paragraph, which pushes the old items 5 to 8
         // to 6 to 9. Item 6 must then continue the marker's paragraph, and the reformat range 5
         // to 9 covers marker and text together.
         D.InsertItemWithUndo(5, Text, std::make_unique<TRVMarkerItemInfo>(&D, 0, 0, 1, false), false, Full);
         D.SetContinuesParaWithUndo(6, true, -1, Full);
         D.AddReformatRangeRecord(5, 9, false);
       }},
      {"break info", rvugModifyItem,
       [](TRVEditRVData& D) {
         D.ModifyItemWithUndo(3, "", std::make_unique<TRVBreakItemInfo>(&D, 3, blsLine, clRed));
       }},
      {"picture info", rvugModifyItem,
       [](TRVEditRVData& D) {
         D.ModifyItemWithUndo(7, "",
                              TRVGraphicItemInfo::CreateWithGraphic(&D, std::make_unique<TBitmap>(30, 15), rvvaMiddle));
       }},
      {"replace item", rvugModifyItem,
       [](TRVEditRVData& D) {
         // A picture becomes a hot picture: the same picture, another kind.
         auto Hot = std::make_unique<TRVHotGraphicItemInfo>(&D);
         Hot->StyleNo = rvsHotPicture;
         D.ReplaceItemWithUndo(7, std::move(Hot));
       }},
      {"page break", rvugInsertPageBreak, [](TRVEditRVData& D) { D.SetPageBreakWithUndo(5, true); }},
  };
  return List;
}

// The parameter is an index into Cases(), so a failure is named by the SCOPED_TRACE in the test
// body.
class UndoPrimitive : public ::testing::TestWithParam<size_t> {};

TEST_P(UndoPrimitive, UndoAndRedoGiveBackTheDocumentByteForByte) {
  const TCase& C = Cases()[GetParam()];
  SCOPED_TRACE(C.Name);
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  const std::string Before = T.Doc->RVF();
  // Two empty strings would compare equal and make the later checks pass without proving anything.
  ASSERT_FALSE(Before.empty());
  const uint64_t Version = D.Items().Version();
  D.BeginUndoGroup(C.Group, true);
  C.Change(D);
  T.Doc->Format();
  const std::string After = T.Doc->RVF();
  // A change that left the saved document as it was would let Undo pass without doing any work, so
  // the test stops here.
  ASSERT_NE(After, Before);
  EXPECT_GT(D.Items().Version(), Version);
  // However many records a case makes, they have to form one group; otherwise the single Undo
  // below would reverse only part of the change.
  ASSERT_EQ(D.UndoList->Count(), 1);
  EXPECT_EQ(D.UndoList->GetLastGroupType(), C.Group);

  // The second round undoes the group that Redo put back, not the one first recorded, so it shows
  // that the records survive being replayed. The counts follow the group from one list to the
  // other and back.
  for (int Round = 0; Round < 2; ++Round) {
    D.UndoList->Undo(D);
    EXPECT_EQ(T.Doc->RVF(), Before) << "undo, round " << Round;
    // The partial layout left by Undo is compared with a whole pass, because a reformat range
    // chosen too small would not show in the saved RVF.
    auto [PartialU, FullU] = T.PartialAndFull();
    EXPECT_EQ(PartialU, FullU) << "undo, round " << Round;
    EXPECT_EQ(D.UndoList->Count(), 0);
    ASSERT_EQ(D.RedoList->Count(), 1);
    EXPECT_EQ(D.RedoList->GetLastGroupType(), C.Group);

    D.RedoList->Redo(D);
    EXPECT_EQ(T.Doc->RVF(), After) << "redo, round " << Round;
    auto [PartialR, FullR] = T.PartialAndFull();
    EXPECT_EQ(PartialR, FullR) << "redo, round " << Round;
    EXPECT_EQ(D.RedoList->Count(), 0);
    ASSERT_EQ(D.UndoList->Count(), 1);
  }
}

// Range excludes its end, so the indices run from 0 to size - 1. The explicit size_t is needed
// because 0 and size() have different types.
INSTANTIATE_TEST_SUITE_P(Table, UndoPrimitive, ::testing::Range<size_t>(0, Cases().size()));

TEST(UndoPrimitives, DeletedItemsComeBackAsTheSameObjects) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  // The addresses are only compared, never dereferenced. Equal ones after Undo mean that the items
  // themselves were put back, not rebuilt copies, and the later Redo and Undo repeat this for item
  // 7.
  const TCustomRVItemInfo* Five = D.GetItem(5);
  const TCustomRVItemInfo* Seven = D.GetItem(7);
  D.BeginUndoGroup(rvugDelete, true);
  D.DeleteItemsWithUndo(5, 7, Full);
  T.Doc->Format();
  D.UndoList->Undo(D);
  EXPECT_EQ(D.GetItem(5), Five);
  EXPECT_EQ(D.GetItem(7), Seven);
  D.RedoList->Redo(D);
  D.UndoList->Undo(D);
  EXPECT_EQ(D.GetItem(7), Seven);
}

TEST(UndoPrimitives, SameValuesRecordNothing) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  D.BeginUndoGroup(rvugModifyItem, true);
  // Each call here sets what the built document already holds, such as tag 5 and style 0 on item
  // 2. An opened group that receives no record must leave the undo list empty and its last type
  // rvugNone.
  D.SetTagWithUndo(2, 5, false);
  D.SetStyleNoWithUndo(2, 0);
  D.ChangeTextWithUndo(2, "second paragraph text");
  D.SetLineBreakWithUndo(6, true, Full);  // continues a paragraph: counts as broken already
  D.SetExtraIntPropertyWithUndo(7, rvipSpacing, 1);
  TPictureProps Props(static_cast<TRVRectItemInfo*>(D.GetItem(7)));
  // A null result means that no record was made, even though two properties were passed.
  EXPECT_EQ(D.SetItemIntPropertiesWithUndo(7, &Props, {{"VShift", 0}, {"Spacing", 1}}, true, true,
                                           &TRVUndoModifyItemIntProperties::Make),
            nullptr);
  EXPECT_EQ(D.SetItemIntPropertyWithUndo(7, &Props, "VShift", 0, true, true, &TRVUndoModifyItemIntProperty::Make),
            nullptr);
  EXPECT_EQ(D.UndoList->Count(), 0);
  EXPECT_EQ(D.UndoList->GetLastGroupType(), rvugNone);
}

TEST(UndoPrimitives, PageBreakAfterAListMarkerGoesOnTheMarker) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  D.BeginUndoGroup(rvugList, true);
  std::string Text;
  D.InsertItemWithUndo(5, Text, std::make_unique<TRVMarkerItemInfo>(&D, 0, 0, 1, false), false, Full);
  // The old item 5 is now item 6 and continues the marker's paragraph. A page break asked for at 6
  // therefore has to land on item 5, where the paragraph starts.
  D.SetContinuesParaWithUndo(6, true, -1, Full);
  D.BeginUndoGroup(rvugInsertPageBreak, true);
  D.SetPageBreakWithUndo(6, true);
  EXPECT_TRUE(D.GetItem(5)->GetPageBreakBefore());
  EXPECT_FALSE(D.GetItem(6)->GetPageBreakBefore());
}

TEST(UndoPrimitives, ParagraphStartInsertedBeforeContinuingTextGivesItItsParagraph) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  D.BeginUndoGroup(rvugInsert, true);
  std::string Text = "head";
  D.InsertItemWithUndo(6, Text, TextItem(D, 1), false, Full);
  // Index 6 is the new item, and 7 to 9 are the old items 6 to 8, which now follow its paragraph
  // start.
  for (int I = 6; I <= 9; ++I) EXPECT_EQ(D.GetItem(I)->ParaNo, 1) << I;
  D.UndoList->Undo(D);
  for (int I = 5; I <= 8; ++I) EXPECT_EQ(D.GetItem(I)->ParaNo, 0) << I;
}

// Resizing a control item without a record: the control takes the size, and its paragraph (or,
// when its width crossed the text width, the whole document) is laid out as a whole pass lays
// it out; a size it already has changes nothing.
TEST(UndoPrimitives, ResizeControlLaysOutItsParagraphOrTheDocument) {
  TEditTestDoc T;
  T.Build();
  auto Item = std::make_unique<TRVControlItemInfo>(&T.D());
  auto C = std::make_unique<THeadlessControl>();
  C->SetBounds(0, 0, 20, 10);
  // Taken before the move, because the item owns the control from then on; the pointer stays
  // usable while the item lives in T.
  TControl* Control = C.get();
  Item->Control = std::move(C);
  Item->ParaNo = 0;
  T.D().AddItem("", std::move(Item));
  T.Doc->Format();
  const int N = T.D().GetItemCount() - 1;
  struct TSize {
    int32_t Width, Height;
  };
  // The steps change both sizes, then the height alone, then the width up to 400 and back down, so
  // the layout is checked while growing and while shrinking.
  for (const TSize S : {TSize{30, 40}, TSize{30, 12}, TSize{400, 12}, TSize{25, 12}}) {
    SCOPED_TRACE(std::to_string(S.Width) + "x" + std::to_string(S.Height));
    T.D().ResizeControl(N, S.Width, S.Height, true);
    EXPECT_EQ(Control->GetWidth(), S.Width);
    EXPECT_EQ(Control->GetHeight(), S.Height);
    EXPECT_EQ(T.D().UndoList->Count(), 0);
    const auto [Partial, Full] = T.PartialAndFull();
    EXPECT_EQ(Partial, Full);
  }
  const uint64_t Version = T.D().Items().Version();
  T.D().ResizeControl(N, 25, 12, true);
  EXPECT_EQ(T.D().Items().Version(), Version);
}

}  // namespace
}  // namespace quillamy::test
