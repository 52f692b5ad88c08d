// A folder of one test's own for the files it writes: made anew under the system's temporary
// folder with a name no other run shares (test programs run side by side, and so do the test
// runs of several checkouts), and removed with what it holds when the test ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quillamy::testing {

class TTestFolder {
 public:
  TTestFolder() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "quillamy_test_XXXXXX").string();
    if (!::mkdtemp(Pattern.data())) throw std::runtime_error("cannot make a test folder under " + Pattern);
    Path_ = Pattern;
  }
  ~TTestFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(Path_, Ignored);
  }
  TTestFolder(const TTestFolder&) = delete;
  TTestFolder& operator=(const TTestFolder&) = delete;

  const std::filesystem::path& Path() const { return Path_; }
  std::filesystem::path operator/(const std::string& Name) const { return Path_ / Name; }

 private:
  std::filesystem::path Path_;
};

}  // namespace quillamy::testing
