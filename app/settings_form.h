// The one dialog for all settings: the program options (tabs Main and HTML) and, on the tab PDF,
// the PDF settings and page fields of the active document with the named settings sets of the
// "My PDF settings" folder. The PDF tab edits a copy: the document changes only on OK, and a
// set chosen from the list fills the dialog, not the document. The program options change on
// OK; the caller writes them to the store after every closing.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/dialog_base.h"

namespace quillamy {

class TBVpdfoptions;
class TDocumentSession;
class TLanguageFile;

// What the PDF tab shows and OK gives the document: the PDF document's settings and texts, the
// window's page fields, the passwords and key length, and the fonts that are not embedded.
// The texts and passwords are the user's own, in UTF-8.
struct TPdfTabValues {
  std::string Author, Keywords, Subject, Title;
  int Compression = 0;
  int JPEGQuality = 80;
  int Resolution = 96;
  int Version = 0;
  bool AutoCreateURL = true, EmulateStandardFont = false, EMFImageAsJpeg = false, OnePass = false;
  bool AutoLaunch = false;  // not shown; kept so that a saved set holds the document's
  int PageLayout = 0, PageMode = 0;
  int PageSizeKind = 2, PageOrientation = 0;
  int TopMarginMM = 10, BottomMarginMM = 10;
  bool ProtectionEnabled = false;
  std::string UserPassword, OwnerPassword;
  int KeyLength = 0;
  // In the order of the permission options (print, modify structure, copy, modify annotation,
  // print high, fill annotation, extract, assemble).
  std::array<bool, 8> Permissions{};
  // Hide toolbar, hide menu bar, hide window UI, fit window, centre window.
  std::array<bool, 5> Viewer{};
  std::vector<std::string> NonEmbeddedFonts;
  bool operator==(const TPdfTabValues&) const = default;
};

TPdfTabValues ReadPdfTabValues(TDocumentSession& Session);
// Gives Session the values in the order the dialog's OK does (the version just before the key
// length, so that 128-bit keys chosen with PDF 1.3 give PDF 1.4 with 128-bit keys).
void ApplyPdfTabValues(const TPdfTabValues& Values, TDocumentSession& Session);

class TSettingsForm : public TfrmRVBase {
 public:
  // Active: the active document window's session, or null (the PDF tab is disabled then).
  TSettingsForm(TBVpdfoptions& Options, TDocumentSession* Active);
  ~TSettingsForm() override;
  std::string ClassName() const override { return "TSettingsForm"; }
  void FormCreate() override;
  TRVDlgControl* FindOkButton() override { return Creating_ ? nullptr : btnOK; }

  // The ways the dialog opens: every tab, or only one of Main, HTML and PDF.
  enum TPages { spAll, spMain, spHTML, spPDF };
  void ShowPages(TPages Pages);
  // The PDF export's reminder: only the PDF tab, "Don't show this question again" shown, the
  // focus on Author.
  void ShowAsReminder();
  bool ReminderChecked() const { return cbPDFReminder->Checked; }

  // The handlers.
  void btnOKClick();
  void btnScanClick();
  void btnDeleteClick();
  void SavePDFSettingsActionExecute();
  void SetAsDefaultActionExecute();
  // The set named by the combo box's text fills the PDF tab (chosen from the list or
  // confirmed with Enter; typing alone loads nothing).
  void cbPDFSettingsSelect();
  void FillPdfControls(const TPdfTabValues& Values);
  TPdfTabValues PdfControlValues() const;

  // "Spelling options..." (the desktop opens the spell checker's options dialog); with none,
  // the button is disabled.
  std::function<void()> OnSpellOptions;

  TRVDlgControl *pc = nullptr, *tsMain = nullptr, *tsHTML = nullptr, *tsPDF = nullptr;
  TRVDlgControl *cmbLangs = nullptr, *cbAutoLaunch = nullptr, *cbShowSplash = nullptr, *cbCreateBlanc = nullptr,
                *cbSpell = nullptr, *btnSpell = nullptr, *cbShowPDFRem = nullptr;
  TRVDlgControl *cbCharset = nullptr, *edImagePrefix = nullptr, *cbImgSaveAs = nullptr, *cbImgBorders = nullptr,
                *cbUseCSS = nullptr, *edExtCSS = nullptr, *sePngCompresLevel = nullptr, *cbPngTranspColor = nullptr,
                *cbGIFColRed = nullptr, *cbGIFDither = nullptr, *seJPGQuality = nullptr, *cbJPGGrayscale = nullptr;
  TRVDlgControl *tbPDF = nullptr, *tsPdfDoc = nullptr, *tsPdfPage = nullptr, *tsPdfProtect = nullptr,
                *tsPdfViewer = nullptr, *tsPdfFonts = nullptr;
  TRVDlgControl *pdfAuthor = nullptr, *pdfKeywords = nullptr, *pdfSubject = nullptr, *pdfTitle = nullptr,
                *pdfCompress = nullptr, *pdfJPEGQuality = nullptr, *pdfResolution = nullptr, *pdfVersion = nullptr,
                *pdfAutoCreateURL = nullptr, *pdfEmulateStandardFont = nullptr, *pdfEMFImageAsJpeg = nullptr,
                *pdfOnePass = nullptr;
  TRVDlgControl *PDFPageLayout = nullptr, *pdfPageMode = nullptr, *pdfPageSize = nullptr, *pdfPageOrientation = nullptr,
                *pdfMarginTop = nullptr, *pdfMarginBottom = nullptr;
  TRVDlgControl *pdfProtectEnabled = nullptr, *pdfProtectUserPassword = nullptr, *pdfProtectOwnerPassword = nullptr,
                *pdfProtectKey = nullptr;
  std::array<TRVDlgControl*, 8> pdfPermissions{};  // Print, Print Hi, Assemble, ... Extract, in the tab's order
  std::array<TRVDlgControl*, 5> pdfViewer{};
  TRVDlgControl *pdfFonts = nullptr, *btnScan = nullptr, *btnDelete = nullptr;
  TRVDlgControl *cbPDFSettings = nullptr, *btnSetAsDefault = nullptr, *btnSavePDFSettings = nullptr;
  TRVDlgControl *cbPDFReminder = nullptr, *btnOK = nullptr, *btnCancel = nullptr, *btnHelp = nullptr;

 private:
  void CreateControls();
  void LocalizeCaptions();
  void ListPdfSettingsSets();
  // The set file Name in the settings folder, or a message and nothing when the name cannot
  // be one.
  bool SetPath(const std::string& Name, std::string& Path);
  TRVDlgControl& Add(TRVControlKind Kind, const std::string& Name, TRVDlgControl* Parent, int L, int T, int W, int H,
                     const std::string& Caption = std::string());
  TRVDlgControl& Label(const std::string& Name, TRVDlgControl* Parent, int L, int T, int W, const std::string& Caption);

  TBVpdfoptions& Options_;
  TDocumentSession* Active_;
  bool Creating_ = false;
  // The document's automatic opening, which a saved set holds but the dialog does not show.
  bool AutoLaunch_ = false;
  // Holds the values of the PDF tab while a settings file is read or written.
  std::unique_ptr<TDocumentSession> Scratch_;
  // The warning OK gives when the protection's permissions cannot hold (dialog text).
  std::string PermissionsWarning_;
};

// A settings dialog over options of its own and a new document, for pictures of the dialog:
// Page 0 Main, 1 HTML, 2 to 6 the PDF tab's inner tabs.
std::unique_ptr<TfrmRVBase> MakeSampleSettingsForm(int Page);

}  // namespace quillamy
