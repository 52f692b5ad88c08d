// The histories: typing coalesced into one group and undone one character at a time, the
// group limit, empty groups, the fixed error texts, and a group that fails in the middle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edit_test_doc.h"
#include "model/rv_unicode.h"
#include "platform/base/exceptions.h"

namespace quillamy::test {
namespace {

// What the typed-character path records: one character at the caret offset Offs, recorded
// straight on the undo list, then put into the text.
void TypeChar(TRVEditRVData& D, int ItemNo, int Offs, const std::string& Ch) {
  // The record has to know how the text is stored, because a Unicode character takes two bytes and
  // must be undone as a whole.
  const bool Unicode = (D.GetItem(ItemNo)->ItemOptions & rvifUnicodeText) != 0;
  // No BeginUndoGroup is needed before this: AddTyping opens a typing group itself or extends the
  // last one.
  D.UndoList->AddTyping(ItemNo, Offs, Unicode);
  std::string Text = D.GetItemTextRaw(ItemNo);
  InsertItemText(Ch, Text, Offs, D.GetItem(ItemNo)->ItemOptions);
  D.Items().SetText(ItemNo, std::move(Text));
}

// The caret is the end of the selection bounds. The start is fetched too but not compared.
void ExpectCaret(TRVEditRVData& D, int ItemNo, int Offs) {
  int SI, SO, EI, EO;
  D.GetSelectionBounds(SI, SO, EI, EO, true);
  EXPECT_EQ(EI, ItemNo);
  EXPECT_EQ(EO, Offs);
}

// Turns the outcome into text, so one comparison covers both a wrong message and a missing
// exception.
std::string ErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const std::exception& E) {
    return E.what();
  }
  return "(no error)";
}

// Third argument for DeleteItemsWithUndo. No test here looks at its value.
bool Full = false;

// Three typed characters are stored as one record of length 3, yet each Undo or Redo moves a
// single character between the two histories. The group leaves its list only with its last
// character.
TEST(UndoHistory, TypingAbcIsOneGroupUndoneAndRedoneACharacterAtATime) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  std::vector<std::string> States{T.Doc->RVF()};
  const int Item = 4;  // "after the break": type at its end
  // Text offsets start at 1, so the place after the last character is the length plus one. The
  // text has 15 characters, which gives 16, and "a", "b" and "c" go in at 16, 17 and 18.
  const int Start = GetItemTextLength(D.GetItemTextRaw(Item), 0) + 1;
  for (int I = 0; I < 3; ++I) {
    TypeChar(D, Item, Start + I, std::string(1, static_cast<char>('a' + I)));
    T.Doc->Format();
    // States[N] is the document with N characters typed, States[0] being the untouched one. Both
    // loops below index it that way.
    States.push_back(T.Doc->RVF());
  }
  EXPECT_EQ(D.GetItemTextRaw(Item), "after the breakabc");
  ASSERT_EQ(D.UndoList->Count(), 1);
  EXPECT_EQ(D.UndoList->GetLastGroupType(), rvugTyping);
  ASSERT_EQ(D.UndoList->Items(0)->Count(), 1);
  auto* Typing = dynamic_cast<TRVUndoTypingInfo*>(D.UndoList->Items(0)->Items(0));
  ASSERT_NE(Typing, nullptr);
  EXPECT_EQ(Typing->Length, 3);

  // The first round has I = 2: it removes "c", expects the document with two characters and the
  // caret at 18.
  for (int I = 2; I >= 0; --I) {
    ASSERT_EQ(D.UndoList->Count(), 1);
    D.UndoList->Undo(D);
    EXPECT_EQ(T.Doc->RVF(), States[static_cast<size_t>(I)]) << "undo " << I;
    ExpectCaret(D, Item, Start + I);  // where the removed character stood
    auto [Partial, Whole] = T.PartialAndFull();
    EXPECT_EQ(Partial, Whole);
  }
  EXPECT_EQ(D.UndoList->Count(), 0);
  EXPECT_EQ(D.RedoList->GetLastGroupType(), rvugTyping);
  // The first round retypes "a" at 16 and leaves the caret at 17. After the third, the undo list
  // again holds one typing group, not three.
  for (int I = 1; I <= 3; ++I) {
    ASSERT_EQ(D.RedoList->Count(), 1);
    D.RedoList->Redo(D);
    EXPECT_EQ(T.Doc->RVF(), States[static_cast<size_t>(I)]) << "redo " << I;
    ExpectCaret(D, Item, Start + I);  // after the retyped character
    auto [Partial, Whole] = T.PartialAndFull();
    EXPECT_EQ(Partial, Whole);
  }
  EXPECT_EQ(D.RedoList->Count(), 0);
  ASSERT_EQ(D.UndoList->Count(), 1);
  EXPECT_EQ(D.UndoList->GetLastGroupType(), rvugTyping);
}

// The second character at offset 2 follows directly on the first at 1 and joins its group. The
// next in line would be 3, so typing at 6 opens a second group.
TEST(UndoHistory, TypingElsewhereStartsAnotherGroup) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  TypeChar(D, 4, 1, "a");
  TypeChar(D, 4, 2, "b");
  TypeChar(D, 4, 6, "c");
  EXPECT_EQ(D.UndoList->Count(), 2);
}

// Offsets count characters, not bytes, so the second one goes in at 2. Each of the two undo steps
// has to take out both bytes of its character, or the document would not match Before.
TEST(UndoHistory, UnicodeTypingUndoesWholeCharacters) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  const std::string Before = T.Doc->RVF();
  TypeChar(D, 9, 1, U(u"\u0416"));
  TypeChar(D, 9, 2, U(u"\u00E9"));
  D.UndoList->Undo(D);
  D.UndoList->Undo(D);
  EXPECT_EQ(T.Doc->RVF(), Before);
  D.RedoList->Redo(D);
  D.RedoList->Redo(D);
  // Two characters of two bytes each make the four bytes compared.
  EXPECT_EQ(D.GetItemTextRaw(9).substr(0, 4), U(u"\u0416\u00E9"));
}

// Four separate edits of item 2's text.
void FourEdits(TRVEditRVData& D) {
  // Each round opens its own group, so the edits cannot merge. The texts run from "edit 0" to
  // "edit 3".
  for (int I = 0; I < 4; ++I) {
    D.BeginUndoGroup(rvugModifyItem, true);
    D.ChangeTextWithUndo(2, "edit " + std::to_string(I));
  }
}

// The fourth edit pushes out the oldest group. The remaining three undo "edit 3", "edit 2" and
// "edit 1", which ends at "edit 0" and not at the text from before the edits.
TEST(UndoHistory, LimitThreeKeepsTheLastThreeGroups) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  D.UndoList->SetGroupLimit(3);
  FourEdits(D);
  EXPECT_EQ(D.UndoList->Count(), 3);
  for (int I = 0; I < 3; ++I) D.UndoList->Undo(D);
  EXPECT_EQ(D.GetItemTextRaw(2), "edit 0");  // the first edit is no longer undoable
  EXPECT_EQ(D.UndoList->GetLastGroupType(), rvugNone);
}

// The limit belongs to the undo list alone. RecordingTo is 0 when nothing is recorded and 2 for
// the redo list. While it is 0, GetUndoList answers null, so callers must test it before adding a
// record, but the changes themselves are still made.
TEST(UndoHistory, LimitZeroRecordsNothingButRedoStillRecords) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  D.UndoList->SetGroupLimit(0);
  D.BeginUndoGroup(rvugModifyItem, true);
  EXPECT_EQ(D.RecordingTo, 0);
  EXPECT_EQ(D.GetUndoList(), nullptr);
  D.ChangeTextWithUndo(2, "changed");
  TypeChar(D, 4, 1, "x");
  EXPECT_EQ(D.UndoList->Count(), 0);
  EXPECT_EQ(D.UndoList->GetLastGroupType(), rvugNone);
  D.BeginRedoGroup(rvugTag, "");
  EXPECT_EQ(D.RecordingTo, 2);
  D.SetTagWithUndo(2, 9, false);
  EXPECT_EQ(D.RedoList->Count(), 1);
  // The redo is performed but recorded nowhere.
  D.RedoList->Redo(D);
  // The tag was 5 before it was set to 9, and performing the record puts the old value back.
  EXPECT_EQ(D.GetItem(2)->Tag, TRVTag(5));
  EXPECT_EQ(D.UndoList->Count(), 0);
}

// The two oldest of four groups go as soon as the limit is set, without waiting for the next edit.
// Undoing the two that stay takes back "edit 3" and "edit 2".
TEST(UndoHistory, LoweringTheLimitTrimsAtOnce) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  FourEdits(D);
  ASSERT_EQ(D.UndoList->Count(), 4);
  D.UndoList->SetGroupLimit(2);
  EXPECT_EQ(D.UndoList->Count(), 2);
  D.UndoList->Undo(D);
  D.UndoList->Undo(D);
  EXPECT_EQ(D.GetItemTextRaw(2), "edit 1");
  D.UndoList->SetGroupLimit(0);
  EXPECT_EQ(D.UndoList->Count(), 0);
}

// A group without records is reused by the next BeginUndoGroup: the type comes from the second
// call, while the caption and the caret stay those of the first. That is why the group is an
// rvugTag one named "first" with its caret at item 2, offset 3.
TEST(UndoHistory, AnEmptyGroupIsReplacedByTheNextAndNeverCounts) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  D.SetSelectionBounds(2, 3, 2, 3);
  D.BeginNamedUndoGroup(rvugDelete, "first", true);
  // Nothing recorded: nothing to undo, the document does not look changed.
  EXPECT_EQ(D.UndoList->GetLastGroupType(), rvugNone);
  EXPECT_EQ(D.UndoList->Count(), 0);
  D.SetSelectionBounds(4, 5, 4, 5);
  D.BeginUndoGroup(rvugTag, true);
  D.SetTagWithUndo(4, 3, false);
  ASSERT_EQ(D.UndoList->Count(), 1);
  const TRVUndoInfos* G = D.UndoList->Items(0);
  EXPECT_EQ(G->GroupType, rvugTag);
  EXPECT_EQ(G->GroupCaption, "first");
  EXPECT_EQ(G->CaretItem, 2);
  EXPECT_EQ(G->CaretOffset, 3);
  // A group that only changed a tag is undone with the caret put back.
  D.UndoList->Undo(D);
  // The selection was at item 4, offset 5 when the tag changed, so this caret can only come from
  // the group.
  ExpectCaret(D, 2, 3);
}

TEST(UndoHistory, GroupModeKeepsTheCurrentGroup) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  D.BeginUndoGroup(rvugInsert, true);
  // The mode holds on to the group that is current now, so the group has to be begun first. The
  // rvugDelete group asked for below is then not opened, and both text changes land in the
  // rvugInsert one, to be undone together.
  D.SetUndoGroupMode(true);
  D.ChangeTextWithUndo(2, "one");
  D.BeginUndoGroup(rvugDelete, true);
  D.ChangeTextWithUndo(4, "two");
  D.SetUndoGroupMode(false);
  ASSERT_EQ(D.UndoList->Count(), 1);
  EXPECT_EQ(D.UndoList->GetLastGroupType(), rvugInsert);
  EXPECT_EQ(D.UndoList->Items(0)->Count(), 2);
}

TEST(UndoHistory, ErrorTextsAreTheFixedOnes) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  // A list of its own that has never had a group, apart from the history the document records
  // into.
  TRVUndoList Empty(&D);
  EXPECT_EQ(ErrorOf([&] { Empty.AddInfo(std::make_unique<TRVUndoTagInfo>()); }), "Can't modify empty undo list");
  EXPECT_EQ(ErrorOf([&] { Empty.Undo(D); }), "Undo buffer is empty");
  EXPECT_EQ(ErrorOf([&] { Empty.Redo(D); }), "Undo buffer is empty");
  TypeChar(D, 4, 1, "x");
  // The last group is now a typing group, which takes no other kind of record. The BeginUndoGroup
  // that follows makes adding possible again.
  EXPECT_EQ(ErrorOf([&] { D.UndoList->AddInfo(std::make_unique<TRVUndoTagInfo>()); }),
            "Incorrect adding into undo list");
  D.BeginUndoGroup(rvugModifyItem, true);
  EXPECT_EQ(ErrorOf([&] {
              auto C = std::make_unique<TRVCPInfo>();
              D.AddCheckpointWithUndo(0, std::move(C));
            }),
            "Checkpoint error");
  EXPECT_EQ(ErrorOf([&] { D.AddCheckpointWithUndo(10, nullptr); }), "Checkpoint error");
  D.AddCheckpointWithUndo(-1, nullptr);  // a free slot and no checkpoint: nothing
  // Unlike adding nothing to the free slot, deleting from slot -1 is an error.
  EXPECT_EQ(ErrorOf([&] { D.DeleteCheckpointWithUndo(4); }), "Checkpoint error");
  EXPECT_EQ(ErrorOf([&] { D.DeleteCheckpointWithUndo(-1); }), "Checkpoint error");
  EXPECT_EQ(ErrorOf([&] { D.InsertSubstringWithUndo(3, 1, "x"); }), "Undo error");
  EXPECT_EQ(ErrorOf([&] { D.InsertSubstringWithUndo(99, 1, "x"); }), "Undo error");
  // A Unicode typing record over text of odd length.
  TypeChar(D, 9, 1, U(u"\u0416"));
  // One extra byte makes the length odd, so the text can no longer be cut into two-byte characters
  // and the undo has to refuse it.
  D.Items().SetText(9, D.GetItemTextRaw(9) + "z");
  EXPECT_EQ(ErrorOf([&] { D.UndoList->Undo(D); }), "Can't perform Unicode operation");
}

// A record that fails when performed while armed.
class TFailingRecord : public TRVUndoInfo {
 public:
  // Keeps only the address of the test's flag and reads it at each Undo, so the test can switch
  // the failure off while the record already sits in the list. The flag must live as long as the
  // record may still be performed.
  explicit TFailingRecord(const bool* AArmed) : Armed(AArmed) {}
  void Undo(TRVEditRVData& RVData) override {
    if (*Armed) throw EViruZoviError("made to fail");
    RVData.AddReformatRangeRecord(0, 0, false);  // its opposite: itself again
  }
  const bool* Armed;
};

// Undo runs from the newest record back, so the tag, the deletion and the insertion are already
// undone when the armed record throws, and the text change has not been reached. Those three must
// be done again before the exception leaves Undo.
TEST(UndoHistory, AGroupThatFailsMidwayRollsBackAndStaysUsable) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  const std::string Before = T.Doc->RVF();
  bool Armed = true;
  D.BeginUndoGroup(rvugModifyItem, true);
  // Recorded before the failing record, so it is the part of the group that a failed undo never
  // gets to.
  D.ChangeTextWithUndo(2, "changed text");
  D.GetUndoList()->AddInfo(std::make_unique<TFailingRecord>(&Armed));
  D.InsertSubstringWithUndo(0, 3, "XY");
  D.DeleteItemsWithUndo(5, 7, Full);
  D.SetTagWithUndo(4, 11, false);
  T.Doc->Format();
  const std::string After = T.Doc->RVF();
  ASSERT_EQ(D.UndoList->Count(), 1);
  const int Records = D.UndoList->Items(0)->Count();

  EXPECT_EQ(ErrorOf([&] { D.UndoList->Undo(D); }), "made to fail");
  EXPECT_EQ(T.Doc->RVF(), After);
  auto [Partial, Whole] = T.PartialAndFull();
  EXPECT_EQ(Partial, Whole);
  ASSERT_EQ(D.UndoList->Count(), 1);
  // Rolling back may leave more records in the group than before, but must not lose one, hence the
  // comparison with "at least".
  EXPECT_GE(D.UndoList->Items(0)->Count(), Records);
  // The opposites recorded before the failure must not remain as a redo group, or Redo would offer
  // a change that was never undone.
  EXPECT_EQ(D.RedoList->Count(), 0);
  // Failing again changes nothing either.
  EXPECT_EQ(ErrorOf([&] { D.UndoList->Undo(D); }), "made to fail");
  EXPECT_EQ(T.Doc->RVF(), After);

  // With the failure switched off the same group has to work in full, in both directions, which
  // shows that the two failed attempts left its records usable.
  Armed = false;
  D.UndoList->Undo(D);
  EXPECT_EQ(T.Doc->RVF(), Before);
  D.RedoList->Redo(D);
  EXPECT_EQ(T.Doc->RVF(), After);
  D.UndoList->Undo(D);
  EXPECT_EQ(T.Doc->RVF(), Before);
}

TEST(UndoHistory, ClearEmptiesBothHistories) {
  TEditTestDoc T;
  T.Build();
  TRVEditRVData& D = T.D();
  FourEdits(D);
  // Moves one of the four groups to the redo list, so that both histories hold something for Clear
  // to empty. The modified flag is set for the same reason.
  D.UndoList->Undo(D);
  T.Doc->SetModified(true);
  D.Clear();
  EXPECT_EQ(D.UndoList->GetLastGroupType(), rvugNone);
  EXPECT_EQ(D.RedoList->GetLastGroupType(), rvugNone);
  EXPECT_FALSE(T.Doc->GetModified());
  EXPECT_TRUE(D.StateFlags & rvstCleared);
}

// The states share one word of flags, so two equal values would switch each other on and off. The
// list is kept by hand: a new state bit is checked only once it is added here.
TEST(UndoHistory, StateBitsDoNotCollide) {
  const uint32_t Bits[] = {rvstMouseSelecting,   rvstLineSelecting,
                           rvstJumpHighlighted,  rvstCompletelySelected,
                           rvstDblClickSelected, rvstTypingChar,
                           rvstKeepCurTextTag,   rvstClearing,
                           rvstForceStyleNotify, rvstFocusToCellEditor,
                           rvstIgnoreNextChar,   rvstSkipNextTabFocus,
                           rvstDeselecting,      rvstFlushingUndo,
                           rvstFormatting,       rvstNoControlMoves,
                           rvstCleared,          rvstLoadingAsPartOfComponent,
                           rvstNoResizer,        rvstCaretJumpHighlighted,
                           rvstFirstParaAborted, rvstLastParaAborted,
                           rvstRTFNoParBefore,   rvstDragStartPosted,
                           rvstDragMayDelete,    rvstDragging,
                           rvstDestroying};
  uint32_t Seen = 0;
  for (uint32_t B : Bits) {
    // B & (B - 1) removes the lowest set bit, so anything left means a second one: 8 & 7 is 0, but
    // 6 & 5 is 4.
    EXPECT_EQ(B & (B - 1), 0u) << B;
    EXPECT_EQ(Seen & B, 0u) << B;
    Seen |= B;
  }
}

}  // namespace
}  // namespace quillamy::test
