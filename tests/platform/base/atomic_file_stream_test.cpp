/*
 * Exercises a stream that collects output in a temporary file and puts it in the target's place on
 * Commit. Until then the target keeps its old content, and a stream that is destroyed or discarded
 * uncommitted leaves no file behind. WriteFileAtomically is tested for the same promise, including
 * targets that are links, devices or pipes. Each test works in its own folder and counts the
 * entries there to catch leftovers.
 */
#include "platform/base/atomic_file_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/base/exceptions.h"

using namespace quillamy;
namespace fs = std::filesystem;

namespace {
// Process id and test name keep parallel runs apart. Construct it inside a running test, since
// current_test_info() is null elsewhere. Declare it before any stream, so that the stream is
// destroyed first and the folder last.
struct TempDir {
  fs::path Path;
  TempDir() {
    Path = fs::temp_directory_path() / ("quillamy-atomic-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left, which would upset the entry
    // counts.
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TempDir() { fs::remove_all(Path); }
  // Counts direct entries only: a subfolder or a link counts as one, and its contents are not
  // visited.
  int Files() const { return static_cast<int>(std::distance(fs::directory_iterator(Path), fs::directory_iterator())); }
};
}  // namespace

TEST(AtomicFileStream, ReplacesTheTargetOnlyOnCommit) {
  TempDir D;
  const fs::path Target = D.Path / "out.pdf";
  WriteFileAtomically(Target, std::string("old"));
  {
    TAtomicFileStream S(Target);
    S.WriteString("new ");
    EXPECT_EQ(S.GetPosition(), 4);
    // What was written goes to the disk ahead of the commit, still not in the target's place.
    S.FlushWritten();
    EXPECT_EQ(S.GetPosition(), 4);
    EXPECT_EQ(ReadFileBytes(S.TempName()), "new ");
    EXPECT_EQ(ReadFileBytes(Target), "old");
    std::string Big(100000, 'x');  // larger than the buffer: written through
    S.WriteString(Big);
    S.WriteString("tail");
    // 4 + 100000 + 4: the position counts buffered bytes as well as those already written.
    EXPECT_EQ(S.GetPosition(), 100008);
    EXPECT_EQ(ReadFileBytes(Target), "old");
    // The target and the temporary file, which therefore sits in the same folder.
    EXPECT_EQ(D.Files(), 2);
    S.Commit();
  }
  const std::string Out = ReadFileBytes(Target);
  EXPECT_EQ(Out.size(), 100008u);
  EXPECT_EQ(Out.substr(0, 4), "new ");
  EXPECT_EQ(Out.substr(Out.size() - 4), "tail");
  EXPECT_EQ(D.Files(), 1);
}

TEST(AtomicFileStream, DroppingItLeavesTheTargetAndNoTemporaryFile) {
  TempDir D;
  const fs::path Target = D.Path / "out.pdf";
  { TAtomicFileStream S(Target); }
  EXPECT_EQ(D.Files(), 0);
  WriteFileAtomically(Target, std::string("old"));
  {
    TAtomicFileStream S(Target);
    S.WriteString("partial");
  }
  EXPECT_EQ(ReadFileBytes(Target), "old");
  EXPECT_EQ(D.Files(), 1);
}

TEST(AtomicFileStream, SeeksAndReadsSeeWhatWasBuffered) {
  TempDir D;
  TAtomicFileStream S(D.Path / "f");
  S.WriteString("abcdef");
  EXPECT_EQ(S.GetSize(), 6);
  S.SetPosition(2);
  EXPECT_EQ(S.ReadString(2), "cd");
  // Reading "cd" from position 2 left the position at 4, so this overwrites "ef" and the size
  // stays 6.
  S.WriteString("XY");
  S.SetPosition(0);
  EXPECT_EQ(S.ReadString(6), "abcdXY");
  S.Discard();
  EXPECT_THROW(S.WriteString("z"), EWriteError);
  EXPECT_THROW(S.FlushWritten(), EWriteError);
  // The stream is still in scope here, so it was Discard, not the destructor, that removed the
  // file.
  EXPECT_EQ(D.Files(), 0);
}

TEST(AtomicFileStream, CannotBeMadeInAMissingFolder) {
  TempDir D;
  EXPECT_THROW(TAtomicFileStream(D.Path / "missing" / "f"), EFCreateError);
  EXPECT_THROW(TAtomicFileStream(""), EFCreateError);
  // Appending an empty path leaves a trailing separator and so no file name.
  EXPECT_THROW(TAtomicFileStream(D.Path / ""), EFCreateError);
  EXPECT_THROW(TAtomicFileStream(D.Path / ".."), EFCreateError);
  EXPECT_EQ(D.Files(), 0);
}

// A symbolic link at the target's name is written through: the file it names gets the new
// content (atomically, in its own folder), or is created when the link dangles; the link stays.
TEST(AtomicFileStream, ASymbolicLinkIsWrittenThrough) {
  TempDir D;
  fs::create_directory(D.Path / "real");
  const fs::path Victim = D.Path / "real" / "named.txt";
  WriteFileAtomically(Victim, std::string("old"));
  fs::permissions(Victim, fs::perms::owner_read | fs::perms::owner_write);
  const struct {
    const char* Link;
    fs::path To;
  } Cases[] = {{"link.pdf", Victim},
               {"dangling.pdf", D.Path / "real" / "created.txt"},
               {"relative.pdf", fs::path("real") / "named.txt"}};
  for (const auto& C : Cases) {
    fs::create_symlink(C.To, D.Path / C.Link);
    WriteFileAtomically(D.Path / C.Link, std::string("new ") + C.Link);
    EXPECT_TRUE(fs::is_symlink(D.Path / C.Link)) << C.Link;
    EXPECT_EQ(ReadFileBytes(D.Path / C.Link), std::string("new ") + C.Link) << C.Link;
  }
  // The first and third links both replaced this file, and its permissions had to survive each
  // time.
  EXPECT_EQ(fs::status(Victim).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The folder "real" and the three links; a temporary file left beside a link would raise the
  // count.
  EXPECT_EQ(D.Files(), 4);
}

// A target that is not a regular file is written directly and never replaced; a FIFO that
// nobody reads is an error, not a wait.
TEST(AtomicFileStream, ADeviceOrFifoIsWrittenDirectly) {
  TempDir D;
  WriteFileAtomically("/dev/null", std::string("gone"));
  struct stat St;
  ASSERT_EQ(::stat("/dev/null", &St), 0);
  EXPECT_TRUE(S_ISCHR(St.st_mode));
  const fs::path Fifo = D.Path / "fifo";
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  // Caught by hand rather than with EXPECT_THROW because the message is checked too.
  try {
    WriteFileAtomically(Fifo, std::string("x"));
    ADD_FAILURE() << "no error";
  } catch (const EWriteError& E) {
    EXPECT_NE(std::string(E.what()).find("No program reads from it"), std::string::npos) << E.what();
  }
  EXPECT_TRUE(fs::is_fifo(Fifo));
  EXPECT_EQ(D.Files(), 1);
}
