// The text sources a spell checker and a thesaurus read an editor through.
#include <gtest/gtest.h>

#include "editing/mythes_thesaurus.h"
#include "editing/rv_spell_components.h"
#include "editing/rv_spell_text_source.h"
#include "model/rv_font_info.h"
#include "platform/base/unicode_strings.h"
#include "tests/layout/layout_test_doc.h"
#include "tools/edit_document.h"

namespace quillamy {
namespace {

using test::U;

// These indices must match the order in which the TSourceDoc constructor adds its two styles,
// after the four (0 to 3) that MakeLayoutStyle supplies.
constexpr int SymbolStyle = 4;
constexpr int ProtectedStyle = 5;

struct TSourceDoc {
  TSourceDoc() {
    Style = test::MakeLayoutStyle();
    TFontInfo* Sym = Style->TextStyles().Add();  // 4
    Sym->FontName = "Courier New";
    // The font name is the same as for the protected style; the charset is what makes text in this
    // style symbol text, which the parsers skip.
    Sym->Charset = 2;
    TFontInfo* Prot = Style->TextStyles().Add();  // 5
    Prot->FontName = "Courier New";
    Prot->Protection = rvprModifyProtect;
    Doc = std::make_unique<TEditDocument>(400, 400);
    Doc->SetStyle(Style.get());
  }
  // 0 "abc def", 1 a break, 2 symbol text, 3 protected text, 4 "pqr stu".
  void Build() {
    D().AddTextTag("abc def", 0, 0, 0);
    D().AddBreak();
    D().AddTextTag("ghi", SymbolStyle, 0, 0);
    D().AddTextTag("jkl mno", ProtectedStyle, 0, 0);
    D().AddTextTag("pqr stu", 0, 0, 0);
    Doc->Format();
  }
  TRVEditRVData& D() { return Doc->EditData(); }
  // Declared before Doc because Doc receives a plain pointer to it: members are destroyed in
  // reverse order, so the document goes first and its style after it.
  std::unique_ptr<TRVStyle> Style;
  std::unique_ptr<TEditDocument> Doc;
};

// Formats the cursor as "X,Y", where Y is the item index and X a zero-based offset in its text.
// Reading is not always free of effect: after Reset the first GetCursor gives the caret and the
// next one the cursor.
std::string Cursor(TControlParser& P) {
  int X = 0, Y = 0;
  P.GetCursor(X, Y);
  return std::to_string(X) + "," + std::to_string(Y);
}

// Formats the selection as "item:offset-item:offset". Text offsets here count from 1, so they are
// one more than the parser's X: the word at X 0 to 3 of item 0 reads "0:1-0:4".
std::string Selection(TEditDocument& Doc) {
  int SI, SO, EI, EO;
  Doc.EditData().GetSelectionBoundsNoCaret(SI, SO, EI, EO, true);
  return std::to_string(SI) + ":" + std::to_string(SO) + "-" + std::to_string(EI) + ":" + std::to_string(EO);
}

TEST(EditorTextSource, ReadsCheckableItemsAsLinesEndingInCrLf) {
  TSourceDoc S;
  S.Build();
  TViruZoviParser3 P;
  P.AttachEditor(S.Doc.get());
  std::u16string Line;
  P.CurrentLine(Line);
  EXPECT_EQ(Line, u"abc def\r\n");
  // The first character is taken before the loop, since NextChar moves on before CurrentChar is
  // read again. Cursors therefore has one entry for each character in Walked.
  std::u16string Walked(1, P.CurrentChar());
  std::vector<std::string> Cursors{Cursor(P)};
  while (P.NextChar()) {
    Walked += P.CurrentChar();
    Cursors.push_back(Cursor(P));
  }
  // Symbol text, protected text and the break never show.
  EXPECT_EQ(Walked, u"abc def\r\npqr stu\r\n");
  // "abc def" with CR and LF has nine characters at X 0 to 8, so entry 8 is the LF. Entry 9 is the
  // first character of item 4, as items 1 to 3 are passed over.
  EXPECT_EQ(Cursors[8], "8,0");
  EXPECT_EQ(Cursors[9], "0,4");
  // Past the last line the parser reports character 0 and an empty line, which a caller can tell
  // from text.
  EXPECT_EQ(P.CurrentChar(), 0);
  P.CurrentLine(Line);
  EXPECT_TRUE(Line.empty());
  // Back at the start, PrevChar stays on the first character.
  P.SetCursor(0, 0, 0);
  EXPECT_EQ(P.CurrentChar(), u'a');
  EXPECT_FALSE(P.PrevChar());
  EXPECT_EQ(Cursor(P), "0,0");
  EXPECT_EQ(P.CurrentChar(), u'a');
}

TEST(EditorTextSource, HighlightsAndReplacesTheWordBeforeTheCursor) {
  TSourceDoc S;
  S.Build();
  TViruZoviParser3 P;
  P.AttachEditor(S.Doc.get());
  // X 3 is the space just after "abc". HighlightWord(3) selects the three characters before the
  // cursor and moves it to their start at 0; ReplaceWord then leaves it after the new word, at 0 +
  // 3.
  P.SetCursor(3, 0, 0);
  EXPECT_EQ(P.CurrentChar(), u' ');
  P.HighlightWord(3);
  EXPECT_EQ(Selection(*S.Doc), "0:1-0:4");
  EXPECT_EQ(Cursor(P), "0,0");
  P.ReplaceWord(u"xyz");
  EXPECT_EQ(S.D().GetItemTextA(0), "xyz def");
  EXPECT_EQ(Cursor(P), "3,0");
  std::u16string Line;
  P.CurrentLine(Line);
  EXPECT_EQ(Line, u"xyz def\r\n");
  // One undo step gives the word back.
  EXPECT_EQ(S.D().UndoList->Count(), 1);
}

// A replacement lays out again only what it touched, yet the layout is the one a whole pass
// gives: a longer or shorter word rewraps its paragraph and moves those below.
TEST(EditorTextSource, AReplacementLaysOutAsAWholePassWould) {
  const std::string Para = "one two three four five six seven eight nine ten eleven twelve";
  struct TCase {
    const char* Name;
    // Zero-based offsets with End just past the word: "two" is 4 to 7 and "three" is 8 to 13. The
    // parser's cursor takes them as they are, while the selection checks add 1.
    int Start, End;  // the replaced word in item 1
    std::u16string By;
  } Cases[] = {
      {"longer", 4, 7, u"twotwotwotwotwotwotwotwotwotwotwotwotwotwo"},
      {"shorter", 0, 3, u"x"},
      {"wider than a line", 8, 13, std::u16string(120, u'w')},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Builds both the document that is edited and the one laid out from scratch. The paragraph
    // below the middle one shows whether text under the replacement is moved when the number of
    // lines changes.
    const auto Fill = [&](TSourceDoc& S, const std::string& Middle) {
      S.D().AddTextTag(Para, 0, 0, 0);
      S.D().AddTextTag(Middle, 0, 0, 0);
      S.D().AddTextTag(Para, 0, 0, 0);
      S.Doc->Format();
    };
    TSourceDoc S;
    Fill(S, Para);
    const std::string Before = S.Doc->RVF();
    TViruZoviParser3 P;
    P.AttachEditor(S.Doc.get());
    P.SetCursor(C.End, 1, 0);
    // For "two" the cursor stands at 7 and the length is 3, which selects offsets 5 to 8 of item
    // 1.
    P.HighlightWord(C.End - C.Start);
    ASSERT_EQ(Selection(*S.Doc), "1:" + std::to_string(C.Start + 1) + "-1:" + std::to_string(C.End + 1));
    P.ReplaceWord(C.By);
    const std::string Expected =
        Para.substr(0, static_cast<size_t>(C.Start)) + Utf16ToUtf8(C.By) + Para.substr(static_cast<size_t>(C.End));
    ASSERT_EQ(S.D().GetItemTextA(1), Expected);
    // The reference holds the final text from the start and is formatted once as a whole, so any
    // line the partial pass left stale makes the two dumps differ.
    TSourceDoc Whole;
    Fill(Whole, Expected);
    EXPECT_EQ(test::DumpLayout(S.D()), test::DumpLayout(Whole.D()));
    // After the change the selection is collapsed just behind the new word. With "one" replaced by
    // "x" that is offset 0 + 1 + 1, giving "1:2-1:2".
    EXPECT_EQ(Selection(*S.Doc), "1:" + std::to_string(C.Start + 1 + static_cast<int>(C.By.size())) +
                                     "-1:" + std::to_string(C.Start + 1 + static_cast<int>(C.By.size())));
    S.Doc->Undo();
    EXPECT_EQ(S.Doc->RVF(), Before);
  }
}

TEST(EditorTextSource, TheRangeEndStopsTheWalkAndFollowsReplacements) {
  struct TCase {
    int RangeX;
    std::u16string Replacement;  // empty: no replacement
    // The X of the last position that NextChar reached. A replacement moves the range end by its
    // change in length: "pqr" to "pqrxyz" turns 7 into 10, and "pqr" to "p" turns it into 5.
    int LastTrueX;
  };
  const TCase Cases[] = {{5, u"", 5}, {2, u"", 2}, {7, u"pqrxyz", 10}, {7, u"p", 5}};
  for (const TCase& C : Cases) {
    TSourceDoc S;
    S.Build();
    TViruZoviParser3 P;
    P.AttachEditor(S.Doc.get());
    P.SetCursor(3, 4, 0);
    // The third argument 1 sets the end of the range and leaves the cursor at 3, where
    // HighlightWord needs it; 0 sets the cursor itself.
    P.SetCursor(C.RangeX, 4, 1);
    if (!C.Replacement.empty()) {
      P.HighlightWord(3);
      P.ReplaceWord(C.Replacement);
    } else {
      // Without a replacement the cursor still stands at 3, beyond the range end of the case with
      // RangeX 2, so the walk is started from the item's beginning.
      P.SetCursor(0, 4, 0);
    }
    int X = 0, Y = 0;
    // Read once before the loop so that X is valid even if the first NextChar returns false.
    P.GetCursor(X, Y);
    while (P.NextChar()) P.GetCursor(X, Y);
    EXPECT_EQ(X, C.LastTrueX) << C.RangeX;
    EXPECT_FALSE(P.NextChar());
  }
}

TEST(EditorTextSource, ADocumentOfUncheckableItemsHasNoLine) {
  TSourceDoc S;
  S.D().AddTextTag("ghi", SymbolStyle, 0, 0);
  S.D().AddBreak();
  S.D().AddTextTag("jkl", ProtectedStyle, 0, 0);
  S.Doc->Format();
  TViruZoviParser3 P;
  // With no item to read, the parser has to answer as it does at the end of a walk: empty line,
  // character 0, and a NextChar that returns false instead of searching on.
  P.AttachEditor(S.Doc.get());
  std::u16string Line;
  P.CurrentLine(Line);
  EXPECT_TRUE(Line.empty());
  EXPECT_EQ(P.CurrentChar(), 0);
  EXPECT_FALSE(P.NextChar());
}

TEST(EditorTextSource, AfterResetTheCursorIsTheCaretOnce) {
  TSourceDoc S;
  S.Build();
  TViruZoviParser3 P;
  P.AttachEditor(S.Doc.get());
  S.D().SetSelectionBounds(4, 4, 4, 4);
  P.Reset();
  // The caret at offset 4 becomes X 3. The two identical calls differ on purpose, as the first
  // uses up the caret position that Reset left.
  EXPECT_EQ(Cursor(P), "3,4");
  EXPECT_EQ(Cursor(P), "-1,4");  // then the cursor, on the caret's item
  int SX, SY, EX, EY;
  S.D().SetSelectionBounds(4, 3, 4, 7);
  P.GetSelection(SX, SY, EX, EY);
  // GetSelection gives X before Y and counts from zero, so offsets 3 to 7 in item 4 come back as 2
  // and 6.
  EXPECT_EQ(std::vector<int>({SX, SY, EX, EY}), std::vector<int>({2, 4, 6, 4}));
}

TEST(EditorTextSource, UnicodeAndRightToLeftWordsAreReadAndReplacedWhole) {
  TSourceDoc S;
  S.D().AddTextTag(U(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05D8\u05D5\u05D1"), 1, 0, 0);
  S.D().AddTextTag(U(u"\u043C\u0438\u0440 \U0001D400b"), 1, 0, 0);
  S.Doc->Format();
  TViruZoviParser3 P;
  P.AttachEditor(S.Doc.get());
  std::u16string Line;
  P.CurrentLine(Line);
  EXPECT_EQ(Line, u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05D8\u05D5\u05D1\r\n");
  // The second Hebrew word, which ends at X 9, becomes a longer one.
  P.SetCursor(9, 0, 0);
  // Offsets follow the stored order of the characters, not their order on screen. The word fills X
  // 5 to 9, which selects 6 to 10; the six-letter replacement then puts the cursor at 5 + 6 = 11.
  P.HighlightWord(4);
  EXPECT_EQ(Selection(*S.Doc), "0:6-0:10");
  P.ReplaceWord(u"\u05E2\u05D5\u05DC\u05DE\u05D5\u05EA");
  EXPECT_EQ(S.D().GetItemTextW(0), u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DE\u05D5\u05EA \u05D8\u05D5\u05D1");
  EXPECT_EQ(Cursor(P), "11,0");
  // Beyond the basic plane: a word with a surrogate pair is replaced by its UTF-16 length.
  P.SetCursor(7, 1, 0);
  P.CurrentLine(Line);
  EXPECT_EQ(Line, u"\u043C\u0438\u0440 \U0001D400b\r\n");
  // The last word starts at X 4 and counts as 3: two units for the surrogate pair and one for "b".
  // A length of 2 would have split the pair.
  P.HighlightWord(3);
  EXPECT_EQ(Selection(*S.Doc), "1:5-1:8");
  P.ReplaceWord(u"c");
  EXPECT_EQ(S.D().GetItemTextW(1), u"\u043C\u0438\u0440 c");
}

TEST(EditorTextSource, OnlyEditorsCanBeRead) {
  TViruZovi Viewer;
  TViruZoviParser3 P;
  // TViruZovi is a viewer without editing, and both parsers need an editor, so attaching fails at
  // once with EInvalidCast instead of at the first replacement.
  EXPECT_THROW(P.AttachEditor(&Viewer), EInvalidCast);
  TFastViruZoviParser3 F;
  EXPECT_THROW(F.AttachEditor(&Viewer), EInvalidCast);
}

TEST(FastTextSource, ReadsTheEditorsOwnItemsByIndex) {
  TSourceDoc S;
  S.Build();
  TFastViruZoviParser3 P;
  P.AttachEditor(S.Doc.get());
  std::u16string Line;
  P.CurrentLine(Line);
  EXPECT_EQ(Line, u"abc def\r\n");
  // X 8 is the LF that ends item 0. One step from there skips the break, the symbol text and the
  // protected text and lands on item 4.
  P.SetCursor(8, 0, 0);
  EXPECT_TRUE(P.NextChar());
  EXPECT_EQ(Cursor(P), "0,4");
  // IgnoreWord puts the cursor at the end of the selection.
  S.D().SetSelectionBounds(4, 3, 4, 7);
  P.IgnoreWord(0);
  EXPECT_EQ(Cursor(P), "6,4");
  // Beyond the last item there is no line; HighlightWord works on the last item.
  P.SetCursor(0, 99, 0);
  P.CurrentLine(Line);
  EXPECT_TRUE(Line.empty());
  // Index 99 is treated as the last item, 4. The two characters before X 2 are "pq", hence offsets
  // 1 to 3.
  P.SetCursor(2, 99, 0);
  P.HighlightWord(2);
  EXPECT_EQ(Selection(*S.Doc), "4:1-4:3");
  int X, Y;
  S.D().SetSelectionBounds(4, 2, 4, 2);
  P.GetCaret(X, Y);
  EXPECT_EQ(std::vector<int>({X, Y}), std::vector<int>({1, 4}));
}

TEST(FastTextSource, AReplacementOutsideTheRangeEndsItemChangesNothing) {
  TSourceDoc S;
  S.Build();
  TFastViruZoviParser3 P;
  P.AttachEditor(S.Doc.get());
  P.SetCursor(3, 4, 0);
  // This places the range end in item 4, and from then on a replacement is accepted only when the
  // selection lies in that item.
  P.SetCursor(7, 4, 1);
  S.D().SetSelectionBounds(0, 1, 0, 4);
  EXPECT_THROW(P.ReplaceWord(u"xyz"), Exception);
  EXPECT_EQ(S.D().GetItemTextA(0), "abc def");
  // The refused replacement must leave the parser usable, so the same call succeeds once the
  // selection is in item 4.
  S.D().SetSelectionBounds(4, 1, 4, 4);
  P.ReplaceWord(u"xyzw");
  EXPECT_EQ(S.D().GetItemTextA(4), "xyzw stu");
}

}  // namespace
}  // namespace quillamy

namespace quillamy {
namespace {

// A checker that knows a few words.
class TListChecker : public TSpellChecker {
 public:
  // Exact, case-sensitive comparison. "good" is in the list because Suggest offers it, so a
  // replaced word also counts as correct.
  bool IsWordCorrect(const std::u16string& W) override {
    for (const char16_t* K : {u"abc", u"def", u"stu", u"good", u"words"})
      if (W == K) return true;
    return false;
  }
  std::vector<std::u16string> Suggest(const std::u16string&) override { return {u"good"}; }
};

TEST(SpellComponents, ACheckFromTheCaretGoesAroundTheDocumentAndReplaces) {
  TSourceDoc S;
  S.D().AddTextTag("abc bda def", 0, 0, 0);
  S.D().AddTextTag("pqr stu xyzzy", 0, 0, 0);
  S.Doc->Format();
  S.D().SetSelectionBounds(1, 5, 1, 5);  // the caret in "stu"
  TListChecker Checker;
  TRVAddictSpell3 Spell;
  Spell.Checker = &Checker;
  std::vector<std::u16string> Asked;
  // R is filled in for every word, but only sdaReplace may use it: "xyzzy" is answered with
  // sdaIgnore and has to stay as it was.
  Spell.OnMisspelling = [&](const std::u16string& W, const std::vector<std::u16string>& Sugg, std::u16string& R) {
    Asked.push_back(W);
    R = Sugg.front();
    return W == u"xyzzy" ? sdaIgnore : sdaReplace;
  };
  Spell.CheckEditor(S.Doc.get(), 3);
  // "stu" onwards first, then from the start up to the caret's word.
  EXPECT_EQ(Asked, (std::vector<std::u16string>{u"xyzzy", u"bda", u"pqr"}));
  EXPECT_EQ(S.D().GetItemTextA(0), "abc good def");
  EXPECT_EQ(S.D().GetItemTextA(1), "good stu xyzzy");
}

TEST(SpellComponents, ACheckOfASelectionStaysInsideIt) {
  TSourceDoc S;
  S.D().AddTextTag("abc bda def zzz", 0, 0, 0);
  S.Doc->Format();
  // "zzz" is unknown to the checker as well, but it lies outside the selection, so its absence
  // from Asked shows that the check kept to the range.
  S.D().SetSelectionBounds(0, 1, 0, 8);  // "abc bda"
  TListChecker Checker;
  TRVAddictSpell3 Spell;
  Spell.Checker = &Checker;
  std::vector<std::u16string> Asked;
  Spell.OnMisspelling = [&](const std::u16string& W, const std::vector<std::u16string>&, std::u16string&) {
    Asked.push_back(W);
    return sdaIgnore;
  };
  Spell.CheckEditor(S.Doc.get(), 3);
  EXPECT_EQ(Asked, std::vector<std::u16string>{u"bda"});
}

TEST(SpellComponents, LeavingTheDialogResumesTheCheckAtTheCaret) {
  TSourceDoc S;
  S.D().AddTextTag("abc bda def", 0, 0, 0);
  S.Doc->Format();
  S.D().SetSelectionBounds(0, 1, 0, 1);
  TListChecker Checker;
  TRVAddictSpell3 Spell;
  Spell.Checker = &Checker;
  int Deactivations = 0;
  Spell.OnDialogDeactivate = [&] { ++Deactivations; };
  // This name hides the Cursor helper inside the test, so the handler calls GetCursor directly.
  // One call is enough, and the first after a reset is the one that gives the caret.
  std::vector<int> Cursor;
  Spell.OnMisspelling = [&](const std::u16string&, const std::vector<std::u16string>&, std::u16string&) {
    // The user clicks into the document: the caret moves to offset 2.
    S.D().SetSelectionBounds(0, 2, 0, 2);
    Spell.DialogDeactivated(0, 0);
    int X = 0, Y = 0;
    Spell.CurrentParser()->GetCursor(X, Y);
    Cursor = {X, Y};
    // Stopping here keeps the handler from being called for further words, so Deactivations stays
    // at 1. The caret at offset 2 reads as X 1.
    return sdaStop;
  };
  Spell.CheckEditor(S.Doc.get(), 3);
  EXPECT_EQ(Deactivations, 1);
  EXPECT_EQ(Cursor, (std::vector<int>{1, 0}));
}

TEST(SpellComponents, TheThesaurusReplacesTheWordAtTheCaret) {
  auto Thesaurus = TMyThesThesaurus::Open("/usr/share/mythes/th_en_US_v2.idx", "/usr/share/mythes/th_en_US_v2.dat");
  // The test needs the dictionary files installed at these paths. Without them it fails here,
  // before the null pointer could be used.
  ASSERT_NE(Thesaurus, nullptr);
  TSourceDoc S;
  S.D().AddTextTag("a happy day", 0, 0, 0);
  S.Doc->Format();
  S.D().SetSelectionBounds(0, 5, 0, 5);  // inside "happy"
  TRVThesaurus3 T;
  T.Thesaurus = Thesaurus.get();
  std::u16string Looked;
  int Changes = 0;
  T.OnBeforeChange = [&] { ++Changes; };
  T.OnLookup = [&](const std::u16string& W, const std::vector<TThesaurusMeaning>& M, std::u16string& R) {
    Looked = W;
    for (const TThesaurusMeaning& Meaning : M)
      for (const std::u16string& Syn : Meaning.Synonyms)
        if (Syn == u"glad") R = Syn;
    // R stays empty when no meaning offers "glad", and the result is then false, so the
    // replacement really depends on what the dictionary returned.
    return !R.empty();
  };
  T.LookupEditorWord(S.Doc.get());
  EXPECT_EQ(Looked, u"happy");
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(S.D().GetItemTextA(0), "a glad day");
}

// The check leaves its last word selected and collapses the selection after a change; the
// caret then moves on by the keyboard. The look-up takes the word at the caret, not the place
// where the check stopped.
TEST(SpellComponents, AfterACheckTheThesaurusTakesTheWordAtTheCaret) {
  auto Thesaurus = TMyThesThesaurus::Open("/usr/share/mythes/th_en_US_v2.idx", "/usr/share/mythes/th_en_US_v2.dat");
  ASSERT_NE(Thesaurus, nullptr);
  TSourceDoc S;
  S.D().AddTextTag("good bda words happy day", 0, 0, 0);
  S.Doc->Format();
  S.D().SetSelectionBounds(0, 1, 0, 1);
  // Only "bda" is misspelt: the check's last step is its change.
  class TOneWordChecker : public TSpellChecker {
   public:
    // Accepts any word but "bda", including its replacement "bad", so the handler runs once and
    // the change is the last thing the check does.
    bool IsWordCorrect(const std::u16string& W) override { return W != u"bda"; }
    std::vector<std::u16string> Suggest(const std::u16string&) override { return {u"bad"}; }
  } Checker;
  TRVAddictSpell3 Spell;
  Spell.Checker = &Checker;
  Spell.OnMisspelling = [&](const std::u16string&, const std::vector<std::u16string>& Sugg, std::u16string& R) {
    R = Sugg.front();
    return sdaReplace;
  };
  Spell.CheckEditor(S.Doc.get(), 3);
  ASSERT_EQ(S.D().GetItemTextA(0), "good bad words happy day");
  // From the end of the text, five steps left pass the four characters of " day" and the "y",
  // leaving the caret between "p" and "y". Taking the word where the check stopped would look up
  // one near "bad" instead.
  S.Doc->MoveCaret(VK_END, ssCtrl);
  for (int I = 0; I < 5; ++I) S.Doc->MoveCaret(VK_LEFT);  // inside "happy"
  TRVThesaurus3 T;
  T.Thesaurus = Thesaurus.get();
  std::u16string Looked;
  T.OnLookup = [&](const std::u16string& W, const std::vector<TThesaurusMeaning>&, std::u16string& R) {
    Looked = W;
    R = u"glad";
    return true;
  };
  T.LookupEditorWord(S.Doc.get());
  EXPECT_EQ(Looked, u"happy");
  EXPECT_EQ(S.D().GetItemTextA(0), "good bad words glad day");
}

}  // namespace
}  // namespace quillamy
