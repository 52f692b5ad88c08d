// The colour commands: text colour, text background, paragraph background (optionally with
// padding), the document background, and the fill-colour command that asks where the colour
// goes. The colour comes from the stored Color, the system colour dialog or the colour popup.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "commands/action.h"
#include "commands/color_popup.h"
#include "model/rv_para_parts.h"
#include "platform/base/free_notification.h"

namespace quillamy {

class TFontInfo;
class TParaInfo;

enum TrvaColorInterface : uint8_t { rvacNone = 0, rvacColorDialog = 1, rvacAdvanced = 2 };

class TrvActionCustomColor : public TrvAction {
 public:
  TrvActionCustomColor();
  ~TrvActionCustomColor() override;
  std::string ClassName() const override { return "TrvActionCustomColor"; }

  TColor GetColor() const { return Color_; }
  // Also refreshes the hint with the colour's name when names are shown in hints.
  void SetColor(TColor Value);
  TrvaColorInterface UserInterface = rvacAdvanced;
  TColor AutoColor = clNone;
  std::function<void(TrvCustomAction* Sender)> OnShowColorPicker;
  std::function<void(TrvCustomAction* Sender)> OnHideColorPicker;
  // Where the control that invoked the command is on the screen (a toolbar button); the popup
  // drops down under it. Set by whoever runs the command from such a control, used once.
  std::optional<TRect> CallerRect;

  virtual void ApplyColor(TCustomViruZoviEdit* Editor, int UserData) = 0;
  virtual TColor GetCurrentColor(TCustomViruZoviEdit* Editor) = 0;
  void Localize() override;
  void ExecuteTarget(TControl* Target) override;
  // The open popup (null when none).
  TfrmColor* Popup() const { return Popup_.Get(); }

 private:
  void PopupClosed(TfrmColor& Sender);
  TColor Color_ = clNone;
  TNotifiedRef<TfrmColor> Popup_;
  TNotifiedRef<TCustomViruZoviEdit> Editor_;
};

class TrvActionFontCustomColor : public TrvActionCustomColor {
 public:
  virtual void ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData) = 0;
  void ApplyColor(TCustomViruZoviEdit* Editor, int UserData) override;
};

class TrvActionFontColor : public TrvActionFontCustomColor {
 public:
  TrvActionFontColor();
  std::string ClassName() const override { return "TrvActionFontColor"; }
  void ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData) override;
  TColor GetCurrentColor(TCustomViruZoviEdit* Editor) override;
};

class TrvActionFontBackColor : public TrvActionFontCustomColor {
 public:
  TrvActionFontBackColor() { MessageID = 186; }
  std::string ClassName() const override { return "TrvActionFontBackColor"; }
  void ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData) override;
  TColor GetCurrentColor(TCustomViruZoviEdit* Editor) override;
};

class TrvActionParaCustomColor : public TrvActionCustomColor {
 public:
  virtual void ConvertStyle(TCustomViruZoviEdit* Editor, TParaInfo& StyleInfo, int32_t StyleNo, int UserData) = 0;
  void ApplyColor(TCustomViruZoviEdit* Editor, int UserData) override;
};

class TrvActionParaColor : public TrvActionParaCustomColor {
 public:
  TrvActionParaColor() { MessageID = 100; }
  std::string ClassName() const override { return "TrvActionParaColor"; }
  void ConvertStyle(TCustomViruZoviEdit* Editor, TParaInfo& StyleInfo, int32_t StyleNo, int UserData) override;
  TColor GetCurrentColor(TCustomViruZoviEdit* Editor) override;
};

class TrvActionParaColorAndPadding : public TrvActionParaColor {
 public:
  TrvActionParaColorAndPadding() { UsePadding.SetAll(true); }
  std::string ClassName() const override { return "TrvActionParaColorAndPadding"; }
  TRVRect Padding;
  TRVBooleanRect UsePadding{true};
  void ConvertStyle(TCustomViruZoviEdit* Editor, TParaInfo& StyleInfo, int32_t StyleNo, int UserData) override;
};

class TrvActionColor : public TrvActionCustomColor {
 public:
  TrvActionColor();
  std::string ClassName() const override { return "TrvActionColor"; }
  void ApplyColor(TCustomViruZoviEdit* Editor, int UserData) override;
  TColor GetCurrentColor(TCustomViruZoviEdit* Editor) override;
};

using TRVAFillColorApplyToSet = uint8_t;
constexpr TRVAFillColorApplyToSet rvafcaText = 1, rvafcaParagraph = 2, rvafcaCell = 4, rvafcaTable = 8;

class TfrmRVFillColor;

class TrvActionFillColor : public TrvAction {
 public:
  TrvActionFillColor() { MessageID = 74; }
  std::string ClassName() const override { return "TrvActionFillColor"; }
  TRVAFillColorApplyToSet AllowApplyingTo = rvafcaText | rvafcaParagraph | rvafcaCell | rvafcaTable;
  void ExecuteTarget(TControl* Target) override;
  void ProcessItem(TCustomRVData* RVData, int ItemNo, TCustomViruZoviEdit* Editor, TRVIterationData* UserData) override;

 private:
  // What the walk over the selection collected.
  struct TCollected : TRVIterationData {
    bool TextSeen = false, TextDiffers = false, ParaSeen = false, ParaDiffers = false;
    TColor TextColor = clNone, ParaColor = clNone;
    TRVRect Padding;
    TRVBooleanRect PaddingSides{false};
  };
};

void RegisterColorActions();

}  // namespace quillamy
