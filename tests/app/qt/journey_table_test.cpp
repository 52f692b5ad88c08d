// Journeys through a table: inserted from its dialog, typed into, left by the keyboard and
// published, judged on the PDF and the saved project.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/base/unicode_strings.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

class TableJourney : public TJourney {
 protected:
  // Insert Table by its shortcut, the size typed into the dialog's boxes.
  void InsertTable(int Columns, int Rows) {
    WhenModal([Columns, Rows](QWidget& Dialog) {
      for (const auto& [Name, Value] : {std::pair{"seColumns", Columns}, std::pair{"seRows", Rows}}) {
        QWidget* Box = Dialog.findChild<QWidget*>(Name);
        QLineEdit* Edit = Box ? Box->findChild<QLineEdit*>() : nullptr;
        if (!Edit) {
          ADD_FAILURE() << "no box " << Name;
          continue;
        }
        Fill(Dialog, *Edit, QString::number(Value));
      }
      ClickButton(Dialog, "OK");
    });
    Command("rvActionInsertTable1", Shortcut);
  }
  fs::path SaveAsPdf(const std::string& Name) {
    const fs::path Pdf = Docs / Name;
    WhenModal(SaveFileAs(Pdf));
    WhenModal(Press("OK"));
    WhenModal(Press("No"));
    Command("SavePDFAction", Shortcut);
    EXPECT_TRUE(fs::exists(Pdf));
    return Pdf;
  }
};

// Every position of Words in Text, in order; a word missing or out of place fails.
void ExpectInOrder(const std::string& Text, const std::vector<std::string>& Words) {
  size_t At = 0;
  for (const std::string& W : Words) {
    const size_t Found = Text.find(W, At);
    ASSERT_NE(Found, std::string::npos) << W << " missing or out of order in:\n" << Text;
    At = Found + W.size();
  }
}

// Two hundred words typed into one cell of a 3x3 table wrap many times in its narrow column;
// Enter starts a paragraph in the cell, Ctrl+End leaves the table, and what is typed there goes
// after it. The PDF reads every word in order.
TEST_F(TableJourney, TwoHundredWordsInACellThenCtrlEndAndPublish) {
  Start();
  InsertTable(3, 3);
  std::vector<std::string> Words;
  std::u16string Typed;
  for (int I = 1; I <= 200; ++I) {
    char W[16];
    std::snprintf(W, sizeof W, "word%03d", I);
    Words.push_back(W);
    if (I > 1) Typed += u' ';
    Typed += Utf8ToUtf16(W);
  }
  Type(Typed);
  Key(Qt::Key_Return);
  Type(u"second paragraph");
  Key(Qt::Key_End, Qt::ControlModifier);
  Type(u"after the table");
  Words.push_back("second paragraph");
  Words.push_back("after the table");
  ExpectInOrder(PdfText(SaveAsPdf("cell.pdf")), Words);
  ExpectInOrder(SavedText(), Words);
}

// Saved while typing in a cell, the document closes without a question; typing more in the cell
// asks, and Cancel leaves the cell being edited: what is typed next goes on in the cell.
TEST_F(TableJourney, TheCloseQuestionSeesTheCellBeingEdited) {
  Start();
  InsertTable(2, 2);
  Type(u"first");
  Key(Qt::Key_S, Qt::ControlModifier);
  QString Question;
  WhenModal([&Question](QWidget& Dialog) {
    Question = DialogText(Dialog);
    ClickButton(Dialog, "Cancel");
  });
  Type(u" more");
  Command("WindowClose1", MenuByMouse);
  EXPECT_NE(Question.indexOf("File was changed. Save it?"), -1) << Question.toStdString();
  ASSERT_EQ(Main().EditorForms().size(), 1u);
  Type(u" still");
  EXPECT_EQ(SavedText(), "first more still\n\n\n\n");
  Command("WindowClose1", MenuByMouse);
  EXPECT_TRUE(Main().EditorForms().empty());
}

// The caret leaves the table by each key that can take it out; the next typing lands outside the
// table, at the side the key went to, and the program goes on. Each key is a journey of its own
// (one main window per run, as in the program).
struct TLeaving {
  const char* Name;
  Qt::Key Key;
  Qt::KeyboardModifiers Mods;
  bool Before;  // the typing lands before the table
};
void PrintTo(const TLeaving& L, std::ostream* Os) { *Os << L.Name; }

class LeavingTableJourney : public TableJourney, public ::testing::WithParamInterface<TLeaving> {};

TEST_P(LeavingTableJourney, ThenTypingLandsOutside) {
  const TLeaving& C = GetParam();
  Start();
  Type(u"above");
  Key(Qt::Key_Return);
  InsertTable(2, 2);
  Type(u"cell");
  Key(C.Key, C.Mods);
  Type(u"typed");
  Key(Qt::Key_Backspace);
  const std::string Pdf = PdfText(SaveAsPdf("leave.pdf"));
  const std::string Saved = SavedText();
  for (const std::string& Text : {Pdf, Saved}) {
    ASSERT_NE(Text.find("cell"), std::string::npos) << Text;
    const size_t Typed = Text.find("type");
    ASSERT_NE(Typed, std::string::npos) << Text;
    EXPECT_EQ(Text.find("typed"), std::string::npos) << "Backspace took the last letter back\n" << Text;
    EXPECT_EQ(Typed < Text.find("cell"), C.Before) << Text;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, LeavingTableJourney,
                         ::testing::Values(TLeaving{"CtrlHome", Qt::Key_Home, Qt::ControlModifier, true},
                                           TLeaving{"UpFromTheFirstRow", Qt::Key_Up, Qt::NoModifier, true},
                                           TLeaving{"CtrlEnd", Qt::Key_End, Qt::ControlModifier, false}),
                         [](const ::testing::TestParamInfo<TLeaving>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace quillamy::test
