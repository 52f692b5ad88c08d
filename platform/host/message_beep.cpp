#include "platform/host/message_beep.h"

namespace quillamy {

namespace {
std::function<void(unsigned)>& Handler() {
  static std::function<void(unsigned)> H;
  return H;
}
}  // namespace

void MessageBeep(unsigned Type) {
  if (Handler()) Handler()(Type);
}

void SetMessageBeepHandler(std::function<void(unsigned)> H) { Handler() = std::move(H); }

}  // namespace quillamy
