/*
 * Runs the program settings dialog and moves PDF settings between a document, a plain value record
 * and the dialog's controls. ReadPdfTabValues takes the record from a session, FillPdfControls
 * shows it, PdfControlValues reads it back and ApplyPdfTabValues writes it to a session. Named
 * sets take the same road through a scratch session, so loading or saving one leaves the open
 * document alone until OK. The constructor builds the controls, and FormCreate must follow to give
 * them captions and values. List positions serve as stored numbers, so the order of items matters
 * throughout.
 */
#include "app/settings_form.h"

#include <algorithm>
#include <exception>

#include "app/document_session.h"
#include "app/language_file.h"
#include "app/program_options.h"
#include "model/rv_font_info.h"
#include "platform/base/code_pages.h"
#include "platform/base/string_list.h"
#include "platform/base/unicode_strings.h"
#include "platform/fonts/face_names.h"

namespace quillamy {

namespace {

// The tab's permission boxes in their order on the tab, as options.
constexpr std::array<TPDFCriptoOption, 8> PermissionOfBox = {coPrint,           coPrintHi,          coAssemble,
                                                             coModifyStructure, coModifyAnnotation, coFillAnnotation,
                                                             coCopyInformation, coExtractInfo};

// These names are suggestions for an editable box: the option keeps the text itself, not a
// position, so the list may be sorted or extended without changing what stored options mean.
const std::vector<std::string> Charsets = {"Big5",         "EUC-KR",      "GB2312",     "ISO-8859-1",   "ISO-8859-2",
                                           "ISO-8859-3",   "ISO-8859-4",  "ISO-8859-5", "ISO-8859-6",   "ISO-8859-7",
                                           "JIS",          "KOI8-R",      "Latin 1",    "MacCE",        "MacCyrilic",
                                           "MacGreek",     "Shift EUC",   "Shift JIS",  "Windows 1252", "Windows-1250",
                                           "Windows-1251", "Windows-1253"};

// The position in this list is the number a session stores as PageSizeKind: 0 is "UserDefined", 2
// is "A4", 19 is "Env11". Reordering or inserting would give existing numbers another meaning; a
// name added at the end is accepted at once, since the range checks use the list's size.
const std::vector<std::string> PageSizes = {
    "UserDefined", "Letter",    "A4",    "A3",    "Legal", "B5",    "C5",         "8x11", "B4",    "A5",
    "Folio",       "Executive", "EnvB4", "EnvB5", "EnvC6", "EnvDL", "EnvMonarch", "Env9", "Env10", "Env11"};

// Uses the limits stored in the control, so CreateControls is the one place that sets them. The
// minimum must not exceed the maximum, as std::clamp requires. With the resolution box's 16 to
// 4800, 9000 becomes 4800 and 10 becomes 16.
int Clamp(int Value, const TRVDlgControl& Spin) { return std::clamp(Value, Spin.MinValue, Spin.MaxValue); }

// Takes a pointer to const so that the const method PdfControlValues can read its boxes through
// it.
bool IsChecked(const TRVDlgControl* C) { return C->Checked; }

}  // namespace

// Copies the settings into a record that stands apart from the session, so a later change of the
// session does not alter it. btnOKClick depends on this when it compares the state before and
// after. A field added here also belongs in ApplyPdfTabValues, FillPdfControls and
// PdfControlValues, or it is lost on the way round.
TPdfTabValues ReadPdfTabValues(TDocumentSession& Session) {
  TPDFDocument& P = Session.PDF();
  TPdfTabValues V;
  const TPDFDocInfo& I = P.DocumentInfo();
  V.Author = I.Author;
  V.Keywords = I.Keywords;
  V.Subject = I.Subject;
  V.Title = I.Title;
  V.Compression = P.Compression;
  V.JPEGQuality = P.JPEGQuality;
  V.Resolution = P.Resolution();
  V.Version = P.Version();
  V.AutoCreateURL = P.AutoCreateURL;
  V.EmulateStandardFont = P.EmulateStandardFont();
  V.EMFImageAsJpeg = P.EMFImageAsJpeg;
  V.OnePass = P.OnePass();
  V.AutoLaunch = P.AutoLaunch;
  V.PageLayout = P.PageLayout;
  V.PageMode = P.PageMode;
  V.PageSizeKind = Session.PageSizeKind;
  V.PageOrientation = Session.PageOrientation;
  V.TopMarginMM = Session.TopMarginMM;
  V.BottomMarginMM = Session.BottomMarginMM;
  V.ProtectionEnabled = P.ProtectionEnabled();
  V.UserPassword = P.UserPassword();
  V.OwnerPassword = P.OwnerPassword();
  V.KeyLength = P.ProtectionKeyLength();
  // Permissions is indexed by the option's own value, not by the position of its box;
  // PermissionOfBox translates between the two. The loop needs coPrint and coAssemble to be the
  // first and last values, with no gaps between them.
  for (int O = coPrint; O <= coAssemble; ++O)
    V.Permissions[static_cast<size_t>(O)] = P.ProtectionOptions().Contains(static_cast<TPDFCriptoOption>(O));
  // The viewer flags have no translation table: the form uses the box number directly as the
  // index. The boxes must therefore stand in the order of the TViewerPreference values.
  for (int O = vpHideToolBar; O <= vpCenterWindow; ++O)
    V.Viewer[static_cast<size_t>(O)] = P.ViewerPreferences.Contains(static_cast<TViewerPreference>(O));
  for (int K = 0; K < P.NonEmbeddedFont().Count(); ++K) V.NonEmbeddedFonts.push_back(P.NonEmbeddedFont().Strings(K));
  return V;
}

// Writes the record to a session, either the open document at OK or the scratch session for a
// named set. A list without a choice arrives as -1; for compression, page size, version and key
// length that means the session keeps what it has.
void ApplyPdfTabValues(const TPdfTabValues& V, TDocumentSession& Session) {
  TPDFDocument& P = Session.PDF();
  if (V.Compression == 0 || V.Compression == 1) P.Compression = static_cast<TCompressionType>(V.Compression);
  P.AutoCreateURL = V.AutoCreateURL;
  P.AutoLaunch = V.AutoLaunch;
  P.SetOnePass(V.OnePass);
  P.SetResolution(V.Resolution);
  P.JPEGQuality = V.JPEGQuality;
  P.SetEmulateStandardFont(V.EmulateStandardFont);
  P.EMFImageAsJpeg = V.EMFImageAsJpeg;
  TPDFDocInfo& I = P.DocumentInfo();
  I.Author = V.Author;
  I.Keywords = V.Keywords;
  I.Subject = V.Subject;
  I.Title = V.Title;
  // Unlike the compression above, an out-of-range layout or mode is pulled to the nearest valid
  // value and not skipped: -1 becomes 0 and 7 becomes 3. The cast to the enumeration thus gets 0
  // to 3 whatever the record holds.
  P.PageLayout = static_cast<TPageLayout>(std::clamp(V.PageLayout, 0, 3));
  P.PageMode = static_cast<TPageMode>(std::clamp(V.PageMode, 0, 3));
  // A number outside the list survives the dialog. A session with kind 25 is shown with nothing
  // chosen, comes back as -1, fails this test and stays at 25.
  if (V.PageSizeKind >= 0 && V.PageSizeKind < static_cast<int>(PageSizes.size()))
    Session.PageSizeKind = static_cast<uint8_t>(V.PageSizeKind);
  // Anything but 1 counts as portrait, the same rule FillPdfControls uses to show it.
  Session.PageOrientation = static_cast<uint8_t>(V.PageOrientation == 1 ? 1 : 0);
  P.SetProtectionEnabled(V.ProtectionEnabled);
  // The version before the key length: version 1.3 sets 128-bit keys back to 40 bits, and the
  // stronger protection chosen wins (128-bit keys raise the version to 1.4).
  if (V.Version == 0 || V.Version == 1) P.SetVersion(static_cast<TPDFVersion>(V.Version));
  // For example, Version 0 (1.3) with KeyLength 1 (128 bit) ends as 128-bit keys in version 1.4. A
  // key length of -1, with neither button chosen, leaves the document's own.
  if (V.KeyLength == 0 || V.KeyLength == 1) P.SetProtectionKeyLength(static_cast<TPDFKeyLength>(V.KeyLength));
  // Empty passwords leave a document whose passwords were not kept in its file as it was: its
  // export still asks for them.
  if (!V.UserPassword.empty() || !V.OwnerPassword.empty()) {
    // One filled field is enough to come here, and both are passed on, so the other may be empty.
    Session.SetProtectionPasswords(V.UserPassword, V.OwnerPassword);
  } else {
    P.SetUserPassword(std::string());
    P.SetOwnerPassword(std::string());
  }
  // The option set is fetched anew on each round, so the changes stored by earlier rounds are
  // kept. One box changes one option: a set box includes it, a cleared box excludes it.
  for (TPDFCriptoOption O : PermissionOfBox) {
    TPDFCtiptoOptions Options = P.ProtectionOptions();
    if (V.Permissions[static_cast<size_t>(O)])
      Options.Include(O);
    else
      Options.Exclude(O);
    P.SetProtectionOptions(Options);
  }
  // Starts from an empty set, so a preference whose box is clear drops out simply by not being
  // added.
  TViewerPreferences Viewer;
  for (int O = vpHideToolBar; O <= vpCenterWindow; ++O)
    if (V.Viewer[static_cast<size_t>(O)]) Viewer.Include(static_cast<TViewerPreference>(O));
  P.ViewerPreferences = Viewer;
  Session.TopMarginMM = V.TopMarginMM;
  Session.BottomMarginMM = V.BottomMarginMM;
  // The record holds the full list, so the old entries must go first; without this, applying two
  // unchanged fonts would leave four. The names in the record are copies, so clearing the
  // document's list does not touch them.
  P.NonEmbeddedFont().Clear();
  for (const std::string& F : V.NonEmbeddedFonts) P.NonEmbeddedFont().Add(F);
}

// ---------------------------------------------------------------------------------------------

TSettingsForm::TSettingsForm(TBVpdfoptions& Options, TDocumentSession* Active)
    : Options_(Options), Active_(Active), Scratch_(std::make_unique<TDocumentSession>()) {
  // The form refers to the caller's options and document, which must outlive it. Without an active
  // document the general and HTML pages still work, while FormCreate disables the PDF controls.
  Caption = "Program settings";
  ClientWidth = 468;
  ClientHeight = 446;
  HelpContext = 60;
  // Controls exist once the constructor returns, but hold no option or document values yet. A
  // caller can therefore set callbacks on the form before it calls FormCreate.
  CreateControls();
}

// Defined in this file because destroying Scratch_ needs the complete TDocumentSession type.
TSettingsForm::~TSettingsForm() = default;

// Takes a size where AddControl wants edges: left 16, top 56, width 410 and height 20 give the
// rectangle 16, 56, 426, 76. The form stores the address of many returned controls, so a control
// must stay where it is for the form's lifetime.
TRVDlgControl& TSettingsForm::Add(TRVControlKind Kind, const std::string& Name, TRVDlgControl* Parent, int L, int T,
                                  int W, int H, const std::string& Caption) {
  TRVDlgControl& C = AddControl(Kind, Name, Parent, TRect{L, T, L + W, T + H}, Caption);
  // The order of creation is the tab order. Moving an Add call in CreateControls therefore also
  // moves the control in the keyboard sequence.
  C.TabOrder = ControlCount();
  return C;
}

// Most callers drop the result, since LocalizeCaptions finds labels by name. The name is thus what
// ties a label to its translation.
TRVDlgControl& TSettingsForm::Label(const std::string& Name, TRVDlgControl* Parent, int L, int T, int W,
                                    const std::string& Caption) {
  return Add(ckLabel, Name, Parent, L, T, W, 17, Caption);
}

// Parents are created before the controls that sit on them, because Add takes the parent's
// pointer. The captions given here are those seen when there is no language file; otherwise
// LocalizeCaptions replaces most of them.
void TSettingsForm::CreateControls() {
  pc = &Add(ckPageControl, "pc", nullptr, 8, 8, 452, 380);
  tsMain = &Add(ckTabSheet, "tsMain", pc, 0, 0, 444, 352, "Main");
  tsHTML = &Add(ckTabSheet, "tsHTML", pc, 0, 0, 444, 352, "HTML");
  tsPDF = &Add(ckTabSheet, "tsPDF", pc, 0, 0, 444, 352, "PDF");
  pc->ItemIndex = 0;

  // Main.
  cmbLangs = &Add(ckComboBox, "cmbLangs", tsMain, 16, 16, 240, 24);
  cbAutoLaunch = &Add(ckCheckBox, "cbAutoLaunch", tsMain, 16, 56, 410, 20, "&Auto launch created document");
  cbShowSplash = &Add(ckCheckBox, "cbShowSplash", tsMain, 16, 82, 410, 20, "Sho&w Splash Screen on startup");
  cbCreateBlanc = &Add(ckCheckBox, "cbCreateBlanc", tsMain, 16, 108, 410, 20, "&Create blank document on startup");
  cbSpell = &Add(ckCheckBox, "cbSpell", tsMain, 16, 134, 410, 20, "Live &spell checking");
  btnSpell = &Add(ckButton, "btnSpell", tsMain, 36, 160, 200, 26, "S&pelling options...");
  // The callback is looked up at the click, so it may be set after the controls are built.
  // FormCreate enables the button by the same callback, however, so it must be set before that
  // call to be usable.
  btnSpell->OnClick = [this] {
    if (OnSpellOptions) OnSpellOptions();
  };
  cbShowPDFRem = &Add(ckCheckBox, "cbShowPDFRem", tsMain, 16, 200, 410, 20, "Show PDF settings &reminder");

  // HTML.
  Label("labcbCharset", tsHTML, 12, 14, 150, "Code &page");
  cbCharset = &Add(ckComboBox, "cbCharset", tsHTML, 170, 10, 160, 24);
  cbCharset->Editable = true;
  cbCharset->Items = Charsets;
  std::sort(cbCharset->Items.begin(), cbCharset->Items.end());
  Label("labImagePrefix", tsHTML, 12, 44, 150, "&Image prefix");
  edImagePrefix = &Add(ckEdit, "edImagePrefix", tsHTML, 170, 40, 160, 24);
  Label("labSaveImgAs", tsHTML, 12, 74, 150, "Save images &as");
  cbImgSaveAs = &Add(ckComboBox, "cbImgSaveAs", tsHTML, 170, 70, 100, 24);
  // The position is the stored HTMLImgSaveAs number: 0 is PNG, 1 JPEG, 2 GIF. FormCreate tests it
  // against 3, so a new format needs that limit raised too.
  cbImgSaveAs->Items = {"PNG", "JPEG", "GIF"};
  cbImgBorders = &Add(ckCheckBox, "cbImgBorders", tsHTML, 12, 102, 420, 20, "&Hypertext image borders");
  cbUseCSS = &Add(ckCheckBox, "cbUseCSS", tsHTML, 12, 126, 420, 20, "Use &CSS");
  Label("labExtCSS", tsHTML, 12, 154, 150, "External CSS &file name:");
  edExtCSS = &Add(ckEdit, "edExtCSS", tsHTML, 170, 150, 260, 24);
  Label("labCompreslevel", tsHTML, 12, 186, 150, "Compression &level");
  sePngCompresLevel = &Add(ckSpinEdit, "sePngCompresLevel", tsHTML, 170, 182, 70, 24);
  sePngCompresLevel->MinValue = 0;
  sePngCompresLevel->MaxValue = 9;
  Label("LabTranspColor", tsHTML, 12, 216, 150, "&Transparent color");
  cbPngTranspColor = &Add(ckColorCombo, "cbPngTranspColor", tsHTML, 170, 212, 160, 24);
  cbPngTranspColor->AutoColor = clWhite;
  Label("labGIFColorRed", tsHTML, 12, 246, 150, "Color &reduction");
  cbGIFColRed = &Add(ckComboBox, "cbGIFColRed", tsHTML, 170, 242, 160, 24);
  // Ten entries, whose positions are the stored HTMLGIFColRed numbers 0 to 9. FormCreate repeats
  // the ten as a plain number, as it does the seven of the dither list below, so both places
  // change together.
  cbGIFColRed->Items = {"None",       "Windows 20", "Windows 256", "Windows gray",     "Monochrome",
                        "Gray scale", "Netscape",   "Quantize",    "Quantize Windows", "Palette"};
  Label("labGIFDither", tsHTML, 12, 276, 150, "&Dither mode");
  cbGIFDither = &Add(ckComboBox, "cbGIFDither", tsHTML, 170, 272, 160, 24);
  cbGIFDither->Items = {"Nearest", "Floyd Steinberg", "Stucki", "Sierra", "Ja Ju NI", "Steve Arche", "Burkes"};
  Label("LabJPEGQuality", tsHTML, 12, 306, 150, "&Quality");
  seJPGQuality = &Add(ckSpinEdit, "seJPGQuality", tsHTML, 170, 302, 70, 24);
  seJPGQuality->MinValue = 1;
  seJPGQuality->MaxValue = 100;
  cbJPGGrayscale = &Add(ckCheckBox, "cbJPGGrayscale", tsHTML, 260, 304, 170, 20, "&Grayscale");

  // PDF: five inner tabs and the named sets below them.
  tbPDF = &Add(ckPageControl, "tbPDF", tsPDF, 4, 4, 436, 274);
  tsPdfDoc = &Add(ckTabSheet, "tsPdfDoc", tbPDF, 0, 0, 428, 246, "Document info");
  tsPdfPage = &Add(ckTabSheet, "tsPdfPage", tbPDF, 0, 0, 428, 246, "Page");
  tsPdfProtect = &Add(ckTabSheet, "tsPdfProtect", tbPDF, 0, 0, 428, 246, "Protection");
  tsPdfViewer = &Add(ckTabSheet, "tsPdfViewer", tbPDF, 0, 0, 428, 246, "Viewer");
  tsPdfFonts = &Add(ckTabSheet, "tsPdfFonts", tbPDF, 0, 0, 428, 246, "Fonts");
  tbPDF->ItemIndex = 0;

  const char* DocLabels[] = {"Author", "Keywords", "Subject", "Title"};
  // Addresses of the member pointers, so the loop can fill the members themselves. A row is 28
  // high: for K = 2 the label is at 68 and the edit at 64. The label names are put together from
  // the words above, for example "labAuthor", and LocalizeCaptions looks for exactly those.
  TRVDlgControl** DocEdits[] = {&pdfAuthor, &pdfKeywords, &pdfSubject, &pdfTitle};
  for (int K = 0; K < 4; ++K) {
    Label(std::string("lab") + DocLabels[K], tsPdfDoc, 8, 12 + 28 * K, 90, DocLabels[K]);
    *DocEdits[K] = &Add(ckEdit, std::string("pdf") + DocLabels[K], tsPdfDoc, 100, 8 + 28 * K, 316, 24);
    (*DocEdits[K])->Utf8Text = true;
  }
  Label("labCompression", tsPdfDoc, 8, 128, 90, "Compression");
  pdfCompress = &Add(ckComboBox, "pdfCompress", tsPdfDoc, 100, 124, 100, 24);
  pdfCompress->Items = {"None", "Flat"};
  Label("labJPEGQuality", tsPdfDoc, 216, 128, 110, "JPEGquality");
  pdfJPEGQuality = &Add(ckSpinEdit, "pdfJPEGQuality", tsPdfDoc, 330, 124, 86, 24);
  pdfJPEGQuality->MinValue = 1;
  pdfJPEGQuality->MaxValue = 100;
  Label("labResolution", tsPdfDoc, 8, 158, 90, "Resolution");
  pdfResolution = &Add(ckSpinEdit, "pdfResolution", tsPdfDoc, 100, 154, 100, 24);
  pdfResolution->MinValue = 16;
  pdfResolution->MaxValue = 4800;
  Label("labPDFVersion", tsPdfDoc, 216, 158, 110, "Version");
  pdfVersion = &Add(ckComboBox, "pdfVersion", tsPdfDoc, 330, 154, 86, 24);
  // Positions 0 and 1 are what ApplyPdfTabValues casts to TPDFVersion, so the two entries cannot
  // be swapped.
  pdfVersion->Items = {"1.3", "1.4"};
  pdfAutoCreateURL = &Add(ckCheckBox, "pdfAutoCreateURL", tsPdfDoc, 8, 188, 200, 20, "AutoCreateURL");
  pdfEmulateStandardFont =
      &Add(ckCheckBox, "pdfEmulateStandardFont", tsPdfDoc, 216, 188, 200, 20, "Emulate Standard Font");
  pdfEMFImageAsJpeg = &Add(ckCheckBox, "pdfEMFImageAsJpeg", tsPdfDoc, 8, 214, 200, 20, "EMF Image As Jpeg");
  pdfOnePass = &Add(ckCheckBox, "pdfOnePass", tsPdfDoc, 216, 214, 200, 20, "One Pass");

  Label("labLayout", tsPdfPage, 8, 12, 110, "Layout");
  PDFPageLayout = &Add(ckComboBox, "PDFPageLayout", tsPdfPage, 120, 8, 180, 24);
  PDFPageLayout->Items = {"Single page", "One column", "Two column left", "Two column right"};
  Label("labMode", tsPdfPage, 8, 42, 110, "Mode");
  pdfPageMode = &Add(ckComboBox, "pdfPageMode", tsPdfPage, 120, 38, 180, 24);
  pdfPageMode->Items = {"None", "Outlines", "Thumbs", "Full screen"};
  Label("labSize", tsPdfPage, 8, 72, 110, "Size");
  pdfPageSize = &Add(ckComboBox, "pdfPageSize", tsPdfPage, 120, 68, 180, 24);
  pdfPageSize->Items = PageSizes;
  Label("labOrientation", tsPdfPage, 8, 102, 110, "Orientation");
  pdfPageOrientation = &Add(ckComboBox, "pdfPageOrientation", tsPdfPage, 120, 98, 180, 24);
  pdfPageOrientation->Items = {"Portrait", "Landscape"};
  TRVDlgControl& Margins = Add(ckGroupBox, "gbMargins", tsPdfPage, 8, 132, 300, 90, "Margins");
  Label("labTopMar", &Margins, 10, 26, 150, "Top Margin");
  pdfMarginTop = &Add(ckSpinEdit, "pdfMarginTop", &Margins, 170, 22, 90, 24);
  Label("labBotMar", &Margins, 10, 56, 150, "Bottom Margin");
  pdfMarginBottom = &Add(ckSpinEdit, "pdfMarginBottom", &Margins, 170, 52, 90, 24);
  for (TRVDlgControl* M : {pdfMarginTop, pdfMarginBottom}) {
    M->MinValue = 0;
    M->MaxValue = 1000;
  }

  pdfProtectEnabled = &Add(ckCheckBox, "pdfProtectEnabled", tsPdfProtect, 8, 8, 260, 20, "Protect PDF document");
  Label("labUserPassword", tsPdfProtect, 8, 38, 120, "User Password");
  pdfProtectUserPassword = &Add(ckEdit, "pdfProtectUserPassword", tsPdfProtect, 130, 34, 140, 24);
  Label("labOwnerPassword", tsPdfProtect, 8, 68, 120, "Owner Password");
  pdfProtectOwnerPassword = &Add(ckEdit, "pdfProtectOwnerPassword", tsPdfProtect, 130, 64, 140, 24);
  pdfProtectUserPassword->PasswordChar = pdfProtectOwnerPassword->PasswordChar = '*';
  pdfProtectUserPassword->Utf8Text = pdfProtectOwnerPassword->Utf8Text = true;
  pdfProtectKey = &Add(ckRadioGroup, "pdfProtectKey", tsPdfProtect, 284, 8, 136, 80, "Key Length");
  pdfProtectKey->Items = {"40 bit", "128 bit"};
  TRVDlgControl& Allows = Add(ckGroupBox, "gbAllows", tsPdfProtect, 8, 96, 412, 140, "Allows");
  // The names, the captions below and PermissionOfBox run in parallel: position 2 is
  // "pdfProtectAssemble" here and coAssemble there. Changing the order in one of them alone would
  // make a box switch another permission.
  const char* PermissionNames[] = {
      "pdfProtectPrint",           "pdfProtectPrintHi",           "pdfProtectAssemble",
      "pdfProtectModifyStructure", "pdfProtectModifyAnnotation",  "pdfProtectFillAnnotation",
      "pdfProtectCopyInformation", "pdfProtectExtractInformation"};
  const char* PermissionCaptions[] = {
      "Print",           "Print Hi Quality", "Assemble",           "Modify Structure", "Modify Annotation",
      "Fill Annotation", "Copy Information", "Extract Information"};
  // Fills two columns of four, top to bottom. For K = 5, K / 4 is 1 and K % 4 is 1, which puts the
  // box at left 210, top 50 within the group.
  for (int K = 0; K < 8; ++K)
    pdfPermissions[static_cast<size_t>(K)] = &Add(ckCheckBox, PermissionNames[K], &Allows, 10 + 200 * (K / 4),
                                                  22 + 28 * (K % 4), 190, 20, PermissionCaptions[K]);

  const char* ViewerNames[] = {"pdfViewerHideToolBar", "pdfViewerHideMenuBar", "pdfViewerHideWindowUI",
                               "pdfViewerFitWindow", "pdfViewerCenterWindow"};
  const char* ViewerCaptions[] = {"Hide Tool Bar", "Hide Menu Bar", "Hide Window UI", "Fit Window", "Center Window"};
  for (int K = 0; K < 5; ++K)
    pdfViewer[static_cast<size_t>(K)] =
        &Add(ckCheckBox, ViewerNames[K], tsPdfViewer, 8, 10 + 28 * K, 300, 20, ViewerCaptions[K]);

  TRVDlgControl& Fonts = Add(ckGroupBox, "gbNonEmbeddedFonts", tsPdfFonts, 8, 4, 412, 234, "Non Embeded Fonts");
  pdfFonts = &Add(ckListBox, "pdfFonts", &Fonts, 10, 22, 280, 200);
  btnScan = &Add(ckButton, "btnScan", &Fonts, 300, 22, 100, 26, "&Scan");
  btnScan->OnClick = [this] { btnScanClick(); };
  btnDelete = &Add(ckButton, "btnDelete", &Fonts, 300, 54, 100, 26, "&Delete");
  btnDelete->OnClick = [this] { btnDeleteClick(); };

  TRVDlgControl& Sets = Add(ckGroupBox, "gbPDFSettings", tsPDF, 4, 284, 436, 62, "PDF settings");
  cbPDFSettings = &Add(ckComboBox, "cbPDFSettings", &Sets, 10, 24, 200, 24);
  cbPDFSettings->Editable = true;
  cbPDFSettings->Utf8Text = true;  // the names the user gives the sets
  cbPDFSettings->OnClick = [this] { cbPDFSettingsSelect(); };
  btnSetAsDefault = &Add(ckButton, "btnSetAsDefault", &Sets, 218, 22, 120, 28, "Set as default");
  btnSetAsDefault->OnClick = [this] { SetAsDefaultActionExecute(); };
  btnSavePDFSettings = &Add(ckButton, "btnSavePDFSettings", &Sets, 344, 22, 84, 28, "Save");
  btnSavePDFSettings->OnClick = [this] { SavePDFSettingsActionExecute(); };

  // Below the pages.
  cbPDFReminder = &Add(ckCheckBox, "cbPDFReminder", nullptr, 8, 396, 450, 20, "Don't show this question again");
  // Hidden in the ordinary settings dialog; ShowAsReminder brings it up.
  cbPDFReminder->Visible = false;
  btnOK = &Add(ckButton, "btnOK", nullptr, 212, 416, 80, 26, "OK");
  btnOK->ModalResult = mrOk;
  btnOK->Default = true;
  btnOK->OnClick = [this] { btnOKClick(); };
  btnCancel = &Add(ckButton, "btnCancel", nullptr, 296, 416, 80, 26, "Cancel");
  btnCancel->ModalResult = mrCancel;
  btnCancel->Cancel = true;
  btnHelp = &Add(ckButton, "btnHelp", nullptr, 380, 416, 80, 26, "&Help");
  btnHelp->OnClick = [this] { HelpButtonClick(); };
  ActiveControl = "cmbLangs";
}

// Brings the form from built to filled, in a fixed order: base set-up, captions and lists,
// options, then the document's PDF values. Changes a caller makes to the shown values belong after
// this call, or they are overwritten.
void TSettingsForm::FormCreate() {
  // The dialog has a Help button of its own (with the program's help file): the common
  // sequence adds none.
  Creating_ = true;
  TfrmRVBase::FormCreate();
  Creating_ = false;
  HelpFile = Options_.HelpFile;
  // Must come before any list position is set: it fills the language list searched just below and
  // replaces the items of the layout, mode and orientation lists.
  LocalizeCaptions();
  // The option's language, when it is registered.
  cmbLangs->ItemIndex = -1;
  for (size_t I = 0; I < cmbLangs->Items.size(); ++I)
    if (cmbLangs->Items[I] == Options_.Language) cmbLangs->ItemIndex = static_cast<int>(I);
  CtlSetChecked(*cbAutoLaunch, Options_.AutoLaunch);
  CtlSetChecked(*cbShowSplash, Options_.ShowWelcomeScreen);
  CtlSetChecked(*cbCreateBlanc, Options_.BlankOnStart);
  CtlSetChecked(*cbSpell, Options_.LiveSpell);
  CtlSetChecked(*cbShowPDFRem, Options_.ShowPDFReminder);
  // Text and position are set apart because the box is editable. A charset missing from the list
  // is still shown as text, with position -1, and OK stores the text.
  cbCharset->Text = Options_.HTMLCharset;
  cbCharset->ItemIndex = -1;
  for (size_t I = 0; I < cbCharset->Items.size(); ++I)
    if (cbCharset->Items[I] == Options_.HTMLCharset) cbCharset->ItemIndex = static_cast<int>(I);
  edImagePrefix->Text = Options_.HTMLImgPrefix;
  // An unknown number is shown as no choice, and btnOKClick skips a position of -1, so the stored
  // value outlives the dialog unless the user picks another.
  cbImgSaveAs->ItemIndex = Options_.HTMLImgSaveAs < 3 ? Options_.HTMLImgSaveAs : -1;
  CtlSetChecked(*cbImgBorders, Options_.HTMLImgHyperLinkBorder);
  CtlSetChecked(*cbUseCSS, Options_.HTMLUseCSS);
  edExtCSS->Text = Options_.HTMLExtCSSFileName;
  // Here the shown value is brought into range, so unlike the lists an odd number does not
  // survive: a level of 12 appears as 9, and OK stores 9.
  sePngCompresLevel->Value = Clamp(Options_.HTMLPNGCompressLevel, *sePngCompresLevel);
  cbPngTranspColor->Color = static_cast<TColor>(Options_.HTMLPNGTransColor);
  cbGIFColRed->ItemIndex = Options_.HTMLGIFColRed >= 0 && Options_.HTMLGIFColRed < 10 ? Options_.HTMLGIFColRed : -1;
  cbGIFDither->ItemIndex =
      Options_.HTMLGIFDithering >= 0 && Options_.HTMLGIFDithering < 7 ? Options_.HTMLGIFDithering : -1;
  seJPGQuality->Value = Clamp(Options_.HTMLJpegQuality, *seJPGQuality);
  CtlSetChecked(*cbJPGGrayscale, Options_.HTMLJpegGrayscale);
  btnSpell->Enabled = static_cast<bool>(OnSpellOptions);

  if (Active_) {
    // The document's values go in first, because the next call may select the default set, which
    // is laid over what the controls already show. In the other order the document's values would
    // cover the set.
    FillPdfControls(ReadPdfTabValues(*Active_));
    ListPdfSettingsSets();
  } else {
    tbPDF->Enabled = false;
    for (TRVDlgControl* C : {cbPDFSettings, btnSetAsDefault, btnSavePDFSettings}) C->Enabled = false;
  }
}

// Fills the language list and takes two button captions from the message table whether or not
// there is a language file. The remaining texts need the file, and without it stay as
// CreateControls made them.
void TSettingsForm::LocalizeCaptions() {
  TStringList Languages;
  ListLanguages(Languages);
  cmbLangs->Items.clear();
  for (int I = 0; I < Languages.Count(); ++I) cmbLangs->Items.push_back(Languages.Strings(I));
  btnCancel->Caption = LanguageMessage(205);
  btnHelp->Caption = LanguageMessage(211);
  // The publisher's warning, as a sentence.
  std::string Warning = SPermissionsCannotHold;
  // Raises the first letter by its distance from 'a', so 'p' becomes 'P'. This holds for a text
  // that begins with a letter from a to z; an empty text or another first character does not fit
  // the arithmetic.
  Warning[0] = static_cast<char>(Warning[0] - 'a' + 'A');
  PermissionsWarning_ = Warning + ".";
  const TLanguageFile File(LanguageFilePath(Options_));
  if (!File.Exists()) return;
  auto Read = [&](const char* Section, const char* Key, const std::string& Default) {
    return File.ReadDialogText(Section, Key, Default);
  };
  // A null control is passed over, so a name in the table that matches no control goes unnoticed:
  // its caption is simply not translated.
  auto Set = [&](TRVDlgControl* C, const char* Section, const char* Key, const std::string& Default) {
    if (C) C->Caption = Read(Section, Key, Default);
  };
  Caption = Read("Settings", "Caption", "Program settings");
  PermissionsWarning_ = Read("PDF", "PermissionsCannotHold", PermissionsWarning_);
  // Captions by control name: section, key, the file's default.
  static const struct {
    // The default given here can differ from the caption in CreateControls. The spelling box, for
    // instance, is built as "Live &spell checking" but has "Live &spelling" as its default for the
    // language file.
    const char *Control, *Section, *Key, *Default;
  } Captions[] = {
      {"tsMain", "Settings", "Main", "Main"},
      {"cbSpell", "Settings", "Spell", "Live &spelling"},
      {"cbCreateBlanc", "Settings", "CreateBlanc", "&Create blank document on application startup"},
      {"cbShowSplash", "Settings", "ShowSplash", "Sho&w Splash Screen on startup"},
      {"cbAutoLaunch", "Settings", "AutoLaunch", "&Auto launch created document"},
      {"cbShowPDFRem", "Settings", "ShowPDFReminder", "Show PDF settings &reminder"},
      {"btnSpell", "Settings", "SpellSettings", "S&pelling options..."},
      {"labcbCharset", "Settings", "HTMLCharset", "Code &page"},
      {"labImagePrefix", "Settings", "HTMLImgPrefix", "&Image prefix"},
      {"labSaveImgAs", "Settings", "HTMLSaveImgAs", "Save images &as"},
      {"cbImgBorders", "Settings", "HTMLImgHyperLinkBorder", "&Hypertext image borders"},
      {"cbUseCSS", "Settings", "HTMLUseCSS", "Use &CSS"},
      {"labExtCSS", "Settings", "HTMLExtCSSFileName", "External CSS &file name:"},
      {"labCompreslevel", "Settings", "CompresLevel", "Compression &level"},
      {"LabTranspColor", "Settings", "TranspColor", "&Transparent color"},
      {"LabJPEGQuality", "Settings", "Quality", "&Quality"},
      {"cbJPGGrayscale", "Settings", "Grayscale", "&Grayscale"},
      {"labGIFColorRed", "Settings", "ColorReduction", "Color &reduction"},
      {"labGIFDither", "Settings", "DitherMode", "&Dither mode"},
      {"gbPDFSettings", "PDF", "PDFSettings", "PDF Settings"},
      {"btnSetAsDefault", "PDF", "SetAsDefault", "Set As Default"},
      {"btnSavePDFSettings", "PDF", "SavePDFSettings", "Save"},
      {"tsPdfDoc", "PDF", "Doc", "Document"},
      {"labCompression", "PDF", "Compression", "Compression"},
      {"labJPEGQuality", "PDF", "JPEGquality", "JPEGquality"},
      {"labResolution", "PDF", "Resolution", "Resolution"},
      {"labPDFVersion", "PDF", "Version", "Version"},
      {"pdfAutoCreateURL", "PDF", "AutoURL", "AutoCreateURL"},
      {"pdfEmulateStandardFont", "PDF", "EmulateStandardFont", "Emulate Standard Font"},
      {"pdfEMFImageAsJpeg", "PDF", "EMFImageAsJpeg", "EMF Image As Jpeg"},
      {"pdfOnePass", "PDF", "OnePass", "One Pass"},
      {"labAuthor", "PDF", "Author", "Author"},
      {"labKeywords", "PDF", "Keywords", "Keywords"},
      {"labSubject", "PDF", "Subject", "Subject"},
      {"labTitle", "PDF", "Title", "Title"},
      {"tsPdfPage", "PDF", "Page", "Page"},
      {"labLayout", "PDF", "PageLayout", "Layout"},
      {"labMode", "PDF", "PageMode", "Mode"},
      {"labSize", "PDF", "PageSize", "Size"},
      {"labOrientation", "PDF", "PageOrient", "Orientation"},
      {"gbMargins", "PDF", "Margins", "Margins"},
      {"labTopMar", "PDF", "MarginTop", "Top Margin"},
      {"labBotMar", "PDF", "MarginBottom", "Bottom Margin"},
      {"tsPdfProtect", "PDF", "Protect", "Protect"},
      {"pdfProtectEnabled", "PDF", "ProtectEnabled", "Protect PDF document"},
      {"pdfProtectKey", "PDF", "KeyLength", "Key Length"},
      {"labUserPassword", "PDF", "PassUser", "User Password"},
      {"labOwnerPassword", "PDF", "PassOwner", "Owner Password"},
      {"gbAllows", "PDF", "Allows", "Allows"},
      {"tsPdfViewer", "PDF", "Viewer", "Viewer"},
      {"tsPdfFonts", "PDF", "Fonts", "Fonts"},
      {"gbNonEmbeddedFonts", "PDF", "NonEmbededFonts", "Non Embeded Fonts"},
      {"btnScan", "PDF", "FontsScan", "Scan"},
      {"btnDelete", "PDF", "FontDel", "Delete"},
  };
  for (const auto& C : Captions) Set(FindControl(C.Control), C.Section, C.Key, C.Default);
  // Replacing the items keeps their meaning only while the order matches CreateControls, because
  // the position is the stored value. No position is lost, as FormCreate chooses them later.
  PDFPageLayout->Items = {Read("PDF", "LayoutSingle", "Single"), Read("PDF", "LayoutOneColumn", "One Column"),
                          Read("PDF", "LayoutTwoColLeft", "Two Columns Left"),
                          Read("PDF", "LayoutTwoColRight", "Two Columns Right")};
  pdfPageMode->Items = {Read("PDF", "ModeNone", "None"), Read("PDF", "ModeOutlines", "Outlines"),
                        Read("PDF", "ModeThumbs", "Thumbnails"), Read("PDF", "ModeFullScreen", "Full Screen")};
  pdfPageOrientation->Items = {Read("PDF", "OrientPortrait", "Portrait"), Read("PDF", "OrientLandscape", "Landscape")};
  // Parallel to the permission boxes, so the order is again that of PermissionOfBox.
  const char* PermissionKeys[] = {
      "AllowPrint",          "AllowPrintHi", "AllowAssemble",          "AllowModifyStructure", "AllowModifyAnnotation",
      "AllowFillAnnotation", "AllowCopy",    "AllowExtractInformation"};
  const char* PermissionTexts[] = {
      "Print",           "Print Hi Quality", "Assemble",           "Modify Structure", "Modify Annotation",
      "Fill Annotation", "Copy Information", "Extract Information"};
  for (size_t K = 0; K < 8; ++K) Set(pdfPermissions[K], "PDF", PermissionKeys[K], PermissionTexts[K]);
  const char* ViewerKeys[] = {"HideToolBar", "HideMenuBar", "HideWindowUI", "FitWindow", "CenterWindow"};
  const char* ViewerTexts[] = {"Hide Tool Bar", "Hide Menu Bar", "Hide Window UI", "Fit Window", "Center Window"};
  for (size_t K = 0; K < 5; ++K) Set(pdfViewer[K], "PDF", ViewerKeys[K], ViewerTexts[K]);
}

// Sets visibility for all three pages on every call, so a later call fully replaces an earlier
// one. The front page follows: spPDF gives 2, spHTML gives 1, and both spMain and spAll give 0.
void TSettingsForm::ShowPages(TPages Pages) {
  tsMain->TabVisible = Pages == spAll || Pages == spMain;
  tsHTML->TabVisible = Pages == spAll || Pages == spHTML;
  tsPDF->TabVisible = Pages == spAll || Pages == spPDF;
  pc->ItemIndex = Pages == spHTML ? 1 : Pages == spPDF ? 2 : 0;
}

void TSettingsForm::ShowAsReminder() {
  ShowPages(spPDF);
  cbPDFReminder->Visible = true;
  tbPDF->ItemIndex = 0;
  // CreateControls put the focus on the language list, whose page is hidden now. The author field
  // is on the first inner tab, which the line above brings to the front.
  ActiveControl = "pdfAuthor";
}

// The counterpart of PdfControlValues. It replaces everything the PDF tab shows, so values the
// user has typed must be read first if they are to count, as cbPDFSettingsSelect does.
void TSettingsForm::FillPdfControls(const TPdfTabValues& V) {
  pdfAuthor->Text = V.Author;
  pdfKeywords->Text = V.Keywords;
  pdfSubject->Text = V.Subject;
  pdfTitle->Text = V.Title;
  pdfCompress->ItemIndex = V.Compression == 0 || V.Compression == 1 ? V.Compression : -1;
  pdfJPEGQuality->Value = V.JPEGQuality;
  pdfResolution->Value = V.Resolution;
  pdfVersion->ItemIndex = V.Version == 0 || V.Version == 1 ? V.Version : -1;
  CtlSetChecked(*pdfAutoCreateURL, V.AutoCreateURL);
  CtlSetChecked(*pdfEmulateStandardFont, V.EmulateStandardFont);
  CtlSetChecked(*pdfEMFImageAsJpeg, V.EMFImageAsJpeg);
  CtlSetChecked(*pdfOnePass, V.OnePass);
  PDFPageLayout->ItemIndex = V.PageLayout;
  pdfPageMode->ItemIndex = V.PageMode;
  pdfPageSize->ItemIndex = V.PageSizeKind < static_cast<int>(PageSizes.size()) ? V.PageSizeKind : -1;
  pdfPageOrientation->ItemIndex = V.PageOrientation == 1 ? 1 : 0;
  pdfMarginTop->Value = V.TopMarginMM;
  pdfMarginBottom->Value = V.BottomMarginMM;
  CtlSetChecked(*pdfProtectEnabled, V.ProtectionEnabled);
  pdfProtectUserPassword->Text = V.UserPassword;
  pdfProtectOwnerPassword->Text = V.OwnerPassword;
  pdfProtectKey->ItemIndex = V.KeyLength;
  for (size_t K = 0; K < 8; ++K)
    CtlSetChecked(*pdfPermissions[K], V.Permissions[static_cast<size_t>(PermissionOfBox[K])]);
  for (size_t K = 0; K < 5; ++K) CtlSetChecked(*pdfViewer[K], V.Viewer[K]);
  pdfFonts->Items = V.NonEmbeddedFonts;
  pdfFonts->ItemIndex = -1;
  // No box on the PDF tab shows this flag, so the form carries it by itself. Without it,
  // PdfControlValues would return a made-up value and OK would change the document's setting.
  AutoLaunch_ = V.AutoLaunch;
}

TPdfTabValues TSettingsForm::PdfControlValues() const {
  TPdfTabValues V;
  V.Author = pdfAuthor->Text;
  V.Keywords = pdfKeywords->Text;
  V.Subject = pdfSubject->Text;
  V.Title = pdfTitle->Text;
  // A position of -1 is passed on as it is, and ApplyPdfTabValues takes it as a wish to keep the
  // session's value. The version, page size and key length below work the same way.
  V.Compression = pdfCompress->ItemIndex;
  // FillPdfControls shows numbers as they are, so the limits are applied here, on reading: a
  // quality of 0 comes out as 1, and 150 as 100.
  V.JPEGQuality = Clamp(pdfJPEGQuality->Value, *pdfJPEGQuality);
  V.Resolution = Clamp(pdfResolution->Value, *pdfResolution);
  V.Version = pdfVersion->ItemIndex;
  V.AutoCreateURL = IsChecked(pdfAutoCreateURL);
  V.EmulateStandardFont = IsChecked(pdfEmulateStandardFont);
  V.EMFImageAsJpeg = IsChecked(pdfEMFImageAsJpeg);
  V.OnePass = IsChecked(pdfOnePass);
  V.AutoLaunch = AutoLaunch_;
  V.PageLayout = std::max(PDFPageLayout->ItemIndex, 0);
  V.PageMode = std::max(pdfPageMode->ItemIndex, 0);
  V.PageSizeKind = pdfPageSize->ItemIndex;
  V.PageOrientation = std::max(pdfPageOrientation->ItemIndex, 0);
  V.TopMarginMM = Clamp(pdfMarginTop->Value, *pdfMarginTop);
  V.BottomMarginMM = Clamp(pdfMarginBottom->Value, *pdfMarginBottom);
  V.ProtectionEnabled = IsChecked(pdfProtectEnabled);
  V.UserPassword = pdfProtectUserPassword->Text;
  V.OwnerPassword = pdfProtectOwnerPassword->Text;
  V.KeyLength = pdfProtectKey->ItemIndex;
  for (size_t K = 0; K < 8; ++K) V.Permissions[static_cast<size_t>(PermissionOfBox[K])] = IsChecked(pdfPermissions[K]);
  for (size_t K = 0; K < 5; ++K) V.Viewer[K] = IsChecked(pdfViewer[K]);
  V.NonEmbeddedFonts = pdfFonts->Items;
  return V;
}

void TSettingsForm::ListPdfSettingsSets() {
  // The qualified name is needed, since inside the class the plain name would find this method and
  // not the function that lists the folder.
  cbPDFSettings->Items = quillamy::ListPdfSettingsSets(Options_.PdfSettingsFolder);
  for (const std::string& Name : cbPDFSettings->Items)
    if (Name == Options_.DefaultPDFSetting) {
      // The handler reads the set's name from the text, so the text is set first. It runs while
      // the loop is walking the items and therefore must not add to or remove from them. When no
      // listed set has the default name, the document's values stay as shown.
      cbPDFSettings->Text = Name;
      cbPDFSettingsSelect();
    }
}

// Turns a name that PdfSettingsSetPath rejects into an error message and false, leaving Path as it
// was, so callers can just return.
bool TSettingsForm::SetPath(const std::string& Name, std::string& Path) {
  try {
    Path = PdfSettingsSetPath(Options_.PdfSettingsFolder, Name).string();
    return true;
  } catch (const std::exception& E) {
    RVAMessageBox(Utf8ToUtf16(E.what()), mtError, mbOK);
    return false;
  }
}

void TSettingsForm::cbPDFSettingsSelect() {
  if (!Active_) return;
  // Brings the position in line with the text, which the user may have typed. A name that is not
  // listed leaves -1.
  cbPDFSettings->ItemIndex = -1;
  for (size_t I = 0; I < cbPDFSettings->Items.size(); ++I)
    if (cbPDFSettings->Items[I] == cbPDFSettings->Text) cbPDFSettings->ItemIndex = static_cast<int>(I);
  std::string Path;
  if (!SetPath(cbPDFSettings->Text, Path)) return;
  try {
    // The set goes over what the dialog shows; what a set does not hold (page fields,
    // passwords, fonts) stays as shown.
    ApplyPdfTabValues(PdfControlValues(), *Scratch_);
    Scratch_->LoadPdfSettingsFile(Path);
    // The controls are filled last, after the load has succeeded. If the load throws, the dialog
    // goes on showing what it showed before.
    FillPdfControls(ReadPdfTabValues(*Scratch_));
  } catch (const std::exception& E) {
    RVAMessageBox(Utf8ToUtf16(E.what()), mtError, mbOK);
  }
}

void TSettingsForm::SavePDFSettingsActionExecute() {
  if (!Active_) return;
  const std::string Name = cbPDFSettings->Text;
  std::string Path;
  if (!SetPath(Name, Path)) return;
  try {
    // Saving works on the dialog's current values through the scratch session, so a set can be
    // saved without changing the document, even if the user cancels afterwards.
    ApplyPdfTabValues(PdfControlValues(), *Scratch_);
    SavePdfSettingsSet(*Scratch_, Options_.PdfSettingsFolder, Name);
  } catch (const std::exception& E) {
    RVAMessageBox(Utf8ToUtf16(E.what()), mtError, mbOK);
    return;
  }
  // Saving again under a listed name adds no second entry. A failed save has already returned
  // above, so the list gains no name for it.
  if (std::find(cbPDFSettings->Items.begin(), cbPDFSettings->Items.end(), Name) == cbPDFSettings->Items.end())
    cbPDFSettings->Items.push_back(Name);
}

// Takes effect at the click, not at OK, so Cancel does not take it back.
void TSettingsForm::SetAsDefaultActionExecute() { Options_.DefaultPDFSetting = cbPDFSettings->Text; }

// Adds the font names of the document's text styles to those already listed, without removing any.
// A font used by three styles enters once. The comparison is exact, so names that differ in case
// count as two. The document itself gets the list at OK.
void TSettingsForm::btnScanClick() {
  if (!Active_) return;
  const TFontInfos& Styles = Active_->Style().TextStyles();
  for (int I = 0; I < Styles.Count(); ++I) {
    const std::string& Name = Styles.Items(I)->FontName;
    if (std::find(pdfFonts->Items.begin(), pdfFonts->Items.end(), Name) == pdfFonts->Items.end())
      pdfFonts->Items.push_back(Name);
  }
}

void TSettingsForm::btnDeleteClick() {
  const int I = pdfFonts->ItemIndex;
  if (I < 0 || I >= static_cast<int>(pdfFonts->Items.size())) return;
  pdfFonts->Items.erase(pdfFonts->Items.begin() + I);
  // Clears the choice, as the position would now point at the next font and a second click would
  // delete that one too.
  pdfFonts->ItemIndex = -1;
}

// Options are written first and the document after them, so without an active document the method
// can stop halfway with the options complete. Lists without a choice leave their option alone.
void TSettingsForm::btnOKClick() {
  // No language chosen keeps the one there is.
  if (cmbLangs->ItemIndex >= 0 && cmbLangs->ItemIndex < static_cast<int>(cmbLangs->Items.size()))
    Options_.Language = cmbLangs->Items[static_cast<size_t>(cmbLangs->ItemIndex)];
  Options_.AutoLaunch = cbAutoLaunch->Checked;
  Options_.ShowWelcomeScreen = cbShowSplash->Checked;
  Options_.BlankOnStart = cbCreateBlanc->Checked;
  Options_.LiveSpell = cbSpell->Checked;
  // When the dialog serves as the reminder, SavePDFActionExecute sets this option again from the
  // reminder box after the dialog closes, so that box has the last word there.
  Options_.ShowPDFReminder = cbShowPDFRem->Checked;
  Options_.HTMLCharset = cbCharset->Text;
  Options_.HTMLImgPrefix = edImagePrefix->Text;
  if (cbImgSaveAs->ItemIndex >= 0) Options_.HTMLImgSaveAs = static_cast<uint8_t>(cbImgSaveAs->ItemIndex);
  Options_.HTMLImgHyperLinkBorder = cbImgBorders->Checked;
  Options_.HTMLUseCSS = cbUseCSS->Checked;
  Options_.HTMLExtCSSFileName = edExtCSS->Text;
  Options_.HTMLPNGCompressLevel = Clamp(sePngCompresLevel->Value, *sePngCompresLevel);
  Options_.HTMLPNGTransColor = static_cast<int32_t>(cbPngTranspColor->Color);
  if (cbGIFColRed->ItemIndex >= 0) Options_.HTMLGIFColRed = cbGIFColRed->ItemIndex;
  if (cbGIFDither->ItemIndex >= 0) Options_.HTMLGIFDithering = cbGIFDither->ItemIndex;
  Options_.HTMLJpegQuality = Clamp(seJPGQuality->Value, *seJPGQuality);
  Options_.HTMLJpegGrayscale = cbJPGGrayscale->Checked;
  if (!Active_) return;
  const TPdfTabValues Before = ReadPdfTabValues(*Active_);
  ApplyPdfTabValues(PdfControlValues(), *Active_);
  // Compares two readings of the document and not the controls with the document, because applying
  // can adjust values, such as a version raised by the key length. OK without a real change thus
  // does not mark the document as modified, and a mark already there is kept.
  if (!(ReadPdfTabValues(*Active_) == Before)) Active_->Modified = true;
  // Asked after the values are applied, since the answer depends on the document's new state. It
  // is a warning alone: the settings remain in place.
  if (Active_->PermissionsCannotHold()) RVAMessageBox(LanguageToUnicode(PermissionsWarning_), mtWarning, mbOK);
}

// ---------------------------------------------------------------------------------------------

namespace {

// The options and the document a sample dialog shows; they live as long as the dialog.
struct TSampleParts {
  // These two are in a struct of their own so that it can be a base class. Bases are built in the
  // order they are listed, and members only after them.
  TBVpdfoptions Options;
  TDocumentSession Session;
};

// TSampleParts is listed first, so the options and the session exist before the TSettingsForm
// constructor receives them and are destroyed after the form. As plain members of this class they
// would be built too late and destroyed too early.
class TSampleSettingsForm : public TSampleParts, public TSettingsForm {
 public:
  TSampleSettingsForm()
      : TSettingsForm(static_cast<TSampleParts&>(*this).Options, &static_cast<TSampleParts&>(*this).Session) {}
};

}  // namespace

// Builds a dialog that needs no caller's options or document. Pages 0 and 1 are the main and HTML
// pages; from 2 on, the number picks an inner PDF tab, so 4 opens tab 4 - 2 = 2, the protection
// tab.
std::unique_ptr<TfrmRVBase> MakeSampleSettingsForm(int Page) {
  auto Form = std::make_unique<TSampleSettingsForm>();
  TBVpdfoptions& O = static_cast<TSampleParts&>(*Form).Options;
  O.Language = CurrentLanguageName();
  std::error_code Ec;
  // On Linux this link leads to the running program. With the error code form a failed read yields
  // an empty path and no exception.
  O.SetExeDir(std::filesystem::read_symlink("/proc/self/exe", Ec).parent_path().string());
  O.PdfSettingsFolder.clear();
  // Does nothing when called, but its presence makes FormCreate enable the spelling button, so it
  // is set before that call.
  Form->OnSpellOptions = [] {};
  Form->FormCreate();
  // Comes after FormCreate, which fills this list from the sample document and would replace the
  // two names.
  Form->pdfFonts->Items = {"Arial", "Times New Roman"};
  if (Page <= 1) {
    Form->pc->ItemIndex = Page;
  } else {
    Form->pc->ItemIndex = 2;
    Form->tbPDF->ItemIndex = Page - 2;
  }
  return Form;
}

}  // namespace quillamy
