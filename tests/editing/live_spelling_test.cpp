// The live spell check: cutting text into words, and marks that a real Hunspell dictionary
// puts on misspelt words while the document is edited. The worker runs in its own thread;
// the tests play the user-interface thread and decide when each typing pause ends.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "editing/hunspell_checker.h"
#include "editing/mythes_thesaurus.h"
#include "editing/rv_live_spelling.h"
#include "editing/rv_next_word.h"
#include "layout/rv_viewer.h"
#include "platform/base/exceptions.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/editing/spelling_test_doc.h"
#include "tests/support/swallowed_capture.h"

namespace quillamy {
namespace {

using test::TSpellingDoc;

std::string Utf8(const std::u16string& S) {
  std::string R;
  for (char16_t C : S) R += C < 128 ? static_cast<char>(C) : '?';
  return R;
}

// ---------------------------------------------------------------------------------------------
// Words

std::vector<std::u16string> Words(const std::u16string& Text, bool RecheckMarkedOnly = false,
                                  const std::function<bool(size_t)>& IsMarked = nullptr) {
  const TRVWordDelimiters Delims(RVDefaultDelimiters);
  std::vector<std::u16string> Result;
  size_t Pos = 0, Start = 0, Length = 0;
  bool Recheck = RecheckMarkedOnly;
  while (RVNextWord(Text, Pos, Delims, Recheck, IsMarked, Start, Length)) Result.push_back(Text.substr(Start, Length));
  EXPECT_FALSE(Recheck);  // the end of the text ends the recheck of marked words
  return Result;
}

TEST(NextWord, CutsTextIntoWords) {
  struct TCase {
    std::u16string Text;
    std::vector<std::u16string> Expected;
  };
  const TCase Cases[] = {
      {u"", {}},
      {u"one two", {u"one", u"two"}},
      {u"don't", {u"don't"}},                           // an apostrophe inside stays
      {u"'quoted' tails'' ''", {u"quoted", u"tails"}},  // around a word it goes; alone no word
      {u"'''", {}},
      {u"well-known co-op", {u"well", u"known", u"co", u"op"}},  // the hyphen is a delimiter
      {u"abc123 42 3rd", {u"abc123", u"42", u"3rd"}},
      {u" .;,:(){}\"/\\<>!?[]-+*=", {}},  // only delimiters
      {u"end. Next,word!", {u"end", u"Next", u"word"}},
      {u"http://www.example.com/a_b", {u"http", u"www", u"example", u"com", u"a_b"}},
      {u"mail me@example.org", {u"mail", u"me@example", u"org"}},
      {u"\U0001D400x \U0001F600", {u"\U0001D400x", u"\U0001F600"}},  // surrogate pairs stay whole
      {u"\u043f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440",
       {u"\u043f\u0440\u0438\u0432\u0435\u0442", u"\u043c\u0438\u0440"}},
      {u"\u03ba\u03cc\u03c3\u03bc\u03bf\u03c2, \u03b3\u03b5\u03b9\u03ac",
       {u"\u03ba\u03cc\u03c3\u03bc\u03bf\u03c2", u"\u03b3\u03b5\u03b9\u03ac"}},
      {u"a\u00A0b", {u"a", u"b"}},     // the no-break space is a delimiter
      {u"it\u2019s", {u"it\u2019s"}},  // a typographic apostrophe is a letter of the word
  };
  for (const TCase& C : Cases) EXPECT_EQ(Words(C.Text), C.Expected) << Utf8(C.Text);
}

TEST(NextWord, RecheckingMarkedWordsSkipsTheOthers) {
  // Marks on "bbb" (indexes 4-6) and "ddd" (12-14).
  auto IsMarked = [](size_t I) { return (I >= 4 && I <= 6) || (I >= 12 && I <= 14); };
  EXPECT_EQ(Words(u"aaa bbb ccc ddd", true, IsMarked), (std::vector<std::u16string>{u"bbb", u"ddd"}));
  // A word whose first character lies outside a mark is skipped whole.
  EXPECT_EQ(Words(u"xbbb", true, [](size_t I) { return I == 1; }), std::vector<std::u16string>{});
}

// ---------------------------------------------------------------------------------------------
// Live marks with a small dictionary

// A word of a paragraph is one item; the items' marks as "item:start+length".
std::string Marks(TSpellingDoc& S) {
  std::string R;
  TRVEditRVData& D = S.D();
  for (int I = 0; I < D.GetItemCount(); ++I) {
    const TCustomRVItemInfo* It = D.GetItem(I);
    if (!It->WordPainters) continue;
    for (int K = 0; K < It->WordPainters->Count(); ++K) {
      const TRVWordPainter* P = It->WordPainters->GetItem(K);
      R += (R.empty() ? "" : " ") + std::to_string(I) + ":" + std::to_string(P->StartOffs) + "+" +
           std::to_string(P->Length);
    }
  }
  return R;
}

TEST(LiveSpelling, MarksTheMisspeltWordsOfTheWholeDocument) {
  TSpellingDoc S;
  S.D().AddTextTag("hello wrold", 0, 0, 0);
  S.D().AddBreak();
  S.D().AddTextTag("don't 'quote' wrld", 0, 0, 0);
  S.D().AddTextTag(test::U(u"\u043f\u0440\u0438\u0432\u0435\u0442 \u043f\u0440\u0438\u0432\u0435\u0442\u0442"), 1, 0,
                   0);
  S.D().AddTextTag(test::U(u"\u03ba\u03cc\u03c3\u03bc\u03bf\u03c2 \u03ba\u03bf\u03c3\u03bc\u03bf\u03c2"), 1, 0, 0);
  S.D().AddTextTag("http://wrold.example", 2, 0, 0);  // a web address in a hyperlink: never checked
  S.Start();
  S.Run();
  EXPECT_EQ(Marks(S), "0:7+5 2:15+4 3:8+7 4:8+6");
  for (int I : {0, 2, 3, 4, 5}) EXPECT_TRUE(S.D().GetItem(I)->GetSpellingChecked()) << I;
  // Each word was asked once, with its item's style.
  EXPECT_EQ(S.Asked(), (std::vector<std::string>{"0 hello", "0 wrold", "0 don't", "0 quote", "0 wrld", "1 ??????",
                                                 "1 ???????", "1 ??????", "1 ??????"}));
}

TEST(LiveSpelling, TypingAMisspeltWordMarksItAfterThePauseAndCorrectingItRemovesTheMark) {
  TSpellingDoc S;
  S.D().AddTextTag("hello ", 0, 0, 0);
  S.Start();
  S.Run();
  EXPECT_EQ(Marks(S), "");
  // "hello wrold": the letters of a word being typed are not checked yet.
  for (char C : std::string("wrold")) S.Type(0, static_cast<int>(S.D().GetItemTextA(0).size()) + 1, C);
  S.Run();
  EXPECT_EQ(Marks(S), "");
  // The delimiter after it has the item checked again after the pause.
  S.Type(0, 12, ' ');
  S.Run();
  EXPECT_EQ(Marks(S), "0:7+5");
  // Correcting the marked word ("wrold" -> "world") drops the mark at once and finds nothing.
  S.Delete(0, 8, 1);  // "wold"
  EXPECT_EQ(Marks(S), "");
  S.Run();
  EXPECT_EQ(Marks(S), "0:7+4");
  S.Type(0, 9, 'r');  // "world"
  EXPECT_EQ(Marks(S), "");
  S.Run();
  EXPECT_EQ(Marks(S), "");
}

TEST(LiveSpelling, LeavingAWordBeingTypedChecksIt) {
  TSpellingDoc S;
  S.D().AddTextTag("hello ", 0, 0, 0);
  S.Start();
  S.Run();
  for (char C : std::string("wrold")) S.Type(0, static_cast<int>(S.D().GetItemTextA(0).size()) + 1, C);
  S.Run();
  EXPECT_EQ(Marks(S), "");
  // The caret leaves the word: the editing data's hook asks the viewer for the recheck.
  static_cast<TRVEditOwner&>(*S.Doc).RecheckModifiedWord(&S.D(), 0);
  S.Run();
  EXPECT_EQ(Marks(S), "0:7+5");
}

TEST(LiveSpelling, InsertingAndDeletingBeforeAMarkMovesIt) {
  TSpellingDoc S;
  S.D().AddTextTag("ab wrold", 0, 0, 0);
  S.Start();
  S.Run();
  EXPECT_EQ(Marks(S), "0:4+5");
  S.Type(0, 3, ' ');  // "ab  wrold"
  EXPECT_EQ(Marks(S), "0:5+5");
  S.Run();
  EXPECT_EQ(Marks(S), "0:5+5");
  S.Delete(0, 1, 1);  // "b  wrold"
  EXPECT_EQ(Marks(S), "0:4+5");
  S.Type(0, 1, 'a');  // "ab  wrold"
  EXPECT_EQ(Marks(S), "0:5+5");
  S.Run();
  EXPECT_EQ(Marks(S), "0:5+5");
}

TEST(LiveSpelling, TwoEditsInsideThePauseKeepTheWorkerWaiting) {
  TSpellingDoc S;
  S.D().AddTextTag("wrold", 0, 0, 0);
  test::TGate Gate;
  S.Start();
  S.Thread()->SetDelayStep([&Gate] { Gate.Pass(); });
  S.Run();  // starting does not wait for a pause
  EXPECT_EQ(Marks(S), "0:1+5");
  S.Type(0, 1, 'x');  // "xwrold": the mark goes, the item is checked again after a pause
  Gate.WaitEntered();
  S.Type(0, 1, ' ');  // " xwrold", within the same 50 ms step
  Gate.Release();     // the step had an edit in it: another one
  Gate.WaitEntered();
  EXPECT_EQ(S.Asked().size(), 1u);
  Gate.Release();  // a quiet step: the check goes on
  S.Run();
  EXPECT_EQ(Marks(S), "0:2+6");
  EXPECT_EQ(S.Asked().back(), "0 xwrold");
}

TEST(LiveSpelling, AResultForAnOutdatedCopyIsDropped) {
  TSpellingDoc S;
  S.D().AddTextTag("wrold", 0, 0, 0);
  test::TGate Gate;
  S.Start();
  S.Thread()->SetDelayStep([&Gate] { Gate.Pass(); });
  S.Run();
  S.Type(0, 6, 'x');  // "wroldx"
  Gate.WaitEntered();
  // The document changes behind the thread's back (no pause, no notification).
  S.D().InsertSubstringWithUndo(0, 1, "ab ");
  Gate.Release();
  S.Run();
  // The copy "wroldx" was checked but its result dropped; the item was read again.
  EXPECT_EQ(Marks(S), "0:4+6");
}

TEST(LiveSpelling, StoppingNeverWaitsForTheWorker) {
  TSpellingDoc S;
  S.D().AddTextTag("wrold", 0, 0, 0);
  test::TGate Gate;
  S.Start();
  S.Thread()->SetDelayStep([&Gate] { Gate.Pass(); });
  S.Run();
  S.Type(0, 6, 'x');
  Gate.WaitEntered();
  // The worker sits in its pause; stopping and finishing return at once all the same.
  S.Thread()->Stop(true);
  EXPECT_EQ(S.Thread()->State(), 2);
  Gate.Release();
  S.Doc->StopLiveSpelling();
  EXPECT_EQ(S.Doc->LiveSpellingThread(), nullptr);
  EXPECT_EQ(Marks(S), "");
}

TEST(LiveSpelling, ARewindIntoAPassedItemResumesAtTheWordOfTheOffset) {
  TSpellingDoc S;
  S.D().AddTextTag("aaa wrold", 0, 0, 0);
  S.D().AddTextTag("ccc", 0, 0, 0);
  S.Start();
  S.Run();
  EXPECT_EQ(Marks(S), "0:5+5");
  // A rewind with offset 7 into a passed item resumes at the word holding character 6.
  const size_t Before = S.Asked().size();
  S.Owner().RewindLiveSpelling(&S.D(), 0, 7);
  S.Doc->DelayLiveSpelling();
  S.Run();
  ASSERT_EQ(S.Asked().size(), Before + 1);
  EXPECT_EQ(S.Asked().back(), "0 wrold");
  EXPECT_EQ(Marks(S), "0:5+5");
}

TEST(LiveSpelling, StartingNeedsAHandlerAndTheTopLevelViewer) {
  TSpellingDoc S;
  S.D().AddTextTag("wrold", 0, 0, 0);
  S.Doc->OnSpellingCheck = nullptr;
  S.Doc->StartLiveSpelling();
  EXPECT_EQ(S.Doc->LiveSpellingThread(), nullptr);
  S.InstallHandler();
  S.Doc->SetFlags(static_cast<uint16_t>(S.Doc->GetFlags() & ~rvflRoot));
  S.Doc->StartLiveSpelling();
  EXPECT_EQ(S.Doc->LiveSpellingThread(), nullptr);
}

// The checker is asked on the worker's thread: it gets no control to touch there. A checker
// that fails marks nothing; a fault of ours is reported to the swallowed-error hook, an error
// of the input (a damaged dictionary) is not.
TEST(LiveSpelling, TheCheckerGetsNoSenderAndItsFaultsAreReported) {
  struct TCase {
    const char* Name;
    std::function<void()> Fail;
    size_t Reported;
  } Cases[] = {
      {"a fault of ours", [] { throw std::logic_error("checker broken"); }, 1},
      {"an input error", [] { throw EReadError("dictionary damaged"); }, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TSwallowedCapture Capture;
    TSpellingDoc S;
    S.D().AddTextTag("hello wrold", 0, 0, 0);
    std::mutex Lock;
    std::vector<TCustomViruZovi*> Senders;
    S.Doc->OnSpellingCheck = [&](TCustomViruZovi* Sender, const std::u16string& Word, int32_t, bool& Misspelled) {
      {
        std::lock_guard<std::mutex> G(Lock);
        Senders.push_back(Sender);
      }
      if (Word == u"wrold") C.Fail();
      Misspelled = true;
    };
    S.Start();
    S.Run();
    // The word that failed is not marked; the other is.
    EXPECT_EQ(Marks(S), "0:1+5");
    EXPECT_EQ(Senders, (std::vector<TCustomViruZovi*>{nullptr, nullptr}));
    const std::vector<TSwallowed> Seen = Capture.Seen();
    ASSERT_EQ(Seen.size(), C.Reported);
    if (!Seen.empty()) {
      EXPECT_EQ(Seen[0].Where, "live spelling");
      EXPECT_EQ(Seen[0].Message, "checker broken");
    }
  }
}

// The editor's own protocol: the first change starts the check (the editor's default mode),
// a change later pauses it and lets it go on after the typing pause, and a change inside a
// command's group mode leaves it to the command's closing change.
TEST(LiveSpelling, TheEditorStartsTheCheckAtTheFirstChangeAndResumesItAfterEach) {
  TSpellingDoc S;
  S.D().AddTextTag("hello wrold", 0, 0, 0);
  S.Doc->Format();
  ASSERT_EQ(S.Doc->LiveSpellingMode, rvlspOnChange);
  EXPECT_EQ(S.Thread(), nullptr);
  S.D().SetCaretAtItem(0, 12, false, false);
  S.Doc->InsertText(" ccc");
  ASSERT_NE(S.Thread(), nullptr);
  S.Thread()->SetDelayStep([] {});
  S.Run();
  EXPECT_EQ(Marks(S), "0:7+5");
  // Another change: the same thread goes on and finds the new word.
  TRVWordEnumThread* First = S.Doc->LiveSpellingThread();
  S.Doc->InsertText(" wrld ");
  EXPECT_EQ(S.Doc->LiveSpellingThread(), First);
  S.Run();
  EXPECT_EQ(Marks(S), "0:7+5 0:17+4");
  // Undo pauses it with its marks; the change notification lets it go on.
  S.Doc->Undo();
  S.Run();
  EXPECT_EQ(Marks(S), "0:7+5");
}

TEST(LiveSpelling, AManualStartEditorDoesNotStartAtAChange) {
  TSpellingDoc S;
  S.D().AddTextTag("hello wrold", 0, 0, 0);
  S.Doc->Format();
  S.Doc->LiveSpellingMode = rvlspManualStart;
  S.D().SetCaretAtItem(0, 12, false, false);
  S.Doc->InsertText(" ccc");
  EXPECT_EQ(S.Thread(), nullptr);
}

TEST(LiveSpelling, GroupModeLeavesTheRestartToTheClosingChange) {
  TSpellingDoc S;
  S.D().AddTextTag("hello wrold", 0, 0, 0);
  S.Doc->Format();
  S.Doc->SetUndoGroupMode(true);
  S.Doc->Change();
  EXPECT_EQ(S.Thread(), nullptr);
  S.Doc->SetUndoGroupMode(false);
  S.Doc->Change();
  EXPECT_NE(S.Thread(), nullptr);
}

TEST(LiveSpelling, ClearWordMisspellingsDropsTheMarksOfThatWord) {
  TSpellingDoc S;
  S.D().AddTextTag("wrold wrold", 0, 0, 0);
  S.D().AddTextTag("Wrold", 0, 0, 0);
  S.Start();
  S.Run();
  EXPECT_EQ(Marks(S), "0:1+5 0:7+5 1:1+5");
  S.Doc->ClearWordMisspellings(u"wrold");
  EXPECT_EQ(Marks(S), "1:1+5");
}

// Records the polylines a painting draws, on the canvas that records pages as metafiles.
class TPolylineCanvas : public TMetafileCanvas {
 public:
  explicit TPolylineCanvas(TMetafile& M) : TMetafileCanvas(M, TDeviceCaps::ForResolution(96)) {}
  std::vector<std::vector<TPoint>> Polylines;
  std::vector<TColor> Colors;

 protected:
  void DoPolyline(const std::vector<TPoint>& Points, bool To) override {
    Polylines.push_back(Points);
    Colors.push_back(Pen().GetColor());
    TMetafileCanvas::DoPolyline(Points, To);
  }
};

TEST(LiveSpelling, MarksPaintAsZigZagPolylinesUnderTheirWords) {
  TSpellingDoc S;
  S.Style->LiveSpellingColor = clBlue;
  S.D().AddTextTag("ab wrold", 0, 0, 0);
  S.Start();
  S.Run();
  ASSERT_EQ(Marks(S), "0:4+5");
  TMetafile Meta;
  Meta.SetWidth(400);
  Meta.SetHeight(400);
  TPolylineCanvas C(Meta);
  S.D().PaintTo(C, TRect{0, 0, 400, 400});
  ASSERT_EQ(C.Polylines.size(), 1u);
  EXPECT_EQ(C.Colors[0], clBlue);
  // Characters are 12 pixels wide: "wrold" runs from 36 to 96 along the bottom of its line.
  const int32_t Bottom = S.D().DrawItems[0]->Top + S.D().DrawItems[0]->Height;
  std::vector<TPoint> Expected;
  for (int32_t X = 36, I = 0; X < 96; X += 2, ++I) Expected.push_back({X, I % 2 ? Bottom : Bottom - 2});
  Expected.back().X = 96;
  EXPECT_EQ(C.Polylines[0], Expected);
}

// ---------------------------------------------------------------------------------------------
// The installed dictionaries

TEST(InstalledDictionaries, AmericanEnglishChecksSuggestsAndFindsSynonyms) {
  auto Checker = THunspellChecker::Open("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
  ASSERT_NE(Checker, nullptr);
  struct TCase {
    std::u16string Word;
    bool Correct;
  };
  const TCase Cases[] = {{u"hello", true},      {u"world", true},  {u"don't", true},
                         {u"don\u2019t", true}, {u"wrold", false}, {u"\u043c\u0438\u0440", false},
                         {u"1234", true},       {u"Paris", true}};
  for (const TCase& C : Cases) EXPECT_EQ(Checker->IsWordCorrect(C.Word), C.Correct) << Utf8(C.Word);
  const std::vector<std::u16string> Sugg = Checker->Suggest(u"wrold");
  EXPECT_NE(std::find(Sugg.begin(), Sugg.end(), u"world"), Sugg.end());

  auto Thesaurus = TMyThesThesaurus::Open("/usr/share/mythes/th_en_US_v2.idx", "/usr/share/mythes/th_en_US_v2.dat");
  ASSERT_NE(Thesaurus, nullptr);
  const std::vector<TThesaurusMeaning> M = Thesaurus->Lookup(u"Happy");
  ASSERT_FALSE(M.empty());
  bool Glad = false;
  for (const TThesaurusMeaning& Meaning : M)
    for (const std::u16string& W : Meaning.Synonyms) {
      Glad = Glad || W == u"glad";
      // Offered words go into the text as they are: no "(similar term)" notes, no antonyms.
      EXPECT_EQ(W.find(u'('), std::u16string::npos) << Utf8(W);
      EXPECT_NE(W, u"unhappy");
    }
  EXPECT_TRUE(Glad);
  EXPECT_TRUE(Thesaurus->Lookup(u"qqqzzx").empty());
  EXPECT_EQ(THunspellChecker::Open("/nonexistent.aff", "/nonexistent.dic"), nullptr);
  EXPECT_EQ(TMyThesThesaurus::Open("/nonexistent.idx", "/nonexistent.dat"), nullptr);
}

// The dictionary is read on a thread of its own: the first questions, from any thread, wait
// for it and get the dictionary's answers; a checker dropped while reading goes cleanly.
TEST(InstalledDictionaries, QuestionsAskedWhileTheDictionaryIsReadGetItsAnswers) {
  THunspellChecker::Open("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic").reset();
  auto Checker = THunspellChecker::Open("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
  ASSERT_NE(Checker, nullptr);
  std::atomic<int> Right{0};
  std::vector<std::thread> Askers;
  for (int I = 0; I < 4; ++I)
    Askers.emplace_back([&, I] {
      const bool Correct = I % 2 ? !Checker->IsWordCorrect(u"wrold") : Checker->IsWordCorrect(u"world");
      if (Correct) ++Right;
    });
  for (std::thread& T : Askers) T.join();
  EXPECT_EQ(Right, 4);
  Checker->AddWord(u"wrold");
  EXPECT_TRUE(Checker->IsWordCorrect(u"wrold"));
}

TEST(InstalledDictionaries, LiveSpellingWithAmericanEnglishMarksOnlyTheTypo) {
  auto Checker = THunspellChecker::Open("/usr/share/hunspell/en_US.aff", "/usr/share/hunspell/en_US.dic");
  ASSERT_NE(Checker, nullptr);
  TSpellingDoc S(Checker.get());
  S.D().AddTextTag("The quick brown fox doesn't jmup over the lazy dog.", 0, 0, 0);
  S.Start();
  S.Run();
  EXPECT_EQ(Marks(S), "0:29+4");
}

}  // namespace
}  // namespace quillamy
