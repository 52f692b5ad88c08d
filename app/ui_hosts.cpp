/*
 * Fills a file dialog description, lets the dialog runner execute it and turns the outcome into an
 * optional path. The runner works on the same description, so the chosen name is read back from
 * its FileName.
 */
#include "app/ui_hosts.h"

namespace quillamy {

namespace {

// Removes one leading dot: ".txt" becomes "txt", while "txt" and an empty string pass unchanged.
std::string WithoutDot(const std::string& Ext) { return !Ext.empty() && Ext[0] == '.' ? Ext.substr(1) : Ext; }

}  // namespace

std::optional<std::filesystem::path> OpenFileDialog(TRVDialogRunner& Dialogs, const std::u16string& Filter,
                                                    const std::string& DefaultExt,
                                                    const std::filesystem::path& InitialDir) {
  TRVFileDialog D;
  D.Filter = Filter;
  D.DefaultExt = WithoutDot(DefaultExt);
  D.InitialDir = InitialDir.string();
  D.FileMustExist = true;
  if (!Dialogs.ExecuteFileDialog(D)) return std::nullopt;
  return std::filesystem::path(D.FileName);
}

std::optional<std::filesystem::path> SaveFileDialog(TRVDialogRunner& Dialogs, const std::u16string& Filter,
                                                    const std::string& DefaultExt,
                                                    const std::filesystem::path& FileName,
                                                    const std::filesystem::path& InitialDir) {
  TRVFileDialog D;
  D.Save = true;
  D.Filter = Filter;
  D.DefaultExt = WithoutDot(DefaultExt);
  D.InitialDir = InitialDir.string();
  // Goes in as the suggested name and is read again below as the chosen one.
  D.FileName = FileName.string();
  D.OverwritePrompt = true;
  if (!Dialogs.ExecuteFileDialog(D)) return std::nullopt;
  return std::filesystem::path(D.FileName);
}

}  // namespace quillamy
