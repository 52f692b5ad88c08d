// "Bullets and Numbering": two pages of picture cells, seven bulleted and seven numbered list
// styles besides "None". The lists used around the selection take the places of template cells
// so that the user can apply or continue them; a cell can be customised or reset to its
// template, and a numbered list can be continued, restarted or begun anew from a number. The
// cells' pictures are drawn by the report helper, so they render without a window.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "commands/dialog_base.h"

namespace quillamy {

class TBitmap;
class TCustomViruZoviEdit;
class TRVListInfo;
class TRVStyle;

// The stored templates: list styles "1" to "7" of bulleted (Numbered false) or numbered lists.
std::unique_ptr<TRVStyle> MakeListGalleryTemplates(bool Numbered);
// The process-wide copies every gallery shows and Customize changes; made on first need.
TRVStyle& ListGalleryTemplateCopies(bool Numbered);
// Forgets the copies (tests).
// Test seam: each test starts from the state the program starts in.
void ResetListGalleryTemplates();

class TfrmRVListGallery : public TfrmRVBase {
 public:
  static constexpr int CellWidth = 67;
  static constexpr int CellHeight = 93;
  static constexpr int CellCount = 7;

  TfrmRVListGallery();
  ~TfrmRVListGallery() override;
  std::string ClassName() const override { return "TfrmRVListGallery"; }
  void Localize() override;

  void ScanSelection(TCustomViruZoviEdit* Editor);
  // ListStyle null: "None" (the lists are removed).
  void GetResult(const TRVListInfo*& ListStyle, int32_t& ListNo, bool& UseStartFrom, int32_t& StartFrom) const;

  void rg1Click();
  void rg2Click();
  void cmbNumberingClick();
  void btnEdit1Click();
  void btnEdit2Click();
  void btnResetClick();
  // A double click on a cell of either page: closes with OK.
  void rgDblClickItem();

  // The page shown (0 bulleted, 1 numbered) and the cell chosen there.
  int Page() const;
  int Cell(int Page) const;
  // The list style of a cell (1 to 7) of a page's sheet.
  TRVListInfo& CellStyle(int Page, int Cell) const;
  // A cell's picture (0: "None").
  // Test seam: the tests read state that the program keeps for its own use.
  const TBitmap& CellPicture(int Page, int Cell) const { return *Pictures_[Page][static_cast<size_t>(Cell)]; }

  std::array<std::array<int32_t, CellCount>, 2> CellLists;
  std::array<int32_t, CellCount> CellStarts;
  int InitialPage = 0;
  int InitialCell = -1;

  TRVDlgControl* pc = nullptr;
  TRVDlgControl* ts1 = nullptr;
  TRVDlgControl* ts2 = nullptr;
  TRVDlgControl* rg1 = nullptr;
  TRVDlgControl* rg2 = nullptr;
  TRVDlgControl* btnEdit1 = nullptr;
  TRVDlgControl* btnEdit2 = nullptr;
  TRVDlgControl* cmbNumbering = nullptr;
  TRVDlgControl* seStartFrom = nullptr;
  TRVDlgControl* btnReset = nullptr;
  TRVDlgControl* btnOk = nullptr;
  TRVDlgControl* btnCancel = nullptr;

 private:
  enum TNumberingChoice { ncContinue, ncReset, ncNew };
  TRVDlgControl& Group(int Page) const { return Page == 0 ? *rg1 : *rg2; }
  TRVStyle& Sheet(int Page) const { return Page == 0 ? *RVStyle1_ : *RVStyle2_; }
  void RenderCell(int Page, int Cell);
  void RegisterList(TCustomViruZoviEdit* Editor, int MarkerItemNo, int FirstCounted, int* OutCell, int* OutPage);
  void UpdateReset(int Page);
  void Customize(int Page);
  void DrawCell(int Page, TCanvas& Canvas, const TRect& Rect, int Index);
  TNumberingChoice NumberingChoice() const;

  std::unique_ptr<TRVStyle> Templates_[2];
  std::unique_ptr<TRVStyle> RVStyle1_;
  std::unique_ptr<TRVStyle> RVStyle2_;
  std::vector<std::unique_ptr<TBitmap>> Pictures_[2];
  std::vector<TNumberingChoice> NumberingItems_;
};

}  // namespace quillamy
