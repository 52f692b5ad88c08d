// ui-shots OUTDIR [--lang NAME] [--only NAME]: renders the dialogs of the entry table offscreen
// into PNG files named NAME.LANGUAGE.png, in English (US), German and Persian (mirrored), or in
// the one language named; prints one line per picture (file, width, height).
#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "commands/color_popup.h"
#include "commands/language_registry.h"
#include "commands/qt/qt_dialog_view.h"
#include "tools/tool_help.h"
#include "tools/ui_shots/ui_shot_entries.h"

namespace quillamy {
namespace {

constexpr const char* Usage =
    "usage: ui-shots OUTDIR [--lang NAME] [--only NAME]\n"
    "Renders each dialog of its table into OUTDIR/NAME.LANGUAGE.png, in English (US), German and\n"
    "Persian, or only in the language named (a command language's name, e.g. \"Russian\"), and\n"
    "only the dialog named with --only.";

int Fail(const std::string& Why) {
  std::fprintf(stderr, "ui-shots: %s\n", Why.c_str());
  return 1;
}

std::string FileTag(const std::string& Language) {
  std::string Tag;
  for (char C : Language)
    if (std::isalnum(static_cast<unsigned char>(C)))
      Tag += C;
    else if (!Tag.empty() && Tag.back() != '-')
      Tag += '-';
  while (!Tag.empty() && Tag.back() == '-') Tag.pop_back();
  return Tag;
}

// The dialog's picture as its window shows it.
QImage Render(std::unique_ptr<TfrmRVBase> Form) {
  if (dynamic_cast<TfrmColor*>(Form.get())) {
    std::unique_ptr<TfrmColor> Model(static_cast<TfrmColor*>(Form.release()));
    auto* Popup = new TQtColorPopup(std::move(Model));  // deletes itself on close
    if (Popup->Model().BiDiMode == bdRightToLeft) Popup->setLayoutDirection(Qt::RightToLeft);
    Popup->show();
    QApplication::processEvents();
    const QImage Image = Popup->grab().toImage();
    Popup->close();
    return Image;
  }
  TQtDialogView View(*Form);
  View.show();
  QApplication::processEvents();
  const QImage Image = View.grab().toImage();
  View.close();
  return Image;
}

int Run(int Argc, char** Argv) {
  std::string OutDir, Only;
  std::vector<std::string> Languages = {"English (US)", "German", "Persian"};
  for (int I = 1; I < Argc; ++I) {
    const std::string A = Argv[I];
    if ((A == "--lang" || A == "--only") && I + 1 < Argc) {
      if (A == "--lang")
        Languages = {Argv[++I]};
      else
        Only = Argv[++I];
    } else if (!A.empty() && A[0] != '-' && OutDir.empty()) {
      OutDir = A;
    } else {
      return Fail("unknown argument: " + A + "\n" + Usage);
    }
  }
  if (OutDir.empty()) return Fail(std::string("no output folder\n") + Usage);
  if (!Only.empty()) {
    bool Known = false;
    for (const TUiShotEntry& E : UiShotEntries()) Known = Known || E.Name == Only;
    if (!Known) return Fail("no dialog named " + Only);
  }
  std::error_code Error;
  std::filesystem::create_directories(OutDir, Error);
  if (Error) return Fail("cannot make " + OutDir + ": " + Error.message());
  for (const std::string& Language : Languages) {
    try {
      SwitchLanguage(Language);
    } catch (const std::exception& E) {
      return Fail(E.what());
    }
    for (const TUiShotEntry& E : UiShotEntries()) {
      if (!Only.empty() && E.Name != Only) continue;
      // A program window started for an earlier picture switches to its own saved language.
      SwitchLanguage(Language);
      QImage Image;
      if (E.Shoot) {
        Image = E.Shoot();
      } else {
        std::unique_ptr<TfrmRVBase> Form = E.Make();
        if (E.Setup) E.Setup(*Form);
        Image = Render(std::move(Form));
      }
      const std::string File = (std::filesystem::path(OutDir) / (E.Name + "." + FileTag(Language) + ".png")).string();
      if (!Image.save(QString::fromStdString(File), "PNG")) return Fail("cannot write " + File);
      std::printf("%s %d %d\n", File.c_str(), Image.width(), Image.height());
    }
  }
  return 0;
}

}  // namespace
}  // namespace quillamy

int main(int Argc, char** Argv) {
  if (quillamy::AnswersHelp(Argc, Argv, quillamy::Usage)) return 0;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(Argc, Argv);
  quillamy::RegisterEngine();
  return quillamy::Run(Argc, Argv);
}
