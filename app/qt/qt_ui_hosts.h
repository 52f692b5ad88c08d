// The shell's dialog and message hosts on Qt: the commands' dialog runner's file dialogs and
// message boxes (titled by the application), and a text prompt.
#pragma once

#include "app/ui_hosts.h"
#include "commands/qt/qt_dialog_view.h"

namespace quillamy {

class TQtUiHost : public TDialogHost, public TMessageHost {
 public:
  std::optional<std::filesystem::path> OpenFile(const std::string& Filter, const std::string& DefaultExt,
                                                const std::filesystem::path& InitialDir) override;
  std::optional<std::filesystem::path> SaveFile(const std::string& Filter, const std::string& DefaultExt,
                                                const std::filesystem::path& FileName,
                                                const std::filesystem::path& InitialDir) override;
  std::optional<std::string> InputText(const std::string& Caption, const std::string& Prompt,
                                       const std::string& Value) override;
  TModalResult MessageBox(const std::string& Text, const std::string& Caption, TMsgDlgType Type,
                          TMsgDlgButtons Buttons) override;
  TQtDialogRunner& Runner() { return Runner_; }

 private:
  TQtDialogRunner Runner_;
};

}  // namespace quillamy
