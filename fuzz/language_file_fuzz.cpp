// Language files with hostile input: every byte string reads as some set of texts, never
// crashes or hangs, and every value read is well-formed UTF-8 for the widgets.
// Seeds: tests/data/language_file_fuzz.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/language_file.h"
#include "platform/base/unicode_strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  quillamy::TLanguageFile File = quillamy::TLanguageFile::FromBytes(Bytes);
  for (const char* Key : {"Themes", "Toolbars", "Import"}) {
    const std::string V = File.ReadString("Menu", Key, "default");
    // Valid UTF-8 survives a round trip through UTF-16 unchanged.
    if (quillamy::Utf16ToUtf8(quillamy::Utf8ToUtf16(V)) != V) std::abort();
  }
  return 0;
}
