// A window-less editor for the developer tools, tests and benchmarks: the editor control laid
// out for a client area of a given size, without a window host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editing/rv_editor.h"
#include "platform/base/streams.h"

namespace quillamy {

class TEditDocument : public TCustomViruZoviEdit {
 public:
  explicit TEditDocument(int32_t Width = 600, int32_t Height = 800) { SetBounds(0, 0, Width, Height); }
  std::string ClassName() const override { return "TEditDocument"; }

  // The keys as the editor runs them: the change test, the editing data, and the change
  // notification only when the document changed.
  bool Enter(bool LineBreak) {
    if (!BeforeChange(false) || !EditData().HandleEnter(LineBreak, false)) return false;
    EditData().Change(true);
    return true;
  }
  bool Backspace(bool Ctrl) { return Changed(BeforeChange(false) && EditData().HandleBackspace(Ctrl, false, false)); }
  bool Delete(bool Ctrl) { return Changed(BeforeChange(false) && EditData().HandleDelete(Ctrl, false)); }
  // A caret key with Shift extends the selection from where the caret was; without, it
  // collapses it. Answers whether the caret stood at the document's edge.
  template <typename TMove>
  bool MoveCaret(bool Shift, TMove Move) {
    TRVEditRVData& D = EditData();
    if (Shift)
      D.ResetSelectionToCaret();
    else if (D.SelectionExists())
      D.Deselect(nullptr, true);
    const bool Edge = Move(D);
    if (Shift) D.ExtendSelectionToCaret();
    return Edge;
  }

  // The document as our RVF writer writes it (with the control's RVF options).
  std::string RVF() {
    TMemoryStream M;
    if (!SaveRVFToStream(M, false)) return {};
    return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
  }

 protected:
  bool Changed(bool Value) {
    if (Value) EditData().Change(true);
    return Value;
  }
};

}  // namespace quillamy
