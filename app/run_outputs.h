// The files one run of the publisher writes, put in place together: every writer writes into a
// staging folder beside its target, and only when every output has been written are they
// renamed over their targets; outputs that are not regular files (standard output, a device,
// a FIFO, a terminal) are written last, after all the rest has succeeded. What is not
// committed is removed, also when SIGINT or SIGTERM ends the run.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/interrupt_cleanup.h"

namespace quillamy {

class TRunOutputs {
 public:
  TRunOutputs() = default;
  ~TRunOutputs();
  TRunOutputs(const TRunOutputs&) = delete;
  TRunOutputs& operator=(const TRunOutputs&) = delete;

  // Registers Target ("-" is standard output) and answers the name its writer is to write.
  // Files the writer adds beside it (an HTML page's pictures) go in place with it. Raises
  // std::runtime_error with the reason (a folder, a missing or unwritable folder, a second
  // output to the same file).
  std::filesystem::path Stage(const std::filesystem::path& Target);

  // Files written beside Target whose names start with Prefix may replace files of those
  // names (a page's own earlier pictures); any other existing file is never replaced.
  void AllowReplacing(const std::filesystem::path& Target, const std::string& Prefix);

  // Whether an output goes to the program's standard output.
  bool WritesStandardOutput() const;

  // Puts everything in place; raises std::runtime_error naming the target and the reason, and
  // leaves the targets not yet replaced as they were.
  void Commit();

 private:
  struct TFolder {
    std::filesystem::path Real;     // the targets' folder
    std::filesystem::path Staging;  // the private folder beside them
    std::vector<std::string> Prefixes;
    TInterruptCleanup Cleanup;
  };
  struct TOutput {
    std::filesystem::path Target;  // as given
    std::filesystem::path File;    // the file a rename replaces, or the direct target
    std::filesystem::path Staged;
    bool Direct = false;
    bool Stdout = false;
    size_t Folder = 0;
  };
  TFolder& FolderFor(const std::filesystem::path& Real);
  void CommitFolder(TFolder& F, size_t Index);

  std::vector<std::unique_ptr<TFolder>> Folders_;
  std::vector<TOutput> Outputs_;
};

}  // namespace quillamy
