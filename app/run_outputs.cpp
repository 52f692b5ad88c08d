#include "app/run_outputs.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/base/atomic_file_stream.h"
#include "platform/base/staging_owner.h"
#include "platform/base/streams.h"

namespace quillamy {

namespace fs = std::filesystem;

namespace {

EOutputFailure Failure(const std::string& Reason) { return EOutputFailure(Reason); }

bool SameNode(const struct stat& A, const struct stat& B) { return A.st_dev == B.st_dev && A.st_ino == B.st_ino; }

// The device that discards what is written to it (/dev/null, or a node of its numbers).
bool IsNullDevice(const struct stat& A) { return S_ISCHR(A.st_mode) && major(A.st_rdev) == 1 && minor(A.st_rdev) == 3; }

fs::path MakeFolder(const fs::path& In, const std::string& Name) {
  // What runs that could not clean up left here goes first.
  RemoveLeftoverFolders(In, Name);
  std::string Template = (In / (Name + "-XXXXXX")).string();
  if (!::mkdtemp(Template.data()))
    throw Failure("cannot make a temporary folder in " + In.string() + ": " + std::strerror(errno));
  MarkFolderOwned(Template);
  return Template;
}

}  // namespace

TRunOutputs::~TRunOutputs() {
  for (const auto& F : Folders_) {
    std::error_code Ignored;
    fs::remove_all(F->Root, Ignored);
  }
}

TRunOutputs::TFolder& TRunOutputs::FolderFor(const fs::path& Real) {
  for (const auto& F : Folders_)
    if (F->Real == Real) return *F;
  auto F = std::make_unique<TFolder>();
  F->Real = Real;
  // A hidden folder beside the targets, so that the final renames stay on one file system;
  // the outputs that are written directly wait in a private folder of the system's.
  F->Root =
      Real.empty() ? MakeFolder(fs::temp_directory_path(), "quillamy-publish") : MakeFolder(Real, ".quillamy-publish");
  F->Cleanup = TInterruptCleanup(F->Root);
  // The outputs wait in a folder of their own, apart from the owner's record.
  F->Staging = F->Root / "files";
  if (::mkdir(F->Staging.c_str(), 0700) != 0) {
    const std::string Why = std::strerror(errno);
    std::error_code Ignored;
    fs::remove_all(F->Root, Ignored);
    throw Failure("cannot make a temporary folder in " + F->Root.string() + ": " + Why);
  }
  Folders_.push_back(std::move(F));
  return *Folders_.back();
}

fs::path TRunOutputs::Stage(const fs::path& Target) {
  TOutput O;
  O.Target = Target;
  if (Target == "-") {
    O.Direct = O.Stdout = true;
  } else {
    std::error_code Ec;
    if (fs::is_directory(Target, Ec)) throw Failure("is a folder");
    struct stat Linked;
    if (::stat(Target.c_str(), &Linked) != 0 && errno == ELOOP) throw Failure(std::strerror(ELOOP));
    const TOutputTarget T = ResolveOutputTarget(Target);
    O.Direct = T.Direct;
    O.File = T.File;
    if (O.Direct) {
      struct stat A, B;
      if (::stat(Target.c_str(), &A) == 0) {
        O.Stdout = ::fstat(STDOUT_FILENO, &B) == 0 && SameNode(A, B);
        O.Kept = !IsNullDevice(A);
        O.Device = A.st_dev;
        O.Inode = A.st_ino;
      }
      // Two outputs into one stream (standard output, a terminal, a FIFO by two names) are
      // neither; the null device keeps nothing to mix.
      for (const TOutput& Other : Outputs_)
        if (O.Kept && Other.Kept && Other.Device == O.Device && Other.Inode == O.Inode)
          throw EOutputClash(O.Stdout ? "two outputs would be written to standard output"
                                      : "two outputs would be written to this one file");
    } else {
      const fs::path Folder = O.File.parent_path().empty() ? fs::path(".") : O.File.parent_path();
      if (!fs::is_directory(Folder, Ec)) throw Failure("the folder " + Folder.string() + " does not exist");
      if (::access(Folder.c_str(), W_OK | X_OK) != 0)
        throw Failure("cannot write into the folder " + Folder.string() + ": " + std::strerror(errno));
      const fs::path Absolute = fs::absolute(O.File, Ec).lexically_normal();
      for (const TOutput& Other : Outputs_)
        if (!Other.Direct && fs::absolute(Other.File, Ec).lexically_normal() == Absolute)
          throw EOutputClash("two outputs would be written to this one file");
    }
  }
  // "-" asks for standard output: another output there with it (by "-" or by the name of the
  // file standard output is) would make one stream of two, which is neither.
  for (const TOutput& Other : Outputs_)
    if (O.Stdout && Other.Stdout && (Target == "-" || Other.Target == "-"))
      throw EOutputClash("two outputs would be written to standard output");
  if (O.Direct) {
    FolderFor(fs::path());
    for (size_t I = 0; I < Folders_.size(); ++I)
      if (Folders_[I]->Real.empty()) O.Folder = I;
    // Each in a folder of its own: anything a writer puts beside it is seen at once.
    const fs::path Own = Folders_[O.Folder]->Staging / std::to_string(Outputs_.size());
    std::error_code Ec;
    if (!fs::create_directory(Own, Ec) || Ec)
      throw Failure("cannot make a temporary folder in " + Folders_[O.Folder]->Staging.string() + ": " +
                    (Ec ? Ec.message() : std::string("it exists")));
    O.Staged = Own / (Target == "-" ? fs::path("output") : Target.filename());
  } else {
    const fs::path Real = fs::absolute(O.File).parent_path();
    TFolder& F = FolderFor(Real);
    for (size_t I = 0; I < Folders_.size(); ++I)
      if (Folders_[I].get() == &F) O.Folder = I;
    O.Staged = F.Staging / O.File.filename();
  }
  Outputs_.push_back(O);
  return O.Staged;
}

bool TRunOutputs::WritesStandardOutput() const {
  for (const TOutput& O : Outputs_)
    if (O.Stdout) return true;
  return false;
}

void TRunOutputs::Commit() {
  // Everything is checked before the first target is replaced.
  std::error_code Ec;
  for (const TOutput& O : Outputs_)
    if (!fs::is_regular_file(O.Staged, Ec)) throw Failure(O.Target.string() + ": was not written");
  for (size_t I = 0; I < Folders_.size(); ++I) {
    const TFolder& F = *Folders_[I];
    if (F.Real.empty()) {
      for (const TOutput& O : Outputs_)
        if (O.Direct && std::distance(fs::directory_iterator(O.Staged.parent_path()), fs::directory_iterator()) != 1)
          throw Failure(O.Target.string() + ": the files that go beside it (pictures) need a folder: name a file");
      continue;
    }
    for (const auto& E : fs::directory_iterator(F.Staging)) {
      const std::string Name = E.path().filename().string();
      bool Main = false;
      for (const TOutput& O : Outputs_)
        if (!O.Direct && O.Staged == E.path()) Main = true;
      // An entry that is there, a symbolic link too (dangling or not), is never replaced by one
      // of ours: only the same content again in a file (a style sheet that pages share).
      const fs::file_status There = fs::symlink_status(F.Real / Name, Ec);
      if (Main || !fs::exists(There)) continue;
      bool Allowed = false;
      if (fs::is_regular_file(There) && fs::file_size(F.Real / Name, Ec) == E.file_size(Ec))
        Allowed = ReadFileBytes(F.Real / Name) == ReadFileBytes(E.path());
      if (!Allowed) throw Failure((F.Real / Name).string() + ": would be replaced, but this run did not write it");
    }
  }
  for (size_t I = 0; I < Folders_.size(); ++I)
    if (!Folders_[I]->Real.empty()) CommitFolder(*Folders_[I], I);
  for (const TOutput& O : Outputs_) {
    if (!O.Direct) continue;
    try {
      const std::string Bytes = ReadFileBytes(O.Staged);
      if (O.Stdout)
        WriteAllToDescriptor(STDOUT_FILENO, Bytes, O.Target == "-" ? "standard output" : O.Target.string());
      else
        WriteDirectly(O.Target, Bytes);
    } catch (const std::exception& E) {
      throw Failure(O.Target.string() + ": " + E.what());
    }
  }
}

void TRunOutputs::CommitFolder(TFolder& F, size_t Index) {
  std::vector<fs::path> Staged;
  for (const auto& E : fs::directory_iterator(F.Staging)) Staged.push_back(E.path());
  for (const fs::path& S : Staged) {
    fs::path To = F.Real / S.filename();
    const TOutput* Main = nullptr;
    for (const TOutput& O : Outputs_)
      if (O.Folder == Index && !O.Direct && O.Staged == S) Main = &O;
    if (Main) To = Main->File;
    // A file that is replaced keeps its permissions.
    struct stat St;
    if (::stat(To.c_str(), &St) == 0 && S_ISREG(St.st_mode)) ::chmod(S.c_str(), St.st_mode & 07777);
    if (::rename(S.c_str(), To.c_str()) != 0)
      throw Failure((Main ? Main->Target : To).string() + ": cannot put the file in place: " + std::strerror(errno));
  }
}

}  // namespace quillamy
