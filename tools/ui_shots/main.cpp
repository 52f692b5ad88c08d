// ui-shots OUTDIR [--lang NAME] [--only NAME]: renders the dialogs of the entry table offscreen
// into PNG files named NAME.LANGUAGE.png, in English (US), German and Persian (mirrored), or in
// the one language named; prints one line per picture (file, width, height).
// ui-shots --check [--lang NAME] [--only NAME]: shows each dialog in every language instead and
// prints one line per text that is wider than its box or is not a message of the language.
// ui-shots --check-tabs [--lang NAME] [--only NAME]: presses Tab through each dialog in English
// (US) and Persian (mirrored), or in the language named, and prints one line per fault of the
// order it visits the controls in.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/engine_registration.h"
#include "commands/color_popup.h"
#include "commands/language_registry.h"
#include "commands/qt/qt_dialog_view.h"
#include "platform/base/string_list.h"
#include "platform/qt/qt_application.h"
#include "tools/tool_help.h"
#include "tools/ui_shots/tab_check.h"
#include "tools/ui_shots/text_check.h"
#include "tools/ui_shots/ui_shot_entries.h"

namespace quillamy {
namespace {

constexpr const char* Usage =
    "usage: ui-shots OUTDIR [--lang NAME] [--only NAME]\n"
    "Renders each dialog of its table into OUTDIR/NAME.LANGUAGE.png, in English (US), German and\n"
    "Persian, or only in the language named (a command language's name, e.g. \"Russian\"), and\n"
    "only the dialog named with --only.\n"
    "       ui-shots --check [--lang NAME] [--only NAME]\n"
    "Shows each dialog in every language (or the one named) and prints a line per one-line text\n"
    "that is wider than its box or is not a message of the language's table:\n"
    "LANGUAGE<TAB>DIALOG<TAB>CONTROL<TAB>PROBLEM<TAB>TEXT. Exits 1 when there is any.\n"
    "       ui-shots --check-tabs [--lang NAME] [--only NAME]\n"
    "Presses Tab through each dialog in English (US) and Persian (or the language named) and\n"
    "prints a line per step against the reading order and per group Tab leaves and comes back\n"
    "to: LANGUAGE<TAB>DIALOG<TAB>PROBLEM<TAB>THE CONTROLS TAB VISITED. Exits 1 when there is any.";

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

// Shows the dialog's window, runs Use on it, and closes it.
void Show(std::unique_ptr<TfrmRVBase> Form, const std::function<void(QWidget&)>& Use) {
  if (dynamic_cast<TfrmColor*>(Form.get())) {
    std::unique_ptr<TfrmColor> Model(static_cast<TfrmColor*>(Form.release()));
    auto* Popup = new TQtColorPopup(std::move(Model));  // deletes itself on close
    if (Popup->Model().BiDiMode == bdRightToLeft) Popup->setLayoutDirection(Qt::RightToLeft);
    Popup->show();
    QApplication::processEvents();
    Use(*Popup);
    Popup->close();
    return;
  }
  TQtDialogView View(*Form);
  View.show();
  QApplication::processEvents();
  Use(View);
  View.close();
}

// The dialog's picture as its window shows it.
QImage Render(std::unique_ptr<TfrmRVBase> Form) {
  QImage Image;
  Show(std::move(Form), [&Image](QWidget& Window) { Image = Window.grab().toImage(); });
  return Image;
}

// Every dialog of the table and the windows it shows itself (not the program's windows) in
// every language of Languages.
int Check(const std::vector<std::string>& Languages, const std::string& Only) {
  int Faults = 0;
  for (const std::string& Language : Languages) {
    for (const TUiShotEntry& E : UiShotEntries()) {
      if ((!Only.empty() && E.Name != Only) || (!E.Make && !E.ShowWindow)) continue;
      SwitchLanguage(Language);
      const auto Report = [&](QWidget& Window, unsigned Tables) {
        for (const TTextFault& F : CheckDialogTexts(Window, Tables)) {
          std::string Text;  // one line per fault: a line break shows as "\n"
          for (const char C : F.Text)
            Text += C == '\n' ? std::string("\\n") : C == '\r' ? std::string("\\r") : std::string(1, C);
          std::printf("%s\t%s\t%s\t%s\t%s\n", Language.c_str(), E.Name.c_str(), F.Control.c_str(), F.Problem.c_str(),
                      Text.c_str());
          ++Faults;
        }
      };
      if (E.ShowWindow) {
        E.ShowWindow([&](QWidget& Window) { Report(Window, ttCommandMessages); });
        continue;
      }
      std::unique_ptr<TfrmRVBase> Form = E.Make();
      if (E.Setup) E.Setup(*Form);
      // The spelling dialogs and the program's own windows have tables of their own too.
      const unsigned Tables = E.Name.starts_with("TfrmRVSpell") ? ttSpellTexts
                              : E.Name.starts_with("TSettingsForm") || E.Name.starts_with("TToolbarEditForm") ||
                                      E.Name.starts_with("TInputForm")
                                  ? ttLanguageFile
                                  : ttCommandMessages;
      Show(std::move(Form), [&](QWidget& Window) { Report(Window, Tables); });
    }
  }
  return Faults == 0 ? 0 : 1;
}

// Every dialog of the table (not the popup, whose buttons take no focus, nor the program's
// windows) in every language of Languages: the order Tab visits the controls in.
int CheckTabs(const std::vector<std::string>& Languages, const std::string& Only) {
  int Faults = 0;
  for (const std::string& Language : Languages) {
    for (const TUiShotEntry& E : UiShotEntries()) {
      if ((!Only.empty() && E.Name != Only) || !E.Make) continue;
      SwitchLanguage(Language);
      std::unique_ptr<TfrmRVBase> Form = E.Make();
      if (E.Setup) E.Setup(*Form);
      if (dynamic_cast<TfrmColor*>(Form.get())) continue;
      TQtDialogView View(*Form);
      View.show();
      QApplication::processEvents();
      for (const TTabFault& F : CheckTabOrder(View, *Form)) {
        std::printf("%s\t%s\t%s\t%s\n", Language.c_str(), E.Name.c_str(), F.Problem.c_str(), F.Walk.c_str());
        ++Faults;
      }
      View.close();
    }
  }
  return Faults == 0 ? 0 : 1;
}

int Run(int Argc, char** Argv) {
  std::string OutDir, Only;
  std::vector<std::string> Languages = {"English (US)", "German", "Persian"};
  bool Checking = false, CheckingTabs = false, LanguageNamed = false;
  for (int I = 1; I < Argc; ++I) {
    const std::string A = Argv[I];
    if (A == "--check") {
      Checking = true;
    } else if (A == "--check-tabs") {
      Checking = CheckingTabs = true;
    } else if ((A == "--lang" || A == "--only") && I + 1 < Argc) {
      LanguageNamed = LanguageNamed || A == "--lang";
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
  if (OutDir.empty() == !Checking)
    return Fail(std::string(Checking ? "--check writes no files\n" : "no output folder\n") + Usage);
  if (!Only.empty()) {
    bool Known = false;
    for (const TUiShotEntry& E : UiShotEntries()) Known = Known || E.Name == Only;
    if (!Known) return Fail("no dialog named " + Only);
  }
  if (CheckingTabs) {
    if (!LanguageNamed) Languages = {"English (US)", "Persian"};
    for (const std::string& Language : Languages) {
      try {
        SwitchLanguage(Language);
      } catch (const std::exception& E) {
        return Fail(E.what());
      }
    }
    return CheckTabs(Languages, Only);
  }
  if (Checking) {
    if (!LanguageNamed) {
      TStringList Names;
      ListLanguages(Names);
      Languages.clear();
      for (int I = 0; I < Names.Count(); ++I) Languages.push_back(Names.Strings(I));
    }
    for (const std::string& Language : Languages) {
      try {
        SwitchLanguage(Language);
      } catch (const std::exception& E) {
        return Fail(E.what());
      }
    }
    return Check(Languages, Only);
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
      } else if (E.ShowWindow) {
        E.ShowWindow([&Image](QWidget& Window) { Image = Window.grab().toImage(); });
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
  quillamy::TQtApplication App(Argc, Argv);
  quillamy::RegisterEngine();
  return quillamy::Run(Argc, Argv);
}
