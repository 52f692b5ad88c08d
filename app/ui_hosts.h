// What the shell's drivers need of a user interface besides the dialog runner (message boxes,
// dialogs and prompts): the status bar and progress bar and the busy cursor. The desktop
// program implements it with its main window; the publisher and the tests with headless hosts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "commands/dialog_runner.h"

namespace quillamy {

class TProgressHost {
 public:
  virtual ~TProgressHost() = default;
  // Panel 0 of the status bar.
  virtual void ShowStatus(const std::string& Text) = 0;
  // The status text with a progress bar running from Min to Max.
  virtual void ShowProgress(const std::string& Text, int Min, int Max) = 0;
  virtual void SetProgressPosition(int Position) = 0;
  virtual void StepProgress() = 0;
  virtual void HideProgress() = 0;
  virtual void SetBusyCursor(bool Busy) = 0;
};

// Reports nothing.
class TNullProgressHost : public TProgressHost {
 public:
  void ShowStatus(const std::string&) override {}
  void ShowProgress(const std::string&, int, int) override {}
  void SetProgressPosition(int) override {}
  void StepProgress() override {}
  void HideProgress() override {}
  void SetBusyCursor(bool) override {}
};

// The shell's open and save dialogs, asked of the dialog runner. Filter as
// "Description (*.ext)|*.ext"; DefaultExt with its dot. Each answers nullopt when cancelled.
std::optional<std::filesystem::path> OpenFileDialog(TRVDialogRunner& Dialogs, const std::u16string& Filter,
                                                    const std::string& DefaultExt,
                                                    const std::filesystem::path& InitialDir);
std::optional<std::filesystem::path> SaveFileDialog(TRVDialogRunner& Dialogs, const std::u16string& Filter,
                                                    const std::string& DefaultExt,
                                                    const std::filesystem::path& FileName,
                                                    const std::filesystem::path& InitialDir);

}  // namespace quillamy
