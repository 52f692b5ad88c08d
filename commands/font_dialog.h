// The Font dialog: the character attributes the selection has in common, each of which may be
// undetermined (an empty box, a grayed check box, an undetermined colour or spin edit: left
// alone on OK), with a live sample. The font command fills it and reads it back.
#pragma once

#include <string>

#include "commands/dialog_base.h"
#include "commands/dialog_sample.h"

namespace quillamy {

class TRVColorDialog;

class TfrmRVFont : public TfrmRVBase {
 public:
  TfrmRVFont();
  std::string ClassName() const override { return "TfrmRVFont"; }

  TRVColorDialog* ColorDialog = nullptr;
  // The selected text up to its first line break.
  std::string SampleText;
  TRVTableItemInfo* SampleTable = nullptr;
  TRVDialogSample Sample;

  TRVDlgControl *btnOk, *btnCancel, *pc, *ts1, *ts2, *cmbFont, *cmbSize, *gbStyle, *cbB, *cbI, *cmbCharset, *cmbColor,
      *gbEffects, *cbU, *cbS, *cbO, *cbAC, *gbSample, *rv, *gbSpacing, *seSpacing, *rbExp, *rbCond, *gbVShift, *seShift,
      *rbUp, *rbDown, *gbCharScale, *seCharScale;

  void FormCreate() override;
  void Localize() override;
  // When the dialog shows: the size item, the radio defaults, the sample.
  void FormActivate();
  // Esc closes with Cancel (the form sees keys first). True when handled.
  bool FormKeyDown(uint16_t Key);
  void pcChange();
  void cmbFontClick();
  void cmbCharsetClick() { UpdateSample(); }
  void rbExpClick();
  void seSpacingChange();
  void rbUpClick();
  void seShiftChange();
  void UpdateSample();
  // Draws the baseline under the sample while its first item is drawn.
  void rvsDrawStyleText(TRVStyle& Sender, TCanvas& Canvas, int32_t Top);
  std::string GetSampleText() const;
  // The size box's value: its integer, 10 when it is none.
  int32_t SizeValue() const;
  // The charset of the script combo's item Index (item 0 "(Default)" is DEFAULT_CHARSET), and
  // the item of a charset (-1 when the list has none for it). The list holds every script until
  // a face is chosen, then the face's own.
  uint8_t CharsetOfItem(int Index) const;
  int ItemOfCharset(uint8_t Charset) const;

 private:
  bool Active_ = false;
};

}  // namespace quillamy
