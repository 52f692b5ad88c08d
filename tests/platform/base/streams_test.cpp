/*
 * Covers streams in memory and on disk, and the helper that replaces a file as a whole or not at
 * all. The disk tests work in a folder of their own that is removed at the end. Failures are told
 * apart by class: short reads, bad seeks, files that cannot be opened and files that cannot be
 * created.
 */
#include "platform/base/streams.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/exceptions.h"

using namespace quillamy;
namespace fs = std::filesystem;

namespace {
// The process id and test name keep parallel runs apart. It can be built only inside a running
// test, because current_test_info() is null elsewhere.
struct TempDir {
  fs::path Path;
  TempDir() {
    Path = fs::temp_directory_path() / ("quillamy-streams-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a crashed run with the same process id may have left.
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~TempDir() { fs::remove_all(Path); }
};
}  // namespace

TEST(MemoryStream, ReadsWritesSeeksAndRefusesShortReads) {
  TMemoryStream M;
  M.WriteString("hello");
  EXPECT_EQ(M.GetSize(), 5);
  M.SetPosition(1);
  char Buf[4];
  // Read gives what is left, 4 of the 10 bytes asked for, while ReadString and ReadBuffer raise
  // when they cannot get everything.
  EXPECT_EQ(M.Read(Buf, 10), 4);
  EXPECT_EQ(std::string(Buf, 4), "ello");
  M.SetPosition(3);
  EXPECT_THROW(M.ReadString(3), EReadError);
  try {
    M.SetPosition(4);
    M.ReadBuffer(Buf, 2);
    FAIL();
  } catch (const EReadError& E) {
    EXPECT_STREQ(E.what(), "Stream read error");
  }
  EXPECT_THROW(M.Seek(-1, soBeginning), EStreamError);
  // Writing past the end grows the stream with zeros.
  M.Seek(7, soBeginning);
  M.WriteString("!");
  // Five bytes, zeros at 5 and 6, then "!" at 7 make 8. The length is spelled out because the
  // literal contains zero bytes.
  EXPECT_EQ(M.DataString(), std::string("hello\0\0!", 8));
  // A hostile length never allocates: it fails against what is left.
  M.SetPosition(0);
  EXPECT_THROW(M.ReadString(int64_t(1) << 60), EReadError);
}

TEST(FileStream, OpenErrorsNameTheFile) {
  TempDir D;
  try {
    TFileStream F(D.Path / "missing.bin", fmOpenRead);
    FAIL();
  } catch (const EFOpenError& E) {
    EXPECT_NE(std::string(E.what()).find("Cannot open file \""), std::string::npos);
    EXPECT_NE(std::string(E.what()).find("missing.bin"), std::string::npos);
  }
  EXPECT_THROW(TFileStream(D.Path / "no" / "such" / "dir.bin", fmCreate), EFCreateError);
  // Linux lets a folder be opened for reading, so a successful open() alone is not enough to
  // accept the path.
  EXPECT_THROW(TFileStream(D.Path, fmOpenRead), EFOpenError);
}

TEST(AtomicWrite, ReplacesTheFileOnlyWhenTheWriterSucceeds) {
  TempDir D;
  const fs::path Target = D.Path / "doc.pdf";
  WriteFileAtomically(Target, std::string("first"));
  EXPECT_EQ(ReadFileBytes(Target), "first");

  // The writer fails after it has already written something, so the old content survives only if
  // those bytes went somewhere other than the target.
  EXPECT_THROW(WriteFileAtomically(Target,
                                   [](TStream& S) {
                                     S.WriteString("half of the second");
                                     throw EWriteError("disk full");
                                   }),
               EWriteError);
  EXPECT_EQ(ReadFileBytes(Target), "first");
  // No temporary file is left behind.
  int Files = 0;
  for ([[maybe_unused]] auto& E : fs::directory_iterator(D.Path)) ++Files;
  // Only the target itself may remain.
  EXPECT_EQ(Files, 1);

  TMemoryStream M("second");
  M.SaveToFile(Target);
  EXPECT_EQ(ReadFileBytes(Target), "second");
  TMemoryStream Back;
  Back.LoadFromFile(Target);
  EXPECT_EQ(Back.DataString(), "second");
}

TEST(AtomicWrite, FailsCleanlyInAMissingFolder) {
  TempDir D;
  EXPECT_THROW(WriteFileAtomically(D.Path / "nope" / "x.txt", std::string("x")), EFCreateError);
}
