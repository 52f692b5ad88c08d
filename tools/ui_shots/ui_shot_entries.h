// The dialogs ui-shots renders: one line each, a name (the PNG's, by custom the dialog's class)
// and a function that makes the dialog's model as a command would before showing it (created,
// so FormCreate has run, then initialised), plus an optional step that sets what it shows.
// The model is made anew for every language, after the language was switched.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QWidget;

namespace quillamy {

class TfrmRVBase;

struct TUiShotEntry {
  std::string Name;
  std::function<std::unique_ptr<TfrmRVBase>()> Make;
  std::function<void(TfrmRVBase&)> Setup = nullptr;
  // A window of the desktop program rather than a dialog: it shows itself and answers its picture.
  std::function<QImage()> Shoot = nullptr;
  // A window that is no form's view (the print preview): shows it, hands it to Use (which
  // pictures it or checks its texts against the command messages) and closes it.
  std::function<void(const std::function<void(QWidget&)>& Use)> ShowWindow = nullptr;
};

const std::vector<TUiShotEntry>& UiShotEntries();

// A model of dialog class T made without arguments, for a class whose constructor leaves
// FormCreate to its opener (running it twice would mirror a right-to-left dialog back).
template <typename T>
std::unique_ptr<TfrmRVBase> MakeForm() {
  auto Form = std::make_unique<T>();
  Form->FormCreate();
  return Form;
}

}  // namespace quillamy
