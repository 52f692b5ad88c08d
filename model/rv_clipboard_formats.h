// The engine's four clipboard formats, registered once at start-up.
#pragma once

#include <cstdint>

namespace quillamy {

extern uint16_t RVClipboardFormatRVF;   // "ViruZovi Format"
extern uint16_t RVClipboardFormatRTF;   // "Rich Text Format"
extern uint16_t RVClipboardFormatURL;   // "UniformResourceLocator"
extern uint16_t RVClipboardFormatHTML;  // "HTML Format"

// Registers the four names in this order: RVF, RTF, URL, HTML. Runs once at start-up;
// calling it again answers the same ids. An id beyond 16 bits raises ERangeError.
void RegisterRVClipboardFormats();

}  // namespace quillamy
