/*
 * Finds the file of one small image in an HTML page or makes it, and builds the border and size
 * attributes for image tags. The caller's list is searched first; on a miss the image is painted
 * over its background in a bitmap, RVData's SaveImage stores it, and the location, already
 * converted for HTML, is recorded for the next equal request. Calls for one page must share one
 * list, or the same image is saved again.
 */
#include "model/rv_html_bullet_image.h"

#include "model/rv_data.h"
#include "model/rv_html_bullet_info.h"
#include "model/rv_str_funcs.h"
#include "platform/base/safe_format.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/image_list.h"

namespace quillamy {

std::string SaveHTMLBulletImage(const TCustomImageList* ImageList, int ImageIndex, const TGraphic* Graphic,
                                TRVList<TRVHTMLBulletInfo>* BulletList, TRVSaveOptions SaveOptions, TColor BackColor,
                                const std::string& ImagesPrefix, const std::string& Path, int& ImageSaveNo,
                                TCustomRVData* RVData) {
  if (BulletList)
    for (int I = 0; I < BulletList->Count(); ++I) {
      const TRVHTMLBulletInfo* B = BulletList->Items(I);
      // The background is painted into the saved picture, so one image on two colours needs two
      // files. The colour is compared as given: clNone and clWhite get separate records although
      // both paint white.
      if (B->ImageList == ImageList && B->ImageIndex == ImageIndex && B->Graphic == Graphic &&
          B->BackColor == BackColor)
        return B->Location;
    }
  if (!RVData || (!Graphic && !ImageList)) return std::string();
  const int W = Graphic ? Graphic->GetWidth() : ImageList->GetWidth();
  const int H = Graphic ? Graphic->GetHeight() : ImageList->GetHeight();
  if (W <= 0 || H <= 0) return std::string();
  TBitmap Bmp(W, H);
  TCanvas& C = Bmp.Canvas();
  // No colour behind the item: the page's own default, white.
  const TColor Back = BackColor == clNone ? clWhite : BackColor;
  C.Brush().SetColor(Back);
  C.Brush().SetStyle(bsSolid);
  // The pen takes the brush's colour; otherwise the rectangle's outline would show as a frame
  // around the image.
  C.Pen().SetColor(Back);
  C.Rectangle(0, 0, W, H);
  if (Graphic)
    C.Draw(0, 0, *Graphic);
  else
    ImageList->Draw(C, 0, 0, ImageIndex);
  std::string Location = RVData->SaveImage(rvsfHTML, ImagesPrefix, Path, ImageSaveNo,
                                           (SaveOptions & rvsoOverrideImages) != 0, BackColor, &Bmp);
  Location = FileNameToHTML(Location, SaveOptions, RVData->GetDefaultCodePage());
  if (BulletList) {
    auto B = std::make_unique<TRVHTMLBulletInfo>();
    B->Location = Location;
    B->ImageList = ImageList;
    B->ImageIndex = ImageIndex;
    B->Graphic = Graphic;
    B->BackColor = BackColor;
    BulletList->Add(std::move(B));
  }
  return Location;
}

std::string GetHTMLBorderAndSize(TRVSaveOptions SaveOptions, int Width, int Height, bool NoHTMLImageSize, bool UseCSS) {
  // Each attribute brings its own trailing blank, so the next one can be appended directly:
  // unquoted, 16 by 16 gives " width=16 height=16 ".
  std::string S = " ";
  if (SaveOptions & rvsoNoHypertextImageBorders) S += "border=" + HTMLIntAttrValue(0, SaveOptions, UseCSS) + " ";
  if ((SaveOptions & rvsoImageSizes) && !NoHTMLImageSize)
    S += Format("width=%s height=%s ",
                {HTMLIntAttrValue(Width, SaveOptions, UseCSS), HTMLIntAttrValue(Height, SaveOptions, UseCSS)});
  return S;
}

}  // namespace quillamy
