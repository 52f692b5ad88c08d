#include "import/text_converters.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "model/rv_data.h"
#include "platform/base/exceptions.h"
#include "platform/base/interrupt_cleanup.h"
#include "platform/base/scope_guard.h"
#include "platform/base/staging_owner.h"
#include "platform/base/swallowed.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/registry.h"

namespace quillamy {

namespace {

std::vector<std::string> SplitWords(const std::string& S) {
  std::vector<std::string> R;
  std::istringstream In(S);
  for (std::string W; In >> W;) R.push_back(W);
  return R;
}

std::string Patterns(const std::string& Words) {
  std::string R;
  // A word holding a separator of the filter list (or a wildcard) would make patterns of its
  // own: it is no extension and is left out.
  for (const auto& W : SplitWords(Words))
    if (W.find_first_of(";|*?") == std::string::npos) R += (R.empty() ? "*." : ";*.") + W;
  return R;
}

// The program's full path when it is one, or found in PATH; empty otherwise.
std::string FindProgram(const std::string& Program) {
  if (Program.find('/') != std::string::npos) return access(Program.c_str(), X_OK) == 0 ? Program : std::string();
  const char* Path = getenv("PATH");
  std::istringstream In(Path ? Path : "");
  for (std::string Dir; std::getline(In, Dir, ':');) {
    if (Dir.empty()) continue;
    const std::string Full = Dir + "/" + Program;
    if (access(Full.c_str(), X_OK) == 0) return Full;
  }
  return std::string();
}

// The converters added for programs found on PATH, in the order they are tried.
struct TBuiltIn {
  const char* Program;
  const char* Label;  // how a user knows it: the package and its program
  TRVOfficeConverterInfo Info;
};

const std::vector<TBuiltIn>& BuiltIns() {
  static const std::vector<TBuiltIn> List = [] {
    // The office suite runs with a profile of its own in the private folder, so it neither
    // waits for nor disturbs a running copy of the user's.
    const std::vector<std::string> Common = {"-env:UserInstallation=%p", "--headless", "--norestore"};
    TRVOfficeConverterInfo Office{"LibreOffice documents", "soffice", Patterns("doc docx odt"), Common, Common, {}};
    for (const char* A : {"--convert-to", "rtf", "--outdir", "%d", "%i"}) Office.ImportArgs.push_back(A);
    for (const char* A : {"--convert-to", "%e", "--outdir", "%d", "%i"}) Office.ExportArgs.push_back(A);
    return std::vector<TBuiltIn>{
        {"soffice", "LibreOffice (soffice)", Office},
        {"abiword",
         "AbiWord (abiword)",
         {"AbiWord documents",
          "abiword",
          Patterns("abw doc docx odt"),
          {"--to=rtf", "-o", "%o", "%i"},
          {"--to=%e", "-o", "%o", "%i"},
          {}}},
        {"pandoc",
         "pandoc",
         {"Pandoc documents", "pandoc", Patterns("docx odt md epub"), {"-s", "-t", "rtf", "-o", "%o", "%i"}, {}, {}}},
    };
  }();
  return List;
}

void AddBuiltIns(std::vector<TRVOfficeConverterInfo>& Import, std::vector<TRVOfficeConverterInfo>& Export) {
  for (const TBuiltIn& B : BuiltIns()) {
    if (FindProgram(B.Program).empty()) continue;
    if (!B.Info.ImportArgs.empty()) Import.push_back(B.Info);
    if (!B.Info.ExportArgs.empty()) Export.push_back(B.Info);
  }
}

std::string Expand(const std::string& Arg, const std::filesystem::path& Input, const std::filesystem::path& Output,
                   const std::string& Ext, const std::filesystem::path& Folder) {
  std::string R;
  for (size_t I = 0; I < Arg.size(); ++I) {
    if (Arg[I] != '%' || I + 1 == Arg.size()) {
      R += Arg[I];
      continue;
    }
    switch (Arg[++I]) {
      case 'i':
        R += Input.string();
        break;
      case 'o':
        R += Output.string();
        break;
      case 'd':
        R += Output.parent_path().string();
        break;
      case 'e':
        R += Ext;
        break;
      case 'p':
        R += "file://" + (Folder / "profile").string();
        break;
      case '%':
        R += '%';
        break;
      default:
        R += '%';
        R += Arg[I];
        break;
    }
  }
  return R;
}

// A private folder, removed with everything in it when this goes.
class TTempFolder {
 public:
  TTempFolder() {
    // TMPDIR may name what is no folder: the system's failure, said as such.
    std::error_code Ec;
    const std::filesystem::path Temp = std::filesystem::temp_directory_path(Ec);
    if (Ec) throw EFCreateError("Cannot create a temporary folder. " + Ec.message());
    // What runs that were killed while they converted left here goes first.
    RemoveLeftoverFolders(Temp, "quillamy-convert");
    std::string T = (Temp / "quillamy-convert-XXXXXX").string();
    if (!mkdtemp(T.data()))
      throw EFCreateError("Cannot create a temporary folder. " + std::string(std::strerror(errno)));
    Path = T;
    Cleanup = TInterruptCleanup(Path);
    MarkFolderOwned(Path);
    for (const char* Sub : {"out", "in"})
      if (!std::filesystem::create_directory(Path / Sub, Ec) && Ec)
        throw EFCreateError("Cannot create a temporary folder. " + Ec.message());
  }
  ~TTempFolder() {
    std::error_code E;
    std::filesystem::remove_all(Path, E);
  }
  std::filesystem::path Path;
  TInterruptCleanup Cleanup;  // an interrupted run removes it too
};

// How far the converter has read Input: the largest file position of a descriptor open on it
// in the converter's process (with WholeGroup, in every process of its group: the office suite
// hands the work to a helper), or -1 when none is open. The system shows a process's open
// files and their positions to its owner; a process that ends meanwhile is passed over.
int64_t InputReadPosition(pid_t Group, const std::string& Input, bool WholeGroup) {
  int64_t Best = -1;
  auto Scan = [&](const std::filesystem::path& Proc) {
    std::error_code E;
    for (std::filesystem::directory_iterator It(Proc / "fd", E), End; !E && It != End; It.increment(E)) {
      std::error_code E2;
      if (std::filesystem::read_symlink(It->path(), E2).string() != Input || E2) continue;
      std::ifstream Info(Proc / "fdinfo" / It->path().filename());
      std::string Key;
      int64_t Pos = 0;
      if (Info >> Key >> Pos && Key == "pos:") Best = std::max(Best, Pos);
    }
  };
  if (!WholeGroup) {
    Scan(std::filesystem::path("/proc") / std::to_string(Group));
    return Best;
  }
  std::error_code E;
  for (std::filesystem::directory_iterator It("/proc", E), End; !E && It != End; It.increment(E)) {
    const std::string Name = It->path().filename().string();
    if (Name.empty() || !std::all_of(Name.begin(), Name.end(), [](char C) { return C >= '0' && C <= '9'; })) continue;
    std::ifstream Stat(It->path() / "stat");
    std::string Line;
    std::getline(Stat, Line);
    // "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses.
    const size_t Close = Line.rfind(')');
    if (Close == std::string::npos) continue;
    std::istringstream Fields(Line.substr(Close + 1));
    std::string State;
    long Parent = 0, ProcessGroup = 0;
    if (Fields >> State >> Parent >> ProcessGroup && ProcessGroup == Group) Scan(It->path());
  }
  return Best;
}

// The one file the converter wrote in Folder (the name it chose), or empty.
std::filesystem::path OutputFile(const std::filesystem::path& Folder) {
  std::error_code E;
  for (const auto& F : std::filesystem::directory_iterator(Folder, E))
    if (F.is_regular_file(E) && !F.is_symlink(E)) return F.path();
  return {};
}

}  // namespace

void TRVOfficeConverter::BuildLists() {
  if (Built_) return;
  Built_ = true;
  const std::filesystem::path File = SettingsFile ? *SettingsFile : ConverterSettingsFile();
  try {
    TMemIniFile Ini(File);
    for (const auto& Key : Ini.ReadSection("Converters")) {
      TRVOfficeConverterInfo C;
      C.Name = Ini.ReadString(Key, "Name", "");
      C.Program = Ini.ReadString(Key, "Program", "");
      C.Extensions = Patterns(Ini.ReadString(Key, "Extensions", ""));
      C.ImportArgs = SplitWords(Ini.ReadString(Key, "Import", ""));
      C.ExportArgs = SplitWords(Ini.ReadString(Key, "Export", ""));
      C.PreviewArgs = SplitWords(Ini.ReadString(Key, "Preview", ""));
      // An entry without a name, program or extensions is not listed.
      if (C.Name.empty() || C.Program.empty() || C.Extensions.empty()) continue;
      if (!C.ImportArgs.empty()) Import_.push_back(C);
      if (!C.ExportArgs.empty()) Export_.push_back(C);
    }
  } catch (const std::exception&) {
    // An unreadable settings file lists nothing from it.
    ReportSwallowed(std::current_exception(), "read the converters");
  }
  if (AddBuiltInConverters) AddBuiltIns(Import_, Export_);
  if (ExcludeHTMLImportConverter) std::erase_if(Import_, IsHTMLConverter);
  if (ExcludeHTMLExportConverter) std::erase_if(Export_, IsHTMLConverter);
}

bool IsHTMLConverter(const TRVOfficeConverterInfo& Converter) {
  std::string File = std::filesystem::path(Converter.Program).filename().string();
  for (char& C : File) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  if (File == "HTML32.CNV") return true;
  std::istringstream In(Converter.Extensions);
  bool Any = false;
  for (std::string P; std::getline(In, P, ';');) {
    for (char& C : P) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (P != "*.htm" && P != "*.html") return false;
    Any = true;
  }
  return Any;
}

const std::vector<TRVOfficeConverterInfo>& TRVOfficeConverter::ImportConverters() {
  BuildLists();
  return Import_;
}

const std::vector<TRVOfficeConverterInfo>& TRVOfficeConverter::ExportConverters() {
  BuildLists();
  return Export_;
}

namespace {

std::string FilterOf(const std::vector<TRVOfficeConverterInfo>& List, bool WithExtensions) {
  std::string R;
  for (const auto& C : List) {
    if (!R.empty()) R += "|";
    R += WithExtensions ? C.Name + " (" + C.Extensions + ")|" + C.Extensions : C.Name + "|" + C.Extensions;
  }
  return R;
}

int FindFor(const std::vector<TRVOfficeConverterInfo>& List, const std::filesystem::path& FileName) {
  std::string Ext = FileName.extension().string();
  for (char& C : Ext) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  if (Ext.empty()) return -1;
  for (size_t I = 0; I < List.size(); ++I) {
    std::istringstream In(List[I].Extensions);
    for (std::string P; std::getline(In, P, ';');)
      if (P == "*" + Ext) return static_cast<int>(I);
  }
  return -1;
}

}  // namespace

std::filesystem::path ConverterSettingsFile() { return SettingsFolder() / "converters.ini"; }

std::string BuiltInImportersFor(const std::filesystem::path& FileName) {
  std::vector<std::string> Labels;
  for (const TBuiltIn& B : BuiltIns())
    if (!B.Info.ImportArgs.empty() && FindFor({B.Info}, FileName) >= 0) Labels.push_back(B.Label);
  std::string R;
  for (size_t I = 0; I < Labels.size(); ++I) R += (I == 0 ? "" : I + 1 == Labels.size() ? " or " : ", ") + Labels[I];
  return R;
}

std::string ConverterErrorLine(const std::string& Messages) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start < Messages.size()) {
    size_t End = Messages.find('\n', Start);
    if (End == std::string::npos) End = Messages.size();
    std::string Line = Messages.substr(Start, End - Start);
    while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' ' || Line.back() == '\t')) Line.pop_back();
    if (!Line.empty()) Lines.push_back(Line);
    Start = End + 1;
  }
  for (auto L = Lines.rbegin(); L != Lines.rend(); ++L) {
    std::string Lowered = *L;
    for (char& C : Lowered) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (Lowered.find("error") != std::string::npos) return *L;
  }
  return Lines.empty() ? std::string() : Lines.back();
}

std::string TRVOfficeConverter::GetImportFilter() { return FilterOf(ImportConverters(), ExtensionsInFilter); }
std::string TRVOfficeConverter::GetExportFilter() { return FilterOf(ExportConverters(), ExtensionsInFilter); }
int TRVOfficeConverter::FindImportConverter(const std::filesystem::path& F) { return FindFor(ImportConverters(), F); }
int TRVOfficeConverter::FindExportConverter(const std::filesystem::path& F) { return FindFor(ExportConverters(), F); }

bool TRVOfficeConverter::Run(const TRVOfficeConverterInfo& C, const std::vector<std::string>& Template,
                             const std::filesystem::path& Input, const std::filesystem::path& Output,
                             const std::string& Ext, const std::filesystem::path& Folder) {
  TimedOut = false;
  if (Template.empty()) {
    ConverterError = cnvErrNoDirection;
    return false;
  }
  const std::string Program = FindProgram(C.Program);
  if (Program.empty()) {
    ConverterError = cnvErrNotStarted;
    return false;
  }
  std::vector<std::string> Args{Program};
  for (const auto& A : Template) Args.push_back(Expand(A, Input, Output, Ext, Folder));
  std::vector<char*> Argv;
  for (auto& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  const std::string Log = (Folder / "messages.txt").string();
  const std::string Home = Folder.string();
  // The environment is made here: between fork and exec only async-signal-safe calls are allowed.
  std::vector<std::string> Env{"HOME=" + Home};
  for (char** E = environ; *E; ++E)
    if (std::strncmp(*E, "HOME=", 5) != 0) Env.emplace_back(*E);
  std::vector<char*> Envp;
  for (auto& E : Env) Envp.push_back(E.data());
  Envp.push_back(nullptr);
  const pid_t Parent = getpid();
  const pid_t Pid = fork();
  if (Pid < 0) {
    ConverterError = cnvErrNotStarted;
    return false;
  }
  if (Pid == 0) {
    // Its own process group (so a time-out stops its helpers too), the private folder as its
    // working folder and home, no input, its messages into a file. It ends with this process,
    // also when this is killed and cannot end it (SIGKILL).
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != Parent) _exit(127);
    const int Null = open("/dev/null", O_RDONLY);
    const int Out = open(Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (Null < 0 || Out < 0 || dup2(Null, 0) < 0 || dup2(Out, 1) < 0 || dup2(Out, 2) < 0 || chdir(Home.c_str()) != 0)
      _exit(127);
    execve(Argv[0], Argv.data(), Envp.data());
    _exit(127);
  }
  setpgid(Pid, Pid);
  const TInterruptCleanup EndOnInterrupt(Pid);  // an interrupted run ends the converter's group
  int Status = 0;
  bool Done = false;
  // A progress handler that raises ends the converter too.
  TScopeGuard EndOnError([&] {
    if (Done) return;
    kill(-Pid, SIGKILL);
    waitpid(Pid, &Status, 0);
  });
  std::error_code E;
  const std::string InputName = std::filesystem::weakly_canonical(Input, E).string();
  const auto InputSize = static_cast<int64_t>(std::filesystem::file_size(Input, E));
  int Reported = 0;
  const auto Deadline = Clock() + std::chrono::milliseconds(TimeoutMs);
  for (unsigned Polls = 0; !Done; ++Polls) {
    const pid_t W = waitpid(Pid, &Status, WNOHANG);
    if (W == Pid || (W < 0 && errno != EINTR)) {
      Done = true;
    } else if (Clock() >= Deadline) {
      kill(-Pid, SIGKILL);
      waitpid(Pid, &Status, 0);
      Done = true;
      ConverterError = cnvErrTimedOut;
      TimedOut = true;
      return false;
    } else {
      // The converter's own process is looked at every time, its whole group now and then.
      if (OnConverting && !E && InputSize > 0) ReportInputRead(Pid, InputName, InputSize, Polls % 10 == 0, Reported);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Helpers the converter left behind go with it.
  kill(-Pid, SIGKILL);
  std::ifstream L(Log, std::ios::binary);
  ConverterMessages.assign(std::istreambuf_iterator<char>(L), {});
  if (ConverterMessages.size() > 4096) ConverterMessages.resize(4096);
  if (!WIFEXITED(Status)) {
    ConverterError = cnvErrNotStarted;
    return false;
  }
  if (WEXITSTATUS(Status) != 0) {
    ConverterError = WEXITSTATUS(Status) == 127 ? cnvErrNotStarted : WEXITSTATUS(Status);
    return false;
  }
  return true;
}

void TRVOfficeConverter::ReportInputRead(int Group, const std::filesystem::path& Input, int64_t InputSize,
                                         bool WholeGroup, int& Reported) {
  const int64_t Pos = InputReadPosition(Group, Input.string(), WholeGroup);
  if (Pos <= 0) return;
  // 100 is kept for the end: the converter has more to do once it has read everything.
  const int Percent = static_cast<int>(std::min<int64_t>(99, Pos >= InputSize ? 99 : Pos * 100 / InputSize));
  if (Percent <= Reported) return;
  Reported = Percent;
  OnConverting(*this, Percent);
}

namespace {

// Reads File into Target when it is at most Cap bytes; the error code otherwise.
int ReadCapped(const std::filesystem::path& File, int64_t Cap, std::string& Target) {
  if (File.empty()) return cnvErrNoOutput;
  std::error_code E;
  const auto Size = std::filesystem::file_size(File, E);
  if (E) return cnvErrNoOutput;
  if (static_cast<int64_t>(Size) > Cap) return cnvErrTooLarge;
  std::ifstream In(File, std::ios::binary);
  Target.assign(std::istreambuf_iterator<char>(In), {});
  if (static_cast<int64_t>(Target.size()) > Cap) return cnvErrTooLarge;
  return 0;
}

}  // namespace

bool TRVOfficeConverter::ConvertFileToRTF(const std::filesystem::path& FileName, int Index) {
  ConverterError = 0;
  ConverterMessages.clear();
  Stream.Clear();
  try {
    const auto& List = ImportConverters();
    if (Index < 0 || Index >= static_cast<int>(List.size())) {
      ConverterError = cnvErrBadIndex;
      return false;
    }
    if (OnConverting) OnConverting(*this, 0);
    const TScopeGuard Ended([this] {
      if (OnConverted) OnConverted(*this);
    });
    TTempFolder T;
    const auto Output = T.Path / "out" / (FileName.stem().string() + ".rtf");
    // The file name goes to the converter as it is, absolute so the private working folder does not matter.
    const TRVOfficeConverterInfo& C = List[static_cast<size_t>(Index)];
    const auto& Args = PreviewMode && !C.PreviewArgs.empty() ? C.PreviewArgs : C.ImportArgs;
    if (!Run(C, Args, std::filesystem::absolute(FileName), Output, "rtf", T.Path)) return false;
    std::string Rtf;
    ConverterError = ReadCapped(OutputFile(T.Path / "out"), MaxOutputBytes, Rtf);
    if (ConverterError != 0) return false;
    Stream.WriteBuffer(Rtf.data(), static_cast<int64_t>(Rtf.size()));
    if (OnConverting) OnConverting(*this, 100);
    return true;
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "convert");
    if (ConverterError == 0) ConverterError = cnvErrNotStarted;
    return false;
  }
}

bool TRVOfficeConverter::ConvertRTFToFile(const std::filesystem::path& FileName, int Index) {
  ConverterError = 0;
  ConverterMessages.clear();
  try {
    const auto& List = ExportConverters();
    if (Index < 0 || Index >= static_cast<int>(List.size())) {
      ConverterError = cnvErrBadIndex;
      return false;
    }
    const int64_t Start = Stream.GetPosition();
    const int64_t Total = Stream.GetSize() - Start;
    // Nothing to convert writes no file: that is a failure, not a success.
    if (Total <= 0) {
      ConverterError = cnvErrNothingToExport;
      return false;
    }
    if (OnConverting) OnConverting(*this, 0);
    const TScopeGuard Ended([this] {
      if (OnConverted) OnConverted(*this);
    });
    TTempFolder T;
    const auto Input = T.Path / "in" / (FileName.stem().string() + ".rtf");
    {
      std::string Rtf(static_cast<size_t>(Total), '\0');
      Stream.ReadBuffer(Rtf.data(), Total);
      std::ofstream Out(Input, std::ios::binary);
      Out.write(Rtf.data(), static_cast<std::streamsize>(Rtf.size()));
      if (!Out) throw EWriteError(SWriteError);
    }
    std::string Ext = FileName.extension().string();
    if (!Ext.empty()) Ext.erase(0, 1);
    const auto Output = T.Path / "out" / FileName.filename();
    if (!Run(List[static_cast<size_t>(Index)], List[static_cast<size_t>(Index)].ExportArgs, Input, Output, Ext, T.Path))
      return false;
    std::string Data;
    ConverterError = ReadCapped(OutputFile(T.Path / "out"), MaxOutputBytes, Data);
    if (ConverterError != 0) return false;
    std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
    Out.write(Data.data(), static_cast<std::streamsize>(Data.size()));
    Out.close();
    if (!Out) {
      ConverterError = cnvErrNoOutput;
      return false;
    }
    if (OnConverting) OnConverting(*this, 100);
    return true;
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "convert");
    if (ConverterError == 0) ConverterError = cnvErrNotStarted;
    return false;
  }
}

bool TRVOfficeConverter::ExportDocument(const std::filesystem::path& FileName, TCustomRVData& RVData, int Index) {
  ConverterError = 0;
  Stream.Clear();
  bool Ok = false;
  try {
    if (RVData.SaveRTFToStream(Stream, "", false, 0, clWindow, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               0)) {
      Stream.SetPosition(0);
      Ok = ConvertRTFToFile(FileName, Index);
    }
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "convert");
    Ok = false;
  }
  Stream.Clear();
  return Ok;
}

}  // namespace quillamy
