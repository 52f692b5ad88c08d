// What the shell's drivers need of a user interface, as small interfaces: the status bar and
// progress bar, the busy cursor, message boxes and the file and text prompts. The desktop
// program implements them with windows; the publisher and the tests with headless hosts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/host/message_host.h"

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

// The shared open and save dialogs and the text prompt. Each answers nullopt when cancelled.
class TDialogHost {
 public:
  virtual ~TDialogHost() = default;
  // Filter as "Description (*.ext)|*.ext"; DefaultExt with its dot.
  virtual std::optional<std::filesystem::path> OpenFile(const std::string& Filter, const std::string& DefaultExt,
                                                        const std::filesystem::path& InitialDir) = 0;
  virtual std::optional<std::filesystem::path> SaveFile(const std::string& Filter, const std::string& DefaultExt,
                                                        const std::filesystem::path& FileName,
                                                        const std::filesystem::path& InitialDir) = 0;
  virtual std::optional<std::string> InputText(const std::string& Caption, const std::string& Prompt,
                                               const std::string& Value) = 0;
};

}  // namespace quillamy
