// The stream helpers with which every text writer of the model writes.
#pragma once

#include <string>

namespace quillamy {

class TStream;

void WriteStrToStream(TStream& Stream, const std::string& S);
// S, then CR LF.
void WriteLineToStream(TStream& Stream, const std::string& S);
// S, then CR LF only when Multiline.
void WriteStrToStreamOptLine(TStream& Stream, const std::string& S, bool Multiline);

}  // namespace quillamy
