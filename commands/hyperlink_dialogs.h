// The insert-hyperlink command's two dialogs: "Insert Hyperlink" (the link's text and target,
// with a button for its colours) and "Hyperlink Attributes" (the normal and active colours).
// They collect values; the command makes or changes the link.
#pragma once

#include "commands/dialog_base.h"

namespace quillamy {

class TfrmRVHypProp : public TfrmRVBase {
 public:
  TfrmRVHypProp();
  std::string ClassName() const override { return "TfrmRVHypProp"; }
  void Localize() override;
  // The active colours follow the normal ones while "As normal" is checked.
  void cbAsNormalClick();

  TRVDlgControl* cmbText = nullptr;
  TRVDlgControl* cmbTextBack = nullptr;
  TRVDlgControl* cmbHoverText = nullptr;
  TRVDlgControl* cmbHoverTextBack = nullptr;
  TRVDlgControl* cbAsNormal = nullptr;
};

class TfrmRVHyp : public TfrmRVBase {
 public:
  TfrmRVHyp();
  std::string ClassName() const override { return "TfrmRVHyp"; }
  void Localize() override;
  // OK: always when the text box is disabled (linking a selection); else a text and a target
  // that is not only blanks.
  void FormActivate() { txtTargetChange(); }
  void txtTargetChange();
  // The colours in the attributes dialog; kept on its OK.
  void btnHypPropClick();

  TColor LinkColor = clNone;
  TColor LinkBackColor = clNone;
  TColor LinkHoverColor = clNone;
  TColor LinkHoverBackColor = clNone;
  TRVDlgControl* txtText = nullptr;
  TRVDlgControl* txtTarget = nullptr;
  TRVDlgControl* btnOk = nullptr;
};

}  // namespace quillamy
