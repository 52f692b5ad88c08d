// A window-less editor for the developer tools, tests and benchmarks: the editor control laid
// out for a client area of a given size, without a window host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "editing/rv_editor.h"
#include "platform/base/streams.h"

namespace quillamy {

class TEditDocument : public TCustomViruZoviEdit {
 public:
  explicit TEditDocument(int32_t Width = 600, int32_t Height = 800) { SetBounds(0, 0, Width, Height); }
  std::string ClassName() const override { return "TEditDocument"; }

  // A key as a window delivers it: the key-down step, then Text, what the key types, through
  // the character step. Answers whether the document changed.
  bool PressKey(uint16_t Key, TShiftState Shift = 0, std::u16string_view Text = {}) {
    const uint64_t Version = Document().Items().Version();
    DeliverKeyPress(*this, Key, Shift, Text);
    return Document().Items().Version() != Version;
  }
  // Text typed character by character, as keys without a code of their own bring it.
  bool Type(std::u16string_view Text) { return PressKey(0, 0, Text); }
  bool Enter(bool LineBreak) { return PressKey(VK_RETURN, LineBreak ? ssShift : 0, u"\r"); }
  bool Backspace(bool Ctrl) { return PressKey(VK_BACK, Ctrl ? ssCtrl : 0, u"\b"); }
  bool Delete(bool Ctrl) { return PressKey(VK_DELETE, Ctrl ? ssCtrl : 0, u"\x7F"); }
  // A caret key (with Shift it extends the selection from where the caret was; without, it
  // collapses it). Answers whether it reported leaving the document at an edge.
  bool MoveCaret(uint16_t Key, TShiftState Shift = 0) {
    bool Out = false;
    TRVOnCaretGetOutEvent Saved = OnCaretGetOut;
    OnCaretGetOut = [&Out](TCustomViruZoviEdit*, TRVGetOutDirection) { Out = true; };
    PressKey(Key, Shift);
    OnCaretGetOut = Saved;
    return Out;
  }

  // The document as our RVF writer writes it (with the control's RVF options).
  std::string RVF() {
    TMemoryStream M;
    if (!SaveRVFToStream(M, false)) return {};
    return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
  }
};

}  // namespace quillamy
