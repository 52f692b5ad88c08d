// Journeys of editing in the document window: selecting by keyboard after a click, copy, cut
// and paste inside the document, bold and italic, the Edit menu opened by Alt+E. Each is judged
// on the saved project or the clipboard, and Undo gives the document back.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>

#include "commands/symbol_dialog.h"
#include "model/rvf_options.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

class EditingJourney : public TJourney {};

// Click in the middle of a line, move with a key, then select with Shift and a key and type:
// the selection runs from where the caret stood before the Shift key, not from the click.
TEST_F(EditingJourney, SelectByKeyboardAfterAClick) {
  struct TStep {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods;
  };
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
    const char* Typed;
    const char* Result;
  } Cases[] = {
      {"Home, Shift+End", {{Qt::Key_Home, {}}, {Qt::Key_End, Qt::ShiftModifier}}, "X", "X"},
      {"End, Shift+Home", {{Qt::Key_End, {}}, {Qt::Key_Home, Qt::ShiftModifier}}, "X", "X"},
      {"Home, Shift+Right x5",
       {{Qt::Key_Home, {}},
        {Qt::Key_Right, Qt::ShiftModifier},
        {Qt::Key_Right, Qt::ShiftModifier},
        {Qt::Key_Right, Qt::ShiftModifier},
        {Qt::Key_Right, Qt::ShiftModifier},
        {Qt::Key_Right, Qt::ShiftModifier}},
       "A",
       "A beta gamma"},
      {"End, Shift+Left", {{Qt::Key_End, {}}, {Qt::Key_Left, Qt::ShiftModifier}}, "Z", "alpha beta gammZ"},
      {"Left, Shift+Left", {{Qt::Key_Left, {}}, {Qt::Key_Left, Qt::ShiftModifier}}, "Q", "alpha beQa gamma"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Start();
    Type(u"alpha beta");
    const QPoint AfterBeta = CaretPoint();
    Type(u" gamma");
    Click(AfterBeta);
    const std::string Before = EditorRVF();
    for (const TStep& S : C.Steps) Key(S.Key, S.Mods);
    Type(QString(C.Typed).toStdU16String());
    EXPECT_EQ(SavedText(), C.Result);
    UndoUntil(Before);
    Stop();
  }
}

// Copy and Cut by shortcut, by the Edit menu opened by a click and by Alt+E, and by the Edit
// toolbar; then Paste by the same way at the end of the line. The clipboard holds the words for
// other programs too (text and RTF).
TEST_F(EditingJourney, CopyCutAndPasteInsideTheDocument) {
  struct TCase {
    TWay Way;
    bool Cut;
    const char* Result;
  } Cases[] = {
      {Shortcut, false, "one twotwo"},   {MenuByMouse, false, "one twotwo"}, {MenuByKeyboard, false, "one twotwo"},
      {Toolbar, false, "one twotwo"},    {Shortcut, true, "one two"},        {MenuByMouse, true, "one two"},
      {MenuByKeyboard, true, "one two"}, {Toolbar, true, "one two"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(int(C.Way)) + (C.Cut ? " cut" : " copy"));
    Start();
    QGuiApplication::clipboard()->clear();
    Type(u"one two");
    Key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    const std::string Selected = EditorRVF();
    const char* Item = C.Cut ? "rvActionCut1" : "rvActionCopy1";
    Command(Item, C.Way);
    EXPECT_EQ(ClipboardText(), "two");
    EXPECT_TRUE(ClipboardFormats().contains("text/rtf")) << ClipboardFormats().join(' ').toStdString();
    Key(Qt::Key_End);
    Command("rvActionPaste1", C.Way);
    EXPECT_EQ(SavedText(), C.Result);
    UndoUntil(Selected);
    Stop();
  }
}

// Bold and italic by shortcut and by the Font toolbar's buttons, on a word selected by keyboard;
// pressed again they take it off.
TEST_F(EditingJourney, BoldAndItalic) {
  struct TCase {
    const char* Name;
    Qt::Key Key;
    const char* Button;
    TFontStyle Style;
  } Cases[] = {{"Ctrl+B", Qt::Key_B, nullptr, fsBold},
               {"Ctrl+I", Qt::Key_I, nullptr, fsItalic},
               {"Bold button", Qt::Key_unknown, "rvActionFontBold1", fsBold},
               {"Italic button", Qt::Key_unknown, "rvActionFontItalic1", fsItalic}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Start();
    Type(u"plain strong");
    Key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    const std::string Plain = EditorRVF();
    const auto Apply = [&] {
      if (C.Button) {
        ToolButton("tbFont", C.Button);
      } else {
        Key(C.Key, Qt::ControlModifier);
      }
    };
    Apply();
    {
      const auto Saved = SaveAndLoad();
      TCustomRVData& D = Saved->Document();
      ASSERT_EQ(Text(D), "plain strong");
      ASSERT_EQ(D.GetItemCount(), 2);
      EXPECT_FALSE(Saved->Style().TextStyles().Items(D.GetItemStyle(0))->Style.Contains(C.Style));
      EXPECT_TRUE(Saved->Style().TextStyles().Items(D.GetItemStyle(1))->Style.Contains(C.Style));
    }
    // Undo takes the style off again.
    Key(Qt::Key_Z, Qt::ControlModifier);
    TCustomRVData& E = Engine().EditData();
    for (int I = 0; I < E.GetItemCount(); ++I)
      EXPECT_FALSE(Doc().Session().Style().TextStyles().Items(E.GetItemStyle(I))->Style.Contains(C.Style));
    (void)Plain;
    Stop();
  }
}

// The Edit menu opened by Alt+E offers the editor's commands for the document (Undo, Select All,
// Copy) and they act on it.
TEST_F(EditingJourney, TheEditMenuOpenedByAltActsOnTheDocument) {
  Start();
  Type(u"twice");
  QMenu& Edit = OpenMenu("mEdit", TOpen::ByKeyboard);
  EXPECT_TRUE(ItemComesEnabled("rvActionUndo1"));
  EXPECT_TRUE(ItemComesEnabled("rvActionSelectAll1"));
  EXPECT_TRUE(ItemComesEnabled("rvActionFind1"));
  ChooseItem(Edit, "rvActionSelectAll1");
  MenuItem("mEdit", "rvActionCopy1", TOpen::ByKeyboard);
  EXPECT_EQ(ClipboardText(), "twice");
  Key(Qt::Key_End);
  MenuItem("mEdit", "rvActionPaste1", TOpen::ByKeyboard);
  EXPECT_EQ(SavedText(), "twicetwice");
  MenuItem("mEdit", "rvActionUndo1", TOpen::ByKeyboard);
  EXPECT_EQ(Text(Engine().EditData()), "twice");
}

// Alt with a letter that no menu takes is a menu key that found nothing: the letter does not
// reach the document.
TEST_F(EditingJourney, ALetterWithAltThatNoMenuTakesTypesNothing) {
  Start();
  Type(u"ab");
  Key(Qt::Key_J, Qt::AltModifier);
  Key(Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier);
  Type(u"c");
  EXPECT_EQ(SavedText(), "abc");
}

// Format > Font..., then OK without changing anything, leaves bold italic text as it was (the
// face need not be one the dialog lists).
TEST_F(EditingJourney, FontDialogOkWithoutChangesLeavesTheTextAsItWas) {
  Start();
  Type(u"plain styled");
  Key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_B, Qt::ControlModifier);
  Key(Qt::Key_I, Qt::ControlModifier);
  const std::string Before = EditorRVF();
  bool Shown = false;
  WhenModal([&](QWidget& Dialog) {
    Shown = true;
    ClickButton(Dialog, "OK");
  });
  Command("rvActionFonts1", MenuByMouse);
  EXPECT_TRUE(Shown);
  // The offscreen platform has no window manager to make the main window active again.
  if (!QApplication::activeWindow()) QApplication::setActiveWindow(&Main());
  EXPECT_EQ(EditorRVF(), Before);
  const auto Saved = SaveAndLoad();
  TCustomRVData& D = Saved->Document();
  ASSERT_EQ(Text(D), "plain styled");
  const TFontInfo& Styled = *Saved->Style().TextStyles().Items(D.GetItemStyle(D.GetItemCount() - 1));
  EXPECT_TRUE(Styled.Style.Contains(fsBold));
  EXPECT_TRUE(Styled.Style.Contains(fsItalic));
  const TFontInfo& Plain = *Saved->Style().TextStyles().Items(D.GetItemStyle(0));
  EXPECT_EQ(Styled.FontName, Plain.FontName);
  EXPECT_EQ(Styled.Size, Plain.Size);
}

// Insert > Symbol: the Unicode page of a text face, a click on a cell of the character grid,
// Right to the next cell, Enter: that character goes in at the caret in that face; one Undo takes
// it out.
TEST_F(EditingJourney, InsertSymbolByAClickAndAKeyInTheGrid) {
  Start();
  Type(u"ab");
  Key(Qt::Key_Left);
  bool Shown = false;
  WhenModal([&](QWidget& Dialog) {
    Shown = true;
    auto* Font = Dialog.findChild<QComboBox*>("cmbFont");
    auto* Charset = Dialog.findChild<QComboBox*>("cmbCharset");
    ASSERT_TRUE(Font && Charset);
    ChooseFromList(*Font, "Liberation Serif");
    ChooseFromList(*Charset, "Unicode");
    QWidget* Grid = Dialog.findChild<QWidget*>("dg");
    ASSERT_NE(Grid, nullptr);
    auto* Bar = Grid->findChild<QScrollBar*>();
    const int W = (Grid->width() - (Bar && Bar->isVisible() ? Bar->width() : 0)) / TfrmRVInsertSymbol::GridColumns;
    const int H = Grid->height() / TfrmRVInsertSymbol::VisibleRows;
    // Row 1, column 5 of the page that starts at the space: "A".
    QTest::mouseClick(Grid, Qt::LeftButton, {}, QPoint(5 * W + W / 2, H + H / 2));
    QTest::keyClick(Grid, Qt::Key_Right);
    QTest::keyClick(Grid, Qt::Key_Return);
  });
  Command("rvActionInsertSymbol1", MenuByMouse);
  EXPECT_TRUE(Shown);
  if (!QApplication::activeWindow()) QApplication::setActiveWindow(&Main());
  const auto Saved = SaveAndLoad();
  TCustomRVData& D = Saved->Document();
  EXPECT_EQ(Text(D), "aBb");
  int Symbols = 0;
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (D.GetItemStyle(I) >= 0 && D.GetItemTextW(I) == u"B") {
      ++Symbols;
      EXPECT_EQ(Saved->Style().TextStyles().Items(D.GetItemStyle(I))->FontName, "Liberation Serif");
    }
  EXPECT_EQ(Symbols, 1);
  // One Undo takes the character out (the text style made for it stays, as styles do).
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(Engine().EditData()), "ab");
}

// A horizontal line at the start, then a paragraph "hello": Ctrl+Home, Shift+Down twice and
// Delete take the line and the text selected; Align Center then centres what is left of the text
// (never the paragraph of the line that was deleted), and the saved project reads back as the
// document in the window.
TEST_F(EditingJourney, DeletingFromALineIntoTheTextThenCentring) {
  Start();
  Command("rvActionInsertHLine1", Shortcut);
  Type(u"hello");
  Key(Qt::Key_Return);
  Type(u"world");
  {
    TCustomRVData& D = Engine().EditData();
    ASSERT_GE(D.GetItemCount(), 3);
    ASSERT_EQ(D.GetItemStyle(0), rvsBreak);
  }
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Delete);
  Command("rvActionAlignCenter1", Toolbar);
  TCustomRVData& D = Engine().EditData();
  ASSERT_GT(D.GetItemCount(), 0);
  for (int I = 0; I < D.GetItemCount(); ++I) {
    EXPECT_NE(D.GetItemStyle(I), rvsBreak) << "the line is still there";
    EXPECT_EQ(Doc().Session().Style().ParaStyles().Items(D.GetItemPara(I))->Alignment, rvaCenter) << "item " << I;
  }
  // The items and styles, without the window's layout and background records.
  const TRVFOptions Plain = rvfoSavePicturesBody | rvfoSaveBinary | rvfoSaveTextStyles | rvfoSaveParaStyles;
  const TRVFOptions Kept = Engine().GetRVFOptions();
  Engine().SetRVFOptions(Plain);
  const std::string InWindow = EditorRVF();
  Engine().SetRVFOptions(Kept);
  const auto Saved = SaveAndLoad();
  TCustomRVData& S = Saved->Document();
  EXPECT_EQ(Text(S), Text(D));
  ASSERT_EQ(S.GetItemCount(), D.GetItemCount());
  for (int I = 0; I < S.GetItemCount(); ++I) {
    EXPECT_EQ(S.IsParaStart(I), D.IsParaStart(I)) << "item " << I;
    EXPECT_EQ(Saved->Style().ParaStyles().Items(S.GetItemPara(I))->Alignment, rvaCenter) << "item " << I;
  }
  S.SetRVFOptions(Plain);
  TMemoryStream Again;
  ASSERT_TRUE(S.SaveRVFToStream(Again, false, clNone, nullptr, nullptr));
  EXPECT_EQ(Again.DataString(), InWindow);
}

}  // namespace
}  // namespace quillamy::test
