/*
 * Gives dialogs their common controls and carries pictures between files, memory and small
 * drawings. The control helpers fill in plain control records, keeping a spin edit's number and
 * its text in step. OpenPicture asks for a file and passes it to LoadPictureOrTellWhy, while
 * SavePicture does the reverse; both turn a standard exception from loading or writing into a
 * message box. The drawing helpers work out their geometry in whole pixels or grid cells before
 * they touch the canvas.
 */
#include "commands/picture_dialog_helpers.h"

#include <algorithm>
#include <exception>

#include "commands/action.h"
#include "platform/base/swallowed.h"
#include "platform/base/unicode_strings.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/graphic_class.h"
#include "platform/graphics/picture.h"
#include "platform/host/message_beep.h"

namespace quillamy {

// Value is stored as given, without a check against Min and Max; SpinValue applies the range when
// the number is read.
TRVDlgControl& AddSpinEdit(TfrmRVBase& Form, const std::string& Name, TRVDlgControl* Parent, TRect Bounds, int32_t Min,
                           int32_t Max, int32_t Value) {
  TRVDlgControl& C = Form.AddControl(ckSpinEdit, Name, Parent, Bounds);
  C.MinValue = Min;
  C.MaxValue = Max;
  C.Value = Value;
  C.Text = std::to_string(Value);
  return C;
}

// The text is made from the stored value, after any clamping, so both agree: in a range of 0 to
// 100, 150 is stored and shown as 100. Without Clamp the box shows 150, but SpinValue still
// returns 100.
void SetSpinValue(TRVDlgControl& C, int32_t Value, bool Clamp) {
  C.Value = Clamp ? std::clamp(Value, C.MinValue, C.MaxValue) : Value;
  C.Text = std::to_string(C.Value);
  C.Indeterminate = false;
}

int32_t SpinValue(const TRVDlgControl& SpinEdit) {
  return std::clamp(SpinEdit.Value, SpinEdit.MinValue, SpinEdit.MaxValue);
}

// Both buttons are 75 by 25 with a gap of 10 between them and 10 to the right edge: for a Width of
// 400, OK spans 230 to 305 and Cancel 315 to 390. They get no caption here; LocalizeOkCancel sets
// it.
void AddOkCancel(TfrmRVBase& Form, int32_t Width, int32_t Top, TRVDlgControl*& Ok, TRVDlgControl*& Cancel) {
  Ok = &Form.AddControl(ckButton, "btnOk", nullptr, TRect{Width - 170, Top, Width - 95, Top + 25});
  Ok->ModalResult = mrOk;
  Ok->Default = true;
  Cancel = &Form.AddControl(ckButton, "btnCancel", nullptr, TRect{Width - 85, Top, Width - 10, Top + 25});
  Cancel->ModalResult = mrCancel;
  Cancel->Cancel = true;
}

void LocalizeOkCancel(TRVDlgControl& Ok, TRVDlgControl& Cancel) {
  Ok.Caption = LanguageMessage(204);
  Cancel.Caption = LanguageMessage(205);
}

TRVDlgControl& AddUnitList(TfrmRVBase& Form, const std::string& Name, TRVDlgControl* Parent, TRect Bounds) {
  TRVDlgControl& C = Form.AddControl(ckComboBox, Name, Parent, Bounds);
  C.Items = {"percent", "pixels"};
  return C;
}

// The index stands for the unit, so the translated texts must keep the order of AddUnitList. The
// same index is chosen again because the items under it were replaced.
void LocalizeUnitList(TfrmRVBase& Form, TRVDlgControl& C) {
  C.Items = {LanguageMessage(212), LanguageMessage(213)};
  Form.CtlSetItemIndex(C, C.ItemIndex);
}

std::string StandardPictureFilter() {
  return "All pictures|*.bmp;*.ico;*.emf;*.wmf;*.jpg;*.jpeg;*.gif;*.png|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|"
         "Metafiles (*.emf;*.wmf)|*.emf;*.wmf|JPEG images (*.jpg;*.jpeg)|*.jpg;*.jpeg|GIF images (*.gif)|*.gif|"
         "PNG images (*.png)|*.png";
}

// Success returns from inside the try block. An exception and an empty graphic both fall through
// to the same message and a null result. The graphic is copied because Picture, which holds it,
// ends with the block.
std::unique_ptr<TGraphic> LoadPictureOrTellWhy(const std::string& FileName) {
  try {
    TPicture Picture;
    Picture.LoadFromFile(FileName);
    if (Picture.GetGraphic() && !Picture.GetGraphic()->GetEmpty()) return CopyGraphic(*Picture.GetGraphic());
  } catch (const std::exception&) {
    ReportSwallowed(std::current_exception(), "load a picture");
  }
  RVAMessageBox(LanguageMessageUnicode(224), mtError, mbOK, LanguageMessageUnicode(222));
  return nullptr;
}

// Null covers both a cancelled dialog and a failed load, and in the second case the user has
// already seen the message, so a caller need not show another.
std::unique_ptr<TGraphic> OpenPicture(const std::string& Filter) {
  TRVFileDialog Dialog;
  Dialog.Picture = true;
  Dialog.Filter = LanguageToUnicode(Filter.empty() ? StandardPictureFilter() : Filter);
  Dialog.DefaultExt = "bmp";
  Dialog.FileMustExist = true;
  if (!ExecuteFileDialog(Dialog)) return nullptr;
  return LoadPictureOrTellWhy(Dialog.FileName);
}

void SavePicture(const TGraphic* Picture, const std::string& Filter) {
  if (!Picture || Picture->GetEmpty()) {
    MessageBeep(0);
    return;
  }
  TRVFileDialog Dialog;
  Dialog.Save = true;
  Dialog.Picture = true;
  Dialog.Filter = LanguageToUnicode(Filter);
  Dialog.DefaultExt = "bmp";
  Dialog.OverwritePrompt = true;
  if (!ExecuteFileDialog(Dialog)) return;
  try {
    TPicture P;
    P.SetGraphic(Picture);
    P.SaveToFile(Dialog.FileName);
  } catch (const std::exception& E) {
    RVAMessageBox(Utf8ToUtf16(E.what()), mtError, mbOK, LanguageMessageUnicode(222));
  }
}

std::string FilterForPicture(const TGraphic& G) {
  const std::string Name = GraphicClassOf(G).Name;
  if (Name == "TIcon") return "Icons (*.ico)|*.ico";
  if (Name == "TMetafile") return "Enhanced metafiles (*.emf)|*.emf";
  if (Name == "TJPEGImage") return "JPEG images (*.jpg)|*.jpg";
  if (Name == "TGIFImage") return "GIF images (*.gif)|*.gif";
  if (Name == "TPNGObject") return "PNG images (*.png)|*.png";
  return "Bitmaps (*.bmp)|*.bmp";
}

// A picture is never enlarged. One of 400 by 200 in a 100 by 100 Rect gets the scale 0.25, the
// smaller of 0.25 and 0.5, and is drawn 100 by 50, 25 below the top. The minimum of 1 keeps a very
// thin picture visible: 1000 by 2 would otherwise shrink to a height of 0.
void DrawPictureFitted(TCanvas& Canvas, const TRect& Rect, const TGraphic& G) {
  const int32_t W = G.GetWidth(), H = G.GetHeight();
  if (W <= 0 || H <= 0) return;
  int32_t DW = W, DH = H;
  if (W > Rect.Width() || H > Rect.Height()) {
    const double Scale = std::min(static_cast<double>(Rect.Width()) / W, static_cast<double>(Rect.Height()) / H);
    DW = std::max<int32_t>(1, static_cast<int32_t>(W * Scale));
    DH = std::max<int32_t>(1, static_cast<int32_t>(H * Scale));
  }
  const int32_t L = Rect.Left + (Rect.Width() - DW) / 2, T = Rect.Top + (Rect.Height() - DH) / 2;
  Canvas.StretchDraw(TRect{L, T, L + DW, T + DH}, G);
}

void DrawBackgroundPositionPicture(TCanvas& Canvas, const TRect& Rect, TBackgroundStyle Style) {
  // The page is a frame; the picture a small square, repeated, centred or filling the page.
  std::vector<TStroke> Strokes;
  AddFrameStrokes(Strokes, 1);
  // A square is Size horizontal strokes, one for each row, with both ends included: Square(6, 6,
  // 4) fills columns and rows 6 to 9.
  const auto Square = [&Strokes](int X, int Y, int Size) {
    for (int I = 0; I < Size; ++I) Strokes.push_back({X, Y + I, X + Size - 1, Y + I});
  };
  switch (Style) {
    case bsNoBitmap:
      break;
    case bsStretched:
      Square(3, 3, 10);
      break;
    // Both tiled styles draw nine 2 by 2 squares, at 3, 7 and 11 in each direction, which covers
    // the same span of 3 to 12 as the stretched square.
    case bsTiled:
    case bsTiledAndScrolled:
      for (int Y = 3; Y <= 11; Y += 4)
        for (int X = 3; X <= 11; X += 4) Square(X, Y, 2);
      // Tiles fixed to the window: a pin over the page.
      if (Style == bsTiled) Strokes.push_back({7, 0, 8, 0});
      break;
    case bsCentered:
      Square(6, 6, 4);
      break;
  }
  DrawStrokes(Canvas, Rect, Strokes, false);
}

}  // namespace quillamy
