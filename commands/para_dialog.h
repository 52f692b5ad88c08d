// The Paragraph dialog: alignment, indents, spacing, line spacing, tab stops and pagination of
// the selected paragraphs, each possibly undetermined (left alone on OK), with a live sample.
// The paragraph command fills it and reads it back.
#pragma once

#include <memory>
#include <string>

#include "commands/dialog_base.h"
#include "commands/dialog_sample.h"
#include "model/rv_lists.h"
#include "model/rv_tab_info.h"

namespace quillamy {

class TfrmRVPara : public TfrmRVBase {
 public:
  TfrmRVPara();
  ~TfrmRVPara() override;
  std::string ClassName() const override { return "TfrmRVPara"; }

  TRVTabInfos& Tabs() { return *Tabs_; }
  const TRVTabInfos& Tabs() const { return *Tabs_; }
  TRVIntegerList DeletedTabs;
  bool DeleteAllTabs = false;
  bool TabsModified = false;
  TRVDialogSample Sample;

  TRVDlgControl *btnOk, *btnCancel, *pc, *ts1, *ts2, *ts3, *gbAlignment, *gbIndents, *seLeftIndent, *seRightIndent,
      *seFirstLineIndent, *rbPositive, *rbNegative, *gbSpacing, *seSpaceBefore, *seSpaceAfter, *cmbLineSpacing,
      *seLineSpacingValue, *gbSample, *rv, *seTabPos, *lstTabs, *rgTabAlign, *rgLeader, *btnSet, *btnDelete,
      *btnDeleteAll, *lblDelTabList, *gbPagination, *cbKeepLinesTogether, *cbKeepWithNext;

  void FormCreate() override;
  void Localize() override;
  void FormActivate();
  void SetTabs(const TRVTabInfos& Value);
  void UpdateSample();
  // A double click on an alignment item or on Indented or Hanging confirms the dialog.
  void gbAlignmentDblClickItem();
  void seLeftIndentChange();
  void seFirstLineIndentChange();
  void rbFLClick();
  void cmbLineSpacingClick();
  void seLineSpacingValueChange();
  void lstTabsClick();
  void seTabPosChange();
  void btnSetClick();
  void btnDeleteClick();
  void btnDeleteAllClick();
  // The "by" box as a number (it takes fractions); false when it is undetermined or no number.
  bool LineSpacingValue(double& Value) const;
  void SetLineSpacingValue(double Value);

 private:
  void FillTabList(int Index);
  void UpdateDeletedLabel();
  int32_t IndentMinimum() const { return seLeftIndent->MinValue; }
  std::unique_ptr<TRVTabInfos> Tabs_;
  bool Active_ = false;
  bool IndentGuard_ = false;
  bool TabPosGuard_ = false;
};

}  // namespace quillamy
