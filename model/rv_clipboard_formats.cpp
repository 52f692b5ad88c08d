/*
 * Registers the four format names during static initialisation and keeps their ids in globals,
 * which hold 0 until then.
 */
#include "model/rv_clipboard_formats.h"

#include "platform/base/exceptions.h"
#include "platform/host/clipboard_formats.h"

namespace quillamy {

uint16_t RVClipboardFormatRVF = 0;
uint16_t RVClipboardFormatRTF = 0;
uint16_t RVClipboardFormatURL = 0;
uint16_t RVClipboardFormatHTML = 0;

namespace {
// The platform answers a 32-bit id; one that does not fit raises an error, because cutting it off
// could give the number of another format.
uint16_t Register16(const char* Name) {
  const uint32_t Id = RegisterClipboardFormat(Name);
  if (Id > 0xFFFF) throw ERangeError(SRangeError);
  return static_cast<uint16_t>(Id);
}

// Start-up registration, before any window exists.
[[maybe_unused]] const bool Registered = (RegisterRVClipboardFormats(), true);
}  // namespace

void RegisterRVClipboardFormats() {
  RVClipboardFormatRVF = Register16("ViruZovi Format");
  RVClipboardFormatRTF = Register16("Rich Text Format");
  RVClipboardFormatURL = Register16("UniformResourceLocator");
  RVClipboardFormatHTML = Register16("HTML Format");
}

}  // namespace quillamy
