// The keys a person presses most: Enter, Shift+Enter, Backspace and Delete (with and without
// Ctrl), the caret keys, and the paragraph, page-break and list operations. Every accepted
// key is one undo group that gives back the document byte for byte; a refused key changes
// nothing, leaves no group and keeps the redo history.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "edit_test_doc.h"
#include "platform/base/scope_guard.h"
#include "platform/base/unicode_strings.h"
#include "platform/host/headless_window_host.h"
#include "platform/host/message_beep.h"

namespace quillamy::test {
namespace {

// "|" starts a paragraph, "^" one that starts a page, "/" a line break; then the text (UTF-8)
// or [pic], [break], [marker LIST].
std::string Dump(TRVEditRVData& D) {
  std::ostringstream S;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const TCustomRVItemInfo* It = D.GetItem(I);
    if (It->StartsParagraph())
      S << (It->GetPageBreakBefore() ? "^" : "|");
    else if (It->GetLineBreakBefore())
      S << "/";
    if (It->StyleNo >= 0)
      S << Utf16ToUtf8(D.GetItemTextW(I));
    else if (It->StyleNo == rvsPicture)
      S << "[pic]";
    else if (It->StyleNo == rvsBreak)
      S << "[break]";
    else if (auto* M = dynamic_cast<const TRVMarkerItemInfo*>(It))
      S << "[marker " << M->ListNo << "]";
    else
      S << "[" << It->StyleNo << "]";
  }
  return S.str();
}

// The layout tests' style sheet plus list 1, numbered.
struct TKeysDoc : TEditTestDoc {
  TKeysDoc() {
    TRVListLevel* L = Style->ListStyles().Add()->Levels().Add();
    L->ListType = rvlstDecimal;
    L->LeftIndent = 24;
    Style->UseSound = true;
  }
  void Para(const std::string& Text, int32_t StyleNo = 0) {
    if (StyleNo == 1)
      D().AddTextTag(U(Utf8ToUtf16(Text)), 1, 0, 0);
    else
      D().AddText(Text, StyleNo, 0);
  }
  void ListItem(const std::string& Text) {
    Para(Text);
    D().SetListMarker(D().GetItemCount() - 1, 1, 0, 1, 0, false);
  }
  void Continuing(std::unique_ptr<TCustomRVItemInfo> Item) {
    Item->ParaNo = -1;
    D().AddItem("", std::move(Item));
  }
};

using TKey = std::function<bool(TEditDocument&)>;
const TKey Enter = [](TEditDocument& E) { return E.Enter(false); };
const TKey ShiftEnter = [](TEditDocument& E) { return E.Enter(true); };
const TKey Backspace = [](TEditDocument& E) { return E.Backspace(false); };
const TKey CtrlBackspace = [](TEditDocument& E) { return E.Backspace(true); };
const TKey Delete = [](TEditDocument& E) { return E.Delete(false); };
const TKey CtrlDelete = [](TEditDocument& E) { return E.Delete(true); };
const TKey LeftThenBackspace = [](TEditDocument& E) {
  E.MoveCaret(VK_LEFT);
  return E.Backspace(false);
};

struct TKeyCase {
  const char* Name;
  std::function<void(TKeysDoc&)> Build;
  int CaretItem, CaretOffs;
  TKey Key;
  const char* After;      // Dump() afterwards
  int Groups;             // undo groups the key added (0: refused or nothing to do)
  TRVUndoGroupType Type;  // the last group's type
};

TEST(EditKeys, EachKeyIsOneUndoStepGivenBackByteForByte) {
  const auto Pic = [](TKeysDoc& T) {
    return TRVGraphicItemInfo::CreateWithGraphic(&T.D(), std::make_unique<TBitmap>(10, 20), rvvaBaseline);
  };
  const auto OneTwo = [](TKeysDoc& T) {
    T.Para("one");
    T.Para("two");
  };
  const std::vector<TKeyCase> Cases = {
      {"enter in a word", [](TKeysDoc& T) { T.Para("abcdef"); }, 0, 4, Enter, "|abc|def", 1, rvugNewLine},
      {"enter at a paragraph's start", OneTwo, 1, 1, Enter, "|one||two", 1, rvugNewLine},
      {"enter at a paragraph's end", OneTwo, 0, 4, Enter, "|one||two", 1, rvugNewLine},
      {"shift+enter in a word", [](TKeysDoc& T) { T.Para("abcdef"); }, 0, 4, ShiftEnter, "|abc/def", 1, rvugNewLine},
      {"enter in a list item", [](TKeysDoc& T) { T.ListItem("abcdef"); }, 1, 4, Enter, "|[marker 1]abc|[marker 1]def",
       1, rvugNewLine},
      {"enter at a list item's end", [](TKeysDoc& T) { T.ListItem("abc"); }, 1, 4, Enter, "|[marker 1]abc|[marker 1]",
       1, rvugNewLine},
      {"enter in an empty list item ends the list",
       [](TKeysDoc& T) {
         T.ListItem("one");
         T.ListItem("");
       },
       3, 1, Enter, "|[marker 1]one||", 2, rvugNewLine},
      {"enter after a picture",
       [&](TKeysDoc& T) {
         T.Para("ab");
         T.Continuing(Pic(T));
       },
       1, 1, Enter, "|ab[pic]|", 1, rvugNewLine},
      {"enter before a break",
       [](TKeysDoc& T) {
         T.Para("ab");
         T.D().AddBreak();
       },
       0, 3, Enter, "|ab||[break]", 1, rvugNewLine},
      {"backspace in a word", [](TKeysDoc& T) { T.Para("abcdef"); }, 0, 4, Backspace, "|abdef", 1, rvugDelete},
      {"backspace joins two paragraphs", OneTwo, 1, 1, Backspace, "|onetwo", 1, rvugDelete},
      {"backspace at a list marker removes it", [](TKeysDoc& T) { T.ListItem("abc"); }, 1, 1, Backspace, "|abc", 1,
       rvugDelete},
      {"backspace removes a page break only",
       [](TKeysDoc& T) {
         T.Para("one");
         T.Para("two");
         T.D().GetItem(1)->SetPageBreakBefore(true);
       },
       1, 1, Backspace, "|one|two", 1, rvugDelete},
      {"backspace on a surrogate pair",
       [](TKeysDoc& T) {
         T.Para(
             "a\xF0\x9F\x98\x80"
             "b",
             1);
       },
       0, 4, Backspace, "|ab", 1, rvugDelete},
      {"backspace after a combining mark takes the mark", [](TKeysDoc& T) { T.Para("e\xCC\x81x", 1); }, 0, 3, Backspace,
       "|ex", 1, rvugDelete},
      {"delete before a combining sequence takes it whole", [](TKeysDoc& T) { T.Para("e\xCC\x81x", 1); }, 0, 1, Delete,
       "|x", 1, rvugDelete},
      {"backspace after a picture",
       [&](TKeysDoc& T) {
         T.Para("ab");
         T.Continuing(Pic(T));
         T.D().AddText("cd", 0, -1);
       },
       1, 1, Backspace, "|abcd", 1, rvugDelete},
      {"backspace of the last character leaves an empty item", [](TKeysDoc& T) { T.Para("a"); }, 0, 2, Backspace, "|",
       1, rvugDelete},
      {"delete in a word", [](TKeysDoc& T) { T.Para("abcdef"); }, 0, 4, Delete, "|abcef", 1, rvugDelete},
      {"delete joins the next paragraph", OneTwo, 0, 4, Delete, "|onetwo", 1, rvugDelete},
      {"delete at a list's paragraph end takes the next marker",
       [](TKeysDoc& T) {
         T.Para("one");
         T.ListItem("two");
       },
       0, 4, Delete, "|onetwo", 1, rvugDelete},
      {"delete at the document's end", [](TKeysDoc& T) { T.Para("abc"); }, 0, 4, Delete, "|abc", 0, rvugNone},
      {"backspace at the document's start", [](TKeysDoc& T) { T.Para("abc"); }, 0, 1, Backspace, "|abc", 0, rvugNone},
      {"ctrl+backspace takes a word and its spaces", [](TKeysDoc& T) { T.Para("word second  "); }, 0, 14, CtrlBackspace,
       "|word ", 1, rvugDelete},
      {"ctrl+backspace inside a word", [](TKeysDoc& T) { T.Para("word second"); }, 0, 9, CtrlBackspace, "|word ond", 1,
       rvugDelete},
      // "ghijklmnop qrstuvwx" wraps after its space: the second screen line starts at offset 12
      // (offset 12 alone places the caret at the first line's end, so Left from 13 gets there).
      {"backspace at the start of a wrapped line takes the space above",
       [](TKeysDoc& T) { T.Para("ghijklmnop qrstuvwx"); }, 0, 13, LeftThenBackspace, "|ghijklmnopqrstuvwx", 1,
       rvugDelete},
      {"delete at a screen line's end takes the space it wrapped at",
       [](TKeysDoc& T) { T.Para("ghijklmnop qrstuvwx"); }, 0, 11, Delete, "|ghijklmnopqrstuvwx", 1, rvugDelete},
      {"ctrl+delete is delete", [](TKeysDoc& T) { T.Para("abcdef"); }, 0, 4, CtrlDelete, "|abcef", 1, rvugDelete},
  };
  for (const TKeyCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TKeysDoc T;
    C.Build(T);
    T.Doc->Format();
    TRVEditRVData& D = T.D();
    D.SetCaretAtItem(C.CaretItem, C.CaretOffs, false, true);
    const std::string Before = T.Doc->RVF();
    // A redo history that a refused key must keep.
    D.BeginUndoGroup(rvugTag, true);
    D.SetTagWithUndo(0, TRVTag(9), false);
    D.UndoList->Undo(D);
    ASSERT_EQ(D.RedoList->Count(), 1);
    ASSERT_EQ(T.Doc->RVF(), Before);
    T.Doc->SetModified(false);
    TBeeps Beeps;
    C.Key(*T.Doc);
    EXPECT_EQ(Dump(D), C.After);
    EXPECT_EQ(D.UndoList->Count(), C.Groups);
    EXPECT_EQ(Beeps.Count, 0);
    EXPECT_EQ(T.Doc->GetModified(), C.Groups > 0);
    EXPECT_EQ(D.RedoList->Count(), C.Groups > 0 ? 0 : 1);
    const auto [Partial, Full] = T.PartialAndFull();
    EXPECT_EQ(Partial, Full);
    if (C.Groups == 0) {
      EXPECT_EQ(T.Doc->RVF(), Before);
      continue;
    }
    EXPECT_EQ(D.UndoList->GetLastGroupType(), C.Type);
    const std::string After = T.Doc->RVF();
    for (int I = 0; I < C.Groups; ++I) D.UndoList->Undo(D);
    EXPECT_EQ(T.Doc->RVF(), Before);
    for (int I = 0; I < C.Groups; ++I) D.RedoList->Redo(D);
    EXPECT_EQ(T.Doc->RVF(), After);
  }
}

TEST(EditKeys, RefusedKeysChangeNothingAndLeaveNoGroup) {
  struct TRefusal {
    const char* Name;
    std::function<void(TKeysDoc&)> Setup;
    TKey Key;
  };
  const std::vector<TRefusal> Cases = {
      {"read-only editor, enter", [](TKeysDoc& T) { T.Doc->SetReadOnly(true); }, Enter},
      {"read-only editor, backspace", [](TKeysDoc& T) { T.Doc->SetReadOnly(true); }, Backspace},
      {"read-only editor, delete", [](TKeysDoc& T) { T.Doc->SetReadOnly(true); }, Delete},
      {"protected text, backspace",
       [](TKeysDoc& T) { T.Style->TextStyles().GetItem(0)->Protection |= rvprModifyProtect; }, Backspace},
      {"protected text, enter inside",
       [](TKeysDoc& T) { T.Style->TextStyles().GetItem(0)->Protection |= rvprModifyProtect; }, Enter},
      {"read-only paragraph, delete", [](TKeysDoc& T) { T.Style->ParaStyles().GetItem(0)->Options |= rvpaoReadOnly; },
       Delete},
      {"paragraph without returns, enter",
       [](TKeysDoc& T) { T.Style->ParaStyles().GetItem(0)->Options |= rvpaoDoNotWantReturns; }, Enter},
  };
  for (const TRefusal& C : Cases) {
    SCOPED_TRACE(C.Name);
    TKeysDoc T;
    T.Para("abcdef");
    T.Doc->Format();
    TRVEditRVData& D = T.D();
    D.SetCaretAtItem(0, 4, false, true);
    C.Setup(T);
    const std::string Before = T.Doc->RVF();
    TBeeps Beeps;
    EXPECT_FALSE(C.Key(*T.Doc));
    EXPECT_EQ(T.Doc->RVF(), Before);
    EXPECT_EQ(D.UndoList->Count(), 0);
    EXPECT_EQ(D.UndoList->GetLastGroupType(), rvugNone);
    EXPECT_FALSE(T.Doc->GetModified());
    EXPECT_EQ(Beeps.Count, 1);
  }
}

// Enter at the start of a paragraph leaves the paragraph empty above the text: a checkpoint at
// the paragraph's start stays there, on the new empty item, also when a copy of the list marker
// came between the two.
TEST(EditKeys, EnterAtAParagraphsStartLeavesItsCheckpointThere) {
  struct TCase {
    const char* Name;
    bool List;
    const char* After;
    int CheckpointItem;
  };
  const TCase Cases[] = {
      {"plain paragraph", false, "|one||two", 1},
      {"list item", true, "|one|[marker 1]|[marker 1]two", 2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TKeysDoc T;
    T.Para("one");
    T.D().AddCheckpoint("cp", false, 0);
    if (C.List)
      T.ListItem("two");
    else
      T.Para("two");
    T.Doc->Format();
    TRVEditRVData& D = T.D();
    const int Text = C.List ? 2 : 1;
    ASSERT_NE(D.GetItem(Text)->Checkpoint, nullptr);
    D.SetCaretAtItem(Text, 1, false, true);
    const std::string Before = T.Doc->RVF();
    ASSERT_TRUE(T.Doc->Enter(false));
    EXPECT_EQ(Dump(D), C.After);
    for (int I = 0; I < D.GetItemCount(); ++I)
      EXPECT_EQ(D.GetItem(I)->Checkpoint != nullptr, I == C.CheckpointItem) << "item " << I;
    const std::string After = T.Doc->RVF();
    D.UndoList->Undo(D);
    EXPECT_EQ(T.Doc->RVF(), Before);
    D.RedoList->Redo(D);
    EXPECT_EQ(T.Doc->RVF(), After);
  }
}

TEST(EditKeys, EnterTakesTheNextStylesOfTheParagraphAndText) {
  TKeysDoc T;
  T.Style->ParaStyles().GetItem(0)->NextParaNo = 1;
  T.Style->TextStyles().GetItem(0)->NextStyleNo = 2;
  T.Para("title");
  T.Doc->Format();
  TRVEditRVData& D = T.D();
  D.SetCaretAtItem(0, 6, false, false);
  ASSERT_TRUE(T.Doc->Enter(false));
  ASSERT_EQ(D.GetItemCount(), 2);
  EXPECT_EQ(D.GetItem(1)->ParaNo, 1);
  EXPECT_EQ(D.GetItem(1)->StyleNo, 2);
  EXPECT_EQ(D.GetCaretItemNo(), 1);
}

// Caret keys over "abc def" / "ghijkl mnop" (wrapped at 16 characters) / "x".
TEST(EditKeys, CaretKeysMoveByStopWordLineAndDocument) {
  TKeysDoc T;
  T.Para("abc def");
  T.Para("ghijklmnop qrstuvwx");  // 19 characters: wraps after the space
  T.Para("x");
  T.Doc->Format();
  TRVEditRVData& D = T.D();
  TEditDocument& E = *T.Doc;
  const auto At = [&D] { return std::to_string(D.GetCaretItemNo()) + ":" + std::to_string(D.GetCaretOffset()); };
  const auto Move = [&E](bool Shift, uint16_t Key, bool Ctrl) {
    return E.MoveCaret(Key, static_cast<TShiftState>((Shift ? ssShift : 0) | (Ctrl ? ssCtrl : 0)));
  };
  D.SetCaretAtItem(0, 1, false, false);
  EXPECT_TRUE(Move(false, VK_LEFT, false));  // the document's start
  EXPECT_EQ(At(), "0:1");
  EXPECT_FALSE(Move(false, VK_RIGHT, true));
  EXPECT_EQ(At(), "0:5");  // the start of "def"
  EXPECT_FALSE(Move(false, VK_RIGHT, false));
  EXPECT_EQ(At(), "0:6");
  EXPECT_FALSE(Move(false, VK_LEFT, true));
  EXPECT_EQ(At(), "0:5");
  EXPECT_FALSE(Move(false, VK_LEFT, true));
  EXPECT_EQ(At(), "0:1");
  // End of the line, then one step right is the next paragraph's start.
  EXPECT_FALSE(E.MoveCaret(VK_END));
  EXPECT_EQ(At(), "0:8");
  EXPECT_FALSE(Move(false, VK_RIGHT, false));
  EXPECT_EQ(At(), "1:1");
  // Down keeps the X: from offset 3 of the first line of item 1 to offset 3 of the wrapped line.
  D.SetCaretAtItem(1, 3, false, false);
  EXPECT_FALSE(Move(false, VK_DOWN, false));
  EXPECT_EQ(At(), "1:14");
  EXPECT_FALSE(Move(false, VK_UP, false));
  EXPECT_EQ(At(), "1:3");
  // Shift+Right selects one character.
  EXPECT_FALSE(Move(true, VK_RIGHT, false));
  EXPECT_EQ(D.GetSelectedText(false), "i");
  // Ctrl+End and Ctrl+Home report the edge although the caret moved.
  EXPECT_TRUE(E.MoveCaret(VK_END, ssCtrl));
  EXPECT_EQ(At(), "2:2");
  EXPECT_TRUE(Move(false, VK_DOWN, false));
  EXPECT_TRUE(Move(false, VK_RIGHT, false));
  EXPECT_FALSE(E.MoveCaret(VK_PRIOR));
  EXPECT_EQ(At(), "0:1");  // a short document: Page Up goes to its start
  EXPECT_FALSE(E.MoveCaret(VK_NEXT));
  EXPECT_EQ(At(), "2:2");
}

TEST(EditKeys, ListsPageBreaksAndParagraphStylesAreOneGroupEach) {
  struct TOp {
    const char* Name;
    std::function<void(TRVEditRVData&)> Run;
    const char* After;
    TRVUndoGroupType Type;
  };
  const std::vector<TOp> Ops = {
      {"apply a list", [](TRVEditRVData& D) { D.ApplyListOperation(1, -1, 1, false, false, 0); },
       "|[marker 1]one|[marker 1]two|three", rvugList},
      {"remove lists", [](TRVEditRVData& D) { D.ApplyListOperation(-1, -1, -1, false, false, 1); }, "|one|two|three",
       rvugList},
      {"a page break in a word", [](TRVEditRVData& D) { D.InsertPageBreak(); }, "|o^ne|two|three", rvugInsertPageBreak},
  };
  for (const TOp& Op : Ops) {
    SCOPED_TRACE(Op.Name);
    TKeysDoc T;
    T.Para("one");
    T.Para("two");
    T.Para("three");
    if (std::string(Op.Name) == "remove lists") {
      T.D().SetListMarker(0, 1, 0, 1, 0, false);
      T.D().SetListMarker(2, 1, 0, 1, 0, false);
    }
    T.Doc->Format();
    TRVEditRVData& D = T.D();
    if (std::string(Op.Name) == "a page break in a word") {
      D.SetCaretAtItem(0, 2, false, false);
    } else {
      D.SetCaretAtItem(0, 1, false, false);
      D.SetCaretAtItem(std::string(Op.Name) == "remove lists" ? 3 : 1, 2, false, false);
      D.SetSelectionBounds(std::string(Op.Name) == "remove lists" ? 1 : 0, 1,
                           std::string(Op.Name) == "remove lists" ? 3 : 1, 2);
    }
    const std::string Before = T.Doc->RVF();
    Op.Run(D);
    EXPECT_EQ(Dump(D), Op.After);
    EXPECT_EQ(D.UndoList->Count(), 1);
    EXPECT_EQ(D.UndoList->GetLastGroupType(), Op.Type);
    const auto [Partial, Full] = T.PartialAndFull();
    EXPECT_EQ(Partial, Full);
    D.UndoList->Undo(D);
    EXPECT_EQ(T.Doc->RVF(), Before);
  }
}

// Shift+Enter, a page break, Shift+Enter again and Remove Page Break, at the start of a
// paragraph's text: the page break stays with the first line of its paragraph (never on a line
// after a line break), and undoing every step gives the first document back and redoing every
// step the last, byte for byte.
TEST(EditKeys, LineBreaksAroundAPageBreakUndoneAndRedoneWhole) {
  for (const bool List : {false, true}) {
    SCOPED_TRACE(List ? "in a list item" : "in a plain paragraph");
    TEditTestDoc T;
    TRVEditRVData& D = T.D();
    D.AddText("Hello world", 0, 0);
    D.AddText("listed line", 0, 0);
    D.AddText("last", 0, 0);
    T.Doc->Format();
    D.SetCaretAtItem(1, 1, false, false);
    if (List) T.Doc->ApplyListStyle(0, 0, 1, false, false);
    T.Doc->ClearUndo();
    const std::string First = T.Doc->RVF();
    T.Doc->Enter(true);
    T.Doc->InsertPageBreak();
    T.Doc->Enter(true);
    for (int I = 0; I < D.GetItemCount(); ++I)
      EXPECT_FALSE(D.GetItem(I)->GetLineBreakBefore() && D.GetItem(I)->GetPageBreakBefore()) << "item " << I;
    T.Doc->RemoveCurrentPageBreak();
    const std::string Last = T.Doc->RVF();
    for (int I = 0; T.Doc->GetUndoGroupType() != rvugNone && I < 20; ++I) T.Doc->Undo();
    EXPECT_EQ(T.Doc->RVF(), First);
    for (int I = 0; T.Doc->GetRedoGroupType() != rvugNone && I < 20; ++I) T.Doc->Redo();
    EXPECT_EQ(T.Doc->RVF(), Last);
  }
}

// A line that carries a page break as well as its line break (files saved before Shift+Enter
// moved the page break to the new first line hold such items): removing the page break,
// Backspace at the line's start and Insert Page Break there are one step each, and undo, redo
// and undo again give back the documents byte for byte, each one what a save and reopen gives.
TEST(EditKeys, PageBreakOnALineUndoneAndRedoneWhole) {
  struct TCase {
    const char* Name;
    std::function<void(TEditDocument&)> Run;
    const char* After;
    TRVUndoGroupType Type;
  };
  const TCase Cases[] = {
      {"Remove Page Break", [](TEditDocument& E) { E.RemoveCurrentPageBreak(); }, "|Hello/world|last",
       rvugRemovePageBreak},
      {"Backspace", [](TEditDocument& E) { E.Backspace(false); }, "|Hello/world|last", rvugDelete},
      {"Insert Page Break", [](TEditDocument& E) { E.InsertPageBreak(); }, "|Hello^world|last", rvugInsertPageBreak},
  };
  const std::string Fixture =
      ReadFileBytes(std::filesystem::path(QUILLAMY_TEST_DATA) / "editing" / "page_break_on_a_line.rvf");
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TEditTestDoc T;
    TRVEditRVData& D = T.D();
    TMemoryStream M(Fixture);
    ASSERT_TRUE(T.Doc->LoadRVFFromStream(M));
    T.Doc->Format();
    const std::string Before = T.Doc->RVF();
    ASSERT_EQ(Before, Fixture);
    ASSERT_TRUE(D.GetItem(1)->GetLineBreakBefore() && D.GetItem(1)->GetPageBreakBefore());
    D.SetCaretAtItem(1, D.GetOffsBeforeItem(1), false, false);
    K.Run(*T.Doc);
    EXPECT_EQ(Dump(D), K.After);
    EXPECT_EQ(T.Doc->GetUndoGroupType(), K.Type);
    const std::string After = T.Doc->RVF();
    EXPECT_EQ(ReopenedRVF(T), After);
    const struct {
      const char* Step;
      bool Undo;
      const std::string& Expected;
    } Steps[] = {{"undo", true, Before}, {"redo", false, After}, {"undo again", true, Before}};
    for (const auto& S : Steps) {
      SCOPED_TRACE(S.Step);
      if (S.Undo)
        T.Doc->Undo();
      else
        T.Doc->Redo();
      EXPECT_EQ(T.Doc->RVF(), S.Expected);
      EXPECT_EQ(ReopenedRVF(T), S.Expected);
      const auto [Partial, Full] = T.PartialAndFull();
      EXPECT_EQ(Partial, Full);
    }
  }
}

// A list command made while typing works on the caret's paragraph: the empty selection the last
// command left behind stays where it was while the caret moves on by typing and Enter.
TEST(EditKeys, TakingTheCaretsItemOutOfItsListAfterTyping) {
  struct TCase {
    const char* Name;
    bool EmptyLastItem;
    const char* After;
  };
  for (const TCase& C : {TCase{"the last item", false, "|Fruit list|[marker 1]apple|cherryX"},
                         TCase{"an empty last item", true, "|Fruit list|[marker 1]apple|[marker 1]cherry|X"}}) {
    SCOPED_TRACE(C.Name);
    TKeysDoc T;
    T.Para("Fruit list");
    T.Doc->Format();
    TEditDocument& E = *T.Doc;
    E.MoveCaret(VK_END, ssCtrl);
    E.Enter(false);
    E.ApplyListStyle(1, -1, 1, false, false);
    E.Type(u"apple");
    E.Enter(false);
    E.Type(u"cherry");
    if (C.EmptyLastItem) E.Enter(false);
    const std::string Before = E.RVF();
    E.RemoveLists(false);
    E.Type(u"X");
    EXPECT_EQ(Dump(T.D()), C.After);
    const auto [Partial, Full] = T.PartialAndFull();
    EXPECT_EQ(Partial, Full);
    E.Undo();
    E.Undo();
    EXPECT_EQ(E.RVF(), Before);
  }
}

// The caret keys as a window gives them.
using TCaretMove = uint16_t;
constexpr TCaretMove Left = VK_LEFT, Right = VK_RIGHT, Up = VK_UP, Down = VK_DOWN;

std::string CaretAt(TRVEditRVData& D) {
  return std::to_string(D.GetCaretItemNo()) + ":" + std::to_string(D.GetCaretOffset());
}

// In a right-to-left paragraph the caret keys step in logical order (the editor exchanges Left
// and Right for a right-to-left window): Right goes to the next character, which lies further
// left on the screen.
TEST(EditKeys, RightToLeftTextStepsInLogicalOrder) {
  TKeysDoc T;
  TParaInfo* P = T.Style->ParaStyles().Add();  // 2: right to left
  P->BiDiMode = rvbdRightToLeft;
  T.D().AddTextTag(U(u"\u05D0\u05D1\u05D2\u05D3"), 1, 2, 0);
  T.Doc->Format();
  TRVEditRVData& D = T.D();
  struct TCase {
    int From;
    TCaretMove Move;
    bool Edge;
    int To;
    int XSign;  // the caret's X afterwards against before: -1 further left, 1 further right, 0 same
  };
  const TCase Cases[] = {
      {1, Right, false, 2, -1}, {2, Right, false, 3, -1}, {4, Right, false, 5, -1}, {5, Right, true, 5, 0},
      {5, Left, false, 4, 1},   {2, Left, false, 1, 1},   {1, Left, true, 1, 0},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.From);
    D.SetCaretAtItem(0, K.From, false, false);
    const int32_t X0 = D.CharPositions.GetItem(D.CaretOffs)->XPos;
    EXPECT_EQ(T.Doc->MoveCaret(K.Move), K.Edge);
    EXPECT_EQ(CaretAt(D), "0:" + std::to_string(K.To));
    const int32_t X1 = D.CharPositions.GetItem(D.CaretOffs)->XPos;
    EXPECT_EQ((X1 > X0) - (X1 < X0), K.XSign);
  }
  // The paragraph's logical start is at its right edge.
  D.SetCaretAtItem(0, 1, false, false);
  const int32_t Start = D.CharPositions.GetItem(D.CaretOffs)->XPos;
  D.SetCaretAtItem(0, 5, false, false);
  EXPECT_GT(Start, D.CharPositions.GetItem(D.CaretOffs)->XPos);
}

// Up and Down go to the stop nearest to the caret's X on lines of another font: the middle
// line's characters are twice as wide.
TEST(EditKeys, UpAndDownKeepTheXAcrossFonts) {
  TKeysDoc T;
  T.Para("abcdefghijkl");
  T.Para("ABCDEFG", 3);
  T.Para("mnopqrstuvwx");
  T.Doc->Format();
  TRVEditRVData& D = T.D();
  ASSERT_EQ(D.DrawItems[1]->Width, 2 * 7 * 12);
  struct TCase {
    int Item, From;
    TCaretMove Move;
    const char* To;
    bool Inside = true;  // the X lies within the target line
  };
  const TCase Cases[] = {
      {0, 1, Down, "1:1"},  {0, 3, Down, "1:2"}, {0, 5, Down, "1:3"}, {0, 9, Down, "1:5"},
      {0, 13, Down, "1:7"}, {1, 2, Down, "2:3"}, {1, 4, Down, "2:7"}, {1, 8, Down, "2:13", false},
      {2, 5, Up, "1:3"},    {2, 12, Up, "1:6"},  {1, 3, Up, "0:5"},   {1, 6, Up, "0:11"},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(std::to_string(K.Item) + ":" + std::to_string(K.From));
    D.SetCaretAtItem(K.Item, K.From, false, false);
    const int32_t X0 = D.CharPositions.GetItem(D.CaretOffs)->XPos;
    EXPECT_FALSE(T.Doc->MoveCaret(K.Move));
    EXPECT_EQ(CaretAt(D), K.To);
    // The nearest stop: never further than half of the wider character (a tie takes the left).
    if (K.Inside) {
      EXPECT_LE(std::abs(D.CharPositions.GetItem(D.CaretOffs)->XPos - X0), 12);
    }
  }
  // Down and back Up from an X that both lines have returns to the same place.
  D.SetCaretAtItem(0, 5, false, false);
  T.Doc->MoveCaret(VK_DOWN);
  T.Doc->MoveCaret(VK_UP);
  EXPECT_EQ(CaretAt(D), "0:5");
}

// With paragraph selection, Shift+Up and Shift+Down move a selection over several paragraphs
// by whole paragraphs; from a collapsed selection they move by line as usual. The selection
// always covers the paragraphs it touches, so the caret shows at the end of the last one.
TEST(EditKeys, ParagraphSelectionGrowsByWholeParagraphs) {
  TKeysDoc T;
  T.Style->SelectionMode = rvsmParagraph;
  T.Para("aa");
  T.Para("bb");
  T.Para("cc");
  T.Para("dd");
  T.Doc->Format();
  TRVEditRVData& D = T.D();
  struct TStep {
    TCaretMove Move;
    bool Edge;
    const char* Caret;
    const char* Selected;
  };
  const TStep Steps[] = {
      {Down, false, "1:3", "aa\r\nbb"},              // nothing selected yet: by line
      {Down, false, "2:3", "aa\r\nbb\r\ncc"},        // several: to the end of the next paragraph
      {Down, false, "3:3", "aa\r\nbb\r\ncc\r\ndd"},  // the next is the last: the document's end
      {Down, true, "3:3", "aa\r\nbb\r\ncc\r\ndd"},
      {Up, false, "2:3", "aa\r\nbb\r\ncc"},  // to the start of the previous paragraph
      {Up, false, "1:3", "aa\r\nbb"},
  };
  D.SetCaretAtItem(0, 2, false, false);
  for (size_t I = 0; I < std::size(Steps); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(T.Doc->MoveCaret(Steps[I].Move, ssShift), Steps[I].Edge);
    EXPECT_EQ(CaretAt(D), Steps[I].Caret);
    EXPECT_EQ(D.GetSelectedText(false), Steps[I].Selected);
  }
}

// Page Down and Page Up move the caret to the line three quarters of a window below or above
// the top of the visible area, keeping X; Page Down then scrolls that line to the top.
TEST(EditKeys, PageKeysMoveByThreeQuartersOfTheWindow) {
  TKeysDoc T;
  THeadlessWindowHost Host(200, 200);
  Host.Attach(T.Doc.get());
  TScopeGuard Detach([&] { Host.Attach(nullptr); });
  for (int I = 0; I < 100; ++I) T.Para("line " + std::to_string(100 + I));
  T.Doc->Format();
  TRVEditRVData& D = T.D();
  const int32_t LineH = D.DrawItems[1]->Top - D.DrawItems[0]->Top;
  ASSERT_GT(LineH, 0);
  const int32_t H = D.GetHeight(), ScrollStep = D.GetVSmallStep();
  ASSERT_GT(H, 4 * LineH);
  const auto Page = [&](bool Down) { return T.Doc->MoveCaret(Down ? VK_NEXT : VK_PRIOR); };
  D.SetCaretAtItem(0, 4, false, false);
  int Line = 0;
  for (int Press = 0; Press < 3; ++Press) {
    SCOPED_TRACE(Press);
    const int32_t Y = D.GetVOffs() + 3 * H / 4;
    EXPECT_FALSE(Page(true));
    Line = Y / LineH;
    EXPECT_EQ(CaretAt(D), std::to_string(Line) + ":4");
    // Scrolled so that the caret's line is at the window's top (in whole scroll steps).
    EXPECT_EQ(D.GetVOffs(), D.DrawItems[Line]->Top / ScrollStep * ScrollStep);
  }
  for (int Press = 0; Press < 2; ++Press) {
    SCOPED_TRACE(Press);
    const int32_t Y = D.GetVOffs() - 3 * H / 4;
    ASSERT_GT(Y, 0);
    EXPECT_FALSE(Page(false));
    Line = Y / LineH;
    EXPECT_EQ(CaretAt(D), std::to_string(Line) + ":4");
  }
  // Near the ends: the document's start and end.
  for (int I = 0; I < 5; ++I) EXPECT_FALSE(Page(false));
  EXPECT_EQ(CaretAt(D), "0:1");
  EXPECT_EQ(D.GetVOffs(), 0);
  D.SetCaretAtItem(98, 4, false, false);
  EXPECT_FALSE(Page(true));
  EXPECT_EQ(CaretAt(D), "99:9");
}

// A text position where an item wraps is shown at the start of the next screen line.
TEST(EditKeys, SetCaretAtAWrapPointGoesToTheNextLine) {
  TKeysDoc T;
  T.Para("ghijklmnop qrstuvwx");         // wraps after the space: "ghijklmnop " / "qrstuvwx"
  T.Para("abcdefghijklmnopqrstuvwxyz");  // wraps inside the word, after 16 characters
  T.Doc->Format();
  TRVEditRVData& D = T.D();
  ASSERT_EQ(D.DrawItems.Count(), 4);
  struct TCase {
    int Item, Offs;
    int DrawItemNo, Stop;  // the caret's draw item and its stop in the caret line
  };
  const TCase Cases[] = {
      {0, 11, 0, 10}, {0, 12, 1, 0},  {0, 13, 1, 1}, {0, 20, 1, 8},
      {0, 1, 0, 0},   {1, 16, 2, 15}, {1, 17, 3, 0}, {1, 27, 3, 10},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(std::to_string(K.Item) + ":" + std::to_string(K.Offs));
    D.SetCaretAtItem(K.Item, K.Offs, false, false);
    EXPECT_EQ(D.CaretDrawItemNo, K.DrawItemNo);
    EXPECT_EQ(D.CaretOffs, K.Stop);
    EXPECT_EQ(CaretAt(D), std::to_string(K.Item) + ":" + std::to_string(K.Offs));
  }
}

}  // namespace
}  // namespace quillamy::test
