// Journeys of a person's desktop, second round: the file dialogs of Save as HTML, Export and
// Import start where the documents are, a message box shows its whole title, and importing into
// an empty document leaves no empty paragraph above the text.
#include <gtest/gtest.h>

#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

class Desk2Journey : public TJourney {
 protected:
  // The folder a file dialog shows, the dialog then cancelled.
  static TAnswer NoteFolder(fs::path& Folder) {
    return [&Folder](QWidget& Dialog) {
      auto* Box = qobject_cast<QFileDialog*>(&Dialog);
      ASSERT_NE(Box, nullptr) << "not a file dialog: " << Dialog.windowTitle().toStdString();
      Folder = Box->directory().absolutePath().toStdString();
      QTest::keyClick(&Dialog, Qt::Key_Escape);
    };
  }
};

// --- Where the file dialogs start -------------------------------------------------------------

struct TStartCase {
  const char* Name;
  const char* Action;
  bool AsksTitle;   // Save as HTML asks for the page's title first
  bool OpenFolder;  // an open dialog: where Open starts, whatever the document
};
void PrintTo(const TStartCase& C, std::ostream* Os) { *Os << C.Name; }

class StartFolderJourney : public Desk2Journey, public ::testing::WithParamInterface<TStartCase> {};

// The command's file dialog starts in the documents folder for a new document and in the
// project's folder for a saved one; Import starts where Open does. Never in the folder the
// program was started from.
TEST_P(StartFolderJourney, TheFileDialogStartsWhereTheDocumentsAre) {
  const TStartCase& C = GetParam();
  const fs::path OpenFolder = Docs / "Quillamy projects";
  const fs::path Projects = Docs / "projects";
  Start();
  fs::create_directories(OpenFolder);
  fs::create_directories(Projects);
  Type(u"words");
  const auto FolderShown = [&] {
    fs::path Folder;
    if (C.AsksTitle) WhenModal(Press("OK"));
    WhenModal(NoteFolder(Folder));
    Command(C.Action, Shortcut);
    BackToTheDocument();
    return Folder;
  };
  EXPECT_EQ(FolderShown(), C.OpenFolder ? OpenFolder : Docs) << "a new document";

  WhenModal(SaveFileAs(Projects / "kept.qlp"));
  Command("SaveAsAction", MenuByMouse);
  BackToTheDocument();
  ASSERT_TRUE(fs::exists(Projects / "kept.qlp"));
  EXPECT_EQ(FolderShown(), C.OpenFolder ? OpenFolder : Projects) << "a saved document";
}

INSTANTIATE_TEST_SUITE_P(Cases, StartFolderJourney,
                         ::testing::Values(TStartCase{"SaveAsHtml", "SaveHTMLAction", true, false},
                                           TStartCase{"Export", "rvActionExport1", false, false},
                                           TStartCase{"Import", "rvActionInsertFile1", false, true}),
                         [](const ::testing::TestParamInfo<TStartCase>& Info) { return std::string(Info.param.Name); });

// --- Message boxes --------------------------------------------------------------------------------

// Replace All's summary is wide enough for its title in a bold title-bar font, with room for the
// title bar's icon and three buttons, so a window manager does not cut it.
TEST_F(Desk2Journey, ReplaceAllSummaryShowsItsWholeTitle) {
  Start();
  Type(u"a cat sees a cat");
  Key(Qt::Key_Home, Qt::ControlModifier);
  Command("rvActionReplace1", Shortcut);
  QPointer<QWidget> Replace;
  ASSERT_TRUE(QtWaitUntil(
      [&Replace] {
        for (QWidget* W : QApplication::topLevelWidgets())
          if (W->isVisible() && W->windowTitle() == "Replace") Replace = W;
        return Replace && QApplication::activeWindow() == Replace;
      },
      "Replace shown, with the keyboard"));
  Type(u"cat");
  Key(Qt::Key_Tab);
  Type(u"dog");
  QString Title;
  int Width = 0, Needed = 0;
  WhenModal([&](QWidget& Message) {
    Title = Message.windowTitle();
    Width = Message.width();
    QFont Font = QApplication::font("QMdiSubWindowTitleBar");
    Font.setBold(true);
    const QFontMetrics Metrics(Font);
    Needed = Metrics.horizontalAdvance(Title) + 4 * Metrics.height();
    ClickButton(Message, "OK");
  });
  Key(Qt::Key_A, Qt::AltModifier);
  ASSERT_TRUE(QtWaitUntil([&Width] { return Width > 0; }, "the summary of Replace All"));
  EXPECT_GE(Width, Needed) << "\"" << Title.toStdString() << "\" in a box " << Width << " wide";
  if (Replace) {
    QApplication::setActiveWindow(Replace);
    Key(Qt::Key_Escape);
  }
  BackToTheDocument();
  EXPECT_EQ(SavedText(), "a dog sees a dog");
}

// --- Import into an empty document -------------------------------------------------------------

struct TImportCase {
  const char* Name;
  const char* Type;
  const char* File;
  const char* Content;
  const char* Want;  // the document's paragraphs (the HTML reader keeps blocks apart by an empty one)
};
void PrintTo(const TImportCase& C, std::ostream* Os) { *Os << C.Name; }

class ImportEmptyJourney : public Desk2Journey, public ::testing::WithParamInterface<TImportCase> {};

// F5 into a new empty document: the text is the document, with no empty paragraph above it;
// one Undo gives the empty document back.
TEST_P(ImportEmptyJourney, NoEmptyParagraphAboveTheImportedText) {
  const TImportCase& C = GetParam();
  Start();
  const fs::path File = Docs / C.File;
  std::ofstream(File, std::ios::binary) << C.Content;
  ImportFile(File, C.Type);
  EXPECT_EQ(Text(*Engine().GetRVData()), C.Want);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Text(*Engine().GetRVData()), "") << "one Undo gives the empty document back";
  EXPECT_EQ(Engine().GetRVData()->GetItemCount(), 1);
  Key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(SavedText(), C.Want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportEmptyJourney,
    ::testing::Values(TImportCase{"Rtf", "RTF Files", "letter.rtf", "{\\rtf1\\ansi First line\\par Second line\\par}",
                                  "First line\nSecond line"},
                      TImportCase{"Html", "HTML Files", "page.html",
                                  "<!DOCTYPE html>\n<html><head><title>Page</title></head>\n<body>\n<p>First "
                                  "line<br>Second line</p>\n</body></html>\n",
                                  "First line\nSecond line"},
                      TImportCase{"HtmlHeading", "HTML Files", "heading.html",
                                  "<html><body><h1>First line</h1><p>Second line</p></body></html>",
                                  "First line\n\nSecond line"}),
    [](const ::testing::TestParamInfo<TImportCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace quillamy::test
