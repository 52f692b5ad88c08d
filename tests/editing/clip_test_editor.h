// The clipboard and drag-and-drop tests' editor: on a headless window (which has a clipboard
// and runs drags), over the layout tests' style sheet (every character 12 pixels wide).
#pragma once

#include <memory>
#include <string>

#include "editing/rv_editor.h"
#include "import/rtf_reader_properties.h"
#include "model/rv_clipboard_formats.h"
#include "model/rv_graphic_item.h"
#include "platform/host/headless_window_host.h"
#include "tests/layout/layout_test_doc.h"
#include "tools/edit_document.h"

namespace quillamy::test {

// An editor on a headless window (which has a clipboard), holding "abcdef" in plain text.
struct TClipEditor {
  explicit TClipEditor(const std::string& Text = "abcdef") : Host(400, 300) {
    RegisterRVClipboardFormats();
    RegisterRTFReader();
    Style = MakeLayoutStyle();
    Editor.SetStyle(Style.get());
    Editor.LeftMargin = Editor.RightMargin = Editor.TopMargin = Editor.BottomMargin = 0;
    Editor.EditData().AddText(Text, 0, 0);
    Host.Attach(&Editor);
    Editor.Format();
    Editor.EditData().SetCaretAtItem(0, 1, false, false);
  }
  ~TClipEditor() { Host.Attach(nullptr); }
  std::string RVF() { return Editor.RVF(); }
  // The document's text; a picture is "[pic]", a paragraph start "|".
  std::string Text() {
    TRVEditRVData& D = Editor.EditData();
    std::string S;
    for (int I = 0; I < D.GetItemCount(); ++I) {
      if (I > 0 && !D.GetItem(I)->GetContinuesPara()) S += "|";
      if (D.GetItemStyle(I) >= 0)
        S += D.GetItemTextA(I);
      else if (dynamic_cast<TRVGraphicItemInfo*>(D.GetItem(I)))
        S += "[pic]";
      else
        S += "[item]";
    }
    return S;
  }
  void Select(int From, int To) { Editor.EditData().SetSelectionBounds(0, From, 0, To); }
  void Offer(const TDataObject& Data) { Host.Clipboard().SetData(Data); }

  std::unique_ptr<TRVStyle> Style;
  TEditDocument Editor;
  THeadlessWindowHost Host;
};

}  // namespace quillamy::test
