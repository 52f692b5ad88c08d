// Small helpers the process benchmarks share: the median of a set of timings, and whether a
// program is on the path.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace quillamy::bench {

inline double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const size_t N = Values.size();
  return N == 0 ? 0 : N % 2 ? Values[N / 2] : (Values[N / 2 - 1] + Values[N / 2]) / 2;
}

inline bool OnPath(const std::string& Program) {
  const char* Path = std::getenv("PATH");
  std::stringstream Folders(Path ? Path : "");
  std::string Folder;
  while (std::getline(Folders, Folder, ':'))
    if (!Folder.empty() && ::access((std::filesystem::path(Folder) / Program).c_str(), X_OK) == 0) return true;
  return false;
}

}  // namespace quillamy::bench
