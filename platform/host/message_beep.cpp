/*
 * Passes beeps and named sound events to the functions installed for them, and does nothing while
 * none is installed.
 */
#include "platform/host/message_beep.h"

namespace quillamy {

namespace {
// A static inside the function is built on the first call, so a handler can be installed even
// during another file's static initialisation.
std::function<void(unsigned)>& Handler() {
  static std::function<void(unsigned)> H;
  return H;
}
std::function<void(const std::string&, unsigned)>& EventHandler() {
  static std::function<void(const std::string&, unsigned)> H;
  return H;
}
}  // namespace

void MessageBeep(unsigned Type) {
  if (Handler()) Handler()(Type);
}

void SetMessageBeepHandler(std::function<void(unsigned)> H) { Handler() = std::move(H); }

bool HasMessageBeepHandler() { return static_cast<bool>(Handler()); }

void PlaySoundEvent(const std::string& Name, unsigned Flags) {
  if (EventHandler()) EventHandler()(Name, Flags);
}

void SetSoundEventHandler(std::function<void(const std::string& Name, unsigned Flags)> H) {
  EventHandler() = std::move(H);
}

}  // namespace quillamy
