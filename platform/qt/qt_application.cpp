#include "platform/qt/qt_application.h"

#include "platform/fonts/font_matcher.h"
#include "platform/host/message_beep.h"
#include "platform/qt/qt_guard.h"

namespace quillamy {

TQtApplication::TQtApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {
  TFontMatcher::ShareFontconfig();
  // The refusals beep with the desktop's bell. The desktop assigns no sound of its own to the
  // named events (a menu popping up asks for none by default), so they stay silent.
  SetMessageBeepHandler([](unsigned) { QApplication::beep(); });
}

TQtApplication::~TQtApplication() { SetMessageBeepHandler(nullptr); }

bool TQtApplication::notify(QObject* Receiver, QEvent* Event) {
  // The site guards stay first: they know what their step leaves to clean up.
  try {
    return QApplication::notify(Receiver, Event);
  } catch (...) {
    ReportEdgeFailure(std::current_exception());
    return false;
  }
}

}  // namespace quillamy

// What Qt keeps of fontconfig and of its session bus connection (on a real display) to the end
// is no leak of ours: the sanitizer builds' leak check leaves it out.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
