// Journeys of a third day at the desk: live spelling over the tables of a document brought in by
// Import or Open, and the small things a person meets on the way.
#include <QDir>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

class Desk3Journey : public TJourney {};

// --- Live spelling after Import and Open ----------------------------------------------------

struct TSpellCase {
  const char* Name;
  bool Reopen;  // saved as a project, closed and opened again (Ctrl+O)
  bool Html;    // the same tables as an HTML page
};
void PrintTo(const TSpellCase& C, std::ostream* Os) { *Os << C.Name; }

class SpellingAfterLoadJourney : public Desk3Journey, public ::testing::WithParamInterface<TSpellCase> {
 protected:
  // The cells of the document's tables whose misspelt word carries no mark ("table 1, cell 1.2").
  std::vector<std::string> UnmarkedCells() {
    std::vector<std::string> Unmarked;
    TCustomRVData& D = *Engine().GetRVData();
    int TableNo = 0;
    for (int I = 0; I < D.GetItemCount(); ++I) {
      auto* Table = dynamic_cast<TRVTableItemInfo*>(D.GetItem(I));
      if (!Table) continue;
      ++TableNo;
      for (int R = 0; R < Table->RowCount(); ++R)
        for (int C = 0; C < Table->ColCount(); ++C) {
          TCustomRVData* Cell = Table->GetCell(R, C)->GetEditingRVData();
          bool Marked = false;
          for (int J = 0; J < Cell->GetItemCount(); ++J) {
            const TCustomRVItemInfo* Item = Cell->GetItem(J);
            Marked = Marked || (Item->WordPainters && Item->WordPainters->Count() > 0);
          }
          if (!Marked)
            Unmarked.push_back("table " + std::to_string(TableNo) + ", cell " + std::to_string(R + 1) + "." +
                               std::to_string(C + 1));
        }
    }
    return Unmarked;
  }
};

// A document with a one-row table of two cells and a table of three rows and two columns, a
// misspelt word in every cell, brought in by Import (F5) or opened as a project: live spelling
// marks the word of every cell, without an edit there, and the window shows every mark without
// anything repainting it.
TEST_P(SpellingAfterLoadJourney, EveryCellIsChecked) {
  const TSpellCase& C = GetParam();
  Start();
  std::string Rtf =
      "{\\rtf1\\ansi\\trowd\\cellx2000\\cellx4000\\pard\\intbl celll one\\cell celll two\\cell\\row"
      "\\pard Between\\par";
  for (int Row = 1; Row <= 3; ++Row)
    Rtf += "\\trowd\\cellx2000\\cellx4000\\pard\\intbl wrongg row " + std::to_string(Row) +
           "\\cell wrongg again\\cell\\row";
  Rtf += "\\pard After\\par}";
  std::string Html = "<html><body><table><tr><td>celll one</td><td>celll two</td></tr></table><p>Between</p><table>";
  for (int Row = 1; Row <= 3; ++Row)
    Html += "<tr><td>wrongg row " + std::to_string(Row) + "</td><td>wrongg again</td></tr>";
  Html += "</table><p>After</p></body></html>";
  const fs::path File = Docs / (C.Html ? "tables.html" : "tables.rtf");
  std::ofstream(File, std::ios::binary) << (C.Html ? Html : Rtf);
  ImportFile(File, C.Html ? "HTML Files" : "RTF Files");
  if (C.Reopen) {
    // Checked and marked before it is saved, as a person's document is.
    WaitForSpelling();
    Key(Qt::Key_S, Qt::ControlModifier);
    const fs::path Project = Docs / "New document 1.qlp";
    ASSERT_TRUE(fs::exists(Project));
    MenuItem("mWindow", "WindowClose1");
    ASSERT_TRUE(Main().EditorForms().empty());
    WhenModal(SaveFileAs(Project));
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(Main().EditorForms().size(), 1u);
  }
  ASSERT_EQ(Text(*Engine().GetRVData()).substr(0, 10), "celll one\n");
  QtWaitUntil([this] { return UnmarkedCells().empty(); }, "a mark in every cell", std::chrono::seconds(30));
  const std::vector<std::string> Unmarked = UnmarkedCells();
  std::string Listed;
  for (const std::string& U : Unmarked) Listed += U + "; ";
  EXPECT_TRUE(Unmarked.empty()) << "unchecked: " << Listed;
  WaitForSpelling();
  EXPECT_EQ(StaleOnScreen(), 0) << "marks made but not shown";
}

INSTANTIATE_TEST_SUITE_P(Loads, SpellingAfterLoadJourney,
                         ::testing::Values(TSpellCase{"Import", false, false}, TSpellCase{"Open", true, false},
                                           TSpellCase{"ImportHtml", false, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// --- Small things ----------------------------------------------------------------------------

// F9 proposes the document's own name: its title the first time, the project it was saved as,
// the file its last PDF went to afterwards; never the PDF of another document.
TEST_F(Desk3Journey, SaveAsPdfProposesTheDocumentsOwnName) {
  Start();
  Type(u"first");
  SaveAsPdf("first report.pdf");
  BackToTheDocument();
  Key(Qt::Key_N, Qt::ControlModifier);
  Type(u"second");
  const auto Proposed = [this] {
    QString Name;
    WhenModal([&Name](QWidget& Dialog) {
      auto* Edit = Dialog.findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(Edit, nullptr) << "not a file dialog";
      Name = Edit->text();
      ClickButton(Dialog, "Cancel");
    });
    Command("SavePDFAction", Shortcut);
    if (!QApplication::activeWindow()) QApplication::setActiveWindow(&Main());
    return Name.toStdString();
  };
  EXPECT_EQ(Proposed(), "New document 2");
  // Saved under a name of its own: that name, not the one it was made with.
  WhenModal(SaveFileAs(Docs / "second draft.qlp"));
  Key(Qt::Key_S, Qt::AltModifier);
  BackToTheWindow();
  ASSERT_TRUE(fs::exists(Docs / "second draft.qlp"));
  EXPECT_EQ(Proposed(), "second draft");
  QMenu& Menu = OpenMenu("mWindow", TOpen::ByKeyboard);
  QTest::keyClick(&Menu, Qt::Key_1);
  QtSettle();
  ASSERT_EQ(Doc().Session().Caption, "New document 1");
  EXPECT_EQ(Proposed(), "first report");
}

// With no recent file, "Open last used document" is off on the welcome screen; once there is
// one, it is on.
TEST_F(Desk3Journey, OpenLastUsedIsOffWithoutARecentFile) {
  std::vector<bool> Enabled;
  RunWelcome = [&Enabled](TWelcomeForm& W) {
    Enabled.push_back(W.Button(TWelcomeForm::wrLastUsed).isEnabled());
    return int(TWelcomeForm::wrNew);
  };
  Start();
  Type(u"kept");
  WhenModal(SaveFileAs(Docs / "kept.qlp"));
  Key(Qt::Key_S, Qt::AltModifier);
  BackToTheWindow();
  ASSERT_TRUE(fs::exists(Docs / "kept.qlp"));
  Stop();
  Start();
  EXPECT_EQ(Enabled, (std::vector<bool>{false, true}));
}

// Ctrl+click on a link to a file on this computer opens nothing, on purpose, and says so.
TEST_F(Desk3Journey, ALinkToALocalFileIsRefusedWithAWord) {
  Start();
  const fs::path Notes = Docs / "notes.txt";
  std::ofstream(Notes) << "notes";
  const fs::path Page = Docs / "links.html";
  std::ofstream(Page) << "<html><body><p><a href=\"" << Notes.string() << "\">notes here</a></p></body></html>";
  ImportFile(Page, "HTML Files");
  const auto CtrlClickOnTheLink = [this] {
    Key(Qt::Key_Home, Qt::ControlModifier);
    const QPoint At = CaretPoint() + QPoint(12, 0);
    QTest::keyPress(Editor().viewport(), Qt::Key_Control);
    QtSettle();
    Click(At, Qt::ControlModifier);
    QTest::keyRelease(Editor().viewport(), Qt::Key_Control);
    QtSettle();
  };
  QString Said;
  WhenModal([&Said](QWidget& Message) {
    Said = DialogText(Message);
    ClickButton(Message, "OK");
  });
  CtrlClickOnTheLink();
  QtWaitUntil([&Said] { return !Said.isEmpty(); }, "a word about the refused link");
  EXPECT_NE(Said.indexOf("is not opened"), -1) << Said.toStdString();
  EXPECT_NE(Said.indexOf(QString::fromStdString(Notes.string())), -1) << Said.toStdString();
  EXPECT_TRUE(Shell.Started.empty());
}

// In the Font dialog a colour chosen from the colour box's palette, then Enter: OK is pressed
// (the word gets the colour); the palette does not open again.
TEST_F(Desk3Journey, EnterAfterAPaletteColourPressesOk) {
  Start();
  Type(u"plain coloured");
  Key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  bool PaletteAgain = false, StillOpen = false;
  WhenModal([&](QWidget& Dialog) {
    auto* Color = Dialog.findChild<TQtColorCombo*>("Color");
    ASSERT_NE(Color, nullptr);
    ChoosePaletteColour(*Color, static_cast<TColor>(0x0000FF));
    const QPointer<QWidget> Shown(&Dialog);
    // The keyboard is in the colour box the palette dropped from, as on a desktop once it closes.
    if (QApplication::focusWidget() != Color) Color->setFocus();
    QTest::keyClick(Color, Qt::Key_Return);
    QtSettle();
    if (QWidget* Again = QApplication::activePopupWidget()) {
      PaletteAgain = true;
      Again->close();
      QtSettle();
    }
    if (Shown && Shown->isVisible()) {
      StillOpen = true;
      ClickButton(*Shown, "OK");
    }
  });
  Command("rvActionFonts1", MenuByMouse);
  if (!QApplication::activeWindow()) QApplication::setActiveWindow(&Main());
  EXPECT_FALSE(PaletteAgain) << "Enter opened the palette again";
  EXPECT_FALSE(StillOpen) << "Enter did not press OK";
  const TCustomRVData& D = *Engine().GetRVData();
  EXPECT_EQ(D.GetRVStyle()->TextStyles().Items(D.GetItemStyle(D.GetItemCount() - 1))->Color,
            static_cast<TColor>(0x0000FF));
}

// Replace All with the caret at the end of the document: nothing lies after the caret, so the
// first question is only whether to go on from the beginning, without a "0 strings replaced."
// that nothing was searched for; the summary counts what was replaced.
TEST_F(Desk3Journey, ReplaceAllFromTheEndAsksBeforeCounting) {
  Start();
  Type(u"a cat sees a cat");
  const QPointer<QWidget> Replace = OpenSearchWindow("rvActionReplace1", "Replace");
  ASSERT_FALSE(Replace.isNull());
  Type(u"cat");
  Key(Qt::Key_Tab);
  Type(u"dog");
  QStringList Said;
  WhenModal([&Said](QWidget& Message) {
    Said << DialogText(Message);
    ClickButton(Message, "Yes");
  });
  WhenModal([&Said](QWidget& Message) {
    Said << DialogText(Message);
    ClickButton(Message, "OK");
  });
  Key(Qt::Key_A, Qt::AltModifier);
  QtWaitUntil([&Said] { return Said.size() == 2; }, "the question and the summary of Replace All");
  ASSERT_EQ(Said.size(), 2);
  EXPECT_EQ(Said[0].indexOf("replaced"), -1) << Said[0].toStdString();
  EXPECT_NE(Said[0].indexOf("continue from the beginning?"), -1) << Said[0].toStdString();
  EXPECT_NE(Said[1].indexOf("2 strings replaced."), -1) << Said[1].toStdString();
  if (Replace) {
    QApplication::setActiveWindow(Replace);
    Key(Qt::Key_Escape);
  }
  QApplication::setActiveWindow(&Main());
  BackToTheDocument();
  EXPECT_EQ(SavedText(), "a dog sees a dog");
}

// Export (F6) with the type RTF and a name that is an HTML page's: the person is asked before a
// file of one type is written under the name of another; No writes nothing, Yes writes RTF.
TEST_F(Desk3Journey, ExportAsksWhenTheNameIsAnotherTypesName) {
  Start();
  Type(u"words");
  const fs::path Page = Docs / "report.html";
  for (const char* Answer : {"No", "Yes"}) {
    SCOPED_TRACE(Answer);
    const TAnswer Name = SaveFileAs(Page);
    WhenModal([Name](QWidget& Dialog) {
      ChooseType(Dialog, "RTF");
      Name(Dialog);
    });
    QString Asked;
    WhenModal([&Asked, Answer](QWidget& Message) {
      Asked = DialogText(Message);
      ClickButton(Message, Answer);
    });
    Command("rvActionExport1", Shortcut);
    BackToTheWindow();
    EXPECT_NE(Asked.indexOf("report.html"), -1) << Asked.toStdString();
    EXPECT_EQ(fs::exists(Page), std::string(Answer) == "Yes");
  }
  std::ifstream Written(Page, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Written), {}).substr(0, 5), "{\\rtf");
}

}  // namespace
}  // namespace quillamy::test
