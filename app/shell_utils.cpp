/*
 * Finds the documents folder, describes the program's own executables and has the desktop open
 * files, links and help pages. The opening functions build one argument, a path or an address, and
 * hand it to the TShellHost they are given. TSpawnShellHost turns that into a child process and a
 * detached thread that waits for it. Failure can therefore show twice: at once through the return
 * value, or later through a callback on that thread.
 */
#include "app/shell_utils.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/base/ascii_case.h"
#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/base/unicode_strings.h"

// POSIX leaves this declaration to the program; StartWatched passes it on so that the child
// inherits the environment.
extern char** environ;

namespace quillamy {

namespace fs = std::filesystem;

namespace {

bool StartsWith(const std::string& S, const std::string& Prefix) { return S.compare(0, Prefix.size(), Prefix) == 0; }

std::string HomeFolder() {
  const char* Home = std::getenv("HOME");
  return Home && *Home ? std::string(Home) : std::string("/");
}

std::string WithoutTrailingSeparator(std::string S) {
  while (S.size() > 1 && S.back() == '/') S.pop_back();
  // A lone "/" survives the loop, so the root folder does not become an empty path.
  return S;
}

// The documents entry of the XDG user-dirs file: XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string DocumentsFromUserDirs() {
  const char* Config = std::getenv("XDG_CONFIG_HOME");
  const fs::path File =
      fs::path(Config && *Config ? std::string(Config) : HomeFolder() + "/.config") / "user-dirs.dirs";
  std::ifstream In(File);
  std::string Line;
  // A missing file ends the loop at once and gives an empty result. Commented lines fail the
  // prefix test, and a value that is not absolute is passed over in favour of a later line.
  while (std::getline(In, Line)) {
    const std::string Key = "XDG_DOCUMENTS_DIR=";
    if (!StartsWith(Line, Key)) continue;
    std::string Value = Line.substr(Key.size());
    if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"') Value = Value.substr(1, Value.size() - 2);
    if (StartsWith(Value, "$HOME")) Value = HomeFolder() + Value.substr(5);
    if (!Value.empty() && Value[0] == '/') return Value;
  }
  return std::string();
}

}  // namespace

bool IsWinXPOrLater() { return true; }

void ReadVersionInfo(const fs::path& FileName, TVersionInfo& Info) {
  const std::string Name = FileName.filename().string();
  if (Name != "quillamy" && Name != "quillamy-publish") return;
  // Clears what an earlier call left; the fields not set below, such as Comments, stay empty.
  Info = TVersionInfo();
  Info.CompanyName = "Ostrabel";
  Info.FileDescription = Name == "quillamy" ? "Quillamy word processor" : "Quillamy command-line publisher";
  // Four numbers, the build with at least two digits: the About box shows the last two
  // characters as the build ("0.1.0.01" shows "01").
  std::string Version = QUILLAMY_VERSION;
  while (std::count(Version.begin(), Version.end(), '.') < 2) Version += ".0";
  const std::string Build = std::to_string(QUILLAMY_BUILD);
  // Build 7 gives "07" and 123 stays "123". The size test also keeps the unsigned subtraction from
  // wrapping round for builds of three or more digits.
  Info.FileVersion = Version + "." + (Build.size() < 2 ? std::string(2 - Build.size(), '0') : std::string()) + Build;
  Info.InternalName = Name;
  Info.OriginalFilename = Name;
  Info.ProductName = "Quillamy";
  Info.ProductVersion = QUILLAMY_VERSION;
}

bool TSpawnShellHost::StartProgram(const std::string& Program, const std::vector<std::string>& Args) {
  return StartWatched(Program, Args, {});
}

bool TSpawnShellHost::StartWatched(const std::string& Program, const std::vector<std::string>& Args,
                                   std::function<void()> Failed) {
  // Argv holds bare pointers into Prog and Copies, so both must stay unchanged until the spawn
  // returns. The copies exist because the argument vector needs writable char pointers, and the
  // closing null marks its end.
  std::vector<char*> Argv;
  std::string Prog = Program;
  Argv.push_back(Prog.data());
  std::vector<std::string> Copies(Args);
  for (std::string& A : Copies) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  pid_t Pid = 0;
  if (posix_spawnp(&Pid, Prog.c_str(), nullptr, nullptr, Argv.data(), environ) != 0) return false;
  // The program runs on its own; someone must still collect its exit status.
  std::thread([Pid, Finished = Finished_, Failed = std::move(Failed)] {
    int Status = 0;
    waitpid(Pid, &Status, 0);
    if (Failed && !(WIFEXITED(Status) && WEXITSTATUS(Status) == 0)) Failed();
    if (Finished) Finished(Status);
  }).detach();
  return true;
}

bool ShellOpenFile(TShellHost& Shell, const fs::path& FileName) {
  // An absolute path starts with "/", so a file named "-x.pdf" cannot be read as an option.
  return Shell.StartProgram(DesktopOpener, {fs::absolute(FileName).string()});
}

// Case is ignored, and something must follow the prefix: a bare "mailto:" is refused.
bool IsOpenableLink(const std::string& Target) {
  const std::string L = AsciiLower(Target);
  for (const char* Prefix : {"http://", "https://", "mailto:", "www."})
    if (StartsWith(L, Prefix) && L.size() > std::string(Prefix).size()) return true;
  return false;
}

bool ShellOpenLink(TShellHost& Shell, const std::string& Target) {
  if (!IsOpenableLink(Target)) return false;
  // A leading "-" cannot occur (the scheme comes first), so the opener never sees an option.
  const std::string Address = StartsWith(AsciiLower(Target), "www.") ? "http://" + Target : Target;
  return Shell.StartProgram(DesktopOpener, {Address});
}

std::string HelpTopicAddress(const fs::path& HelpFile, int Topic) {
  // A file URL: the path's characters outside the unreserved set are percent-encoded, so a
  // blank or "#" in the folder name cannot end the path early.
  const std::string Path = PercentEncode(fs::absolute(HelpFile).string(), [](unsigned char C) {
    return std::isalnum(C) || C == '/' || C == '-' || C == '_' || C == '.' || C == '~';
  });
  return "file://" + Path + "#topic" + IntToStr(Topic);
}

std::string HelpFileError(const fs::path& HelpFile) {
  return Format("Unable to open help file %s", {HelpFile.string()});
}

void ShowHelpTopic(TShellHost& Shell, const fs::path& HelpFile, int Topic, std::function<void()> OpenerFailed) {
  // With an error code the file test does not throw, so an unreadable path ends in the same
  // exception as a missing guide.
  std::error_code Ec;
  // A guide missing from the installation or no browser to show it: the system's failure.
  if (!fs::is_regular_file(HelpFile, Ec) ||
      !Shell.StartWatched(DesktopOpener, {HelpTopicAddress(HelpFile, Topic)}, std::move(OpenerFailed)))
    throw ESystem<Exception>(HelpFileError(HelpFile));
}

std::string GetMyDocumentsFolder() {
  // The environment wins over the user-dirs file, but a relative value is ignored. Whether the
  // folder exists is not checked.
  const char* Env = std::getenv("XDG_DOCUMENTS_DIR");
  if (Env && *Env == '/') return WithoutTrailingSeparator(Env);
  const std::string FromFile = DocumentsFromUserDirs();
  if (!FromFile.empty()) return WithoutTrailingSeparator(FromFile);
  return WithoutTrailingSeparator(HomeFolder() + "/Documents");
}

// Only the first byte of Ch is compared, and each occurrence goes: "A&&B" without "&" is "AB".
std::string RemoveChar(const std::string& S, const std::string& Ch) {
  if (Ch.empty()) return S;
  std::string R;
  R.reserve(S.size());
  for (char C : S)
    if (C != Ch[0]) R += C;
  return R;
}

}  // namespace quillamy
