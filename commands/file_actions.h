// The commands that create, open, save and export the target editor's document, and the
// dialog filters built from format sets that the insert-file command shares. The save command
// keeps one record per editor (file name, format, whether the document has a file); the other
// commands read and update it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/action.h"
#include "commands/control_panel.h"

namespace quillamy {

class TRVOfficeConverter;

enum TrvFileImportFilter : uint8_t {
  ffiRVF = 0,
  ffiRTF = 1,
  ffiTextANSI = 2,
  ffiTextUnicode = 3,
  ffiTextAuto = 4,
  ffiCustom = 5,
  ffiHTML = 6,
  ffiOfficeConverters = 7
};
using TrvFileOpenFilter = TrvFileImportFilter;  // ffiRVF..ffiCustom
enum TrvFileExportFilter : uint8_t {
  ffeRVF = 0,
  ffeRTF = 1,
  ffeTextANSI = 2,
  ffeTextUnicode = 3,
  ffeCustom = 4,
  ffeHTMLCSS = 5,
  ffeHTML = 6,
  ffeOfficeConverters = 7
};
// Bit n stands for value n.
using TrvFileImportFilterSet = uint8_t;
using TrvFileOpenFilterSet = uint8_t;
using TrvFileExportFilterSet = uint8_t;
using TrvFileSaveFilterSet = uint8_t;

constexpr uint8_t FileFilterBit(int Value) { return static_cast<uint8_t>(1u << Value); }

// Builds a dialog filter ("description|pattern|...") and beside it the format of each line:
// a format code, -k for the k-th custom line; converter lines get no entry.
void BuildImportFilter(TrvFileImportFilterSet Filters, std::vector<int>& FormatList, const std::string& RVFFilter,
                       std::string& Filter, TRVOfficeConverter* Converter, const std::string& CustomFilter);
void BuildExportFilter(TrvFileExportFilterSet Filters, std::vector<int>& FormatList, const std::string& RVFFilter,
                       std::string& Filter, TRVOfficeConverter* Converter, const std::string& CustomFilter);
// A filter line (from 0) back to its format; SubIndex is the custom number or the converter number.
void GetImportFormat(const std::vector<int>& FormatList, int Index, TrvFileImportFilter& Format, int& SubIndex);
void GetExportFormat(const std::vector<int>& FormatList, int Index, TrvFileExportFilter& Format, int& SubIndex);

// The folder for an HTML file's pictures, relative to the file ("" = beside it); Created tells
// whether this call made it. A plain file of the folder's name makes it take a number, tried
// from a random start (the project's generator).
std::string HTMLImageFolder(const std::string& FileName, bool Create, bool& Created);

class TrvActionSave;
class TrvActionSaveAs;

// The panel's picture-import handler installed on an editor that has none, for one load.
class TPictureImportScope {
 public:
  TPictureImportScope(TrvAction* Sender, TCustomViruZoviEdit* Editor);
  ~TPictureImportScope();
  TPictureImportScope(const TPictureImportScope&) = delete;
  TPictureImportScope& operator=(const TPictureImportScope&) = delete;

 private:
  TCustomViruZoviEdit* Editor_;
  bool Installed_ = false;
};

class TrvaDocumentInfo {
 public:
  TCustomViruZoviEdit* Editor = nullptr;
  std::string FileName;
  TrvFileExportFilter FileFormat = ffeRVF;
  int CustomFilterIndex = 0;
  bool HasFile = false;
};

using TRVFileChangeEvent = std::function<void(TObject* Sender, TCustomViruZoviEdit* Editor, const std::string& FileName,
                                              TrvFileExportFilter FileFormat, bool IsNew)>;
using TRVOpenFileEvent = std::function<void(TObject* Sender, TCustomViruZoviEdit* Editor, const std::string& FileName,
                                            TrvFileImportFilter FileFormat, int CustomFilterIndex)>;

class TrvActionNew : public TrvAction {
 public:
  TrvActionNew();
  std::string ClassName() const override { return "TrvActionNew"; }
  void ExecuteTarget(TControl* Target) override;

  // The partner save command; null: the first one of the owner.
  TrvActionSave* ActionSave = nullptr;
  TrvActionSave* GetActionSave();
  // Colour, margins and background as the panel gives them for a new document; then OnNew.
  void ResetDocument(TCustomViruZoviEdit* Editor);
  std::function<void(TObject* Sender)> OnNew;

 protected:
  // New's first three steps; false when the document may not be closed.
  bool PrepareClose(TCustomViruZoviEdit* Editor, TrvActionSave*& Save);
};

class TrvActionOpen : public TrvActionNew {
 public:
  TrvActionOpen();
  std::string ClassName() const override { return "TrvActionOpen"; }
  void ExecuteTarget(TControl* Target) override;
  // Loads FileName into Editor in Format; false when the load failed.
  [[nodiscard]] bool LoadFile(TCustomViruZoviEdit* Editor, const std::string& FileName, int CustomFilterIndex,
                              TrvFileImportFilter Format);

  std::string DialogTitle;
  std::string InitialDir;
  TrvFileOpenFilterSet Filter = 63;
  std::string CustomFilter;
  TRVOpenFileEvent OnOpenFile;
  int FilterIndex = 1;
};

class TrvActionSave : public TrvAction {
 public:
  TrvActionSave();
  ~TrvActionSave() override;
  std::string ClassName() const override { return "TrvActionSave"; }
  void ExecuteTarget(TControl* Target) override;
  void FreeNotice(TFreeNotifier* Notifier) override;

  // The partner save-as command; null: the first one of the owner.
  TrvActionSaveAs* ActionSaveAs = nullptr;
  TrvActionSaveAs* GetActionSaveAs();
  int IndexOfDocument(TCustomViruZoviEdit* Editor) const;
  int UpdateDocumentInfo(TCustomViruZoviEdit* Editor, const std::string& FileName, TrvFileExportFilter FileFormat,
                         int CustomFilterIndex, bool HasFile, bool SaveNow, bool NoWarning);
  [[nodiscard]] bool SaveDocument(int Index, bool NoWarning);
  bool CanCloseDoc(TCustomViruZoviEdit* Editor);
  void DoDocumentFileChange(int Index);
  // Test seam: the tests read state that the program keeps for its own use.
  int DocumentCount() const { return static_cast<int>(Documents_.size()); }
  TrvaDocumentInfo& Documents(int Index) { return *Documents_[static_cast<size_t>(Index)]; }

  TRVFileChangeEvent OnDocumentFileChange;
  TrvFileSaveFilterSet LostFormatWarning = 30;

 private:
  // Asks message 220 for FileName; true to go on.
  bool ConfirmFormat(const std::string& FileName);
  std::vector<std::unique_ptr<TrvaDocumentInfo>> Documents_;
};

class TrvActionCustomIO : public TrvAction {
 public:
  std::string ClassName() const override { return "TrvActionCustomIO"; }
  std::string DialogTitle;
  std::string InitialDir;
  int FilterIndex = 1;
  std::string LastFileName;
  bool AutoUpdateFileName = true;
};

class TrvActionCustomFileIO : public TrvActionCustomIO {
 public:
  std::string ClassName() const override { return "TrvActionCustomFileIO"; }
  std::string CustomFilter;
};

class TrvActionSaveAs : public TrvActionCustomFileIO {
 public:
  TrvActionSaveAs();
  std::string ClassName() const override { return "TrvActionSaveAs"; }
  void ExecuteTarget(TControl* Target) override;
  TrvActionSave* ActionSave = nullptr;
  TrvActionSave* GetActionSave();

  TrvFileSaveFilterSet Filter = 31;
};

class TrvActionExport : public TrvActionCustomFileIO {
 public:
  TrvActionExport();
  std::string ClassName() const override { return "TrvActionExport"; }
  void ExecuteTarget(TControl* Target) override;
  // Writes the document to FileName in Format (SubIndex: custom or converter number).
  bool ExportFile(TCustomViruZoviEdit* Editor, const std::string& FileName, TrvFileExportFilter Format, int SubIndex,
                  TRVOfficeConverter* Converter);

  TrvFileExportFilterSet Filter = 255;
  std::string FileTitle;
  std::string ImagePrefix = "img";
  uint32_t SaveOptions = 0;
  bool CreateDirectoryForHTMLImages = true;
  // The folder the dialog starts in for Editor's document when InitialDir is empty and no file
  // was exported yet (empty: the dialog's own choice).
  std::function<std::string(TCustomViruZoviEdit& Editor)> OnGetInitialDir;
};

// Registers the five file commands by class name.
void RegisterFileActions();

}  // namespace quillamy
