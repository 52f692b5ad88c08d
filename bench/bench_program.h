// The desktop program as the window benchmarks start it: Qt's application object on the
// offscreen platform, and a main window with a settings store and a documents folder of the
// benchmark's own.
#pragma once

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/qt/main_form.h"
#include "app/qt/welcome_form.h"
#include "platform/qt/qt_application.h"
#include "platform/settings/registry.h"

namespace quillamy::bench {

// Made on first use, on the offscreen platform unless QT_QPA_PLATFORM names another; Register
// (the program's parts, or the engine's alone) runs once after it. Name is the program name Qt
// is given.
inline QApplication& BenchApplication(const char* Name, void (*Register)()) {
  static int Argc = 1;
  static std::string StoredName = Name;
  static char* Argv[] = {StoredName.data(), nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* A = [Register] {
    auto* Created = new TQtApplication(Argc, Argv);
    Register();
    return Created;
  }();
  return *A;
}

// Dir made afresh with "config", the settings store the program reads from now on, and "docs",
// its documents folder.
inline void UseProgramFolder(const std::filesystem::path& Dir) {
  std::filesystem::remove_all(Dir);
  std::filesystem::create_directories(Dir / "config");
  std::filesystem::create_directories(Dir / "docs");
  setenv("XDG_CONFIG_HOME", (Dir / "config").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (Dir / "docs").c_str(), 1);
  SetSettingsFolder(std::nullopt);
}

// The main window's setup for a folder made by UseProgramFolder; the welcome screen is answered
// at once ("any other" result: nothing to do).
inline TMainFormSetup ProgramSetup(const std::filesystem::path& Dir) {
  TMainFormSetup Setup;
  Setup.ExeDir = (Dir / "exe").string();
  Setup.DocumentsFolder = (Dir / "docs").string();
  Setup.RunWelcome = [](TWelcomeForm&) { return 0; };
  return Setup;
}

}  // namespace quillamy::bench
