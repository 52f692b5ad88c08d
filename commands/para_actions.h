// The paragraph formatting commands: alignment, direction, indents, line spacing, word wrap,
// the paragraph dialog and the borders-and-background dialog. Each says in ConvertStyle how one
// paragraph style changes; the paragraph half of the style conversion protocol applies it to
// the selected paragraphs as one undo step.
#pragma once

#include <cstdint>
#include <memory>

#include "commands/style_actions.h"
#include "model/rv_lists.h"
#include "model/rv_para_info.h"
#include "model/rv_para_parts.h"
#include "model/rv_tab_info.h"

namespace quillamy {

// Forward declarations are enough here because the methods take the forms by reference.
class TfrmRVPara;
class TfrmRVParaBrdr;

// The paragraph-dialog properties, bit by bit.
enum TRVParaDialogProperty : uint8_t {
  // The values are bit positions, not masks: a property is tested with 1u << value, so line
  // spacing at 6 has the mask 64.
  rvpdpFirstIndent = 0,
  rvpdpLeftIndent = 1,
  rvpdpRightIndent = 2,
  rvpdpSpaceBefore = 3,
  rvpdpSpaceAfter = 4,
  rvpdpAlignment = 5,
  rvpdpLineSpacing = 6,
  rvpdpKeepLinesTogether = 7,
  rvpdpKeepWithNext = 8,
  // Bit 9 has the mask 512, which is why the set type is wider than a byte.
  rvpdpTabs = 9,
};
using TRVParaDialogProperties = uint16_t;
// Ten low bits set, one for each property above. A new property needs a larger value here, or
// Collect would start with it marked as undefined.
constexpr TRVParaDialogProperties RVAllParaDialogProperties = 1023;

// The border-dialog properties, bit by bit: 0 background colour, 1-4 background offsets left,
// top, right, bottom, 5 border colour, 6 style, 7 width, 8 internal width, 9-12 border offsets,
// 13-16 visible sides (left, top, right, bottom each).
enum TRVBorderDialogProperty : uint8_t {
  // The numbering is also the order of the comparison array in TrvActionParaBorder::ProcessItem,
  // so the two must change together.
  rvbdpBackColor = 0,
  rvbdpBackOffsetLeft = 1,
  rvbdpBackOffsetTop = 2,
  rvbdpBackOffsetRight = 3,
  rvbdpBackOffsetBottom = 4,
  rvbdpColor = 5,
  rvbdpStyle = 6,
  rvbdpWidth = 7,
  rvbdpInternalWidth = 8,
  rvbdpOffsetLeft = 9,
  rvbdpOffsetTop = 10,
  rvbdpOffsetRight = 11,
  rvbdpOffsetBottom = 12,
  rvbdpVisibleLeft = 13,
  rvbdpVisibleTop = 14,
  rvbdpVisibleRight = 15,
  // This bit has the mask 65536 and no longer fits in 16 bits, hence the 32-bit set type.
  rvbdpVisibleBottom = 16,
};
using TRVBorderDialogProperties = uint32_t;
// Bits 0 to 16 set, which is 131071.
constexpr TRVBorderDialogProperties RVAllBorderDialogProperties = (1u << 17) - 1;

// Holds one set of paragraph properties plus a mask saying which of them count. The fields can
// come from the dialog or be preset by the caller.
class TrvActionParagraph : public TrvActionParaStyles {
 public:
  TrvActionParagraph();
  ~TrvActionParagraph() override;
  std::string ClassName() const override { return "TrvActionParagraph"; }
  // When false, ExecuteTarget applies the fields directly without showing the dialog.
  bool UserInterface = true;

  // A field below has an effect in ConvertStyle only while its bit is set here. Starts full, so a
  // caller that presets only some fields should narrow it first.
  TRVParaDialogProperties ValidParaProperties = RVAllParaDialogProperties;
  TRVAlignment Alignment = rvaLeft;
  // A negative first-line indent is a hanging one, shown in the dialog as a positive size with
  // Hanging checked.
  int32_t FirstIndent = 0, LeftIndent = 0, RightIndent = 0, SpaceBefore = 0, SpaceAfter = 0;
  // In percent of single spacing; ConvertStyle stores it together with the percent type.
  int32_t LineSpacing = 100;
  bool KeepLinesTogether = false, KeepWithNext = false;
  // The stops to add. The collection is created in the constructor and lives as long as the
  // command.
  TRVTabInfos& Tabs() { return *Tabs_; }
  // Positions to remove before the stops in Tabs() are added; not used when DeleteAllTabs is true.
  TRVIntegerList DeletedTabs;
  bool DeleteAllTabs = false;

  void ExecuteTarget(TControl* Target) override;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TParaInfo& StyleInfo, int32_t StyleNo, int UserData) override;
  void ProcessItem(TCustomRVData* RVData, int ItemNo, TCustomViruZoviEdit* Editor, TRVIterationData* UserData) override;
  bool ContinueIteration(TRVIterationData* UserData) override;
  // The dialog run calls these three in order: Collect sets fields and mask from the selection,
  // FillDialog shows them, and ReadDialog replaces both after OK.
  void Collect(TCustomViruZoviEdit* Editor);
  void FillDialog(TfrmRVPara& Form, TCustomViruZoviEdit* Editor);
  void ReadDialog(const TfrmRVPara& Form);

 private:
  bool Has(TRVParaDialogProperty P) const { return (ValidParaProperties & (1u << P)) != 0; }
  std::unique_ptr<TRVTabInfos> Tabs_;
  // Style number handled last during a walk, or -1 before the first usable one. Collect resets it.
  int32_t LastStyleNo_ = -1;
};

// One value serves both directions: UpdateTarget compares the current paragraph with it, and
// ConvertStyle assigns it. The derived classes supply just the value and their message number.
class TrvActionAlignment : public TrvActionParaStyles {
 public:
  explicit TrvActionAlignment(TRVAlignment Value) : Alignment(Value) {}
  TRVAlignment Alignment;
  void UpdateTarget(TControl* Target) override;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TParaInfo& StyleInfo, int32_t StyleNo, int UserData) override;
};
class TrvActionAlignLeft : public TrvActionAlignment {
 public:
  TrvActionAlignLeft() : TrvActionAlignment(rvaLeft) { MessageID = 92; }
  std::string ClassName() const override { return "TrvActionAlignLeft"; }
};
class TrvActionAlignCenter : public TrvActionAlignment {
 public:
  TrvActionAlignCenter() : TrvActionAlignment(rvaCenter) { MessageID = 96; }
  std::string ClassName() const override { return "TrvActionAlignCenter"; }
};
class TrvActionAlignRight : public TrvActionAlignment {
 public:
  TrvActionAlignRight() : TrvActionAlignment(rvaRight) { MessageID = 94; }
  std::string ClassName() const override { return "TrvActionAlignRight"; }
};
class TrvActionAlignJustify : public TrvActionAlignment {
 public:
  TrvActionAlignJustify() : TrvActionAlignment(rvaJustify) { MessageID = 98; }
  std::string ClassName() const override { return "TrvActionAlignJustify"; }
};

// Besides setting the direction, ConvertStyle swaps left and right alignment when the direction
// changes.
class TrvActionParaBiDi : public TrvActionParaStyles {
 public:
  explicit TrvActionParaBiDi(TRVBiDiMode Value) : BiDiMode(Value) {}
  TRVBiDiMode BiDiMode;
  void UpdateTarget(TControl* Target) override;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TParaInfo& StyleInfo, int32_t StyleNo, int UserData) override;
};
class TrvActionParaLTR : public TrvActionParaBiDi {
 public:
  TrvActionParaLTR() : TrvActionParaBiDi(rvbdLeftToRight) { MessageID = 192; }
  std::string ClassName() const override { return "TrvActionParaLTR"; }
};
class TrvActionParaRTL : public TrvActionParaBiDi {
 public:
  TrvActionParaRTL() : TrvActionParaBiDi(rvbdRightToLeft) { MessageID = 194; }
  std::string ClassName() const override { return "TrvActionParaRTL"; }
};

// Indent steps also move list paragraphs a level, in the same undo step.
class TrvActionIndent : public TrvActionParaStyles {
 public:
  // Distance added or taken away per run, on the side where the paragraph's text begins.
  int32_t IndentStep = 24;
  void ExecuteTarget(TControl* Target) override;

 protected:
  // Number of list levels to move by, passed on after the indents have been changed; negative
  // moves outwards.
  virtual int32_t LevelDelta() const = 0;
};
class TrvActionIndentInc : public TrvActionIndent {
 public:
  TrvActionIndentInc() { MessageID = 86; }
  std::string ClassName() const override { return "TrvActionIndentInc"; }
  // Upper limit for the indent after a step; with the default step, 190 goes to 200 and not to
  // 214.
  int32_t IndentMax = 200;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TParaInfo& StyleInfo, int32_t StyleNo, int UserData) override;

 protected:
  int32_t LevelDelta() const override { return 1; }
};
class TrvActionIndentDec : public TrvActionIndent {
 public:
  TrvActionIndentDec() { MessageID = 88; }
  std::string ClassName() const override { return "TrvActionIndentDec"; }
  // May change more than the indent: a hanging first line is shortened so that it stays inside the
  // document, and a bordered paragraph keeps room for its border.
  void ConvertStyle(TCustomViruZoviEdit* Editor, TParaInfo& StyleInfo, int32_t StyleNo, int UserData) override;

 protected:
  int32_t LevelDelta() const override { return -1; }
};

// Checked shows that wrapping is on, the reverse of the stored option, which turns wrapping off.
class TrvActionWordWrap : public TrvActionParaStyles {
 public:
  TrvActionWordWrap() { MessageID = 90; }
  std::string ClassName() const override { return "TrvActionWordWrap"; }
  void UpdateTarget(TControl* Target) override;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TParaInfo& StyleInfo, int32_t StyleNo, int UserData) override;
};

class TrvActionLineSpacing : public TrvActionParaStyles {
 public:
  explicit TrvActionLineSpacing(int32_t Value) : LineSpacing(Value) {}
  // Percent of single spacing. The command is checked only if the paragraph also stores its
  // spacing as a percentage.
  int32_t LineSpacing;
  void UpdateTarget(TControl* Target) override;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TParaInfo& StyleInfo, int32_t StyleNo, int UserData) override;
};
class TrvActionLineSpacing100 : public TrvActionLineSpacing {
 public:
  TrvActionLineSpacing100() : TrvActionLineSpacing(100) { MessageID = 102; }
  std::string ClassName() const override { return "TrvActionLineSpacing100"; }
};
class TrvActionLineSpacing150 : public TrvActionLineSpacing {
 public:
  TrvActionLineSpacing150() : TrvActionLineSpacing(150) { MessageID = 104; }
  std::string ClassName() const override { return "TrvActionLineSpacing150"; }
};
class TrvActionLineSpacing200 : public TrvActionLineSpacing {
 public:
  TrvActionLineSpacing200() : TrvActionLineSpacing(200) { MessageID = 106; }
  std::string ClassName() const override { return "TrvActionLineSpacing200"; }
};

// Changes border and background together, using the same mask scheme and the same Collect,
// FillDialog, ReadDialog order as TrvActionParagraph.
class TrvActionParaBorder : public TrvActionParaStyles {
 public:
  TrvActionParaBorder() { MessageID = 108; }
  std::string ClassName() const override { return "TrvActionParaBorder"; }
  bool UserInterface = true;
  // Border and Background hold the values to apply, but only the parts whose bit is set in
  // ValidBorderProperties. After Collect they are copies of the first usable style's border and
  // background.
  TRVBorder Border;
  TRVBackgroundRect Background;
  TRVBorderDialogProperties ValidBorderProperties = RVAllBorderDialogProperties;

  void ExecuteTarget(TControl* Target) override;
  void ConvertStyle(TCustomViruZoviEdit* Editor, TParaInfo& StyleInfo, int32_t StyleNo, int UserData) override;
  void ProcessItem(TCustomRVData* RVData, int ItemNo, TCustomViruZoviEdit* Editor, TRVIterationData* UserData) override;
  bool ContinueIteration(TRVIterationData* UserData) override;
  void Collect(TCustomViruZoviEdit* Editor);
  void FillDialog(TfrmRVParaBrdr& Form);
  void ReadDialog(const TfrmRVParaBrdr& Form);

 private:
  bool Has(TRVBorderDialogProperty P) const { return (ValidBorderProperties & (1u << P)) != 0; }
  // Set to -1 by Collect so that the first usable style is copied instead of compared.
  int32_t LastStyleNo_ = -1;
};

// The current paragraph style of the editor (its innermost cell editor's), or null.
const TParaInfo* CurrentParaStyle(TCustomViruZoviEdit* Editor);
// Raises the indents and spacings to the border (and its offsets) they must clear.
void RaiseIndentsToBorder(TParaInfo& Style);

// Makes the concrete commands known to the action registry, which has to happen before they can be
// found there.
void RegisterParaActions();

}  // namespace quillamy
