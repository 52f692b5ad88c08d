#include "app/file_commands.h"

#include <algorithm>

#include "app/program_options.h"
#include "app/shell_utils.h"
#include "app/ui_hosts.h"

namespace quillamy {

namespace fs = std::filesystem;

namespace {
constexpr const char* ProjectFilter = "Quillamy projects (*.qlp)|*.qlp";
}

void TMRUList::Add(const std::string& FileName) {
  Remove(FileName);
  Items_.insert(Items_.begin(), FileName);
  if (Items_.size() > Capacity) Items_.resize(Capacity);
}

void TMRUList::Remove(const std::string& FileName) {
  Items_.erase(std::remove(Items_.begin(), Items_.end(), FileName), Items_.end());
}

TFileCommands::TFileCommands(TBVpdfoptions& Options, TDialogHost& Dialogs, int ScreenPixelsPerInch)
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
  const auto File = Dialogs_.OpenFile(ProjectFilter, ".qlp", Options_.InitialOpenDir);
  if (File) OpenProjectFile(*File);
}

TDocumentSession& TFileCommands::OpenProjectFile(const fs::path& FileName) {
  TDocumentSession& S = NewActionExecute();
  MRUList.Add(FileName.string());
  S.LoadProjectFile(FileName);
  S.ProjectFileName = FileName;
  S.Caption = FileName.stem().string();
  if (Options_.LiveSpell && OnStartLiveSpelling) OnStartLiveSpelling(S);
  StatusFileName = S.ProjectFileName.string();
  return S;
}

void TFileCommands::SaveActionExecute() {
  if (!Active_) return;
  if (Active_->ProjectFileName.empty()) {
    SaveAsActionExecute();
  } else {
    Active_->SaveProjectFile(Active_->ProjectFileName);
    MRUList.Add(Active_->ProjectFileName.string());
  }
  StatusFileName = Active_->ProjectFileName.string();
}

void TFileCommands::SaveAsActionExecute() {
  if (!Active_) return;
  const auto File =
      Dialogs_.SaveFile(ProjectFilter, ".qlp", Active_->Caption, Active_->ProjectFileName.parent_path());
  if (!File) return;
  Active_->SaveProjectFile(*File);
  MRUList.Add(File->string());
  Active_->ProjectFileName = *File;
  StatusFileName = File->string();
}

void TFileCommands::ConvertingProgress(TProgressHost& Progress, int Percent) {
  Progress.ShowProgress("Importing...", 0, 100);
  Progress.SetProgressPosition(Percent);
}

void TFileCommands::UseXPThemeItemClick(bool Checked) { Options_.UseXPStyle = Checked; }

void TFileCommands::CloseSession(TDocumentSession& Session) {
  if (Active_ == &Session) Active_ = nullptr;
  Sessions_.erase(std::remove_if(Sessions_.begin(), Sessions_.end(),
                                 [&](const std::unique_ptr<TDocumentSession>& P) { return P.get() == &Session; }),
                  Sessions_.end());
  if (!Active_ && !Sessions_.empty()) Active_ = Sessions_.back().get();
}

}  // namespace quillamy
