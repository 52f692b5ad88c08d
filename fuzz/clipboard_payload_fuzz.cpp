// Clipboard and drag payloads from another process: the payload readers and a drop of a whole
// hostile data object onto an editor. Never a crash or a hang; a payload a reader accepts reads
// back the same after it is written again; a drop that inserts nothing leaves the document as
// it was. Input: entries of (format selector byte, 2-byte little-endian length, bytes).
// Seeds: tests/data/clipboard_payload_fuzz.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "editing/rv_editor.h"
#include "import/rtf_reader_properties.h"
#include "model/rv_clipboard_formats.h"
#include "model/rv_style.h"
#include "platform/base/streams.h"
#include "platform/host/clipboard_formats.h"
#include "platform/host/clipboard_payloads.h"
#include "platform/host/headless_window_host.h"

namespace {

using namespace quillamy;

uint32_t FormatOf(uint8_t Selector) {
  switch (Selector % 10) {
    case 0:
      return RVClipboardFormatRVF;
    case 1:
      return RVClipboardFormatRTF;
    case 2:
      return RVClipboardFormatHTML;
    case 3:
      return RVClipboardFormatURL;
    case 4:
      return CF_TEXT;
    case 5:
      return CF_UNICODETEXT;
    case 6:
      return CF_DIB;
    case 7:
      return RegisterClipboardFormat("PNG");
    case 8:
      return CF_ENHMETAFILE;
    default:
      return CF_HDROP;
  }
}

void CheckReaders(const std::string& P) {
  if (const auto RVF = ReadNativeBlock(P);
      RVF && (RVF->size() + 4 > P.size() || ReadNativeBlock(MakeNativeBlock(*RVF)) != RVF))
    __builtin_trap();
  if (const auto Files = ReadFileList(P); Files && ReadFileList(MakeFileList(*Files)) != Files) __builtin_trap();
  if (const auto Uris = ReadUriList(P); Uris && Uris->empty()) __builtin_trap();
  if (const auto Files = FilesOfUriList(P))
    for (const auto& F : *Files)
      if (!F.is_absolute()) __builtin_trap();
  (void)BasePathFromHTMLPayload(P);
}

std::string RVFOf(TCustomViruZoviEdit& E) {
  TMemoryStream M;
  if (!E.SaveRVFToStream(M, false)) __builtin_trap();
  return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  RegisterRVClipboardFormats();
  RegisterRTFReader();
  TDataObject Object;
  size_t Pos = 0;
  while (Pos + 3 <= Size) {
    const uint8_t Selector = Data[Pos];
    const size_t Length = std::min<size_t>(Data[Pos + 1] | (Data[Pos + 2] << 8), Size - Pos - 3);
    const std::string Payload(reinterpret_cast<const char*>(Data + Pos + 3), Length);
    Pos += 3 + Length;
    CheckReaders(Payload);
    Object.Set(FormatOf(Selector), Payload);
  }
  TRVStyle Style;
  TViruZoviEdit Editor;
  THeadlessWindowHost Host(300, 200);
  Editor.SetStyle(&Style);
  Editor.EditData().AddText("ab", 0, 0);
  Host.Attach(&Editor);
  Editor.Format();
  // Dropped files would be read from this machine: their lists are read above, not opened.
  Editor.AcceptDragDropFormats = 0xFF & ~rvddFiles;
  const std::string Before = RVFOf(Editor);
  uint32_t Effect = DROPEFFECT_COPY;
  TWindowClient& Window = Editor;
  Window.HostDragEnter(Object, 0, {5, 5}, Effect);
  if (Effect != DROPEFFECT_NONE && Window.HostDrop(Object, 0, {5, 5}, DROPEFFECT_COPY) == DROPEFFECT_NONE &&
      RVFOf(Editor) != Before)
    __builtin_trap();
  Host.Clipboard().SetData(Object);
  Editor.Paste();
  Host.Attach(nullptr);
  return 0;
}
