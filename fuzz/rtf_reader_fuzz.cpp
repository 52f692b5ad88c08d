// The RTF reader and its mapping onto a document with hostile input: any result code, never a
// crash, a hang or a huge allocation; a document that loaded must save as RVF again. The
// document information the reader keeps (the title) must be UTF-8. Seeds (an option byte, then
// RTF): tests/data/rtf_reader_fuzz.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/engine_registration.h"
#include "fuzz/fuzz_rv_data.h"
#include "import/rtf_reader_properties.h"
#include "platform/base/code_pages.h"
#include "platform/base/streams.h"
#include "tables/rv_table_import.h"
#include "tables/rv_table_item.h"

using namespace quillamy;

namespace {
// Every table built from the RTF keeps a sound grid, nested ones too.
bool GridsSound(TCustomRVData& D) {
  for (int I = 0; I < D.GetItemCount(); ++I)
    if (auto* T = dynamic_cast<TRVTableItemInfo*>(D.GetItem(I))) {
      if (!T->Rows().CheckGrid().empty()) return false;
      bool Ok = true;
      T->Rows().ForEachCell([&](int, int, TRVTableCellData& Cell) { Ok = Ok && GridsSound(Cell); });
      if (!Ok) return false;
    }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  // Tables become table items, as in the programs.
  static const bool Registered = [] {
    RegisterEngine();
    return true;
  }();
  (void)Registered;
  // The first byte picks the Unicode mode, the style modes and whether pictures and tables
  // are read.
  const uint8_t O = Data[0];
  TRVStyle Style;
  Style.SpacesInTab = (O & 0x80) ? 0 : 4;
  TFuzzRVData D(&Style);
  TRVRTFReaderPropertiesImpl P;
  P.UnicodeMode = static_cast<TRVReaderUnicode>(O % 3);
  P.TextStyleMode = static_cast<TRVReaderStyleMode>((O >> 2) % 3);
  P.ParaStyleMode = static_cast<TRVReaderStyleMode>((O >> 4) % 3);
  P.IgnorePictures = (O & 0x40) != 0;
  P.LineBreaksAsParagraphs = (O & 0x20) != 0;
  const std::string Bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
  TMemoryStream M(Bytes);
  int Index = 0;
  try {
    P.InsertFromStream(M, &D, Index);
  } catch (const EAbort&) {
  }
  if (!IsUtf8(P.DocumentInfo.Title)) __builtin_trap();
  if (!GridsSound(D)) __builtin_trap();
  TMemoryStream Out;
  if (D.GetItemCount() > 0 && !D.SaveRVFToStream(Out, false, clNone, nullptr, nullptr)) __builtin_trap();
  return 0;
}
