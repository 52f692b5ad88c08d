// Journeys through the document's tools: Print Preview, Spell Check (F7) and Thesaurus
// (Shift+F7), each worked through its own window's controls.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "layout/qt/qt_preview_dialog.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

class ToolJourney : public TJourney {};

// Print Preview, from the File menu and the File toolbar, opens on page 1 of 2; its Next
// button shows page 2; Close leaves the document as it was.
// (The test machine has no printer queue: the preview shows the printer device's page.)
TEST_F(ToolJourney, PrintPreviewOpensOnPageOneAndPages) {
  for (TWay Way : {MenuByMouse, MenuByKeyboard, Toolbar}) {
    SCOPED_TRACE(int(Way));
    Start();
    Type(u"first page");
    Key(Qt::Key_Return, Qt::ControlModifier);
    Type(u"second page");
    const std::string Before = EditorRVF();
    bool Shown = false;
    WhenModal([&](QWidget& W) {
      auto* Preview = dynamic_cast<TQtPreviewDialog*>(&W);
      ASSERT_NE(Preview, nullptr) << W.metaObject()->className();
      Shown = true;
      EXPECT_EQ(Preview->PageNoEdit()->text(), "1");
      EXPECT_NE(Preview->PagesLabel()->text().indexOf('2'), -1) << Preview->PagesLabel()->text().toStdString();
      QTest::mouseClick(Preview->NextButton(), Qt::LeftButton);
      EXPECT_EQ(Preview->PageNoEdit()->text(), "2");
      QTest::mouseClick(Preview->CloseButton(), Qt::LeftButton);
    });
    Command("rvActionPrintPreview1", Way);
    EXPECT_TRUE(Shown);
    EXPECT_EQ(EditorRVF(), Before);
    Stop();
  }
}

QListWidget* ListWithItem(QWidget& Dialog, const QString& Text) {
  for (QListWidget* L : Dialog.findChildren<QListWidget*>())
    if (!L->findItems(Text, Qt::MatchExactly).isEmpty()) return L;
  return nullptr;
}

// F7 (and the Edit menu's Spell Check) stops at the misspelt word; the suggestion chosen in the
// list and Change put it right; the check then reports its end. One Undo gives the word back.
TEST_F(ToolJourney, SpellCheckFindsAMisspeltWordAndReplacesIt) {
  for (TWay Way : {Shortcut, MenuByKeyboard}) {
    SCOPED_TRACE(int(Way));
    Start();
    Type(u"We recieve letters");
    Key(Qt::Key_Home);
    const std::string Before = EditorRVF();
    QStringList Seen;
    WhenModal([&](QWidget& D) {
      Seen << DialogText(D);
      QListWidget* List = ListWithItem(D, "receive");
      ASSERT_NE(List, nullptr) << DialogText(D).toStdString();
      QListWidgetItem* Item = List->findItems("receive", Qt::MatchExactly).front();
      QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(Item).center());
      ClickButton(D, "Change");
    });
    // The end of the check.
    WhenModal([&](QWidget& D) {
      Seen << DialogText(D);
      ClickButton(D, "OK");
    });
    Command("rvActionAddictSpell31", Way);
    EXPECT_NE(Seen.join('\n').indexOf("recieve"), -1) << Seen.join('\n').toStdString();
    EXPECT_EQ(SavedText(), "We receive letters");
    EXPECT_EQ(UndoUntil(Before), 1);
    Stop();
  }
}

// A word added to the dictionary from the spelling dialog is still known when the program is
// started again with the same settings: the live check leaves it unmarked.
TEST_F(ToolJourney, AWordAddedToTheDictionaryIsKnownAfterARestart) {
  const auto Marks = [this] {
    int N = 0;
    TCustomRVData& D = *Engine().GetRVData();
    for (int I = 0; I < D.GetItemCount(); ++I)
      if (const TCustomRVItemInfo* Item = D.GetItem(I); Item->WordPainters) N += Item->WordPainters->Count();
    return N;
  };
  Start();
  Type(u"The qqzorble sings");
  WaitForSpelling();
  ASSERT_EQ(Marks(), 1);
  Key(Qt::Key_Home);
  QString Asked;
  WhenModal([&](QWidget& D) {
    Asked = DialogText(D);
    ClickButton(D, "Add");
  });
  // The end of the check.
  WhenModal([&](QWidget& D) { ClickButton(D, "OK"); });
  Key(Qt::Key_F7);
  ASSERT_NE(Asked.indexOf("qqzorble"), -1) << Asked.toStdString();
  Stop();

  Start();
  Type(u"The qqzorble sings");
  WaitForSpelling();
  EXPECT_EQ(Marks(), 0) << "the added word is marked again after a restart";
}

// Shift+F7 on a word offers its meanings and synonyms; a synonym chosen and Replace put it in.
TEST_F(ToolJourney, ThesaurusOffersSynonyms) {
  Start();
  Type(u"A happy day");
  Key(Qt::Key_Left, Qt::ControlModifier);
  Key(Qt::Key_Left, Qt::ControlModifier);
  const std::string Before = EditorRVF();
  QString Chosen;
  WhenModal([&](QWidget& D) {
    EXPECT_NE(DialogText(D).indexOf("happy"), -1) << DialogText(D).toStdString();
    QListWidget* Synonyms = ListWithItem(D, "glad");
    ASSERT_NE(Synonyms, nullptr) << DialogText(D).toStdString();
    QListWidgetItem* Item = Synonyms->findItems("glad", Qt::MatchExactly).front();
    QTest::mouseClick(Synonyms->viewport(), Qt::LeftButton, {}, Synonyms->visualItemRect(Item).center());
    Chosen = Item->text();
    ClickButton(D, "Replace");
  });
  Key(Qt::Key_F7, Qt::ShiftModifier);
  EXPECT_EQ(Chosen, "glad");
  EXPECT_EQ(SavedText(), "A glad day");
  EXPECT_EQ(UndoUntil(Before), 1);
}

}  // namespace
}  // namespace quillamy::test
