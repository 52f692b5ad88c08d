// The desktop program's start: the registrations every run needs once, and the program itself.
#pragma once

#include <memory>
#include <string>

namespace quillamy {

class TBVpdfoptions;
class TMainForm;
class TSplashForm;
class TWelcomeForm;

// The engine's parts, the command classes, the document controls and the clipboard formats.
void RegisterProgramParts();
// The program: the application object titled "Quillamy", the main window, the message loop.
int RunQuillamy(int Argc, char** Argv);

// For screenshots (the caller owns the application and points the settings folder somewhere):
// the main window with two documents, the second one active with a line of text.
std::unique_ptr<TMainForm> MakeMainWindowWithTwoDocuments(const std::string& ExeDir);
// The welcome screen and the About box as they show at start-up and from the Help menu.
std::unique_ptr<TWelcomeForm> MakeWelcomeScreen(const TBVpdfoptions& Options);
std::unique_ptr<TSplashForm> MakeAboutBox(const std::string& ExeDir);

}  // namespace quillamy
