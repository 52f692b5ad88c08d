#include "app/file_commands.h"

#include <algorithm>

#include "app/program_options.h"
#include "app/shell_utils.h"
#include "app/ui_hosts.h"

namespace quillamy {

namespace fs = std::filesystem;

namespace {
constexpr const char16_t* ProjectFilter = u"Quillamy projects (*.qlp)|*.qlp";
}

void TMRUList::Add(const std::string& FileName) {
  Remove(FileName);
  Items_.insert(Items_.begin(), FileName);
  if (Items_.size() > Capacity) Items_.resize(Capacity);
}

void TMRUList::Remove(const std::string& FileName) {
  Items_.erase(std::remove(Items_.begin(), Items_.end(), FileName), Items_.end());
}

TFileCommands::TFileCommands(TBVpdfoptions& Options, TRVDialogRunner& Dialogs, int ScreenPixelsPerInch)
    : DocumentsFolder(GetMyDocumentsFolder()),
      Options_(Options),
      Dialogs_(Dialogs),
      ScreenPixelsPerInch_(ScreenPixelsPerInch) {}

TFileCommands::~TFileCommands() = default;

TDocumentSession& TFileCommands::NewActionExecute() {
  ++NewDocumentCount;
  Sessions_.push_back(std::make_unique<TDocumentSession>(ScreenPixelsPerInch_));
  TDocumentSession& S = *Sessions_.back();
  Active_ = &S;
  S.Caption = "New document " + std::to_string(NewDocumentCount);
  S.ProjectFileName = fs::path(DocumentsFolder) / (S.Caption + ".qlp");
  S.PDF().DocumentInfo().Title = S.Caption;
  S.PDF().DocumentInfo().Creator = "Quillamy";
  if (Options_.LiveSpell && OnStartLiveSpelling) OnStartLiveSpelling(S);
  StatusFileName = S.ProjectFileName.string();
  return S;
}

void TFileCommands::OpenActionExecute() {
  const auto File = OpenFileDialog(Dialogs_, ProjectFilter, ".qlp", Options_.InitialOpenDir);
  if (File) OpenProjectFile(*File);
}

TDocumentSession* TFileCommands::FindOpenSession(const fs::path& FileName) const {
  for (const auto& S : Sessions_) {
    std::error_code Ec;
    if (S->OwnsProjectFile && (S->ProjectFileName == FileName || fs::equivalent(S->ProjectFileName, FileName, Ec)))
      return S.get();
  }
  return nullptr;
}

TDocumentSession& TFileCommands::OpenProjectFile(const fs::path& FileName) {
  // A second window on the same file would let the last save win over the other's changes.
  if (TDocumentSession* Open = FindOpenSession(FileName)) {
    Active_ = Open;
    StatusFileName = Open->ProjectFileName.string();
    return *Open;
  }
  TDocumentSession& S = NewActionExecute();
  try {
    if (OnBeforeLoad) OnBeforeLoad(S);
    S.LoadProjectFile(FileName);
  } catch (...) {
    // Nothing half-read stays open, and a file that cannot be read is not offered again.
    if (OnLoadFailed) OnLoadFailed(S);
    CloseSession(S);
    throw;
  }
  // The recent list and the window outlive the working folder a relative command-line name was
  // given in: the save and export dialogs start in the project's own folder.
  std::error_code Ec;
  const fs::path Full = fs::absolute(FileName, Ec);
  const fs::path Kept = Ec ? FileName : Full.lexically_normal();
  MRUList.Add(Kept.string());
  S.ProjectFileName = Kept;
  S.OwnsProjectFile = true;
  S.Caption = FileName.stem().string();
  if (OnLoaded) OnLoaded(S);
  if (Options_.LiveSpell && OnStartLiveSpelling) OnStartLiveSpelling(S);
  StatusFileName = S.ProjectFileName.string();
  return S;
}

bool TFileCommands::SaveActionExecute() {
  if (!Active_) return false;
  std::error_code Ec;
  // A file of the default name that this window did not write (one of an earlier run) is
  // never replaced silently: Save as asks.
  if (Active_->ProjectFileName.empty() || (!Active_->OwnsProjectFile && fs::exists(Active_->ProjectFileName, Ec))) {
    if (!SaveAsActionExecute()) return false;
  } else {
    // A new document's default place: an account without its documents folder gets one,
    // without a question, as the folder is only missing, not refused.
    if (!Active_->OwnsProjectFile) fs::create_directories(Active_->ProjectFileName.parent_path(), Ec);
    Active_->SaveProjectFile(Active_->ProjectFileName);
    Active_->OwnsProjectFile = true;
    Active_->Modified = false;
    MRUList.Add(Active_->ProjectFileName.string());
  }
  StatusFileName = Active_->ProjectFileName.string();
  return true;
}

bool TFileCommands::SaveAsActionExecute() {
  if (!Active_) return false;
  const auto File =
      SaveFileDialog(Dialogs_, ProjectFilter, ".qlp", Active_->Caption, Active_->ProjectFileName.parent_path());
  if (!File) return false;
  Active_->SaveProjectFile(*File);
  MRUList.Add(File->string());
  Active_->ProjectFileName = *File;
  Active_->OwnsProjectFile = true;
  // The window is named after its file, as an opened one is: the title and the window list
  // would otherwise name a file the window no longer saves to.
  Active_->Caption = File->stem().string();
  Active_->Modified = false;
  StatusFileName = File->string();
  return true;
}

void TFileCommands::ConvertingProgress(TProgressHost& Progress, int Percent) {
  Progress.ShowProgress("Importing...", 0, 100);
  Progress.SetProgressPosition(Percent);
}

void TFileCommands::ConvertingEnded(TProgressHost& Progress) { Progress.HideProgress(); }

void TFileCommands::UseXPThemeItemClick(bool Checked) { Options_.UseXPStyle = Checked; }

void TFileCommands::CloseSession(TDocumentSession& Session) {
  if (Active_ == &Session) Active_ = nullptr;
  Sessions_.erase(std::remove_if(Sessions_.begin(), Sessions_.end(),
                                 [&](const std::unique_ptr<TDocumentSession>& P) { return P.get() == &Session; }),
                  Sessions_.end());
  if (!Active_ && !Sessions_.empty()) Active_ = Sessions_.back().get();
}

}  // namespace quillamy
