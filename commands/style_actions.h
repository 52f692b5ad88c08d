// The style conversion protocol of the formatting commands: a command never changes items; it
// installs its handler on the target editor (and its open cell editors), asks the editor to
// convert the selection, and answers for each style in use with an equal existing style or a
// newly appended copy. Each command only states, in ConvertStyle, how one style changes.
#pragma once

#include <cstdint>
#include <functional>

#include "commands/action.h"

namespace quillamy {

class TFontInfo;
class TParaInfo;

// How one style changes: StyleInfo is a private copy of style StyleNo.
using TRVTextStyleChange =
    std::function<void(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData)>;
using TRVParaStyleChange =
    std::function<void(TCustomViruZoviEdit* Editor, TParaInfo& StyleInfo, int32_t StyleNo, int UserData)>;
// The protocol for any command (Sender is reported to OnAddStyle): installs the handler on the
// editor chain, converts the selection, restores the previous handler (also after a throw).
void ApplyTextStyleConversion(TrvAction* Sender, TCustomViruZoviEdit* Editor, int UserData,
                              const TRVTextStyleChange& Change);
void ApplyParaStyleConversion(TrvAction* Sender, TCustomViruZoviEdit* Editor, int UserData,
                              const TRVParaStyleChange& Change);
// One handler call: the answer for style StyleNo (an equal existing style or a new copy).
void HandleTextStyleConversion(TrvAction* Sender, TCustomViruZoviEdit* Editor, int32_t StyleNo, int UserData,
                               bool AppliedToText, int32_t& NewStyleNo, const TRVTextStyleChange& Change);
void HandleParaStyleConversion(TrvAction* Sender, TCustomViruZoviEdit* Editor, int32_t StyleNo, int UserData,
                               int32_t& NewStyleNo, const TRVParaStyleChange& Change);

class TrvActionTextStyles : public TrvAction {
 public:
  std::string ClassName() const override { return "TrvActionTextStyles"; }
  // Changes StyleInfo, a private copy of text style StyleNo, the way the command wants.
  virtual void ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData) = 0;
  // Converts the text styles of the editor's selection through this command; the editor's
  // previous handler is back on the whole cell-editor chain afterwards, also after a throw.
  void ApplyConversion(TCustomViruZoviEdit* Editor, int UserData);
  void ExecuteTarget(TControl* Target) override;
};

class TrvActionParaStyles : public TrvAction {
 public:
  TrvActionParaStyles() { MessageID = 84; }
  std::string ClassName() const override { return "TrvActionParaStyles"; }
  virtual void ConvertStyle(TCustomViruZoviEdit* Editor, TParaInfo& StyleInfo, int32_t StyleNo, int UserData) = 0;
  void ApplyConversion(TCustomViruZoviEdit* Editor, int UserData);
  void HandleParaStyleConversion(TCustomViruZoviEdit* Sender, int32_t StyleNo, int UserData, bool AppliedToText,
                                 int32_t& NewStyleNo);
  void ExecuteTarget(TControl* Target) override;
};

}  // namespace quillamy
