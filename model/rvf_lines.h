// The lowest RVF writing helpers: every RVF line is its bytes followed by CR LF.
#pragma once

#include <string>

#include "platform/base/streams.h"

namespace quillamy {

inline void RVFWriteString(TStream& Stream, const std::string& Text) { Stream.WriteString(Text); }
inline void RVFWriteLine(TStream& Stream, const std::string& Text) {
  Stream.WriteString(Text);
  Stream.WriteString("\r\n");
}

}  // namespace quillamy
