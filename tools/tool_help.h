// Every tool answers --help (or -h) with its usage on standard output and does nothing else:
// no folder is made and no file read or written.
#pragma once

#include <cstdio>
#include <cstring>

namespace quillamy {

inline bool AnswersHelp(int Argc, char** Argv, const char* Usage) {
  for (int I = 1; I < Argc; ++I)
    if (std::strcmp(Argv[I], "--help") == 0 || std::strcmp(Argv[I], "-h") == 0) {
      std::printf("%s\n", Usage);
      return true;
    }
  return false;
}

}  // namespace quillamy
