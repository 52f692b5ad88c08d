// Small services of the shell: the documents folder, version information, help topics, removing
// accelerator characters, and the one way the program asks the desktop to open something.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quillamy {

struct TVersionInfo {
  std::string CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright, LegalTradeMarks,
      OriginalFilename, ProductName, ProductVersion, Comments;
};

// Themed widgets are always available here.
bool IsWinXPOrLater();

// Fills Info for the program's own executables (this build's product and version); a file
// that is not one of ours carries no version information and leaves Info as it was.
void ReadVersionInfo(const std::filesystem::path& FileName, TVersionInfo& Info);

// The desktop's program starter. Programs always get an argument vector: nothing is ever
// handed to a command interpreter, so no text from a document can become a command.
class TShellHost {
 public:
  virtual ~TShellHost() = default;
  // Starts Program (looked up in PATH) with Args and does not wait; false when it cannot start.
  virtual bool StartProgram(const std::string& Program, const std::vector<std::string>& Args) = 0;
  // As StartProgram, for a program whose failure the user must hear of: Failed is called once
  // the program has ended unsuccessfully (a non-zero exit status or a signal), on the thread
  // that waits for it. A host that does not wait for its programs never calls it.
  virtual bool StartWatched(const std::string& Program, const std::vector<std::string>& Args,
                            std::function<void()> Failed) {
    (void)Failed;
    return StartProgram(Program, Args);
  }
};

// The real starter (posix_spawnp; the child is reaped so that no zombie stays behind).
class TSpawnShellHost : public TShellHost {
 public:
  // Finished, when given, is called with the wait status of each started program once it has
  // ended (on the thread that reaps it): a test waits for that instead of guessing a time.
  explicit TSpawnShellHost(std::function<void(int Status)> Finished = {}) : Finished_(std::move(Finished)) {}
  bool StartProgram(const std::string& Program, const std::vector<std::string>& Args) override;
  bool StartWatched(const std::string& Program, const std::vector<std::string>& Args,
                    std::function<void()> Failed) override;

 private:
  std::function<void(int Status)> Finished_;
};

// The program that opens files and addresses with the user's preferred application.
inline constexpr const char* DesktopOpener = "xdg-open";

// Opens a finished file (a PDF or HTML export) with the desktop's application for it.
bool ShellOpenFile(TShellHost& Shell, const std::filesystem::path& FileName);

// Web and mail addresses only ("http://", "https://", "mailto:", and "www." taken as http):
// anything else found in a document (file:, a program path, another scheme) is refused and
// answers false without starting anything.
bool IsOpenableLink(const std::string& Target);
bool ShellOpenLink(TShellHost& Shell, const std::string& Target);

// Opens the user guide (an HTML page) in the desktop's browser at the topic's anchor
// ("#topic40"). Raises "Unable to open help file %s" when HelpFile is missing or the browser
// does not start. OpenerFailed, when given, is called (on the shell's waiting thread) when the
// opener started but could not open the page.
void ShowHelpTopic(TShellHost& Shell, const std::filesystem::path& HelpFile, int Topic,
                   std::function<void()> OpenerFailed = {});
// "Unable to open help file %s" for HelpFile.
std::string HelpFileError(const std::filesystem::path& HelpFile);
// The address ShowHelpTopic opens: "file://" + the encoded absolute path + "#topic" + Topic.
std::string HelpTopicAddress(const std::filesystem::path& HelpFile, int Topic);

// The user's documents folder (XDG_DOCUMENTS_DIR from the environment or the user-dirs file,
// else ~/Documents), without a trailing separator.
std::string GetMyDocumentsFolder();

// S without any character equal to Ch (one character).
std::string RemoveChar(const std::string& S, const std::string& Ch);

}  // namespace quillamy
