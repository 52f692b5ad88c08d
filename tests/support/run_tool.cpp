/*
 * Runs a shell command to its end for its exit code and output, and quotes paths for use in such
 * commands.
 */
#include "tests/support/run_tool.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace quillamy::testing {

TToolResult RunTool(const std::string& Command) {
  TToolResult R;
  FILE* P = ::popen((Command + " 2>&1").c_str(), "r");
  if (!P) return R;
  std::array<char, 4096> Buf;
  size_t N;
  while ((N = std::fread(Buf.data(), 1, Buf.size(), P)) > 0) R.Output.append(Buf.data(), N);
  const int Status = ::pclose(P);
  // A tool killed by a signal has no exit code and gets -1, as when popen fails.
  R.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return R;
}

std::string Quote(const std::filesystem::path& P) {
  std::string S = "'";
  for (char C : P.string()) S += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return S + "'";
}

}  // namespace quillamy::testing
