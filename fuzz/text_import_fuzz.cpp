// Text files of any encoding: read as a document (the encoding found from the bytes: UTF-16 with
// or without a mark, UTF-8, 8-bit), and inserted at a caret in text and in a table cell, as
// 8-bit and as Unicode text. Never a crash or a hang; an insertion that changed the document is
// one undo step that gives its items back byte for byte. Input: a mode byte, then the file's bytes.
// Seeds: tests/data/text_import_fuzz.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/engine_registration.h"
#include "fuzz/fuzz_scratch.h"
#include "fuzz_rv_data.h"
#include "fuzz_undo_check.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "model/rvf_options.h"
#include "platform/base/scope_guard.h"
#include "platform/host/headless_window_host.h"
#include "tables/rv_table_item.h"
#include "tools/edit_document.h"

namespace {

using namespace quillamy;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  static const bool Registered = (RegisterEngine(), true);
  (void)Registered;
  const uint8_t Mode = Data[0];
  static const TFuzzScratch Scratch("text-fuzz.txt", false);
  const std::filesystem::path& File = Scratch.Path;
  FuzzWriteFile(File, Data + 1, Size - 1);
  (void)GetTextFileKind(File);

  // A whole document from the file.
  {
    TRVStyle Style;
    TFuzzRVData Doc(&Style);
    (void)Doc.LoadText(File, 0, 0, (Mode & 1) != 0);  // a file that does not read is what the run tries
  }

  // Inserted at a caret: in text, or in a cell of a table.
  TRVStyle Style;
  TEditDocument Editor(400, 400);
  THeadlessWindowHost Host(400, 400);
  Editor.SetStyle(&Style);
  Editor.SetRVFOptions(rvfoSaveTextStyles | rvfoSaveParaStyles);
  TRVEditRVData& D = Editor.EditData();
  D.AddTextTag("before", 0, 0, 0);
  auto Table = TRVTableItemInfo::CreateSized(1, 2, &D);
  Table->ParaNo = 0;
  D.AddItem(std::string(), std::move(Table));
  D.AddTextTag("after", 0, 0, 0);
  Host.Attach(&Editor);
  const TScopeGuard Detach([&] {
    // The insertion may have moved the table.
    for (int I = 0; I < D.GetItemCount(); ++I)
      if (auto* T = dynamic_cast<TRVTableItemInfo*>(D.GetItem(I))) T->CloseInplaceEditor(false);
    Host.Attach(nullptr);
  });
  Editor.Format();
  if (Mode & 2)
    static_cast<TRVTableItemInfo*>(D.GetItem(1))->EditCell(0, (Mode >> 3) & 1);
  else
    D.SetCaretAtItem(0, 1 + (Mode >> 3) % 7, false, false);
  TCustomViruZoviEdit* Target = Editor.GetInnermostEditor();
  const std::string Before = FuzzItemsOf(Editor);
  const int Groups = Target->EditData().UndoList->Count();
  // A file that does not read is what the run tries; FuzzCheckUndo checks what it left.
  if (Mode & 4)
    (void)Target->InsertTextFromFileW(File);
  else
    (void)Target->InsertTextFromFile(File);
  FuzzCheckUndo("text_import_fuzz", Editor, *Target, Before, Groups);
  return 0;
}
