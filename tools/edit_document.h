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

  // The document as our RVF writer writes it (with the control's RVF options).
  std::string RVF() {
    TMemoryStream M;
    if (!SaveRVFToStream(M, false)) return {};
    return std::string(reinterpret_cast<const char*>(M.Memory()), static_cast<size_t>(M.GetSize()));
  }
};

}  // namespace quillamy
