// The small dialogs of the table commands: the size and width of a new table, one whole number
// under a caption the caller chooses, and how to split the selected cells. They only collect
// values; the commands read them and do the work.
#pragma once

#include <cstdint>
#include <string>

#include "commands/dialog_base.h"
#include "commands/picture_dialog_helpers.h"

namespace quillamy {

class TfrmInsTable : public TfrmRVBase {
 public:
  // Builds the controls; the opener runs FormCreate next, as with every dialog.
  TfrmInsTable();
  std::string ClassName() const override { return "TfrmInsTable"; }
  // The creation sequence, then "percent" as the width unit and the width boxes' state.
  void FormCreate() override;
  void Localize() override;

  void SetColCount(int N);
  void SetRowCount(int N);
  int GetColCount() const;
  int GetRowCount() const;
  // A table width value: 0 fits the contents, -100 the window, else a manual width in pixels
  // (positive) or percent (negative).
  void SetBestWidth(int32_t W);
  int32_t GetBestWidth() const;
  // The width box and its unit list are enabled only for the manual choice.
  void UpdateWidthControls();
  // The click of each of the three layout radio buttons.
  void rbFitManualClick() { UpdateWidthControls(); }

  TRVDlgControl *gbSize, *lblnCols, *seColumns, *lblnRows, *seRows, *gbLayout, *rbFitContents, *rbFitWindow,
      *rbFitManual, *seWidth, *cmbWidthType, *cbRemember, *btnOk, *btnCancel;
};

class TfrmInteger : public TfrmRVBase {
 public:
  TfrmInteger();
  std::string ClassName() const override { return "TfrmInteger"; }
  void Localize() override;
  void SetValue(int N);
  int GetValue() const;

  TRVDlgControl *GroupBox1, *lbl, *se, *btnOk, *btnCancel;
};

class TfrmRVSplit : public TfrmRVBase {
 public:
  TfrmRVSplit();
  std::string ClassName() const override { return "TfrmRVSplit"; }
  void Localize() override;
  // Shows the boxes of the chosen mode.
  void rbClick();

  TRVDlgControl *GroupBox1, *rbSplit, *rbUnmerge, *panSplit, *Label1, *seColumns, *Label2, *seRows, *cbMerge,
      *panUnmerge, *cbUnmergeCols, *cbUnmergeRows, *btnOk, *btnCancel;
};

}  // namespace quillamy
