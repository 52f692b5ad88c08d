// The HTML importer's fuzz harness replays its seeds and kept reproducers in the test run.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "platform/base/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace quillamy {
namespace {

TEST(HtmlImportFuzzSeeds, EveryInputImportsCalmly) {
  const auto Dir = std::filesystem::path(QUILLAMY_TEST_DATA) / "html_import_fuzz";
  int Count = 0;
  for (const auto& E : std::filesystem::recursive_directory_iterator(Dir)) {
    if (!E.is_regular_file()) continue;
    SCOPED_TRACE(E.path().string());
    const std::string Bytes = ReadFileBytes(E.path());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()), 0);
    ++Count;
  }
  EXPECT_GT(Count, 10);
}

}  // namespace
}  // namespace quillamy
