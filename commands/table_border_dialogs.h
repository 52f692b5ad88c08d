// The two dialogs the table page of the properties dialog opens: one 3-D border (the table's
// outer border or the cells' default one) as a type, colours and a width, and a background
// picture with its position for the table or its cells. Both only hold values.
#pragma once

#include <memory>
#include <string>

#include "commands/dialog_base.h"
#include "model/rv_background.h"
#include "tables/rv_table_item.h"

namespace quillamy {

class TGraphic;
class TRVColorDialog;

class TfrmRVTableBrdr : public TfrmRVBase {
 public:
  TfrmRVTableBrdr();
  std::string ClassName() const override { return "TfrmRVTableBrdr"; }
  void Localize() override;

  // The colour dialog of the colour boxes (set by the opener).
  TRVColorDialog* ExternalColorDialog = nullptr;

  // Border types: the index of rgBorderType.
  static constexpr int btNone = 0, btSunken = 1, btRaised = 2, btFlat = 3;
  void SetBorder(TRVTableBorderStyle Style, TColor LightColor, TColor Color, int Width);
  // None writes only Width (0); the other types write the style and the colours they name.
  void GetBorder(TRVTableBorderStyle& Style, TColor& LightColor, TColor& Color, int& Width) const;

  void rgBorderTypeClick();
  void cmbBorderColorColorChange();
  void cmbBorderWidthChange();
  // Width item Index as Index + 1 nested frames in the chosen type's colours.
  void cmbBorderWidthDrawItem(TCanvas& Canvas, const TRect& Rect, int Index, bool Selected) const;
  // The colour boxes take ExternalColorDialog and the labels follow the type SetBorder chose
  // (what the dialog does when it opens).
  void FormActivate();

  TRVDlgControl *gbTableBorder, *lblTableBorderColor, *cmbBorderColor, *lblTableBorderLightColor, *cmbBorderLightColor,
      *lblTableBorderWidth, *cmbBorderWidth, *rgBorderType, *btnOk, *btnCancel;

 private:
  bool InTypeClick_ = false;
  bool AutomaticColors() const;
};

class TfrmRVTableBack : public TfrmRVBase {
 public:
  TfrmRVTableBack();
  ~TfrmRVTableBack() override;
  std::string ClassName() const override { return "TfrmRVTableBack"; }
  void Localize() override;

  // Color (clNone: none) shows behind the picture, as the document will show it.
  void SetBackground(TColor Color, TRVItemBackgroundStyle Style, const TGraphic* Graphic);
  // Graphic's picture is freed first; it then holds a copy of the chosen picture (null for
  // none). No position chosen gives centred.
  void GetBackground(TRVItemBackgroundStyle& Style, std::unique_ptr<TGraphic>& Graphic) const;
  void UpdateButtons();

  void btnOpenClick();
  void btnSaveClick();
  void btnClearClick();
  void rgClick();
  const TGraphic* Picture() const { return Picture_.get(); }

  TRVDlgControl *rg, *gbBack, *btnOpen, *btnSave, *btnClear, *panImg, *img, *btnOk, *btnCancel;

 private:
  std::unique_ptr<TGraphic> Picture_;
};

}  // namespace quillamy
