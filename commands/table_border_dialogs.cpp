/*
 * Edits one border as a type, two colours and a width, and one background as a picture with a
 * position, on controls whose list indexes stand for the model's values. A Set method loads the
 * controls, the handlers keep them consistent while the user works, and the matching Get method
 * turns the indexes back into styles. In the border dialog, picking a colour or a width while the
 * type is None switches the type to Sunken, and choosing a type fills or empties the width list.
 * In the background dialog the picture and the position together decide which buttons are enabled,
 * so a change to either ends in UpdateButtons.
 */
#include "commands/table_border_dialogs.h"

#include <algorithm>

#include "commands/action.h"
#include "commands/picture_dialog_helpers.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/graphic_class.h"

namespace quillamy {

// ---------------------------------------------------------------------------------------------
// TfrmRVTableBrdr

TfrmRVTableBrdr::TfrmRVTableBrdr() {
  Caption = "Borders";
  HelpContext = 92200;
  ClientWidth = 330;
  ClientHeight = 250;
  gbTableBorder = &AddControl(ckGroupBox, "gbTableBorder", nullptr, TRect{8, 4, 322, 206});
  lblTableBorderColor = &AddControl(ckLabel, "lblTableBorderColor", gbTableBorder, TRect{10, 22, 120, 38});
  cmbBorderColor = &AddControl(ckColorCombo, "cmbBorderColor", gbTableBorder, TRect{130, 18, 300, 40});
  cmbBorderColor->AutoColor = clWindowText;
  cmbBorderColor->Color = clWindowText;
  // Set on both colour boxes until SetBorder supplies colours and clears it.
  cmbBorderColor->Indeterminate = true;
  cmbBorderColor->OnChange = [this] { cmbBorderColorColorChange(); };
  lblTableBorderLightColor = &AddControl(ckLabel, "lblTableBorderLightColor", gbTableBorder, TRect{10, 50, 120, 66});
  cmbBorderLightColor = &AddControl(ckColorCombo, "cmbBorderLightColor", gbTableBorder, TRect{130, 46, 300, 68});
  cmbBorderLightColor->AutoColor = clBtnFace;
  cmbBorderLightColor->Color = clBtnFace;
  cmbBorderLightColor->Indeterminate = true;
  cmbBorderLightColor->OnChange = [this] { cmbBorderColorColorChange(); };
  lblTableBorderWidth = &AddControl(ckLabel, "lblTableBorderWidth", gbTableBorder, TRect{10, 78, 120, 94});
  cmbBorderWidth = &AddControl(ckComboBox, "cmbBorderWidth", gbTableBorder, TRect{130, 74, 300, 96});
  cmbBorderWidth->Items = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  cmbBorderWidth->OnChange = [this] { cmbBorderWidthChange(); };
  // The samples need the dialog itself, because they are drawn in the type and colours chosen at
  // the moment of painting.
  cmbBorderWidth->OnDrawItem = [this](TCanvas& Canvas, const TRect& Rect, int Index, bool Selected) {
    cmbBorderWidthDrawItem(Canvas, Rect, Index, Selected);
  };
  rgBorderType = &AddControl(ckImageRadioGroup, "rgBorderType", gbTableBorder, TRect{10, 104, 300, 194});
  // The order must match btNone, btSunken, btRaised and btFlat, since the code compares ItemIndex
  // with those constants.
  rgBorderType->Items = {"&None", "&Sunken", "&Raised", "&Flat"};
  rgBorderType->Columns = 4;
  rgBorderType->OnDrawItem = [](TCanvas& Canvas, const TRect& Rect, int Index, bool) {
    // A frame whose shadowed sides are drawn twice: top and left for Sunken, bottom and right
    // for Raised; None shows only the corners.
    std::vector<TStroke> Strokes;
    if (Index == 0) {
      AddCornerStrokes(Strokes);
    } else {
      AddFrameStrokes(Strokes, 2);
      if (Index == 1) {
        Strokes.push_back({3, 3, 12, 3});
        Strokes.push_back({3, 3, 3, 12});
      } else if (Index == 2) {
        Strokes.push_back({12, 3, 12, 12});
        Strokes.push_back({3, 12, 12, 12});
      }
    }
    DrawStrokes(Canvas, Rect, Strokes, false);
  };
  rgBorderType->OnChange = [this] { rgBorderTypeClick(); };
  AddOkCancel(*this, ClientWidth, 216, btnOk, btnCancel);
}

void TfrmRVTableBrdr::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(559);
  gbTableBorder->Caption = LanguageMessagePadded(560);
  lblTableBorderColor->Caption = LanguageMessage(561);
  lblTableBorderLightColor->Caption = LanguageMessage(562);
  lblTableBorderWidth->Caption = LanguageMessage(564);
  rgBorderType->Caption = LanguageMessage(565);
  rgBorderType->Items = {LanguageMessage(566), LanguageMessage(567), LanguageMessage(568), LanguageMessage(569)};
  btnOk->Caption = LanguageMessage(204);
  btnCancel->Caption = LanguageMessage(205);
}

// A style without colours of its own puts both boxes on their automatic colours. AutomaticColors
// looks for just that state, so a plain rvtbLowered border comes back from GetBorder as
// rvtbLowered and not as rvtbLoweredColor.
void TfrmRVTableBrdr::SetBorder(TRVTableBorderStyle Style, TColor LightColor, TColor Color, int Width) {
  const bool Colored = Style == rvtbColor || Style == rvtbRaisedColor || Style == rvtbLoweredColor;
  cmbBorderColor->Color = Colored ? Color : cmbBorderColor->AutoColor;
  cmbBorderLightColor->Color = Colored ? LightColor : cmbBorderLightColor->AutoColor;
  cmbBorderColor->Indeterminate = cmbBorderLightColor->Indeterminate = false;
  // A width of zero or less shows as None whatever Style says.
  if (Width <= 0) {
    CtlSetItemIndex(*rgBorderType, btNone);
  } else {
    // The list holds widths 1 to 10 at indexes 0 to 9, so a width of 3 selects index 2. A wider
    // border has no item and this step leaves the list alone. The width goes in before the type
    // because rgBorderTypeClick selects width 1 when it finds none chosen.
    if (Width <= 10) CtlSetItemIndex(*cmbBorderWidth, Width - 1);
    switch (Style) {
      case rvtbLowered:
      case rvtbLoweredColor:
        CtlSetItemIndex(*rgBorderType, btSunken);
        break;
      case rvtbRaised:
      case rvtbRaisedColor:
        CtlSetItemIndex(*rgBorderType, btRaised);
        break;
      // Styles that are neither lowered nor raised show as Flat, and GetBorder writes Flat back as
      // rvtbColor.
      default:
        CtlSetItemIndex(*rgBorderType, btFlat);
        break;
    }
  }
  FormActivate();
}

// Both boxes must hold their automatic colour; changing one is enough to make the border a
// coloured one. The test compares colour values, so picking a colour equal to the automatic one
// still counts as automatic.
bool TfrmRVTableBrdr::AutomaticColors() const {
  return cmbBorderColor->Color == cmbBorderColor->AutoColor &&
         cmbBorderLightColor->Color == cmbBorderLightColor->AutoColor;
}

// The arguments carry the old border in and are overwritten only where the dialog has an answer.
// Sunken with index 2 and automatic colours gives rvtbLowered and a width of 3, and leaves both
// colours as the caller had them. With no type chosen (index -1) the style and colours stay as
// they were.
void TfrmRVTableBrdr::GetBorder(TRVTableBorderStyle& Style, TColor& LightColor, TColor& Color, int& Width) const {
  const int Type = rgBorderType->ItemIndex;
  if (Type == btNone) {
    Width = 0;
    return;
  }
  if (cmbBorderWidth->ItemIndex >= 0) Width = cmbBorderWidth->ItemIndex + 1;
  // A visible type needs a visible width: when the list has no choice and the caller passed 0, the
  // border becomes 1 wide.
  if (Width == 0) Width = 1;
  switch (Type) {
    case btSunken:
    case btRaised:
      if (AutomaticColors()) {
        Style = Type == btSunken ? rvtbLowered : rvtbRaised;
      } else {
        Style = Type == btSunken ? rvtbLoweredColor : rvtbRaisedColor;
        Color = cmbBorderColor->Color;
        LightColor = cmbBorderLightColor->Color;
      }
      break;
    // LightColor is left untouched because Flat hides the box for it. The colour is written even
    // when it is the automatic one, as there is no separate colourless style for Flat here.
    case btFlat:
      Style = rvtbColor;
      Color = cmbBorderColor->Color;
      break;
    default:
      break;
  }
}

void TfrmRVTableBrdr::FormActivate() {
  // "More Colors..." of both boxes opens the opener's colour dialog (their own without one).
  cmbBorderColor->ColorDialog = cmbBorderLightColor->ColorDialog = ExternalColorDialog;
  // The width list keeps its choice: only the labels follow the type.
  const bool Flat = rgBorderType->ItemIndex == btFlat;
  lblTableBorderColor->Caption = LanguageMessage(Flat ? 561 : 563);
  lblTableBorderLightColor->Visible = !Flat;
  cmbBorderLightColor->Visible = !Flat;
}

// Keeps the width in step with the type: None clears the width, and another type without a width
// gets index 0, which is width 1. InTypeClick_ stops this method from re-entering itself and makes
// cmbBorderWidthChange ignore width changes made here, which would otherwise be taken for the
// user's.
void TfrmRVTableBrdr::rgBorderTypeClick() {
  if (InTypeClick_) return;
  InTypeClick_ = true;
  if (rgBorderType->ItemIndex == btNone)
    cmbBorderWidth->ItemIndex = -1;
  else if (cmbBorderWidth->ItemIndex < 0)
    CtlSetItemIndex(*cmbBorderWidth, 0);
  FormActivate();
  InTypeClick_ = false;
}

void TfrmRVTableBrdr::cmbBorderColorColorChange() {
  // Covers None (0) and no type at all (-1). The explicit call then gives the new Sunken type a
  // width, so picking a colour first yields a complete border of width 1.
  if (rgBorderType->ItemIndex <= btNone) {
    CtlSetItemIndex(*rgBorderType, btSunken);
    rgBorderTypeClick();
  }
}

void TfrmRVTableBrdr::cmbBorderWidthDrawItem(TCanvas& Canvas, const TRect& Rect, int Index, bool Selected) const {
  const int Type = rgBorderType->ItemIndex;
  const TColor Color = cmbBorderColor->Color, Light = cmbBorderLightColor->Color;
  // The top and left edges take the light argument, the bottom and right ones the dark.
  const TColor TopLeft = Type == btRaised ? Light : Color;
  // Raised puts the light colour at the top and left, Sunken at the bottom and right. Other types
  // use the main colour on all four edges.
  const TColor BottomRight = Type == btSunken ? Light : Color;
  DrawBorderWidthSample(Canvas, Rect, Index, Selected, BottomRight, TopLeft);
}

void TfrmRVTableBrdr::cmbBorderWidthChange() {
  if (InTypeClick_) return;
  if (rgBorderType->ItemIndex <= btNone) {
    CtlSetItemIndex(*rgBorderType, btSunken);
    // Only the labels need refreshing, since the user has just chosen the width.
    FormActivate();
  }
}

// ---------------------------------------------------------------------------------------------
// TfrmRVTableBack

namespace {

// The position group's items and the background styles they stand for.
constexpr TRVItemBackgroundStyle PositionStyles[] = {rvbsColor, rvbsTiled, rvbsCentered, rvbsStretched};

}  // namespace

TfrmRVTableBack::TfrmRVTableBack() {
  Caption = "Background";
  HelpContext = 92100;
  ClientWidth = 400;
  ClientHeight = 250;
  rg = &AddControl(ckImageRadioGroup, "rg", nullptr, TRect{8, 4, 150, 206});
  // Same order as PositionStyles and as the Pictures table below; the item index is used to look
  // up both.
  rg->Items = {"&None", "&Tiles", "C&enter", "St&retched"};
  rg->OnDrawItem = [](TCanvas& Canvas, const TRect& R, int Index, bool) {
    constexpr TBackgroundStyle Pictures[] = {bsNoBitmap, bsTiledAndScrolled, bsCentered, bsStretched};
    if (Index >= 0 && Index < 4) DrawBackgroundPositionPicture(Canvas, R, Pictures[Index]);
  };
  rg->OnChange = [this] { rgClick(); };
  gbBack = &AddControl(ckGroupBox, "gbBack", nullptr, TRect{158, 4, 392, 206});
  panImg = &AddControl(ckPanel, "panImg", gbBack, TRect{10, 20, 224, 160});
  panImg->Color = clBtnShadow;
  img = &AddControl(ckPanel, "img", panImg, TRect{1, 1, 213, 139});
  img->OnPaint = [this](TCanvas& Canvas, const TRect& R) {
    // The panel's colour is read at each painting, so a colour given to SetBackground shows
    // without further wiring.
    Canvas.Brush().SetColor(panImg->Color);
    Canvas.FillRect(R);
    // Large pictures shrink in proportion; small ones show at their size.
    if (Picture_) DrawPictureFitted(Canvas, R, *Picture_);
  };
  img->OnDblClick = [this] { btnOpenClick(); };
  btnOpen = &AddControl(ckButton, "btnOpen", gbBack, TRect{10, 168, 76, 193});
  btnOpen->OnClick = [this] { btnOpenClick(); };
  btnSave = &AddControl(ckButton, "btnSave", gbBack, TRect{84, 168, 150, 193});
  btnSave->OnClick = [this] { btnSaveClick(); };
  btnClear = &AddControl(ckButton, "btnClear", gbBack, TRect{158, 168, 224, 193});
  btnClear->OnClick = [this] { btnClearClick(); };
  AddOkCancel(*this, ClientWidth, 216, btnOk, btnCancel);
  // Must come after all the buttons and the position group are created, because it uses them.
  UpdateButtons();
}

// Defined here because the header only declares TGraphic, and destroying Picture_ needs the
// complete type.
TfrmRVTableBack::~TfrmRVTableBack() = default;

void TfrmRVTableBack::Localize() {
  TfrmRVBase::Localize();
  Caption = LanguageMessage(287);
  rg->Caption = LanguageMessagePadded(289);
  rg->Items = {LanguageMessage(292), LanguageMessage(295), LanguageMessage(296), LanguageMessage(293)};
  gbBack->Caption = LanguageMessagePadded(290);
  btnOpen->Caption = LanguageMessage(208);
  btnSave->Caption = LanguageMessage(209);
  btnClear->Caption = LanguageMessage(210);
  btnOk->Caption = LanguageMessage(204);
  btnCancel->Caption = LanguageMessage(205);
}

// With clNone the panel keeps the colour it had, clBtnShadow in a new dialog. A style missing from
// PositionStyles leaves the position as it was. The picture is copied, so the caller keeps its
// own.
void TfrmRVTableBack::SetBackground(TColor Color, TRVItemBackgroundStyle Style, const TGraphic* Graphic) {
  if (Color != clNone) panImg->Color = Color;
  for (int I = 0; I < 4; ++I)
    if (PositionStyles[I] == Style) CtlSetItemIndex(*rg, I);
  Picture_ = Graphic ? CopyGraphic(*Graphic) : nullptr;
  UpdateButtons();
}

// The picture and the position are returned independently: with None chosen while a picture is
// loaded, the caller gets rvbsColor and a copy of the picture.
void TfrmRVTableBack::GetBackground(TRVItemBackgroundStyle& Style, std::unique_ptr<TGraphic>& Graphic) const {
  Graphic.reset();
  if (Picture_) Graphic = CopyGraphic(*Picture_);
  Style = rg->ItemIndex >= 0 && rg->ItemIndex < 4 ? PositionStyles[rg->ItemIndex] : rvbsCentered;
}

void TfrmRVTableBack::UpdateButtons() {
  const bool Has = Picture_ != nullptr;
  btnSave->Enabled = Has;
  btnClear->Enabled = Has;
  // A position other than None needs a picture, so Tiles without one disables OK. None is a
  // complete answer by itself.
  btnOk->Enabled = rg->ItemIndex == 0 || Has;
}

void TfrmRVTableBack::btnOpenClick() {
  // A null result keeps the present picture. A new picture moves None to item 1, Tiles, so that it
  // has a position to be shown with.
  if (std::unique_ptr<TGraphic> G = OpenPicture()) {
    Picture_ = std::move(G);
    if (rg->ItemIndex == 0) CtlSetItemIndex(*rg, 1);
  }
  UpdateButtons();
}

void TfrmRVTableBack::btnSaveClick() { SavePicture(Picture_.get(), Picture_ ? FilterForPicture(*Picture_) : ""); }

void TfrmRVTableBack::btnClearClick() {
  Picture_.reset();
  // Going back to None keeps OK enabled, so the user can confirm the removal.
  CtlSetItemIndex(*rg, 0);
  UpdateButtons();
}

void TfrmRVTableBack::rgClick() { UpdateButtons(); }

}  // namespace quillamy
