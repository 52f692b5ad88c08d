// New, Open, Save and Save as without windows; the recent-file list.
#include "app/file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "app/program_options.h"
#include "app_test_support.h"
#include "platform/base/exceptions.h"
#include "platform/base/scope_guard.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

// Drives New, Open, Save and Save as through a scripted dialog runner, then checks the sessions,
// the files on disk and the recent list. A test sets the answer the dialogs will give, calls a
// command, and reads back what was asked and which session is active. The fixture points the
// documents folder at its scratch directory, so default names such as "New document 1.qlp" land
// there. Options and dialogs belong to the fixture and the commands object works on those same
// objects, so a change made between two calls takes effect at the next one.
void WriteFile(const fs::path& Path, const std::string& Bytes) { std::ofstream(Path, std::ios::binary) << Bytes; }
// A file that cannot be opened reads as an empty string rather than throwing, so a comparison of
// contents fails in the ordinary way.
std::string ReadFile(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// Logs each request before deciding on the answer, so a cancelled dialog is counted too. The
// answer is not used up: it serves each later dialog until a test replaces or resets it.
class TScriptedDialogs : public TRVNullDialogRunner {
 public:
  bool ExecuteFileDialog(TRVFileDialog& D) override {
    Filters.push_back(Utf16ToUtf8(D.Filter));
    // Only Save dialogs log a name, so the size of Names counts them alone, while Filters grows
    // for Open dialogs as well. The proposal must be copied here because FileName is overwritten
    // by the answer below.
    if (D.Save) Names.push_back(D.FileName);
    InitialDirs.push_back(D.InitialDir);
    // No answer stands for Cancel, and the proposed FileName is then left as it came.
    if (!Answer) return false;
    D.FileName = Answer->string();
    return true;
  }
  std::optional<fs::path> Answer;
  std::vector<std::string> Filters;
  std::vector<fs::path> Names, InitialDirs;
};

class FileCommands : public TScratch {
 protected:
  // The base set-up has to run first, because the documents folder below is taken from Dir.
  void SetUp() override {
    TScratch::SetUp();
    Commands = std::make_unique<TFileCommands>(Options, Dialogs);
    Commands->DocumentsFolder = Dir.string();
    Commands->OnStartLiveSpelling = [this](TDocumentSession&) { ++LiveSpellStarts; };
  }
  TBVpdfoptions Options;
  TScriptedDialogs Dialogs;
  // Declared after Options and Dialogs, so it is destroyed before the two objects it works with.
  std::unique_ptr<TFileCommands> Commands;
  int LiveSpellStarts = 0;
};

TEST_F(FileCommands, NewNamesAndSavesWithoutAsking) {
  TDocumentSession& S = Commands->NewActionExecute();
  EXPECT_EQ(S.Caption, "New document 1");
  EXPECT_EQ(S.ProjectFileName, Dir / "New document 1.qlp");
  EXPECT_EQ(S.PDF().DocumentInfo().Title, "New document 1");
  EXPECT_EQ(S.PDF().DocumentInfo().Creator, "Quillamy");
  EXPECT_EQ(Commands->StatusFileName, (Dir / "New document 1.qlp").string());
  // The hook runs during New itself; the save that follows is not needed to start it.
  EXPECT_EQ(LiveSpellStarts, 1);
  EXPECT_TRUE(Commands->SaveActionExecute());
  EXPECT_TRUE(fs::exists(Dir / "New document 1.qlp"));
  // No filter was logged, so neither an Open nor a Save dialog appeared.
  EXPECT_TRUE(Dialogs.Filters.empty());
  EXPECT_EQ(Commands->MRUList.Items(), std::vector<std::string>{(Dir / "New document 1.qlp").string()});
}

TEST_F(FileCommands, SaveCreatesAMissingDocumentsFolderWithoutAsking) {
  // A fresh account: the documents folder (and its parent) does not exist yet.
  Commands->DocumentsFolder = (Dir / "home" / "Documents").string();
  TDocumentSession& S = Commands->NewActionExecute();
  ASSERT_TRUE(Commands->SaveActionExecute());
  EXPECT_TRUE(fs::is_regular_file(Dir / "home" / "Documents" / "New document 1.qlp"));
  EXPECT_EQ(S.ProjectFileName, Dir / "home" / "Documents" / "New document 1.qlp");
  EXPECT_TRUE(Dialogs.Names.empty());
}

TEST_F(FileCommands, OpenUsesUpANumberAndSaveAsNamesTheWindowAfterItsFile) {
  // Numbers are used up even when a window is closed or takes its name from a file. This session
  // takes 1 and is closed, the next takes 2, opening first.qlp takes 3, and so the later New is
  // "New document 4".
  Commands->CloseSession(Commands->NewActionExecute());
  TDocumentSession& First = Commands->NewActionExecute();
  // Dialogs.Answer is still unset, so this Save as is cancelled and must report false.
  ASSERT_TRUE(Commands->SaveAsActionExecute() == false);
  Dialogs.Answer = Dir / "first.qlp";
  ASSERT_TRUE(Commands->SaveAsActionExecute());
  Commands->CloseSession(First);
  std::vector<std::string> Loaded;
  // The caption is copied inside the callback, which proves that the session already bears its
  // file's name when OnLoaded runs.
  Commands->OnLoaded = [&](TDocumentSession& S) { Loaded.push_back(S.Caption); };
  TDocumentSession& Opened = Commands->OpenProjectFile(Dir / "first.qlp");
  EXPECT_EQ(Opened.Caption, "first");
  EXPECT_EQ(Loaded, std::vector<std::string>{"first"});
  EXPECT_EQ(Commands->Sessions().size(), 1u);
  EXPECT_EQ(Commands->NewActionExecute().Caption, "New document 4");
  Dialogs.Answer = Dir / "renamed.qlp";
  EXPECT_TRUE(Commands->SaveAsActionExecute());
  EXPECT_EQ(Dialogs.Filters.back(), "Quillamy projects (*.qlp)|*.qlp");
  // The dialog proposes the caption, without folder or extension.
  EXPECT_EQ(Dialogs.Names.back(), "New document 4");
  EXPECT_EQ(Commands->Active()->Caption, "renamed");
  EXPECT_EQ(Commands->Active()->ProjectFileName, Dir / "renamed.qlp");
  EXPECT_TRUE(fs::exists(Dir / "renamed.qlp"));
  // Cancelling changes nothing.
  Dialogs.Answer.reset();
  EXPECT_FALSE(Commands->SaveAsActionExecute());
  EXPECT_EQ(Commands->Active()->ProjectFileName, Dir / "renamed.qlp");
}

TEST_F(FileCommands, OpeningAnOpenFileActivatesItsSession) {
  TDocumentSession& S = Commands->NewActionExecute();
  ASSERT_TRUE(Commands->SaveActionExecute());
  // A second session becomes the active one, so that the open below has something to switch away
  // from.
  Commands->NewActionExecute();
  // Comparing addresses shows that the existing session is returned and no second one is loaded
  // from the same file.
  EXPECT_EQ(&Commands->OpenProjectFile(Dir / "New document 1.qlp"), &S);
  EXPECT_EQ(Commands->Active(), &S);
  EXPECT_EQ(Commands->Sessions().size(), 2u);
}

// A project opened by a relative name (from the command line) is listed by its full name, so the
// entry still opens it from another working folder.
TEST_F(FileCommands, ARelativeNameIsListedInFull) {
  Commands->NewActionExecute();
  Dialogs.Answer = Dir / "sub" / "rel.qlp";
  fs::create_directories(Dir / "sub");
  ASSERT_TRUE(Commands->SaveAsActionExecute());
  Commands->CloseSession(*Commands->Active());
  const fs::path Was = fs::current_path();
  // The working folder belongs to the whole process, so it must be restored even when an ASSERT
  // leaves the test early.
  const TScopeGuard Back([&Was] { fs::current_path(Was); });
  fs::current_path(Dir);
  // The name is both relative and roundabout: sub/../sub/rel.qlp has to be listed as
  // Dir/sub/rel.qlp, with the ".." folded away.
  Commands->OpenProjectFile(fs::path("sub") / ".." / "sub" / "rel.qlp");
  ASSERT_FALSE(Commands->MRUList.Items().empty());
  EXPECT_EQ(Commands->MRUList.Items().front(), (Dir / "sub" / "rel.qlp").lexically_normal().string());
  Commands->CloseSession(*Commands->Active());
  // From this folder a stored "sub/rel.qlp" would lead to sub/sub/rel.qlp, which does not exist,
  // so the open below works only with a full name.
  fs::current_path(Dir / "sub");
  Commands->OpenProjectFile(Commands->MRUList.Items().front());
  ASSERT_TRUE(Commands->Active());
  EXPECT_EQ(Commands->Active()->Caption, "rel");
}

TEST_F(FileCommands, SaveAsksBeforeReplacingADefaultFileItDidNotWrite) {
  // The file must lie under the first default name before New runs, since that is the name Save
  // would otherwise write without a question.
  WriteFile(Dir / "New document 1.qlp", "from an earlier run");
  Commands->NewActionExecute();
  // The dialog is cancelled: the earlier file stays as it was.
  EXPECT_FALSE(Commands->SaveActionExecute());
  ASSERT_EQ(Dialogs.Names.size(), 1u);
  EXPECT_EQ(ReadFile(Dir / "New document 1.qlp"), "from an earlier run");
  Dialogs.Answer = Dir / "New document 1.qlp";
  EXPECT_TRUE(Commands->SaveActionExecute());
  // Confirmed once (the dialog asked about replacing it): from now on Save writes it.
  EXPECT_TRUE(Commands->SaveActionExecute());
  // Three saves asked twice: the cancelled one and the confirmed one. The third wrote without a
  // dialog.
  EXPECT_EQ(Dialogs.Names.size(), 2u);
}

TEST_F(FileCommands, FailedOpenClosesTheNewWindowAndKeepsTheRecentList) {
  int Failed = 0;
  Commands->OnLoadFailed = [&](TDocumentSession&) { ++Failed; };
  // The caller still gets the exception; the failure callback runs once as well, and the session
  // made for the load is gone afterwards.
  EXPECT_ANY_THROW(Commands->OpenProjectFile(Dir / "deleted.qlp"));
  EXPECT_EQ(Failed, 1);
  EXPECT_TRUE(Commands->Sessions().empty());
  EXPECT_TRUE(Commands->MRUList.Items().empty());
  Commands->NewActionExecute();
  ASSERT_TRUE(Commands->SaveActionExecute());
  // A failed Save as leaves the file name, the list and the status as they were.
  Dialogs.Answer = Dir / "no" / "folder.qlp";
  const auto Before = Commands->Active()->ProjectFileName;
  // The folder "no" was not created, so writing fails. Save as does not make missing folders,
  // unlike Save with the default documents folder.
  EXPECT_ANY_THROW((void)Commands->SaveAsActionExecute());  // raises: no answer
  EXPECT_EQ(Commands->Active()->ProjectFileName, Before);
  EXPECT_EQ(Commands->MRUList.Items().size(), 1u);
}

// A FIFO, a device or a folder named as a project (on the command line, in the Open dialog or
// in the recent-file list) is refused at once, with the publisher's words, before anything
// waits on it. The alarm ends the test instead of letting it wait for ever on the FIFO.
TEST_F(FileCommands, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here, so
  // the kind of file has to be checked before it is opened.
  ASSERT_EQ(::mkfifo((Dir / "pipe.qlp").c_str(), 0600), 0);
  fs::create_directory(Dir / "folder.qlp");
  // Each kind pairs a path with the wording expected after it. Reading /dev/zero would never reach
  // an end, so it too must be refused by kind and not by content.
  const struct {
    fs::path File;
    std::string Reason;
  } Cases[] = {{Dir / "pipe.qlp", "is not a regular file (a device, FIFO or socket), not a document"},
               {"/dev/zero", "is not a regular file (a device, FIFO or socket), not a document"},
               {Dir / "folder.qlp", "is a folder, not a document"}};
  ::alarm(60);
  for (const auto& C : Cases) {
    // The command line's road (the recent-file list's too) and File > Open.
    for (int Road : {0, 1}) {
      try {
        if (Road == 0) Commands->OpenProjectFile(C.File);
        if (Road == 1) {
          Dialogs.Answer = C.File;
          Commands->OpenActionExecute();
        }
        ADD_FAILURE() << C.File << " was opened";
      } catch (const std::exception& E) {
        EXPECT_EQ(std::string(E.what()), C.File.string() + ": " + C.Reason);
        // The refusal has to count as an input error, not just carry the right text.
        EXPECT_TRUE(IsInputError(E)) << E.what();
      }
      // Checked after each road, so a session or list entry left by one refusal cannot hide behind
      // the next.
      EXPECT_TRUE(Commands->Sessions().empty());
      EXPECT_TRUE(Commands->MRUList.Items().empty());
    }
  }
  ::alarm(0);
}

TEST_F(FileCommands, OpenDialogStartsInTheInitialFolder) {
  Options.InitialOpenDir = "/projects";
  // The dialog is cancelled for want of an answer, but its starting folder was logged before that.
  Commands->OpenActionExecute();
  EXPECT_EQ(Dialogs.InitialDirs.back(), fs::path("/projects"));
  EXPECT_TRUE(Commands->Sessions().empty());
}

TEST_F(FileCommands, ProgressTextsAndTheXPStyleSwitch) {
  TRecordingProgress P;
  TFileCommands::ConvertingProgress(P, 40);
  TDocumentSession::RichProgress(P, rvpstgStarting, 0);
  TDocumentSession::RichProgress(P, rvpstgRunning, 70);
  TDocumentSession::RichProgress(P, rvpstgEnding, 100);
  // One ConvertingProgress call both shows the bar and sets its position. For RichProgress the
  // stage decides: starting shows, running moves, ending hides, and the 0 and 100 passed with the
  // first and last give no position entry.
  EXPECT_EQ(P.Calls, (std::vector<std::string>{"show Importing... 0..100", "position 40", "show Loading... 0..100",
                                               "position 70", "hide"}));
  Options.UseXPStyle = true;
  Commands->UseXPThemeItemClick(false);
  EXPECT_FALSE(Options.UseXPStyle);
}

TEST(MRUList, MostRecentFirstAtMostFour) {
  TMRUList L;
  // Five names go into a list of four, so "a", the oldest, drops out.
  for (const char* F : {"a", "b", "c", "d", "e"}) L.Add(F);
  EXPECT_EQ(L.Items(), (std::vector<std::string>{"e", "d", "c", "b"}));
  // A name already listed moves to the front instead of being added twice, so "b" is not pushed
  // out.
  L.Add("c");
  EXPECT_EQ(L.Items(), (std::vector<std::string>{"c", "e", "d", "b"}));
}

}  // namespace
}  // namespace quillamy::test
