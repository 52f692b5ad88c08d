// The desktop's dialog runner with the two system pieces the formatting commands use: the
// system font dialog and the modeless colour popup dropped under a toolbar button.
#pragma once

#include <memory>

#include "commands/qt/qt_dialog_view.h"

namespace quillamy {

class TQtFormatDialogRunner : public TQtDialogRunner {
 public:
  // Face name, size and the four styles; the colour and charset stay as they were.
  bool ExecuteFontDialog(TFont& Font) override;
  // The popup deletes itself (and its model) when it closes.
  void PopupColor(std::unique_ptr<TfrmColor> Popup, const TRect* Under) override;
};

}  // namespace quillamy
