/*
 * Passes strings to the stream byte for byte, adding at most a CR LF; line ends already inside a
 * string are not escaped.
 */
#include "model/rv_write_helpers.h"

#include "platform/base/streams.h"

namespace quillamy {

void WriteStrToStream(TStream& Stream, const std::string& S) { Stream.WriteString(S); }

void WriteLineToStream(TStream& Stream, const std::string& S) { Stream.WriteString(S + "\r\n"); }

void WriteStrToStreamOptLine(TStream& Stream, const std::string& S, bool Multiline) {
  Stream.WriteString(Multiline ? S + "\r\n" : S);
}

}  // namespace quillamy
