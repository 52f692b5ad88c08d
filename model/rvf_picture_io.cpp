#include "model/rvf_picture_io.h"

#include <functional>

#include "model/rvf_funcs.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/graphic.h"
#include "platform/host/control.h"

namespace quillamy {

namespace {

void WriteLengthPrefixed(TStream& Stream, const std::function<void(TStream&)>& Body) {
  TMemoryStream M;
  Body(M);
  const uint64_t Len = static_cast<uint64_t>(M.GetSize());
  if (Len > 0x7FFFFFFF) throw EWriteError("Stream write error");
  const uint32_t L = static_cast<uint32_t>(Len);
  const uint8_t B[4] = {static_cast<uint8_t>(L), static_cast<uint8_t>(L >> 8), static_cast<uint8_t>(L >> 16),
                        static_cast<uint8_t>(L >> 24)};
  Stream.WriteBuffer(B, 4);
  Stream.WriteString(M.DataString());
}

bool LoadControlFrom(const std::string& Bytes, TControl& Control) {
  try {
    TMemoryStream M(Bytes);
    Control.LoadFromStream(M);
    return true;
  } catch (const EReadError&) {
    return false;
  }
}

}  // namespace

std::string RVFSavePicture(const TGraphic& Graphic) {
  TMemoryStream M;
  Graphic.SaveToStream(M);
  std::string Hex;
  RVFStreamToHex(M, Hex);
  return Hex;
}

void RVFSavePictureBinary(TStream& Stream, const TGraphic& Graphic) {
  WriteLengthPrefixed(Stream, [&](TStream& S) { Graphic.SaveToStream(S); });
}

bool RVFLoadPicture(const std::string& Hex, TGraphic& Graphic) {
  std::string Bytes;
  if (!RVFHexToString(Hex, Bytes)) return false;
  RVFLoadPictureFromRaw(Bytes, Graphic);
  return true;
}

void RVFLoadPictureFromRaw(const std::string& Bytes, TGraphic& Graphic) {
  TMemoryStream M(Bytes);
  Graphic.LoadFromStream(M);
}

std::string RVFSaveControl(const TControl& Control) {
  TMemoryStream M;
  Control.SaveToStream(M);
  std::string Hex;
  RVFStreamToHex(M, Hex);
  return Hex;
}

void RVFSaveControlBinary(TStream& Stream, const TControl& Control) {
  WriteLengthPrefixed(Stream, [&](TStream& S) { Control.SaveToStream(S); });
}

bool RVFLoadControl(const std::string& Hex, TControl& Control) {
  std::string Bytes;
  if (!RVFHexToString(Hex, Bytes)) return false;
  return LoadControlFrom(Bytes, Control);
}

bool RVFLoadControlBinary(const std::string& Bytes, TControl& Control) { return LoadControlFrom(Bytes, Control); }

}  // namespace quillamy
