// The live samples of the formatting dialogs: a small engine document on the dialog's own style
// sheet, laid out for the sample control's size and painted by the engine, so a sample looks the
// same headless (screenshots, tests) and in a window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "layout/rv_viewer.h"
#include "model/rv_style.h"

namespace quillamy {

class TCanvas;
class TRVTableItemInfo;
struct TRVDlgControl;

class TRVDialogSample {
 public:
  TRVDialogSample();
  ~TRVDialogSample();
  TRVDialogSample(const TRVDialogSample&) = delete;
  TRVDialogSample& operator=(const TRVDialogSample&) = delete;

  TRVStyle& Style() { return *Style_; }
  TViruZovi& View() { return *View_; }
  // A 1 x 1 table of the given height (no padding, no spacing), its cell vertically centred
  // and empty, added to the sample's document in paragraph style TableParaNo.
  TRVTableItemInfo& AddSampleTable(int32_t Height, int32_t TableParaNo);
  // After the style sheet changed: the table (if any) lays out again, the view formats.
  void Changed();
  // Lays out for the rectangle's size when it differs, then paints.
  void Paint(TCanvas& Canvas, const TRect& ClientRect);
  // Sets the control's paint handler to this sample.
  void Bind(TRVDlgControl& Control);

 private:
  std::unique_ptr<TRVStyle> Style_;
  std::unique_ptr<TViruZovi> View_;
  TRVTableItemInfo* Table_ = nullptr;
};

}  // namespace quillamy
