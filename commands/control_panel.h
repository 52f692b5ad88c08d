// The settings every command and dialog shares, and the four process-wide events. They live in
// one process-wide object created with the start values, which the commands and dialogs read
// and the main window writes (RVASettings()). References to components clear themselves when
// their component is freed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/colors.h"
#include "platform/base/free_notification.h"
#include "platform/graphics/pen.h"

namespace quillamy {

class TCustomRVInfo;
class TCustomViruZoviEdit;
class TCustomViruZovi;
class TGraphic;
class TRVAddictSpell3;
class TRVColorDialog;
class TRVPrint;
class TRVThesaurus3;
class TRvHtmlImporter;
class TrvAction;

enum TRVASearchScope : uint8_t { rvssFromCursor = 0, rvssAskUser = 1, rvssGlobal = 2 };
enum TRVAFileOperation : uint8_t { rvafoOpen = 0, rvafoSave = 1, rvafoExport = 2, rvafoInsert = 3 };
// The save format a custom file operation answers (the file commands give the values).
using TrvFileSaveFilter = int32_t;

using TRVAddStyleEvent = std::function<void(TrvAction* Sender, TCustomRVInfo* StyleInfo)>;
using TRVAEditEvent = std::function<void(TrvAction* Sender, TCustomViruZoviEdit* Edit)>;
using TRVCustomFileOperationEvent = std::function<void(
    TrvAction* Sender, TCustomViruZoviEdit* Edit, const std::string& FileName, TRVAFileOperation Operation,
    TrvFileSaveFilter& SaveFormat, int& CustomFilterIndex, bool& Success)>;
using TRVADownloadEvent = std::function<void(TrvAction* Sender, const std::string& Source)>;

class TRVAEvents {
 public:
  TRVAddStyleEvent OnAddStyle;
  TRVAEditEvent OnMarginsChanged;
  TRVCustomFileOperationEvent OnCustomFileOperation;
  TRVADownloadEvent OnDownload;  // stored only; nothing fires it
};

// The shared values (start values as the program starts).
struct TRVASettings {
  bool UseXPThemes = true;
  std::string DialogFontName = "MS Sans Serif";
  TNotifiedRef<TCustomViruZoviEdit> DefaultControl;
  TNotifiedRef<TRVColorDialog> ColorDialog;
  TPenStyle TableGridStyle = psDot;
  std::string RVFFilter = "ViruZovi Files (*.rvf)|*.rvf";
  std::string DefaultExt = "rvf";
  std::string RVFormatTitle = "ViruZovi Format";
  std::string DefaultFileName = "Untitled.rvf";
  bool AutoDeleteUnusedStyles = true;
  TNotifiedRef<TRVAddictSpell3> RVAddictSpell3;
  TNotifiedRef<TRVThesaurus3> RVAddictThesaurus3;
  TNotifiedRef<TRvHtmlImporter> RVHTMLImporter;
  bool ActionsEnabled = true;
  bool UseHelpFiles = true;
  bool AddColorNameToHints = true;
  int32_t DefaultMargin = 5;
  TColor DefaultColor = clWindow;
  TNotifiedRef<TRVPrint> RVPrint;
  bool ShowSoftPageBreaks = true;
  bool RVFLocalizable = true;
  bool XMLLocalizable = true;
  TRVASearchScope SearchScope = rvssAskUser;
  // The number printed for the first page by the header and footer macro "&p".
  int32_t FirstPageNumber = 1;
  TRVAEvents Events;
};

// The process-wide settings.
TRVASettings& RVASettings();
// Back to the start values, the grid style of editable tables with them (tests).
void ResetRVASettings();
// Sets the grid pen of tables without visible borders; editable tables draw their grid with it
// too, unless their grid is hidden.
void SetTableGridStyle(TPenStyle Style);

void DoAddStyle(TrvAction* Sender, TCustomRVInfo* StyleInfo);
void DoMarginsChanged(TrvAction* Sender, TCustomViruZoviEdit* Edit);
// Runs OnCustomFileOperation; see the .cpp. False without a handler or when it raises.
bool DoCustomFileOperation(TrvAction* Sender, TCustomViruZoviEdit* Edit, int& CustomFilterIndex,
                           TrvFileSaveFilter& SaveFormat, TRVAFileOperation Operation, const std::string& FileName);
// The picture-import handler the load commands install for the duration of a load; see the .cpp.
void ImportPictureHandler(TCustomViruZovi* Sender, const std::string& Location, int Width, int Height,
                          std::unique_ptr<TGraphic>& Graphic);
// Called around loads; they do nothing.
inline void BeginLoading(TrvAction* Sender) { (void)Sender; }
inline void EndLoading() {}

}  // namespace quillamy
