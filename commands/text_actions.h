// The character formatting commands: the font dialogs, bold to all capitals, text direction and
// the font size steps. Each only says, in ConvertStyle, how one text style changes; the style
// conversion protocol applies that to the selection (and to the typing style without one).
#pragma once

#include <cstdint>
#include <memory>

#include "commands/style_actions.h"
#include "model/rv_font_info.h"
#include "platform/graphics/font.h"

namespace quillamy {

class TfrmRVFont;

// The font-dialog properties, bit by bit (a set bit: apply it, or equal in the whole selection).
enum TRVFontDialogProperty : uint8_t {
  rvfdpFontName = 0,
  rvfdpSize = 1,
  rvfdpCharset = 2,
  rvfdpBold = 3,
  rvfdpItalic = 4,
  rvfdpUnderline = 5,
  rvfdpStrikeOut = 6,
  rvfdpOverline = 7,
  rvfdpAllCaps = 8,
  rvfdpVShift = 9,
  rvfdpColor = 10,
  rvfdpCharScale = 11,
  rvfdpCharSpacing = 12,
};
using TRVFontDialogProperties = uint16_t;
constexpr TRVFontDialogProperties RVAllFontDialogProperties = 8191;
constexpr TRVFontDialogProperties RVFontFlag(TRVFontDialogProperty P) {
  return static_cast<TRVFontDialogProperties>(1u << P);
}

// The platform font dialog: face name, size, the four styles, colour and charset.
class TrvActionFonts : public TrvActionTextStyles {
 public:
  TrvActionFonts() { MessageID = 162; }
  std::string ClassName() const override { return "TrvActionFonts"; }
  bool UserInterface = true;
  TFont Font;
  void ExecuteTarget(TControl* Target) override;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData) override;
};

// The program's own font dialog, with the values the selection has in common.
class TrvActionFontEx : public TrvActionFonts {
 public:
  std::string ClassName() const override { return "TrvActionFontEx"; }
  TRVFontDialogProperties ValidFontProperties = RVAllFontDialogProperties;
  TRVFontStyles StyleEx = 0;
  int32_t VShift = 0;
  int32_t CharScale = 100;
  int32_t CharSpacing = 0;

  void ExecuteTarget(TControl* Target) override;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData) override;
  void ProcessItem(TCustomRVData* RVData, int ItemNo, TCustomViruZoviEdit* Editor, TRVIterationData* UserData) override;
  bool ContinueIteration(TRVIterationData* UserData) override;
  // The values of the selection of Editor's innermost editor and which of them are common.
  void Collect(TCustomViruZoviEdit* Editor);
  // Fills the dialog from the collected values; reads its answers back.
  void FillDialog(TfrmRVFont& Form) const;
  void ReadDialog(const TfrmRVFont& Form);

 private:
  bool Has(TRVFontDialogProperty P) const { return (ValidFontProperties & RVFontFlag(P)) != 0; }
  int32_t LastStyleNo_ = -1;
};

// Bold, italic, underline and strike out.
class TrvActionFontStyle : public TrvActionTextStyles {
 public:
  explicit TrvActionFontStyle(TFontStyle Value) : FontStyle(Value) {}
  TFontStyle FontStyle;
  void UpdateTarget(TControl* Target) override;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData) override;
};

class TrvActionFontBold : public TrvActionFontStyle {
 public:
  TrvActionFontBold() : TrvActionFontStyle(fsBold) { MessageID = 164; }
  std::string ClassName() const override { return "TrvActionFontBold"; }
};
class TrvActionFontItalic : public TrvActionFontStyle {
 public:
  TrvActionFontItalic() : TrvActionFontStyle(fsItalic) { MessageID = 166; }
  std::string ClassName() const override { return "TrvActionFontItalic"; }
};
class TrvActionFontUnderline : public TrvActionFontStyle {
 public:
  TrvActionFontUnderline() : TrvActionFontStyle(fsUnderline) { MessageID = 168; }
  std::string ClassName() const override { return "TrvActionFontUnderline"; }
};
class TrvActionFontStrikeout : public TrvActionFontStyle {
 public:
  TrvActionFontStrikeout() : TrvActionFontStyle(fsStrikeOut) { MessageID = 170; }
  std::string ClassName() const override { return "TrvActionFontStrikeout"; }
};

// Overline and all capitals.
class TrvActionFontStyleEx : public TrvActionTextStyles {
 public:
  explicit TrvActionFontStyleEx(TRVFontStyles Value) : FontStyleEx(Value) {}
  TRVFontStyles FontStyleEx;
  void UpdateTarget(TControl* Target) override;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData) override;
};

class TrvActionFontOverline : public TrvActionFontStyleEx {
 public:
  TrvActionFontOverline() : TrvActionFontStyleEx(rvfsOverline) { MessageID = 182; }
  std::string ClassName() const override { return "TrvActionFontOverline"; }
};
class TrvActionFontAllCaps : public TrvActionFontStyleEx {
 public:
  TrvActionFontAllCaps() : TrvActionFontStyleEx(rvfsAllCaps) { MessageID = 180; }
  std::string ClassName() const override { return "TrvActionFontAllCaps"; }
};

class TrvActionTextBiDi : public TrvActionTextStyles {
 public:
  explicit TrvActionTextBiDi(TRVBiDiMode Value) : BiDiMode(Value) {}
  TRVBiDiMode BiDiMode;
  void UpdateTarget(TControl* Target) override;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData) override;
};

class TrvActionTextLTR : public TrvActionTextBiDi {
 public:
  TrvActionTextLTR() : TrvActionTextBiDi(rvbdLeftToRight) { MessageID = 196; }
  std::string ClassName() const override { return "TrvActionTextLTR"; }
};
class TrvActionTextRTL : public TrvActionTextBiDi {
 public:
  TrvActionTextRTL() : TrvActionTextBiDi(rvbdRightToLeft) { MessageID = 198; }
  std::string ClassName() const override { return "TrvActionTextRTL"; }
};

class TrvActionFontShrinkGrow : public TrvActionTextStyles {
 public:
  TrvActionFontShrinkGrow() { MessageID = 0; }
  int32_t Percent = 10;
};

class TrvActionFontGrow : public TrvActionFontShrinkGrow {
 public:
  TrvActionFontGrow() { MessageID = 172; }
  std::string ClassName() const override { return "TrvActionFontGrow"; }
  int32_t MaxSize = 100;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData) override;
};
class TrvActionFontShrink : public TrvActionFontShrinkGrow {
 public:
  TrvActionFontShrink() { MessageID = 174; }
  std::string ClassName() const override { return "TrvActionFontShrink"; }
  int32_t MinSize = 1;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData) override;
};
class TrvActionFontGrowOnePoint : public TrvActionTextStyles {
 public:
  TrvActionFontGrowOnePoint() { MessageID = 176; }
  std::string ClassName() const override { return "TrvActionFontGrowOnePoint"; }
  int32_t MaxSize = 100;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData) override;
};
class TrvActionFontShrinkOnePoint : public TrvActionTextStyles {
 public:
  TrvActionFontShrinkOnePoint() { MessageID = 178; }
  std::string ClassName() const override { return "TrvActionFontShrinkOnePoint"; }
  int32_t MinSize = 1;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TFontInfo& StyleInfo, int32_t StyleNo, int UserData) override;
};

// The size steps on their own (overflow raises EIntOverflow).
int32_t GrowFontSize(int32_t Size, int32_t Percent, int32_t MaxSize);
int32_t ShrinkFontSize(int32_t Size, int32_t Percent, int32_t MinSize);
int32_t GrowFontSizeOnePoint(int32_t Size, int32_t MaxSize);
int32_t ShrinkFontSizeOnePoint(int32_t Size, int32_t MinSize);

// The current text style of the editor (its innermost cell editor's), or null.
const TFontInfo* CurrentTextStyle(TCustomViruZoviEdit* Editor);

void RegisterTextActions();

}  // namespace quillamy
