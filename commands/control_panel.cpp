// The shared command settings, the events and the load-time picture handler.
#include "commands/control_panel.h"

#include <cctype>
#include <exception>
#include <filesystem>

#include "commands/color_dialog.h"
#include "editing/rv_editor.h"
#include "editing/rv_spell_components.h"
#include "import/html_importer.h"
#include "import/rtf_picture_data.h"
#include "layout/rv_print.h"
#include "layout/rv_viewer.h"
#include "layout/rv_viewer_data.h"
#include "model/rv_rtf_reader_properties.h"
#include "model/rv_style.h"
#include "platform/base/swallowed.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic_class.h"
#include "tables/rv_table_item.h"

namespace quillamy {

namespace {

// The static is built at the first call, so it does not depend on the start order of other
// globals. Returning the pointer by reference lets ResetRVASettings swap the whole object.
std::unique_ptr<TRVASettings>& SettingsHolder() {
  static std::unique_ptr<TRVASettings> Settings = std::make_unique<TRVASettings>();
  return Settings;
}

// Pictures named by a document are files, never more than this.
constexpr int64_t MaxImportedPictureBytes = int64_t(256) << 20;

// "http:", "file:", "data:" and the like: a location we never fetch.
bool HasUrlScheme(const std::string& Location) {
  size_t I = 0;
  // The first character must be a letter, so "/tmp/a:b.png" is a path. "C:/a.png" counts as having
  // a scheme: the scan stops at its colon.
  if (Location.empty() || !std::isalpha(static_cast<unsigned char>(Location[0]))) return false;
  while (I < Location.size() && (std::isalnum(static_cast<unsigned char>(Location[I])) || Location[I] == '+' ||
                                 Location[I] == '-' || Location[I] == '.'))
    ++I;
  return I < Location.size() && Location[I] == ':';
}

std::unique_ptr<TGraphic> LoadReferencedPicture(TCustomViruZovi* Sender, const std::string& Location) {
  if (Location.empty() || HasUrlScheme(Location)) return nullptr;
  std::filesystem::path Path(Location);
  if (Path.is_relative()) {
    // Relative to the folder of the document being read.
    const TRVRTFReaderProperties* Props = Sender ? Sender->RVData()->GetRTFReadProperties() : nullptr;
    // Without a base folder a relative name is refused, not looked up in the process's current
    // folder.
    if (!Props || Props->BasePath.empty()) return nullptr;
    Path = Props->BasePath / Path;
  }
  try {
    return LoadLocalPictureFile(Path.string(), MaxImportedPictureBytes);
  } catch (const std::exception&) {
    // A picture that fails to load is reported and then counts as missing, so the document's load
    // goes on.
    ReportSwallowed(std::current_exception(), "load a picture");
    return nullptr;
  }
}

}  // namespace

TRVASettings& RVASettings() { return *SettingsHolder(); }

// The old object is destroyed here, so a reference taken from RVASettings() earlier must not be
// used afterwards.
void ResetRVASettings() {
  SettingsHolder() = std::make_unique<TRVASettings>();
  RVTableGridStyleEditing = psDot;
}

void SetTableGridStyle(TPenStyle Style) {
  RVASettings().TableGridStyle = Style;
  if (RVTableGridStyleEditing != psClear) RVTableGridStyleEditing = Style;
}

void DoAddStyle(TrvAction* Sender, TCustomRVInfo* StyleInfo) {
  if (const auto& E = RVASettings().Events.OnAddStyle) E(Sender, StyleInfo);
}

void DoMarginsChanged(TrvAction* Sender, TCustomViruZoviEdit* Edit) {
  if (const auto& E = RVASettings().Events.OnMarginsChanged) E(Sender, Edit);
}

bool DoCustomFileOperation(TrvAction* Sender, TCustomViruZoviEdit* Edit, int& CustomFilterIndex,
                           TrvFileSaveFilter& SaveFormat, TRVAFileOperation Operation, const std::string& FileName) {
  // A copy, so the callback stays alive while it runs even if it replaces the event or resets the
  // settings.
  const auto Handler = RVASettings().Events.OnCustomFileOperation;
  if (!Handler) return false;
  // The handler writes to copies, so after a failure the caller's index and format are unchanged.
  int Index = CustomFilterIndex;
  TrvFileSaveFilter Format = SaveFormat;
  bool Success = false;
  // The callback is the program's own: what it raises is a fault, not a failed operation.
  Handler(Sender, Edit, FileName, Operation, Format, Index, Success);
  // Only an open tells which format and custom filter the document is saved in later.
  if (Success && Operation == rvafoOpen) {
    CustomFilterIndex = Index;
    SaveFormat = Format;
  }
  return Success;
}

// Graphic gets the file's picture, or else a placeholder made from the style's invalid picture.
// Without a style, or with an empty invalid picture, it keeps what it held.
void ImportPictureHandler(TCustomViruZovi* Sender, const std::string& Location, int Width, int Height,
                          std::unique_ptr<TGraphic>& Graphic) {
  if (std::unique_ptr<TGraphic> Loaded = LoadReferencedPicture(Sender, Location)) {
    Graphic = CopyGraphic(*Loaded);
    return;
  }
  // Set before the early returns below, so Sender learns of the missing picture even when no
  // placeholder can be made.
  if (Sender) Sender->PictureImportFlag = true;
  const TRVStyle* Style = Sender ? Sender->GetStyle() : nullptr;
  if (!Style) return;
  const TGraphic& Invalid = Style->GetInvalidPicture();
  if (Invalid.GetEmpty()) return;
  if (Width == 0 || Height == 0) {
    Graphic = CopyGraphic(Invalid);
    return;
  }
  auto Bitmap = std::make_unique<TBitmap>(Width, Height);
  TCanvas& C = Bitmap->Canvas();
  C.Brush().SetColor(clWhite);
  C.FillRect(TRect{0, 0, Width, Height});
  C.Draw(1, 1, Invalid);
  // One pixel clear of the picture on each side: 16 by 16 drawn at (1, 1) gets an 18 by 18 frame.
  C.FrameRect(TRect{0, 0, Invalid.GetWidth() + 2, Invalid.GetHeight() + 2});
  // Drawn last, so the grey border covers the edges it shares with the inner frame.
  C.Brush().SetColor(clGray);
  C.FrameRect(TRect{0, 0, Width, Height});
  Graphic = std::move(Bitmap);
}

}  // namespace quillamy
