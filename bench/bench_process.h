// Running a program of the build as the process benchmarks do: its output (and with QuietErrors
// its errors) to /dev/null, and the resources it used; the folder their files go to.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace quillamy::bench {

// The program's resource use; it must end with status Expected, else the benchmark fails.
inline rusage RunProgram(const std::vector<std::string>& Args, int Expected = 0, bool QuietErrors = false) {
  std::vector<char*> Argv;
  for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
  if (QuietErrors) posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t Pid = 0;
  const int Error = posix_spawnp(&Pid, Argv[0], &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  if (Error != 0) throw std::runtime_error("cannot start " + Args[0]);
  int Status = 0;
  rusage Usage{};
  if (wait4(Pid, &Status, 0, &Usage) != Pid || !WIFEXITED(Status) || WEXITSTATUS(Status) != Expected)
    throw std::runtime_error(Args[0] + " failed");
  return Usage;
}

// A new folder in the temporary folder, named Prefix and six characters more.
inline std::filesystem::path MakeTemporaryFolder(const std::string& Prefix) {
  std::string Pattern = (std::filesystem::temp_directory_path() / (Prefix + "XXXXXX")).string();
  if (!mkdtemp(Pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  return Pattern;
}

// User and system time together.
inline double CpuSecondsOf(const rusage& Usage) {
  return static_cast<double>(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
         static_cast<double>(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace quillamy::bench
