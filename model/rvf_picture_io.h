// Pictures and controls inside RVF: as one line of hexadecimal text, or as a binary block (a
// 4-byte little-endian length and the bytes). Loading never creates a control: the caller
// passes one made from the application's whitelist.
#pragma once

#include <string>

namespace quillamy {

class TControl;
class TGraphic;
class TStream;

// The graphic's stream data in hexadecimal.
std::string RVFSavePicture(const TGraphic& Graphic);
// A 4-byte placeholder, the graphic's stream data, then the placeholder patched with the
// number of bytes after it.
void RVFSavePictureBinary(TStream& Stream, const TGraphic& Graphic);
void RVFLoadPictureFromRaw(const std::string& Bytes, TGraphic& Graphic);

std::string RVFSaveControl(const TControl& Control);
void RVFSaveControlBinary(TStream& Stream, const TControl& Control);
// False when Hex is not hexadecimal or the properties cannot be read.
bool RVFLoadControl(const std::string& Hex, TControl& Control);
bool RVFLoadControlBinary(const std::string& Bytes, TControl& Control);

}  // namespace quillamy
