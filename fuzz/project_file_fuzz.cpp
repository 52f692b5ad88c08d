// Project and PDF settings files with hostile input: loading either raises a read error or
// succeeds, never crashes or hangs, and a project that loaded saves again. The first byte picks
// the reader. Seeds: tests/data/project_file_fuzz.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/document_session.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const std::string Bytes(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  quillamy::TDocumentSession S;
  try {
    if (Data[0] & 1) {
      S.LoadPdfSettingsData(Bytes);
    } else {
      S.LoadProjectData(Bytes);
      quillamy::TMemoryStream Out;
      S.SaveRVFToStream(Out);
    }
  } catch (const quillamy::EInputError&) {
  }
  return 0;
}
