// Key sequences as a window delivers them to the editor control (key down, then the key's text
// through the character step): each sequence gives its text and its undo steps, and as many
// Ctrl+Z as it took steps give the document back byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_test_doc.h"
#include "editor_key_cases.h"
#include "platform/host/headless_window_host.h"

namespace quillamy::test {
namespace {

struct TKeyDoc : TEditTestDoc {
  TKeyDoc() : Host(200, 300) {
    Style->DefUnicodeStyle = 1;
    Style->UseSound = true;
    Host.Attach(Doc.get());
  }
  ~TKeyDoc() { Host.Detach(); }
  THeadlessWindowHost Host;
};

TEST(EditorKeys, KeySequencesGiveTheirTextAndUndoSteps) {
  for (const TKeySequenceCase& C : KeySequenceCases()) {
    SCOPED_TRACE(C.Name);
    TKeyDoc T;
    for (const char* P : C.Paragraphs) T.D().AddText(P, 0, 0);
    T.Doc->EditorOptions = C.Options;
    T.Doc->Format();
    T.D().SetCaretAtItem(C.CaretItem, C.CaretOffs, false, false);
    const std::string Before = T.Doc->RVF();
    TBeeps Beeps;
    for (const TKeyPress& K : C.Keys) T.Host.PressKey(K.Key, K.Shift, K.Text);
    EXPECT_EQ(KeyDump(T.D()), C.After);
    EXPECT_EQ(Beeps.Count, C.Beeps);
    EXPECT_EQ(T.D().UndoList->Count(), C.Groups);
    const auto [Partial, Full] = T.PartialAndFull();
    EXPECT_EQ(Partial, Full);
    for (int I = 0; I < C.UndoPresses; ++I) T.Host.PressKey('Z', ssCtrl, u"\x1A");
    EXPECT_EQ(T.Doc->RVF(), Before);
  }
}

TEST(EditorKeys, UndoAndRedoShortcutsRunBeforeOnKeyDownAndCtrlYChangesNothing) {
  TKeyDoc T;
  T.D().AddText("", 0, 0);
  T.Doc->Format();
  int KeyDowns = 0;
  T.Doc->OnKeyDown = [&KeyDowns](TObject*, uint16_t& Key, TShiftState) {
    ++KeyDowns;
    Key = 0;  // a handler that swallows every key
  };
  for (char16_t C : std::u16string(u"ab")) T.Host.PressKey(0, 0, std::u16string(1, C));
  ASSERT_EQ(KeyDump(T.D()), "|ab");
  T.Host.PressKey('Z', ssCtrl);
  EXPECT_EQ(KeyDump(T.D()), "|a");
  T.Host.PressKey('Z', ssCtrl | ssShift);
  EXPECT_EQ(KeyDump(T.D()), "|ab");
  T.Host.PressKey(VK_BACK, ssAlt);
  EXPECT_EQ(KeyDump(T.D()), "|a");
  T.Host.PressKey(VK_BACK, ssAlt | ssShift);
  EXPECT_EQ(KeyDump(T.D()), "|ab");
  T.Host.PressKey('Y', ssCtrl);
  T.Host.PressKey('Z', ssCtrl | ssAlt);
  EXPECT_EQ(KeyDump(T.D()), "|ab");
  EXPECT_EQ(KeyDowns, 2);  // Ctrl+Y and Ctrl+Alt+Z reached the handler; the others never did
}

TEST(EditorKeys, CaretKeysReportLeavingTheDocument) {
  TKeyDoc T;
  T.D().AddText("ab", 0, 0);
  T.Doc->Format();
  std::vector<int> Out;
  T.Doc->OnCaretGetOut = [&Out](TCustomViruZoviEdit*, TRVGetOutDirection D) { Out.push_back(D); };
  T.D().SetCaretAtItem(0, 1, false, false);
  T.Host.PressKey(VK_LEFT);
  T.Host.PressKey(VK_UP);
  T.Host.PressKey(VK_HOME, ssCtrl);  // every time, also at the start
  T.Host.PressKey(VK_HOME);          // never
  T.Host.PressKey(VK_END, ssCtrl);
  T.Host.PressKey(VK_RIGHT);
  T.Host.PressKey(VK_DOWN);
  EXPECT_EQ(Out, (std::vector<int>{rvdLeft, rvdUp, rvdTop, rvdBottom, rvdRight, rvdDown}));
  // Right to left: Left moves forward and leaves at the right.
  T.Doc->SetBiDiMode(rvbdRightToLeft);
  T.D().SetCaretAtItem(0, 3, false, false);
  Out.clear();
  T.Host.PressKey(VK_LEFT);
  EXPECT_EQ(Out, std::vector<int>{rvdRight});
}

TEST(EditorKeys, ACompositionIsShownAtTheCaretAndACommitIsOneUndoStep) {
  TKeyDoc T;
  T.D().AddText("ab", 0, 0);
  T.Doc->Format();
  T.D().SetCaretAtItem(0, 2, false, false);
  T.Host.FocusIn(frOther);
  T.Host.Update();
  const auto Picture = [&T] {
    std::string P;
    for (int Y = 0; Y < 20; ++Y)
      for (int X = 12; X < 60; ++X) P += std::to_string(T.Host.Canvas().GetDevicePixel(X, Y)) + ",";
    return P;
  };
  const std::string Plain = Picture();
  T.Host.Preedit(u"\u4F60\u597D", 1);
  EXPECT_EQ(T.Doc->GetPreeditText(), u"\u4F60\u597D");
  T.Host.Update();
  EXPECT_NE(Picture(), Plain);       // drawn over the text after the caret
  EXPECT_EQ(KeyDump(T.D()), "|ab");  // not in the document yet
  TRect Caret;
  ASSERT_TRUE(static_cast<TWindowClient&>(*T.Doc).HostCaretRect(Caret));
  EXPECT_EQ(Caret.Left, T.Host.CaretPos.X);

  const std::string Before = T.Doc->RVF();
  T.Host.CommitText(u"\u4F60\u597D");
  EXPECT_TRUE(T.Doc->GetPreeditText().empty());
  T.Host.Update();
  EXPECT_EQ(KeyDump(T.D()), "|a\u4F60\u597Db");
  EXPECT_EQ(T.D().UndoList->Count(), 1);
  EXPECT_EQ(T.D().GetCaretOffset(), 3);
  T.Host.PressKey('Z', ssCtrl);
  EXPECT_EQ(T.Doc->RVF(), Before);
  // Korean syllables one commit at a time, then an emoji: whole code points, and no
  // composition left on the screen.
  for (const char16_t* S : {u"\uD55C", u"\uAE00", u"\U0001F600"}) {
    T.Host.Preedit(S, 1);
    T.Host.CommitText(S);
  }
  EXPECT_EQ(KeyDump(T.D()), "|a\uD55C\uAE00\U0001F600b");
  T.Host.Update();
  T.Host.PressKey(VK_BACK);
  EXPECT_EQ(KeyDump(T.D()), "|a\uD55C\uAE00b");
}

TEST(EditorKeys, ACharacterAnEightBitStyleCannotHoldTakesAUnicodeCopyOfTheStyleNotAQuestionMark) {
  TEditTestDoc T;                                     // no default Unicode style
  T.Style->TextStyles().GetItem(1)->Unicode = false;  // and no Unicode style like style 0
  T.D().AddText("abcdef", 0, 0);
  T.Doc->Format();
  T.D().SetCaretAtItem(0, 4, false, false);
  const int Styles = T.Style->TextStyles().Count();
  T.Doc->Type(u"\u4E2D");
  T.D().SetCaretAtItem(0, 2, false, false);
  T.Doc->Type(u"\u6587");
  EXPECT_EQ(KeyDump(T.D()), "|a\u6587bc\u4E2Ddef");
  ASSERT_EQ(T.Style->TextStyles().Count(), Styles + 1);  // one copy, found again the second time
  const TFontInfo* Copy = T.Style->TextStyles().GetItem(Styles);
  EXPECT_TRUE(Copy->Unicode);
  EXPECT_TRUE(Copy->IsEqualIgnoring(*T.Style->TextStyles().GetItem(0), {rvfiUnicode}));
  EXPECT_EQ(T.D().GetItem(1)->StyleNo, Styles);
}

TEST(EditorKeys, RefusedTypingAndCommitsChangeNothingAndBeepOnceEach) {
  TKeyDoc T;
  T.D().AddText("ab", 0, 0);
  T.Doc->Format();
  T.Doc->SetReadOnly(true);
  TBeeps Beeps;
  T.Host.CommitText(u"\u4F60\u597D");
  T.Host.CommitText(u"x");
  // A typed character beyond 8 bits passes the same change test.
  T.Host.PressKey(0, 0, u"\u4E2D");
  T.Host.PressKey(0, 0, u"\U0001F600");
  EXPECT_EQ(KeyDump(T.D()), "|ab");
  EXPECT_EQ(Beeps.Count, 4);
}

}  // namespace
}  // namespace quillamy::test
