#include "platform/base/staging_owner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/base/number_text.h"

namespace quillamy {

namespace fs = std::filesystem;

namespace {

constexpr const char* OwnerFileName = "owner";

// A short file read whole, through no symbolic link; nothing when it cannot be.
std::optional<std::string> ReadSmallFile(int DirFd, const char* Name) {
  const int Fd = ::openat(DirFd, Name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (Fd < 0) return std::nullopt;
  struct stat St;
  std::string Text;
  if (::fstat(Fd, &St) == 0 && S_ISREG(St.st_mode) && St.st_size < 512) {
    char Buffer[512];
    const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
    if (N >= 0) Text.assign(Buffer, static_cast<size_t>(N));
  }
  ::close(Fd);
  if (Text.empty()) return std::nullopt;
  return Text;
}

std::optional<std::string> ReadSmallFile(const char* Path) { return ReadSmallFile(AT_FDCWD, Path); }

// When the process started, in clock ticks since boot (the 22nd field of its stat line). Gone
// is told apart from unknown: only a missing process is taken as ended.
enum TProcessState { psGone, psStarted, psUnknown };
TProcessState ProcessStart(long Pid, unsigned long long& Start) {
  const std::string Path = "/proc/" + std::to_string(Pid) + "/stat";
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return errno == ENOENT || errno == ESRCH ? psGone : psUnknown;
  char Buffer[1024];
  const ssize_t N = ::read(Fd, Buffer, sizeof Buffer - 1);
  ::close(Fd);
  if (N <= 0) return psUnknown;
  const std::string Line(Buffer, static_cast<size_t>(N));
  // The command name in parentheses may hold blanks and parentheses: fields count after its end.
  const size_t Close = Line.rfind(')');
  if (Close == std::string::npos) return psUnknown;
  std::istringstream Fields(Line.substr(Close + 1));
  std::string Field;
  for (int I = 3; I <= 22; ++I)
    if (!(Fields >> Field)) return psUnknown;
  const std::optional<unsigned long long> Ticks = TryParseNumber<unsigned long long>(Field);
  if (!Ticks) return psUnknown;
  Start = *Ticks;
  return psStarted;
}

// This process as the owner record names it: the boot, the process namespace, the process id
// and its start. Empty when /proc does not show this very process.
std::string OwnMark() {
  std::optional<std::string> Boot = ReadSmallFile("/proc/sys/kernel/random/boot_id");
  char Ns[128];
  const ssize_t NsLength = ::readlink("/proc/self/ns/pid", Ns, sizeof Ns - 1);
  char Self[32];
  const ssize_t SelfLength = ::readlink("/proc/self", Self, sizeof Self - 1);
  const long Pid = static_cast<long>(::getpid());
  unsigned long long Start = 0;
  if (!Boot || NsLength <= 0 || SelfLength <= 0 ||
      std::string(Self, static_cast<size_t>(SelfLength)) != std::to_string(Pid) ||
      ProcessStart(Pid, Start) != psStarted)
    return std::string();
  while (!Boot->empty() && std::isspace(static_cast<unsigned char>(Boot->back()))) Boot->pop_back();
  const std::string Namespace(Ns, static_cast<size_t>(NsLength));
  if (Boot->empty() || Boot->find(' ') != std::string::npos || Namespace.find(' ') != std::string::npos)
    return std::string();
  return *Boot + " " + Namespace + " " + std::to_string(Pid) + " " + std::to_string(Start) + "\n";
}

// Whether the record names a process of this boot and namespace that has ended.
bool OwnerEnded(const std::string& Record, const std::string& Own) {
  std::istringstream In(Record), Me(Own);
  std::string Boot, Namespace, MyBoot, MyNamespace;
  long Pid = 0;
  unsigned long long Start = 0;
  if (!(In >> Boot >> Namespace >> Pid >> Start) || !(Me >> MyBoot >> MyNamespace)) return false;
  if (Boot != MyBoot || Namespace != MyNamespace || Pid <= 0) return false;
  unsigned long long Now = 0;
  switch (ProcessStart(Pid, Now)) {
    case psGone:
      return true;
    case psStarted:
      // The number went to a later process.
      return Now != Start;
    case psUnknown:
      return false;
  }
  return false;
}

bool HasOurPattern(const std::string& Name, const std::string& Prefix) {
  if (Name.size() != Prefix.size() + 7 || Name.compare(0, Prefix.size(), Prefix) != 0 || Name[Prefix.size()] != '-')
    return false;
  for (size_t I = Prefix.size() + 1; I < Name.size(); ++I)
    if (!std::isalnum(static_cast<unsigned char>(Name[I]))) return false;
  return true;
}

}  // namespace

void MarkFolderOwned(const fs::path& Folder) {
  const std::string Mark = OwnMark();
  if (Mark.empty()) return;
  // Written under another name and renamed, so that a reader never sees half a record.
  const fs::path Part = Folder / "owner.part";
  const int Fd = ::open(Part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (Fd < 0) return;
  const bool Written = ::write(Fd, Mark.data(), Mark.size()) == static_cast<ssize_t>(Mark.size());
  ::close(Fd);
  if (!Written || ::rename(Part.c_str(), (Folder / OwnerFileName).c_str()) != 0) ::unlink(Part.c_str());
}

void RemoveLeftoverFolders(const fs::path& Parent, const std::string& Prefix) {
  const std::string Own = OwnMark();
  if (Own.empty()) return;
  DIR* D = ::opendir(Parent.empty() ? "." : Parent.c_str());
  if (!D) return;
  std::vector<std::string> Names;
  while (const dirent* E = ::readdir(D))
    if (HasOurPattern(E->d_name, Prefix)) Names.push_back(E->d_name);
  ::closedir(D);
  for (const std::string& Name : Names) {
    const fs::path Path = Parent / Name;
    // Opened without following a link, and judged by what was opened.
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (Fd < 0) continue;
    struct stat St;
    bool Leftover = false;
    if (::fstat(Fd, &St) == 0 && S_ISDIR(St.st_mode) && St.st_uid == ::geteuid())
      if (const std::optional<std::string> Record = ReadSmallFile(Fd, OwnerFileName))
        Leftover = OwnerEnded(*Record, Own);
    ::close(Fd);
    if (!Leftover) continue;
    // Removes the entries themselves: a symbolic link inside is removed, never followed.
    std::error_code Ignored;
    fs::remove_all(Path, Ignored);
  }
}

}  // namespace quillamy
