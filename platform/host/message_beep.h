// The system beep. The window host installs the sound; without one a beep is silent.
#pragma once

#include <functional>

namespace quillamy {

void MessageBeep(unsigned Type);
// Installs the beep of the running host (null: silent).
void SetMessageBeepHandler(std::function<void(unsigned)> Handler);

}  // namespace quillamy
