#include "platform/host/headless_control.h"

#include "platform/graphics/bitmap.h"

namespace quillamy {

std::unique_ptr<TBitmap> THeadlessControl::RenderToBitmap() const {
  // A control without area has no picture, so the caller gets null instead of an empty bitmap.
  if (GetWidth() <= 0 || GetHeight() <= 0) return nullptr;
  auto B = std::make_unique<TBitmap>(GetWidth(), GetHeight());
  TCanvas& C = B->Canvas();
  C.Brush().SetColor(Color);
  C.Pen().SetColor(clBlack);
  C.Rectangle(0, 0, GetWidth(), GetHeight());
  return B;
}

void THeadlessControl::WriteProperties(const TPropertyWriter& Write) const {
  TControl::WriteProperties(Write);
  Write("Caption", Caption);
  Write("Color", static_cast<int32_t>(Color));
}

bool THeadlessControl::ReadProperty(const std::string& Name, const TControlPropValue& Value) {
  // A known name with the wrong value type falls through to the base class, which answers false
  // for it.
  if (Name == "Caption" && std::holds_alternative<std::string>(Value)) {
    Caption = std::get<std::string>(Value);
    return true;
  }
  if (Name == "Color" && std::holds_alternative<int32_t>(Value)) {
    Color = static_cast<TColor>(std::get<int32_t>(Value));
    return true;
  }
  return TControl::ReadProperty(Name, Value);
}

}  // namespace quillamy
