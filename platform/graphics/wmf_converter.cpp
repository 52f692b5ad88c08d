#include "platform/graphics/wmf_converter.h"

#include "platform/base/exceptions.h"

namespace quillamy {

std::string ConvertWmfToEmf(const std::string&, bool* IsWmf) {
  if (IsWmf) *IsWmf = false;
  throw EInvalidGraphic("Invalid metafile");
}

}  // namespace quillamy
