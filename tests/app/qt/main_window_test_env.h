// The scratch world a desktop-window test starts the program in: its own configuration and
// documents folders (through the XDG variables, restored afterwards) and a program folder
// whose Langs are the project's language files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/qt/startup.h"
#include "platform/settings/registry.h"
#include "tests/support/qt_test_app.h"

namespace quillamy::test {

class TMainWindowEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    QtTestApp();
    static const bool Registered = [] {
      RegisterProgramParts();
      return true;
    }();
    (void)Registered;
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    const char* Inherited = InheritVariable ? std::getenv(InheritVariable) : nullptr;
    Inherited_ = Inherited != nullptr;
    Dir = Inherited_ ? std::filesystem::path(Inherited)
                     : std::filesystem::temp_directory_path() / ("quillamy_" + std::string(Info->test_suite_name()) +
                                                                 "_" + Info->name() + "_" + std::to_string(::getpid()));
    Docs = Dir / "docs";
    Exe = Dir / "exe";
    if (!Inherited_) {
      std::filesystem::remove_all(Dir);
      for (const std::filesystem::path& P : {Dir / "config", Docs, Exe}) std::filesystem::create_directories(P);
      std::filesystem::create_directory_symlink(QUILLAMY_LANGS_DIR, Exe / "Langs");
    }
    SaveEnv("XDG_CONFIG_HOME", (Dir / "config").string());
    SaveEnv("XDG_DOCUMENTS_DIR", Docs.string());
    SetSettingsFolder(std::nullopt);
  }
  // A fixture that owns a window closes it first, then calls this.
  void TearDown() override {
    QtSettle();
    for (const auto& [Name, Value] : SavedEnv) {
      if (Value) {
        setenv(Name.c_str(), Value->c_str(), 1);
      } else {
        unsetenv(Name.c_str());
      }
    }
    if (!Inherited_) std::filesystem::remove_all(Dir);
  }
  void SaveEnv(const std::string& Name, const std::string& Value) {
    const char* Old = std::getenv(Name.c_str());
    SavedEnv.emplace_back(Name, Old ? std::optional<std::string>(Old) : std::nullopt);
    setenv(Name.c_str(), Value.c_str(), 1);
  }

  std::filesystem::path Dir, Docs, Exe;
  // A test run by another test in a new process names the variable through which it is given
  // its parent's scratch folder; it uses that folder as it is and leaves it in place.
  const char* InheritVariable = nullptr;

 private:
  bool Inherited_ = false;
  std::vector<std::pair<std::string, std::optional<std::string>>> SavedEnv;
};

}  // namespace quillamy::test
