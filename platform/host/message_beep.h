// The system's sounds: the beep and the named sound events (a menu popping up ...). The window
// host installs what plays them; without one they are silent.
#pragma once

#include <functional>
#include <string>

namespace quillamy {

void MessageBeep(unsigned Type);
// Installs the beep of the running host (null: silent).
void SetMessageBeepHandler(std::function<void(unsigned)> Handler);
// Test seam: whether a beep is installed.
bool HasMessageBeepHandler();

// The sound flags of PlaySoundEvent.
constexpr unsigned SND_ASYNC = 0x0001;
constexpr unsigned SND_NODEFAULT = 0x0002;
constexpr unsigned SND_APPLICATION = 0x0080;
// Plays the sound the desktop assigns to the event Name ("MenuPopup" ...).
void PlaySoundEvent(const std::string& Name, unsigned Flags);
// Installs the event sounds of the running host (null: silent). The desktop installs none: its
// toolkit plays no named event sounds, and the one event the program sounds ("MenuPopup") asks
// for no default sound.
// Test seam: the tests install a handler to hear which events are sounded.
void SetSoundEventHandler(std::function<void(const std::string& Name, unsigned Flags)> Handler);

}  // namespace quillamy
