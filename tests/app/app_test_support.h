// A scratch folder per test, the settings store pointed into it, and recording hosts.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/shell_utils.h"
#include "app/ui_hosts.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"
#include "platform/settings/registry.h"

namespace quillamy::test {

// Gives each test an empty folder of its own and points the settings into it. A derived fixture
// that overrides SetUp or TearDown has to call these as well.
class TScratch : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test name and process id keep parallel runs apart: CloseQuery.Decisions in process 71
    // gets quillamy_app_CloseQuery_Decisions_71.
    Dir = std::filesystem::temp_directory_path() / ("quillamy_app_" + std::string(Info->test_suite_name()) + "_" +
                                                    Info->name() + "_" + std::to_string(::getpid()));
    // A run that ended early may have left a folder under a process id that is now in use again.
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir / "config");
    SetSettingsFolder(Dir / "config");
  }
  void TearDown() override {
    // Reset first, so that the settings no longer point into the folder when it is deleted.
    SetSettingsFolder(std::nullopt);
    std::filesystem::remove_all(Dir);
  }
  std::filesystem::path Dir;
};

// Starts nothing; remembers what it was asked to start.
class TRecordingShell : public TShellHost {
 public:
  bool StartProgram(const std::string& Program, const std::vector<std::string>& Args) override {
    // Recorded before answering, so a start refused with Answer false is listed too.
    Started.emplace_back(Program, Args);
    return Answer;
  }
  std::vector<std::pair<std::string, std::vector<std::string>>> Started;
  bool Answer = true;
};

// Answers every message box with Answer and remembers the texts (as UTF-8); cancels the rest.
class TScriptedMessages : public TRVNullDialogRunner {
 public:
  TModalResult MessageBox(const std::u16string& Text, const std::u16string& Caption, TMsgDlgType Type,
                          TMsgDlgButtons) override {
    // The three lists grow together: the same index in each belongs to the same message box.
    Texts.push_back(Utf16ToUtf8(Text));
    Captions.push_back(Utf16ToUtf8(Caption));
    Types.push_back(Type);
    return Answer;
  }
  TModalResult Answer = mrNo;
  std::vector<std::string> Texts, Captions;
  std::vector<TMsgDlgType> Types;
};

// Writes every call down as one line.
class TRecordingProgress : public TProgressHost {
 public:
  void ShowStatus(const std::string& Text) override { Calls.push_back("status " + Text); }
  void ShowProgress(const std::string& Text, int Min, int Max) override {
    // The text Load with 0 and 10 gives "show Load 0..10".
    Calls.push_back("show " + Text + " " + std::to_string(Min) + ".." + std::to_string(Max));
  }
  void SetProgressPosition(int Position) override { Calls.push_back("position " + std::to_string(Position)); }
  void StepProgress() override { Calls.push_back("step"); }
  void HideProgress() override { Calls.push_back("hide"); }
  void SetBusyCursor(bool Busy) override { Calls.push_back(Busy ? "busy" : "default cursor"); }
  std::vector<std::string> Calls;
};

}  // namespace quillamy::test
