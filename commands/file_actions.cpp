/*
 * Runs the New, Open, Save, Save As and Export commands, from the file dialog through to the
 * editor's load and save calls. Open reuses New's close check and document reset. The state they
 * share is the save command's list of records, which Save As looks up through its partner and
 * fills in. Save and Save As call each other: Save hands a document without a file to Save As, and
 * Save As records the chosen name and has Save write it. A dialog line becomes a format through
 * the list built together with the filter, so both must come from the same build call.
 */
#include "commands/file_actions.h"

#include <filesystem>
#include <system_error>

#include "commands/action_registry.h"
#include "commands/dialog_runner.h"
#include "editing/rv_editor.h"
#include "import/text_converters.h"
#include "model/rv_style.h"
#include "model/rv_unicode.h"
#include "platform/base/exceptions.h"
#include "platform/base/random.h"
#include "platform/base/unicode_strings.h"

namespace quillamy {

namespace {

namespace fs = std::filesystem;

// The bar goes between lines only, so an empty line leaves no gap and the filter does not start
// with a bar.
void AddLine(std::string& Filter, const std::string& Line) {
  if (Line.empty()) return;
  if (!Filter.empty()) Filter += '|';
  Filter += Line;
}

// The name chosen in a save dialog is that of another type of file than the type chosen
// ("report.docx" with RTF): the user is asked whether to write the chosen type under that name.
bool TypeOfNameConfirmed(const TRVFileDialog& Dialog) {
  // An empty answer means that the name does not contradict the chosen type, so no question is
  // asked.
  const std::u16string Other = OtherTypeOfName(Dialog.Filter, Dialog.FilterIndex, Dialog.FileName);
  if (Other.empty()) return true;
  // The chosen line's description: part 2 * (FilterIndex - 1) of the filter.
  size_t Start = 0;
  // Each filter line has two parts, so two bars are skipped for each line before the chosen one.
  // For "A|*.a|B|*.b" and FilterIndex 2 the loop passes two bars and stops at "B". A filter that
  // is too short ends in npos and an empty description.
  for (int Part = 0; Part < 2 * (Dialog.FilterIndex - 1) && Start != std::u16string::npos; ++Part) {
    Start = Dialog.Filter.find(u'|', Start);
    if (Start != std::u16string::npos) ++Start;
  }
  const std::u16string Chosen = Start == std::u16string::npos
                                    ? std::u16string()
                                    : Dialog.Filter.substr(Start, Dialog.Filter.find(u'|', Start) - Start);
  // The message's three places, in order: the name, the type it names, the type chosen.
  std::u16string Question = LanguageMessageUnicode(627);
  size_t At = 0;
  for (const std::u16string& Value : {Utf8ToUtf16(fs::path(Dialog.FileName).filename().string()), Other, Chosen}) {
    At = Question.find(u"%s", At);
    if (At == std::u16string::npos) break;
    Question.replace(At, 2, Value);
    // The search goes on behind the inserted text, so a file name that itself contains "%s" is not
    // taken for the next place.
    At += Value.size();
  }
  return RVAMessageBox(Question, mtConfirmation, mbYesNo) == mrYes;
}

std::string RVFLine(const std::string& RVFFilter) {
  return RVASettings().RVFLocalizable ? LanguageMessage(226) : RVFFilter;
}

// Custom lines get the codes -1, -2 and so on, which keeps them apart from the format codes from 0
// up. "A|*.a|B|*.b" has 3 bars, (3 + 1) / 2 = 2, so -1 and -2 are added.
void AddCustom(std::vector<int>& FormatList, std::string& Filter, const std::string& CustomFilter) {
  if (CustomFilter.empty()) return;
  int Bars = 0;
  for (char C : CustomFilter) Bars += C == '|';
  for (int K = 1; K <= (Bars + 1) / 2; ++K) FormatList.push_back(-K);
  AddLine(Filter, CustomFilter);
}

std::string NameWithoutFolder(const std::string& FileName) { return fs::path(FileName).filename().string(); }

void ShowError(TRVAMessageID Id) {
  RVAMessageBox(LanguageMessageUnicode(Id), mtError, mbOK, LanguageMessageUnicode(222));
}

// A partner set by hand wins over the search in the owner. The result is null when there is no
// owner or it holds no such component, so callers must check it.
template <typename T>
T* FindPartner(T* Set, const TRVComponentOwner* Owner) {
  if (Set) return Set;
  return Owner ? FindComponentByClass<T>(*Owner) : nullptr;
}

// The editor's document after a clear, a load or a new document: laid out, margins told,
// unused styles dropped when the panel asks.
void FinishDocument(TrvAction* Sender, TCustomViruZoviEdit* Editor) {
  Editor->Format();
  DoMarginsChanged(Sender, Editor);
  if (RVASettings().AutoDeleteUnusedStyles) Editor->DeleteUnusedStyles(true, true, true);
}

// Only kind 1 is loaded as Unicode; whatever else GetTextFileKind answers goes to the ANSI loader.
// Unicode reports the choice so that the caller can record the matching save format.
[[nodiscard]] bool LoadTextAuto(TCustomViruZoviEdit* Editor, const std::string& FileName, int32_t StyleNo,
                                int32_t ParaNo, bool& Unicode) {
  Unicode = GetTextFileKind(FileName) == 1;
  return Unicode ? Editor->LoadTextW(FileName, StyleNo, ParaNo, false)
                 : Editor->LoadText(FileName, StyleNo, ParaNo, false);
}

}  // namespace

// An editor with its own picture handler keeps it, and then neither BeginLoading nor EndLoading is
// called. The editor must outlive the scope, which keeps a plain pointer to it.
TPictureImportScope::TPictureImportScope(TrvAction* Sender, TCustomViruZoviEdit* Editor) : Editor_(Editor) {
  if (Editor->OnImportPicture) return;
  BeginLoading(Sender);
  Installed_ = true;
  Editor->OnImportPicture = ImportPictureHandler;
}

// Undoes only what the constructor did. As a destructor it also runs when the load throws, so the
// handler and the loading state do not stay behind.
TPictureImportScope::~TPictureImportScope() {
  if (!Installed_) return;
  Editor_->OnImportPicture = nullptr;
  EndLoading();
}

// ---- filters ----

void BuildImportFilter(TrvFileImportFilterSet Filters, std::vector<int>& FormatList, const std::string& RVFFilter,
                       std::string& Filter, TRVOfficeConverter* Converter, const std::string& CustomFilter) {
  // Only the text is cleared here. FormatList is appended to, so the caller must pass it empty or
  // the entries no longer match the filter's lines.
  Filter.clear();
  struct TLine {
    TrvFileImportFilter Format;
    TRVAMessageID Message;
  };
  // This order is the order in the dialog and differs from the enum's values. It can be changed
  // freely because FormatList records which format stands on which line.
  static constexpr TLine Lines[] = {{ffiRVF, 226},      {ffiRTF, 227},         {ffiTextAuto, 231},
                                    {ffiTextANSI, 229}, {ffiTextUnicode, 230}, {ffiHTML, 232}};
  for (const TLine& L : Lines) {
    if (!(Filters & FileFilterBit(L.Format))) continue;
    // HTML needs the importer from the settings; without one the line is left out even when its
    // bit is set.
    if (L.Format == ffiHTML && !RVASettings().RVHTMLImporter) continue;
    FormatList.push_back(L.Format);
    AddLine(Filter, L.Format == ffiRVF ? RVFLine(RVFFilter) : LanguageMessage(L.Message));
  }
  if (Filters & FileFilterBit(ffiCustom)) AddCustom(FormatList, Filter, CustomFilter);
  // Converter lines must stay last. They have no entry in FormatList, and GetImportFormat
  // recognises them by an index past its end.
  if ((Filters & FileFilterBit(ffiOfficeConverters)) && Converter) AddLine(Filter, Converter->GetImportFilter());
}

// Works as BuildImportFilter does, with the same rules: FormatList comes in empty, custom lines
// follow the built-in ones and converter lines stand last. HTML has no condition here beyond its
// bit.
void BuildExportFilter(TrvFileExportFilterSet Filters, std::vector<int>& FormatList, const std::string& RVFFilter,
                       std::string& Filter, TRVOfficeConverter* Converter, const std::string& CustomFilter) {
  Filter.clear();
  struct TLine {
    TrvFileExportFilter Format;
    TRVAMessageID Message;
  };
  static constexpr TLine Lines[] = {{ffeRVF, 226},         {ffeRTF, 227},     {ffeTextANSI, 229},
                                    {ffeTextUnicode, 230}, {ffeHTMLCSS, 233}, {ffeHTML, 234}};
  for (const TLine& L : Lines) {
    if (!(Filters & FileFilterBit(L.Format))) continue;
    FormatList.push_back(L.Format);
    AddLine(Filter, L.Format == ffeRVF ? RVFLine(RVFFilter) : LanguageMessage(L.Message));
  }
  if (Filters & FileFilterBit(ffeCustom)) AddCustom(FormatList, Filter, CustomFilter);
  if ((Filters & FileFilterBit(ffeOfficeConverters)) && Converter) AddLine(Filter, Converter->GetExportFilter());
}

void GetImportFormat(const std::vector<int>& FormatList, int Index, TrvFileImportFilter& Format, int& SubIndex) {
  const int Count = static_cast<int>(FormatList.size());
  if (Index >= Count) {
    Format = ffiOfficeConverters;
    SubIndex = Index - Count;
    return;
  }
  const int Entry = FormatList[static_cast<size_t>(Index < 0 ? 0 : Index)];
  Format = Entry >= 0 ? static_cast<TrvFileImportFilter>(Entry) : ffiCustom;
  SubIndex = Entry >= 0 ? 0 : -Entry;
}

// The export twin of GetImportFormat, with the same numbering: custom lines from 1, converter
// lines from 0, and 0 for the built-in formats.
void GetExportFormat(const std::vector<int>& FormatList, int Index, TrvFileExportFilter& Format, int& SubIndex) {
  const int Count = static_cast<int>(FormatList.size());
  if (Index >= Count) {
    Format = ffeOfficeConverters;
    SubIndex = Index - Count;
    return;
  }
  const int Entry = FormatList[static_cast<size_t>(Index < 0 ? 0 : Index)];
  Format = Entry >= 0 ? static_cast<TrvFileExportFilter>(Entry) : ffeCustom;
  SubIndex = Entry >= 0 ? 0 : -Entry;
}

std::string HTMLImageFolder(const std::string& FileName, bool Create, bool& Created) {
  Created = false;
  if (!Create) return {};
  // "page.html" gives "page.files" in the same folder. Just the last part of the path is returned,
  // because the page refers to its pictures relative to itself.
  fs::path Candidate = fs::path(FileName).replace_extension(".files");
  std::error_code Ec;
  // A folder that is already there is used again and Created stays false, so the export does not
  // try to remove it afterwards.
  if (fs::is_directory(Candidate, Ec)) return Candidate.filename().string();
  if (fs::exists(Candidate, Ec)) {
    // A plain file has the name: a number from a random start, the first free one.
    uint32_t R = static_cast<uint32_t>(RandomGenerator().Random(1073741823));
    const std::string Base = Candidate.string();
    for (;; ++R) {
      // The number is put behind the whole name, as in "page.files123".
      fs::path Next = Base + std::to_string(R);
      if (!fs::exists(Next, Ec)) {
        Candidate = Next;
        break;
      }
    }
  }
  // When the folder can't be made the answer is empty, as if none had been asked for, and the
  // pictures go beside the page.
  if (!fs::create_directory(Candidate, Ec)) return {};
  Created = true;
  return Candidate.filename().string();
}

// ---- New ----

TrvActionNew::TrvActionNew() { MessageID = 18; }

TrvActionSave* TrvActionNew::GetActionSave() { return FindPartner(ActionSave, Owner); }

// Both callers clear the editor first. OnNew comes last so that a handler can replace the defaults
// set here; it also runs when a file is opened, before the file's content is loaded.
void TrvActionNew::ResetDocument(TCustomViruZoviEdit* Editor) {
  const TRVASettings& S = RVASettings();
  Editor->SetColor(S.DefaultColor);
  Editor->LeftMargin = Editor->RightMargin = Editor->TopMargin = Editor->BottomMargin = S.DefaultMargin;
  Editor->SetBackgroundBitmap(nullptr);
  Editor->SetBackgroundStyle(bsNoBitmap);
  if (OnNew) OnNew(this);
}

bool TrvActionNew::PrepareClose(TCustomViruZoviEdit* Editor, TrvActionSave*& Save) {
  Save = GetActionSave();
  if (!Save) throw EInvalidOperation("TrvActionSave object is not assigned!");
  // An editor the save command has not met yet gets a record without a file, under the default
  // name that the close question shows.
  if (Save->IndexOfDocument(Editor) < 0)
    Save->UpdateDocumentInfo(Editor, RVASettings().DefaultFileName, ffeRVF, 0, false, false, false);
  return Save->CanCloseDoc(Editor);
}

void TrvActionNew::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* Editor = GetControl(Target);
  if (!Editor) return;
  TrvActionSave* Save = nullptr;
  if (!PrepareClose(Editor, Save)) return;
  Editor->Clear();
  ResetDocument(Editor);
  FinishDocument(this, Editor);
  // Recorded last, so OnDocumentFileChange handlers find the new document already laid out.
  // HasFile is false, which sends the next Save to Save As.
  Save->UpdateDocumentInfo(Editor, RVASettings().DefaultFileName, ffeRVF, 0, false, false, false);
}

// ---- Open ----

TrvActionOpen::TrvActionOpen() { MessageID = 20; }

void TrvActionOpen::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* Editor = GetControl(Target);
  if (!Editor) return;
  TrvActionSave* Save = nullptr;
  // The question about unsaved changes comes before the file dialog. The document is cleared only
  // in LoadFile, so cancelling the dialog still leaves it as it was.
  if (!PrepareClose(Editor, Save)) return;
  std::vector<int> Formats;
  TRVFileDialog Dialog;
  std::string Filters;
  BuildImportFilter(Filter, Formats, RVASettings().RVFFilter, Filters, nullptr, CustomFilter);
  Dialog.Filter = LanguageToUnicode(Filters);
  Dialog.DefaultExt = RVASettings().DefaultExt;
  Dialog.FileMustExist = true;
  Dialog.Title = LanguageToUnicode(DialogTitle.empty() ? CaptionToDialogTitle(LanguageMessage(20)) : DialogTitle);
  Dialog.FilterIndex = FilterIndex;
  Dialog.InitialDir = InitialDir;
  if (!ExecuteFileDialog(Dialog)) return;
  TrvFileImportFilter Format = ffiRVF;
  int SubIndex = 0;
  GetImportFormat(Formats, Dialog.FilterIndex - 1, Format, SubIndex);
  // Remembered for the next dialog only after a file was chosen; a cancelled dialog does not
  // change it.
  FilterIndex = Dialog.FilterIndex;
  // A failed load has shown its error.
  (void)LoadFile(Editor, Dialog.FileName, SubIndex, Format);
}

bool TrvActionOpen::LoadFile(TCustomViruZoviEdit* Editor, const std::string& FileName, int CustomFilterIndex,
                             TrvFileImportFilter Format) {
  TrvActionSave* Save = GetActionSave();
  if (!Save) throw EInvalidOperation("TrvActionSave object is not assigned!");
  // The current style numbers are read before the clear and set again after the reset. The text
  // loaders get the same numbers, so plain text comes in with the style that was current before
  // the command.
  const int32_t StyleNo = Editor->GetCurTextStyleNo();
  const int32_t ParaNo = Editor->GetCurParaStyleNo();
  Editor->Clear();
  ResetDocument(Editor);
  Editor->SetCurTextStyleNo(StyleNo);
  Editor->SetCurParaStyleNo(ParaNo);
  bool Ok = false;
  TrvFileExportFilter SaveFormat = ffeRVF;
  int CustomIndex = CustomFilterIndex;
  {
    // The inner block ends the scope right after the load, so the picture handler is gone before
    // an error is shown or an event runs.
    TPictureImportScope Pictures(this, Editor);
    bool Unicode = false;
    switch (Format) {
      case ffiRVF:
        Ok = Editor->LoadRVF(FileName);
        break;
      case ffiRTF:
        Ok = Editor->LoadRTF(FileName);
        SaveFormat = ffeRTF;
        break;
      case ffiTextANSI:
        Ok = Editor->LoadText(FileName, StyleNo, ParaNo, false);
        SaveFormat = ffeTextANSI;
        break;
      case ffiTextUnicode:
        Ok = Editor->LoadTextW(FileName, StyleNo, ParaNo, false);
        SaveFormat = ffeTextUnicode;
        break;
      case ffiTextAuto:
        Ok = LoadTextAuto(Editor, FileName, StyleNo, ParaNo, Unicode);
        // Records the kind that was found, so a file detected as Unicode is also saved as Unicode.
        SaveFormat = Unicode ? ffeTextUnicode : ffeTextANSI;
        break;
      case ffiCustom: {
        TrvFileSaveFilter Custom = ffeCustom;
        Ok = DoCustomFileOperation(this, Editor, CustomIndex, Custom, rvafoOpen, FileName);
        // The save format is read back after the call, so the record takes the format the custom
        // operation left in Custom.
        SaveFormat = static_cast<TrvFileExportFilter>(Custom);
        break;
      }
      // Formats without a loader here, HTML and the converters, leave Ok false and end as a failed
      // load. The default Filter of 63 has bits 0 to 5 and does not offer them.
      default:
        break;
    }
  }
  if (Ok) {
    // HasFile true lets the next Save write straight to this file; SaveNow false means that
    // nothing is written now.
    Save->UpdateDocumentInfo(Editor, FileName, SaveFormat, CustomIndex, true, false, false);
  } else {
    ShowError(223);
    // Marked as modified so that CanCloseDoc asks before what is left in the editor is thrown
    // away.
    Editor->SetModified(true);
    // The document now holds what the failed load left, not the recorded file: the next Save
    // must ask for a name instead of writing that over the file.
    const int Index = Save->IndexOfDocument(Editor);
    if (Index >= 0) {
      TrvaDocumentInfo& Info = Save->Documents(Index);
      // Name and format stay as recorded and only HasFile is dropped.
      Save->UpdateDocumentInfo(Editor, Info.FileName, Info.FileFormat, Info.CustomFilterIndex, false, false, false);
    }
  }
  FinishDocument(this, Editor);
  // Called after a failed load too, once the document is laid out.
  if (OnOpenFile) OnOpenFile(this, Editor, FileName, Format, CustomFilterIndex);
  return Ok;
}

// ---- Save ----

TrvActionSave::TrvActionSave() { MessageID = 22; }

// The records point to editors they do not own. Without this an editor freed later would notify a
// save command that no longer exists.
TrvActionSave::~TrvActionSave() {
  for (const auto& Info : Documents_) Info->Editor->RemoveFreeNotification(this);
}

TrvActionSaveAs* TrvActionSave::GetActionSaveAs() { return FindPartner(ActionSaveAs, Owner); }

void TrvActionSave::FreeNotice(TFreeNotifier* Notifier) {
  TrvAction::FreeNotice(Notifier);
  // An editor freed elsewhere takes its record along, so a new editor at the same address
  // starts without another document's file.
  std::erase_if(Documents_, [Notifier](const std::unique_ptr<TrvaDocumentInfo>& Info) {
    // The record's pointer is cast to the notifier's type first, so that both sides compare as
    // addresses of the same base part.
    return static_cast<TFreeNotifier*>(Info->Editor) == Notifier;
  });
}

// Answers -1 for an editor without a record. An index holds only until a recorded editor is freed,
// because the records behind it then move down.
int TrvActionSave::IndexOfDocument(TCustomViruZoviEdit* Editor) const {
  for (size_t I = 0; I < Documents_.size(); ++I)
    if (Documents_[I]->Editor == Editor) return static_cast<int>(I);
  return -1;
}

// Adds the editor's record or overwrites the one it has, so there is one per editor. When SaveNow
// is set the change event is left to SaveDocument; raising it here as well would report the same
// save twice.
int TrvActionSave::UpdateDocumentInfo(TCustomViruZoviEdit* Editor, const std::string& FileName,
                                      TrvFileExportFilter FileFormat, int CustomFilterIndex, bool HasFile, bool SaveNow,
                                      bool NoWarning) {
  int Index = IndexOfDocument(Editor);
  if (Index < 0) {
    auto Info = std::make_unique<TrvaDocumentInfo>();
    Info->Editor = Editor;
    // Asked for only when the record is created, so once per record; the destructor takes it back
    // once.
    Editor->FreeNotification(this);
    Documents_.push_back(std::move(Info));
    Index = static_cast<int>(Documents_.size()) - 1;
  }
  TrvaDocumentInfo& Info = *Documents_[static_cast<size_t>(Index)];
  Info.FileName = FileName;
  Info.FileFormat = FileFormat;
  Info.CustomFilterIndex = CustomFilterIndex;
  Info.HasFile = HasFile;
  if (SaveNow)
    (void)SaveDocument(Index, NoWarning);  // a failed save has shown its error
  else
    DoDocumentFileChange(Index);
  return Index;
}

bool TrvActionSave::ConfirmFormat(const std::string& FileName) {
  return RVAMessageBox(LanguageMessageUnicode(220, NameWithoutFolder(FileName)), mtConfirmation, mbYesNo,
                       LanguageMessageUnicode(219)) == mrYes;
}

// Index must be valid. False means that the document was not written: the user cancelled, declined
// the format warning, or the save failed. CanCloseDoc relies on this to keep the document open.
bool TrvActionSave::SaveDocument(int Index, bool NoWarning) {
  TrvaDocumentInfo* Info = Documents_[static_cast<size_t>(Index)].get();
  TCustomViruZoviEdit* Editor = Info->Editor;
  if (!Info->HasFile) {
    TrvActionSaveAs* SaveAs = GetActionSaveAs();
    if (!SaveAs) throw EInvalidOperation("TrvActionSaveAs object is not assigned!");
    // Save As comes back into this method through UpdateDocumentInfo, then with HasFile set, so
    // the second pass writes the file and does not get here again.
    SaveAs->Execute(Editor);
    // The record is looked up again because the list may have changed while the dialog was open.
    // Its HasFile tells the outcome: a cancelled dialog or a failed save leaves it false.
    const int After = IndexOfDocument(Editor);
    return After >= 0 && Documents_[static_cast<size_t>(After)]->HasFile;
  }
  // The default of 30 has bits 1 to 4 set: RTF, both text formats and custom ask, RVF does not.
  // Declining leaves the record and the modified state alone.
  if (!NoWarning && (LostFormatWarning & FileFilterBit(Info->FileFormat)) && !ConfirmFormat(Info->FileName))
    return false;
  bool Ok = false;
  switch (Info->FileFormat) {
    case ffeRVF:
      Ok = Editor->SaveRVF(Info->FileName, false);
      break;
    case ffeRTF:
      Ok = Editor->SaveRTF(Info->FileName, false);
      break;
    case ffeTextANSI:
      Ok = Editor->SaveText(Info->FileName, 80);
      break;
    case ffeTextUnicode:
      Ok = Editor->SaveTextW(Info->FileName, 80);
      break;
    case ffeCustom: {
      // Format and Custom are copies, so the record keeps its own values whatever the operation
      // does with them.
      TrvFileSaveFilter Format = Info->FileFormat;
      int Custom = Info->CustomFilterIndex;
      Ok = DoCustomFileOperation(this, Editor, Custom, Format, rvafoSave, Info->FileName);
      break;
    }
    default:
      break;
  }
  // Only a successful save clears the modified state. After a failure HasFile is dropped, so the
  // next Save asks for a name instead of trying the same file again.
  if (Ok)
    Editor->SetModified(false);
  else
    Info->HasFile = false;
  if (!Ok) ShowError(225);
  DoDocumentFileChange(Index);
  return Ok;
}

// True means the document may be replaced. The record is made first, even for an unmodified
// document, because the question takes its file name from there.
bool TrvActionSave::CanCloseDoc(TCustomViruZoviEdit* Editor) {
  int Index = IndexOfDocument(Editor);
  if (Index < 0) Index = UpdateDocumentInfo(Editor, RVASettings().DefaultFileName, ffeRVF, 0, false, false, false);
  if (!Editor->GetModified()) return true;
  const std::u16string Text =
      LanguageMessageUnicode(218, NameWithoutFolder(Documents_[static_cast<size_t>(Index)]->FileName));
  switch (RVAMessageBox(Text, mtConfirmation, mbYesNoCancel, LanguageMessageUnicode(219))) {
    case mrYes:
      // Yes allows closing only if the save worked; cancelling the Save As dialog that may follow
      // keeps the document open.
      return SaveDocument(Index, false);
    case mrNo:
      return true;
    default:
      return false;
  }
}

void TrvActionSave::DoDocumentFileChange(int Index) {
  if (!OnDocumentFileChange) return;
  const TrvaDocumentInfo& Info = *Documents_[static_cast<size_t>(Index)];
  // The last argument is the event's IsNew: a document without a file counts as new, also after a
  // failed save.
  OnDocumentFileChange(this, Info.Editor, Info.FileName, Info.FileFormat, !Info.HasFile);
}

void TrvActionSave::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* Editor = GetControl(Target);
  if (!Editor) return;
  const int Index = IndexOfDocument(Editor);
  if (Index >= 0) {
    (void)SaveDocument(Index, false);  // a failed save has shown its error
    return;
  }
  // An editor without a record has no name or format to save with, so Save As takes over and its
  // UpdateDocumentInfo call adds the record.
  TrvActionSaveAs* SaveAs = GetActionSaveAs();
  if (!SaveAs) throw EInvalidOperation("TrvActionSaveAs object is not assigned!");
  SaveAs->ExecuteTarget(Target);
}

// ---- Save As ----

TrvActionSaveAs::TrvActionSaveAs() { MessageID = 24; }

TrvActionSave* TrvActionSaveAs::GetActionSave() { return FindPartner(ActionSave, Owner); }

void TrvActionSaveAs::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* Editor = GetControl(Target);
  if (!Editor) return;
  TrvActionSave* Save = GetActionSave();
  if (!Save) throw EInvalidOperation("TrvActionSave object is not assigned!");
  // May be -1 for an editor not recorded yet; the dialog then opens without a name and with its
  // own default line.
  const int Index = Save->IndexOfDocument(Editor);
  std::vector<int> Formats;
  TRVFileDialog Dialog;
  Dialog.Save = true;
  std::string Filters;
  BuildExportFilter(Filter, Formats, RVASettings().RVFFilter, Filters, nullptr, CustomFilter);
  Dialog.Filter = LanguageToUnicode(Filters);
  Dialog.DefaultExt = RVASettings().DefaultExt;
  Dialog.OverwritePrompt = true;
  Dialog.Title = LanguageToUnicode(DialogTitle.empty() ? CaptionToDialogTitle(LanguageMessage(24)) : DialogTitle);
  if (Index >= 0) {
    const TrvaDocumentInfo& Info = Save->Documents(Index);
    Dialog.FileName = Info.FileName;
    const int Code = Info.FileFormat == ffeCustom ? -Info.CustomFilterIndex : Info.FileFormat;
    for (size_t I = 0; I < Formats.size(); ++I)
      if (Formats[I] == Code) Dialog.FilterIndex = static_cast<int>(I) + 1;
  }
  // A recorded name with a folder opens the dialog there; InitialDir serves only for a bare name,
  // such as that of a document never saved.
  if (!fs::path(Dialog.FileName).has_parent_path()) Dialog.InitialDir = InitialDir;
  if (!ExecuteFileDialog(Dialog) || !TypeOfNameConfirmed(Dialog)) return;
  TrvFileExportFilter Format = ffeRVF;
  int SubIndex = 0;
  GetExportFormat(Formats, Dialog.FilterIndex - 1, Format, SubIndex);
  // Asked before the record is touched, so declining keeps the old name and format.
  if ((Save->LostFormatWarning & FileFilterBit(Format))) {
    if (RVAMessageBox(LanguageMessageUnicode(220, NameWithoutFolder(Dialog.FileName)), mtConfirmation, mbYesNo,
                      LanguageMessageUnicode(219)) != mrYes)
      return;
  }
  // HasFile must be true here, or SaveDocument would call Save As again. NoWarning is true because
  // the format question has just been answered.
  Save->UpdateDocumentInfo(Editor, Dialog.FileName, Format, SubIndex, true, true, true);
}

// ---- Export ----

TrvActionExport::TrvActionExport() { MessageID = 26; }

// Leaves the save command's record alone, so a later Save still goes to the document's own file
// and format.
void TrvActionExport::ExecuteTarget(TControl* Target) {
  TCustomViruZoviEdit* Editor = GetControl(Target);
  if (!Editor) return;
  // Kept until the end of the command, because the converter number chosen in the dialog refers to
  // the lines this same object supplied.
  std::unique_ptr<TRVOfficeConverter> Converter;
  if (Filter & FileFilterBit(ffeOfficeConverters)) {
    Converter = std::make_unique<TRVOfficeConverter>();
    Converter->ExcludeHTMLExportConverter = true;
    Converter->ExtensionsInFilter = true;
  }
  std::vector<int> Formats;
  TRVFileDialog Dialog;
  Dialog.Save = true;
  std::string Filters;
  BuildExportFilter(Filter, Formats, RVASettings().RVFFilter, Filters, Converter.get(), CustomFilter);
  Dialog.Filter = LanguageToUnicode(Filters);
  Dialog.DefaultExt = RVASettings().DefaultExt;
  Dialog.OverwritePrompt = true;
  Dialog.Title = LanguageToUnicode(DialogTitle.empty() ? CaptionToDialogTitle(LanguageMessage(26)) : DialogTitle);
  Dialog.FilterIndex = FilterIndex;
  Dialog.FileName = LastFileName;
  if (LastFileName.empty())
    Dialog.InitialDir = InitialDir.empty() && OnGetInitialDir ? OnGetInitialDir(*Editor) : InitialDir;
  if (!ExecuteFileDialog(Dialog) || !TypeOfNameConfirmed(Dialog)) return;
  FilterIndex = Dialog.FilterIndex;
  TrvFileExportFilter Format = ffeRVF;
  int SubIndex = 0;
  GetExportFormat(Formats, Dialog.FilterIndex - 1, Format, SubIndex);
  if (ExportFile(Editor, Dialog.FileName, Format, SubIndex, Converter.get())) {
    // The name is kept only after a successful export, whereas FilterIndex is kept as soon as the
    // dialog is accepted.
    if (AutoUpdateFileName) LastFileName = Dialog.FileName;
  } else {
    ShowError(225);
  }
}

bool TrvActionExport::ExportFile(TCustomViruZoviEdit* Editor, const std::string& FileName, TrvFileExportFilter Format,
                                 int SubIndex, TRVOfficeConverter* Converter) {
  switch (Format) {
    case ffeRVF:
      return Editor->SaveRVF(FileName, false);
    case ffeRTF:
      return Editor->SaveRTF(FileName, false);
    case ffeTextANSI:
      return Editor->SaveText(FileName, 80);
    case ffeTextUnicode:
      return Editor->SaveTextW(FileName, 80);
    case ffeCustom: {
      TrvFileSaveFilter Custom = ffeCustom;
      return DoCustomFileOperation(this, Editor, SubIndex, Custom, rvafoExport, FileName);
    }
    case ffeOfficeConverters:
      // Without a converter object this format fails instead of being passed on.
      return Converter && Converter->ExportDocument(FileName, Editor->Document(), SubIndex);
    case ffeHTMLCSS:
    case ffeHTML: {
      const std::string Title = FileTitle.empty() ? NameWithoutFolder(FileName) : FileTitle;
      bool Created = false;
      const std::string Folder = HTMLImageFolder(FileName, CreateDirectoryForHTMLImages, Created);
      // Picture sources in the page are relative URLs: joined with "/".
      std::string Prefix = Folder;
      if (!Prefix.empty() && Prefix.back() != '/') Prefix += '/';
      // For "page.html" with the prefix "img" this gives "page.files/img"; without a folder it
      // stays "img".
      Prefix += ImagePrefix;
      const std::string Saved = ImagePrefix;
      // ImagePrefix holds the full prefix only during the save and is put back on both ways out.
      // Otherwise the next export would put a folder in front of it again, as in
      // "page.files/page.files/img".
      ImagePrefix = Prefix;
      bool Ok = false;
      try {
        Ok = Format == ffeHTMLCSS ? Editor->SaveHTMLEx(FileName, Title, Prefix, "", "", "", SaveOptions)
                                  : Editor->SaveHTML(FileName, Title, Prefix, SaveOptions);
      } catch (...) {
        ImagePrefix = Saved;
        throw;
      }
      ImagePrefix = Saved;
      if (Created) {
        std::error_code Ec;
        // Folder is only a name, so it is joined to the page's own folder. A folder with pictures
        // in it makes the removal fail, and Ec takes that error instead of an exception.
        fs::remove(fs::path(FileName).parent_path() / Folder, Ec);  // only when no picture went in
      }
      return Ok;
    }
  }
  return false;
}

void RegisterFileActions() {
  RegisterActionClass<TrvActionNew>();
  RegisterActionClass<TrvActionOpen>();
  RegisterActionClass<TrvActionSave>();
  RegisterActionClass<TrvActionSaveAs>();
  RegisterActionClass<TrvActionExport>();
}

}  // namespace quillamy
