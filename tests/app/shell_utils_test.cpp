// Shell utilities: removing characters, the documents folder, help topics and links that the
// program agrees to open.
#include "app/shell_utils.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <memory>

#include "app_test_support.h"
#include "platform/base/exceptions.h"

namespace quillamy::test {
namespace {

namespace fs = std::filesystem;

// Link and help tests hand a recording host to the function under test, then compare the program
// and argument vector it was asked to start. The folder tests work on a scratch directory and on
// environment variables, which belong to the whole process. Only the last test starts a real
// program, and it waits for the exit status before reading what the program wrote.
TEST(ShellUtils, RemoveChar) {
  EXPECT_EQ(RemoveChar("&&File", "&"), "File");
  EXPECT_EQ(RemoveChar("F&i&le&", "&"), "File");
  EXPECT_EQ(RemoveChar("File", "&"), "File");
  EXPECT_EQ(RemoveChar("", "&"), "");
}

TEST(ShellUtils, OnlyWebAndMailLinksOpen) {
  struct TCase {
    const char* Target;
    const char* Opened;  // null: refused
  } Cases[] = {{"https://example.org/a?b=1", "https://example.org/a?b=1"},
               {"HTTP://example.org", "HTTP://example.org"},
               {"mailto:someone@example.org", "mailto:someone@example.org"},
               {"www.example.org", "http://www.example.org"},
               {"file:///etc/passwd", nullptr},
               {"/usr/bin/xterm", nullptr},
               {"-e rm -rf /", nullptr},
               {"javascript:alert(1)", nullptr},
               {"ftp://example.org", nullptr},
               {"http://", nullptr},
               {"", nullptr}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Target);
    // A fresh host for each case, so Started holds only what this link caused.
    TRecordingShell Shell;
    EXPECT_EQ(ShellOpenLink(Shell, C.Target), C.Opened != nullptr);
    if (C.Opened) {
      // The fatal check guards the index below, which would be out of range on an empty list.
      ASSERT_EQ(Shell.Started.size(), 1u);
      EXPECT_EQ(Shell.Started[0].first, DesktopOpener);
      EXPECT_EQ(Shell.Started[0].second, std::vector<std::string>{C.Opened});
    } else {
      EXPECT_TRUE(Shell.Started.empty());
    }
  }
}

class ShellFolders : public TScratch {};

TEST_F(ShellFolders, HelpTopic) {
  TRecordingShell Shell;
  const fs::path Help = Dir / "user guide #1.html";
  try {
    ShowHelpTopic(Shell, Help, 40);
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Unable to open help file " + Help.string());
  }
  // From here the file exists, so the refusal further down can only come from the host's answer.
  WriteFileAtomically(Help, "x");
  ShowHelpTopic(Shell, Help, 40);
  ASSERT_EQ(Shell.Started.size(), 1u);
  EXPECT_EQ(Shell.Started[0].first, "xdg-open");
  // The blanks and the "#" of the folder are encoded: only the topic's anchor follows "#".
  EXPECT_EQ(Shell.Started[0].second,
            std::vector<std::string>{"file://" + Dir.string() + "/user%20guide%20%231.html#topic40"});
  Shell.Answer = false;
  EXPECT_THROW(ShowHelpTopic(Shell, Help, 10), Exception);
}

TEST_F(ShellFolders, DocumentsFolder) {
  const char* OldConfig = std::getenv("XDG_CONFIG_HOME");
  // Copied at once, because a later setenv may invalidate the pointer getenv returned.
  const std::string Saved = OldConfig ? OldConfig : "";
  setenv("XDG_DOCUMENTS_DIR", (Dir.string() + "/Docs/").c_str(), 1);
  EXPECT_EQ(GetMyDocumentsFolder(), Dir.string() + "/Docs");
  // The variable wins over user-dirs.dirs, so it has to go before the file is consulted.
  unsetenv("XDG_DOCUMENTS_DIR");
  setenv("XDG_CONFIG_HOME", Dir.c_str(), 1);
  WriteFileAtomically(Dir / "user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  EXPECT_EQ(GetMyDocumentsFolder(), std::string(std::getenv("HOME")) + "/Papers");
  // The pointer is only tested for null here, which keeps a variable that was unset apart from one
  // that was empty.
  if (OldConfig)
    setenv("XDG_CONFIG_HOME", Saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

TEST(ShellUtils, VersionInfoOfOurPrograms) {
  TVersionInfo Info;
  Info.Comments = "kept";
  // A program that is not ours leaves the record as it was.
  ReadVersionInfo("/usr/bin/ls", Info);
  EXPECT_EQ(Info.Comments, "kept");
  ReadVersionInfo("/opt/q/quillamy-publish", Info);
  EXPECT_EQ(Info.ProductName, "Quillamy");
  EXPECT_FALSE(Info.ProductVersion.empty());
  EXPECT_EQ(Info.FileVersion.substr(0, Info.ProductVersion.size()), Info.ProductVersion);
  // Four numbers, the last (the build the About box shows) of at least two digits.
  EXPECT_EQ(std::count(Info.FileVersion.begin(), Info.FileVersion.end(), '.'), 3) << Info.FileVersion;
  const std::string Build = Info.FileVersion.substr(Info.FileVersion.rfind('.') + 1);
  // This also keeps the digit check below from passing on an empty string.
  EXPECT_GE(Build.size(), 2u) << Info.FileVersion;
  EXPECT_TRUE(std::all_of(Build.begin(), Build.end(), [](char C) { return C >= '0' && C <= '9'; })) << Info.FileVersion;
}

TEST(ShellUtils, SpawnedProgramsGetTheirArgumentsUnchanged) {
  // The process id keeps test runs going on at the same time from sharing the file.
  const fs::path Out = fs::temp_directory_path() / ("quillamy_spawn_" + std::to_string(getpid()));
  // Shared with the reaping thread, which may still be inside set_value when get returns.
  auto Ended = std::make_shared<std::promise<int>>();
  std::future<int> Status = Ended->get_future();
  TSpawnShellHost Shell([Ended](int S) { Ended->set_value(S); });
  // A shell string would expand the $ and run the ;, an argument vector does not.
  ASSERT_TRUE(Shell.StartProgram("sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", "a;$HOME `b`", Out.string()}));
  // Blocks until the child has ended, so the output file is complete when it is read.
  const int S = Status.get();
  ASSERT_TRUE(WIFEXITED(S) && WEXITSTATUS(S) == 0) << S;
  EXPECT_EQ(ReadFileBytes(Out), "a;$HOME `b`");
  fs::remove(Out);
  // The promise is already fulfilled, so this also relies on the callback not running for a
  // program that never started: a second set_value would throw.
  EXPECT_FALSE(Shell.StartProgram("no-such-program-quillamy", {}));
}

}  // namespace
}  // namespace quillamy::test
