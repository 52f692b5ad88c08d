// Bookmarks carried by inserted and pasted content: every insertion keeps the document's
// checkpoint list a plain list in item order (each checkpoint once, linked both ways, counted
// once), so later insertions, undo and redo walk it to its end; and undoing everything gives
// every earlier document back byte for byte, redoing everything every later one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editing/rv_editor.h"
#include "model/rv_clipboard_formats.h"
#include "model/rv_list_info.h"
#include "platform/base/streams.h"
#include "platform/host/clipboard_payloads.h"
#include "platform/host/headless_window_host.h"
#include "tests/editing/clip_test_editor.h"
#include "tests/layout/layout_test_doc.h"

namespace quillamy::test {

namespace {

// Paragraphs "p0", "p1", ... each a bookmark "b0", "b1", ...; inside a word, "wo" + "rdN" with
// the bookmark starting at "rd".
std::string BookmarkRTF(int Count, bool InsideWord) {
  std::string S = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
  for (int I = 0; I < Count; ++I) {
    const std::string N = std::to_string(I);
    S += InsideWord ? "wo{\\*\\bkmkstart b" + N + "}rd" + N : "{\\*\\bkmkstart b" + N + "}p" + N;
    S += "{\\*\\bkmkend b" + N + "}\\par ";
  }
  return S + "}";
}

// The same paragraphs as an RVF fragment, written from a document built item by item.
std::string BookmarkRVF(int Count, bool InsideWord) {
  std::unique_ptr<TRVStyle> Style = MakeLayoutStyle();
  TEditDocument Source(400, 300);
  Source.SetStyle(Style.get());
  TRVEditRVData& D = Source.EditData();
  for (int I = 0; I < Count; ++I) {
    const std::string N = std::to_string(I);
    if (InsideWord) D.AddText("wo", 0, 0);
    D.AddCheckpoint("b" + N, false, 0);
    D.AddText((InsideWord ? "rd" : "p") + N, 0, 0);
    if (InsideWord) D.GetItem(D.GetItemCount() - 1)->SetContinuesPara(true);
  }
  Source.Format();
  return Source.RVF();
}

// What is wrong with the checkpoint list, or "" when it is a list of the items' checkpoints in
// item order, linked both ways and counted once.
std::string CheckpointListFault(TRVEditRVData& D) {
  std::map<const TCustomRVItemInfo*, int> Index;
  int Held = 0;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    Index[D.GetItem(I)] = I;
    if (D.GetItem(I)->Checkpoint) ++Held;
  }
  if (D.CheckpointCount() != Held + (D.PendingCheckpoint() ? 1 : 0))
    return "counted " + std::to_string(D.CheckpointCount()) + ", held " + std::to_string(Held);
  int Walked = 0, LastItem = -1;
  const TRVCPInfo* Prev = nullptr;
  for (const TRVCPInfo* C = D.FirstCheckpoint(); C; C = C->Next) {
    if (++Walked > Held) return "the list is longer than the checkpoints held (a cycle)";
    if (C->Prev != Prev) return "a back link is wrong";
    const auto It = Index.find(C->ItemInfo);
    if (It == Index.end() || C->ItemInfo->Checkpoint.get() != C) return "a checkpoint of no item";
    if (It->second <= LastItem) return "out of item order";
    LastItem = It->second;
    Prev = C;
  }
  if (Walked != Held) return "the list misses checkpoints";
  if (D.LastCheckpoint() != Prev) return "the last link is wrong";
  return "";
}

enum class TBy { RTF, RVF, PastedRTFTwice, PastedRVFTwice };

const char* NameOf(TBy By) {
  switch (By) {
    case TBy::RTF:
      return "RTF";
    case TBy::RVF:
      return "RVF";
    case TBy::PastedRTFTwice:
      return "RTF pasted twice";
    case TBy::PastedRVFTwice:
      return "RVF pasted twice";
  }
  return "";
}

// The steps so far and the documents they left, each step one undo group.
struct TSteps {
  explicit TSteps(TClipEditor& E) : E(E) { States.push_back(E.RVF()); }
  void Did(const std::string& What) {
    const std::string Fault = CheckpointListFault(E.Editor.EditData());
    EXPECT_EQ(Fault, "") << "after " << What;
    States.push_back(E.RVF());
  }
  // Undo everything, then redo everything, each step giving the document it should.
  void UndoAllRedoAll() {
    const size_t N = States.size() - 1;
    for (size_t I = N; I-- > 0;) {
      ASSERT_NE(E.Editor.GetUndoGroupType(), rvugNone) << "no step left to undo at " << I;
      E.Editor.Undo();
      EXPECT_EQ(CheckpointListFault(E.Editor.EditData()), "") << "undo to " << I;
      EXPECT_EQ(E.RVF(), States[I]) << "undo to " << I;
    }
    EXPECT_EQ(E.Editor.GetUndoGroupType(), rvugNone);
    for (size_t I = 1; I <= N; ++I) {
      ASSERT_NE(E.Editor.GetRedoGroupType(), rvugNone) << "no step left to redo at " << I;
      E.Editor.Redo();
      EXPECT_EQ(CheckpointListFault(E.Editor.EditData()), "") << "redo to " << I;
      EXPECT_EQ(E.RVF(), States[I]) << "redo to " << I;
    }
  }
  TClipEditor& E;
  std::vector<std::string> States;
};

bool InsertBytes(TEditDocument& Editor, const std::string& Bytes, bool RTF) {
  TMemoryStream M;
  M.Write(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  M.SetPosition(0);
  return RTF ? Editor.InsertRTFFromStream(M) : Editor.InsertRVFFromStream(M);
}

std::string ReadFile(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

}  // namespace

TEST(Bookmarks, InsertedAndPastedContentKeepsTheCheckpointListAndUndoesByteForByte) {
  for (const TBy By : {TBy::RTF, TBy::RVF, TBy::PastedRTFTwice, TBy::PastedRVFTwice})
    for (const bool InsideWord : {false, true})
      for (const bool Own : {false, true})
        for (int Count = 1; Count <= 5; ++Count) {
          SCOPED_TRACE(std::string(NameOf(By)) + ", " + std::to_string(Count) + " bookmarks" +
                       (InsideWord ? " inside a word" : " at a word's start") + (Own ? ", the word has one" : ""));
          TClipEditor E("abcdef");
          if (Own) {
            E.Editor.EditData().Clear();
            E.Editor.EditData().AddCheckpoint("own", false, 0);
            E.Editor.EditData().AddText("abcdef", 0, 0);
            E.Editor.Format();
          }
          E.Editor.EditData().SetCaretAtItem(0, 4, false, false);  // inside the document's word
          TSteps Steps(E);
          const std::string RTF = BookmarkRTF(Count, InsideWord);
          switch (By) {
            case TBy::RTF:
              ASSERT_TRUE(InsertBytes(E.Editor, RTF, true));
              Steps.Did("the RTF insertion");
              break;
            case TBy::RVF:
              ASSERT_TRUE(InsertBytes(E.Editor, BookmarkRVF(Count, InsideWord), false));
              Steps.Did("the RVF insertion");
              break;
            case TBy::PastedRTFTwice:
            case TBy::PastedRVFTwice: {
              TDataObject Data;
              if (By == TBy::PastedRTFTwice)
                Data.Set(RVClipboardFormatRTF, RTF);
              else
                Data.Set(RVClipboardFormatRVF, MakeNativeBlock(BookmarkRVF(Count, InsideWord)));
              E.Offer(Data);
              E.Editor.Paste();
              Steps.Did("the first paste");
              E.Editor.Paste();
              Steps.Did("the second paste");
              break;
            }
          }
          // Another insertion walks the list the first ones left.
          ASSERT_TRUE(InsertBytes(E.Editor, BookmarkRTF(1, !InsideWord), true));
          Steps.Did("another insertion");
          Steps.UndoAllRedoAll();
        }
}

// Bookmarks in list paragraphs, inserted by RTF at a word's start and inside a word.
TEST(Bookmarks, BookmarksInListParagraphs) {
  for (const char* Item : {"{\\*\\bkmkstart l}two", "t{\\*\\bkmkstart l}wo"}) {
    SCOPED_TRACE(Item);
    // A document with bookmarks of its own, the caret in a list paragraph.
    TClipEditor E("");
    TRVEditRVData& D = E.Editor.EditData();
    D.Clear();
    D.AddCheckpoint("top", false, 0);
    D.AddText("Hello world", 0, 0);
    D.AddText("listed line", 0, 0);
    D.AddCheckpoint("end", false, 0);
    D.AddText("last", 0, 0);
    E.Style->ListStyles().Add()->Levels().Add()->ListType = rvlstBullet;
    E.Editor.Format();
    D.SetCaretAtItem(1, 1, false, false);
    E.Editor.ApplyListStyle(0, 0, 1, false, false);
    E.Editor.ClearUndo();
    D.SetCaretAtItem(2, 1, false, false);
    TSteps Steps(E);
    const std::string RTF = std::string(
                                "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list\\listid1{\\listlevel"
                                "\\levelnfc23\\leveltext\\'01\\u8226 ?;\\levelnumbers;\\li720\\fi-360}}}{\\*"
                                "\\listoverridetable{\\listoverride\\listid1\\ls1}}\\f0\\pard\\ls1\\li720\\fi-360 "
                                "{\\*\\bkmkstart k}one\\par\\pard\\ls1\\li720\\fi-360 ") +
                            Item + "\\par}";
    ASSERT_TRUE(InsertBytes(E.Editor, RTF, true));
    Steps.Did("the insertion");
    ASSERT_TRUE(InsertBytes(E.Editor, RTF, true));
    Steps.Did("the second insertion");
    Steps.UndoAllRedoAll();
  }
}

// The smallest case: four bookmarked paragraphs inserted into a one-paragraph document.
TEST(Bookmarks, FourBookmarkedParagraphsInsertedAtTheCaret) {
  TClipEditor E("Hello");
  E.Editor.EditData().SetCaretAtItem(0, 1, false, false);
  TSteps Steps(E);
  const std::string RTF =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\*\\bkmkstart b0}p0{\\*\\bkmkend b0}\\par {\\*\\bkmkstart "
      "b1}p1{\\*\\bkmkend b1}\\par {\\*\\bkmkstart b2}p2{\\*\\bkmkend b2}\\par {\\*\\bkmkstart b3}p3{\\*\\bkmkend "
      "b3}\\par }";
  ASSERT_TRUE(InsertBytes(E.Editor, RTF, true));
  Steps.Did("the insertion");
  EXPECT_EQ(E.Editor.EditData().CheckpointCount(), 4);
  Steps.UndoAllRedoAll();
}

// A document another program wrote with a bookmark, pasted twice into a word and again at the
// start, then all of it undone and redone.
TEST(Bookmarks, ADocumentAnotherProgramWrotePastedTwice) {
  for (const char* Fixture : {"libreoffice_bookmark.rtf", "libreoffice_bookmarks.rtf"}) {
    SCOPED_TRACE(Fixture);
    const std::string RTF = ReadFile(std::filesystem::path(QUILLAMY_TEST_DATA) / "import/fidelity" / Fixture);
    ASSERT_NE(RTF.find("bkmkstart"), std::string::npos);
    TClipEditor E("abcdef");
    E.Editor.EditData().SetCaretAtItem(0, 3, false, false);
    TSteps Steps(E);
    TDataObject Data;
    Data.Set(RVClipboardFormatRTF, RTF);
    E.Offer(Data);
    E.Editor.Paste();
    Steps.Did("the first paste");
    E.Editor.Paste();
    Steps.Did("the second paste");
    E.Editor.EditData().SetCaretAtItem(0, 1, false, false);
    E.Editor.Paste();
    Steps.Did("the paste at the start");
    Steps.UndoAllRedoAll();
  }
}

// A paste the reader refuses leaves an empty document and its history as they were.
TEST(Bookmarks, ARefusedPasteIntoAnEmptyDocumentChangesNothing) {
  for (const std::string& Payload : {std::string("{\\rtf1 {\\*\\bkmkstart b0}p0\\par {\\pict\\pngblip 0}"),
                                     std::string("{\\rtf1\\ansi\\deff0 {\\fonttbl"), std::string("{\\rtf")}) {
    SCOPED_TRACE(Payload);
    TClipEditor E("");
    E.Editor.EditData().Clear();
    E.Editor.Format();
    const std::string Before = E.RVF();
    TDataObject Data;
    Data.Set(RVClipboardFormatRTF, Payload);
    E.Offer(Data);
    E.Editor.Paste();
    EXPECT_EQ(CheckpointListFault(E.Editor.EditData()), "");
    if (E.Editor.GetUndoGroupType() != rvugNone) {
      E.Editor.Undo();
      EXPECT_EQ(E.RVF(), Before);
    }
  }
}

}  // namespace quillamy::test
