// Text and documents inserted at the caret, and deleting the selection: the items they leave,
// the caret, one undo group per command, Undo giving back the document byte for byte, and
// refusals and unreadable input changing nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "edit_test_doc.h"
#include "import/rtf_reader_properties.h"
#include "model/rv_font_info.h"
#include "model/rv_para_info.h"
#include "platform/base/colors.h"
#include "platform/base/streams.h"
#include "platform/host/message_beep.h"
#include "tests/support/run_tool.h"
#include "tests/support/test_folder.h"

namespace quillamy::test {
namespace {

// "|" before an item that starts a paragraph, "/" before a line break, then the text or [kind].
std::string Layout(TRVEditRVData& D) {
  std::ostringstream S;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const TCustomRVItemInfo* It = D.GetItem(I);
    // The paragraph test comes first, so "/" marks only a new line inside a running paragraph, and
    // an item that gets neither sign continues the line before it.
    S << (It->StartsParagraph() ? "|" : It->GetLineBreakBefore() ? "/" : "");
    // Text items have a style number of zero or more. Other kinds have negative numbers, and those
    // without a word here print the number itself.
    if (It->StyleNo >= 0)
      S << "'" << D.GetItemTextA(I) << "'";
    else if (It->StyleNo == rvsListMarker)
      S << "[marker]";
    else if (It->StyleNo == rvsTab)
      S << "[tab]";
    else
      S << "[" << It->StyleNo << "]";
  }
  return S.str();
}

std::string ReadFile(const std::filesystem::path& P) {
  // Binary mode keeps CR LF pairs and zero bytes as stored, which byte comparisons need. A file
  // that cannot be opened gives an empty string.
  std::ifstream F(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(F), {});
}

void Paras(TEditTestDoc& T, const std::vector<std::string>& Texts) {
  // Paragraph number 0 makes each text start its own paragraph, where -1 would continue the one
  // before. The document is formatted once, after the last text is in.
  for (const auto& Text : Texts) T.D().AddText(Text, 0, 0);
  T.Doc->Format();
}

// One insertion and its expected result. Text holds raw bytes, which are UTF-16 with the low byte
// first when Unicode is set. Caret offsets in text count from 1, so offset 4 in "abcdef" stands
// between "c" and "d".
struct TTextCase {
  const char* Name;
  std::string Text;
  bool Unicode;
  int SpacesInTab;
  bool CaretBefore;
  const char* After;
  int CaretItem, CaretOffs;
};

// Each case inserts at the caret in "abc|def". The first inserted piece joins "abc" and the last
// joins "def". "one", CR LF, "two", CR LF therefore gives "abcone", "two" and "def", since the
// final line end leaves nothing before "def", and the caret ends at item 2, offset 1. With
// CaretBefore set the caret stays where the insertion began, at item 0, offset 4.
TEST(InsertText, LineEndsTabsAndPagesAtTheCaret) {
  // Strings holding zero bytes are built with an explicit length throughout, because construction
  // from a bare literal would stop at the first zero. U+2028 is written in the same low-byte-first
  // order as the rest of the UTF-16 text.
  const std::string U2028 = std::string("\x28\x20", 2);
  // The caret offset follows from the characters before it. With four spaces for a tab, "a", tab,
  // "b" adds six characters after "abc", so the caret moves from 4 to 10. With zero spaces the tab
  // becomes item 1 and "b" starts item 2, so the caret stands at item 2, offset 2.
  const std::vector<TTextCase> Cases = {
      {"CR LF", "one\r\ntwo\r\n", false, 4, false, "|'abcone'|'two'|'def'", 2, 1},
      {"LF CR", "one\n\rtwo\n\r", false, 4, false, "|'abcone'|'two'|'def'", 2, 1},
      {"lone LF", "one\ntwo\n", false, 4, false, "|'abcone'|'two'|'def'", 2, 1},
      {"lone CR", "one\rtwo\r", false, 4, false, "|'abcone'|'two'|'def'", 2, 1},
      {"two line ends make an empty paragraph", "x\r\n\r\ny", false, 4, false, "|'abcx'|''|'ydef'", 2, 2},
      {"caret before", "one\r\ntwo", false, 4, true, "|'abcone'|'twodef'", 0, 4},
      {"in a word the pieces join", "XY", false, 4, false, "|'abcXYdef'", 0, 6},
      {"tab as spaces", "a\tb", false, 4, false, "|'abca    bdef'", 0, 10},
      {"tab as an item", "a\tb", false, 0, false, "|'abca'[tab]'bdef'", 2, 2},
      {"VT stays a character in 8-bit text", "a\vb", false, 4, false, "|'abca\vbdef'", 0, 7},
      {"VT and U+2028 break the line in UTF-16", std::string("a\0\v\0b\0", 6) + U2028 + std::string("c\0", 2), true, 4,
       false, "|'abca'/'b'/'cdef'", 2, 2},
      {"a byte-order mark is skipped", std::string("\xFF\xFEx\0", 4), true, 4, false, "|'abcxdef'", 0, 5},
      {"a form feed starts a page", "a\fb", false, 4, false, "|'abca'|'bdef'", 1, 2},
  };
  for (const TTextCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TEditTestDoc T;
    // This has to be set before the insertion, which chooses between spaces and a tab item by it.
    T.Style->SpacesInTab = C.SpacesInTab;
    Paras(T, {"abcdef"});
    TRVEditRVData& D = T.D();
    D.SetCaretAtItem(0, 4, false, true);
    // Taken after formatting and placing the caret, so that the comparison after Undo covers
    // nothing but the insertion.
    const std::string Before = T.Doc->RVF();
    // The insertion is called on the document data directly, so the test opens the undo group
    // itself. The editor's own InsertText, used in the tests below, needs no such call to end up
    // with one group.
    D.BeginUndoGroup(rvugInsert, true);
    if (C.Unicode)
      D.InsertUnicodeText(C.Text, true, C.CaretBefore);
    else
      D.InsertAnsiText(C.Text, true, C.CaretBefore);
    EXPECT_EQ(Layout(D), C.After);
    EXPECT_EQ(D.GetCaretItemNo(), C.CaretItem);
    EXPECT_EQ(D.GetCaretOffset(), C.CaretOffs);
    // Layout does not show page breaks, so this one case needs an extra check. It is found by its
    // name, so a renamed case must be renamed here too.
    if (std::string(C.Name) == "a form feed starts a page") {
      EXPECT_TRUE(D.GetItem(1)->GetPageBreakBefore());
    }
    const auto [Partial, Full] = T.PartialAndFull();
    EXPECT_EQ(Partial, Full);
    // A wrong count ends the whole test here, with the cases after it, rather than letting Undo
    // run on an unexpected list.
    ASSERT_EQ(D.UndoList->Count(), 1);
    D.UndoList->Undo(D);
    EXPECT_EQ(T.Doc->RVF(), Before);
  }
}

TEST(InsertText, OddUtf16IsAnError) {
  TEditTestDoc T;
  Paras(T, {"abc"});
  // Three bytes cannot be a whole number of UTF-16 units. The call has to throw before it touches
  // the document, which the layout check after it confirms.
  EXPECT_THROW(T.D().InsertUnicodeText(std::string("a\0b", 3), false, false), EViruZoviError);
  EXPECT_EQ(Layout(T.D()), "|'abc'");
}

// An empty insertion must leave no undo group behind, or the user would meet an Undo step that
// does nothing, and it must not mark the document as modified.
TEST(InsertText, EmptyTextRecordsNothingAndChangesNothing) {
  TEditTestDoc T;
  Paras(T, {"abc"});
  T.Doc->InsertText("");
  EXPECT_EQ(T.D().UndoList->Count(), 0);
  EXPECT_FALSE(T.Doc->GetModified());
}

TEST(InsertText, NewParagraphsInAListAreListItems) {
  TEditTestDoc T;
  TRVEditRVData& D = T.D();
  // The marker is item 0 and opens the paragraph. The text added next with -1 continues that
  // paragraph as item 1.
  D.AddItem("", TRVMarkerItemInfo::CreateEx(&D, 0, 0, 1, false));
  D.AddText("item", 0, -1);
  T.Doc->Format();
  D.SetCaretAtItem(1, 5, false, true);
  // Confirms the starting point: offset 5 is just after the four letters of "item", and the caret
  // is in the text, not on the marker.
  EXPECT_EQ(D.GetCaretItemNo(), 1);
  EXPECT_EQ(D.GetCaretOffset(), 5);
  const std::string Before = T.Doc->RVF();
  // The text begins with a line end, so nothing is added to "item" itself. Each of the two line
  // ends opens a paragraph, and each new paragraph must get a marker of its own.
  T.Doc->InsertText("\r\nnext\r\nlast");
  EXPECT_EQ(Layout(D), "|[marker]'item'|[marker]'next'|[marker]'last'");
  EXPECT_EQ(D.UndoList->Count(), 1);
  const auto [Partial, Full] = T.PartialAndFull();
  EXPECT_EQ(Partial, Full);
  D.UndoList->Undo(D);
  EXPECT_EQ(T.Doc->RVF(), Before);
}

TEST(InsertText, TextFilesInTheirEncodings) {
  const testing::TTestFolder Temp;
  const std::filesystem::path Dir = Temp / "quillamy_text_insert";
  std::filesystem::create_directories(Dir);
  struct TFileCase {
    const char* Name;
    std::string Bytes;
    bool Unicode;
    const char* After;
  };
  // With the caret after "ab" in "abcd", the first line joins "ab" and the second joins "cd". The
  // UTF-16 bytes are the mark, then six two-byte units, 14 in all. The unit 00EF comes out as the
  // single byte EF, the same result as the 8-bit file gives.
  const std::vector<TFileCase> Cases = {
      {"UTF-16 with a byte-order mark", std::string("\xFF\xFEn\0\xEF\0v\0\r\0\n\0w\0", 14), true, "|'abn\xEFv'|'wcd'"},
      {"8-bit", "n\xEFv\r\nw", false, "|'abn\xEFv'|'wcd'"},
      // UTF-8 read as 8-bit text keeps its bytes: the two bytes of the i with diaeresis.
      {"UTF-8 as 8-bit", "n\xC3\xAFv\r\nw", false, "|'abn\xC3\xAFv'|'wcd'"},
  };
  for (const TFileCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto File = Dir / "t.txt";
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the editor opens the file. Opening truncates, so every case replaces the one before, and
    // binary mode keeps the line ends as given.
    std::ofstream(File, std::ios::binary) << C.Bytes;
    TEditTestDoc T;
    Paras(T, {"abcd"});
    T.D().SetCaretAtItem(0, 3, false, true);
    const std::string Before = T.Doc->RVF();
    EXPECT_TRUE(C.Unicode ? T.Doc->InsertTextFromFileW(File) : T.Doc->InsertTextFromFile(File));
    // Without a default Unicode style, UTF-16 text goes into the plain style's code page.
    EXPECT_EQ(Layout(T.D()), C.After);
    ASSERT_EQ(T.D().UndoList->Count(), 1);
    T.D().UndoList->Undo(T.D());
    EXPECT_EQ(T.Doc->RVF(), Before);
  }
  TEditTestDoc T;
  Paras(T, {"abcd"});
  // A file that does not exist is reported by the return value, not by an exception.
  EXPECT_FALSE(T.Doc->InsertTextFromFile(Dir / "missing.txt"));
  std::filesystem::remove_all(Dir);
}

// ---------------------------------------------------------------------------------------------
// Documents at the caret

std::filesystem::path Fixture(const std::string& Name) {
  // The name may include a subfolder, as in "rtf/pandoc_from_markdown.rtf". The root folder comes
  // from a macro set outside this source.
  return std::filesystem::path(QUILLAMY_TEST_DATA) / "import" / Name;
}

TEST(InsertDocument, RtfOfOtherProgramsJoinsTheCaretParagraph) {
  // The tests here that insert RTF call this before their first read.
  RegisterRTFReader();
  for (const char* Name : {"rtf/libreoffice_from_odt.rtf", "rtf/abiword_from_html.rtf", "rtf/pandoc_from_markdown.rtf",
                           "rtf/libreoffice_from_html.rtf"}) {
    SCOPED_TRACE(Name);
    TEditTestDoc T;
    // The second paragraph, "after", shows that the insertion stays within the caret's paragraph
    // and does not swallow or join the one that follows.
    Paras(T, {"abcdef", "after"});
    TRVEditRVData& D = T.D();
    D.SetCaretAtItem(0, 4, false, true);
    const std::string Before = T.Doc->RVF();
    TMemoryStream M(ReadFile(Fixture(Name)));
    ASSERT_TRUE(T.Doc->InsertRTFFromStream(M));
    // The text before the caret starts the first paragraph, the text after it ends the last.
    EXPECT_EQ(D.GetItemTextA(0).substr(0, 3), "abc");
    EXPECT_TRUE(D.GetItem(0)->StartsParagraph());
    // Finds the last text item ending in "def", the tail of the split paragraph. The style check
    // comes first so that only text items are asked for their text.
    int Def = -1;
    for (int I = 0; I < D.GetItemCount(); ++I)
      if (D.GetItem(I)->StyleNo >= 0 && D.GetItemTextA(I).ends_with("def")) Def = I;
    // The inserted document has to lie between the two halves, so the tail cannot still be in item
    // 0. Stopping here also keeps the lookups at Def + 1 from using an index built on -1.
    ASSERT_GE(Def, 1);
    EXPECT_TRUE(D.GetItem(Def + 1)->StartsParagraph());
    EXPECT_EQ(D.GetItemTextA(Def + 1), "after");
    EXPECT_GT(D.GetItemCount(), 4);
    // Another program reads back the text of the joined document from our RTF.
    if (testing::RunTool("pandoc --version").Status == 0) {
      const testing::TTestFolder Temp;
      const auto File = Temp / "quillamy_inserted_rtf.rtf";
      ASSERT_TRUE(D.SaveRTF(File, false, clWhite, nullptr));
      // Wrapping is turned off so that pandoc does not break a line inside one of the phrases
      // searched for below.
      const testing::TToolResult R = testing::RunTool("pandoc -f rtf -t plain --wrap=none " + testing::Quote(File));
      std::filesystem::remove(File);
      ASSERT_EQ(R.Status, 0) << R.Output;
      // The heading directly after "abc" shows that the first inserted paragraph was joined to the
      // text before the caret, and that the saved RTF puts no paragraph end between them.
      EXPECT_NE(R.Output.find("abcHeading One"), std::string::npos) << R.Output;
      EXPECT_NE(R.Output.find("Plain text with bold, italic and"), std::string::npos) << R.Output;
      EXPECT_NE(R.Output.find("after"), std::string::npos) << R.Output;
    }
    const auto [Partial, Full] = T.PartialAndFull();
    EXPECT_EQ(Partial, Full);
    ASSERT_EQ(D.UndoList->Count(), 1);
    D.UndoList->Undo(D);
    EXPECT_EQ(T.Doc->RVF(), Before);
  }
}

// The editor reads RTF as the program's documents do (mixed Unicode): a right-to-left phrase
// written as Unicode characters between plain spaces (pandoc) arrives as one run, and Undo
// gives the document back byte for byte.
TEST(InsertDocument, MixedUnicodeRtfKeepsARightToLeftPhraseInOneRunAndUndoes) {
  RegisterRTFReader();
  TEditTestDoc T;
  Paras(T, {"abcdef", "after"});
  TRVRTFReaderPropertiesImpl Mixed;
  // These properties replace the editor's reading settings before the insertion. In mixed mode the
  // phrase is expected in an item flagged as Unicode text.
  Mixed.UnicodeMode = rvruMixed;
  Mixed.TextStyleMode = Mixed.ParaStyleMode = rvrsAddIfNeeded;
  T.Doc->SetRTFReadProperties(&Mixed);
  TRVEditRVData& D = T.D();
  D.SetCaretAtItem(0, 4, false, true);
  const std::string Before = T.Doc->RVF();
  TMemoryStream M(ReadFile(Fixture("complex/pandoc_direction.rtf")));
  ASSERT_TRUE(T.Doc->InsertRTFFromStream(M));
  int Phrase = -1;
  // The prefix searched for is four letters, a space and the next letter. It can match only if the
  // plain space went into the same item as the letters around it, so a phrase split at its spaces
  // leaves Phrase at -1.
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (D.GetItem(I)->StyleNo >= 0 && D.GetItemTextW(I).starts_with(u"\u05d6\u05d5\u05d4\u05d9 \u05e4")) Phrase = I;
  ASSERT_GE(Phrase, 0);
  EXPECT_TRUE(D.GetItem(Phrase)->ItemOptions & rvifUnicodeText);
  ASSERT_EQ(D.UndoList->Count(), 1);
  D.UndoList->Undo(D);
  EXPECT_EQ(T.Doc->RVF(), Before);
}

// Both formats are cut short, and the reader meets the damage only after it has accepted valid
// content. The insertion must then leave no trace: same bytes, no undo group, no modified flag.
TEST(InsertDocument, TruncatedInputChangesNothing) {
  RegisterRTFReader();
  TEditTestDoc Source;
  Paras(Source, {"one", "two", "three"});
  const std::string Rvf = Source.Doc->RVF();
  const std::string Rtf = ReadFile(Fixture("rtf/libreoffice_from_odt.rtf"));
  for (const bool IsRtf : {false, true}) {
    SCOPED_TRACE(IsRtf ? "RTF" : "RVF");
    TEditTestDoc T;
    Paras(T, {"abcdef", "after"});
    T.D().SetCaretAtItem(0, 4, false, true);
    const std::string Before = T.Doc->RVF();
    const std::string& Whole = IsRtf ? Rtf : Rvf;
    // Keeps the first two thirds of the bytes, rounded down, so the stream starts as a valid
    // document and ends too early.
    TMemoryStream M(Whole.substr(0, Whole.size() * 2 / 3));
    TBeeps Beeps;
    EXPECT_FALSE(IsRtf ? T.Doc->InsertRTFFromStream(M) : T.Doc->InsertRVFFromStream(M));
    EXPECT_EQ(T.Doc->RVF(), Before);
    EXPECT_EQ(T.D().UndoList->Count(), 0);
    EXPECT_FALSE(T.Doc->GetModified());
  }
}

TEST(InsertDocument, RvfFragmentEdgesBecomeOneItem) {
  TEditTestDoc Source;
  Paras(Source, {"one", "two"});
  TEditTestDoc T;
  Paras(T, {"abcdef"});
  T.D().SetCaretAtItem(0, 4, false, true);
  const std::string Before = T.Doc->RVF();
  TMemoryStream M(Source.Doc->RVF());
  ASSERT_TRUE(T.Doc->InsertRVFFromStream(M));
  // "one" joins "abc" and "two" joins "def", each pair as a single item because the styles match.
  // The caret stands after "two", which is offset 4 of item 1.
  EXPECT_EQ(Layout(T.D()), "|'abcone'|'twodef'");
  EXPECT_EQ(T.D().GetCaretItemNo(), 1);
  EXPECT_EQ(T.D().GetCaretOffset(), 4);
  ASSERT_EQ(T.D().UndoList->Count(), 1);
  T.D().UndoList->Undo(T.D());
  EXPECT_EQ(T.Doc->RVF(), Before);
}

// The document saved reads back, on the same style sheet, as the same bytes.
void ExpectReopenGivesTheSame(TEditTestDoc& T) { EXPECT_EQ(ReopenedRVF(T), T.Doc->RVF()); }

// A copied fragment that starts with a line of a centred paragraph ("new", after a line break)
// pasted where the caret stands: the pasted line belongs to the paragraph it lands in, with that
// paragraph's style, as a reopened file has it; one Undo gives the document back.
TEST(InsertDocument, AFragmentStartingWithALineTakesTheParagraphItLandsIn) {
  // CaretItem is an index into the document as built below. The list case uses 5 instead of 4
  // because applying the list puts a marker item in front of "xy".
  struct TCase {
    const char* Name;
    bool List;  // the last paragraph is a list item
    int CaretItem;
    bool CaretAtEnd;
  };
  const TCase Cases[] = {
      {"at the start of the last paragraph", false, 4, false},
      {"at the start of a list item's text", true, 5, false},
      {"at the end of the first line", false, 1, true},
      {"at the end of the document", false, 4, true},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.Name);
    TEditTestDoc T;
    TRVEditRVData& D = T.D();
    // 0 "w" (centred) + 1 "tab"; 2 "new" on a line of its own in that paragraph; 3 "ne"; 4 "xy".
    D.AddText("w", 0, 1);
    T.AddContinuing("tab");
    // The continuing item must carry the paragraph style of the item that opens its paragraph.
    D.GetItem(1)->ParaNo = 1;
    D.AddText("new", 0, 1);
    // Adding with paragraph style 1 opens a new paragraph. The flag turns that into a line break,
    // so the item continues the centred paragraph and Layout shows it with "/".
    D.GetItem(2)->SetLineBreakBefore(true);
    D.AddText("ne", 0, 0);
    D.AddText("xy", 0, 0);
    T.Doc->Format();
    if (K.List) {
      D.SetCaretAtItem(4, 1, false, false);
      T.Doc->ApplyListStyle(0, 0, 1, false, false);
    }
    // Building the list case records undo steps. They are dropped so that the single Undo at the
    // end takes back the paste and nothing else.
    T.Doc->ClearUndo();
    // Checked before the paste as well, so that a failure of the same check afterwards can only
    // come from the paste.
    ExpectReopenGivesTheSame(T);
    D.SetSelectionBounds(2, D.GetOffsBeforeItem(2), 3, D.GetOffsAfterItem(3));
    TMemoryStream M;
    // Only the selection is written, so the fragment starts with the line "new" and not with the
    // start of its paragraph.
    ASSERT_TRUE(T.Doc->SaveRVFToStream(M, true));
    // Writing leaves the position at the end of the stream, and the insertion reads from the
    // current position.
    M.SetPosition(0);
    const int Caret = K.CaretItem;
    D.SetCaretAtItem(Caret, K.CaretAtEnd ? D.GetOffsAfterItem(Caret) : D.GetOffsBeforeItem(Caret), false, false);
    const std::string Before = T.Doc->RVF();
    ASSERT_TRUE(T.Doc->InsertRVFFromStream(M));
    ExpectReopenGivesTheSame(T);
    // The selection the fragment was copied from was still selected: the paste took its place.
    EXPECT_EQ(Layout(D), K.List ? "|'w''tab'/'new'|'ne'|[marker]'xy'" : "|'w''tab'/'new'|'ne'|'xy'");
    // "new" has to end up with the style of the centred paragraph it continues, not with one of
    // its own.
    EXPECT_EQ(D.GetItem(2)->ParaNo, 1);
    T.Doc->Undo();
    EXPECT_EQ(T.Doc->RVF(), Before);
  }
}

// ---------------------------------------------------------------------------------------------
// Deleting the selection

struct TDeleteCase {
  const char* Name;
  std::function<void(TEditTestDoc&)> Build;
  // The selection runs from the first position to the second. Text offsets count from 1, so 2 to 4
  // in "abcdef" covers "bc".
  int StartItem, StartOffs, EndItem, EndOffs;
  bool CanDelete;
  // Read only when CanDelete is true. Refused cases are compared with the layout taken before the
  // command.
  const char* After;
};

TEST(DeleteSelection, TruthTableAndUndo) {
  const auto Plain = [](TEditTestDoc& T) { Paras(T, {"abcdef", "ghijkl"}); };
  // Returns a builder for one kind of protection. The flag is captured by value because the
  // builder runs later, from the case table. It makes one paragraph of "ab", "prot" in the
  // protected style 3, and "cd".
  const auto Protect = [](TRVProtectOptions P) {
    return [P](TEditTestDoc& T) {
      T.Style->TextStyles().GetItem(3)->Protection |= P;
      T.D().AddText("ab", 0, 0);
      T.D().AddText("prot", 3, -1);
      T.D().AddText("cd", 0, -1);
      T.Doc->Format();
    };
  };
  const auto ReadOnlyPara = [](TEditTestDoc& T) {
    // The count before adding is the index that the new paragraph style will get.
    const int No = T.Style->ParaStyles().Count();
    T.Style->ParaStyles().Add()->Options |= rvpaoReadOnly;
    T.D().AddText("free", 0, 0);
    T.D().AddText("locked", 0, No);
    T.D().AddText("free2", 0, 0);
    T.Doc->Format();
  };
  const auto Picture = [](TEditTestDoc& T) {
    T.D().AddText("ab", 0, 0);
    auto Pic = TRVGraphicItemInfo::CreateWithGraphic(&T.D(), std::make_unique<TBitmap>(10, 20), rvvaBaseline);
    // Puts the picture in the paragraph of "ab". It has to be set before the item is moved into
    // the document, since Pic is empty after that.
    Pic->ParaNo = -1;
    T.D().AddItem("", std::move(Pic));
    T.D().AddText("cd", 0, -1);
    T.Doc->Format();
  };
  // The two protections work in opposite ways. Modify protection refuses to lose "ro" out of
  // "prot" but lets the whole item go, while delete protection allows the part, leaving "pt", and
  // refuses the whole. Selecting 1 to 7 in "abcdef" takes all six letters but not the paragraph
  // end, so an empty item keeps the paragraph. Deleting from "fr" to "ree2" removes the read-only
  // paragraph between them and joins the ends as "frree2".
  const std::vector<TDeleteCase> Cases = {
      {"inside one item", Plain, 0, 2, 0, 4, true, "|'adef'|'ghijkl'"},
      {"across paragraphs joins them", Plain, 0, 4, 1, 3, true, "|'abcijkl'"},
      {"a whole paragraph leaves an empty item", Plain, 0, 1, 0, 7, true, "|''|'ghijkl'"},
      {"modify-protected whole", Protect(rvprModifyProtect), 0, 3, 2, 1, true, "|'abcd'"},
      {"modify-protected part", Protect(rvprModifyProtect), 1, 2, 1, 4, false, ""},
      {"delete-protected part", Protect(rvprDeleteProtect), 1, 2, 1, 4, true, "|'ab''pt''cd'"},
      {"delete-protected whole", Protect(rvprDeleteProtect), 0, 3, 2, 1, false, ""},
      {"into a read-only paragraph", ReadOnlyPara, 0, 3, 1, 3, false, ""},
      // The caret follows the selection into the read-only paragraph, whose style becomes
      // the current one: that alone refuses.
      {"a whole read-only paragraph", ReadOnlyPara, 1, 1, 1, 7, false, ""},
      {"over a whole read-only paragraph", ReadOnlyPara, 0, 3, 2, 2, true, "|'frree2'"},
      {"a picture", Picture, 0, 3, 2, 1, true, "|'abcd'"},
  };
  for (const TDeleteCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TEditTestDoc T;
    C.Build(T);
    TRVEditRVData& D = T.D();
    D.SetSelectionBounds(C.StartItem, C.StartOffs, C.EndItem, C.EndOffs);
    const std::string Before = T.Doc->RVF();
    const std::string LayoutBefore = Layout(D);
    // The question is asked before the command, and its answer must agree with what
    // DeleteSelection then does.
    EXPECT_EQ(D.CanDelete(), C.CanDelete);
    TBeeps Beeps;
    T.Doc->DeleteSelection();
    // A refusal gives exactly one beep and records no undo group, so there is nothing to undo and
    // the rest of the loop is skipped.
    if (!C.CanDelete) {
      EXPECT_EQ(Layout(D), LayoutBefore);
      EXPECT_EQ(D.UndoList->Count(), 0);
      EXPECT_EQ(Beeps.Count, 1);
      continue;
    }
    EXPECT_EQ(Layout(D), C.After);
    const auto [Partial, Full] = T.PartialAndFull();
    EXPECT_EQ(Partial, Full);
    ASSERT_EQ(D.UndoList->Count(), 1);
    EXPECT_EQ(D.UndoList->GetLastGroupType(), rvugDelete);
    D.UndoList->Undo(D);
    EXPECT_EQ(T.Doc->RVF(), Before);
  }
}

// ---------------------------------------------------------------------------------------------
// Text style application

// Layout() with each text item's style number after a colon.
std::string Styled(TRVEditRVData& D) {
  std::ostringstream S;
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const TCustomRVItemInfo* It = D.GetItem(I);
    // Line breaks get no sign here, unlike in Layout, so cases that depend on them need the other
    // function.
    S << (It->StartsParagraph() ? "|" : "");
    if (It->StyleNo >= 0)
      S << "'" << D.GetItemTextA(I) << "':" << It->StyleNo;
    else
      S << "[" << It->StyleNo << "]";
  }
  return S.str();
}

// Style 4 is the plain style in bold; the handler makes every style but the hyperlink (2) bold.
int32_t AddBold(TEditTestDoc& T) {
  TFontInfo* Bold = T.Style->TextStyles().Add();
  // Assign copies the plain style over the new one, so bold has to be included after it.
  Bold->Assign(T.Style->TextStyles().GetItem(0));
  Bold->Style.Include(fsBold);
  T.Doc->OnStyleConversion = [](TCustomViruZoviEdit*, int32_t StyleNo, int, bool, int32_t& NewStyleNo) {
    // For the hyperlink style the handler leaves NewStyleNo as it was passed in, and the link then
    // keeps its style.
    if (StyleNo != 2) NewStyleNo = 4;
  };
  // The number is fixed, here and in the handler, so it holds only while the test style sheet
  // starts with four text styles, 0 to 3.
  return 4;
}

TEST(ApplyStyleConversion, BoldOnPartOfAWordSplitsItIntoThree) {
  // The same two letters, "cd", are selected from either end. The text must come out the same, and
  // only the direction of the selection may differ.
  for (const bool Backward : {false, true}) {
    SCOPED_TRACE(Backward ? "backward" : "forward");
    TEditTestDoc T;
    AddBold(T);
    Paras(T, {"abcdef"});
    TRVEditRVData& D = T.D();
    if (Backward)
      D.SetSelectionBounds(0, 5, 0, 3);
    else
      D.SetSelectionBounds(0, 3, 0, 5);
    const std::string Before = T.Doc->RVF();
    T.Doc->ApplyStyleConversion(1);
    EXPECT_EQ(Styled(D), "|'ab':0'cd':4'ef':0");
    int S0, S1, E0, E1;
    // The bounds are read in the direction of the selection, not sorted. After the split, old
    // offset 3 is the end of "ab", item 0 offset 3, and old offset 5 is the end of "cd", item 1
    // offset 3. The backward selection returns the same two positions swapped.
    D.GetSelectionBounds(S0, S1, E0, E1, false);
    EXPECT_EQ(std::vector<int>({S0, S1, E0, E1}),
              Backward ? std::vector<int>({1, 3, 0, 3}) : std::vector<int>({0, 3, 1, 3}));
    EXPECT_EQ(D.CurTextStyleNo, 4);
    const auto [Partial, Full] = T.PartialAndFull();
    EXPECT_EQ(Partial, Full);
    // The RTF writer marks only "cd" bold.
    const testing::TTestFolder Temp;
    const auto File = Temp / "quillamy_bold_cd.rtf";
    ASSERT_TRUE(D.SaveRTF(File, false, clWhite, nullptr));
    const std::string Rtf = ReadFile(File);
    std::filesystem::remove(File);
    // Starts at the last paragraph reset, so that the bold entry in the header's style definitions
    // is not searched.
    const std::string Body = Rtf.substr(Rtf.rfind("\\pard"));
    EXPECT_NE(Body.find(" ab\\plain \\f0\\b\\fs30 cd\\plain \\f0\\fs30 ef}"), std::string::npos) << Body;
    // The first and the last match are at the same place, so the control word occurs once in the
    // body.
    EXPECT_EQ(Body.find("\\b"), Body.rfind("\\b"));
    ASSERT_EQ(D.UndoList->Count(), 1);
    EXPECT_EQ(D.UndoList->GetLastGroupType(), rvugTextStyle);
    D.UndoList->Undo(D);
    EXPECT_EQ(T.Doc->RVF(), Before);
  }
}

TEST(ApplyStyleConversion, ARangeOverStylesALinkAndAPicture) {
  TEditTestDoc T;
  AddBold(T);
  TRVEditRVData& D = T.D();
  D.AddText("aa", 0, 0);
  D.AddText("bb", 3, -1);
  D.AddText("link", 2, -1);
  auto Pic = TRVGraphicItemInfo::CreateWithGraphic(&D, std::make_unique<TBitmap>(10, 20), rvvaBaseline);
  Pic->ParaNo = -1;
  D.AddItem("", std::move(Pic));
  D.AddTextTag(U(u"c\u00FC"), 1, -1, 0);
  T.Doc->Format();
  // Covers the second "a", all of "bb", the link and the picture, and the "c" of the last item.
  // Both end items are therefore split, while those between are converted whole or left alone.
  D.SetSelectionBounds(0, 2, 4, 2);
  const std::string Before = T.Doc->RVF();
  T.Doc->ApplyStyleConversion(1);
  // The Unicode "c" went into the bold 8-bit style; "ab" and "bb" joined; the link kept its style.
  EXPECT_EQ(Styled(D), "|'a':0'abb':4'link':2[-3]'c':4'\xFC':1");
  const auto [Partial, Full] = T.PartialAndFull();
  EXPECT_EQ(Partial, Full);
  ASSERT_EQ(D.UndoList->Count(), 1);
  D.UndoList->Undo(D);
  EXPECT_EQ(T.Doc->RVF(), Before);
}

// A style applied inside one item: what the item carried (checkpoint, page break, tag, its
// Unicode text) goes where it belongs among the three pieces.
TEST(ApplyStyleConversion, TheMiddleOfAnItem) {
  // Setup builds the document and leaves the item to be split as the last one. Items is the
  // expected Styled text, and Check looks at what that text cannot show.
  struct TCase {
    const char* Name;
    std::function<void(TEditTestDoc&)> Setup;
    std::string Items;
    std::function<void(TEditTestDoc&)> Check;
  };
  const std::vector<TCase> Cases = {
      {"checkpoint and page break stay on the head",
       [](TEditTestDoc& T) {
         T.D().AddText("before", 0, 0);
         // The checkpoint is added before the text it belongs to and ends up on "abcdef", item 1.
         T.D().AddCheckpoint("cp", false, 0);
         T.D().AddText("abcdef", 0, 0);
         T.D().GetItem(1)->SetPageBreakBefore(true);
       },
       "|'before':0|'ab':0'cd':4'ef':0",
       [](TEditTestDoc& T) {
         EXPECT_NE(T.D().GetItem(1)->Checkpoint, nullptr);
         EXPECT_TRUE(T.D().GetItem(1)->GetPageBreakBefore());
         EXPECT_EQ(T.D().GetItem(2)->Checkpoint, nullptr);
         EXPECT_FALSE(T.D().GetItem(2)->GetPageBreakBefore());
       }},
      {"the converted piece loses its tag when the option says so",
       [](TEditTestDoc& T) {
         T.Doc->EditorOptions |= rvoClearTagOnStyleApp;
         T.D().AddTextTag("abcdef", 0, 0, 9);
       },
       "|'ab':0'cd':4'ef':0",
       [](TEditTestDoc& T) {
         EXPECT_EQ(T.D().GetItemTag(0), TRVTag(9));
         EXPECT_EQ(T.D().GetItemTag(1), TRVTag());
         EXPECT_EQ(T.D().GetItemTag(2), TRVTag(9));
       }},
      {"the tag stays without the option", [](TEditTestDoc& T) { T.D().AddTextTag("abcdef", 0, 0, 9); },
       "|'ab':0'cd':4'ef':0", [](TEditTestDoc& T) { EXPECT_EQ(T.D().GetItemTag(1), TRVTag(9)); }},
      {"Unicode text goes into the 8-bit style",
       [](TEditTestDoc& T) { T.D().AddTextTag(U(u"ab\u00FCd\u00E9f"), 1, 0, 0); },
       "|'ab':1'\xFC"
       "d':4'\xE9"
       "f':1",
       [](TEditTestDoc& T) { EXPECT_EQ(T.D().GetItem(1)->ItemOptions & rvifUnicodeText, 0); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TEditTestDoc T;
    AddBold(T);
    C.Setup(T);
    T.Doc->Format();
    TRVEditRVData& D = T.D();
    // The setups place a different number of items before the tested one, so it is addressed as
    // the last item. Offsets 3 to 5 take its third and fourth characters: "cd", or in the Unicode
    // case the u with diaeresis and "d".
    const int ItemNo = D.GetItemCount() - 1;
    D.SetSelectionBounds(ItemNo, 3, ItemNo, 5);
    const std::string Before = T.Doc->RVF();
    T.Doc->ApplyStyleConversion(1);
    EXPECT_EQ(Styled(D), C.Items);
    C.Check(T);
    const auto [Partial, Full] = T.PartialAndFull();
    EXPECT_EQ(Partial, Full);
    ASSERT_EQ(D.UndoList->Count(), 1);
    D.UndoList->Undo(D);
    EXPECT_EQ(T.Doc->RVF(), Before);
  }
}

TEST(ApplyStyleConversion, WithoutASelectionOnlyTheCurrentStyleOrAnEmptyItem) {
  for (const bool Empty : {false, true}) {
    SCOPED_TRACE(Empty ? "empty item" : "text");
    TEditTestDoc T;
    AddBold(T);
    Paras(T, {Empty ? "" : "abc"});
    TRVEditRVData& D = T.D();
    // Offset 1 is the only position in an empty item. In "abc", offset 2 is inside the word, where
    // no text is selected either.
    D.SetCaretAtItem(0, Empty ? 1 : 2, false, false);
    const std::string Before = T.Doc->RVF();
    T.Doc->ApplyStyleConversion(1);
    EXPECT_EQ(D.CurTextStyleNo, 4);
    // An empty item has no text to select, so it takes the new style itself, and that change is
    // recorded for Undo. With text, only the style for further typing changes and the document
    // keeps its bytes.
    EXPECT_EQ(D.GetItem(0)->StyleNo, Empty ? 4 : 0);
    EXPECT_EQ(D.UndoList->Count(), Empty ? 1 : 0);
    if (!Empty) {
      EXPECT_EQ(T.Doc->RVF(), Before);
    }
  }
}

}  // namespace
}  // namespace quillamy::test
