/*
 * Runs two property dialogs: one for the picture, line or table at the caret, the other for the
 * document's background, colour and margins. Both load the editor's values into the form and write
 * them back in a separate apply step, which the caller takes only after OK. For items,
 * LoadFromEditor must succeed first, since it sets the kind and the units that ApplyToEditor goes
 * by. For the background, Init fills the preview fields, the handlers change those and refresh a
 * sample document from them, and Apply copies them to the editor.
 */
#include "commands/item_dialogs.h"

#include <algorithm>
#include <exception>

#include "commands/action.h"
#include "commands/control_panel.h"
#include "commands/four_sides_dialog.h"
#include "commands/picture_dialog_helpers.h"
#include "editing/rv_editor.h"
#include "editing/rv_undo_group_types.h"
#include "layout/rv_document_face.h"
#include "layout/rv_formatted_data.h"
#include "model/rv_break_item.h"
#include "model/rv_graphic_item.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "platform/base/arith.h"
#include "platform/base/safe_format.h"
#include "platform/base/scope_guard.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/graphic_class.h"
#include "platform/graphics/icon.h"
#include "platform/graphics/picture.h"

namespace quillamy {

// ---------------------------------------------------------------------------------------------
// TfrmRVItemProp

TfrmRVItemProp::TfrmRVItemProp() {
  Caption = "Properties";
  ClientWidth = 420;
  ClientHeight = 370;
  OnKeyDown = [this](uint16_t Key, bool Ctrl) { return FormKeyDown(Key, Ctrl); };
  pc = &AddControl(ckPageControl, "pc", nullptr, TRect{8, 8, 412, 326});
  // Rectangles are relative to the parent control, so the six sheets share one area inside the
  // page control and only the active one is meant to be seen.
  tsImage = &AddControl(ckTabSheet, "tsImage", pc, TRect{4, 24, 400, 314});
  tsImgLayout = &AddControl(ckTabSheet, "tsImgLayout", pc, TRect{4, 24, 400, 314});
  tsBreak = &AddControl(ckTabSheet, "tsBreak", pc, TRect{4, 24, 400, 314});
  tsTable = &AddControl(ckTabSheet, "tsTable", pc, TRect{4, 24, 400, 314});
  tsRows = &AddControl(ckTabSheet, "tsRows", pc, TRect{4, 24, 400, 314});
  tsCells = &AddControl(ckTabSheet, "tsCells", pc, TRect{4, 24, 400, 314});
  // The captions stand in the order the sheets were added; Localize replaces them by the same
  // index, so a new page needs its place in both lists.
  pc->Items = {"Image", "Layout", "Line", "Table", "Rows", "Cells"};
  pc->ItemIndex = 0;

  // Image.
  lblPreview = &AddControl(ckLabel, "lblPreview", tsImage, TRect{8, 8, 200, 24});
  Panel1 = &AddControl(ckPanel, "Panel1", tsImage, TRect{8, 28, 220, 240});
  Panel1->Color = clBtnShadow;
  img = &AddControl(ckPanel, "img", Panel1, TRect{1, 1, 211, 211});
  // Picture_ is read at the time of painting, so a replaced picture needs no new handler. The fill
  // comes first because a fitted picture may leave part of the rectangle uncovered.
  img->OnPaint = [this](TCanvas& Canvas, const TRect& R) {
    Canvas.Brush().SetColor(clBtnShadow);
    Canvas.FillRect(R);
    if (Picture_) DrawPictureFitted(Canvas, R, *Picture_);
  };
  img->OnDblClick = [this] { btnChangeImageClick(); };
  btnChangeImage = &AddControl(ckButton, "btnChangeImage", tsImage, TRect{8, 250, 120, 275});
  btnChangeImage->OnClick = [this] { btnChangeImageClick(); };
  gbTransp = &AddControl(ckGroupBox, "gbTransp", tsImage, TRect{230, 28, 390, 140});
  cbTransp = &AddControl(ckCheckBox, "cbTransp", gbTransp, TRect{10, 20, 150, 38});
  lblTrColor = &AddControl(ckLabel, "lblTrColor", gbTransp, TRect{10, 46, 150, 62});
  cmbColor = &AddControl(ckColorCombo, "cmbColor", gbTransp, TRect{10, 66, 150, 88});
  cmbColor->AutoColor = clDefault;
  cmbColor->Color = clDefault;
  // Undetermined means that no colour has been loaded yet. ApplyToEditor treats that state like
  // the automatic colour and lets the bitmap find its own transparent colour.
  cmbColor->Indeterminate = true;
  cmbColor->OnChange = [this] { cmbColorColorChange(); };

  // Layout.
  gbVAlign = &AddControl(ckGroupBox, "gbVAlign", tsImgLayout, TRect{8, 4, 388, 84});
  lblAlignTo = &AddControl(ckLabel, "lblAlignTo", gbVAlign, TRect{10, 22, 80, 38});
  cmbAlignTo = &AddControl(ckComboBox, "cmbAlignTo", gbVAlign, TRect{90, 18, 370, 40});
  cmbAlignTo->Items = {"bottom to base line of text", "middle to base line of text"};
  lblVShift = &AddControl(ckLabel, "lblVShift", gbVAlign, TRect{10, 50, 80, 66});
  seVShift = &AddSpinEdit(*this, "seVShift", gbVAlign, TRect{90, 46, 160, 68}, -500, 500, 0);
  seVShift->Indeterminate = true;
  // In the unit lists index 0 is a percentage of the picture's size and index 1 an absolute
  // measure; ConvertUnit, LoadFromEditor and ApplyToEditor all depend on that order.
  cmbVShiftType = &AddUnitList(*this, "cmbVShiftType", gbVAlign, TRect{170, 46, 260, 68});
  cmbVShiftType->OnChange = [this] { cmbVShiftTypeClick(); };
  gbSize = &AddControl(ckGroupBox, "gbSize", tsImgLayout, TRect{8, 88, 388, 180});
  lblWidth = &AddControl(ckLabel, "lblWidth", gbSize, TRect{10, 22, 80, 38});
  seWidth = &AddSpinEdit(*this, "seWidth", gbSize, TRect{90, 18, 160, 40}, 1, 500, 1);
  // An undetermined size box stands for the picture's natural size and is written back as 0.
  seWidth->Indeterminate = true;
  cmbWType = &AddUnitList(*this, "cmbWType", gbSize, TRect{170, 18, 260, 40});
  cmbWType->OnChange = [this] { cmbWTypeClick(); };
  lblHeight = &AddControl(ckLabel, "lblHeight", gbSize, TRect{10, 50, 80, 66});
  seHeight = &AddSpinEdit(*this, "seHeight", gbSize, TRect{90, 46, 160, 68}, 1, 500, 1);
  seHeight->Indeterminate = true;
  cmbHType = &AddUnitList(*this, "cmbHType", gbSize, TRect{170, 46, 260, 68});
  cmbHType->OnChange = [this] { cmbHTypeClick(); };
  lblDefSize = &AddControl(ckLabel, "lblDefSize", gbSize, TRect{10, 74, 370, 90});
  gbSpacing = &AddControl(ckGroupBox, "gbSpacing", tsImgLayout, TRect{8, 184, 388, 230});
  lblSpacing = &AddControl(ckLabel, "lblSpacing", gbSpacing, TRect{10, 20, 80, 36});
  seSpacing = &AddSpinEdit(*this, "seSpacing", gbSpacing, TRect{90, 16, 160, 38}, 0, 500, 0);
  seSpacing->Indeterminate = true;
  gbWeb = &AddControl(ckGroupBox, "gbWeb", tsImgLayout, TRect{8, 234, 388, 280});
  lblAlt = &AddControl(ckLabel, "lblAlt", gbWeb, TRect{10, 20, 110, 36});
  txtAlt = &AddControl(ckEdit, "txtAlt", gbWeb, TRect{120, 16, 370, 38});

  // Line.
  gbBreak = &AddControl(ckGroupBox, "gbBreak", tsBreak, TRect{8, 4, 388, 100});
  lblBreakColor = &AddControl(ckLabel, "lblBreakColor", gbBreak, TRect{10, 22, 80, 38});
  cmbBreakColor = &AddControl(ckColorCombo, "cmbBreakColor", gbBreak, TRect{90, 18, 250, 40});
  cmbBreakColor->AutoColor = clWindowText;
  cmbBreakColor->Indeterminate = true;
  lblBreakWidth = &AddControl(ckLabel, "lblBreakWidth", gbBreak, TRect{10, 54, 80, 70});
  cmbWidth = &AddControl(ckComboBox, "cmbWidth", gbBreak, TRect{90, 50, 250, 72});
  cmbWidth->Items = {"1", "2", "3", "4", "5", "6"};
  cmbBreakColor->OnChange = [this] { cmbBreakColorColorChange(); };
  // Each width drawn as a line of that width in the chosen colour.
  cmbWidth->OnDrawItem = [this](TCanvas& Canvas, const TRect& Rect, int Index, bool Selected) {
    cmbWidthDrawItem(Canvas, Rect, Index, Selected);
  };

  CreateTablePages();
  AddOkCancel(*this, ClientWidth, 336, btnOk, btnCancel);
}

TfrmRVItemProp::~TfrmRVItemProp() = default;

void TfrmRVItemProp::cmbWidthDrawItem(TCanvas& Canvas, const TRect& Rect, int Index, bool Selected) const {
  // An undetermined colour draws in the automatic one.
  const TColor Color =
      cmbBreakColor->Indeterminate || cmbBreakColor->Color == clNone ? cmbBreakColor->AutoColor : cmbBreakColor->Color;
  DrawLineWidthSample(Canvas, Rect, Index, Selected, Color);
}

void TfrmRVItemProp::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(372);
  // The two arrays run in parallel: the message at one index names the sheet at the same index,
  // and also the page control's entry for it.
  const TRVAMessageID PageIds[] = {373, 374, 375, 376, 377, 378};
  TRVDlgControl* PageList[] = {tsImage, tsImgLayout, tsBreak, tsTable, tsRows, tsCells};
  for (size_t I = 0; I < 6; ++I) {
    PageList[I]->Caption = LanguageMessagePadded(PageIds[I]);
    pc->Items[I] = PageList[I]->Caption;
  }
  lblPreview->Caption = LanguageMessage(379);
  gbTransp->Caption = LanguageMessagePadded(380);
  cbTransp->Caption = LanguageMessage(381);
  lblTrColor->Caption = LanguageMessage(382);
  btnChangeImage->Caption = LanguageMessage(383);
  cmbColor->AutoCaption = LanguageMessage(384);
  gbVAlign->Caption = LanguageMessagePadded(385);
  lblAlignTo->Caption = LanguageMessage(386);
  cmbAlignTo->Items = {LanguageMessage(387), LanguageMessage(388)};
  // The item list has just been replaced, so the same index is selected again to go with the
  // translated entries.
  CtlSetItemIndex(*cmbAlignTo, cmbAlignTo->ItemIndex);
  lblVShift->Caption = LanguageMessage(389);
  gbSize->Caption = LanguageMessagePadded(390);
  lblWidth->Caption = LanguageMessage(391);
  lblHeight->Caption = LanguageMessage(392);
  gbSpacing->Caption = LanguageMessagePadded(394);
  lblSpacing->Caption = LanguageMessage(395);
  gbWeb->Caption = LanguageMessagePadded(396);
  lblAlt->Caption = LanguageMessage(397);
  gbBreak->Caption = LanguageMessagePadded(398);
  lblBreakColor->Caption = LanguageMessage(399);
  lblBreakWidth->Caption = LanguageMessage(400);
  for (TRVDlgControl* U : {cmbVShiftType, cmbWType, cmbHType}) LocalizeUnitList(*this, *U);
  LocalizeTablePages();
  btnOk->Caption = LanguageMessage(204);
  btnCancel->Caption = LanguageMessage(205);
  // The default-size label is built from a translated pattern and the picture's dimensions, so it
  // has to be made again in the new language.
  PictureChanged();
}

void TfrmRVItemProp::FormActivate() {
  for (TRVDlgControl* C : {cmbColor, cmbBreakColor, cmbTableColor, cmbCellColor}) C->ColorDialog = ExternalColorDialog;
}

// Brings the controls that depend on the picture up to date. Without a picture the size reads 0 by
// 0, and the cast of a null pointer fails, so the transparency group is hidden just as it is for a
// picture that is no bitmap.
void TfrmRVItemProp::PictureChanged() {
  const int32_t W = Picture_ ? Picture_->GetWidth() : 0, H = Picture_ ? Picture_->GetHeight() : 0;
  lblDefSize->Caption = Format(LanguageMessage(393), {int64_t{W}, int64_t{H}});
  gbTransp->Visible = dynamic_cast<const TBitmap*>(Picture_.get()) != nullptr;
}

// Looks at the caret item of the innermost editor, hides the tabs of the other kinds and fills the
// remaining ones. It returns false for an item of another type or for none, and the caller then
// neither shows the form nor applies it.
bool TfrmRVItemProp::LoadFromEditor(TCustomViruZoviEdit* Editor) {
  TCustomViruZoviEdit* Inner = Editor->GetInnermostEditor();
  TCustomRVItemInfo* Item = Inner->GetCaretItem();
  if (auto* Pic = dynamic_cast<TRVGraphicItemInfo*>(Item)) {
    Kind_ = ikPicture;
    HelpContext = 90800;
    for (TRVDlgControl* P : {tsBreak, tsTable, tsRows, tsCells}) CtlHideTab(*P);
    CtlSetActivePage(*pc, *tsImage);
    // The form works on its own copy, so changing the picture here leaves the document's item
    // alone until ApplyToEditor.
    Picture_ = Pic->Image ? CopyGraphic(*Pic->Image) : nullptr;
    if (const auto* Bmp = dynamic_cast<const TBitmap*>(Picture_.get())) {
      CtlSetChecked(*cbTransp, Bmp->GetTransparent());
      // The stored colour counts only in fixed mode. Otherwise the box shows its automatic entry,
      // which ApplyToEditor turns back into tmAuto.
      cmbColor->Color = Bmp->GetTransparentMode() == tmFixed ? Bmp->GetTransparentColor() : cmbColor->AutoColor;
      cmbColor->Indeterminate = false;
    }
    // VAlign serves directly as the list index and is cast back from it in ApplyToEditor, so the
    // entries must keep the order of the enumeration.
    CtlSetItemIndex(*cmbAlignTo, Pic->VAlign);
    SetSpinValue(*seVShift, Pic->VShift, false);
    CtlSetItemIndex(*cmbVShiftType, Pic->VShiftAbs ? 1 : 0);
    // Remembers which unit the number in the box is in now. ConvertUnit compares the list with
    // this value to tell whether the number has to be converted.
    VShiftUnit_ = cmbVShiftType->ItemIndex;
    // Item sizes are stored as absolute values, so both lists start at index 1. A stored 0 means
    // no size of its own: the box is then left undetermined, and applying the form gives 0 again.
    CtlSetItemIndex(*cmbWType, 1);
    CtlSetItemIndex(*cmbHType, 1);
    WidthUnit_ = HeightUnit_ = 1;
    if (Pic->ImageWidth != 0) SetSpinValue(*seWidth, Pic->ImageWidth, false);
    if (Pic->ImageHeight != 0) SetSpinValue(*seHeight, Pic->ImageHeight, false);
    gbSize->Visible = dynamic_cast<const TIcon*>(Picture_.get()) == nullptr;
    SetSpinValue(*seSpacing, Pic->Spacing, false);
    CtlSetText(*txtAlt, Pic->Alt);
    PictureChanged();
    return true;
  }
  if (auto* Line = dynamic_cast<TRVBreakItemInfo*>(Item)) {
    Kind_ = ikBreak;
    HelpContext = 90900;
    for (TRVDlgControl* P : {tsImage, tsImgLayout, tsTable, tsRows, tsCells}) CtlHideTab(*P);
    CtlSetActivePage(*pc, *tsBreak);
    cmbBreakColor->Color = Line->Color;
    cmbBreakColor->Indeterminate = false;
    // The list index is the width less one: a width of 3 selects index 2, and ApplyToEditor adds
    // the one back. The clamp keeps the index within the six entries, also for a width of 0, which
    // would give -1.
    CtlSetItemIndex(*cmbWidth, std::clamp(static_cast<int>(Line->LineWidth) - 1, 0, 5));
    return true;
  }
  if (auto* Table = dynamic_cast<TRVTableItemInfo*>(Item)) {
    LoadTable(Table);
    return true;
  }
  return false;
}

void TfrmRVItemProp::cmbColorColorChange() {
  // Picking a definite colour implies that transparency is wanted, so the box is ticked; going
  // back to the automatic colour leaves the tick as it was.
  if (cmbColor->Color != cmbColor->AutoColor && !cmbColor->Indeterminate) CtlSetChecked(*cbTransp, true);
}

// Rewrites the number in Box when its unit changes, so that it still means the same length. With a
// Measure of 200, 50 percent becomes 200 * 50 / 100 = 100, and switching back gives 100 * 100 /
// 200 = 50. Rounding to whole numbers means that a round trip can end slightly off.
void TfrmRVItemProp::ConvertUnit(TRVDlgControl& Box, TRVDlgControl& UnitList, int& OldUnit, int32_t Measure,
                                 bool SkipUndetermined) {
  const int NewUnit = UnitList.ItemIndex;
  // An unchanged unit must not convert the number a second time, and a negative index means that
  // nothing is selected.
  if (NewUnit == OldUnit || NewUnit < 0) return;
  // A Measure of 0, as when there is no picture, would divide by zero on the way to percent. The
  // number then stays as it is, but the new unit is still recorded below.
  if (Measure != 0 && !(SkipUndetermined && Box.Indeterminate)) {
    const double V = Box.Value;
    Box.Value = static_cast<int32_t>(NewUnit == 1 ? Round(Measure * V / 100) : Round(V * 100 / Measure));
    Box.Text = std::to_string(Box.Value);
  }
  OldUnit = NewUnit;
}

void TfrmRVItemProp::cmbVShiftTypeClick() {
  // The shift is measured against the picture's height. It is converted even if undetermined,
  // unlike the sizes, where an undetermined box must go on meaning the natural size.
  ConvertUnit(*seVShift, *cmbVShiftType, VShiftUnit_, Picture_ ? Picture_->GetHeight() : 0, false);
}

void TfrmRVItemProp::cmbWTypeClick() {
  ConvertUnit(*seWidth, *cmbWType, WidthUnit_, Picture_ ? Picture_->GetWidth() : 0, true);
}

void TfrmRVItemProp::cmbHTypeClick() {
  ConvertUnit(*seHeight, *cmbHType, HeightUnit_, Picture_ ? Picture_->GetHeight() : 0, true);
}

void TfrmRVItemProp::btnChangeImageClick() {
  // A null result keeps the present picture. The size boxes are not touched, so a percentage
  // entered earlier is later taken of the new picture's dimensions.
  if (std::unique_ptr<TGraphic> G = OpenPicture(GraphicFilter)) Picture_ = std::move(G);
  PictureChanged();
}

void TfrmRVItemProp::ApplyToEditor(TCustomViruZoviEdit* Editor) {
  TCustomViruZoviEdit* Inner = Editor->GetInnermostEditor();
  // The editor may refuse the change; leaving before the undo group is opened then keeps the
  // document and its undo list as they were.
  if (!Inner->BeforeChange(false)) return;
  Inner->BeginUndoGroup(rvugModifyItem);
  Inner->SetUndoGroupMode(true);
  // Ends the group mode on every way out of the method, an exception included; otherwise later
  // edits would go on joining this group.
  TScopeGuard Off([Inner] { Inner->SetUndoGroupMode(false); });
  if (Kind_ == ikPicture && Picture_) {
    // The editor is given a second copy, which is moved into it, while Picture_ stays with the
    // form.
    std::unique_ptr<TGraphic> G = CopyGraphic(*Picture_);
    if (auto* Bmp = dynamic_cast<TBitmap*>(G.get())) {
      Bmp->SetTransparent(cbTransp->Checked);
      if (cmbColor->Indeterminate || cmbColor->Color == cmbColor->AutoColor) {
        Bmp->SetTransparentMode(tmAuto);
      } else {
        Bmp->SetTransparentColor(cmbColor->Color);
        Bmp->SetTransparentMode(tmFixed);
      }
    }
    // Read before G is moved into the editor, since the size calculation below still needs the
    // dimensions.
    const int32_t PicW = G->GetWidth(), PicH = G->GetHeight();
    Inner->SetCurrentPictureInfo(Inner->GetCurrentItemText(), std::move(G),
                                 static_cast<TRVVAlign>(std::max(cmbAlignTo->ItemIndex, 0)), Inner->GetCurrentTag());
    // The new picture is set first, then its properties are changed between the start and finish
    // calls. Data carries what the start call returned to the finish call, so both must stay
    // paired around the property setters, and Change follows once for them all.
    const int32_t Data = Inner->StartCurItemModification();
    // Turns a size box into the value to store: 0 for undetermined, the number itself for an
    // absolute unit, otherwise a percentage of Measure. For a picture 400 wide, 50 percent is
    // stored as 200, so the item keeps no trace of the percentage.
    auto Size = [](const TRVDlgControl& Box, const TRVDlgControl& UnitList, int32_t Measure) -> int32_t {
      if (Box.Indeterminate) return 0;
      if (UnitList.ItemIndex == 1) return Box.Value;
      return static_cast<int32_t>(Round(Measure * static_cast<double>(Box.Value) / 100));
    };
    Inner->SetCurrentItemExtraIntProperty(rvipWidth, Size(*seWidth, *cmbWType, PicW), false);
    Inner->SetCurrentItemExtraIntProperty(rvipHeight, Size(*seHeight, *cmbHType, PicH), false);
    // Unlike the sizes, the shift is stored as entered, together with a flag that tells whether it
    // is absolute or a percentage.
    Inner->SetCurrentItemExtraIntProperty(rvipVShiftAbs, cmbVShiftType->ItemIndex == 1 ? 1 : 0, false);
    Inner->SetCurrentItemExtraIntProperty(rvipVShift, seVShift->Value, false);
    if (!seSpacing->Indeterminate) Inner->SetCurrentItemExtraIntProperty(rvipSpacing, SpinValue(*seSpacing), false);
    Inner->SetCurrentItemExtraStrProperty(rvspAlt, txtAlt->Text, false);
    Inner->FinishCurItemModification(Data);
    Inner->Change();
  } else if (Kind_ == ikBreak) {
    // Index 2 gives a width of 3. With nothing selected the index is -1, which the maximum raises
    // to 0, so the width becomes 1.
    Inner->SetCurrentBreakInfo(static_cast<uint8_t>(std::max(cmbWidth->ItemIndex, 0) + 1), blsLine,
                               cmbBreakColor->Color, Inner->GetCurrentTag());
  } else if (Kind_ == ikTable && Table_) {
    ApplyToTable(Inner, Table_);
  }
}

// ---------------------------------------------------------------------------------------------
// TfrmRVBack

TfrmRVBack::TfrmRVBack() {
  Caption = "Background";
  HelpContext = 90000;
  ClientWidth = 430;
  ClientHeight = 300;
  lblColor = &AddControl(ckLabel, "lblColor", nullptr, TRect{8, 12, 80, 28});
  cmbColor = &AddControl(ckColorCombo, "cmbColor", nullptr, TRect{90, 8, 230, 30});
  cmbColor->AutoColor = clWindow;
  cmbColor->Indeterminate = true;
  cmbColor->OnChange = [this] { cmbColorColorChange(); };
  rg = &AddControl(ckImageRadioGroup, "rg", nullptr, TRect{8, 40, 230, 160});
  rg->Items = {"&None", "St&retched", "F&ixed Tiles", "&Tiles", "C&enter"};
  rg->Columns = 2;
  rg->OnDrawItem = [](TCanvas& Canvas, const TRect& R, int Index, bool) {
    // The entry's index is cast to the background style, here and in rgClick, so the entries must
    // keep the order of TBackgroundStyle. The check keeps a value outside the enumeration from
    // reaching the drawing routine.
    if (Index >= bsNoBitmap && Index <= bsCentered)
      DrawBackgroundPositionPicture(Canvas, R, static_cast<TBackgroundStyle>(Index));
  };
  rg->OnClick = [this] { rgClick(); };
  rg->OnChange = [this] { rgClick(); };
  gbBack = &AddControl(ckGroupBox, "gbBack", nullptr, TRect{240, 4, 422, 250});
  rv = &AddControl(ckDocumentView, "rv", gbBack, TRect{10, 20, 172, 190});
  rv->OnPaint = [this](TCanvas& Canvas, const TRect& R) { PaintPreview(Canvas, R); };
  rv->OnDblClick = [this] { btnOpenClick(); };
  btnOpen = &AddControl(ckButton, "btnOpen", gbBack, TRect{10, 200, 60, 225});
  btnOpen->OnClick = [this] { btnOpenClick(); };
  btnSave = &AddControl(ckButton, "btnSave", gbBack, TRect{66, 200, 116, 225});
  btnSave->OnClick = [this] { btnSaveClick(); };
  btnClear = &AddControl(ckButton, "btnClear", gbBack, TRect{122, 200, 172, 225});
  btnClear->OnClick = [this] { btnClearClick(); };
  btnMargins = &AddControl(ckButton, "btnMargins", nullptr, TRect{8, 266, 108, 291});
  btnMargins->OnClick = [this] { btnMarginsClick(); };
  AddOkCancel(*this, ClientWidth, 266, btnOk, btnCancel);
  // Has to come after the controls are made, because it writes to the save and clear buttons and
  // to the position group.
  UpdateButtons();
}

TfrmRVBack::~TfrmRVBack() = default;

void TfrmRVBack::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(287);
  lblColor->Caption = LanguageMessage(288);
  rg->Caption = LanguageMessagePadded(289);
  // A translated list must keep the order set in the constructor, since the index is the style.
  rg->Items = {LanguageMessage(292), LanguageMessage(293), LanguageMessage(294), LanguageMessage(295),
               LanguageMessage(296)};
  gbBack->Caption = LanguageMessagePadded(290);
  btnOpen->Caption = LanguageMessage(208);
  btnSave->Caption = LanguageMessage(209);
  btnClear->Caption = LanguageMessage(210);
  btnMargins->Caption = LanguageMessage(297);
  btnOk->Caption = LanguageMessage(204);
  btnCancel->Caption = LanguageMessage(205);
  // Until an editor's styles arrive, the sample shows in the default ones.
  if (!Command_ && !Inited_) FillSample(0);
}

// Copies the editor's margins, background and colour into the preview fields. It must run before
// Apply, which writes all of these fields back whether or not the user changed them.
void TfrmRVBack::Init(TCustomViruZoviEdit* Editor, TRVColorDialog* ColorDialog, TrvAction* Command) {
  // The colour box's "More Colors..." opens the command settings' colour dialog.
  cmbColor->ColorDialog = ColorDialog;
  Command_ = Command;
  Inited_ = true;
  PreviewLeftMargin = Editor->LeftMargin;
  PreviewTopMargin = Editor->TopMargin;
  PreviewRightMargin = Editor->RightMargin;
  PreviewBottomMargin = Editor->BottomMargin;
  const TRVBackground* Back = Editor->GetBackground();
  PreviewStyle = Back ? Back->Style : bsNoBitmap;
  // An empty image is treated like none, so the save and clear buttons stay disabled for it.
  PreviewBitmap = Back && Back->Image && !Back->Image->GetEmpty() ? CopyGraphic(*Back->Image) : nullptr;
  PreviewColor = Editor->GetColorProperty();
  // An editor without a colour of its own shows that of its style, and the preview starts from the
  // same one.
  if (PreviewColor == clNone && Editor->GetStyle()) PreviewColor = Editor->GetStyle()->Color;
  CtlSetItemIndex(*rg, PreviewStyle);
  cmbColor->Color = PreviewColor;
  cmbColor->Indeterminate = false;
  // The sample text in the editor's current text style, in the language's script.
  if (const TRVStyle* Style = Editor->GetStyle()) {
    Sample.Style().SetTextStyles(Style->TextStyles());
    Sample.Style().SetParaStyles(Style->ParaStyles());
  }
  // Comes after the styles are handed over, because FillSample checks the number against the
  // sample's own list of text styles.
  FillSample(Editor->GetEffectiveCurTextStyleNo());
  UpdateButtons();
}

void TfrmRVBack::Apply(TCustomViruZoviEdit* Editor) {
  Editor->SetColor(PreviewColor);
  Editor->SetBackgroundStyle(PreviewStyle);
  Editor->SetBackgroundBitmap(PreviewBitmap.get());
  // The document counts as changed only if its options say that the background is saved with it.
  // The margins have their own option, checked further down.
  if (Editor->GetRVFOptions() & rvfoSaveBack) Editor->Change();
  // New margins change the room the text has, so they alone call for a new layout. With equal
  // margins the layout is skipped, and DoMarginsChanged is not called either.
  if (PreviewLeftMargin != Editor->LeftMargin || PreviewTopMargin != Editor->TopMargin ||
      PreviewRightMargin != Editor->RightMargin || PreviewBottomMargin != Editor->BottomMargin) {
    Editor->LeftMargin = PreviewLeftMargin;
    Editor->TopMargin = PreviewTopMargin;
    Editor->RightMargin = PreviewRightMargin;
    Editor->BottomMargin = PreviewBottomMargin;
    DocumentFace(*Editor).ReformatAfterChange(TRVItemsChange::All(true));
    if (Editor->GetRVFOptions() & rvfoSaveLayout) Editor->Change();
    DoMarginsChanged(Command_, Editor);
  }
  Editor->Invalidate();
}

void TfrmRVBack::UpdateButtons() {
  const bool Has = PreviewBitmap && !PreviewBitmap->GetEmpty();
  btnSave->Enabled = Has;
  btnClear->Enabled = Has;
  // The style can change without a click in the group, as when a first picture is opened, so the
  // selection is set from the field here.
  CtlSetItemIndex(*rg, PreviewStyle);
  UpdatePreview();
}

void TfrmRVBack::FillSample(int32_t StyleNo) {
  // A number outside the sample's list falls back to the first style. The list may still be empty,
  // which is why its count is tested again before Items is used.
  if (StyleNo < 0 || StyleNo >= Sample.Style().TextStyles().Count()) StyleNo = 0;
  TCustomRVData& Doc = *Sample.View().RVData();
  Doc.Clear();
  if (Sample.Style().TextStyles().Count() > 0 && Sample.Style().ParaStyles().Count() > 0) {
    Sample.Style().TextStyles().Items(StyleNo)->Charset = LanguageCharset();
    const std::string Text = LanguageMessage(291);
    // The short sample sentence is repeated to give the preview enough text to show the margins
    // and the background behind it.
    for (int I = 0; I < 51; ++I) Doc.AddTextTag(Text, StyleNo, 0, 0);
  }
  Sample.Changed();
}

// Carries the preview fields over to the sample view. Colour, style and picture are only set,
// while a margin that differs also calls Changed so that the sample is brought up to date with it.
void TfrmRVBack::UpdatePreview() {
  TViruZovi& V = Sample.View();
  V.SetColor(PreviewColor);
  V.SetBackgroundStyle(PreviewStyle);
  // The view keeps a copy: made again only when the picture was replaced.
  const TGraphic* Shown = PreviewBitmap && !PreviewBitmap->GetEmpty() ? PreviewBitmap.get() : nullptr;
  // Comparing addresses is enough to notice a new picture: when one is opened, its copy is made
  // while the old picture still exists, so the two cannot share an address. Clearing gives null,
  // which differs as well.
  if (Shown != PreviewShown_) {
    V.SetBackgroundBitmap(Shown);
    PreviewShown_ = Shown;
  }
  if (V.LeftMargin != PreviewLeftMargin || V.TopMargin != PreviewTopMargin || V.RightMargin != PreviewRightMargin ||
      V.BottomMargin != PreviewBottomMargin) {
    V.LeftMargin = PreviewLeftMargin;
    V.TopMargin = PreviewTopMargin;
    V.RightMargin = PreviewRightMargin;
    V.BottomMargin = PreviewBottomMargin;
    Sample.Changed();
  }
}

void TfrmRVBack::btnOpenClick() {
  if (std::unique_ptr<TGraphic> G = OpenPicture()) {
    // The background is a bitmap: other pictures are drawn onto one of their size.
    TPicture Picture;
    Picture.TakeGraphic(std::move(G));
    PreviewBitmap = CopyGraphic(Picture.GetBitmap());
    // With the style left at none the new picture would not be seen, so it is tiled. A position
    // chosen before is kept.
    if (PreviewStyle == bsNoBitmap) PreviewStyle = bsTiled;
  }
  UpdateButtons();
}

void TfrmRVBack::btnSaveClick() { SavePicture(PreviewBitmap.get(), "Bitmaps (*.bmp)|*.bmp"); }

void TfrmRVBack::btnClearClick() {
  // Only the picture goes; the chosen position stays and applies to the next picture opened.
  PreviewBitmap.reset();
  UpdateButtons();
}

void TfrmRVBack::rgClick() {
  // An index of -1 means that no entry is selected and is no valid style, so the previous one is
  // kept.
  if (rg->ItemIndex >= 0) PreviewStyle = static_cast<TBackgroundStyle>(rg->ItemIndex);
  UpdatePreview();
}

void TfrmRVBack::cmbColorColorChange() {
  PreviewColor = cmbColor->Color;
  UpdatePreview();
}

void TfrmRVBack::btnMarginsClick() {
  TfrmRVFourSides Form;
  Form.HelpContext = 90302;
  // The edited margins stay in the preview fields and reach the editor only through Apply. If the
  // inner dialog reports no change, the sample needs no refresh.
  if (EditFourValues(Form, PreviewLeftMargin, PreviewTopMargin, PreviewRightMargin, PreviewBottomMargin))
    UpdatePreview();
}

void TfrmRVBack::PaintPreview(TCanvas& Canvas, const TRect& R) {
  UpdatePreview();
  TViruZovi& V = Sample.View();
  // The view is fitted to the rectangle being painted, and the sample is told only if the size
  // differs, which spares the work on an ordinary repaint.
  if (V.GetWidth() != R.Width() || V.GetHeight() != R.Height()) {
    V.SetBounds(0, 0, R.Width(), R.Height());
    Sample.Changed();
  }
  // The background first (the sample's painting leaves it out), then the text over it.
  DocumentFace(V).DrawBackground(Canvas, R);
  Sample.Paint(Canvas, R);
}

}  // namespace quillamy
