// Journeys through the dialogs and boxes a person works with the keyboard: Replace filled in
// with Tab, the Customize List dialog through its levels, Edit > Copy while a toolbar box has
// the focus, the toolbar's font boxes giving the keyboard back, and the menus' letters.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QToolButton>
#include <map>
#include <set>

#include "app/qt/font_toolbar.h"
#include "model/rv_list_info.h"
#include "model/rv_style.h"
#include "platform/base/scope_guard.h"
#include "platform/qt/qt_dialog_controls.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

class DialogJourney : public TJourney {
 protected:
  // The answer to a message that offers some of these buttons: the first one it shows.
  static TAnswer PressFirstOf(const QStringList& Captions) {
    return [Captions](QWidget& Dialog) {
      for (const QString& Caption : Captions)
        for (QAbstractButton* B : Dialog.findChildren<QAbstractButton*>())
          if (B->isVisible() && Plain(B->text()) == Caption) return ClickButton(Dialog, Caption);
      ADD_FAILURE() << "none of " << Captions.join(", ").toStdString() << " on " << DialogText(Dialog).toStdString();
    };
  }
  // The document window active again, its editor with the keyboard, as after a click into it.
  void BackToTheDocument() {
    QApplication::setActiveWindow(&Main());
    TJourney::BackToTheDocument();
  }
  // The Customize List journey below.
  void CustomizeList(bool InCell) {
    Start();
    if (InCell) {
      WhenModal(Press("OK"));  // Insert Table: its proposed size
      Command("rvActionInsertTable1", Shortcut);
    }
    ToolButton("tbFont", "rvActionParaBullets1");
    Type(u"apple");
    // The pictures of the frame's cells as it shows them now; empty when it does not show.
    const auto Cells = [](QWidget& D) {
      std::vector<QImage> Pictures;
      auto* Frame = D.findChild<TQtRadioGroup*>("rgBullet");
      if (!Frame || !Frame->isVisible()) return Pictures;
      for (int I = 0; QAbstractButton* Cell = Frame->Item(I); ++I) {
        if (!Cell->isVisible() || Cell->icon().isNull()) return std::vector<QImage>();
        Pictures.push_back(Cell->icon().pixmap(Cell->iconSize()).toImage());
      }
      return Pictures;
    };
    const auto Blank = [](const QImage& I) {
      for (int Y = 0; Y < I.height(); ++Y)
        for (int X = 0; X < I.width(); ++X)
          if (I.pixel(X, Y) != I.pixel(0, 0)) return false;
      return true;
    };
    bool Customized = false;
    WhenModal([&](QWidget& Gallery) { ClickButton(Gallery, "Customize..."); });
    WhenModal([&](QWidget& D) {
      Customized = true;
      // A failed expectation still closes the dialog and the gallery under it.
      const TScopeGuard Close([&D] {
        if (!D.isVisible()) return;
        ClickButton(D, "Cancel");
        QTimer::singleShot(0, qApp, [] {
          if (QWidget* Gallery = QApplication::activeModalWidget()) QTest::keyClick(Gallery, Qt::Key_Escape);
        });
      });
      auto* Levels = D.findChild<QListWidget*>("lstLevels");
      ASSERT_NE(Levels, nullptr);
      const std::vector<QImage> First = Cells(D);
      ASSERT_EQ(First.size(), 6u) << "no bullet cells on level 1";
      EXPECT_FALSE(Blank(First[1]));
      for (const QString Level : {"2", "3", "1"}) {
        SCOPED_TRACE("level " + Level.toStdString());
        ClickItem(*Levels, Level);
        const std::vector<QImage> Now = Cells(D);
        ASSERT_EQ(Now.size(), 6u) << "the bullet frame is empty";
        EXPECT_FALSE(Blank(Now[1]));
      }
      // A click on the preview's line of level 2, then on that of level 1.
      auto* Preview = D.findChild<QWidget*>("rv");
      ASSERT_NE(Preview, nullptr);
      for (const int Level : {2, 1}) {
        for (int Y = 2; Y < Preview->height() && Levels->currentRow() != Level - 1; Y += 3) {
          QTest::mouseClick(Preview, Qt::LeftButton, {}, QPoint(Preview->width() / 2, Y));
          QtSettle();
        }
        EXPECT_EQ(Levels->currentRow(), Level - 1) << "no line of level " << Level << " in the preview";
        EXPECT_EQ(Cells(D).size(), 6u) << "the bullet frame is empty after the preview's level " << Level;
      }
      // The second cell ("o" in Courier New) for level 1.
      auto* Frame = D.findChild<TQtRadioGroup*>("rgBullet");
      ASSERT_NE(Frame, nullptr);
      QTest::mouseClick(Frame->Item(1), Qt::LeftButton);
      QtSettle();
      ClickButton(D, "OK");
    });
    // The gallery closes with its customized cell chosen.
    Command("rvActionParaList1", MenuByMouse);
    EXPECT_TRUE(Customized);
    const std::unique_ptr<TDocumentSession> Saved = SaveAndLoad();
    TRVStyle& Style = Saved->Style();
    bool Found = false;
    for (int I = 0; I < Style.ListStyles().Count(); ++I) {
      TRVListLevel& L = *Style.ListStyles().Items(I)->Levels().Items(0);
      Found = Found || (L.FormatString == "o" && L.GetFont().GetName() == "Courier New");
    }
    EXPECT_TRUE(Found) << "no list with the bullet chosen";
  }
  static void ClickItem(QListWidget& List, const QString& Text) {
    const QList<QListWidgetItem*> Items = List.findItems(Text, Qt::MatchExactly);
    ASSERT_FALSE(Items.isEmpty()) << Text.toStdString();
    QTest::mouseClick(List.viewport(), Qt::LeftButton, {}, List.visualItemRect(Items.front()).center());
    QtSettle();
  }

  // Ctrl+H, "cat", Tab, "dog", Alt+A: Tab goes from "Find what" to "Replace with", so Replace All
  // puts "dog" in the place of every "cat". What the person types is their own text: Cyrillic
  // under the English interface is found and put in as typed.
  void ReplaceAllFilledInWithTheKeyboard(const std::u16string& Text, const std::u16string& What,
                                         const std::u16string& With, const std::string& Want) {
    Start();
    Type(Text);
    Key(Qt::Key_Home, Qt::ControlModifier);
    Command("rvActionReplace1", Shortcut);
    const QPointer<QWidget> Replace = ShownWindow("Replace");
    ASSERT_FALSE(Replace.isNull());
    // A person types once the window has the keyboard (a window manager gives it a moment later).
    QtWaitUntil([&Replace] { return Replace && QApplication::activeWindow() == Replace; },
                "Replace to have the keyboard");
    Type(What);
    Key(Qt::Key_Tab);
    Type(With);
    // The summary (and, searching from the caret, the question whether to go on from the start).
    bool Summed = false;
    WhenModal([&Summed](QWidget& Message) {
      Summed = true;
      PressFirstOf({"No", "OK"})(Message);
    });
    // The button's letter clicks it a moment later, as a person sees it go down and up.
    Key(Qt::Key_A, Qt::AltModifier);
    QtWaitUntil([&Summed] { return Summed; }, "the summary of Replace All");
    // The keyboard is back in the dialog once the message has gone.
    QtWaitUntil([&Replace] { return QApplication::activeWindow() == Replace; }, "Replace to have the keyboard again");
    QApplication::setActiveWindow(Replace);
    Key(Qt::Key_Escape);
    EXPECT_TRUE(Replace.isNull() || !Replace->isVisible());
    BackToTheDocument();
    EXPECT_EQ(SavedText(), Want);
  }
  // Ctrl+H, "cat", Tab, "dog", Alt+A, each message answered by the first of Answers it shows (a
  // second summary with OK when Twice), Escape: then one Ctrl+Z gives the document back as it
  // was, byte for byte, and one Ctrl+Y puts every replacement in again.
  void ReplaceAllCatsUndoneAtOnce(const QStringList& Answers, bool Twice) {
    const std::string Before = EditorRVF();
    const QPointer<QWidget> Replace = OpenSearchWindow("rvActionReplace1", "Replace");
    ASSERT_FALSE(Replace.isNull());
    Type(u"cat");
    Key(Qt::Key_Tab);
    Type(u"dog");
    bool Summed = false;
    WhenModal([&Summed, Answers](QWidget& Message) {
      Summed = true;
      PressFirstOf(Answers)(Message);
    });
    if (Twice) WhenModal(Press("OK"));
    Key(Qt::Key_A, Qt::AltModifier);
    QtWaitUntil([&Summed] { return Summed; }, "the summary of Replace All");
    QtSettle();
    QApplication::setActiveWindow(Replace);
    Key(Qt::Key_Escape);
    BackToTheDocument();
    const std::string After = EditorRVF();
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(EditorRVF(), Before) << Text(*Engine().GetRVData());
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(EditorRVF(), After) << Text(*Engine().GetRVData());
  }
};

TEST_F(DialogJourney, ReplaceAllFilledInWithTheKeyboard) {
  ReplaceAllFilledInWithTheKeyboard(u"a cat sees a cat", u"cat", u"dog", "a dog sees a dog");
}

TEST_F(DialogJourney, ReplaceAllFindsAndPutsInCyrillicUnderAnEnglishInterface) {
  ReplaceAllFilledInWithTheKeyboard(u"кот видит кота", u"кот", u"пёс", "пёс видит пёса");
}

// Replace All is one step of the history: a single Ctrl+Z gives back every replacement, in the
// text and in the cells of a table (the last one's editor still open), byte for byte, whether
// the caret stood at the start or in the middle (Yes to going on from the start), and a single
// Ctrl+Y puts them all in again.
TEST_F(DialogJourney, ReplaceAllIsUndoneByOneUndo) {
  for (const bool FromTheMiddle : {false, true}) {
    SCOPED_TRACE(FromTheMiddle ? "from the middle" : "from the start");
    Start();
    Type(u"a cat sees a cat");
    Key(Qt::Key_Return);
    Type(u"and a cat sees it");
    Key(Qt::Key_Return);
    InsertTable(2, 1);
    Type(u"cat, cat");
    Key(Qt::Key_Tab);
    Type(u"a cat");
    Click(QPoint(5, 5));
    Key(Qt::Key_Home, Qt::ControlModifier);
    if (FromTheMiddle) Key(Qt::Key_Down);
    ReplaceAllCatsUndoneAtOnce({"Yes", "OK"}, FromTheMiddle);
    EXPECT_EQ(SavedText(), "a dog sees a dog\nand a dog sees it\ndog, dog\na dog\n");
    Stop();
  }
}

// A table inside a table's cell: Replace All over the text, the outer cell and the inner one is
// still one step of the history, whether the search ends in the inner cell (its editor still
// open) or goes on past the table to the text after it.
TEST_F(DialogJourney, ReplaceAllThroughATableInACellIsUndoneByOneUndo) {
  for (const bool TextAfter : {false, true}) {
    SCOPED_TRACE(TextAfter ? "text after the table" : "the table last");
    Start();
    Type(u"a cat");
    if (TextAfter) {
      Key(Qt::Key_Return);
      Type(u"the last cat");
      Key(Qt::Key_Home);
      Key(Qt::Key_Return);
      Key(Qt::Key_Up);
    } else {
      Key(Qt::Key_Return);
    }
    InsertTable(1, 1);
    Type(u"cat ");
    InsertTable(1, 1);
    Type(u"inner cat");
    Click(QPoint(5, 5));
    Key(Qt::Key_Home, Qt::ControlModifier);
    ReplaceAllCatsUndoneAtOnce({"No", "OK"}, false);
    EXPECT_EQ(SavedText(), TextAfter ? "a dog\ndog \ninner dog\n\n\nthe last dog" : "a dog\ndog \ninner dog\n\n");
    Stop();
  }
}

// Format > Bullets and Numbering on a bulleted paragraph, in the body or in a table cell,
// Customize...: the "Bullet character" frame shows its six cells on every bulleted level the
// person chooses, in the level list or by a click on a level's line in the preview, also back
// on level 1; a cell chosen there is the bullet the paragraph gets.
TEST_F(DialogJourney, CustomizeListKeepsItsBulletCellsThroughTheLevels) { CustomizeList(false); }

TEST_F(DialogJourney, CustomizeListKeepsItsBulletCellsThroughTheLevelsInATableCell) { CustomizeList(true); }

// Edit > Copy while the toolbar's font box has the keyboard and its text selected copies the
// box's text, though the document has a selection too.
TEST_F(DialogJourney, EditCopyCopiesTheFocusedFontBox) {
  Start();
  Type(u"words of the document");
  Key(Qt::Key_A, Qt::ControlModifier);
  QComboBox* Box = nullptr;
  for (QComboBox* B : Main().findChildren<QComboBox*>("cmbFont"))
    if (B->isVisible()) Box = B;
  ASSERT_NE(Box, nullptr);
  QTest::mouseClick(Box->lineEdit(), Qt::LeftButton);
  Key(Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(Box->lineEdit()->hasSelectedText());
  MenuItem("mEdit", "rvActionCopy1", TOpen::ByMouse);
  EXPECT_EQ(QString::fromStdString(ClipboardText()), Box->currentText());
  EXPECT_NE(ClipboardText(), "words of the document");
}

// A size typed into the toolbar's size box and a name into its font box, each ended by Enter:
// the keyboard is back in the document, so what is typed next goes into the text.
TEST_F(DialogJourney, EnterInTheToolbarsFontBoxesGivesTheKeyboardBack) {
  Start();
  Type(u"start");
  for (const char* Name : {"cmbFontSize", "cmbFont"}) {
    SCOPED_TRACE(Name);
    QComboBox* Box = nullptr;
    for (QComboBox* B : Main().findChildren<QComboBox*>(Name))
      if (B->isVisible()) Box = B;
    ASSERT_NE(Box, nullptr);
    QTest::mouseClick(Box->lineEdit(), Qt::LeftButton);
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(std::string(Name) == "cmbFont" ? u"Courier New" : u"20");
    Key(Qt::Key_Return);
    Type(std::string(Name) == "cmbFont" ? u"y" : u"x");
  }
  EXPECT_EQ(SavedText(), "startxy");
  const std::unique_ptr<TDocumentSession> Saved = SaveAndLoad();
  const TCustomRVData& D = Saved->Document();
  const TFontInfo& Last = *Saved->Style().TextStyles().Items(D.GetItemStyle(D.GetItemCount() - 1));
  EXPECT_EQ(Last.FontName, "Courier New");
  EXPECT_EQ(Last.Size, 20);
}

// A size typed whole into the toolbar's size box is the size the text gets: the box's list
// (8 ... 72) does not complete "7" to "72" nor "3" to "36" as it is typed.
TEST_F(DialogJourney, ASizeTypedWholeIsTheSizeAskedFor) {
  Start();
  Type(u"start");
  QComboBox& Box = Main().FontBar().SizeBox();
  for (const char16_t* Size : {u"7", u"3", u"9", u"14"}) {
    const QString Typed = QString::fromStdU16String(Size);
    SCOPED_TRACE(Typed.toStdString());
    QTest::mouseClick(Box.lineEdit(), Qt::LeftButton);
    Key(Qt::Key_A, Qt::ControlModifier);
    Type(Size);
    EXPECT_EQ(Box.lineEdit()->text(), Typed) << "the box shows what was not typed";
    Key(Qt::Key_Return);
    Type(u"x");
    const TCustomRVData& D = *Engine().GetRVData();
    const TFontInfo& Last = *D.GetRVStyle()->TextStyles().Items(D.GetItemStyle(D.GetItemCount() - 1));
    EXPECT_EQ(Last.Size, Typed.toInt());
    EXPECT_EQ(Box.currentText(), Typed);
  }
}

// Every item of every menu has a letter of its own in its menu, and every menu of the bar one
// of its own on the bar.
TEST_F(DialogJourney, EveryMenuItemHasALetterOfItsOwn) {
  Start();
  const auto Letter = [](const QString& Caption) -> QString {
    for (qsizetype I = 0; I + 1 < Caption.size(); ++I) {
      if (Caption[I] != '&') continue;
      if (Caption[I + 1] == '&') {
        ++I;
        continue;
      }
      return Caption.mid(I + 1, 1).toUpper();
    }
    return QString();
  };
  const auto Check = [&](const QString& Where, const QList<QAction*>& Items) {
    std::map<QString, QString> Taken;
    for (QAction* A : Items) {
      if (A->isSeparator() || !A->isVisible() || A->text().isEmpty()) continue;
      const QString L = Letter(A->text());
      EXPECT_FALSE(L.isEmpty()) << Where.toStdString() << ": \"" << A->text().toStdString() << "\" has no letter";
      if (L.isEmpty()) continue;
      const auto [It, New] = Taken.emplace(L, A->text());
      EXPECT_TRUE(New) << Where.toStdString() << ": \"" << A->text().toStdString() << "\" and \""
                       << It->second.toStdString() << "\" share " << L.toStdString();
    }
  };
  Check("the menu bar", Main().menuBar()->actions());
  std::vector<QMenu*> Menus;
  for (QAction* Top : Main().menuBar()->actions())
    if (Top->menu() && Top->isVisible()) Menus.push_back(Top->menu());
  for (size_t I = 0; I < Menus.size(); ++I) {
    // A menu fills some of its items as it opens.
    emit Menus[I]->aboutToShow();
    QtSettle();
    Check(Plain(Menus[I]->title()), Menus[I]->actions());
    for (QAction* A : Menus[I]->actions())
      if (A->menu() && A->isVisible()) Menus.push_back(A->menu());
  }
}

}  // namespace
}  // namespace quillamy::test
