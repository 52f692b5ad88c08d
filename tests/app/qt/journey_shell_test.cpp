// Journeys of the shell around the documents: the user guide behind F1, and a project named on
// the command line.
#include <QFileDialog>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell_utils.h"
#include "tests/app/qt/journey_driver.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

class ShellJourney : public TJourney {};

// F1 with the guide in place but an opener that cannot show it (no browser: it says so and ends
// with a failure): the person is told that help could not be opened, instead of nothing.
TEST_F(ShellJourney, F1SaysSoWhenTheOpenerCannotShowTheGuide) {
  const fs::path Bin = Dir / "bin";
  fs::create_directories(Bin);
  {
    std::ofstream Opener(Bin / "xdg-open");
    Opener << "#!/bin/sh\necho 'xdg-open: no method available for opening '\"$1\" >&2\nexit 3\n";
  }
  fs::permissions(Bin / "xdg-open", fs::perms::owner_all);
  const char* Path = std::getenv("PATH");
  SaveEnv("PATH", Bin.string() + ":" + (Path ? Path : "/usr/bin:/bin"));
  std::ofstream(Exe / "quillamy.html") << "<html><body><a id=\"topic10\">Contents</a></body></html>";
  TSpawnShellHost Opener;
  ShellHost = &Opener;
  Start();

  QString Message;
  bool Shown = false;
  WhenModal([&](QWidget& Dialog) {
    Message = DialogText(Dialog);
    Shown = true;
    ClickButton(Dialog, "OK");
  });
  Key(Qt::Key_F1);
  // The opener's end reaches the window from the thread that waits for it.
  ASSERT_TRUE(QtWaitUntil([&] { return Shown; }, "a message that help could not be opened", std::chrono::seconds(30)));
  EXPECT_NE(Message.indexOf(QString::fromStdString("Unable to open help file " + (Exe / "quillamy.html").string())), -1)
      << Message.toStdString();
  // The program goes on: typing still reaches the document.
  if (!QApplication::activeWindow()) QApplication::setActiveWindow(&Main());
  Editor().setFocus();
  Type(u"after help");
  EXPECT_EQ(Text(*Engine().GetRVData()), "after help");
}

// A project opened by a relative name from its own folder (`quillamy doc.qlp`): F9's file dialog
// starts in that folder, and so does Save as, wherever the program's working folder is later.
TEST_F(ShellJourney, ARelativeCommandLineNameKeepsTheProjectsFolder) {
  const fs::path Folder = Dir / "projects";
  fs::create_directories(Folder);
  {
    TDocumentSession S;
    S.Rich().AddAnsiTextTag("Opened by its name", 0, 0, 0);
    S.SaveProjectFile(Folder / "doc.qlp");
  }
  const fs::path Was = fs::current_path();
  fs::current_path(Folder);
  Arguments = {"doc.qlp"};
  Start();
  // The program's working folder moves on (a file dialog, another program): the window keeps
  // its project.
  fs::current_path(Was);
  ASSERT_EQ(Doc().Session().Caption, "doc");
  EXPECT_EQ(Main().FileStatusText().toStdString(), (Folder / "doc.qlp").string());

  QString PdfFolder, SaveFolder;
  WhenModal([&](QWidget& Dialog) {
    if (auto* Box = qobject_cast<QFileDialog*>(&Dialog)) PdfFolder = Box->directory().absolutePath();
    ClickButton(Dialog, "Cancel");
  });
  Key(Qt::Key_F9);
  EXPECT_EQ(PdfFolder.toStdString(), Folder.string());
  WhenModal([&](QWidget& Dialog) {
    if (auto* Box = qobject_cast<QFileDialog*>(&Dialog)) SaveFolder = Box->directory().absolutePath();
    ClickButton(Dialog, "Cancel");
  });
  Command("SaveAsAction", MenuByMouse);
  EXPECT_EQ(SaveFolder.toStdString(), Folder.string());
}

}  // namespace
}  // namespace quillamy::test
