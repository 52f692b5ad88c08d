// A control without a window: it keeps what a widget would show (a caption and a colour),
// records focus requests, and paints itself into a bitmap as a filled frame. Tests and the
// command-line publisher use it where the desktop program has a widget.
#pragma once

#include <string>

#include "platform/base/colors.h"
#include "platform/host/control.h"

namespace quillamy {

class THeadlessControl : public TControl {
 public:
  std::string ClassName() const override { return "THeadlessControl"; }

  bool IsWindowed() const override { return true; }
  bool CanFocus() const override { return Enabled && GetVisible(); }
  bool IsEnabled() const override { return Enabled; }
  void SetFocus() override { ++FocusRequests; }
  std::unique_ptr<TBitmap> RenderToBitmap() const override;

  std::string Caption;
  TColor Color = clWhite;
  bool Enabled = true;
  int FocusRequests = 0;

  void WriteProperties(const TPropertyWriter& Write) const override;
  bool ReadProperty(const std::string& Name, const TControlPropValue& Value) override;
};

}  // namespace quillamy
