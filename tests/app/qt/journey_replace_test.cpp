// Replace as a person uses it: the replacement keeps the style of the word it replaces, and list
// paragraphs are searched and replaced as any other; the list switches leave the caret where it
// was, so the next key lands there. Each judged by what reached the saved file.
#include <QLineEdit>
#include <fstream>
#include <set>
#include <string>

#include "app/document_session.h"
#include "model/rv_style.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

class ReplaceJourney : public TJourney {
 protected:
  // Ctrl+H, the find text typed into its first box, the replace text into the second.
  QWidget* OpenReplace(const QString& Find, const QString& By) {
    QWidget* Window = OpenSearchWindow("rvActionReplace1", "Replace");
    if (!Window) return nullptr;
    Type(Find.toStdU16String());
    auto* Box = Window->findChild<QLineEdit*>("edReplace");
    if (!Box) {
      ADD_FAILURE() << "no replace box";
      return nullptr;
    }
    Fill(*Window, *Box, By);
    QtSettle();
    return Window;
  }
  // The document window active again, its editor with the keyboard, as after a click into it
  // beside the Replace window that stays open.
  void BackToTheDocument() {
    QApplication::setActiveWindow(&Main());
    TJourney::BackToTheDocument();
  }
  // The face and size of each text item's style.
  static std::set<std::string> Faces(TCustomRVData& Data) {
    std::set<std::string> Out;
    for (int I = 0; I < Data.GetItemCount(); ++I) {
      const int32_t No = Data.GetItemStyle(I);
      if (No < 0) continue;
      const TFontInfo* F = Data.GetRVStyle()->TextStyles().GetItem(No);
      Out.insert(F->FontName + " " + std::to_string(F->Size));
    }
    return Out;
  }
};

// An imported line in Times New Roman 12, "target" replaced by Replace All: the saved line is
// Times New Roman 12 throughout, the replacement too.
TEST_F(ReplaceJourney, ReplaceAllKeepsTheStyleOfTheWordItReplaces) {
  Start();
  const fs::path File = Docs / "times.rtf";
  std::ofstream(File, std::ios::binary)
      << "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
         "\\pard\\f1\\fs24 first line with target word.\\par}";
  ImportFile(File, "RTF Files");
  Key(Qt::Key_Home, Qt::ControlModifier);
  QWidget* Window = OpenReplace("target", "XYZ");
  ASSERT_NE(Window, nullptr);
  WhenModal(Press("OK"));  // "1 string replaced."
  ClickButton(*Window, "Replace All");
  QtSettle();
  BackToTheDocument();
  const auto Saved = SaveAndLoad();
  EXPECT_EQ(Text(Saved->Document()).substr(0, 25), "first line with XYZ word.");
  EXPECT_EQ(Faces(Saved->Document()), std::set<std::string>{"Times New Roman 12"});
}

// "one cat", two bulleted "two cat" and "cat three", "four cat": Replace pressed once a match
// replaces each of the four in turn, those of the list too.
TEST_F(ReplaceJourney, ReplaceReplacesInListParagraphs) {
  Start();
  for (const char16_t* Line : {u"one cat", u"two cat", u"cat three"}) {
    Type(Line);
    Key(Qt::Key_Return);
  }
  Type(u"four cat");
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_Down);
  ToolButton("tbFont", "rvActionParaBullets1");
  Key(Qt::Key_Down);
  ToolButton("tbFont", "rvActionParaBullets1");
  Key(Qt::Key_Home, Qt::ControlModifier);
  QWidget* Window = OpenReplace("cat", "dog");
  ASSERT_NE(Window, nullptr);
  for (int Press = 0; Press < 4; ++Press) {
    ClickButton(*Window, "Replace");
    QtSettle();
  }
  // The last one replaced, nothing is left to find: no going round, and the word says so.
  WhenModal(Press("No"));
  WhenModal(Press("OK"));
  ClickButton(*Window, "Replace");
  QtSettle();
  BackToTheDocument();
  EXPECT_EQ(SavedText(), "one dog\ntwo dog\ndog three\nfour dog");
}

// Bullets, then Numbering, with the caret after "alpha b": "X" typed then lands there, in the
// list paragraph, not in front of it.
TEST_F(ReplaceJourney, TheListSwitchesLeaveTheCaretWhereItWas) {
  Start();
  Type(u"alpha beta");
  for (int I = 0; I < 3; ++I) Key(Qt::Key_Left);
  ToolButton("tbFont", "rvActionParaBullets1");
  Type(u"X");
  ToolButton("tbFont", "rvActionParaNumbering1");
  Type(u"Y");
  EXPECT_EQ(SavedText(), "alpha bXYeta");
}

}  // namespace
}  // namespace quillamy::test
