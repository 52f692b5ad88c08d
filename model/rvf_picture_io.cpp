/*
 * Moves pictures and controls between objects and bytes. A picture is whatever its own stream
 * methods write, while a control becomes a list of named integer and string properties. Both are
 * then turned into hexadecimal or put behind a length, and loading reverses the steps on an object
 * the caller owns.
 */
#include "model/rvf_picture_io.h"

#include <functional>
#include <variant>

#include "model/rv_property_stream.h"
#include "model/rvf_funcs.h"
#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/graphic.h"
#include "platform/host/control.h"

namespace quillamy {

namespace {

// The length comes first but is known only afterwards, so Body writes to memory and Stream never
// has to seek.
void WriteLengthPrefixed(TStream& Stream, const std::function<void(TStream&)>& Body) {
  TMemoryStream M;
  Body(M);
  const uint64_t Len = static_cast<uint64_t>(M.GetSize());
  // Keeps the length within a signed 32-bit integer. The throw comes before the first write, so
  // Stream gets no partial block.
  if (Len > 0x7FFFFFFF) throw EWriteError("Stream write error");
  const uint32_t L = static_cast<uint32_t>(Len);
  // Shifts fix the byte order on every machine: 300 is written as 2C 01 00 00.
  const uint8_t B[4] = {static_cast<uint8_t>(L), static_cast<uint8_t>(L >> 8), static_cast<uint8_t>(L >> 16),
                        static_cast<uint8_t>(L >> 24)};
  Stream.WriteBuffer(B, 4);
  Stream.WriteString(M.DataString());
}

// The control's properties as one object body of the property stream.
std::string ControlProperties(const TControl& Control) {
  TMemoryStream M;
  TRVPropertyWriter W(M);
  Control.WriteProperties([&W](const std::string& Name, const TControlPropValue& Value) {
    if (const int32_t* I = std::get_if<int32_t>(&Value))
      W.Int(Name.c_str(), *I);
    else
      W.String(Name.c_str(), std::get<std::string>(Value));
  });
  // Closes the object after its last property; LoadControlFrom reads until NextProperty reports no
  // more.
  W.EndObject();
  return M.DataString();
}

// Properties are applied as they are read, so after a false result the control may already have
// some of the new values. Only EReadError becomes false; other exceptions reach the caller.
[[nodiscard]] bool LoadControlFrom(const std::string& Bytes, TControl& Control) {
  try {
    TRVPropertyReader R(Bytes.data(), Bytes.size());
    std::string Name;
    TRVPropType Type{};
    while (R.NextProperty(Name, Type)) {
      int32_t I = 0;
      std::string S;
      // Types other than integer and string are skipped, which moves the reader on to the next
      // property.
      if (Type == rvptInt && R.Int(Type, I))
        Control.ReadProperty(Name, I);
      else if (Type == rvptString && R.String(Type, S))
        Control.ReadProperty(Name, S);
      else
        R.Skip(Type);
    }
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

// Exceptions from LoadFromStream are not caught here, so the caller has to handle them, unlike the
// control loaders' false.
void RVFLoadPictureFromRaw(const std::string& Bytes, TGraphic& Graphic) {
  TMemoryStream M(Bytes);
  Graphic.LoadFromStream(M);
}

std::string RVFSaveControl(const TControl& Control) { return RVFStringToHex(ControlProperties(Control)); }

void RVFSaveControlBinary(TStream& Stream, const TControl& Control) {
  const std::string Bytes = ControlProperties(Control);
  WriteLengthPrefixed(Stream, [&](TStream& S) { S.WriteString(Bytes); });
}

bool RVFLoadControl(const std::string& Hex, TControl& Control) {
  std::string Bytes;
  // Hexadecimal that does not decode is refused before the control is touched.
  if (!RVFHexToString(Hex, Bytes)) return false;
  return LoadControlFrom(Bytes, Control);
}

bool RVFLoadControlBinary(const std::string& Bytes, TControl& Control) { return LoadControlFrom(Bytes, Control); }

}  // namespace quillamy
