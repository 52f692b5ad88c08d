/*
 * Builds a document with its style sheet and PDF settings, saves and loads its content, and
 * decides whether it may close. TDocumentData answers the readers and writers on behalf of its
 * session: the link, HTML, RTF and picture hooks go back through Session_ to fields and handlers
 * set there. Loading and saving go through Document(), Color() and Background(), which switch to
 * the editor's own while one is attached, so the same code serves a session with or without a
 * window. Unsaved changes show as a difference between the hash kept by MarkSaved() and one of the
 * current ProjectData().
 */
#include "app/document_session.h"

#include <algorithm>
#include <string_view>

#include "app/pdf_export.h"
#include "app/shell_utils.h"
#include "app/ui_hosts.h"
#include "import/rtf_reader_properties.h"
#include "layout/rv_viewer_owner.h"
#include "model/rv_font_info.h"
#include "model/rv_item_kinds.h"
#include "model/rv_para_info.h"
#include "model/rv_rtf_writer.h"
#include "model/rv_str_funcs.h"
#include "model/rv_unicode.h"
#include "platform/base/exceptions.h"
#include "platform/base/safe_format.h"
#include "platform/base/streams.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace fs = std::filesystem;

namespace {

// The document window's style sheet: six text styles in Arial, the first one Unicode and the
// default for Unicode text, two paragraph styles, no lists.
void SetUpStyleSheet(TRVStyle& S) {
  struct TDef {
    const char* Name;
    TFontStyles Style;
    TColor Color;
    bool Jump;
  };
  // The order here gives the style numbers: "Normal text" becomes style 0 and "Jump 1" style 4.
  static const TDef Defs[] = {{"Normal text", TFontStyles(), clWindowText, false},
                              {"Heading", fsBold, clBlue, false},
                              {"Subheading", fsBold, clNavy, false},
                              {"Keywords", fsItalic, clMaroon, false},
                              {"Jump 1", fsUnderline, clGreen, true},
                              {"Jump 2", fsUnderline, clGreen, true}};
  S.TextStyles().Clear();
  for (const TDef& D : Defs) {
    TFontInfo* F = S.TextStyles().Add();
    F->SetStyleName(D.Name);
    F->FontName = "Arial";
    F->Style = D.Style;
    F->Color = D.Color;
    F->Jump = D.Jump;
  }
  // Style 0 is the first row of Defs because the list was cleared and then filled in table order;
  // reordering the rows would move the Unicode flag and the default to another style.
  S.TextStyles().Items(0)->Unicode = true;
  S.DefUnicodeStyle = 0;
  S.ParaStyles().Clear();
  S.ParaStyles().Add()->SetStyleName("Paragraph Style");
  TParaInfo* Centered = S.ParaStyles().Add();
  Centered->SetStyleName("Centered");
  Centered->Alignment = rvaCenter;
  S.ListStyles().Clear();
}

}  // namespace

TRVOptions TDocumentData::GetOptions() const { return TDocumentSession::EditorOptions; }
TRVStyle* TDocumentData::GetRVStyle() const { return &Session_.Style(); }

// Created and configured at the first request, then kept: later calls return the same object, so
// settings a caller changes on it stay changed.
TRVRTFReaderProperties* TDocumentData::GetRTFReadProperties() {
  if (!RTFReadProperties_) {
    RTFReadProperties_ = CreateRTFReaderProperties();
    TDocumentSession::SetEditorRTFReading(RTFReadProperties_.get());
  }
  return RTFReadProperties_.get();
}

void TDocumentSession::SetEditorRTFReading(TRVRTFReaderProperties* Properties) {
  // Null, or properties of another class, fail the cast and are left as they are.
  if (auto* P = dynamic_cast<TRVRTFReaderPropertiesImpl*>(Properties)) {
    P->UnicodeMode = rvruMixed;
    P->TextStyleMode = P->ParaStyleMode = rvrsAddIfNeeded;
  }
}

void TDocumentData::DoReadHyperlink(const std::string& Target, const std::string&, TRVLoadFormat, int32_t& StyleNo,
                                    TRVTag& ItemTag, std::string&) {
  // As in the editor: a link around a bullet or a picture makes the item's clickable kind.
  StyleNo = HyperlinkKindOf(StyleNo);
  ItemTag = TRVTag(Target);
}

void TDocumentData::DoWriteHyperlink(int, TCustomRVData* RVData, int ItemNo, TRVSaveFormat SaveFormat,
                                     std::string& Target, std::string& Extras) {
  const TRVTag& Tag = RVData->GetItemTag(ItemNo);
  Target = Tag.IsString() ? Tag.AsString() : std::string();
  // Links within the document, such as "#top", keep their target, since they don't depend on the
  // folder the output goes to. The empty check must come before Target[0] is read.
  if (!Session_.LinkOutputFolder.empty() && !Target.empty() && Target[0] != '#')
    Target = LinkTargetFor(Target, Session_.LinkDocumentFolder, Session_.LinkOutputFolder);
  // The link's hint goes with it: a title in HTML, a field switch in RTF.
  std::string Hint;
  // Assigned in both cases, so an item without a hint clears whatever the caller had in Extras.
  Extras =
      RVData->GetItemExtraStrProperty(ItemNo, rvspHint, Hint) ? FormatHintAttribute(SaveFormat, Hint) : std::string();
}

void TDocumentData::DoSaveHTMLExtra(TRVHTMLSaveArea Area, bool CSSVersion, std::string& HTMLCode) {
  if (Session_.OnSaveHTMLExtra) Session_.OnSaveHTMLExtra(Area, CSSVersion, HTMLCode);
}

void TDocumentData::DoSaveRTFExtra(TRVRTFSaveArea Area, TObject*, int, int, bool, std::string& RTFCode) {
  Session_.AddRTFExtra(Area, RTFCode);
}

void TDocumentData::DoSaveImage2(TGraphic* Graphic, TRVSaveFormat SaveFormat, const std::string& Path,
                                 const std::string& ImagePrefix, int& ImageSaveNo, std::string& Location,
                                 bool& DoDefault) {
  // Without a handler, DoDefault and Location stay as the writer set them.
  if (Session_.OnSaveImage2)
    Session_.OnSaveImage2(Graphic, SaveFormat, Path, ImagePrefix, ImageSaveNo, Location, DoDefault);
}

TDocumentSession::TDocumentSession(int ScreenPixelsPerInch)
    : Style_(std::make_unique<TRVStyle>()),
      Rich_(std::make_unique<TDocumentData>(*this)),
      PDF_(std::make_unique<TPDFDocument>()) {
  // Style_ is declared before Rich_ in the class, so it is built first and destroyed last; Rich_
  // hands out a pointer to it through GetRVStyle().
  SetUpStyleSheet(*Style_);
  Rich_->RVFOptions = EditorRVFOptions;
  // The PDF settings of a new window.
  TPDFDocument& P = *PDF_;
  P.AutoLaunch = true;
  P.Compression = ctNone;
  P.DocumentInfo().Author = "Ostrabel";
  P.DocumentInfo().Creator = "Inkarrow";
  // OwnTitle() compares with this exact text to tell a placeholder from a real title, so the two
  // must change together.
  P.DocumentInfo().Title = "No Title";
  P.PageLayout = plSinglePage;
  P.PageMode = pmUseNone;
  P.JPEGQuality = 80;
  P.AutoCreateURL = true;
  P.SetResolution(ScreenPixelsPerInch);
  P.DocumentInfo().Keywords.clear();
  P.DocumentInfo().Subject.clear();
}

TDocumentSession::~TDocumentSession() = default;

std::string TDocumentSession::OwnTitle() const {
  const std::string& Title = PDF_->DocumentInfo().Title;
  return Title == Caption || Title == "No Title" ? std::string() : Title;
}

void TDocumentSession::AddRTFExtra(TRVRTFSaveArea Area, std::string& RTFCode) const {
  if (Area == rv_rtfs_Doc) RTFCode += MakeRTFInfoGroup(OwnTitle());
}

fs::path TDocumentSession::ProjectFolder() const {
  // A bare name such as "a.qlp" has no parent path and gives the documents folder, just as an
  // empty name does.
  return ProjectFileName.has_parent_path() ? ProjectFileName.parent_path() : fs::path(GetMyDocumentsFolder());
}

TColor TDocumentSession::Color() { return EditorLook_ ? EditorLook_->GetColorProperty() : Color_; }

void TDocumentSession::SetColor(TColor Value) {
  if (EditorLook_)
    EditorLook_->SetColor(Value);
  else
    Color_ = Value;
}

TRVBackground& TDocumentSession::Background() { return EditorLook_ ? *EditorLook_->GetBackground() : Background_; }

void TDocumentSession::SaveRVFToStream(TStream& Stream) {
  TRVLayoutInfo Layout;
  Layout.LeftMargin = LeftMargin;
  Layout.RightMargin = RightMargin;
  Layout.TopMargin = 5;
  Layout.BottomMargin = 5;
  if (!Document().SaveRVFToStream(Stream, false, Color(), &Background(), &Layout))
    throw EWriteError("Cannot save the document");
}

bool TDocumentSession::LoadRVFFromStream(TStream& Stream) {
  TRVLayoutInfo Layout;
  // Starts as the current colour, so if the reader sets none, SetColor() below puts the same one
  // back.
  TColor NewColor = Color();
  const bool Read = Document().LoadRVFFromStream(Stream, NewColor, &Background(), &Layout);
  // The reader works on the live background, not a copy, so the editor is told before the result
  // is checked. The colour and margins wait in locals until the read has succeeded.
  if (EditorLook_) EditorLook_->BackgroundChanged();
  if (!Read) return false;
  SetColor(NewColor);
  if (Layout.WasRead) {
    LeftMargin = Layout.LeftMargin;
    RightMargin = Layout.RightMargin;
  }
  return true;
}

bool TDocumentSession::LoadTextBytes(const std::string& Bytes) {
  // The old content goes before the bytes are tried, so a false answer doesn't bring it back.
  Document().Clear();
  return Document().LoadTextBytes(Bytes, 0, 0, false);
}

// The digest is only compared within the running program; std::hash doesn't promise the same value
// in another run, so it must not be stored in a file.
void TDocumentSession::MarkSaved() { SavedDigest_ = std::hash<std::string_view>()(ProjectData()); }

bool TDocumentSession::HasUnsavedChanges() {
  // Tested first because the comparison below has to build the whole project data again.
  if (Modified) return true;
  return SavedDigest_ && std::hash<std::string_view>()(ProjectData()) != *SavedDigest_;
}

bool TDocumentSession::FormCloseQuery(TRVDialogRunner& Messages) {
  if (!HasUnsavedChanges()) return true;
  switch (Messages.MessageBox(u"File was changed. Save it?", Utf8ToUtf16(ApplicationTitle), mtConfirmation,
                              mbYesNoCancel)) {
    case mrYes:
      SaveProjectFile(ProjectFileName);
      return true;
    case mrNo:
      return true;
    // Cancel and any other answer keep the window open.
    default:
      return false;
  }
}

void TDocumentSession::RichProgress(TProgressHost& Progress, TRVProgressStage Stage, int PercentDone) {
  switch (Stage) {
    case rvpstgStarting:
      Progress.ShowProgress("Loading...", 0, 100);
      break;
    case rvpstgRunning:
      Progress.SetProgressPosition(PercentDone);
      break;
    case rvpstgEnding:
      Progress.HideProgress();
      break;
  }
}

std::string TDocumentSession::RichJump(TShellHost& Shell, TCustomRVData* RVData, int ItemNo,
                                       const std::string& RefusedText) {
  const TRVTag& Tag = RVData->GetItemTag(ItemNo);
  // An empty answer means either that there was nothing to open or that the link was opened; only
  // a refusal returns text.
  if (!Tag.IsString() || Tag.AsString().empty()) return {};
  if (IsOpenableLink(Tag.AsString())) {
    ShellOpenLink(Shell, Tag.AsString());
    return {};
  }
  return Format(RefusedText, {Tag.AsString()});
}

void TDocumentSession::SetProtectionPasswords(const std::string& User, const std::string& Owner) {
  PDF_->SetUserPassword(User);
  PDF_->SetOwnerPassword(Owner);
  PasswordsMissing_ = false;
}

const char* const SPermissionsCannotHold =
    "the permissions cannot hold without an owner password that differs from the user password: "
    "whoever can open the file may change them";

bool TDocumentSession::PermissionsCannotHold() const {
  if (!PDF_->ProtectionEnabled() || PDF_->UserPassword().empty()) return false;
  if (!PDF_->OwnerPassword().empty() && PDF_->OwnerPassword() != PDF_->UserPassword()) return false;
  // An option absent from the set is a restriction, so one absence is enough. The loop relies on
  // the options being consecutive values from coPrint to coAssemble.
  for (int O = coPrint; O <= coAssemble; ++O)
    if (!PDF_->ProtectionOptions().Contains(static_cast<TPDFCriptoOption>(O))) return true;
  return false;
}

// Recomputes the flag rather than only raising it: either password alone, or protection being off,
// clears it.
void TDocumentSession::MarkPasswordsMissingIfProtected() {
  PasswordsMissing_ = PDF_->ProtectionEnabled() && PDF_->UserPassword().empty() && PDF_->OwnerPassword().empty();
}

fs::path PdfSettingsSetPath(const fs::path& Folder, const std::string& Name) {
  if (Name.empty()) throw Exception("A PDF settings set needs a name");
  bool Bad = Name == "." || Name == "..";
  // Read as unsigned, since bytes of 0x80 and above, as in UTF-8 letters, could be negative as
  // plain char and be taken for control characters.
  for (unsigned char C : Name)
    if (C == '/' || C == '\\' || C < 0x20 || C == 0x7F) Bad = true;
  if (Bad) throw Exception("\"" + Name + "\" cannot be the name of a PDF settings set");
  return Folder / (Name + ".pdfset");
}

std::vector<std::string> ListPdfSettingsSets(const fs::path& Folder) {
  std::vector<std::string> Names;
  std::error_code Ec;
  // A missing folder sets Ec and the loop never starts. An error from is_regular_file() only skips
  // that entry, because a successful increment() clears Ec before it is tested again. stem() drops
  // just the last extension: "v1.2.pdfset" is listed as "v1.2".
  for (fs::directory_iterator It(Folder, Ec), End; !Ec && It != End; It.increment(Ec))
    if (It->path().extension() == ".pdfset" && It->is_regular_file(Ec)) Names.push_back(It->path().stem().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

void SavePdfSettingsSet(TDocumentSession& Session, const fs::path& Folder, const std::string& Name) {
  // The name is checked first, so a refused one throws before any folder is created.
  const fs::path File = PdfSettingsSetPath(Folder, Name);
  fs::create_directories(Folder);
  Session.SavePdfSettingsFile(File);
}

int32_t TwipsToMM(int32_t Twips) { return static_cast<int32_t>((static_cast<int64_t>(Twips) * 254 + 7200) / 14400); }

}  // namespace quillamy
