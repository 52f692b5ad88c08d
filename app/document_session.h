// A document as the program holds it, without its window: the document data with the editor's
// settings, the style sheet, the PDF settings (a TPDFDocument), the page fields, the project
// file name, hyperlink tags, the close decision and the project and PDF settings files. The
// desktop's document window owns one session; the publisher makes one per input.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/rv_background.h"
#include "model/rv_data.h"
#include "model/rv_layout_info.h"
#include "model/rv_marker_list.h"
#include "model/rv_rtf_font_table.h"
#include "model/rv_rtf_reader_properties.h"
#include "model/rv_style.h"
#include "model/rvf_options.h"
#include "pdf/pdf_document.h"
#include "platform/base/string_list.h"

namespace quillamy {

class TDocumentSession;
class TRVDialogRunner;
class TRVViewerOwner;
class TProgressHost;
class TShellHost;
class TStream;

// The document data of a session: it answers what the editor control would (options, RVF
// options, style sheet) and routes the writers' hooks to the session.
class TDocumentData : public TCustomRVData {
 public:
  explicit TDocumentData(TDocumentSession& Session) : Session_(Session) {}
  TRVOptions GetOptions() const override;
  TRVStyle* GetRVStyle() const override;
  TRVFOptions GetRVFOptions() const override { return RVFOptions; }
  void SetRVFOptions(TRVFOptions Value) override { RVFOptions = Value; }
  TRVFWarnings GetRVFWarnings() const override { return Warnings; }
  void SetRVFWarnings(TRVFWarnings Value) override { Warnings = Value; }
  TRVRTFOptions GetRTFOptions() const override { return RTFOptions; }
  void SetRTFOptions(TRVRTFOptions Value) override { RTFOptions = Value; }
  TStringList* GetDocProperties() override { return &DocProperties; }
  bool IsMainDocumentData() const override { return true; }
  uint16_t GetFlags() const override { return 0x0100; }
  void SetFlags(uint16_t) override {}
  void DoURLNeeded(int, std::string&) override {}
  void DoControlAction(TRVControlAction, int, TControl*&) override {}
  void DoReadHyperlink(const std::string& Target, const std::string& Extras, TRVLoadFormat DocFormat, int32_t& StyleNo,
                       TRVTag& ItemTag, std::string& ItemName) override;
  void DoWriteHyperlink(int Id, TCustomRVData* RVData, int ItemNo, TRVSaveFormat SaveFormat, std::string& Target,
                        std::string& Extras) override;
  void DoSaveHTMLExtra(TRVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode) override;
  void DoSaveRTFExtra(TRVRTFSaveArea Area, TObject* Obj, int Index1, int Index2, bool InStyleSheet,
                      std::string& RTFCode) override;
  void DoSaveImage2(TGraphic* Graphic, TRVSaveFormat SaveFormat, const std::string& Path,
                    const std::string& ImagePrefix, int& ImageSaveNo, std::string& Location, bool& DoDefault) override;
  TRVMarkerList* GetMarkers(bool AllowCreate) override { return Markers_.Get(AllowCreate); }
  void DestroyMarkers() override { Markers_.Destroy(); }
  // Imported RTF adds the text and paragraph styles it needs and keeps its Unicode text.
  TRVRTFReaderProperties* GetRTFReadProperties() override;

  TRVFOptions RVFOptions = 0;
  TRVFWarnings Warnings = 0;
  // A JPEG picture is written as its own data (\jpegblip), not as a drawing of its pixels.
  TRVRTFOptions RTFOptions = rvrtfSaveJpegAsJpeg;
  TStringList DocProperties;

 private:
  TDocumentSession& Session_;
  TRVRootMarkers Markers_;
  std::unique_ptr<TRVRTFReaderProperties> RTFReadProperties_;
};

class TDocumentSession {
 public:
  // The new window's state; Resolution is the screen's pixels per inch.
  explicit TDocumentSession(int ScreenPixelsPerInch = 96);
  ~TDocumentSession();
  TDocumentSession(const TDocumentSession&) = delete;
  TDocumentSession& operator=(const TDocumentSession&) = delete;

  // The document window's editor options: what it copies to the clipboard by itself (text,
  // Unicode text, RVF, pictures, RTF), a double-click selecting a word, a right click
  // deselecting.
  static constexpr TRVOptions EditorOptions = rvoAllowSelection | rvoScrollToEnd | rvoShowPageBreaks |
                                              rvoTagsArePChars | rvoAutoCopyText | rvoAutoCopyUnicodeText |
                                              rvoAutoCopyRVF | rvoAutoCopyImage | rvoAutoCopyRTF | rvoFormatInvalidate |
                                              rvoDblClickSelectsWord | rvoRClickDeselects;

  // The editor's RVF options: pictures, controls, background, styles, layout, properties;
  // binary.
  static constexpr TRVFOptions EditorRVFOptions =
      rvfoSavePicturesBody | rvfoSaveControlsBody | rvfoSaveBinary | rvfoSaveBack | rvfoLoadBack | rvfoSaveTextStyles |
      rvfoSaveParaStyles | rvfoSaveLayout | rvfoLoadLayout | rvfoSaveDocProperties | rvfoLoadDocProperties |
      rvfoIgnoreUnknownPicFmt | rvfoIgnoreUnknownCtrls | rvfoConvUnknownStylesToZero;

  // The document window's editor reads RTF (pasted, dropped, inserted from a file) with mixed
  // Unicode and adds the text and paragraph styles it needs; the tools reading RTF as the
  // window does set their editor's properties with this.
  static void SetEditorRTFReading(TRVRTFReaderProperties* Properties);

  TRVStyle& Style() { return *Style_; }
  TDocumentData& Rich() { return *Rich_; }
  // The document the file and export commands read and write: the editor's own while a
  // window shows this session (so there is one document, not a copy), else Rich().
  TCustomRVData& Document() { return EditorDocument_ ? *EditorDocument_ : *Rich_; }
  // Null goes back to Rich(). The editor uses Style() as its style sheet; Look is the editor
  // control, whose colour and background are then the document's.
  void SetEditorDocument(TCustomRVData* Data, TRVViewerOwner* Look = nullptr) {
    EditorDocument_ = Data;
    EditorLook_ = Data ? Look : nullptr;
  }
  TPDFDocument& PDF() { return *PDF_; }

  // Window fields.
  std::string Caption = "Editor";
  uint8_t PageSizeKind = 2;
  uint8_t PageOrientation = 0;
  int32_t TopMarginMM = 10;
  int32_t BottomMarginMM = 10;
  // The page size in millimetres when PageSizeKind is 0 (user-defined); 0 keeps the PDF
  // page's own.
  int32_t UserPageWidthMM = 0;
  int32_t UserPageHeightMM = 0;
  std::filesystem::path ProjectFileName;
  // The file this document's last PDF went to (Save as PDF proposes it again); empty until then.
  std::filesystem::path PdfFileName;
  // Where the document is kept: the project file's folder, the documents folder for a session
  // without one. The file dialogs of the exports start there, not where the program started.
  std::filesystem::path ProjectFolder() const;
  // The editor's own margins, read as millimetres by the PDF export.
  int32_t LeftMargin = 10;
  int32_t RightMargin = 10;
  // The margins as the document stated them in twips (an RTF page setup), finer than the
  // millimetres above, which are rounded from them and which files keep. The PDF pass takes a
  // side's twips while its millimetres are still those (TwipsToMM): a margin given again in
  // millimetres, by the options or the settings, is the one that holds.
  struct TStatedMargins {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  std::optional<TStatedMargins> StatedMarginsTw;
  // The document's colour (clNone: the style sheet's) and background (a picture and how it is
  // placed): the editor's while a window shows this session, so that what a person sets there
  // is what the project, the PDF and the HTML get; else the session's own.
  TColor Color();
  void SetColor(TColor Value);
  TRVBackground& Background();
  // What the HTML reader left out of the page last read into this session and went on without
  // (a picture it could not show), one line each; the RTF reader keeps its own.
  std::vector<std::string> HtmlReadWarnings;

  // Changed outside the document's own history (settings, margins dragged on the ruler): the
  // close question is asked whatever the document holds. Saving clears it.
  bool Modified = false;
  // The project file at ProjectFileName was written or read by this session: Save may replace
  // it without asking (a file of that name from elsewhere goes through Save as).
  bool OwnsProjectFile = false;

  // The whole document as the editor's RVF (binary, with the editor's RVF options).
  void SaveRVFToStream(TStream& Stream);
  // False (document unchanged) when the data is not readable RVF.
  [[nodiscard]] bool LoadRVFFromStream(TStream& Stream);
  // Replaces the document by plain text (8-bit in the system code page, or UTF-16 with its
  // byte-order mark) from a file's bytes; false when they cannot be read as text.
  [[nodiscard]] bool LoadTextBytes(const std::string& Bytes);

  // Remembers the project file this session would write now as the saved state (after a new
  // document is set up or a file is read; a save does it itself).
  void MarkSaved();
  // Closing would lose something: Modified, or the project file this session would write
  // differs from the one last saved or read. Undoing back to the saved state (or undo and
  // redo) is no change; before any MarkSaved only Modified counts.
  bool HasUnsavedChanges();
  bool HasSavedState() const { return SavedDigest_.has_value(); }

  // Close decision: Yes saves to ProjectFileName (save errors propagate, the window stays
  // open); answers whether the window may close.
  bool FormCloseQuery(TRVDialogRunner& Messages);

  // The editor's loading progress on the status bar: "Loading..." from 0 to 100.
  static void RichProgress(TProgressHost& Progress, TRVProgressStage Stage, int PercentDone);

  // Hyperlinks: the target is the item's string tag. RichJump opens web and mail targets only;
  // any other target (a file on this computer) is refused on purpose, so that a document cannot
  // start a program: it answers the text that tells the user so (RefusedText, in the window's
  // language, with the target for its %s), and empty otherwise.
  [[nodiscard]] std::string RichJump(TShellHost& Shell, TCustomRVData* RVData, int ItemNo,
                                     const std::string& RefusedText);

  // Project and PDF settings files (project_file.cpp). SaveProjectFile marks what it wrote as
  // the saved state. LoadProjectFile raises an input error that names the file ("FILE: not a
  // readable Quillamy project: ..." for one that it could read) and leaves the session as it
  // was.
  void SaveProjectFile(const std::filesystem::path& FileName);
  void LoadProjectFile(const std::filesystem::path& FileName);
  void SavePdfSettingsFile(const std::filesystem::path& FileName);
  void LoadPdfSettingsFile(const std::filesystem::path& FileName);
  // The same readers over bytes already in memory.
  void LoadProjectData(const std::string& Bytes);
  void LoadPdfSettingsData(const std::string& Bytes);
  // The bytes SaveProjectFile would write now.
  std::string ProjectData();

  // The protection passwords are never stored in files. A session whose protection came from
  // a file has none until they are given again, and the PDF export refuses to run so, rather
  // than writing a file that anyone can open.
  bool ProtectionPasswordsMissing() const { return PasswordsMissing_; }
  void SetProtectionPasswords(const std::string& User, const std::string& Owner);
  // Whether the permissions the PDF settings restrict cannot hold: protection with a user
  // password but no owner password of its own. The file's owner password is then the user
  // password, so whoever can open the file may lift every restriction.
  bool PermissionsCannotHold() const;

  // The document's title for the files written from it: the PDF's title, empty while that
  // only stands in for one (the window's caption, a new session's "No Title").
  std::string OwnTitle() const;
  // What RTF written from the document adds in Area: the document information (its title).
  void AddRTFExtra(TRVRTFSaveArea Area, std::string& RTFCode) const;

  // The HTML export's handlers, set for the time of an export.
  std::function<void(TRVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode)> OnSaveHTMLExtra;
  std::function<void(TGraphic* Graphic, TRVSaveFormat SaveFormat, const std::string& Path,
                     const std::string& ImagePrefix, int& ImageSaveNo, std::string& Location, bool& DoDefault)>
      OnSaveImage2;
  // While the publisher writes an HTML page or an RTF file to another folder than the
  // document's: a file link goes out named for that file's folder (LinkTargetFor), as the PDF
  // names it. Both as LinkFolderName gives them; empty output folder: links as the document
  // holds them.
  std::string LinkDocumentFolder, LinkOutputFolder;

 private:
  friend class TProjectFileIO;
  void MarkPasswordsMissingIfProtected();

  std::unique_ptr<TRVStyle> Style_;
  std::unique_ptr<TDocumentData> Rich_;
  std::unique_ptr<TPDFDocument> PDF_;
  TCustomRVData* EditorDocument_ = nullptr;
  TRVViewerOwner* EditorLook_ = nullptr;
  TColor Color_ = clNone;
  TRVBackground Background_{false};
  bool PasswordsMissing_ = false;
  std::optional<size_t> SavedDigest_;
};

// Named PDF settings sets: Folder/Name.pdfset. Raises for an empty name and for a name that
// would leave the folder (separators, "." and "..", control characters).
// What the publisher and the PDF settings say when PermissionsCannotHold.
extern const char* const SPermissionsCannotHold;

std::filesystem::path PdfSettingsSetPath(const std::filesystem::path& Folder, const std::string& Name);
// The names of the sets in Folder (sorted; none when the folder does not exist).
std::vector<std::string> ListPdfSettingsSets(const std::filesystem::path& Folder);
// Saves Session's PDF settings as the set Name, creating the folder when missing.
void SavePdfSettingsSet(TDocumentSession& Session, const std::filesystem::path& Folder, const std::string& Name);
// Twips in whole millimetres, halves up, as the session keeps a size a document gave in twips.
int32_t TwipsToMM(int32_t Twips);

}  // namespace quillamy
