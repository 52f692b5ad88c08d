// RTF, RVF and HTML from outside inserted at a caret inside a document that has text, a table
// and bookmarks: on text, before or after the table, on a selection, or in a cell. Never a crash
// or a hang; an insertion that changed the document is one undo step that gives its items back
// byte for byte (the styles it brought stay), and redo gives the insertion back. Input: a kind
// byte (RTF, RVF, HTML), a place byte, then the payload. Seeds: tests/data/caret_insert_fuzz.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/engine_registration.h"
#include "commands/control_panel.h"
#include "commands/edit_actions.h"
#include "fuzz_undo_check.h"
#include "import/html_importer.h"
#include "model/rv_clipboard_formats.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "platform/base/scope_guard.h"
#include "platform/base/streams.h"
#include "platform/host/headless_window_host.h"
#include "tables/rv_table_item.h"
#include "tools/edit_document.h"

namespace {

using namespace quillamy;

// The clipboard's HTML format around a fragment that is the whole payload.
std::string HtmlPayload(const std::string& Html) {
  const auto Num = [](size_t N) {
    std::string S = std::to_string(N);
    return std::string(10 - S.size(), '0') + S;
  };
  const size_t H = std::string(
                       "Version:0.9\r\nStartHTML:0000000000\r\nEndHTML:0000000000\r\n"
                       "StartFragment:0000000000\r\nEndFragment:0000000000\r\n")
                       .size();
  return "Version:0.9\r\nStartHTML:" + Num(H) + "\r\nEndHTML:" + Num(H + Html.size()) + "\r\nStartFragment:" + Num(H) +
         "\r\nEndFragment:" + Num(H + Html.size()) + "\r\n" + Html;
}

// Text with a bookmark, a 2x2 table with text in its cells, text with a bookmark, a last line.
// Few bookmarks on purpose: many of them is a slow path of its own, fuzzed elsewhere.
void Fill(TEditDocument& Doc) {
  TRVEditRVData& D = Doc.EditData();
  D.AddCheckpoint("start", false, 0);
  D.AddTextTag("before the table", 0, 0, 0);
  auto Table = TRVTableItemInfo::CreateSized(2, 2, &D);
  Table->ParaNo = 0;
  Table->Rows().ForEachCell([](int R, int C, TRVTableCellData& Cell) {
    Cell.Clear();
    Cell.AddTextTag("r" + std::to_string(R) + "c" + std::to_string(C), 0, 0, 0);
  });
  D.AddItem(std::string(), std::move(Table));
  D.AddCheckpoint("middle", false, 0);
  D.AddTextTag("after the table", 0, 0, 0);
  D.AddTextTag("last line", 0, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 2) return 0;
  static const bool Registered = [] {
    RegisterEngine();
    RegisterRVClipboardFormats();
    return true;
  }();
  (void)Registered;
  const uint8_t Kind = Data[0] % 3, Place = Data[1];
  const std::string Payload(reinterpret_cast<const char*>(Data + 2), Size - 2);

  TRVStyle Style;
  TEditDocument Doc(400, 400);
  THeadlessWindowHost Host(400, 400);
  Doc.SetStyle(&Style);
  Doc.SetRVFOptions(rvfoSaveTextStyles | rvfoSaveParaStyles);
  Fill(Doc);
  Host.Attach(&Doc);
  const TScopeGuard Detach([&] {
    // The insertion may have moved the table.
    for (int I = 0; I < Doc.EditData().GetItemCount(); ++I)
      if (auto* T = dynamic_cast<TRVTableItemInfo*>(Doc.EditData().GetItem(I))) T->CloseInplaceEditor(false);
    Host.Attach(nullptr);
  });
  Doc.Format();
  TRVEditRVData& D = Doc.EditData();
  // Where the insertion goes: the places a user's caret can be.
  switch (Place % 6) {
    case 0:
      D.SetCaretAtItem(0, 1 + (Place / 6) % 17, false, false);
      break;  // inside text
    case 1:
      D.SetCaretAtItem(1, 0, false, false);
      break;  // before the table
    case 2:
      D.SetCaretAtItem(1, 1, false, false);
      break;  // after the table
    case 3:
      D.SetSelectionBounds(0, 3, 2, 4);
      break;  // over the table
    case 4:
      D.SetCaretAtItem(3, 10, false, false);
      break;  // at the end
    default:
      static_cast<TRVTableItemInfo*>(D.GetItem(1))->EditCell((Place / 6) % 2, (Place / 12) % 2);
      break;
  }
  TCustomViruZoviEdit* Target = Doc.GetInnermostEditor();
  const std::string Before = FuzzItemsOf(Doc);
  const int Groups = Target->EditData().UndoList->Count();
  TMemoryStream Stream(Payload);
  switch (Kind) {
    // A payload that does not read is what the run tries; FuzzCheckUndo checks what it left.
    case 0:
      (void)Target->InsertRTFFromStream(Stream);
      break;
    case 1:
      (void)Target->InsertRVFFromStream(Stream);
      break;
    default: {
      TRvHtmlImporter Importer;
      RVASettings().RVHTMLImporter = &Importer;
      const TScopeGuard Forget([] { RVASettings().RVHTMLImporter = nullptr; });
      TDataObject Object;
      Object.Set(RVClipboardFormatHTML, HtmlPayload(Payload));
      Host.Clipboard().SetData(Object);
      PasteHTML(Target);
      break;
    }
  }
  FuzzCheckUndo("caret_insert_fuzz", Doc, *Target, Before, Groups);
  return 0;
}
