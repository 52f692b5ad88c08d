#include "platform/host/control.h"

#include <map>
#include <mutex>

#include "platform/base/exceptions.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"

namespace quillamy {

namespace {

// Record types of the property stream.
constexpr uint8_t PropInteger = 'I';
constexpr uint8_t PropString = 'S';
// A string property longer than this is not a control's.
constexpr uint32_t MaxStringProp = 1u << 24;

void WriteU32(TStream& S, uint32_t V) {
  const uint8_t B[4] = {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16),
                        static_cast<uint8_t>(V >> 24)};
  S.WriteBuffer(B, 4);
}

uint32_t ReadU32(TStream& S) {
  uint8_t B[4];
  S.ReadBuffer(B, 4);
  return static_cast<uint32_t>(B[0]) | (static_cast<uint32_t>(B[1]) << 8) | (static_cast<uint32_t>(B[2]) << 16) |
         (static_cast<uint32_t>(B[3]) << 24);
}

uint8_t ReadU8(TStream& S) {
  uint8_t B = 0;
  S.ReadBuffer(&B, 1);
  return B;
}

struct TControlClasses {
  std::mutex Lock;
  std::map<std::string, TControlFactory> Factories;
};

TControlClasses& Classes() {
  static TControlClasses C;
  return C;
}

}  // namespace

TControl::~TControl() = default;

void TControl::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  Left_ = Left;
  Top_ = Top;
  Width_ = Width;
  Height_ = Height;
}

std::unique_ptr<TBitmap> TControl::RenderToBitmap() const { return nullptr; }

void TControl::WriteProperties(const TPropertyWriter& Write) const {
  Write("Left", Left_);
  Write("Top", Top_);
  Write("Width", Width_);
  Write("Height", Height_);
  Write("TabStop", TabStop_ ? 1 : 0);
}

bool TControl::ReadProperty(const std::string& Name, const TControlPropValue& Value) {
  const int32_t* I = std::get_if<int32_t>(&Value);
  if (!I) return false;
  if (Name == "Left")
    SetLeft(*I);
  else if (Name == "Top")
    SetTop(*I);
  else if (Name == "Width")
    SetWidth(*I);
  else if (Name == "Height")
    SetHeight(*I);
  else if (Name == "TabStop")
    TabStop_ = *I != 0;
  else
    return false;
  return true;
}

void TControl::SaveToStream(TStream& Stream) const {
  WriteProperties([&Stream](const std::string& Name, const TControlPropValue& Value) {
    if (Name.empty() || Name.size() > 255) throw EWriteError("Stream write error");
    const uint8_t Len = static_cast<uint8_t>(Name.size());
    Stream.WriteBuffer(&Len, 1);
    Stream.WriteString(Name);
    if (const int32_t* I = std::get_if<int32_t>(&Value)) {
      Stream.WriteBuffer(&PropInteger, 1);
      WriteU32(Stream, static_cast<uint32_t>(*I));
    } else {
      const std::string& S = std::get<std::string>(Value);
      if (S.size() > MaxStringProp) throw EWriteError("Stream write error");
      Stream.WriteBuffer(&PropString, 1);
      WriteU32(Stream, static_cast<uint32_t>(S.size()));
      Stream.WriteString(S);
    }
  });
  const uint8_t End = 0;
  Stream.WriteBuffer(&End, 1);
}

void TControl::LoadFromStream(TStream& Stream) {
  for (;;) {
    const uint8_t Len = ReadU8(Stream);
    if (Len == 0) return;
    const std::string Name = Stream.ReadString(Len);
    const uint8_t Type = ReadU8(Stream);
    if (Type == PropInteger) {
      ReadProperty(Name, static_cast<int32_t>(ReadU32(Stream)));
    } else if (Type == PropString) {
      const uint32_t N = ReadU32(Stream);
      if (N > MaxStringProp) throw EReadError("Stream read error");
      ReadProperty(Name, Stream.ReadString(N));
    } else {
      throw EReadError("Stream read error");
    }
  }
}

void RegisterControlClass(const std::string& ClassName, TControlFactory Factory) {
  if (ClassName.empty() || !Factory) return;
  auto& C = Classes();
  std::lock_guard<std::mutex> Guard(C.Lock);
  C.Factories[ClassName] = std::move(Factory);
}

void UnregisterControlClass(const std::string& ClassName) {
  auto& C = Classes();
  std::lock_guard<std::mutex> Guard(C.Lock);
  C.Factories.erase(ClassName);
}

bool IsControlClassRegistered(const std::string& ClassName) {
  auto& C = Classes();
  std::lock_guard<std::mutex> Guard(C.Lock);
  return C.Factories.count(ClassName) != 0;
}

std::unique_ptr<TControl> CreateRegisteredControl(const std::string& ClassName) {
  TControlFactory Factory;
  {
    auto& C = Classes();
    std::lock_guard<std::mutex> Guard(C.Lock);
    auto It = C.Factories.find(ClassName);
    if (It == C.Factories.end()) return nullptr;
    Factory = It->second;
  }
  return Factory();
}

void ResetControlClasses() {
  auto& C = Classes();
  std::lock_guard<std::mutex> Guard(C.Lock);
  C.Factories.clear();
}

}  // namespace quillamy
