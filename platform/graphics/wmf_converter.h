// Windows metafiles (placeable, with the 22-byte header, or plain) converted into EMF records,
// so that documents' WMF pictures go through the one EMF reader. Every WMF record's size and
// the counts inside the records read are checked; a bad file raises EInvalidGraphic.
#pragma once

#include <string>

namespace quillamy {

// Converts Wmf to EMF bytes. IsWmf (when given) tells that the input was a WMF at all.
// PlainInch is the number of logical units to the inch of a WMF whose placeable header gives
// none (or that has no such header); 0 takes one unit as one pixel.
std::string ConvertWmfToEmf(const std::string& Wmf, bool* IsWmf = nullptr, int PlainInch = 0);

}  // namespace quillamy
