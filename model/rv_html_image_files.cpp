// Pictures of an export written as files beside the page: numbered names, JPEG for HTML and
// bitmap files for the other formats, transparent parts put on the background colour.
#include <filesystem>
#include <memory>
#include <system_error>

#include "model/rv_data.h"
#include "platform/base/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/jpeg_image.h"

namespace quillamy {

namespace fs = std::filesystem;

namespace {

// The folder part of a file name, with its trailing "/".
std::string ExtractFolder(const std::string& FileName) {
  // The slash is kept so that a name can be appended directly: "img/p" gives "img/", and "p" gives
  // an empty string.
  const size_t Slash = FileName.find_last_of('/');
  return Slash == std::string::npos ? std::string() : FileName.substr(0, Slash + 1);
}

std::string ExtractName(const std::string& FileName) {
  const size_t Slash = FileName.find_last_of('/');
  return Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
}

// The read-only attribute of this platform: nobody may write the file.
bool IsReadOnly(const fs::path& File) {
  std::error_code Ec;
  const fs::perms P = fs::status(File, Ec).permissions();
  // A file whose status cannot be read counts as writable.
  if (Ec) return false;
  return (P & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) == fs::perms::none;
}

}  // namespace

std::string TCustomRVData::SaveImage(TRVSaveFormat SaveFormat, const std::string& ImagesPrefix, const std::string& Path,
                                     int& ImageSaveNo, bool OverrideImages, TColor BackColor, TGraphic* Graphic) {
  std::string Location;
  bool DoDefault = true;
  // The handler is asked first. When it clears DoDefault, its Location is the result as it stands
  // and the default file is not written.
  DoSaveImage2(Graphic, SaveFormat, Path, ImagesPrefix, ImageSaveNo, Location, DoDefault);
  if (DoDefault)
    Location = SaveImageFile(SaveFormat, ImagesPrefix, Path, ImageSaveNo, OverrideImages, BackColor, Graphic);
  return Location;
}

std::string TCustomRVData::GetNextImageFileName(const std::string& ImagesPrefix, const std::string& Path,
                                                bool OverrideImages, int& ImageSaveNo, const std::string& Extension) {
  // An absolute prefix names the folder itself; otherwise it is relative to the page.
  const std::string Base = fs::path(ImagesPrefix).is_absolute() ? ImagesPrefix : Path + ImagesPrefix;
  std::string FileName;
  for (;;) {
    // The number is raised before it is tried, so on return ImageSaveNo is the one in use and the
    // next picture continues from it. From 4, with number 5 already on disk, the result is 5 if
    // overriding is on and that file is writable, otherwise 6 or the next free number.
    ++ImageSaveNo;
    FileName = Base + std::to_string(ImageSaveNo) + Extension;
    std::error_code Ec;
    if (!fs::exists(fs::path(FileName), Ec)) break;
    if (OverrideImages && !IsReadOnly(fs::path(FileName))) break;
  }
  return FileName;
}

std::string TCustomRVData::SaveImageFile(TRVSaveFormat SaveFormat, const std::string& ImagesPrefix,
                                         const std::string& Path, int& ImageSaveNo, bool OverrideImages,
                                         TColor BackColor, TGraphic* Graphic) {
  if (!Graphic) return std::string();
  const bool ForHTML = SaveFormat == rvsfHTML;
  const std::string FileName =
      GetNextImageFileName(ImagesPrefix, Path, OverrideImages, ImageSaveNo, ForHTML ? ".jpg" : ".bmp");
  // The location leaves Path out, because links are relative to the page: Path "/out/" with prefix
  // "img/p" and number 3 writes "/out/img/p3.jpg" and returns "img/p3.jpg".
  const std::string Location = ExtractFolder(ImagesPrefix) + ExtractName(FileName);

  // A picture that is a JPEG already is stored from its own data, since encoding it again would
  // lose quality.
  if (ForHTML && dynamic_cast<const TJPEGImage*>(Graphic)) {
    WriteFileAtomically(fs::path(FileName), [&](TStream& S) { Graphic->SaveToStream(S); });
    return Location;
  }
  TBitmap Bitmap;
  // A bitmap is copied directly. Other kinds are drawn over a filled background, because JPEG has
  // no transparency to keep.
  if (auto* B = dynamic_cast<const TBitmap*>(Graphic)) {
    Bitmap.Assign(B);
  } else {
    Bitmap.SetPixelFormat(pf32bit);
    Bitmap.SetSize(Graphic->GetWidth(), Graphic->GetHeight());
    Bitmap.Canvas().Brush().SetColor(BackColor == clNone ? clWhite : BackColor);
    Bitmap.Canvas().FillRect(Rect(0, 0, Graphic->GetWidth(), Graphic->GetHeight()));
    Bitmap.Canvas().Draw(0, 0, *Graphic);
  }
  if (ForHTML) {
    TJPEGImage Jpeg;
    Jpeg.Assign(&Bitmap);
    WriteFileAtomically(fs::path(FileName), [&](TStream& S) { Jpeg.SaveToStream(S); });
  } else {
    WriteFileAtomically(fs::path(FileName), [&](TStream& S) { Bitmap.SaveToStream(S); });
  }
  return Location;
}

}  // namespace quillamy
