// The desktop program's start as a person meets it: the real quillamy program started as a
// process with a settings, cache and documents folder of its own (new for every run), on a
// private X server (Xvfb) with a window manager (openbox), from the exec to the moment a typed
// letter is in the document. The benchmark answers the welcome screen the way a person does
// (Space presses its focused "Create blank document"), types "x" and Ctrl+S once the window
// names the new document, and the run ends when the saved file holds the letter (the save of
// a one-letter document is part of the time: save_ms is that part, typing and saving a second
// letter in the started program).
//
// Reported per program: the minimum and the median wall time of the runs, the program's own
// processor time at the moment the letter is saved (cpu_ms: user and system together, to the
// nanosecond; user_ms and sys_ms apart, in the kernel's clock ticks), the shared libraries
// mapped then, the loader's start-up statistics (LD_DEBUG=statistics: cycles in the loader and
// in relocation, relocations) and the libraries ldd lists. QUILLAMY_START_COMPARE=PROGRAM adds
// another build of the program, started in turn with this build's, run for run (cmp_ counters).
// QUILLAMY_START_RUNS sets the runs per program (at least 10, the default 12). Needs Xvfb,
// openbox, xprop and xdotool; skips with a message without them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_stats.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using quillamy::bench::Median;
using quillamy::bench::OnPath;
using Clock = std::chrono::steady_clock;

constexpr auto Patience = std::chrono::seconds(30);

double MsSince(Clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
}

// A started process; its standard output is read line by line when asked for, the rest goes
// to /dev/null. Env, when given, replaces the environment.
class TProcess {
 public:
  TProcess(const std::vector<std::string>& Args, bool ReadOutput, const std::vector<std::string>* Env = nullptr,
           int DisplayFd = -1) {
    std::vector<char*> Argv;
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    std::vector<char*> Envp;
    if (Env) {
      for (const std::string& E : *Env) Envp.push_back(const_cast<char*>(E.c_str()));
      Envp.push_back(nullptr);
    }
    int Pipe[2] = {-1, -1};
    if (ReadOutput && ::pipe2(Pipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    if (ReadOutput) posix_spawn_file_actions_adddup2(&Actions, Pipe[1], DisplayFd >= 0 ? DisplayFd : 1);
    if (!ReadOutput || DisplayFd >= 0) posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
    const int Error = posix_spawnp(&Pid_, Argv[0], &Actions, nullptr, Argv.data(), Env ? Envp.data() : environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (ReadOutput) {
      ::close(Pipe[1]);
      Out_ = Pipe[0];
    }
    if (Error != 0) {
      Pid_ = 0;
      throw std::runtime_error("cannot start " + Args[0]);
    }
  }
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;
  ~TProcess() {
    Stop();
    if (Out_ >= 0) ::close(Out_);
  }

  pid_t Pid() const { return Pid_; }

  // The next line of its output; none when it ends or says nothing before the deadline.
  std::optional<std::string> ReadLine(Clock::time_point Deadline) {
    for (;;) {
      if (const size_t End = Buffer_.find('\n'); End != std::string::npos) {
        std::string Line = Buffer_.substr(0, End);
        Buffer_.erase(0, End + 1);
        return Line;
      }
      const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now()).count();
      if (Left <= 0) return std::nullopt;
      pollfd P{Out_, POLLIN, 0};
      if (::poll(&P, 1, static_cast<int>(Left)) <= 0) continue;
      char Chunk[4096];
      const ssize_t Got = ::read(Out_, Chunk, sizeof Chunk);
      if (Got <= 0) return std::nullopt;
      Buffer_.append(Chunk, static_cast<size_t>(Got));
    }
  }

  // Waits for its end; whether it succeeded.
  bool Wait() {
    int Status = 0;
    const bool Ok = ::waitpid(Pid_, &Status, 0) == Pid_ && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    Pid_ = 0;
    return Ok;
  }

  void Stop() {
    if (Pid_ <= 0) return;
    ::kill(Pid_, SIGTERM);
    ::waitpid(Pid_, nullptr, 0);
    Pid_ = 0;
  }

 private:
  pid_t Pid_ = 0;
  int Out_ = -1;
  std::string Buffer_;
};

// Runs a program to its end; its standard output. Unless Failing, a failure raises.
std::string Output(const std::vector<std::string>& Args, bool Failing = false) {
  TProcess P(Args, true);
  std::string All;
  while (auto Line = P.ReadLine(Clock::now() + Patience)) All += *Line + "\n";
  if (!P.Wait() && !Failing) throw std::runtime_error(Args[0] + " failed");
  return All;
}

// The private X server and its window manager, for the whole benchmark program.
class TDesktop {
 public:
  TDesktop() {
    TProcess* X =
        new TProcess({"Xvfb", "-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"}, true, nullptr, 3);
    Server_.reset(X);
    const auto Number = X->ReadLine(Clock::now() + Patience);
    if (!Number || Number->empty()) throw std::runtime_error("the X server did not start");
    ::setenv("DISPLAY", (":" + *Number).c_str(), 1);
    Manager_ = std::make_unique<TProcess>(std::vector<std::string>{"openbox", "--sm-disable"}, false);
    // The window manager has claimed the screen once the root window names its check window.
    const auto Deadline = Clock::now() + Patience;
    while (Output({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") == std::string::npos) {
      if (Clock::now() > Deadline) throw std::runtime_error("the window manager did not start");
      ::usleep(20000);
    }
  }

 private:
  std::unique_ptr<TProcess> Server_, Manager_;
};

// The window's title as the window manager reads it ("" for a window gone already).
std::string WindowName(const std::string& Id) {
  const std::string Line = Output({"xprop", "-id", Id, "_NET_WM_NAME"}, true);
  const size_t Quote = Line.find('"');
  return Quote == std::string::npos ? "" : Line.substr(Quote + 1, Line.rfind('"') - Quote - 1);
}

// The window id at the end of an xprop -spy line ("... window id # 0x400006"), or "".
std::string SpiedWindow(const std::string& Line) {
  const size_t Hash = Line.rfind("# ");
  if (Hash == std::string::npos) return "";
  std::string Id = Line.substr(Hash + 2);
  if (const size_t Comma = Id.find(','); Comma != std::string::npos) Id.resize(Comma);
  return Id == "0x0" ? "" : Id;
}

std::string ReadFile(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// Waits until the saved document's text is Text (ASCII letters, stored as UTF-16, after the
// line that heads the text); false after the deadline.
bool WaitForSavedText(const fs::path& File, const std::string& Text, Clock::time_point Deadline) {
  std::string Stored = "\r\n";
  for (char C : Text) Stored += {C, '\0'};
  while (Clock::now() < Deadline) {
    if (ReadFile(File).find(Stored) != std::string::npos) return true;
    ::usleep(1000);
  }
  return false;
}

struct TCpu {
  double UserMs = 0, SystemMs = 0;  // in the clock ticks the kernel counts (10 ms here)
  double RunMs = 0;                 // user and system together to the nanosecond, of its threads
};

// The process's own processor time so far (its threads' together), from /proc.
TCpu CpuOf(pid_t Pid) {
  const std::string Stat = ReadFile("/proc/" + std::to_string(Pid) + "/stat");
  std::istringstream Fields(Stat.substr(Stat.rfind(')') + 2));
  std::string Field;
  TCpu Cpu;
  const double Tick = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
  for (int I = 3; Fields >> Field; ++I) {
    if (I == 14) Cpu.UserMs = std::stod(Field) * Tick;
    if (I == 15) {
      Cpu.SystemMs = std::stod(Field) * Tick;
      break;
    }
  }
  // The threads' own time on a processor (schedstat counts it to the nanosecond; a thread that
  // has ended is not counted: the program's threads live on).
  for (const auto& Task : fs::directory_iterator("/proc/" + std::to_string(Pid) + "/task")) {
    std::istringstream Schedstat(ReadFile(Task.path() / "schedstat"));
    double Ns = 0;
    if (Schedstat >> Ns) Cpu.RunMs += Ns / 1e6;
  }
  return Cpu;
}

// The shared libraries the process has mapped.
int MappedLibraries(pid_t Pid) {
  std::istringstream Maps(ReadFile("/proc/" + std::to_string(Pid) + "/maps"));
  std::set<std::string> Files;
  std::string Line;
  while (std::getline(Maps, Line))
    if (const size_t Slash = Line.find('/'); Slash != std::string::npos && Line.find(".so", Slash) != std::string::npos)
      Files.insert(Line.substr(Slash));
  return static_cast<int>(Files.size());
}

struct TRun {
  double WallMs = 0, SaveMs = 0;
  TCpu Cpu;
  int Libraries = 0;
};

// One start of Program in a new folder: exec, welcome screen, typing, the saved letter. With
// LoaderLog, the loader's statistics go to that file (and the run is not timed for the table).
TRun StartAndType(const std::string& Program, const fs::path& LoaderLog = {}) {
  std::string Pattern = (fs::temp_directory_path() / "quillamy-desktop-start-XXXXXX").string();
  if (!::mkdtemp(Pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  const fs::path Dir = Pattern;
  struct TRemove {
    fs::path Dir;
    ~TRemove() {
      std::error_code Ec;
      fs::remove_all(Dir, Ec);
    }
  } Remove{Dir};
  for (const char* Sub : {"home", "config", "cache", "data", "runtime", "docs"}) fs::create_directories(Dir / Sub);
  fs::permissions(Dir / "runtime", fs::perms::owner_all);
  std::vector<std::string> Env;
  const std::set<std::string> Replaced = {"HOME",
                                          "XDG_CONFIG_HOME",
                                          "XDG_CACHE_HOME",
                                          "XDG_DATA_HOME",
                                          "XDG_RUNTIME_DIR",
                                          "XDG_DOCUMENTS_DIR",
                                          "QT_QPA_PLATFORM",
                                          "LD_DEBUG",
                                          "LD_DEBUG_OUTPUT",
                                          "QUILLAMY_FONT_CACHE"};
  for (char** E = environ; *E; ++E) {
    const std::string Entry = *E;
    if (!Replaced.count(Entry.substr(0, Entry.find('=')))) Env.push_back(Entry);
  }
  for (const auto& [Name, Sub] : std::vector<std::pair<std::string, std::string>>{{"HOME", "home"},
                                                                                  {"XDG_CONFIG_HOME", "config"},
                                                                                  {"XDG_CACHE_HOME", "cache"},
                                                                                  {"XDG_DATA_HOME", "data"},
                                                                                  {"XDG_RUNTIME_DIR", "runtime"},
                                                                                  {"XDG_DOCUMENTS_DIR", "docs"}})
    Env.push_back(Name + "=" + (Dir / Sub).string());
  Env.push_back("QT_QPA_PLATFORM=xcb");
  if (!LoaderLog.empty()) {
    Env.push_back("LD_DEBUG=statistics");
    Env.push_back("LD_DEBUG_OUTPUT=" + LoaderLog.string());
  }
  const fs::path Saved = Dir / "docs" / "New document 1.qlp";

  // Told of every change of the active window from before the program starts.
  TProcess Active({"xprop", "-spy", "-root", "_NET_ACTIVE_WINDOW"}, true);
  const auto Deadline = Clock::now() + Patience;
  if (!Active.ReadLine(Deadline)) throw std::runtime_error("xprop does not follow the active window");
  const auto Start = Clock::now();
  TProcess Quillamy({Program}, false, &Env);
  bool Welcomed = false;
  std::string Main;
  while (Main.empty()) {
    const auto Line = Active.ReadLine(Deadline);
    if (!Line) throw std::runtime_error("the welcome screen and then the main window did not come up");
    const std::string Id = SpiedWindow(*Line);
    if (Id.empty()) continue;
    const std::string Name = WindowName(Id);
    if (!Welcomed && Name.find("Welcome") != std::string::npos) {
      Output({"xdotool", "key", "space"});
      Welcomed = true;
    } else if (Welcomed && Name.starts_with("Quillamy")) {
      Main = Id;
    }
  }
  // The window names the new document once it is there to type in.
  TProcess Title({"xprop", "-spy", "-id", Main, "_NET_WM_NAME"}, true);
  for (;;) {
    const auto Line = Title.ReadLine(Deadline);
    if (!Line) throw std::runtime_error("the window did not name a new document");
    if (Line->find("[New document") != std::string::npos) break;
  }
  Output({"xdotool", "key", "x", "ctrl+s"});
  if (!WaitForSavedText(Saved, "x", Deadline)) {
    std::string Found;
    for (const auto& E : fs::recursive_directory_iterator(Dir)) Found += " " + E.path().string();
    throw std::runtime_error("the typed letter was not saved; the folder has" + Found);
  }
  TRun Run;
  Run.WallMs = MsSince(Start);
  Run.Cpu = CpuOf(Quillamy.Pid());
  Run.Libraries = MappedLibraries(Quillamy.Pid());
  // The share of the time that is typing and saving, once the program is started.
  const auto Again = Clock::now();
  Output({"xdotool", "key", "y", "ctrl+s"});
  if (!WaitForSavedText(Saved, "xy", Clock::now() + Patience))
    throw std::runtime_error("the second letter was not saved");
  Run.SaveMs = MsSince(Again);
  return Run;
}

// The loader's start-up statistics, the median of five starts: cycles in the loader and in
// relocation, and the relocations done.
std::map<std::string, double> LoaderStatistics(const std::string& Program) {
  const fs::path Log = fs::temp_directory_path() / ("quillamy-desktop-start-ld-" + std::to_string(::getpid()));
  std::map<std::string, std::vector<double>> Found;
  for (int Start = 0; Start < 5; ++Start) {
    StartAndType(Program, Log);
    for (const auto& Entry : fs::directory_iterator(Log.parent_path())) {
      if (!Entry.path().filename().string().starts_with(Log.filename().string())) continue;
      std::istringstream Lines(ReadFile(Entry.path()));
      std::string Line;
      while (std::getline(Lines, Line)) {
        auto Number = [&Line](const char* After) {
          const size_t At = Line.find(After);
          return std::strtod(Line.c_str() + At + std::strlen(After), nullptr);
        };
        if (Line.find("total startup time in dynamic loader:") != std::string::npos)
          Found["ld_startup_Mcycles"].push_back(Number("loader:") / 1e6);
        else if (Line.find("time needed for relocation:") != std::string::npos)
          Found["ld_relocation_Mcycles"].push_back(Number("relocation:") / 1e6);
        else if (Line.find("number of relocations:") != std::string::npos)
          Found["ld_relocations"].push_back(Number("relocations:"));
      }
      fs::remove(Entry.path());
    }
  }
  std::map<std::string, double> Medians;
  for (const auto& [Name, Values] : Found) Medians[Name] = Median(Values);
  return Medians;
}

int LddLibraries(const std::string& Program) {
  std::istringstream Lines(Output({"ldd", Program}));
  std::string Line;
  int Count = 0;
  while (std::getline(Lines, Line)) Count += !Line.empty();
  return Count;
}

// Starts each program Runs times, in turn, after one start each that warms the system's caches;
// the counters of each, the wall time of this build's median as the iteration's.
void MeasureStarts(benchmark::State& State, const std::vector<std::pair<std::string, std::string>>& Programs,
                   int Runs) {
  std::map<std::string, std::vector<TRun>> Results;
  for (const auto& [Prefix, Program] : Programs) StartAndType(Program);  // the system's caches warm
  for (int R = 0; R < Runs; ++R)
    for (const auto& [Prefix, Program] : Programs) Results[Prefix].push_back(StartAndType(Program));
  for (const auto& [Prefix, Program] : Programs) {
    std::vector<double> Wall, Cpu, User, System, Save;
    for (const TRun& Run : Results[Prefix]) {
      Wall.push_back(Run.WallMs);
      Cpu.push_back(Run.Cpu.RunMs);
      User.push_back(Run.Cpu.UserMs);
      System.push_back(Run.Cpu.SystemMs);
      Save.push_back(Run.SaveMs);
    }
    State.counters[Prefix + "wall_ms_min"] = *std::min_element(Wall.begin(), Wall.end());
    State.counters[Prefix + "wall_ms_median"] = Median(Wall);
    State.counters[Prefix + "cpu_ms_min"] = *std::min_element(Cpu.begin(), Cpu.end());
    State.counters[Prefix + "cpu_ms_median"] = Median(Cpu);
    State.counters[Prefix + "user_ms_median"] = Median(User);
    State.counters[Prefix + "sys_ms_median"] = Median(System);
    State.counters[Prefix + "save_ms_median"] = Median(Save);
    State.counters[Prefix + "mapped_libraries"] = Results[Prefix].back().Libraries;
    State.counters[Prefix + "ldd_libraries"] = LddLibraries(Program);
    for (const auto& [Name, Value] : LoaderStatistics(Program)) State.counters[Prefix + Name] = Value;
  }
  // The iteration's time: this build's median.
  State.SetIterationTime(State.counters["wall_ms_median"] / 1000);
}

void BM_DesktopStartToTyping(benchmark::State& State) {
  for (const char* Needed : {"Xvfb", "openbox", "xprop", "xdotool"}) {
    if (!OnPath(Needed)) {
      State.SkipWithError((std::string(Needed) + " is not installed: the desktop's start is not measured").c_str());
      return;
    }
  }
  std::vector<std::pair<std::string, std::string>> Programs = {
      {"", (fs::path(QUILLAMY_TOOLS_DIR) / "quillamy").string()}};
  if (const char* Other = std::getenv("QUILLAMY_START_COMPARE"); Other && *Other) Programs.push_back({"cmp_", Other});
  const char* RunsText = std::getenv("QUILLAMY_START_RUNS");
  const int Runs = std::max(10, RunsText ? std::atoi(RunsText) : 12);
  for (auto _ : State) {
    try {
      static TDesktop Desktop;
      MeasureStarts(State, Programs, Runs);
    } catch (const std::exception& Error) {
      State.SkipWithError(Error.what());
    }
  }
}

BENCHMARK(BM_DesktopStartToTyping)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
