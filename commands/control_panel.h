// The settings every command and dialog shares, and the four process-wide events. They live in
// one process-wide object created with the start values; TRVAControlPanel is only a view onto
// it, so several panels read and write the same values and destroying one resets nothing
// (it only lets go of the six component references). References to components clear
// themselves when their component is freed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/colors.h"
#include "platform/base/free_notification.h"
#include "platform/base/object.h"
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
  TRVADownloadEvent OnDownload;  // kept for the panel; nothing fires it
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

class TRVAControlPanel : public TObject {
 public:
  TRVAControlPanel() = default;
  std::string ClassName() const override { return "TRVAControlPanel"; }
  TRVAControlPanel(const TRVAControlPanel&) = delete;
  TRVAControlPanel& operator=(const TRVAControlPanel&) = delete;
  // Clears the six component references of the shared settings.
  ~TRVAControlPanel() override;

  bool GetUseXPThemes() const { return RVASettings().UseXPThemes; }
  std::string GetDialogFontName() const { return RVASettings().DialogFontName; }
  TCustomViruZoviEdit* GetDefaultControl() const { return RVASettings().DefaultControl.Get(); }
  void SetDefaultControl(TCustomViruZoviEdit* Value);
  TRVColorDialog* GetColorDialog() const { return RVASettings().ColorDialog.Get(); }
  void SetColorDialog(TRVColorDialog* Value);
  TPenStyle GetTableGridStyle() const { return RVASettings().TableGridStyle; }
  // Also the grid style of editable tables, unless their grid is hidden (clear).
  void SetTableGridStyle(TPenStyle Value);
  std::string GetRVFFilter() const { return RVASettings().RVFFilter; }
  std::string GetDefaultExt() const { return RVASettings().DefaultExt; }
  std::string GetRVFormatTitle() const { return RVASettings().RVFormatTitle; }
  std::string GetDefaultFileName() const { return RVASettings().DefaultFileName; }
  bool GetAutoDeleteUnusedStyles() const { return RVASettings().AutoDeleteUnusedStyles; }
  TRVAddictSpell3* GetRVAddictSpell3() const { return RVASettings().RVAddictSpell3.Get(); }
  TRVThesaurus3* GetRVAddictThesaurus3() const { return RVASettings().RVAddictThesaurus3.Get(); }
  TRvHtmlImporter* GetRVHTMLImporter() const { return RVASettings().RVHTMLImporter.Get(); }
  void SetRVHTMLImporter(TRvHtmlImporter* Value);
  bool GetActionsEnabled() const { return RVASettings().ActionsEnabled; }
  bool GetUseHelpFiles() const { return RVASettings().UseHelpFiles; }
  bool GetAddColorNameToHints() const { return RVASettings().AddColorNameToHints; }
  int32_t GetDefaultMargin() const { return RVASettings().DefaultMargin; }
  void SetDefaultMargin(int32_t Value) { RVASettings().DefaultMargin = Value; }
  TColor GetDefaultColor() const { return RVASettings().DefaultColor; }
  TRVPrint* GetRVPrint() const { return RVASettings().RVPrint.Get(); }
  void SetRVPrint(TRVPrint* Value);
  bool GetShowSoftPageBreaks() const { return RVASettings().ShowSoftPageBreaks; }
  // The current command language; writing an unknown name raises "Invalid language: <name>".
  std::string GetLanguage() const;
  void SetLanguage(const std::string& Value);
  bool GetRVFLocalizable() const { return RVASettings().RVFLocalizable; }
  bool GetXMLLocalizable() const { return RVASettings().XMLLocalizable; }
  TRVASearchScope GetSearchScope() const { return RVASettings().SearchScope; }

  // The events, read and written through the shared events object.
  TRVAddStyleEvent& OnAddStyle() { return RVASettings().Events.OnAddStyle; }
  TRVAEditEvent& OnMarginsChanged() { return RVASettings().Events.OnMarginsChanged; }
  TRVCustomFileOperationEvent& OnCustomFileOperation() { return RVASettings().Events.OnCustomFileOperation; }
  TRVADownloadEvent& OnDownload() { return RVASettings().Events.OnDownload; }

  // After the form description set the panel's values: editable tables take the grid style.
  void Loaded();
};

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
