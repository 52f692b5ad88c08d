// The files one run of the publisher writes, put in place together: every writer writes into a
// staging folder beside its target, and only when every output has been written are they
// renamed over their targets; outputs that are not regular files (standard output, a device,
// a FIFO, a terminal) are written last, after all the rest has succeeded. What is not
// committed is removed, also when a signal ends the run; a folder that a run could not remove
// (it was killed) goes in a later run.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/base/interrupt_cleanup.h"

namespace quillamy {

// A reason from the system (a full disk, a closed pipe, a missing folder) or a clash of the
// run's own outputs: never a fault of the program, and a failure of the system to the one
// classifier (ClassifyFailure).
class EOutputFailure : public Exception, public ESystemError {
 public:
  explicit EOutputFailure(const std::string& Reason) : Exception(Reason) {}
};

// Two outputs of the run named alike: the run's arguments are wrong, the system is not at fault.
class EOutputClash : public EOutputFailure {
 public:
  using EOutputFailure::EOutputFailure;
};

class TRunOutputs {
 public:
  TRunOutputs() = default;
  ~TRunOutputs();
  TRunOutputs(const TRunOutputs&) = delete;
  TRunOutputs& operator=(const TRunOutputs&) = delete;

  // Registers Target ("-" is standard output) and answers the name its writer is to write.
  // Files the writer adds beside it (an HTML page's pictures) go in place with it. Raises
  // EOutputFailure with the reason (a folder, a missing or unwritable folder), EOutputClash
  // for a second output to the same file (by name, or a device, FIFO or terminal by its node:
  // two outputs would make one stream of two), or to standard output when one of them is "-".
  std::filesystem::path Stage(const std::filesystem::path& Target);

  // Whether an output goes to the program's standard output.
  bool WritesStandardOutput() const;

  // Puts everything in place; raises EOutputFailure naming the target and the reason, and
  // leaves the targets not yet replaced as they were.
  void Commit();

 private:
  struct TFolder {
    std::filesystem::path Real;     // the targets' folder
    std::filesystem::path Root;     // the private folder beside them
    std::filesystem::path Staging;  // where the outputs wait, inside it
    TInterruptCleanup Cleanup;
  };
  struct TOutput {
    std::filesystem::path Target;  // as given
    std::filesystem::path File;    // the file a rename replaces, or the direct target
    std::filesystem::path Staged;
    bool Direct = false;
    bool Stdout = false;
    bool Kept = false;  // a direct target that keeps what it is given (all but the null device)
    dev_t Device = 0;   // a direct target's node
    ino_t Inode = 0;
    size_t Folder = 0;
  };
  TFolder& FolderFor(const std::filesystem::path& Real);
  void CommitFolder(TFolder& F, size_t Index);

  std::vector<std::unique_ptr<TFolder>> Folders_;
  std::vector<TOutput> Outputs_;
};

}  // namespace quillamy
