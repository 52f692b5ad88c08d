// The list-choice dialog that Paste Special turns into its "Paste Special" dialog: the formats
// in which the clipboard's content can be pasted, in a fixed order, each with the code that
// tells the command which paste to run.
#pragma once

#include <string>
#include <vector>

#include "commands/dialog_base.h"

namespace quillamy {

struct TDataObject;

// The codes of the paste formats.
enum TRVPasteFormat : int {
  rvpfRVF = 1,
  rvpfRTF = 2,
  rvpfText = 3,
  rvpfUnicodeText = 4,
  rvpfBitmap = 5,
  rvpfMetafile = 6,
  rvpfHTML = 7
};

class TfrmRVList : public TfrmRVBase {
 public:
  TfrmRVList();
  std::string ClassName() const override { return "TfrmRVList"; }
  void FormCreate() override;
  void Localize() override;

  // Lists the formats Clipboard holds (HTML only when WithHtml: an HTML importer is set),
  // naming our native format RVFCaption, and selects the first.
  void PreparePasteSpecial(const std::string& RVFCaption, const TDataObject& Clipboard, bool WithHtml);
  // The code of each listed item, in list order.
  const std::vector<int>& Codes() const { return Codes_; }
  // The chosen item's code, or 0 when none is chosen.
  int ChosenCode() const;
  // A double click on an item confirms it like OK.
  void lstDblClick();

  TRVDlgControl* Label1 = nullptr;
  TRVDlgControl* lst = nullptr;
  TRVDlgControl* btnOk = nullptr;
  TRVDlgControl* btnCancel = nullptr;

 private:
  std::vector<int> Codes_;
};

}  // namespace quillamy
