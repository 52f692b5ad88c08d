// New, Open, Save and Save as without windows; the recent-file list.
#include <gtest/gtest.h>

#include "app/file_commands.h"
#include "app/program_options.h"
#include "app_test_support.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

class TScriptedDialogs : public TDialogHost {
 public:
  std::optional<fs::path> OpenFile(const std::string& Filter, const std::string&, const fs::path& Initial) override {
    Filters.push_back(Filter);
    InitialDirs.push_back(Initial);
    return Answer;
  }
  std::optional<fs::path> SaveFile(const std::string& Filter, const std::string&, const fs::path& Name,
                                   const fs::path& Initial) override {
    Filters.push_back(Filter);
    Names.push_back(Name);
    InitialDirs.push_back(Initial);
    return Answer;
  }
  std::optional<std::string> InputText(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<fs::path> Answer;
  std::vector<std::string> Filters;
  std::vector<fs::path> Names, InitialDirs;
};

class FileCommands : public TScratch {
 protected:
  void SetUp() override {
    TScratch::SetUp();
    Commands = std::make_unique<TFileCommands>(Options, Dialogs);
    Commands->DocumentsFolder = Dir.string();
    Commands->OnStartLiveSpelling = [this](TDocumentSession&) { ++LiveSpellStarts; };
  }
  TBVpdfoptions Options;
  TScriptedDialogs Dialogs;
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
  EXPECT_EQ(LiveSpellStarts, 1);
  Commands->SaveActionExecute();
  EXPECT_TRUE(fs::exists(Dir / "New document 1.qlp"));
  EXPECT_TRUE(Dialogs.Filters.empty());
  EXPECT_EQ(Commands->MRUList.Items(), std::vector<std::string>{(Dir / "New document 1.qlp").string()});
}

TEST_F(FileCommands, OpenUsesUpANumberAndSaveAsKeepsTheCaption) {
  Commands->NewActionExecute();
  Commands->SaveActionExecute();
  TDocumentSession& Opened = Commands->OpenProjectFile(Dir / "New document 1.qlp");
  EXPECT_EQ(Opened.Caption, "New document 1");
  EXPECT_EQ(Commands->Sessions().size(), 2u);
  EXPECT_EQ(Commands->NewActionExecute().Caption, "New document 3");
  Dialogs.Answer = Dir / "renamed.qlp";
  Commands->SaveAsActionExecute();
  EXPECT_EQ(Dialogs.Filters.back(), "Quillamy projects (*.qlp)|*.qlp");
  EXPECT_EQ(Dialogs.Names.back(), "New document 3");
  EXPECT_EQ(Commands->Active()->Caption, "New document 3");
  EXPECT_EQ(Commands->Active()->ProjectFileName, Dir / "renamed.qlp");
  EXPECT_TRUE(fs::exists(Dir / "renamed.qlp"));
  // Cancelling changes nothing.
  Dialogs.Answer.reset();
  Commands->SaveAsActionExecute();
  EXPECT_EQ(Commands->Active()->ProjectFileName, Dir / "renamed.qlp");
}

TEST_F(FileCommands, FailedOpenLeavesTheNewWindowAndTheRecentEntry) {
  EXPECT_ANY_THROW(Commands->OpenProjectFile(Dir / "deleted.qlp"));
  ASSERT_EQ(Commands->Sessions().size(), 1u);
  EXPECT_EQ(Commands->Active()->Caption, "New document 1");
  EXPECT_EQ(Commands->MRUList.Items().front(), (Dir / "deleted.qlp").string());
  // A failed Save as leaves the file name, the list and the status as they were.
  Dialogs.Answer = Dir / "no" / "folder.qlp";
  const auto Before = Commands->Active()->ProjectFileName;
  EXPECT_ANY_THROW(Commands->SaveAsActionExecute());
  EXPECT_EQ(Commands->Active()->ProjectFileName, Before);
  EXPECT_EQ(Commands->MRUList.Items().size(), 1u);
}

TEST_F(FileCommands, OpenDialogStartsInTheInitialFolder) {
  Options.InitialOpenDir = "/projects";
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
  EXPECT_EQ(P.Calls, (std::vector<std::string>{"show Importing... 0..100", "position 40", "show Loading... 0..100",
                                               "position 70", "hide"}));
  Options.UseXPStyle = true;
  Commands->UseXPThemeItemClick(false);
  EXPECT_FALSE(Options.UseXPStyle);
}

TEST(MRUList, MostRecentFirstAtMostFour) {
  TMRUList L;
  for (const char* F : {"a", "b", "c", "d", "e"}) L.Add(F);
  EXPECT_EQ(L.Items(), (std::vector<std::string>{"e", "d", "c", "b"}));
  L.Add("c");
  EXPECT_EQ(L.Items(), (std::vector<std::string>{"c", "e", "d", "b"}));
}

}  // namespace
}  // namespace quillamy::test
